#pragma once

#include "data/ChangeObserver.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <vector>

namespace vrn {

class Clock;
class Database;
class AuditOperation;

// One record of the audit trail as stored in the table Audit.
struct AuditRecord {
    qint64 id = 0;
    QString time; // "yyyy-MM-dd hh:mm:ss"
    // Who works now: userSource when set (the data module's logged-in user), else user.
    QString user;
    std::function<QString()> userSource;
    QString currentUser() const { return userSource ? userSource() : user; }
    QString workstation;
    QString operation;
    QString table;   // the record's table, empty for a login or an exit
    QString key;     // the record's key or document number
    QString changes; // compact JSON: [{"t":table,"k":key,"f":{field:[old,new]}}, …]
    QString prevHash;
    QString hash;
};

// The operation names the trail uses.
namespace audit {
inline const QString kNewRecord = QStringLiteral("nový záznam");
inline const QString kChangedRecord = QStringLiteral("změna záznamu");
inline const QString kDeletedRecord = QStringLiteral("smazání záznamu");
inline const QString kNewContract = QStringLiteral("nová smlouva");
inline const QString kInvoice = QStringLiteral("faktura");
inline const QString kPayment = QStringLiteral("platba");
inline const QString kCancel = QStringLiteral("storno");
inline const QString kCustomerChange = QStringLiteral("změna zákazníka");
inline const QString kCompanyChange = QStringLiteral("změna firmy");
inline const QString kDeposit = QStringLiteral("vklad");
inline const QString kWithdrawal = QStringLiteral("výběr");
inline const QString kSale = QStringLiteral("prodej");
inline const QString kClosing = QStringLiteral("uzávěrka");
inline const QString kRestore = QStringLiteral("obnova");
inline const QString kLogin = QStringLiteral("přihlášení");
inline const QString kFailedLogin = QStringLiteral("neúspěšné přihlášení");
inline const QString kExit = QStringLiteral("ukončení");
// Shown instead of a secret's value.
inline const QString kSecretChanged = QStringLiteral("změněno");
} // namespace audit

// A stored time ("yyyy-MM-dd hh:mm:ss") as the program shows times ("dd.mm.yyyy hh:mm:ss").
QString czechTime(const QString& stored);

// Every operation name above, in a sensible order for a choice list.
QStringList auditOperations();

// The bytes the hash covers: every field but the hash itself, each as its UTF-8 length and
// bytes, so that no two different records serialise alike.
QByteArray canonicalAuditBytes(const AuditRecord& record);
// SHA-256 of the canonical bytes, lower-case hex.
QString auditHash(const AuditRecord& record);

// Appends a record in the caller's transaction (or one of its own): takes the lock of the
// trail's tail so that two workstations never chain onto the same predecessor, then fills id,
// prevHash and hash. Throws vrn::Error.
void appendAuditRecord(Database& db, AuditRecord& record);

// The trail of a connection: who works at which workstation, and the clock. Attached to a
// connection it records every change the connection's tables write (one record each), or adds
// them to the operation under way (see AuditOperation).
class AuditTrail final : public ChangeObserver {
public:
    // The workstation defaults to the machine's host name.
    explicit AuditTrail(Clock& clock, const QString& workstation = {});
    ~AuditTrail() override;
    AuditTrail(const AuditTrail&) = delete;
    AuditTrail& operator=(const AuditTrail&) = delete;

    void attach(Database& db);
    static void detach(Database& db);
    // The trail attached to a connection, or null.
    static AuditTrail* of(Database& db);

    // Who works now: userSource when set (the data module's logged-in user), else user.
    QString user;
    std::function<QString()> userSource;
    QString currentUser() const { return userSource ? userSource() : user; }
    QString workstation;
    Clock& clock() { return m_clock; }

    // Appends one record now, stamped with the user, the workstation and the time.
    void append(Database& db, const QString& operation, const QString& table, const QString& key,
                const QJsonArray& changes = {});
    // The same with a user of its own (empty for a failed login, which has no session).
    void appendAs(Database& db, const QString& user, const QString& operation, const QString& table,
                  const QString& key, const QJsonArray& changes = {});

    void recordChanged(Table& table, const TableRow* before, const TableRow* after) override;

private:
    friend class AuditOperation;
    Clock& m_clock;
    std::vector<AuditOperation*> m_operations;
};

// One operation that writes several records (a contract, an invoice, a closing): the changes
// its tables report while it lives become one audit record, written by finish() inside the
// operation's transaction. Left without finish() (a refused operation), it writes nothing.
// Does nothing on a connection without a trail.
class AuditOperation {
public:
    AuditOperation(Database& db, const QString& operation, const QString& table,
                   const QString& key);
    ~AuditOperation();
    AuditOperation(const AuditOperation&) = delete;
    AuditOperation& operator=(const AuditOperation&) = delete;

    void setKey(const QString& key) { m_key = key; }
    // Adds a change of its own (a fact no table write shows).
    void add(const QJsonObject& change) { m_changes.append(change); }
    void finish();

private:
    friend class AuditTrail;
    void leave();
    Database& m_db;
    AuditTrail* m_trail;
    QString m_operation, m_table, m_key;
    QJsonArray m_changes;
    bool m_active = false;
};

// Appends one record through the connection's trail; nothing when it has none.
void auditEvent(Database& db, const QString& operation, const QString& table = {},
                const QString& key = {}, const QJsonArray& changes = {});

// What a chain check found.
struct TrailCheck {
    qint64 records = 0;
    QString lastHash;
    qint64 brokenId = 0; // the first broken record's number; 0 when the chain is sound
    QString problem;     // Czech, empty when sound
};
// Walks the whole trail in order and checks numbers, links and hashes.
TrailCheck verifyTrail(Database& db);

// How long the trail is and its last hash (empty for an empty trail).
struct TrailSummary {
    qint64 records = 0;
    QString lastHash;
};
TrailSummary trailSummary(Database& db);

// The selection of a listing; empty parts select everything.
struct TrailQuery {
    QDate from, to;
    QString user;
    QString operation;
    QString table, key; // a document's history: both set
    int limit = 0;      // the newest records only; 0 = all
};
std::vector<AuditRecord> readTrail(Database& db, const TrailQuery& query);
// The users that appear in the trail, sorted.
QStringList trailUsers(Database& db);

// The old and new values of a record's change list, one line per field, for showing.
struct AuditChangeLine {
    QString table, key, field, oldValue, newValue;
};
std::vector<AuditChangeLine> changeLines(const QString& changes);

} // namespace vrn
