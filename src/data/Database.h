#pragma once

#include "data/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <map>
#include <memory>

namespace vrn {

// One connection to the program's database file (DATA/vrn.db). Owns the SQL dialect: every
// statement the data layer runs is built here or in Table, with values always bound.
class Database {
public:
    // Opens (and on first use creates) the database in dataDir. Throws vrn::Error.
    explicit Database(const QString& dataDir);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& dataDir() const { return m_dataDir; }
    QString fileName() const;
    QSqlDatabase& sql() { return m_db; }

    // Creates every missing table of the schema with its indexes. Existing tables are left as
    // they are (an older table keeps its older columns).
    void createMissingTables();
    bool tableExists(const QString& table);
    // Secondary indexes of a table; a large load drops them and builds them again afterwards,
    // which sorts once instead of inserting into every index record by record.
    void dropIndexes(const TableDef& def);
    void createIndexes(const TableDef& def);
    QStringList columnNames(const QString& table);

    // Prepares and runs a statement; throws vrn::Error with the engine's text on failure.
    QSqlQuery prepare(const QString& sql);
    void exec(QSqlQuery& query);
    // Prepares, binds the values in order and runs a statement.
    QSqlQuery run(const QString& sql, const QVariantList& binds);
    void execSql(const QString& sql);

    // Nested write transactions; the outermost one is BEGIN IMMEDIATE so that a read-then-write
    // inside it cannot interleave with another process.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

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
    static QString keyColumn(const FieldDef& field); // column that orders an index key
    static bool needsKeyColumn(const FieldDef& field);

    // The engine's own connection handle (sqlite3*), for the bulk loader's fast path.
    void* nativeHandle() const;

    // SQLite engine version, for the engine information box.
    static QString engineVersion();

private:
    void registerFunctions();
    void createTable(const TableDef& def);

    QString m_dataDir;
    QString m_connection;
    QSqlDatabase m_db;
    int m_depth = 0;
    std::map<QString, int> m_locks; // table -> file descriptor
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
