#include "data/Database.h"

#include "data/CzechText.h"
#include "data/Error.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vrn {

namespace {

QAtomicInt connectionSerial;

int czechCollation(void*, int lenA, const void* a, int lenB, const void* b) {
    return czechCompareUtf8(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

void foldFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int len = sqlite3_value_bytes(argv[0]);
    const QByteArray folded = czechFold(QString::fromUtf8(text, len)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

QString sqlType(FieldType t) {
    switch (t) {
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

// Lowest key of its kind: empty numeric values sort first, as they would in an index.
QString emptyKeyLiteral(FieldType t) {
    if (sqlType(t) == QLatin1String("REAL"))
        return QStringLiteral("-1.7976931348623157e308");
    return QStringLiteral("-9223372036854775808");
}

// What the user reads for an engine error: what happened and what to do. The engine's own text
// goes into the detail.
QString czechEngineMessage(int code) {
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

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

QString czechSystemError(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("na disku není volné místo");
    case EDQUOT:
        return QStringLiteral("byla překročena disková kvóta");
    case EFBIG:
        return QStringLiteral("soubor by byl větší, než systém dovolí");
    case EACCES:
    case EPERM:
        return QStringLiteral("přístup odepřen");
    case EROFS:
        return QStringLiteral("svazek je jen pro čtení");
    case ENOENT:
        return QStringLiteral("soubor nebo adresář neexistuje");
    case ENOTDIR:
        return QStringLiteral("část cesty není adresář");
    case EISDIR:
        return QStringLiteral("cesta je adresář");
    case EPIPE:
        return QStringLiteral("čtenář výstupu skončil");
    case EIO:
        return QStringLiteral("chyba vstupu/výstupu disku");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

Database::Database(const QString& dataDir, OpenMode mode)
    : m_dataDir(dataDir), m_readOnly(mode == OpenMode::ReadOnly) {
    m_connection = QStringLiteral("vrn-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    if (mode != OpenMode::Create && !QFileInfo(fileName()).isFile())
        throw Error(QStringLiteral("V adresáři %1 není databáze programu (chybí %2). "
                                   "Zkontrolujte cestu; nový programový adresář založí "
                                   "„vrnctl init“.")
                        .arg(QDir::cleanPath(dataDir + QStringLiteral("..")), fileName()));
    if (mode == OpenMode::Create && !QDir().mkpath(dataDir)) {
        // The nearest existing folder says why.
        QString existing = QDir::cleanPath(dataDir);
        while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
            existing = QFileInfo(existing).absolutePath();
        const int why = writable(existing) ? EIO : errno;
        throw Error(QStringLiteral("Adresář databáze %1 nelze vytvořit: %2.")
                        .arg(dataDir, czechSystemError(why)));
    }
    if (!m_readOnly &&
        (!writable(dataDir) || (QFileInfo::exists(fileName()) && !writable(fileName())))) {
        const int why = errno;
        throw Error(QStringLiteral("Do adresáře databáze %1 nelze zapisovat: %2.")
                        .arg(dataDir, czechSystemError(why)));
    }
    if (m_readOnly) {
        open(fileName(), QStringLiteral("QSQLITE_OPEN_READONLY"));
        try {
            execSql(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const DatabaseError& e) {
            // A folder that cannot be written has no room for the write-ahead log's index; when
            // no log is pending, the file is read as it lies.
            const int code = e.engineCode() & 0xff;
            if ((code != SQLITE_READONLY && code != SQLITE_CANTOPEN) ||
                QFileInfo::exists(fileName() + QStringLiteral("-wal")))
                throw;
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            open(QUrl::fromLocalFile(fileName()).toString(QUrl::FullyEncoded) +
                     QStringLiteral("?immutable=1"),
                 QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        }
        registerFunctions();
        execSql(QStringLiteral("PRAGMA busy_timeout=5000"));
        return;
    }
    open(fileName(), QString());
    registerFunctions();
    // A busy database is waited for a few seconds before the user hears of it.
    execSql(QStringLiteral("PRAGMA busy_timeout=5000"));
    execSql(QStringLiteral("PRAGMA journal_mode=WAL"));
    execSql(QStringLiteral("PRAGMA synchronous=FULL"));
    execSql(QStringLiteral("PRAGMA foreign_keys=OFF"));
    execSql(QStringLiteral("PRAGMA cache_size=-65536"));
    createMissingTables();
}

Database::~Database() {
    for (auto& [table, fd] : m_locks) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
    m_locks.clear();
    if (m_db.isOpen()) {
        // Keeps the planner's statistics fresh as the tables grow; bounded, so closing stays quick.
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA analysis_limit=1000"));
        q.exec(QStringLiteral("PRAGMA optimize"));
        q.finish();
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

void Database::open(const QString& name, const QString& options) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(name);
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        const int code = e.nativeErrorCode().toInt();
        throw DatabaseError(QStringLiteral("Databázi %1 nelze otevřít. %2")
                                .arg(fileName(), czechEngineMessage(code)),
                            e.databaseText().isEmpty() ? e.text() : e.databaseText(), QString(),
                            code);
    }
}

void Database::fail(const QSqlError& e, const QString& statement) const {
    int code = e.nativeErrorCode().toInt();
    // A write the disk refused for want of space is a full disk, whatever the engine calls it.
    if ((code & 0xff) == SQLITE_IOERR && m_db.isOpen()) {
        const int why = sqlite3_system_errno(static_cast<sqlite3*>(nativeHandle()));
        if (why == ENOSPC || why == EDQUOT || why == EFBIG)
            code = SQLITE_FULL;
    }
    throw DatabaseError(czechEngineMessage(code),
                        e.databaseText().isEmpty() ? e.text() : e.databaseText(), statement, code);
}

void Database::setBusyTimeout(int milliseconds) {
    execSql(QStringLiteral("PRAGMA busy_timeout=%1").arg(milliseconds));
}

QString Database::fileName() const {
    return m_dataDir + QStringLiteral("vrn.db");
}

void Database::registerFunctions() {
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("Databázový ovladač nepodporuje potřebné funkce."));
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    if (sqlite3_create_collation_v2(h, "CZ", SQLITE_UTF8, nullptr, czechCollation, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function_v2(h, "vrn_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   foldFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("Nelze zaregistrovat české řazení."),
                    QString::fromUtf8(sqlite3_errmsg(h)));
}

QString Database::sameAsBound(const FieldDef& field) {
    const QString column = quoted(field.name);
    if (field.type == FieldType::String)
        return column + QStringLiteral(" IS ? COLLATE BINARY");
    return column + QStringLiteral(" IS ?");
}

QString Database::quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool Database::needsKeyColumn(const FieldDef& field) {
    // Text is stored as '' when empty and required values are never empty; other empty numbers
    // are NULL, which a row-value comparison cannot order, so they get a generated key column.
    return field.type != FieldType::String && !field.required && field.type != FieldType::AutoInc;
}

QString Database::keyColumn(const FieldDef& field) {
    return quoted(needsKeyColumn(field) ? QStringLiteral("_k_") + field.name : field.name);
}

void Database::createMissingTables() {
    execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS _counters (tab TEXT PRIMARY KEY, "
                           "value INTEGER NOT NULL)"));
    for (const TableDef& def : allTables())
        if (!tableExists(def.name))
            createTable(def);
}

void Database::createTable(const TableDef& def) {
    QStringList cols{QStringLiteral("_rid INTEGER PRIMARY KEY AUTOINCREMENT")};
    QStringList keyCols;
    for (const FieldDef& f : def.fields) {
        if (f.calculated)
            continue;
        if (f.type == FieldType::String)
            cols << quoted(f.name) + QStringLiteral(" TEXT NOT NULL DEFAULT '' COLLATE CZ");
        else
            cols << quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
    }
    for (const IndexDef& ix : def.indexes)
        for (const QString& name : ix.fields) {
            const FieldDef& f = def.fields[def.fieldIndex(name)];
            if (needsKeyColumn(f) && !keyCols.contains(f.name)) {
                keyCols << f.name;
                cols << QStringLiteral("%1 %2 GENERATED ALWAYS AS (coalesce(%3, %4)) VIRTUAL")
                            .arg(quoted(QStringLiteral("_k_") + f.name), sqlType(f.type),
                                 quoted(f.name), emptyKeyLiteral(f.type));
            }
        }
    begin();
    try {
        execSql(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), cols.join(u", ")));
        createIndexes(def);
        if (def.hasAutoInc()) {
            QSqlQuery q = prepare(
                QStringLiteral("INSERT OR IGNORE INTO _counters (tab, value) VALUES (?, 0)"));
            q.addBindValue(def.name);
            exec(q);
        }
        commit();
    } catch (...) {
        // The first failure is the one to report, not a rollback that failed after it.
        try {
            rollback();
        } catch (const Error&) {
        }
        throw;
    }
}

void Database::createIndexes(const TableDef& def) {
    for (const IndexDef& ix : def.indexes) {
        QStringList keys;
        for (const QString& name : ix.fields)
            keys << keyColumn(def.fields[def.fieldIndex(name)]);
        execSql(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                    .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                         quoted(def.name + QStringLiteral("__") + ix.name), quoted(def.name),
                         keys.join(u", ")));
    }
}

void Database::dropIndexes(const TableDef& def) {
    for (const IndexDef& ix : def.indexes)
        execSql(QStringLiteral("DROP INDEX IF EXISTS %1")
                    .arg(quoted(def.name + QStringLiteral("__") + ix.name)));
}

bool Database::tableExists(const QString& table) {
    QSqlQuery q = prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    exec(q);
    return q.next() && q.value(0).toInt() > 0;
}

QStringList Database::columnNames(const QString& table) {
    QStringList names;
    const QSqlRecord rec = m_db.record(table);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

QSqlQuery Database::prepare(const QString& sql) {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    return q;
}

void Database::exec(QSqlQuery& query) {
    if (!query.exec())
        fail(query.lastError(), query.lastQuery());
}

QSqlQuery Database::run(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    exec(q);
    return q;
}

void Database::execSql(const QString& sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(q.lastError(), sql);
}

void Database::begin() {
    // Inside a read transaction a write nests as a savepoint, committed with the read.
    if (m_depth == 0 && !m_readOwnsTransaction)
        execSql(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execSql(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit() {
    Q_ASSERT(m_depth > 0);
    if (m_depth == 1 && !m_readOwnsTransaction)
        execSql(QStringLiteral("COMMIT"));
    else
        execSql(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth;
}

void Database::rollback() {
    Q_ASSERT(m_depth > 0);
    --m_depth;
    if (m_depth == 0 && !m_readOwnsTransaction) {
        // A full disk or an I/O error may have made the engine roll back already.
        if (sqlite3_get_autocommit(static_cast<sqlite3*>(nativeHandle())))
            return;
        execSql(QStringLiteral("ROLLBACK"));
    } else {
        execSql(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        execSql(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
}

void Database::lockWriters(const QString& name) {
    Q_ASSERT(m_depth > 0);
    Q_UNUSED(name);
}

void Database::beginRead() {
    if (m_depth == 0 && m_readDepth == 0) {
        execSql(QStringLiteral("BEGIN DEFERRED"));
        m_readOwnsTransaction = true;
    }
    ++m_readDepth;
}

void Database::endRead() {
    Q_ASSERT(m_readDepth > 0);
    if (--m_readDepth == 0 && m_readOwnsTransaction) {
        m_readOwnsTransaction = false;
        execSql(QStringLiteral("COMMIT"));
    }
}

bool Database::checkpoint() {
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && q.next() &&
           q.value(0).toInt() == 0;
}

QStringList Database::checkIntegrity() {
    QStringList problems;
    {
        QSqlQuery q = prepare(QStringLiteral("PRAGMA integrity_check"));
        exec(q);
        while (q.next()) {
            const QString line = q.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << QStringLiteral("Kontrola databáze: %1").arg(line);
        }
    }
    for (const TableDef& def : allTables()) {
        if (!def.hasAutoInc() || !tableExists(def.name))
            continue;
        QString id;
        for (const FieldDef& f : def.fields)
            if (f.type == FieldType::AutoInc)
                id = f.name;
        QSqlQuery q =
            prepare(QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(id), quoted(def.name)));
        exec(q);
        const qint64 highest = q.next() ? q.value(0).toLongLong() : 0;
        const qint64 counter = readCounter(def.name);
        if (highest > counter)
            problems << QStringLiteral("Tabulka „%1“: nejvyšší %2 je %3, ale počítadlo je jen %4 "
                                       "(nové záznamy by dostaly už použité číslo).")
                            .arg(def.name, id)
                            .arg(highest)
                            .arg(counter);
    }
    return problems;
}

qint64 Database::readCounter(const QString& table) {
    QSqlQuery q = prepare(QStringLiteral("SELECT value FROM _counters WHERE tab = ?"));
    q.addBindValue(table);
    exec(q);
    return q.next() ? q.value(0).toLongLong() : 0;
}

void Database::writeCounter(const QString& table, qint64 value) {
    QSqlQuery q = prepare(QStringLiteral("INSERT INTO _counters (tab, value) VALUES (?, ?) "
                                         "ON CONFLICT(tab) DO UPDATE SET value = excluded.value"));
    q.addBindValue(table);
    q.addBindValue(value);
    exec(q);
}

qint64 Database::takeNextCounter(const QString& table) {
    Q_ASSERT(m_depth > 0);
    const qint64 next = readCounter(table) + 1;
    writeCounter(table, next);
    return next;
}

bool Database::tryLockExclusive(const QString& table) {
    if (m_locks.count(table))
        return false;
    const QByteArray path = QFile::encodeName(m_dataDir + table + QStringLiteral(".lck"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_locks[table] = fd;
    return true;
}

void Database::unlockExclusive(const QString& table) {
    auto it = m_locks.find(table);
    if (it == m_locks.end())
        return;
    ::flock(it->second, LOCK_UN);
    ::close(it->second);
    m_locks.erase(it);
}

void* Database::nativeHandle() const {
    const QVariant handle = m_db.driver()->handle();
    return *static_cast<sqlite3* const*>(handle.data());
}

QString Database::engineVersion() {
    return QString::fromLatin1(sqlite3_libversion());
}

} // namespace vrn
