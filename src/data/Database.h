#pragma once

#include "base/Error.h"
#include "data/ChangeObserver.h"
#include "data/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vrn {

// A failure reported by the database engine: a Czech message that says what happened and what
// to do; the engine's own text (and the statement) is the detail for Error.log.
class DatabaseError : public Error {
public:
    // What kind of failure it is, for code that waits for another workstation: only contention
    // is worth waiting for.
    enum class Kind {
        Other,
        Busy,           // another connection holds what this statement needs; may pass later
        ConnectionLost, // the server is gone or the connection broke; waiting does not help
    };
    DatabaseError(const QString& message, const QString& engineText, const QString& statement,
                  int engineCode, Kind kind = Kind::Other)
        : Error(message, statement.isEmpty() ? engineText : engineText + u'\n' + statement),
          m_engineText(engineText), m_engineCode(engineCode), m_kind(kind) {}
    const QString& engineText() const { return m_engineText; }
    int engineCode() const { return m_engineCode; }
    Kind kind() const { return m_kind; }

private:
    QString m_engineText;
    int m_engineCode;
    Kind m_kind;
};

// True for a failure that says the database connection is lost or cannot be made.
bool isConnectionLost(const std::exception& error);

// The Czech reason of a failed file operation (errno), for messages.
QString czechSystemError(int errorNumber);

// One connection to the program's database file (DATA/vrn.db). Owns the SQL dialect: every
// statement the data layer runs is built here or in Table, with values always bound.
class SqlDialect;
class Database;

// A statement the connection keeps prepared: when this object goes, the statement is finished
// and waits for the next run of the same text. Read its results before it goes. A text run
// again while its statement is still held gets a statement of its own.
class CachedQuery {
public:
    CachedQuery(Database& db, const QString& sql, std::unique_ptr<QSqlQuery> query);
    CachedQuery(CachedQuery&&) noexcept = default;
    CachedQuery& operator=(CachedQuery&&) = delete;
    ~CachedQuery();
    QSqlQuery& operator*() { return *m_query; }
    QSqlQuery* operator->() { return m_query.get(); }

private:
    Database* m_db;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_query;
    int m_generation;
};

class Database {
public:
    enum class OpenMode {
        Create,    // creates the folder and the database when missing (init, demo, the program)
        MustExist, // refuses a folder without a database and creates nothing
        ReadOnly,  // as MustExist, and never writes: works in a folder that cannot be written
    };
    // Opens the database in dataDir. Throws vrn::Error with the cause (folder missing or not
    // writable, engine error).
    // A program directory whose DATABAZE.INI names a server opens that server instead.
    explicit Database(const QString& dataDir, OpenMode mode = OpenMode::Create);
    // A database server by libpq connection string (without a password). Create also creates
    // the missing tables; MustExist creates nothing.
    struct ServerTag {};
    Database(ServerTag, const QString& connection, OpenMode mode = OpenMode::Create);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& dataDir() const { return m_dataDir; }
    bool readOnly() const { return m_readOnly; }
    // How long a statement waits for another program's write before it gives up.
    void setBusyTimeout(int milliseconds);
    // The database file, or server/database for a server.
    QString fileName() const;
    bool isServer() const;
    const QString& serverConnection() const { return m_server; }
    QSqlDatabase& sql() { return m_db; }
    const SqlDialect& dialect() const;

    // Creates every missing table of the schema with its indexes. Existing tables are left as
    // they are (an older table keeps its older columns).
    void createMissingTables();
    // Throws vrn::Error naming the migrate command when none of the program's tables exists.
    void requireProgramTables();
    bool tableExists(const QString& table);
    // Secondary indexes of a table; a large load drops them and builds them again afterwards,
    // which sorts once instead of inserting into every index record by record.
    void dropIndexes(const TableDef& def);
    void createIndexes(const TableDef& def);
    QStringList columnNames(const QString& table);

    // A server connection that broke (a restarted server, a network fault) is opened anew by
    // the next statement outside a transaction: the session is prepared again, exclusive
    // locks are gone with the old session, and prepared statements of the old one must be
    // prepared again (see connectionGeneration). Throws the lost-connection error while the
    // server cannot be reached.
    void ensureConnected();
    bool connectionLost() const { return m_lost; }
    // Grows by one with every reconnection.
    int connectionGeneration() const { return m_generation; }
    // Told after a broken connection was opened anew.
    std::function<void()> onReconnected;

    // Prepares and runs a statement; throws vrn::Error with the engine's text on failure.
    QSqlQuery prepare(const QString& sql);
    void exec(QSqlQuery& query);
    // Prepares, binds the values in order and runs a statement.
    QSqlQuery run(const QString& sql, const QVariantList& binds);
    void execSql(const QString& sql);
    // As prepare and run, for statements the data layer runs over and over: the statement is
    // prepared once per connection (see CachedQuery).
    CachedQuery prepareCached(const QString& sql);
    CachedQuery runCached(const QString& sql, const QVariantList& binds);

    // Table::open checks that a table and its columns exist. A connection remembers the fields
    // found, since the schema changes under it only through the program's own paths: those call
    // schemaChanged(). A check that failed is not remembered (an upgrade may add the field).
    bool schemaVerified(const TableDef& def) const;
    void setSchemaVerified(const TableDef& def);
    void schemaChanged();

    // Nested write transactions; the outermost one is BEGIN IMMEDIATE so that a read-then-write
    // inside it cannot interleave with another process.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Runs after every statement inside a write transaction, its COMMIT included (tests stop a
    // process between two statements of one operation with it).
    std::function<void()> afterWriteStatement;
    // Inside a write transaction: keeps every other connection that asks for the same name out
    // until this transaction ends (a cash closing, a sale, a contract number). On the embedded
    // engine the outer BEGIN IMMEDIATE already holds the whole file.
    void lockWriters(const QString& name);
    // A read transaction: every read until endRead() sees one snapshot of the database, however
    // other connections write meanwhile. Inside a write transaction it adds nothing.
    void beginRead();
    void endRead();

    // The observer of record changes (the audit trail); none by default. While an observer
    // pause is held, changes are not reported (an operation that records itself as a whole, or
    // rows the program creates for its own bookkeeping).
    void setChangeObserver(ChangeObserver* observer) { m_observer = observer; }
    ChangeObserver* changeObserver() const { return m_observerPaused > 0 ? nullptr : m_observer; }
    ChangeObserver* attachedObserver() const { return m_observer; }
    void pauseObserver() { ++m_observerPaused; }
    void resumeObserver() { --m_observerPaused; }

    // The guards that refuse to change or remove audit records. A restore replaces the trail
    // inside its transaction with the guards lifted and sets them again before it commits.
    void createAuditGuards();
    void dropAuditGuards();

    // The engine's integrity check (with the program's collation registered) and the counters'
    // consistency; the problems found, in Czech, empty when the database is sound.
    QStringList checkIntegrity();

    // Writes what the write-ahead log holds into the database file and empties the log.
    bool checkpoint();
    // Prepares the connection for loading many records at once.
    void beforeBulkLoad();

    // Auto-increment counters: the value the next inserted record builds on (last one issued).
    qint64 readCounter(const QString& table);
    void writeCounter(const QString& table, qint64 value);
    // Raises the counter by one and returns the new value; must run inside a transaction.
    qint64 takeNextCounter(const QString& table);

    // Exclusive use of a table between processes (and between table objects of one process).
    // Returns false when someone else holds it.
    bool tryLockExclusive(const QString& table);
    void unlockExclusive(const QString& table);

    // SQL fragments shared with Table.
    static QString quoted(const QString& identifier);
    // "the column still holds the bound value", NULL equal to NULL and texts compared exactly
    // (not by the case-insensitive collation), for guarding a write by what was read.
    QString sameAsBound(const FieldDef& field) const;
    // Appended to a text comparison that must be exact (case and accents).
    QString exactCollation() const;
    // Appended to a comparison of a text computed from a column that must stay Czech and
    // case-insensitive.
    QString czechCollation() const;
    static QString keyColumn(const FieldDef& field); // column that orders an index key
    static bool needsKeyColumn(const FieldDef& field);

    // The embedded engine's own connection handle (sqlite3*), for the bulk loader's fast path.
    void* nativeHandle() const;

    // SQLite engine version, for the engine information box.
    static QString engineVersion();

private:
    void open(const QString& name, const QString& options);
    void openServer(const QString& connection, OpenMode mode);
    [[noreturn]] void fail(const class QSqlError& error, const QString& statement);
    void createTable(const TableDef& def);
    friend class CachedQuery;
    void giveBack(const QString& sql, std::unique_ptr<QSqlQuery> query, int generation);
    void dropCachedStatements();

    QString m_dataDir;
    QString m_connection;
    QSqlDatabase m_db;
    int m_depth = 0;
    int m_readDepth = 0;
    bool m_readOwnsTransaction = false; // the read began the engine's transaction
    bool m_readOnly = false;
    bool m_lost = false; // a server connection broke; the next statement reconnects
    int m_generation = 0;
    QString m_server;   // connection string of a server, empty for the embedded file
    QString m_location; // server/database, for messages
    std::unique_ptr<SqlDialect> m_dialect;
    // Idle prepared statements by text, and the stored fields of the tables checked.
    std::unordered_map<QString, std::vector<std::unique_ptr<QSqlQuery>>> m_statements;
    size_t m_statementCount = 0;
    std::unordered_map<QString, QStringList> m_verified;
    ChangeObserver* m_observer = nullptr;
    int m_observerPaused = 0;
};

// Keeps record changes from being reported while it lives.
class ObserverPause {
public:
    explicit ObserverPause(Database& db) : m_db(db) { m_db.pauseObserver(); }
    ~ObserverPause() { m_db.resumeObserver(); }
    ObserverPause(const ObserverPause&) = delete;
    ObserverPause& operator=(const ObserverPause&) = delete;

private:
    Database& m_db;
};

// RAII read transaction: one snapshot for a multi-page read (an export, a sum, a report).
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db) : m_db(db) { m_db.beginRead(); }
    ~ReadTransaction() {
        try {
            m_db.endRead();
        } catch (...) {
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database& m_db;
};

// RAII write transaction: commits on commit(), rolls back when left by an exception.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        m_db.commit();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace vrn
