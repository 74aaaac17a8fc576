#include "data/Database.h"

#include "data/CzechText.h"
#include "data/Error.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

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

} // namespace

Database::Database(const QString& dataDir) : m_dataDir(dataDir) {
    if (!QDir().mkpath(dataDir))
        throw Error(QStringLiteral("Nelze vytvořit adresář databáze %1.").arg(dataDir));
    m_connection = QStringLiteral("vrn-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(fileName());
    if (!m_db.open()) {
        const QString detail = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw Error(QStringLiteral("Nelze otevřít databázi %1: %2").arg(fileName(), detail),
                    detail);
    }
    registerFunctions();
    execSql(QStringLiteral("PRAGMA busy_timeout=10000"));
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
        rollback();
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
        throw Error(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                           : q.lastError().databaseText(),
                    sql);
    return q;
}

void Database::exec(QSqlQuery& query) {
    if (!query.exec()) {
        const QSqlError e = query.lastError();
        throw Error(e.databaseText().isEmpty() ? e.text() : e.databaseText(), query.lastQuery());
    }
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
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        throw Error(e.databaseText().isEmpty() ? e.text() : e.databaseText(), sql);
    }
}

void Database::begin() {
    if (m_depth == 0)
        execSql(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execSql(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit() {
    Q_ASSERT(m_depth > 0);
    if (m_depth == 1)
        execSql(QStringLiteral("COMMIT"));
    else
        execSql(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth;
}

void Database::rollback() {
    Q_ASSERT(m_depth > 0);
    --m_depth;
    if (m_depth == 0) {
        execSql(QStringLiteral("ROLLBACK"));
    } else {
        execSql(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        execSql(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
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
