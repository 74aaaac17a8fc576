/*
 * Writes an audit table in which each record carries the hash of the one before it, and reads and
 * checks that chain. AuditTrail is attached to a Database as its change observer, so row changes
 * arrive in recordChanged. Outside an operation each change becomes a record at once; inside an
 * AuditOperation the changes collect until finish writes them as one record. Both ways end in
 * appendAuditRecord, which numbers, links and hashes the record under a lock. verifyTrail computes
 * the same hash again from the stored columns, so the byte format has to stay fixed for old
 * records to pass.
 */
#include "audit/AuditTrail.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "data/Database.h"
#include "data/FieldValue.h"
#include "data/Table.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSysInfo>

#include <algorithm>

namespace vrn {

namespace {

QString q(const char* name) {
    return Database::quoted(QString::fromLatin1(name));
}

const QString& auditName() {
    return auditTableDef().name;
}

QString selectColumns() {
    // readRecord reads these columns by position and the INSERT in appendAuditRecord binds its ten
    // values in the same order, so a column moved here has to move in both.
    return QStringList{q("ID"),      q("Cas"),  q("Uzivatel"), q("Stanice"),   q("Operace"),
                       q("Tabulka"), q("Klic"), q("Zmeny"),    q("Predchozi"), q("Otisk")}
        .join(u", ");
}

AuditRecord readRecord(QSqlQuery& query) {
    AuditRecord r;
    r.id = query.value(0).toLongLong();
    r.time = query.value(1).toString();
    r.user = query.value(2).toString();
    r.workstation = query.value(3).toString();
    r.operation = query.value(4).toString();
    r.table = query.value(5).toString();
    r.key = query.value(6).toString();
    r.changes = query.value(7).toString();
    r.prevHash = query.value(8).toString();
    r.hash = query.value(9).toString();
    return r;
}

// The identity of a record in the trail: a contract by its number, a record with an ID by
// that, anything else by its insertion key.
QString recordKey(Table& table, const TableRow& row) {
    const TableDef& def = table.def();
    for (const char* name : {"Cislo_smlouvy", "ID"}) {
        const int i = def.fieldIndex(QString::fromLatin1(name));
        if (i >= 0 && !row.values.value(i).isNull() &&
            !row.values.value(i).toString().trimmed().isEmpty())
            return row.values.value(i).toString().trimmed();
    }
    // An absent field, a null and a text of blanks all lead here. A row with rid 42 gets the key
    // #42, and the sign keeps it apart from a record whose ID is 42.
    return QLatin1Char('#') + QString::number(row.rid);
}

// Gives the form in which a value enters the trail. The null test comes before the secret test, so
// for a secret field the trail still tells whether there was a value, but not which.
QJsonValue shown(const FieldDef& f, const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return QJsonValue::Null;
    if (f.isSecret())
        return audit::kSecretChanged;
    return fieldText(f, stored);
}

} // namespace

// Puts the day first for display; a text that does not have the stored form comes back unchanged.
QString czechTime(const QString& stored) {
    const QDateTime t = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : stored;
}

QStringList auditOperations() {
    using namespace audit;
    return {kNewContract,   kInvoice,   kPayment,       kCancel,        kCustomerChange,
            kCompanyChange, kDeposit,   kWithdrawal,    kSale,          kClosing,
            kRestore,       kNewRecord, kChangedRecord, kDeletedRecord, kLogin,
            kFailedLogin,   kExit};
}

// Each part is written as its length, a colon, its bytes and a semicolon, so neighbouring parts
// cannot run together: "ab" and "c" give 2:ab;1:c; while "a" and "bc" give 1:a;2:bc;. The record's
// own hash is left out because it is computed from these bytes; prevHash is included, which ties
// the record to the one before.
QByteArray canonicalAuditBytes(const AuditRecord& r) {
    QByteArray out;
    for (const QString& part : {QString::number(r.id), r.time, r.user, r.workstation, r.operation,
                                r.table, r.key, r.changes, r.prevHash}) {
        // The length counts UTF-8 bytes and not characters, so a single ř counts as 2. A null and
        // an empty text both give 0:; and so hash alike, which matters because the INSERT stores
        // '' for null.
        const QByteArray bytes = part.toUtf8();
        out += QByteArray::number(bytes.size()) + ':' + bytes + ';';
    }
    return out;
}

QString auditHash(const AuditRecord& record) {
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalAuditBytes(record), QCryptographicHash::Sha256).toHex());
}

// Fills in id, prevHash and hash in the caller's record as well as in the table. After a last
// record with ID 41, the new one gets ID 42 and the hash of 41 as its prevHash.
void appendAuditRecord(Database& db, AuditRecord& record) {
    Transaction tx(db);
    // The tail is read under the trail's lock: another workstation appends after this
    // transaction ends, onto this record.
    db.lockWriters(auditName());
    {
        CachedQuery tail =
            db.runCached(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 DESC "
                                        "LIMIT 1")
                             .arg(q("ID"), q("Otisk"), Database::quoted(auditName())),
                         {});
        if (tail->next()) {
            record.id = tail->value(0).toLongLong() + 1;
            record.prevHash = tail->value(1).toString();
        } else {
            // An empty trail starts at 1 with an empty previous hash, which is what verifyTrail
            // expects of the first record.
            record.id = 1;
            record.prevHash.clear();
        }
    }
    // The hash covers id and prevHash, so it can be computed only after both are set.
    record.hash = auditHash(record);
    // A null text would be bound as NULL; the columns hold '' for nothing.
    auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    db.runCached(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(Database::quoted(auditName()), selectColumns()),
                 {record.id, text(record.time), text(record.user), text(record.workstation),
                  text(record.operation), text(record.table), text(record.key),
                  text(record.changes), text(record.prevHash), text(record.hash)});
    tx.commit();
}

// ---- AuditTrail -------------------------------------------------------------------------------

AuditTrail::AuditTrail(Clock& clock, const QString& station)
    : workstation(station.isEmpty() ? QSysInfo::machineHostName() : station), m_clock(clock) {}

// An operation still open may outlive the trail. With its pointer cleared, its finish writes
// nothing and its destructor does not touch the list.
AuditTrail::~AuditTrail() {
    for (AuditOperation* op : m_operations)
        op->m_trail = nullptr;
}

// The trail's destructor does not undo this; only detach does.
void AuditTrail::attach(Database& db) {
    db.setChangeObserver(this);
}

void AuditTrail::detach(Database& db) {
    db.setChangeObserver(nullptr);
}

// The cast gives null both when no observer is attached and when the observer is of another type.
// AuditOperation and auditEvent then record nothing.
AuditTrail* AuditTrail::of(Database& db) {
    return dynamic_cast<AuditTrail*>(db.attachedObserver());
}

void AuditTrail::append(Database& db, const QString& operation, const QString& table,
                        const QString& key, const QJsonArray& changes) {
    appendAs(db, currentUser(), operation, table, key, changes);
}

void AuditTrail::appendAs(Database& db, const QString& who, const QString& operation,
                          const QString& table, const QString& key, const QJsonArray& changes) {
    AuditRecord r;
    // Year first and fixed widths make the order of the texts the order of the times, which the
    // range filter in readTrail relies on.
    r.time = m_clock.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.user = who;
    r.workstation = workstation;
    r.operation = operation;
    r.table = table;
    r.key = key;
    r.changes = QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact));
    appendAuditRecord(db, r);
}

// before is null for a new row and after for a deleted one; a changed row has both. The change is
// stored under the letters t, k and f, which changeLines reads back, with an old and new pair for
// each field.
void AuditTrail::recordChanged(Table& table, const TableRow* before, const TableRow* after) {
    const TableDef& def = table.def();
    // Changes to the trail's own table are not recorded, as each record would call for another.
    if (def.name == auditName())
        return;
    QJsonObject fields;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.calculated)
            continue;
        // The comparison uses the database values and not the shown texts. A secret that changes
        // from one value to another is thus noticed although both sides show the same marker.
        const QVariant was = before ? databaseValue(f, before->values.value(i)) : QVariant();
        const QVariant now = after ? databaseValue(f, after->values.value(i)) : QVariant();
        const QJsonValue oldShown = before ? shown(f, before->values.value(i)) : QJsonValue();
        const QJsonValue newShown = after ? shown(f, after->values.value(i)) : QJsonValue();
        // A null text compares equal to an empty one, so the isNull test is needed to notice a
        // change between the two.
        if (before && after && was == now && was.isNull() == now.isNull())
            continue;
        // For a new or deleted row this drops the fields that held no value, since the absent side
        // is null as well.
        if (oldShown.isNull() && newShown.isNull())
            continue;
        fields.insert(f.name, QJsonArray{oldShown, newShown});
    }
    // A row whose contract number changed is filed under the new number; only a deleted row uses
    // the old values.
    const QString key = recordKey(table, after ? *after : *before);
    const QJsonObject change{
        {QStringLiteral("t"), def.name}, {QStringLiteral("k"), key}, {QStringLiteral("f"), fields}};
    if (!m_operations.empty()) {
        m_operations.back()->m_changes.append(change);
        return;
    }
    append(table.database(),
           !before  ? audit::kNewRecord
           : !after ? audit::kDeletedRecord
                    : audit::kChangedRecord,
           def.name, key, QJsonArray{change});
}

// ---- AuditOperation ---------------------------------------------------------------------------

AuditOperation::AuditOperation(Database& db, const QString& operation, const QString& table,
                               const QString& key)
    : m_db(db), m_trail(AuditTrail::of(db)), m_operation(operation), m_table(table), m_key(key) {
    // Inside another operation (a deposit booked by a new contract) the changes belong to the
    // outer one, which writes the only record.
    if (m_trail && m_trail->m_operations.empty()) {
        // An operation enters the list only when it is empty. A nested one stays inactive, so its
        // finish and its destructor do nothing.
        m_trail->m_operations.push_back(this);
        m_active = true;
    }
}

// An operation that ends without finish, for example because an exception was thrown, drops its
// collected changes and writes no record.
AuditOperation::~AuditOperation() {
    leave();
}

void AuditOperation::leave() {
    if (!m_active)
        return;
    // Cleared first, so the destructor's call after finish returns at once.
    m_active = false;
    if (!m_trail)
        return;
    auto& ops = m_trail->m_operations;
    ops.erase(std::remove(ops.begin(), ops.end(), this), ops.end());
}

void AuditOperation::finish() {
    if (!m_active)
        return;
    // The operation is off the list before its record is written. leave does not clear m_trail,
    // which the append below still needs. An operation without changes still writes its record,
    // with an empty list.
    leave();
    if (m_trail)
        m_trail->append(m_db, m_operation, m_table, m_key, m_changes);
}

// Writes a record of its own at once, even while an operation is open.
void auditEvent(Database& db, const QString& operation, const QString& table, const QString& key,
                const QJsonArray& changes) {
    if (AuditTrail* trail = AuditTrail::of(db))
        trail->append(db, operation, table, key, changes);
}

// ---- Reading ----------------------------------------------------------------------------------

TrailCheck verifyTrail(Database& db) {
    // Walks the trail by ID and stops at the first record that fails. It tests the number, then
    // the link to the previous record, then the record's own hash. With IDs 1, 2 and 4 the third
    // row meets expectedId 3, so brokenId is 4, the text names 3 as absent and records stays at 2.
    TrailCheck check;
    const ReadTransaction snapshot(db);
    QSqlQuery query = db.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                 .arg(selectColumns(), Database::quoted(auditName()), q("ID")),
                             {});
    qint64 expectedId = 1;
    while (query.next()) {
        const AuditRecord r = readRecord(query);
        QString problem;
        if (r.id != expectedId)
            problem = r.id > expectedId
                          ? QStringLiteral("před ním chybí záznam č. %1").arg(expectedId)
                          : QStringLiteral("má neočekávané pořadí (čekal se záznam č. %1)")
                                .arg(expectedId);
        else if (r.prevHash != check.lastHash)
            problem = QStringLiteral("nenavazuje na otisk předchozího záznamu (předchozí záznam "
                                     "byl změněn nebo odstraněn)");
        else if (auditHash(r) != r.hash)
            problem = QStringLiteral("byl změněn: jeho otisk nesouhlasí s obsahem");
        if (!problem.isEmpty()) {
            check.brokenId = r.id;
            check.problem = QStringLiteral("Záznam č. %1 (%2, %3, %4) %5.")
                                .arg(r.id)
                                .arg(czechTime(r.time),
                                     r.user.isEmpty() ? QStringLiteral("bez uživatele") : r.user,
                                     r.operation, problem);
            return check;
        }
        // Reached only when all three tests passed, so after a failure records and lastHash
        // describe the part before the broken record.
        ++check.records;
        ++expectedId;
        check.lastHash = r.hash;
    }
    return check;
}

// Reads the count and the last hash without checking the chain.
TrailSummary trailSummary(Database& db) {
    TrailSummary out;
    QSqlQuery count =
        db.run(QStringLiteral("SELECT count(*) FROM %1").arg(Database::quoted(auditName())), {});
    if (count.next())
        out.records = count.value(0).toLongLong();
    QSqlQuery last = db.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT 1")
                                .arg(q("Otisk"), Database::quoted(auditName()), q("ID")),
                            {});
    if (last.next())
        out.lastHash = last.value(0).toString();
    return out;
}

// Conditions are joined with AND, and a filter left empty adds none. Each condition appends its
// placeholder and its bind together, which keeps the two lists in the same order.
std::vector<AuditRecord> readTrail(Database& db, const TrailQuery& query) {
    QStringList where;
    QVariantList binds;
    const QString exact = db.exactCollation();
    if (query.from.isValid()) {
        where << q("Cas") + exact + QStringLiteral(" >= ?");
        // A date without a time sorts before each time on that day, so the first day is included
        // whole.
        binds << query.from.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (query.to.isValid()) {
        where << q("Cas") + exact + QStringLiteral(" < ?");
        // The bound is the start of the next day and is itself excluded, so the last day counts up
        // to its final second.
        binds << query.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    const std::pair<const char*, QString> exactParts[] = {{"Uzivatel", query.user},
                                                          {"Operace", query.operation},
                                                          {"Tabulka", query.table},
                                                          {"Klic", query.key}};
    for (const auto& part : exactParts)
        if (!part.second.isEmpty()) {
            where << q(part.first) + exact + QStringLiteral(" = ?");
            binds << part.second;
        }
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(selectColumns(), Database::quoted(auditName()));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY %1 DESC").arg(q("ID"));
    // A limit of 0 or less returns all matching records.
    if (query.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(query.limit);
    std::vector<AuditRecord> out;
    QSqlQuery rows = db.run(sql, binds);
    while (rows.next())
        out.push_back(readRecord(rows));
    // The query runs from the newest down so that a limit keeps the latest records; with IDs 1 to
    // 10 and a limit of 3 it fetches 10, 9, 8 and returns 8, 9, 10.
    std::reverse(out.begin(), out.end());
    return out;
}

// Lists each user once and leaves out the empty name of records written without a user.
QStringList trailUsers(Database& db) {
    QStringList out;
    QSqlQuery rows = db.run(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1")
                                .arg(q("Uzivatel"), Database::quoted(auditName())),
                            {});
    while (rows.next())
        if (!rows.value(0).toString().isEmpty())
            out << rows.value(0).toString();
    return out;
}

// Turns the stored JSON into one line for each changed field, repeating the table and key. A text
// that is not a JSON array gives an empty list, and a change without fields gives no line.
std::vector<AuditChangeLine> changeLines(const QString& changes) {
    std::vector<AuditChangeLine> out;
    const QJsonArray list = QJsonDocument::fromJson(changes.toUtf8()).array();
    // QJsonDocument cannot hold a bare number or boolean, so such a value is wrapped in an array
    // and the brackets are cut off again: 12 becomes [12] and then 12.
    auto text = [](const QJsonValue& v) {
        return v.isNull() || v.isUndefined() ? QString()
               : v.isString()
                   ? v.toString()
                   : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1);
    };
    for (const auto& item : list) {
        const QJsonObject change = item.toObject();
        const QJsonObject fields = change.value(QStringLiteral("f")).toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // An entry absent from the pair reads as undefined, which the lambda turns into an
            // empty text.
            const QJsonArray pair = it.value().toArray();
            out.push_back({change.value(QStringLiteral("t")).toString(),
                           change.value(QStringLiteral("k")).toString(), it.key(), text(pair.at(0)),
                           text(pair.at(1))});
        }
    }
    return out;
}

} // namespace vrn
