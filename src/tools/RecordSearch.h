#pragma once

#include <QString>
#include <QVariantList>

namespace vrn {

class IniFile;
class Table;

// The search settings remembered per table in HLEDANI.ini.
struct SearchSettings {
    int field = -1; // index in the table's field list; -1: none chosen
    bool caseSensitive = false;
    bool partial = true;
    bool allFields = true;
    int left = 0;
    int top = 150;
};

SearchSettings readSearchSettings(const IniFile& ini, const QString& table);
// False when the file could not be written.
bool writeSearchSettings(IniFile& ini, const QString& table, const SearchSettings& settings);

// The SQL that finds candidate records for an all-fields search: a condition over the stored
// fields with one bound value per placeholder. Texts are compared case-folded as contained
// pieces; whole numbers and yes/no exactly by their texts; other numbers and dates only when
// the text could be part of how they are written (those candidates are checked afterwards).
// An empty condition means no field can hold the text.
struct SearchCondition {
    QString sql;
    QVariantList binds;
};
SearchCondition allFieldsCondition(Table& table, const QString& foldedText);

// The all-fields search over a table, continuing from its last hit: it tests the text of each
// stored field, case-folded (Novák = NOVÁK = novák), field by field and record by record in the
// table's current order, filter and range. Candidates come from one SQL statement; the table's
// cursor only visits them.
class AllFieldsSearch {
public:
    explicit AllFieldsSearch(Table& table) : m_table(table) {}

    // The next search starts with the first field of the first record.
    void reset() {
        m_rid = 0;
        m_nextField = 0;
    }
    // Finds the next hit after the last one; the hit's record becomes current and its field
    // index is returned. Without a hit (or for an empty text) the table goes to its first
    // record, the position is reset and -1 is returned.
    int findNext(const QString& text);

    qint64 positionRecord() const { return m_rid; }
    int positionField() const { return m_nextField; }

private:
    int notFound();
    int firstMatch(int fromField, const QString& folded) const;

    Table& m_table;
    qint64 m_rid = 0;
    int m_nextField = 0;
};

// The one-field search: from the first record, the first record whose field equals the text
// (or begins with it when partial), case-sensitively or not. Returns false and stays put when
// none is found; throws vrn::Error when the text does not convert to the field's type.
bool findInField(Table& table, int field, const QString& text, bool caseSensitive, bool partial);

} // namespace vrn
