/*
 * Implements the data layer's dialect for the embedded SQLite database: it supplies SQL fragments,
 * sets up connections and turns engine failures into Czech messages. The fragments name the
 * collation CZ and the function vrn_fold, which exist only on a connection that went through
 * prepareConnection(), so that call must come before statements that use them. Exclusive table
 * locks are kept outside the database, as flock() locks on files in the data directory, and their
 * open descriptors are the state this class has to release.
 */
#include "base/CzechText.h"
#include "base/Error.h"
#include "data/Database.h"
#include "data/SqlDialect.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cerrno>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vrn {

namespace {

// SQLite passes lengths in bytes and does not promise a terminating zero, so both lengths must go
// along with the texts.
int czechCompareCallback(void*, int lenA, const void* a, int lenB, const void* b) {
    return czechCompareUtf8(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

void foldFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text has to be fetched before its length: sqlite3_value_text() may convert the value to
    // UTF-8, and sqlite3_value_bytes() then gives the length of the converted text.
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int len = sqlite3_value_bytes(argv[0]);
    const QByteArray folded = czechFold(QString::fromUtf8(text, len)).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because the local
    // array is gone when the function returns.
    sqlite3_result_text(ctx, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

sqlite3* handleOf(Database& db) {
    return static_cast<sqlite3*>(db.nativeHandle());
}

// What the user reads for an engine error: what happened and what to do. The engine's own text
// goes into the detail.
QString czechEngineMessage(int code) {
    // Extended result codes keep the primary code in their low byte. A unique violation, 2067, is
    // 8 * 256 + 19 and so reaches SQLITE_CONSTRAINT. The default branch shows the whole code, not
    // just the low byte.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("Disk je plný, změny nelze zapsat. Uvolněte místo na disku a "
                              "zkuste to znovu.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Databázi právě zapisuje jiný program, zkuste to znovu.");
    case SQLITE_READONLY:
        return QStringLiteral("Do databáze nelze zapisovat: soubor nebo adresář je jen pro "
                              "čtení. Zkontrolujte oprávnění k adresáři DATA.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Přístup k databázi byl odepřen. Zkontrolujte oprávnění.");
    case SQLITE_IOERR:
        return QStringLiteral("Při čtení nebo zápisu databáze selhal disk. Zkontrolujte disk a "
                              "zkuste to znovu.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Databáze je poškozená. Obnovte ji ze zálohy.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Databázový soubor nelze otevřít. Zkontrolujte, že adresář DATA "
                              "existuje a lze do něj zapisovat.");
    case SQLITE_NOMEM:
        return QStringLiteral("Nedostatek paměti. Zavřete jiné programy a zkuste to znovu.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Záznam porušuje pravidlo databáze (například se opakuje "
                              "jedinečná hodnota).");
    case SQLITE_TOOBIG:
        return QStringLiteral("Hodnota je pro databázi příliš velká.");
    default:
        return QStringLiteral("Databáze ohlásila chybu (kód %1). Podrobnosti jsou v záznamu "
                              "chyb.")
            .arg(code);
    }
}

class SqliteDialect final : public SqlDialect {
public:
    explicit SqliteDialect(QString dataDir) : m_dataDir(std::move(dataDir)) {}
    ~SqliteDialect() override {
        // Locks still held are given back with the dialect, so a table nobody unlocked does not
        // stay blocked for other processes while this one runs on.
        for (auto& [table, fd] : m_locks) {
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    }
    SqliteDialect(const SqliteDialect&) = delete;
    SqliteDialect& operator=(const SqliteDialect&) = delete;

    bool isServer() const override { return false; }
    QString driver() const override { return QStringLiteral("QSQLITE"); }
    QString engineName() const override {
        return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
    }

    void prepareConnection(Database& db, bool readOnly) override {
        sqlite3* h = handleOf(db);
        // A statement that sorts or compares a CZ column fails on a connection without the
        // collation, so registration comes first. SQLITE_DETERMINISTIC promises equal results for
        // equal input, which SQLite demands before a function may serve in an index or a generated
        // column.
        if (sqlite3_create_collation_v2(h, "CZ", SQLITE_UTF8, nullptr, czechCompareCallback,
                                        nullptr) != SQLITE_OK ||
            sqlite3_create_function_v2(h, "vrn_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, foldFunction, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            throw Error(QStringLiteral("Nelze zaregistrovat české řazení."),
                        QString::fromUtf8(sqlite3_errmsg(h)));
        // A busy database is waited for a few seconds before the user hears of it.
        db.execSql(QStringLiteral("PRAGMA busy_timeout=5000"));
        // Switching the journal mode can write to the database file, so a read-only connection
        // stops here, with the busy timeout already set.
        if (readOnly)
            return;
        // In WAL mode readers can go on while one connection writes. With FULL the log is synced
        // at each commit, so a committed change outlasts a power cut, which NORMAL would not
        // promise in this mode.
        db.execSql(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.execSql(QStringLiteral("PRAGMA synchronous=FULL"));
        db.execSql(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // A negative size is counted in KiB, so this is 64 MiB.
        db.execSql(QStringLiteral("PRAGMA cache_size=-65536"));
    }

    void beforeClose(Database& db) override {
        // Keeps the planner's statistics fresh as the tables grow; bounded, so closing stays
        // quick.
        QSqlQuery q(db.sql());
        // The limit must be set before optimize runs, because it bounds the work done there. The
        // results are not looked at, so a failure here does not stop the closing.
        q.exec(QStringLiteral("PRAGMA analysis_limit=1000"));
        q.exec(QStringLiteral("PRAGMA optimize"));
        q.finish();
    }

    QString rowIdColumn() const override {
        // AUTOINCREMENT keeps SQLite from giving the number of a deleted record to a new one. A
        // remembered _rid therefore cannot come to mean another record, and rising numbers follow
        // the order of insertion.
        return QStringLiteral("_rid INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString textColumn() const override {
        // With NOT NULL and the default an empty text has one stored form. The collation on the
        // column makes plain comparisons and ORDER BY follow Czech rules without naming it in each
        // statement.
        return QStringLiteral("TEXT NOT NULL DEFAULT '' COLLATE CZ");
    }
    // Dates are kept as REAL, like floats. Currency, booleans, counters and the integer types
    // share INTEGER, so Table reads and binds currency as its stored whole number.
    QString columnType(FieldType type) const override {
        switch (type) {
        case FieldType::String:
            return QStringLiteral("TEXT");
        case FieldType::Float:
        case FieldType::DateTime:
        case FieldType::Date:
            return QStringLiteral("REAL");
        default:
            return QStringLiteral("INTEGER");
        }
    }
    QString generatedColumn(FieldType type, const QString& expression) const override {
        // VIRTUAL computes the value when it is read and stores nothing in the record. Both texts
        // go into one arg() call, so a percent sign followed by a digit inside the expression is
        // not taken for a placeholder.
        return QStringLiteral("%1 GENERATED ALWAYS AS (%2) VIRTUAL")
            .arg(columnType(type), expression);
    }
    QStringList appendOnlyGuards(const QString& table) const override {
        QStringList out;
        // The names are built from the table and the operation, for example Log_no_update for a
        // table Log, and dropAppendOnlyGuards() must build the same ones. The refusal text stands
        // inside an SQL literal, so it must not contain an apostrophe.
        for (const char* when : {"UPDATE", "DELETE"})
            out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 BEGIN SELECT "
                                  "RAISE(ABORT, '%4'); END")
                       .arg(Database::quoted(table + QStringLiteral("_no_") +
                                             QString::fromLatin1(when).toLower()),
                            QString::fromLatin1(when), Database::quoted(table),
                            appendOnlyRefusal());
        return out;
    }
    QStringList dropAppendOnlyGuards(const QString& table) const override {
        QStringList out;
        for (const char* when : {"update", "delete"})
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1")
                       .arg(Database::quoted(table + QStringLiteral("_no_") +
                                             QString::fromLatin1(when)));
        return out;
    }
    QString tableExistsSql() const override {
        return QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                              "name = ?");
    }

    QString czechCollation() const override { return QStringLiteral(" COLLATE CZ"); }
    QString exactCollation() const override { return QStringLiteral(" COLLATE BINARY"); }
    QString folded(const QString& expression) const override {
        return QStringLiteral("vrn_fold(%1)").arg(expression);
    }
    QString nullSafeEquals(const QString& column) const override {
        // IS treats two NULLs as equal, where "=" would yield NULL and match no record.
        return column + QStringLiteral(" IS ?");
    }

    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here. A
    // transaction that began by reading could instead be refused at its first write, after part of
    // its work was done.
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString beginRead() const override { return QStringLiteral("BEGIN DEFERRED"); }
    bool transactionEndedByEngine(Database& db) const override {
        // Autocommit is on whenever no transaction is open, so the answer means something only to
        // a caller that has begun one and not yet ended it.
        return sqlite3_get_autocommit(handleOf(db)) != 0;
    }

    // BEGIN IMMEDIATE already holds the whole file for the transaction.
    void lockWriters(Database&, const QString&) override {}

    bool tryLockExclusive(Database&, const QString& table) override {
        // Locks are not counted: a second request for the same table through this dialect is
        // refused as well, and one unlock frees it.
        if (m_locks.count(table))
            return false;
        const QByteArray path = QFile::encodeName(m_dataDir + table + QStringLiteral(".lck"));
        // Close-on-exec keeps a started child program from inheriting the descriptor, which would
        // hold the lock after this process closed its own. False is also the answer when the file
        // cannot be opened.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        // LOCK_NB returns at once when someone else holds the lock, so the caller can tell the
        // user instead of waiting.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        m_locks[table] = fd;
        return true;
    }
    void unlockExclusive(Database&, const QString& table) override {
        auto it = m_locks.find(table);
        if (it == m_locks.end())
            return;
        ::flock(it->second, LOCK_UN);
        ::close(it->second);
        // The .lck file itself stays. If it were deleted, one process could hold a lock on the
        // removed file while another locked a new file of the same name.
        m_locks.erase(it);
    }
    void setBusyTimeout(Database& db, int milliseconds) override {
        db.execSql(QStringLiteral("PRAGMA busy_timeout=%1").arg(milliseconds));
    }

    DatabaseError::Kind failureKind(const QSqlError&, int code) const override {
        const int primary = code & 0xff;
        // Only contention is told apart here; an embedded database has no server connection to
        // lose.
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? DatabaseError::Kind::Busy
                                                                  : DatabaseError::Kind::Other;
    }

    QString czechMessage(Database& db, const QSqlError& error, int* code) const override {
        int c = error.nativeErrorCode().toInt();
        // A write the disk refused for want of space is a full disk, whatever the engine calls
        // it.
        if ((c & 0xff) == SQLITE_IOERR && db.sql().isOpen()) {
            // SQLite keeps the system's error number of the failed file operation. A write error
            // 778 (3 * 256 + 10) with ENOSPC thus becomes SQLITE_FULL, and both the message and
            // the code handed back speak of a full disk. The handle is needed for this, hence the
            // test that the connection is open.
            const int why = sqlite3_system_errno(handleOf(db));
            if (why == ENOSPC || why == EDQUOT || why == EFBIG)
                c = SQLITE_FULL;
        }
        *code = c;
        return czechEngineMessage(c);
    }

    QStringList integrityProblems(Database& db) override {
        QStringList problems;
        QSqlQuery q = db.prepare(QStringLiteral("PRAGMA integrity_check"));
        db.exec(q);
        while (q.next()) {
            const QString line = q.value(0).toString();
            // A sound database yields the single row "ok"; otherwise each row describes one
            // problem.
            if (line != QLatin1String("ok"))
                problems << QStringLiteral("Kontrola databáze: %1").arg(line);
        }
        return problems;
    }

    // A large page cache keeps index building of a big load in memory.
    void beforeBulkLoad(Database& db) override {
        // This is 256 MiB, and the setting lasts for the rest of the connection unless it is set
        // again.
        db.execSql(QStringLiteral("PRAGMA cache_size=-262144"));
    }

    bool checkpoint(Database& db) override {
        QSqlQuery q(db.sql());
        // The first column is 0 when the checkpoint was not blocked by another connection.
        // TRUNCATE also cuts the log file to zero length when it completes.
        return q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && q.next() &&
               q.value(0).toInt() == 0;
    }

private:
    // Must end in a slash, since the lock file names are appended directly.
    QString m_dataDir;
    std::map<QString, int> m_locks; // table -> file descriptor
};

} // namespace

std::unique_ptr<SqlDialect> makeSqliteDialect(const QString& dataDir) {
    return std::make_unique<SqliteDialect>(dataDir);
}

} // namespace vrn
