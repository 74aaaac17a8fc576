#pragma once

#include "data/Database.h"
#include "data/Schema.h"

#include <QString>
#include <QStringList>

#include <memory>

class QSqlError;

namespace vrn {

class Database;

// Everything in the data layer's SQL that differs between the embedded engine and a database
// server. Statements that read the same on both stay where they are used; the rest is asked of
// the connection's dialect.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    virtual bool isServer() const = 0;
    // Qt's driver name.
    virtual QString driver() const = 0;
    // Engine name and version for the information box and the error reports.
    virtual QString engineName() const = 0;

    // Run once right after the connection opened (functions, collations, session settings).
    virtual void prepareConnection(Database& db, bool readOnly) = 0;
    // Run once before the connection closes.
    virtual void beforeClose(Database& db) = 0;
    // The session broke and is opened anew: what it held (locks) is gone with it.
    virtual void connectionReset() {}

    // Table creation.
    virtual QString rowIdColumn() const = 0; // the hidden insertion-order key
    virtual QString textColumn() const = 0;  // type, default and Czech collation of a text field
    virtual QString columnType(FieldType type) const = 0;
    // A computed column holding `expression`.
    virtual QString generatedColumn(FieldType type, const QString& expression) const = 0;
    // Statements that make the engine refuse UPDATE and DELETE (and TRUNCATE where there is
    // one) on a table, and the statements that lift that again.
    virtual QStringList appendOnlyGuards(const QString& table) const = 0;
    virtual QStringList dropAppendOnlyGuards(const QString& table) const = 0;
    // One bound parameter: the table name; yields one row with a count.
    virtual QString tableExistsSql() const = 0;

    // Matching: appended to a comparison of a text computed from a column (a prefix), which has
    // lost the column's case-insensitive Czech collation on some engines.
    virtual QString czechCollation() const = 0;
    // Matching: appended to a text comparison that must be exact (case and accents).
    virtual QString exactCollation() const = 0;
    // A text expression with case folded the Czech way, for searching pieces of text; the
    // searched text is folded with czechFold() before it is bound.
    virtual QString folded(const QString& expression) const = 0;
    // "column is the bound value", NULL equal to NULL.
    virtual QString nullSafeEquals(const QString& column) const = 0;

    // Transactions.
    virtual QString beginWrite() const = 0;
    virtual QString beginRead() const = 0;
    // Whether the engine already ended the transaction after a failure (a full disk).
    virtual bool transactionEndedByEngine(Database& db) const = 0;
    // Locks: writers of one kind kept out until commit; a table opened exclusively.
    virtual void lockWriters(Database& db, const QString& name) = 0;
    virtual bool tryLockExclusive(Database& db, const QString& table) = 0;
    virtual void unlockExclusive(Database& db, const QString& table) = 0;
    virtual void setBusyTimeout(Database& db, int milliseconds) = 0;

    // A failed statement as the user reads it (Czech, what happened and what to do) and the
    // engine's own error code.
    virtual QString czechMessage(Database& db, const QSqlError& error, int* code) const = 0;
    // Whether a failed statement met contention or a lost connection (see DatabaseError).
    virtual DatabaseError::Kind failureKind(const QSqlError& error, int code) const = 0;

    // The engine's own consistency check; problems in Czech.
    virtual QStringList integrityProblems(Database& db) = 0;
    // Prepares the connection for loading many records at once.
    virtual void beforeBulkLoad(Database& db) = 0;
    // Flushes a write-ahead log where there is one.
    virtual bool checkpoint(Database& db) = 0;
};

// The engine's refusal of a change to an append-only table.
QString appendOnlyRefusal();

std::unique_ptr<SqlDialect> makeSqliteDialect(const QString& dataDir);
std::unique_ptr<SqlDialect> makePostgresDialect();

} // namespace vrn
