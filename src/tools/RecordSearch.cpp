/*
 * Finds records by text, either in all stored fields of a table or at one chosen field, and keeps
 * the search settings in an ini file. Both searches let SQL name candidate record ids, then check
 * them against the table itself, because the SQL knows nothing of the table's order, filter or
 * range. With few candidates each one is visited and the nearest is kept; with many, records are
 * read in table order in blocks until one matches. AllFieldsSearch remembers the record and the
 * next field between calls, so repeated calls walk from hit to hit.
 */
#include "tools/RecordSearch.h"

#include "base/CzechText.h"
#include "base/IniFile.h"
#include "data/Database.h"
#include "data/FieldValue.h"
#include "data/SqlDialect.h"
#include "data/Table.h"

#include <optional>

namespace vrn {

namespace {

// These texts are the key names in the ini file; changing one makes the stored value unreachable
// and its default apply.
const QString kField = QStringLiteral("Výchozí hledání");
const QString kCase = QStringLiteral("Rozlišovat malá / velká");
const QString kPartial = QStringLiteral("Hledat i části slov");
const QString kAll = QStringLiteral("Prohledat všechny položky");
const QString kLeft = QStringLiteral("Odleva");
const QString kTop = QStringLiteral("Odshora");

// Candidates beyond this many are not visited one by one; the search reads the records in
// blocks instead, which costs no more when hits are that common.
constexpr int kMaxCandidates = 64;
// Rows asked for in one read; a shorter answer is taken as the end of the table.
constexpr int kBlock = 500;

// True for an empty text, so callers have to rule that out first, as allFieldsCondition does.
bool onlyCharsOf(const QString& text, QStringView alphabet) {
    for (const QChar c : text)
        if (!alphabet.contains(c))
            return false;
    return true;
}

// Wildcards in the text are matched literally: "5%" becomes "%5!%%". The escape character must
// stay the same as in the ESCAPE '!' clauses of the statements.
QString likePattern(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool fieldHolds(const FieldDef& f, const QVariant& value, const QString& folded) {
    return czechFold(fieldText(f, value)).contains(folded);
}

} // namespace

// Missing keys give the same defaults as SearchSettings has, and any non-zero number counts as
// true.
SearchSettings readSearchSettings(const IniFile& ini, const QString& table) {
    SearchSettings s;
    s.field = ini.readInteger(table, kField, -1);
    s.caseSensitive = ini.readInteger(table, kCase, 0) != 0;
    s.partial = ini.readInteger(table, kPartial, 1) != 0;
    s.allFields = ini.readInteger(table, kAll, 1) != 0;
    s.left = ini.readInteger(table, kLeft, 0);
    s.top = ini.readInteger(table, kTop, 150);
    return s;
}

bool writeSearchSettings(IniFile& ini, const QString& table, const SearchSettings& s) {
    IniFile::Batch batch(ini);
    ini.writeInteger(table, kField, s.field);
    ini.writeInteger(table, kCase, s.caseSensitive ? 1 : 0);
    ini.writeInteger(table, kPartial, s.partial ? 1 : 0);
    ini.writeInteger(table, kAll, s.allFields ? 1 : 0);
    ini.writeInteger(table, kLeft, s.left);
    ini.writeInteger(table, kTop, s.top);
    return batch.finish();
}

// Terms and binds grow together, since the placeholders are filled by position; a term without a
// placeholder must add no bind. Calculated and secret fields are left out here and in the later
// checks alike.
SearchCondition allFieldsCondition(Table& table, const QString& folded) {
    SearchCondition out;
    if (folded.isEmpty())
        return out;
    QStringList terms;
    const QString pattern = likePattern(folded);
    const QString like = QStringLiteral(" LIKE ? ESCAPE '!'");
    for (int i = 0; i < table.fieldCount(); ++i) {
        const FieldDef& f = table.field(i).def();
        if (f.calculated || f.isSecret())
            continue;
        const QString col = Database::quoted(f.name);
        switch (f.type) {
        case FieldType::String:
            terms << table.database().dialect().folded(col) + like;
            out.binds << pattern;
            break;
        case FieldType::AutoInc:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::Smallint:
            // A whole number is written with digits and a minus only, so any other character rules
            // the field out. The cast is wide enough: the longest 64-bit value has 20 characters.
            if (onlyCharsOf(folded, u"0123456789-")) {
                terms << QStringLiteral("CAST(%1 AS VARCHAR(24))").arg(col) + like;
                out.binds << pattern;
            }
            break;
        case FieldType::Boolean: {
            // Both values are tried in their written form. If the text occurs in both, every
            // non-null record qualifies; if in one, only that value; if in neither, the field adds
            // no term.
            const bool yes = fieldHolds(f, true, folded);
            const bool no = fieldHolds(f, false, folded);
            if (yes && no)
                terms << col + QStringLiteral(" IS NOT NULL");
            else if (yes || no) {
                terms << col + QStringLiteral(" = ?");
                out.binds << (yes ? 1 : 0);
            }
            break;
        }
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Date:
        case FieldType::DateTime:
            // Written with digits, separators and perhaps an exponent; checked one by one.
            if (onlyCharsOf(folded, u"0123456789,.:- +e"))
                terms << col + QStringLiteral(" IS NOT NULL");
            break;
        }
    }
    out.sql = terms.join(QStringLiteral(" OR "));
    return out;
}

int AllFieldsSearch::notFound() {
    // Going back to the first record and clearing the position makes the next call start over from
    // the top.
    m_table.first();
    reset();
    return -1;
}

// Reads the record under the cursor, so the caller must have moved there first. A fromField equal
// to the field count gives -1, which is what follows a hit in the last field.
int AllFieldsSearch::firstMatch(int fromField, const QString& folded) const {
    for (int i = fromField; i < m_table.fieldCount(); ++i) {
        const Field& f = m_table.field(i);
        if (f.calculated() || f.def().isSecret())
            continue;
        if (czechFold(f.asString()).contains(folded))
            return i;
    }
    return -1;
}

int AllFieldsSearch::findNext(const QString& text) {
    const QString folded = czechFold(text);
    if (folded.isEmpty() || !m_table.isOpen())
        return notFound();
    int startField = m_nextField;
    // Without an earlier hit, or when its record can no longer be reached, the search begins at
    // the first field of the first record.
    if (m_rid == 0 || !m_table.gotoBookmark(m_rid)) {
        m_table.first();
        startField = 0;
    }
    if (m_table.eof() && m_table.bookmark() == 0)
        return notFound();
    const SearchCondition cond = allFieldsCondition(m_table, folded);
    if (cond.sql.isEmpty())
        return notFound();
    const TableRow start = m_table.currentRow();
    // Taken while the cursor is still on the start record; candidates are compared with this
    // position.
    const qint64 startPos = m_table.positionOf(start);

    Database& db = m_table.database();
    // One more than the limit is requested: 65 ids mean there are too many to visit, while up to
    // 64 are the complete list.
    QSqlQuery q = db.run(QStringLiteral("SELECT _rid FROM %1 WHERE %2 LIMIT %3")
                             .arg(Database::quoted(m_table.name()), cond.sql)
                             .arg(kMaxCandidates + 1),
                         cond.binds);
    QList<qint64> candidates;
    while (q.next())
        candidates << q.value(0).toLongLong();
    q.finish();

    if (candidates.size() <= kMaxCandidates) {
        // Few candidates: visit each, keep the first hit after the search position.
        struct Hit {
            qint64 pos, rid;
            int field;
        };
        std::optional<Hit> best;
        for (const qint64 rid : candidates) {
            if (!m_table.gotoBookmark(rid))
                continue; // outside the filter or range
            const qint64 pos =
                rid == start.rid ? startPos : m_table.positionOf(m_table.currentRow());
            // The ids arrive in no particular order, so records before the start are dropped, and
            // so are those behind the best hit so far, before their fields are read.
            if (pos < startPos || (best && pos > best->pos))
                continue;
            // Only the start record resumes in mid-record. After a hit in field 2, m_nextField is
            // 3, so that record is tested from field 3 and the others from field 0.
            const int field = firstMatch(rid == start.rid ? startField : 0, folded);
            if (field >= 0)
                best = Hit{pos, rid, field};
        }
        // The cursor stands on whichever candidate was visited last and has to be moved back to
        // the best one.
        if (!best || !m_table.gotoBookmark(best->rid))
            return notFound();
        m_rid = best->rid;
        m_nextField = best->field + 1;
        return best->field;
    }

    // Common text: read on in blocks from the search position.
    int field = firstMatch(startField, folded);
    if (field >= 0) {
        m_rid = start.rid;
        m_nextField = field + 1;
        return field;
    }
    TableRow from = start;
    for (;;) {
        std::vector<TableRow> rows = m_table.readRows(&from, kBlock);
        for (const TableRow& row : rows) {
            for (int i = 0; i < m_table.fieldCount() && i < row.values.size(); ++i) {
                const FieldDef& f = m_table.field(i).def();
                if (f.calculated || f.isSecret())
                    continue;
                if (fieldHolds(f, row.values[i], folded)) {
                    if (!m_table.gotoBookmark(row.rid))
                        return notFound();
                    m_rid = row.rid;
                    m_nextField = i + 1;
                    return i;
                }
            }
        }
        if (static_cast<int>(rows.size()) < kBlock)
            return notFound();
        // Reached only after a full block, so rows is not empty; its last row is where the next
        // read continues.
        from = rows.back();
    }
}

bool findInField(Table& table, int field, const QString& text, bool caseSensitive, bool partial) {
    const FieldDef& def = table.field(field).def();
    // The table's own locate handles case-sensitive searches, whole-value searches and fields that
    // are not texts; what remains is the beginning of a text, ignoring case.
    if (caseSensitive || !partial || def.type != FieldType::String) {
        LocateOptions o;
        o.caseInsensitive = !caseSensitive;
        o.partialKey = partial;
        return table.locate(def.name, text, o);
    }
    // The beginning of a text without regard to case: compared case-folded, as the all-fields
    // search does, so that Czech letters fold too.
    const QString folded = czechFold(text);
    QString pattern = likePattern(folded);
    // Dropping the leading % turns "%nov%" into "nov%", which ties the match to the start of the
    // value.
    pattern.remove(0, 1); // only the beginning
    QSqlQuery q = table.database().run(
        QStringLiteral("SELECT _rid FROM %1 WHERE %2 LIKE ? ESCAPE '!' LIMIT %3")
            .arg(Database::quoted(table.name()),
                 table.database().dialect().folded(Database::quoted(def.name)))
            .arg(kMaxCandidates + 1),
        {pattern});
    QList<qint64> candidates;
    while (q.next())
        candidates << q.value(0).toLongLong();
    q.finish();
    auto begins = [&](const QVariant& v) {
        return czechFold(fieldText(def, v)).startsWith(folded);
    };
    if (candidates.size() > kMaxCandidates) {
        // Common beginning: the first record in the table's order that has it is near.
        const TableRow* from = nullptr;
        std::vector<TableRow> rows;
        for (;;) {
            std::vector<TableRow> next = table.readRows(from, kBlock);
            for (const TableRow& row : next)
                if (begins(row.values.value(field)))
                    return table.gotoBookmark(row.rid);
            if (static_cast<int>(next.size()) < kBlock)
                return false;
            // The rows are moved to the outer vector because from points into it and must stay
            // valid for the next read.
            rows = std::move(next);
            from = &rows.back();
        }
    }
    // Visiting candidates moves the cursor, so the original record is noted for the return when
    // none fits; 0 means there was none.
    const qint64 home = table.bookmark();
    qint64 bestRid = 0, bestPos = 0;
    for (const qint64 rid : candidates) {
        if (!table.gotoBookmark(rid) || !begins(table.field(field).value()))
            continue;
        const qint64 pos = table.positionOf(table.currentRow());
        // The lowest position wins, as the ids come unsorted; bestRid 0 means no candidate has
        // passed yet.
        if (bestRid == 0 || pos < bestPos) {
            bestRid = rid;
            bestPos = pos;
        }
    }
    if (bestRid != 0 && table.gotoBookmark(bestRid))
        return true;
    if (home != 0)
        table.gotoBookmark(home);
    return false;
}

} // namespace vrn
