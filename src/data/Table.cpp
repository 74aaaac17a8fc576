/*
 * Gives record-by-record access to one database table through a view made of an index, a range and
 * a filter. Blocks of the view are cached in m_rows with m_pos on the current record, and
 * neighbouring blocks are found by comparing index key plus _rid. Fields go through activeValue()
 * and setActiveValue(), where m_state picks the cached record, the edit buffer or the record being
 * calculated. The table must be open before records are used. Movement posts a pending edit first,
 * and a change of view then drops the statement texts and reads again.
 */
#include "data/Table.h"

#include "base/Error.h"
#include "data/Database.h"
#include "data/FieldValue.h"

#include <QSqlQuery>

#include <algorithm>
#include <cfloat>
#include <limits>

namespace vrn {

namespace {

// Records read per query: the first block of a view is one screen, later ones are larger so
// that scans pay for few queries.
constexpr int kFirstBlock = 64;
constexpr int kBlock = 256;
// A run of next() or prior() doubles its blocks up to this, so a long scan runs few statements.
constexpr int kMaxBlock = 16 * kBlock;
// Cached records around the current one before the far end is dropped.
constexpr size_t kMaxCached = 4 * kBlock;

// The block of a run of sequential reads that has already fetched `run` blocks.
int runBlock(int run) {
    // Gives 256, 512, 1024, 2048 and then 4096 for runs 0 to 4. Capping the shift as well as the
    // result keeps a very long run from overflowing the integer.
    return std::min(kMaxBlock, kBlock << std::min(run, 4));
}

// activeValue() returns a reference, so the value for "no current record" needs a lifetime beyond
// the call.
const QVariant& nullValue() {
    static const QVariant v;
    return v;
}

} // namespace

// ---------------------------------------------------------------------------------- Field

const FieldDef& Field::def() const {
    return m_table->def().fields[m_index];
}

bool Field::isNull() const {
    const QVariant& v = m_table->activeValue(m_index);
    // An empty text counts as null, because text columns store '' and have no NULL to tell apart
    // from it.
    return !v.isValid() || (type() == FieldType::String && v.toString().isEmpty());
}

QVariant Field::value() const {
    return m_table->activeValue(m_index);
}

QString Field::asString() const {
    return fieldText(def(), m_table->activeValue(m_index));
}

QString Field::displayText() const {
    return fieldDisplayText(def(), m_table->activeValue(m_index));
}

double Field::asFloat() const {
    return storedAsDouble(def(), m_table->activeValue(m_index));
}

qint64 Field::asInteger() const {
    const QVariant& v = m_table->activeValue(m_index);
    if (!v.isValid())
        return 0;
    // Null was already answered with 0. A text must be a whole number once trimmed: " 12 " gives
    // 12 and "12a" throws, naming the field by its caption.
    switch (type()) {
    case FieldType::String: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("„%1“ není platné celé číslo (pole „%2“).")
                            .arg(v.toString(), def().caption()));
        return n;
    }
    case FieldType::Currency:
    case FieldType::Float:
    case FieldType::DateTime:
    case FieldType::Date:
        // The cast cuts the fraction towards zero and does not round, so 2.9 gives 2.
        return static_cast<qint64>(asFloat());
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    default:
        return v.toLongLong();
    }
}

bool Field::asBoolean() const {
    const QVariant& v = m_table->activeValue(m_index);
    if (!v.isValid())
        return false;
    return type() == FieldType::Boolean ? v.toBool() : asInteger() != 0;
}

Money Field::asMoney() const {
    const QVariant& v = m_table->activeValue(m_index);
    if (!v.isValid())
        return {};
    // A currency field already holds the stored whole number, so it becomes Money without passing
    // through a double. Other types do pass through one and may hold something that is no valid
    // amount, which throws.
    if (type() == FieldType::Currency)
        return Money::fromStored(v.toLongLong());
    const std::optional<Money> amount = Money::fromDouble(asFloat());
    if (!amount)
        throw Error(QStringLiteral("Pole „%1“ neobsahuje platnou částku.").arg(def().caption()));
    return *amount;
}

void Field::setValue(const QVariant& value) {
    // toStorage() brings the value into the form the cached records use; setActiveValue() expects
    // that form and only checks whether the field may be changed now.
    m_table->setActiveValue(m_index, toStorage(def(), value));
}

void Field::setAsString(const QString& text) {
    m_table->setActiveValue(m_index, parseFieldText(def(), text));
}

void Field::setMoney(Money amount) {
    // The exact stored number is used only for a currency field. Any other type receives the
    // amount as a double and goes through the usual conversion.
    if (type() == FieldType::Currency)
        m_table->setActiveValue(m_index, amount.toStored());
    else
        setValue(amount.toDouble());
}

void Field::clear() {
    m_table->setActiveValue(m_index, QVariant());
}

// ---------------------------------------------------------------------------------- Table

// The texts of the block reads of the current view; the row count is written into them so
// that the planner knows how few rows are wanted. The connection keeps them prepared.
struct Table::Queries {
    // The texts still contain %1 for the row count, which fetch() fills in. The "After" and
    // "Before" ones also expect the key of a record, bound behind whereBinds.
    QString forwardFromStart, forwardAfter, backwardFromEnd, backwardBefore;
    QVariantList whereBinds;
};

Table::Table(Database& db, const TableDef& def) : m_db(db), m_def(def) {
    m_fields.reserve(static_cast<size_t>(m_def.fields.size()));
    m_fieldByName.reserve(m_def.fields.size());
    for (int i = 0; i < m_def.fields.size(); ++i) {
        m_fields.push_back(std::make_unique<Field>(this, i));
        m_fieldByName.insert(m_def.fields[i].name, i);
    }
    // _rid first, then the stored fields in definition order: readRow() reads columns by position
    // and depends on exactly this list.
    QStringList cols{QStringLiteral("_rid")};
    for (const FieldDef& f : m_def.fields)
        if (!f.calculated)
            cols << Database::quoted(f.name);
    m_columns = cols.join(u", ");
    if (!m_def.defaultIndex.isEmpty())
        m_index = m_def.index(m_def.defaultIndex);
    // m_keyFields holds the positions of the index fields and must change together with m_index.
    // Without an index it is empty and records are ordered by _rid alone.
    for (const QString& f : m_index ? m_index->fields : QStringList())
        m_keyFields << m_def.fieldIndex(f);
}

Table::~Table() {
    // The database object must outlive the table for this call. An edit not yet posted is not
    // stored here.
    if (m_lockHeld)
        m_db.unlockExclusive(m_def.name);
}

Field& Table::field(const QString& name) {
    Field* f = findField(name);
    if (!f)
        throw Error(QStringLiteral("Pole „%1“ v tabulce „%2“ neexistuje.").arg(name, m_def.name));
    return *f;
}

Field* Table::findField(const QString& name) {
    // Handlers look fields up by name for every record, so the lookup must be cheap.
    auto it = m_fieldByName.constFind(name);
    if (it != m_fieldByName.constEnd())
        return m_fields[static_cast<size_t>(*it)].get();
    // The lower-case map is built at the first name that misses the exact lookup. Callers that
    // spell names as defined never pay for it.
    if (m_fieldByLower.isEmpty())
        for (int i = 0; i < m_def.fields.size(); ++i)
            m_fieldByLower.insert(m_def.fields[i].name.toLower(), i);
    it = m_fieldByLower.constFind(name.toLower());
    return it == m_fieldByLower.constEnd() ? nullptr : m_fields[static_cast<size_t>(*it)].get();
}

void Table::checkOpen() const {
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("Tabulka „%1“ není otevřená.").arg(m_def.name));
}

// Moving away from an edited record stores it first, as the user expects of a form.
void Table::checkBrowse() {
    checkOpen();
    // If post() throws, the exception leaves the caller before it has moved, so the record and the
    // typed values stay as they were.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void Table::setExclusive(bool exclusive) {
    if (isOpen())
        throw Error(QStringLiteral("Výhradní přístup k tabulce „%1“ lze měnit jen u zavřené "
                                   "tabulky.")
                        .arg(m_def.name));
    m_exclusive = exclusive;
}

void Table::open() {
    if (isOpen())
        return;
    // The column check is remembered in the database object, so later opens skip its queries.
    // Calculated fields are passed over because they have no column.
    if (!m_db.schemaVerified(m_def)) {
        if (!m_db.tableExists(m_def.name))
            throw Error(QStringLiteral("Tabulka „%1“ v databázi neexistuje.").arg(m_def.name));
        const QStringList present = m_db.columnNames(m_def.name);
        for (const FieldDef& f : m_def.fields) {
            if (f.calculated)
                continue;
            bool found = false;
            for (const QString& c : present)
                found = found || c.compare(f.name, Qt::CaseInsensitive) == 0;
            if (!found)
                throw Error(QStringLiteral("V tabulce „%1“ chybí pole „%2“ (%3).")
                                .arg(m_def.name, f.label.isEmpty() ? f.name : f.label, f.name));
        }
        m_db.setSchemaVerified(m_def);
    }
    // The lock comes after the checks that can throw, so a failed open leaves none behind. A
    // refused lock leaves the table closed, because the state changes only below.
    if (m_exclusive) {
        if (!m_db.tryLockExclusive(m_def.name))
            throw TableLockedError(
                QStringLiteral("Tabulku „%1“ právě používá jiný klient.").arg(m_def.name));
        m_lockHeld = true;
    }
    // The state must be set before anything is read or anyone is told, since fetch() and the field
    // accessors refuse a closed table.
    m_state = State::Browse;
    invalidateView();
    // Grids that emptied when the table closed (a restore closes every table) read it again.
    changed();
    // Most opens go on to find one record or to insert one: unless someone watches the current
    // record, the first block is read on first use.
    if (m_afterScroll.empty() && m_listeners.empty()) {
        m_rows.clear();
        m_pos = -1;
        m_eof = m_bof = true;
        // settle() does the postponed read when a record is first needed. Code that uses m_rows or
        // m_pos directly has to call it first, or it takes an unread view for an empty one.
        m_firstPending = true;
        return;
    }
    first();
}

void Table::settle() const {
    // Tables are never const objects; only the cache of the view is filled in here.
    if (m_firstPending)
        const_cast<Table*>(this)->readFirst(kFirstBlock, false);
}

void Table::close() {
    if (!isOpen())
        return;
    // close() does not post, so changes not yet posted are dropped. Listeners are told last, when
    // the table is already inactive and its lock released, and must not expect records then.
    m_state = State::Inactive;
    m_firstPending = false;
    m_rows.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_q.reset();
    if (m_lockHeld) {
        m_db.unlockExclusive(m_def.name);
        m_lockHeld = false;
    }
    changed();
}

// Drops the statement texts and the count but keeps the cached records, which still belong to the
// old view. Callers read again afterwards; refresh() first uses the old current record to find its
// place.
void Table::invalidateView() {
    m_q.reset();
    m_count = -1;
}

QString Table::orderBy(bool descending) const {
    QStringList keys;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    for (int f : m_keyFields)
        keys << Database::keyColumn(m_def.fields[f]) + dir;
    // _rid makes the order complete, so records with equal keys have a fixed sequence. All columns
    // share one direction, which lets a single row comparison in keyComparison() continue the
    // reading either way.
    keys << QStringLiteral("_rid") + dir;
    return keys.join(u", ");
}

// Values are appended in the order of their question marks: filter, range start, range end. Values
// for the extra condition are not added here; the caller appends them afterwards, which works
// because that condition stands last.
QString Table::whereClause(QVariantList& binds, const QString& extra) const {
    QStringList conds;
    if (m_filtered && !m_compiled.sql.isEmpty()) {
        conds << m_compiled.sql;
        binds << m_compiled.binds;
    }
    if (m_hasRange && m_index) {
        QStringList cols;
        for (int i = 0; i < m_rangeStart.size(); ++i)
            cols << Database::keyColumn(m_def.fields[m_keyFields[i]]);
        QStringList marks(cols.size(), QStringLiteral("?"));
        const QString lhs = QStringLiteral("(%1)").arg(cols.join(u", "));
        const QString rhs = QStringLiteral("(%1)").arg(marks.join(u", "));
        // Both ends belong to the range, and rows compare from left to right, not field by field.
        // From (1, 9) to (2, 3) includes (2, 1) but neither (1, 8) nor (2, 4). A range on fewer
        // fields than the index has leaves the remaining ones free.
        conds << QStringLiteral("%1 >= %2 AND %1 <= %2").arg(lhs, rhs);
        binds << m_rangeStart << m_rangeEnd;
    }
    if (!extra.isEmpty())
        conds << extra;
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(u" AND ");
}

void Table::rebuildQueries() {
    m_q = std::make_unique<Queries>();
    const QString base =
        QStringLiteral("SELECT %1 FROM %2").arg(m_columns, Database::quoted(m_def.name));
    QVariantList binds;
    const QString plain = whereClause(binds);
    m_q->whereBinds = binds;
    // Takes the same filter and range values a second and third time; they are already in
    // whereBinds, so this copy is not used.
    QVariantList dummy;
    const QString after = whereClause(dummy, keyComparison(QStringLiteral(">")));
    const QString before = whereClause(dummy, keyComparison(QStringLiteral("<")));
    const QString limit = QStringLiteral(" LIMIT %1");
    m_q->forwardFromStart = base + plain + QStringLiteral(" ORDER BY ") + orderBy(false) + limit;
    m_q->forwardAfter = base + after + QStringLiteral(" ORDER BY ") + orderBy(false) + limit;
    // Reading backwards sorts in descending order, so the limit keeps the records nearest to the
    // starting point and not the first ones of the view.
    m_q->backwardFromEnd = base + plain + QStringLiteral(" ORDER BY ") + orderBy(true) + limit;
    m_q->backwardBefore = base + before + QStringLiteral(" ORDER BY ") + orderBy(true) + limit;
}

QString Table::keyComparison(const QString& op) const {
    QStringList cols;
    for (int f : m_keyFields)
        cols << Database::keyColumn(m_def.fields[f]);
    cols << QStringLiteral("_rid");
    const QStringList marks(cols.size(), QStringLiteral("?"));
    // With ">" and the key ("B", 7) this finds ("B", 9) before ("C", 2). Comparing the index field
    // alone would skip the other records that share the key "B".
    return QStringLiteral("(%1) %2 (%3)").arg(cols.join(u", "), op, marks.join(u", "));
}

QVariant Table::keyValue(int field, const QVariant& stored) const {
    const FieldDef& f = m_def.fields[field];
    if (f.type == FieldType::String)
        return stored.isValid() ? stored : QVariant(QString());
    // A comparison with NULL is never true and would end the reading early, so a null key takes
    // the lowest value of its type and sorts first. The substitutes must agree with what
    // Database::keyColumn() compares for a null.
    if (!stored.isValid() && Database::needsKeyColumn(f)) {
        if (f.type == FieldType::Float || f.type == FieldType::DateTime ||
            f.type == FieldType::Date)
            return -DBL_MAX;
        return std::numeric_limits<qint64>::min();
    }
    return stored;
}

// The order must match the columns of orderBy() and keyComparison(): index fields first, _rid
// last.
QVariantList Table::keyOf(const TableRow& row) const {
    QVariantList key;
    for (int f : m_keyFields)
        key << keyValue(f, row.values[f]);
    key << row.rid;
    return key;
}

TableRow Table::readRow(QSqlQuery& q) const {
    TableRow row;
    row.rid = q.value(0).toLongLong();
    row.values.resize(m_def.fields.size());
    int col = 1;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const FieldDef& f = m_def.fields[i];
        if (f.calculated)
            continue;
        // The column number advances only for stored fields, and before the null test, so a null
        // or a calculated field does not shift the ones after it. Nulls stay invalid values,
        // except that a text becomes an empty one.
        QVariant v = q.value(col++);
        if (v.isNull()) {
            if (f.type == FieldType::String)
                row.values[i] = QString();
            continue;
        }
        switch (f.type) {
        case FieldType::String:
            // The drivers hand texts over as QString already: keep that value, convert others.
            row.values[i] = v.typeId() == QMetaType::QString ? std::move(v) : v.toString();
            break;
        case FieldType::Float:
        case FieldType::DateTime:
        case FieldType::Date:
            row.values[i] = v.typeId() == QMetaType::Double ? std::move(v) : v.toDouble();
            break;
        case FieldType::Boolean:
            row.values[i] = v.toLongLong() != 0;
            break;
        default:
            row.values[i] = v.toLongLong();
            break;
        }
    }
    return row;
}

// Reads up to count records beyond `from`, or from the start or end of the view when it is null.
// Only the key of `from` is used, so it may be a record deleted meanwhile; refresh() and remove()
// rely on that. Backward results come nearest first, which is the reverse of the cache order. The
// cache itself is not touched.
std::vector<TableRow> Table::fetch(const TableRow* from, int count, bool backward) {
    checkOpen();
    if (!m_q)
        rebuildQueries();
    const QString& sql = backward ? (from ? m_q->backwardBefore : m_q->backwardFromEnd)
                                  : (from ? m_q->forwardAfter : m_q->forwardFromStart);
    CachedQuery q = m_db.prepareCached(sql.arg(count));
    int i = 0;
    for (const QVariant& v : m_q->whereBinds)
        q->bindValue(i++, v);
    if (from)
        for (const QVariant& v : keyOf(*from))
            q->bindValue(i++, v);
    m_db.exec(*q);
    std::vector<TableRow> rows;
    rows.reserve(static_cast<size_t>(count));
    while (q->next())
        rows.push_back(readRow(*q));
    return rows;
}

void Table::computeCalc(TableRow& row) const {
    if (row.calculated)
        return;
    // Set before the handler runs, so a record is calculated once however often its fields are
    // read. A freshly read record starts unmarked.
    row.calculated = true;
    bool any = false;
    for (const FieldDef& f : m_def.fields)
        any = any || f.calculated;
    if (!any || !onCalcFields)
        return;
    TableRow* savedRow = m_calcRow;
    const State saved = m_state;
    // While the handler runs, activeValue() and setActiveValue() work on this record, so the
    // ordinary field objects can be used. The earlier state is put back even after an exception;
    // otherwise the table would stay in CalcFields and refuse edits.
    m_calcRow = &row;
    m_state = State::CalcFields;
    try {
        onCalcFields(const_cast<Table&>(*this));
    } catch (...) {
        m_calcRow = savedRow;
        m_state = saved;
        throw;
    }
    m_calcRow = savedRow;
    m_state = saved;
}

void Table::ensureCurrentCalculated() const {
    if (m_pos >= 0 && m_pos < static_cast<int>(m_rows.size()))
        computeCalc(m_rows[static_cast<size_t>(m_pos)]);
}

const QVariant& Table::activeValue(int index) const {
    checkOpen();
    switch (m_state) {
    case State::CalcFields:
        return m_calcRow->values[index];
    case State::Edit:
    case State::Insert:
        // Shows the values being typed. Calculated fields keep what they had when the edit began,
        // as setActiveValue() does not run the calculation.
        return m_edit.values[index];
    default:
        break;
    }
    settle();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rows.size()))
        return nullValue();
    // Calculated fields are worked out at the first read, so a scan that never asks for them does
    // not run the handler.
    if (m_def.fields[index].calculated)
        ensureCurrentCalculated();
    return m_rows[static_cast<size_t>(m_pos)].values[index];
}

void Table::setActiveValue(int index, const QVariant& value) {
    checkOpen();
    const FieldDef& f = m_def.fields[index];
    // The handler may set calculated fields only, and an edit may set stored ones only. Otherwise
    // a calculation could alter a cached record without it ever being written.
    if (m_state == State::CalcFields) {
        if (!f.calculated)
            throw Error(QStringLiteral("Pole „%1“ nelze měnit při výpočtu.").arg(f.name));
        m_calcRow->values[index] = value;
        return;
    }
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("Tabulka „%1“ není v režimu úprav.").arg(m_def.name));
    if (f.calculated)
        throw Error(QStringLiteral("Počítané pole „%1“ nelze měnit.").arg(f.name));
    if (f.type == FieldType::AutoInc)
        throw Error(QStringLiteral("Pole „%1“ přiděluje databáze, nelze je měnit.").arg(f.name));
    m_edit.values[index] = value;
}

// Leaves one record in the cache; next() and prior() then fetch its neighbours by key. Both end
// flags are cleared even if the record is the first or last, and the next step beyond it sets
// them. Callers report the movement themselves.
void Table::setSingle(TableRow row) {
    m_firstPending = false;
    m_rows.clear();
    m_rows.push_back(std::move(row));
    m_pos = 0;
    m_eof = m_bof = false;
}

// The loops walk the lists directly, so a handler or listener must not add or remove entries while
// it is being called.
void Table::scrolled() {
    for (auto& [id, handler] : m_afterScroll)
        handler(*this);
    for (TableListener* l : m_listeners)
        l->tableScrolled(*this);
}

void Table::changed() {
    // Any change may alter how many records match, so the next recordCount() asks the database
    // again.
    m_count = -1;
    for (TableListener* l : m_listeners)
        l->tableChanged(*this);
}

void Table::first() {
    checkBrowse();
    readFirst(kFirstBlock, true);
}

void Table::readFirst(int block, bool notify) {
    // The read comes before the members change, so a failed query leaves the old position in
    // place.
    std::vector<TableRow> rows = fetch(nullptr, block, false);
    m_firstPending = false;
    m_rows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    m_pos = m_rows.empty() ? -1 : 0;
    m_bof = true;
    // m_eof is set only for an empty view. A view with one record is not at its end until next()
    // fails to leave that record.
    m_eof = m_rows.empty();
    if (notify)
        scrolled();
}

void Table::last() {
    checkBrowse();
    std::vector<TableRow> rows = fetch(nullptr, kFirstBlock, true);
    m_firstPending = false;
    // The records arrive last one first, so they are stored in reverse: 9, 8, 7 becomes 7, 8, 9
    // with the position on 9.
    m_rows.assign(std::make_move_iterator(rows.rbegin()), std::make_move_iterator(rows.rend()));
    m_pos = static_cast<int>(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    scrolled();
}

void Table::next() {
    checkBrowse();
    settle();
    if (m_rows.empty()) {
        m_eof = true;
        return;
    }
    if (m_pos + 1 >= static_cast<int>(m_rows.size())) {
        // Still the run that read the last block: read a larger one.
        m_forwardRun.length =
            m_forwardRun.endRid == m_rows.back().rid ? m_forwardRun.length + 1 : 0;
        std::vector<TableRow> more = fetch(&m_rows.back(), runBlock(m_forwardRun.length), false);
        if (more.empty()) {
            // Standing on the last record is not yet the end. The flag is set by the attempt to go
            // on, and the position stays, so a loop that tests for the end after each next() still
            // handles the last record.
            m_eof = true;
            return;
        }
        m_forwardRun.endRid = more.back().rid;
        for (TableRow& r : more)
            m_rows.push_back(std::move(r));
        // Drops records only in front of the current one, and m_pos falls with each. After a block
        // of 4096 the cache therefore holds 4097 records, above the limit, because the current one
        // and all that follow are kept.
        while (m_rows.size() > kMaxCached && m_pos > 0) {
            m_rows.pop_front();
            --m_pos;
        }
    }
    ++m_pos;
    m_bof = false;
    m_eof = false;
    scrolled();
}

void Table::prior() {
    checkBrowse();
    settle();
    if (m_rows.empty()) {
        m_bof = true;
        return;
    }
    if (m_pos <= 0) {
        m_backwardRun.length =
            m_backwardRun.endRid == m_rows.front().rid ? m_backwardRun.length + 1 : 0;
        std::vector<TableRow> more = fetch(&m_rows.front(), runBlock(m_backwardRun.length), true);
        if (more.empty()) {
            m_bof = true;
            return;
        }
        m_backwardRun.endRid = more.back().rid;
        // The block comes nearest first, so pushing each record to the front restores ascending
        // order. The current record shifts by one each time and m_pos follows it.
        for (TableRow& r : more) {
            m_rows.push_front(std::move(r));
            ++m_pos;
        }
        // The far end is now the back, and dropping there leaves m_pos valid. The current record
        // itself is never removed.
        while (m_rows.size() > kMaxCached && m_pos < static_cast<int>(m_rows.size()) - 1)
            m_rows.pop_back();
    }
    --m_pos;
    m_eof = false;
    m_bof = false;
    scrolled();
}

int Table::moveBy(int distance) {
    int moved = 0;
    while (distance > 0 && !m_eof) {
        const int before = m_pos;
        const qint64 rid = bookmark();
        next();
        // At the end next() leaves both the record and the position alone, and such a step is not
        // counted. With two records after the current one, moveBy(5) stops on the last and returns
        // 2; backward steps count as negative.
        if (m_eof && bookmark() == rid && before == m_pos)
            break;
        ++moved;
        --distance;
    }
    while (distance < 0 && !m_bof) {
        const qint64 rid = bookmark();
        prior();
        if (m_bof && bookmark() == rid)
            break;
        --moved;
        ++distance;
    }
    return moved;
}

bool Table::isEmpty() {
    checkOpen();
    if (!m_rows.empty())
        return false;
    // An empty cache may just mean that the first block has not been read yet, so the database is
    // asked for a single record.
    return fetch(nullptr, 1, false).empty();
}

qint64 Table::recordCount() {
    checkOpen();
    // The count covers the filter and the range. It is kept until this table reports a change or
    // its view changes, so records added elsewhere show up only after a refresh.
    if (m_count >= 0)
        return m_count;
    QVariantList binds;
    CachedQuery q = m_db.runCached(QStringLiteral("SELECT count(*) FROM %1%2")
                                       .arg(Database::quoted(m_def.name), whereClause(binds)),
                                   binds);
    m_count = q->next() ? q->value(0).toLongLong() : 0;
    return m_count;
}

qint64 Table::bookmark() const {
    settle();
    // 0 stands for "no record". During an edit or insert the answer is still the cached record,
    // not the one being typed.
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rows.size()))
        return 0;
    return m_rows[static_cast<size_t>(m_pos)].rid;
}

// Returns a copy of the record as it was read, with calculated fields filled in. Values typed in
// an open edit are not in it.
TableRow Table::currentRow() const {
    settle();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rows.size()))
        return {};
    ensureCurrentCalculated();
    return m_rows[static_cast<size_t>(m_pos)];
}

bool Table::readByRid(qint64 rid, bool withinView, TableRow& out) {
    QVariantList binds;
    QString where;
    // Inside the view a record must also pass the filter and the range. post() asks without them,
    // so a record is still shown after an edit that left it unchanged, whether or not it fits the
    // view. `out` is untouched when nothing is found.
    if (withinView) {
        where = whereClause(binds, QStringLiteral("_rid = ?"));
    } else {
        where = QStringLiteral(" WHERE _rid = ?");
    }
    binds << rid;
    CachedQuery q = m_db.runCached(
        QStringLiteral("SELECT %1 FROM %2%3").arg(m_columns, Database::quoted(m_def.name), where),
        binds);
    if (!q->next())
        return false;
    out = readRow(*q);
    return true;
}

bool Table::gotoBookmark(qint64 rid) {
    checkBrowse();
    TableRow row;
    // A record outside the view gives false and the position stays, though a pending edit has been
    // posted by then.
    if (!readByRid(rid, true, row))
        return false;
    setSingle(std::move(row));
    scrolled();
    return true;
}

void Table::refresh() {
    checkBrowse();
    const qint64 rid = bookmark();
    invalidateView();
    TableRow row;
    if (rid && readByRid(rid, true, row)) {
        setSingle(std::move(row));
    } else if (rid && !m_rows.empty()) {
        // The current record is gone: continue with the one that followed it.
        TableRow gone = m_rows[static_cast<size_t>(m_pos)];
        std::vector<TableRow> after = fetch(&gone, 1, false);
        // If the vanished record was the last, the nearest one before it becomes current. When
        // there is none either, the view is empty and both end flags stay set.
        if (after.empty())
            after = fetch(&gone, 1, true);
        m_rows.clear();
        m_pos = -1;
        m_eof = m_bof = after.empty();
        if (!after.empty())
            setSingle(std::move(after.front()));
    } else {
        std::vector<TableRow> rows = fetch(nullptr, kBlock, false);
        m_firstPending = false;
        m_rows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        m_pos = m_rows.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_rows.empty();
    }
    changed();
    scrolled();
}

// ---------------------------------------------------------------------------------- editing

void Table::insert() {
    checkBrowse();
    // Only the buffer is filled: nothing is written and no counter value is taken until post().
    // The cached current record stays, which is what cancel() returns to. Texts start empty, other
    // fields null.
    m_edit = TableRow();
    m_edit.values.resize(m_def.fields.size());
    for (int i = 0; i < m_def.fields.size(); ++i)
        if (m_def.fields[i].type == FieldType::String && !m_def.fields[i].calculated)
            m_edit.values[i] = QString();
    m_state = State::Insert;
}

void Table::edit() {
    checkOpen();
    // A second call keeps the edit in progress, so typed values are not lost.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    settle();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rows.size()))
        throw Error(QStringLiteral("V tabulce „%1“ není žádný záznam k úpravě.").arg(m_def.name));
    ensureCurrentCalculated();
    m_edit = m_rows[static_cast<size_t>(m_pos)];
    // This copy is the state the user started from. postChangedFields() compares against it to
    // find the changed fields, and the change observer receives it as the old record.
    m_read = m_edit;
    m_state = State::Edit;
}

void Table::cancel() {
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    m_edit = TableRow();
    m_read = TableRow();
    // Leaving an insert makes the earlier record active again, so watchers must reload. Leaving an
    // edit stays on the same record.
    if (wasInsert)
        scrolled();
}

void Table::post() {
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Required fields are tested before the transaction begins, so a missing value costs no
    // counter number.
    for (int i = 0; i < m_def.fields.size(); ++i)
        checkRequired(m_def.fields[i], m_edit.values[i]);
    const bool inserting = m_state == State::Insert;
    QStringList cols, marks;
    QVariantList binds;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const FieldDef& f = m_def.fields[i];
        // For a new record the AutoInc field keeps its place in the lists, and its value is filled
        // in below. An existing record keeps its number, so the field is left out.
        if (f.calculated || (f.type == FieldType::AutoInc && !inserting))
            continue;
        cols << Database::quoted(f.name);
        binds << databaseValue(f, m_edit.values[i]);
        marks << QStringLiteral("?");
    }
    qint64 rid = m_edit.rid;
    // The statement that writes hands back the record as stored.
    TableRow row;
    bool written = true;
    // The counter, the record and whatever the observer adds to the database belong to one
    // transaction.
    Transaction tx(m_db);
    if (inserting) {
        // b counts stored fields and so matches the position in binds, while i counts all of them.
        // With an AutoInc field, a text, a calculated field and a date, the date has i = 3 but b =
        // 2.
        for (int i = 0, b = 0; i < m_def.fields.size(); ++i) {
            const FieldDef& f = m_def.fields[i];
            if (f.calculated)
                continue;
            if (f.type == FieldType::AutoInc)
                binds[b] = m_db.takeNextCounter(m_def.name);
            ++b;
        }
        CachedQuery q = m_db.runCached(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                .arg(Database::quoted(m_def.name), cols.join(u", "), marks.join(u", "), m_columns),
            binds);
        if (!q->next())
            throw Error(QStringLiteral("Nový záznam tabulky „%1“ nelze uložit.").arg(m_def.name));
        row = readRow(*q);
        rid = row.rid;
    } else {
        written = postChangedFields(rid, row);
    }
    // Called before the commit, so a log written by the observer is committed together with the
    // change. An edit that changed nothing is not reported, and a new record has no old state.
    if (ChangeObserver* observer = m_db.changeObserver(); observer && written)
        observer->recordChanged(*this, inserting ? nullptr : &m_read, &row);
    tx.commit();
    // Reached only after the commit succeeded. Until then the state and buffers are kept, so the
    // user can correct the record and post again.
    m_state = State::Browse;
    m_edit = TableRow();
    m_read = TableRow();
    // The cache shrinks to this one record, because a changed key may have moved it elsewhere in
    // the order. If nothing was written the record is read again, and if it no longer exists the
    // cache stays as it was.
    if (written || readByRid(rid, false, row))
        setSingle(std::move(row));
    changed();
    if (inserting)
        scrolled();
}

namespace {
bool sameValue(const QVariant& a, const QVariant& b) {
    // Null equals only null, so clearing a number that was 0 counts as a change.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}
} // namespace

// Writes only the fields this edit changed, and only while each still holds the value it had
// when the edit began: two workstations editing one record never overwrite each other's work
// unseen. An edit that changed nothing writes nothing.
bool Table::postChangedFields(qint64 rid, TableRow& stored) {
    QStringList sets, guards;
    QVariantList setBinds, guardBinds;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const FieldDef& f = m_def.fields[i];
        if (f.calculated || f.type == FieldType::AutoInc)
            continue;
        const QVariant now = databaseValue(f, m_edit.values[i]);
        const QVariant was = databaseValue(f, m_read.values.value(i));
        if (sameValue(now, was))
            continue;
        sets << Database::quoted(f.name) + QStringLiteral(" = ?");
        setBinds << now;
        // The guard names the old value of each changed field. Changing 100 to 120 writes only
        // where the field still holds 100; if another station stored 110 meanwhile, no record
        // matches and the conflict path below runs. Changes made elsewhere to other fields do not
        // stand in the way.
        guards << m_db.sameAsBound(f);
        guardBinds << was;
    }
    if (sets.isEmpty())
        return false;
    {
        CachedQuery q =
            m_db.runCached(QStringLiteral("UPDATE %1 SET %2 WHERE _rid = ? AND %3 RETURNING %4")
                               .arg(Database::quoted(m_def.name), sets.join(u", "),
                                    guards.join(QStringLiteral(" AND ")), m_columns),
                           setBinds + QVariantList{rid} + guardBinds);
        if (q->next()) {
            stored = readRow(*q);
            return true;
        }
    }
    // Nothing written. What is stored now becomes the base: the fields this edit changed keep
    // the typed values, the others take the stored ones, so a repeated post is the user's
    // deliberate choice over the other change in those fields only and never writes back the
    // old value of a field the user did not touch.
    if (!readByRid(rid, false, stored))
        throw Error(
            QStringLiteral("Záznam tabulky „%1“ mezitím smazal jiný uživatel.").arg(m_def.name));
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const FieldDef& f = m_def.fields[i];
        if (f.calculated)
            continue;
        // Must run while m_read still holds the old base, since that is how an untouched field is
        // recognised. If the user changed only the price and someone else the note, the buffer
        // keeps the typed price and takes the new note.
        if (sameValue(databaseValue(f, m_edit.values[i]), databaseValue(f, m_read.values.value(i))))
            m_edit.values[i] = stored.values.value(i);
    }
    // Fields taken from the stored record may feed the calculation, so the calculated ones are
    // worked out again.
    m_edit.calculated = false;
    computeCalc(m_edit);
    m_read = stored;
    if (m_pos >= 0 && m_pos < static_cast<int>(m_rows.size()) &&
        m_rows[static_cast<size_t>(m_pos)].rid == rid)
        m_rows[static_cast<size_t>(m_pos)] = stored;
    // The state is still Edit and the buffers now rest on the stored record, so a second post()
    // succeeds unless the record changes yet again.
    throw RecordChangedError(
        QStringLiteral("Záznam mezitím změnil jiný uživatel. Načtěte jej znovu a změnu "
                       "opakujte."),
        QStringLiteral("table %1, record %2").arg(m_def.name).arg(rid));
}

// Lets the database do the adding, so stations that add at the same time do not lose each other's
// amounts: 10 plus 5 from one and 3 from another gives 18. A null counts as 0. Other unposted
// changes are posted first, and the record is written at once without an edit.
void Table::addToField(const QString& name, const QVariant& delta) {
    checkBrowse();
    settle();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rows.size()))
        throw Error(QStringLiteral("V tabulce „%1“ není žádný záznam.").arg(m_def.name));
    const int fi = m_def.fieldIndex(name);
    if (fi < 0)
        throw Error(QStringLiteral("Pole „%1“ v tabulce „%2“ neexistuje.").arg(name, m_def.name));
    const FieldDef& f = m_def.fields[fi];
    // The caller must not pass a calculated, text or AutoInc field.
    Q_ASSERT(!f.calculated && f.type != FieldType::String && f.type != FieldType::AutoInc);
    const qint64 rid = m_rows[static_cast<size_t>(m_pos)].rid;
    const QVariant step = databaseValue(f, toStorage(f, delta));
    const QString col = Database::quoted(f.name);
    TableRow stored;
    {
        Transaction tx(m_db);
        {
            CachedQuery q = m_db.runCached(
                QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) + ? WHERE _rid = ? RETURNING %3")
                    .arg(Database::quoted(m_def.name), col, m_columns),
                {step, rid});
            if (!q->next())
                throw Error(QStringLiteral("Záznam tabulky „%1“ mezitím smazal jiný uživatel.")
                                .arg(m_def.name));
            stored = readRow(*q);
        }
        if (ChangeObserver* observer = m_db.changeObserver())
            observer->recordChanged(*this, &m_rows[static_cast<size_t>(m_pos)], &stored);
        tx.commit();
    }
    // The record is replaced in place and the position does not move, so listeners hear of a
    // change but no scroll is reported.
    m_rows[static_cast<size_t>(m_pos)] = std::move(stored);
    changed();
}

void Table::remove() {
    checkBrowse();
    settle();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rows.size()))
        throw Error(QStringLiteral("V tabulce „%1“ není žádný záznam ke smazání.").arg(m_def.name));
    // A copy is needed: it goes to the observer, and its key finds the neighbour after the cache
    // has been cleared.
    const TableRow gone = m_rows[static_cast<size_t>(m_pos)];
    {
        Transaction tx(m_db);
        m_db.runCached(
            QStringLiteral("DELETE FROM %1 WHERE _rid = ?").arg(Database::quoted(m_def.name)),
            {gone.rid});
        if (ChangeObserver* observer = m_db.changeObserver())
            observer->recordChanged(*this, &gone, nullptr);
        tx.commit();
    }
    std::vector<TableRow> after = fetch(&gone, 1, false);
    bool atEnd = false;
    if (after.empty()) {
        after = fetch(&gone, 1, true);
        atEnd = true;
    }
    m_rows.clear();
    m_pos = -1;
    if (after.empty()) {
        m_eof = m_bof = true;
    } else {
        setSingle(std::move(after.front()));
        // Removing 7 from 5, 7, 9 moves on to 9. Removing 9 steps back to 7 and sets the end flag,
        // so a loop that deletes until the end stops there.
        m_eof = atEnd;
    }
    changed();
    scrolled();
}

// ---------------------------------------------------------------------------------- view

void Table::setFilter(const QString& expression) {
    if (expression == m_filterText)
        return;
    if (m_filtered && isOpen()) {
        // Compiled before anything changes, so a wrong expression throws while the old filter and
        // any open edit stay as they are. While filtering is off the text is only kept, and
        // setFiltered() compiles it.
        CompiledFilter compiled = compileFilter(expression, m_def, m_filterOptions, m_db.dialect());
        checkBrowse();
        m_compiled = std::move(compiled);
        m_filterText = expression;
        invalidateView();
        first();
        changed();
        return;
    }
    m_filterText = expression;
}

void Table::setFiltered(bool on) {
    if (on == m_filtered)
        return;
    if (on) {
        CompiledFilter compiled =
            compileFilter(m_filterText, m_def, m_filterOptions, m_db.dialect());
        // A pending edit is posted under the old view, before the new condition takes effect.
        if (isOpen())
            checkBrowse();
        m_compiled = std::move(compiled);
    } else if (isOpen()) {
        checkBrowse();
    }
    m_filtered = on;
    if (!on)
        m_compiled = CompiledFilter();
    if (isOpen()) {
        invalidateView();
        first();
        changed();
    }
}

void Table::setFilterOptions(FilterOptions options) {
    if (options == m_filterOptions)
        return;
    if (m_filtered) {
        // The options are built into the compiled condition, so an active filter has to be
        // compiled anew. This happens before they are stored, and an error leaves the old options
        // in force.
        CompiledFilter compiled = compileFilter(m_filterText, m_def, options, m_db.dialect());
        m_compiled = std::move(compiled);
    }
    m_filterOptions = options;
    if (isOpen() && m_filtered) {
        checkBrowse();
        invalidateView();
        first();
        changed();
    }
}

QString Table::indexName() const {
    return m_index ? m_index->name : QString();
}

QStringList Table::indexNames() const {
    QStringList names{sequentialIndexName()};
    for (const IndexDef& ix : m_def.indexes)
        names << ix.name;
    return names;
}

QStringList Table::indexFieldNames() const {
    return m_index ? m_index->fields : QStringList();
}

void Table::setIndexName(const QString& name) {
    const IndexDef* ix = nullptr;
    // An empty name and the name of the sequential index both mean no index, that is the order of
    // insertion.
    if (!name.isEmpty() && name.compare(sequentialIndexName(), Qt::CaseInsensitive) != 0) {
        ix = m_def.index(name);
        if (!ix)
            throw Error(
                QStringLiteral("Index „%1“ v tabulce „%2“ neexistuje.").arg(name, m_def.name));
    }
    // Choosing the index already in use changes nothing, and a range set on it stays.
    if (ix == m_index)
        return;
    if (isOpen())
        checkBrowse();
    const qint64 rid = bookmark();
    m_index = ix;
    m_keyFields.clear();
    for (const QString& f : m_index ? m_index->fields : QStringList())
        m_keyFields << m_def.fieldIndex(f);
    // The range values belong to the fields of the old index and would be compared with the wrong
    // columns.
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    if (!isOpen())
        return;
    invalidateView();
    TableRow row;
    // The current record is kept when the new view contains it, with its neighbours read in the
    // new order. Otherwise the view starts at its first record.
    if (rid && readByRid(rid, true, row)) {
        setSingle(std::move(row));
        changed();
        scrolled();
    } else {
        first();
        changed();
    }
}

void Table::setRange(const QVariantList& start, const QVariantList& end) {
    if (!m_index)
        throw Error(
            QStringLiteral("Rozsah lze nastavit jen při řazení podle indexu (tabulka „%1“).")
                .arg(m_def.name));
    // A range may cover just the leading fields of the index, but both ends must have the same
    // number of values and at least one.
    if (start.size() != end.size() || start.isEmpty() || start.size() > m_keyFields.size())
        throw Error(
            QStringLiteral("Rozsah indexu „%1“ má nesprávný počet hodnot.").arg(m_index->name));
    QVariantList s, e;
    for (int i = 0; i < start.size(); ++i) {
        const int f = m_keyFields[i];
        // The bounds get the same form as the record keys, including the substitute for null,
        // since they are compared with the same key columns.
        s << keyValue(f, toStorage(m_def.fields[f], start[i]));
        e << keyValue(f, toStorage(m_def.fields[f], end[i]));
    }
    if (isOpen())
        checkBrowse();
    m_rangeStart = s;
    m_rangeEnd = e;
    m_hasRange = true;
    if (isOpen()) {
        invalidateView();
        first();
        changed();
    }
}

void Table::cancelRange() {
    if (!m_hasRange)
        return;
    // The pending edit is posted while the range still applies; only then is the range dropped.
    if (isOpen())
        checkBrowse();
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    if (isOpen()) {
        invalidateView();
        first();
        changed();
    }
}

// Searches the whole view in its current order, not onwards from the current record, and goes to
// the first match. Without a match it returns false and the position stays, apart from posting a
// pending edit.
bool Table::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    checkBrowse();
    if (fields.size() != values.size() || fields.isEmpty())
        throw Error(
            QStringLiteral("Hledání v tabulce „%1“ má nesprávný počet hodnot.").arg(m_def.name));
    QStringList conds;
    QVariantList condBinds;
    for (int i = 0; i < fields.size(); ++i) {
        const int fi = m_def.fieldIndex(fields[i]);
        if (fi < 0)
            throw Error(
                QStringLiteral("Pole „%1“ v tabulce „%2“ neexistuje.").arg(fields[i], m_def.name));
        const FieldDef& f = m_def.fields[fi];
        if (f.calculated)
            throw Error(QStringLiteral("Podle počítaného pole „%1“ nelze hledat.").arg(f.name));
        const QString col = Database::quoted(f.name);
        const QVariant v = toStorage(f, values[i]);
        if (f.type == FieldType::String) {
            // A null text would be bound as NULL and match nothing; it means the empty text.
            const QString s = v.toString().isNull() ? QStringLiteral("") : v.toString();
            const QString exact = options.caseInsensitive ? QString() : m_db.exactCollation();
            if (options.partialKey) {
                // Compares as many leading characters as the searched text has: "No" takes two and
                // finds "Novák". An empty text matches every record of the view. The length is
                // bound before the text, as the question marks stand.
                conds << QStringLiteral("substr(%1, 1, ?) = ?%2")
                             .arg(col, options.caseInsensitive ? m_db.czechCollation() : exact);
                condBinds << static_cast<int>(s.size()) << s;
            } else if (options.caseInsensitive) {
                conds << col + QStringLiteral(" = ?");
                condBinds << s;
            } else {
                // The first comparison follows the column's own collation, which an index on the
                // column can serve; the second then accepts only the exact spelling. The text is
                // therefore bound twice.
                conds << QStringLiteral("(%1 = ? AND %1 = ?%2)").arg(col, exact);
                condBinds << s << s;
            }
        } else if (!v.isValid()) {
            // "= NULL" would never be true, so searching for a missing value needs its own
            // condition.
            conds << col + QStringLiteral(" IS NULL");
        } else {
            conds << col + QStringLiteral(" = ?");
            condBinds << (f.type == FieldType::Boolean ? QVariant(v.toBool() ? 1 : 0) : v);
        }
    }
    QVariantList binds;
    const QString where = whereClause(binds, conds.join(u" AND "));
    // The search conditions stand behind the filter and range in the text, so their values follow
    // too.
    binds << condBinds;
    {
        CachedQuery q =
            m_db.runCached(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
                               .arg(m_columns, Database::quoted(m_def.name), where, orderBy(false)),
                           binds);
        if (!q->next())
            return false;
        setSingle(readRow(*q));
    }
    scrolled();
    return true;
}

bool Table::findKey(const QVariantList& values) {
    if (!m_index || values.isEmpty() || values.size() > m_index->fields.size())
        throw Error(
            QStringLiteral("Hledání podle klíče vyžaduje index (tabulka „%1“).").arg(m_def.name));
    LocateOptions o;
    o.caseInsensitive = true;
    // Fewer values than index fields search by the leading fields. Case is ignored, but each value
    // must match the whole field, because partialKey is not set here.
    return locate(m_index->fields.mid(0, values.size()), values, o);
}

// ---------------------------------------------------------------------------------- misc

int Table::addAfterScroll(std::function<void(Table&)> handler) {
    // Numbers are not given out twice, so removing an old one cannot hit a later handler. A
    // handler present before open() makes it read the first block at once.
    const int id = m_nextHandlerId++;
    m_afterScroll.emplace_back(id, std::move(handler));
    return id;
}

void Table::removeAfterScroll(int id) {
    std::erase_if(m_afterScroll, [id](const auto& p) { return p.first == id; });
}

void Table::addListener(TableListener* listener) {
    // Only the pointer is kept, so a listener must remove itself before it is destroyed. One added
    // twice is told twice, and a single removal clears both.
    m_listeners.push_back(listener);
}

void Table::removeListener(TableListener* listener) {
    std::erase(m_listeners, listener);
}

qint64 Table::autoIncCounter() {
    return m_db.readCounter(m_def.name);
}

void Table::setAutoIncCounter(qint64 value) {
    Transaction tx(m_db);
    m_db.writeCounter(m_def.name, value);
    tx.commit();
}

// Reads records for display without moving the current one or touching the cache. Calculated
// fields are filled in at once, because displayText() cannot do it later. Backward results come
// nearest first.
std::vector<TableRow> Table::readRows(const TableRow* from, int count, bool backward) {
    std::vector<TableRow> rows = fetch(from, count, backward);
    for (TableRow& r : rows)
        computeCalc(r);
    return rows;
}

std::vector<TableRow> Table::readRowsAt(qint64 position, int count) {
    checkOpen();
    // Positions count from 0, and the start of the view can use the ordinary block statement.
    if (position <= 0)
        return readRows(nullptr, count);
    QVariantList binds;
    // The position is written into the text, so nearly each call has a different statement; run()
    // is used here and not the cached variant. OFFSET steps over the skipped records, so far
    // positions cost more.
    QSqlQuery q = m_db.run(
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5 OFFSET %6")
            .arg(m_columns, Database::quoted(m_def.name), whereClause(binds), orderBy(false))
            .arg(count)
            .arg(position),
        binds);
    std::vector<TableRow> rows;
    while (q.next())
        rows.push_back(readRow(q));
    for (TableRow& r : rows)
        computeCalc(r);
    return rows;
}

qint64 Table::positionOf(const TableRow& row) {
    checkOpen();
    QVariantList binds;
    // Counts the records of the view that sort before this key. With three before it the result is
    // 3, and readRowsAt(3, 1) reads that record while the data stays the same. The record must
    // carry its index fields and _rid.
    const QString where = whereClause(binds, keyComparison(QStringLiteral("<")));
    binds << keyOf(row);
    CachedQuery q = m_db.runCached(
        QStringLiteral("SELECT count(*) FROM %1%2").arg(Database::quoted(m_def.name), where),
        binds);
    return q->next() ? q->value(0).toLongLong() : 0;
}

QString Table::displayText(const TableRow& row, int field) const {
    // An unknown field or an empty record gives an empty text, which suits the blank record
    // currentRow() returns when there is none.
    if (field < 0 || field >= row.values.size())
        return {};
    return fieldDisplayText(m_def.fields[field], row.values[field]);
}

} // namespace vrn
