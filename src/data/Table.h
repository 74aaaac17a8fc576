#pragma once

#include "base/Error.h"
#include "base/Money.h"
#include "data/Filter.h"
#include "data/Schema.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace vrn {

class Database;
class Table;

// A post refused because another connection changed the record since this edit read it. The
// table stays in edit state: the fields this edit changed keep the typed values, every other
// field now holds what is stored, so showing the edit shows the other user's work and a repeated
// post writes only this edit's own changes.
class RecordChangedError : public Error {
public:
    using Error::Error;
};

// A table opened exclusively while another client holds it.
class TableLockedError : public Error {
public:
    using Error::Error;
};

// One record as read from the database: the hidden insertion key and the values of every field
// (stored fields first, then calculated ones) in storage form (see FieldValue.h).
struct TableRow {
    qint64 rid = 0;
    QVector<QVariant> values;
    bool calculated = false;
};

// A field of a table object: its definition and the value in the table's active record.
class Field {
public:
    Field(Table* table, int index) : m_table(table), m_index(index) {}

    const FieldDef& def() const;
    int index() const { return m_index; }
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    int size() const { return def().size; }
    bool required() const { return def().required; }
    bool calculated() const { return def().calculated; }
    const QString& displayLabel() const { return def().label; }
    const QString& displayFormat() const { return def().format; }

    bool isNull() const;
    QVariant value() const; // storage form
    QString asString() const;
    QString displayText() const;
    double asFloat() const; // currency in crowns, dates in days
    qint64 asInteger() const;
    bool asBoolean() const;
    double asDateTime() const { return asFloat(); }
    // An amount: a Currency field read to the haléř, any other number rounded to it; 0 when
    // empty. Throws vrn::Error when the value is no amount (not finite, out of range).
    Money asMoney() const;

    // Throw vrn::Error (naming the field) when the value does not convert or the table is not
    // being edited. Texts longer than the field are cut.
    void setValue(const QVariant& value);
    void setAsString(const QString& text);
    void setMoney(Money amount);
    void clear();

private:
    Table* m_table;
    int m_index;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// Told about changes of a table's view: the current record moved, or the set of records or
// their values changed.
class TableListener {
public:
    virtual ~TableListener() = default;
    virtual void tableScrolled(Table&) {}
    virtual void tableChanged(Table&) {}
};

// The cursor over one table: fields, a current record, navigation, editing, a filter, an index
// order, a range, locate, calculated fields and after-scroll callbacks. Records are read in
// small blocks around the current one, so opening a large table costs no more than a small one.
class Table {
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields };

    Table(Database& db, const TableDef& def);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDef& def() const { return m_def; }
    const QString& name() const { return m_def.name; }
    Database& database() { return m_db; }

    // Opening. With exclusive set, open() fails while another client holds the table.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    void setExclusive(bool exclusive); // only while closed
    bool exclusive() const { return m_exclusive; }
    State state() const { return m_state; }

    // Fields by position or by name (case-insensitive; throws for an unknown name).
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& field(int index) { return *m_fields.at(static_cast<size_t>(index)); }
    Field& field(const QString& name);
    Field* findField(const QString& name);

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const {
        settle();
        return m_eof;
    }
    bool bof() const {
        settle();
        return m_bof;
    }
    bool isEmpty();
    qint64 recordCount();

    // Editing: each post is one transaction.
    void insert();
    void append() { insert(); }
    void edit();
    void post();
    void cancel();
    void remove(); // deletes the current record
    // Adds delta to a numeric field of the current record in the database itself (x = x + delta;
    // an empty value counts as 0), so that two workstations adding at once both count. Runs in
    // the caller's transaction when there is one; the current record is read back.
    void addToField(const QString& field, const QVariant& delta);

    // Filter.
    void setFilter(const QString& expression);
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }
    void setFilterOptions(FilterOptions options);
    FilterOptions filterOptions() const { return m_filterOptions; }

    // Index: a name of the schema, or empty / the sequential index name for insertion order.
    void setIndexName(const QString& name);
    QString indexName() const;
    QStringList indexNames() const; // the sequential index first
    QStringList indexFieldNames() const;

    // Range over the leading fields of the current index; values as texts or typed values.
    void setRange(const QVariantList& start, const QVariantList& end);
    void cancelRange();
    bool hasRange() const { return m_hasRange; }

    // Finds the first record (in the current order, within filter and range) whose fields
    // equal the values; it becomes current. Returns false and stays put when none matches.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {}) {
        return locate(QStringList{field}, QVariantList{value}, options);
    }
    // Locate on the fields of the current index, case-insensitively as the index orders.
    bool findKey(const QVariantList& values);

    // The hidden insertion key of the current record; 0 when there is none.
    qint64 bookmark() const;
    bool gotoBookmark(qint64 bookmark);

    // Re-reads the current record and forgets everything cached.
    void refresh();

    // Calculated fields: the handler sets the calculated fields of the record being computed.
    std::function<void(Table&)> onCalcFields;
    // After-scroll handlers run whenever another record became current.
    int addAfterScroll(std::function<void(Table&)> handler);
    void removeAfterScroll(int id);
    void addListener(TableListener* listener);
    void removeListener(TableListener* listener);

    // The table's auto-increment counter: the value the next inserted record builds on.
    qint64 autoIncCounter();
    void setAutoIncCounter(qint64 value);

    // Reading blocks without moving the cursor (grids, exports): rows after (or before) a row
    // in the current order, filter and range; with no row given, from the start (or end).
    // Calculated fields are filled. Backward blocks come nearest-first.
    std::vector<TableRow> readRows(const TableRow* from, int count, bool backward = false);
    // Random access for grids over large tables: the rows from a position of the current view,
    // and the position a row has in it (the number of rows before its key).
    std::vector<TableRow> readRowsAt(qint64 position, int count);
    qint64 positionOf(const TableRow& row);
    TableRow currentRow() const;
    QString displayText(const TableRow& row, int field) const;
    int currentRowIndexHint() const {
        settle();
        return m_pos;
    }

    // Field access for the active record (used by Field).
    const QVariant& activeValue(int index) const;
    void setActiveValue(int index, const QVariant& value);

private:
    void checkOpen() const;
    void checkBrowse();
    void invalidateView();
    void rebuildQueries();
    std::vector<TableRow> fetch(const TableRow* from, int count, bool backward);
    void readFirst(int block, bool notify);
    // Reads the first block when open() left it for the first use.
    void settle() const;
    TableRow readRow(QSqlQuery& q) const;
    bool readByRid(qint64 rid, bool withinView, TableRow& out);
    // True when it wrote, with the record as stored now in `stored`.
    bool postChangedFields(qint64 rid, TableRow& stored);
    QVariantList keyOf(const TableRow& row) const;
    // "(key columns, _rid) op (?, …)": the row-value test that seeks along the current order.
    QString keyComparison(const QString& op) const;
    QVariant keyValue(int field, const QVariant& stored) const;
    void computeCalc(TableRow& row) const;
    void setSingle(TableRow row);
    void scrolled();
    void changed();
    QString whereClause(QVariantList& binds, const QString& extra = {}) const;
    QString orderBy(bool descending) const;
    void ensureCurrentCalculated() const;

    Database& m_db;
    TableDef m_def;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldByName;  // exact spelling
    QHash<QString, int> m_fieldByLower; // lower case, made on the first other spelling
    QString m_columns;                  // select list
    mutable State m_state = State::Inactive;
    bool m_exclusive = false;
    bool m_lockHeld = false;

    const IndexDef* m_index = nullptr;
    QVector<int> m_keyFields; // field indexes of the current index
    QString m_filterText;
    bool m_filtered = false;
    FilterOptions m_filterOptions = FilterDefault;
    CompiledFilter m_compiled;
    bool m_hasRange = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;

    mutable std::deque<TableRow> m_rows; // cached neighbourhood of the current record
    // A run of sequential reads in one direction: how many blocks it has read and the record
    // its last block ended with (a view read anew ends elsewhere, which ends the run).
    struct ReadRun {
        int length = 0;
        qint64 endRid = -1;
    };
    ReadRun m_forwardRun;
    ReadRun m_backwardRun;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_firstPending = false; // open, positioned at the start, nothing read yet
    qint64 m_count = -1;

    TableRow m_edit;
    TableRow m_read; // the record as it was when the edit began: what a post is guarded by
    mutable TableRow* m_calcRow = nullptr;

    struct Queries;
    std::unique_ptr<Queries> m_q;

    std::vector<std::pair<int, std::function<void(Table&)>>> m_afterScroll;
    int m_nextHandlerId = 1;
    std::vector<TableListener*> m_listeners;
};

} // namespace vrn
