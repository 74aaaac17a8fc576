/*
 * Holds one connection to the program's data, an SQLite file or a PostgreSQL database, and runs
 * statements, nested transactions, table creation and number counters on it. What differs between
 * the engines is asked of m_dialect. Statements pass through prepare() or execSql(), which first
 * replace a lost server session when no transaction is open; failures end in fail(), which throws.
 * Prepared statements are lent as CachedQuery objects and return to a cache keyed by SQL text,
 * where m_generation keeps out those of an earlier session. m_depth and m_readDepth count open
 * levels, so begin() needs its commit() or rollback(), and beginRead() its endRead().
 */
#include "data/Database.h"
#include "base/PrivateFiles.h"

#include "base/Error.h"
#include "data/ServerSetting.h"
#include "data/SqlDialect.h"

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

#include <unistd.h>

namespace vrn {

namespace {

// Qt keeps connections in a process-wide registry by name, and adding a name twice replaces the
// first. A fresh number for every connection keeps two Database objects apart; only uniqueness
// matters, so relaxed ordering is enough.
QAtomicInt connectionSerial;

// Lowest key of its kind: empty numeric values sort first, as they would in an index.
QString emptyKeyLiteral(FieldType t) {
    // The lowest finite double for the kinds compared as floating point, the lowest signed 64-bit
    // integer for the rest. The literal becomes part of the generated column in createTable(), so
    // changing it would make existing key columns disagree with new ones.
    if (t == FieldType::Float || t == FieldType::DateTime || t == FieldType::Date)
        return QStringLiteral("-1.7976931348623157e308");
    return QStringLiteral("-9223372036854775808");
}

// When the answer is false, errno holds the reason and the constructor reads it for its message,
// so no other system call may come between.
bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

// Errors without a wording here fall back to the system's own text, in the language of the
// process's locale.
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

// Takes one of three ways: the server named by the program directory's setting, the file
// read-only, or the file for writing. The checks on the file and its folder come before open(), so
// that the user reads a reason in words instead of the engine's general failure to open.
Database::Database(const QString& dataDir, OpenMode mode)
    : m_dataDir(dataDir), m_readOnly(mode == OpenMode::ReadOnly) {
    m_connection = QStringLiteral("vrn-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    // A program directory switched to a server uses it for every program and command.
    if (const QString server = vrn::serverConnection(programDirOfData(dataDir));
        !server.isEmpty()) {
        // A server named by the directory never gets the program's tables implicitly: an
        // empty or foreign database there is a mistake in the setting, not a new shop.
        openServer(server, mode == OpenMode::Create ? OpenMode::MustExist : mode);
        try {
            requireProgramTables();
        } catch (const Error&) {
            // No destructor runs for a constructor that throws.
            m_db.close();
            // Qt wants no QSqlDatabase copy left when a connection is removed from its registry,
            // so the member is emptied before removeDatabase(). The same pair of steps recurs
            // wherever a connection is given up.
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            throw;
        }
        // openServer() was told MustExist and so created nothing. Only now that the database is
        // known to hold at least one program table are the others added.
        if (mode == OpenMode::Create)
            createMissingTables();
        return;
    }
    m_dialect = makeSqliteDialect(dataDir);
    if (mode != OpenMode::Create && !QFileInfo(fileName()).isFile())
        throw Error(QStringLiteral("V adresáři %1 není databáze programu (chybí %2). "
                                   "Zkontrolujte cestu; nový programový adresář založí "
                                   "„vrnctl init“.")
                        .arg(QDir::cleanPath(dataDir + QStringLiteral("..")), fileName()));
    if (mode == OpenMode::Create && !QDir().mkpath(dataDir)) {
        // The nearest existing folder says why.
        QString existing = QDir::cleanPath(dataDir);
        // Climbs to the closest folder that exists: for /srv/shop/data with only /srv present, it
        // stops at /srv. The root ends the loop at the latest.
        while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
            existing = QFileInfo(existing).absolutePath();
        // When the folder found is writable, access() succeeded and errno explains nothing, so a
        // general input/output error is reported.
        const int why = writable(existing) ? EIO : errno;
        throw Error(QStringLiteral("Adresář databáze %1 nelze vytvořit: %2.")
                        .arg(dataDir, czechSystemError(why)));
    }
    // The folder must be writable as well as the file, because the engine creates its log files
    // beside the database. A database file not there yet is no obstacle. The check that fails is
    // the last one made, so errno belongs to it.
    if (!m_readOnly &&
        (!writable(dataDir) || (QFileInfo::exists(fileName()) && !writable(fileName())))) {
        const int why = errno;
        throw Error(QStringLiteral("Do adresáře databáze %1 nelze zapisovat: %2.")
                        .arg(dataDir, czechSystemError(why)));
    }
    if (m_readOnly) {
        open(fileName(), QStringLiteral("QSQLITE_OPEN_READONLY"));
        // SQLite opens a file lazily, so a successful open() proves little. This first query makes
        // it read the file and brings out a log index that cannot be created.
        try {
            run(m_dialect->tableExistsSql(), {QStringLiteral("System")});
        } catch (const DatabaseError& e) {
            // A folder that cannot be written has no room for the write-ahead log's index; when
            // no log is pending, the file is read as it lies.
            const int code = e.engineCode() & 0xff;
            // The low byte of an SQLite result code is its primary code: 1544,
            // SQLITE_READONLY_DIRECTORY, gives 8, SQLITE_READONLY. With a -wal file present the
            // error stands, since the immutable mode below ignores the log and would show the data
            // without the changes waiting in it.
            if ((code != SQLITE_READONLY && code != SQLITE_CANTOPEN) ||
                QFileInfo::exists(fileName() + QStringLiteral("-wal")))
                throw;
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            // immutable=1 makes SQLite read without locks or a log index. It can be given only in
            // a URI, hence the extra open option; the full encoding keeps a ? or # in the path
            // from being taken for part of the URI's syntax.
            open(QUrl::fromLocalFile(fileName()).toString(QUrl::FullyEncoded) +
                     QStringLiteral("?immutable=1"),
                 QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        }
        m_dialect->prepareConnection(*this, true);
        return;
    }
    open(fileName(), QString());
    m_dialect->prepareConnection(*this, false);
    // Runs in every mode that writes, not only Create, so an existing database gains the tables
    // its definition has and it lacks.
    createMissingTables();
    // The engine gives its files the mode of the process's mask; the data are the account's
    // own whatever the mask of the program that opened them (the log files take the mode of
    // the database file when the engine creates them anew).
    for (const char* suffix : {"", "-wal", "-shm"})
        makePrivate(fileName() + QLatin1String(suffix));
}

// Opens the server given by the caller, without looking at a program directory's setting and
// without requiring program tables. An empty database is therefore accepted here, and mode Create
// fills it with them.
Database::Database(ServerTag, const QString& connection, OpenMode mode)
    : m_readOnly(mode == OpenMode::ReadOnly) {
    m_connection = QStringLiteral("vrn-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    openServer(connection, mode);
}

// Shared by both constructors. A connection that cannot be opened is taken out of Qt's registry
// before the throw, because the destructor will not run for an object whose constructor failed.
void Database::openServer(const QString& connection, OpenMode mode) {
    const ServerConnection parsed = ServerConnection::parse(connection);
    m_dialect = makePostgresDialect();
    // The driver gets the text as parsed, so it reads exactly what was checked.
    m_server = parsed.toString();
    // The short name used in messages and returned by fileName(): host db1 with database shop
    // gives db1/shop. A service name, when given, takes the place of the host.
    m_location = QStringLiteral("%1/%2").arg(
        parsed.service.isEmpty() ? parsed.host : parsed.service, parsed.dbname);
    m_db = QSqlDatabase::addDatabase(m_dialect->driver(), m_connection);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw Error(QStringLiteral("Ovladač databázového serveru PostgreSQL není nainstalován "
                                   "(balíček libqt6sql6-psql)."));
    }
    m_db.setConnectOptions(m_server);
    if (!m_db.open()) {
        // The error is copied before the connection is dropped, since it is read from the driver
        // that goes with it.
        const QSqlError e = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        const QString words = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        throw DatabaseError(QStringLiteral("K databázovému serveru %1 se nelze připojit. Server "
                                           "odpověděl: %2")
                                .arg(m_location, words.trimmed()),
                            words, QString(), 0);
    }
    m_dialect->prepareConnection(*this, m_readOnly);
    if (mode == OpenMode::Create)
        createMissingTables();
}

// Statements must be gone before their connection is removed, so a live session's cache is emptied
// first and a lost one's after its driver. The dialect stays until beforeClose() has used it.
// CachedQuery objects must not outlive the Database: their destructors call giveBack() on it.
Database::~Database() {
    // A live session frees its statements on the server; a lost one frees them with the driver.
    if (!m_lost)
        dropCachedStatements();
    if (m_db.isOpen()) {
        try {
            m_dialect->beforeClose(*this);
        } catch (const Error&) {
            // Closing goes on whatever the engine says now.
        }
        m_db.close();
    }
    m_dialect.reset();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    dropCachedStatements();
}

// Opens the embedded engine's file under the name in m_connection. A failure leaves that name free
// again, and the read-only path of the constructor relies on the same name when it opens the file
// a second time.
void Database::open(const QString& name, const QString& options) {
    m_db = QSqlDatabase::addDatabase(m_dialect->driver(), m_connection);
    m_db.setDatabaseName(name);
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        int code = 0;
        const QString message = m_dialect->czechMessage(*this, e, &code);
        throw DatabaseError(
            QStringLiteral("Databázi %1 nelze otevřít. %2").arg(fileName(), message),
            e.databaseText().isEmpty() ? e.text() : e.databaseText(), QString(), code);
    }
}

// Never returns normally. Besides translating the error it notes a lost server session in m_lost,
// which makes the next statement outside a transaction reconnect and keeps the old session's
// statements out of the cache. The failed statement itself is not repeated; that is left to the
// caller, who can recognise the case with isConnectionLost().
void Database::fail(const QSqlError& e, const QString& statement) {
    int code = 0;
    const QString message = m_dialect->czechMessage(*this, e, &code);
    const DatabaseError::Kind kind = m_dialect->failureKind(e, code);
    if (kind == DatabaseError::Kind::ConnectionLost && isServer())
        m_lost = true;
    throw DatabaseError(message, e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                        statement, code, kind);
}

// Takes a general exception, so a handler can ask without knowing what it caught; anything but a
// DatabaseError gives false.
bool isConnectionLost(const std::exception& error) {
    const auto* e = dynamic_cast<const DatabaseError*>(&error);
    return e && e->kind() == DatabaseError::Kind::ConnectionLost;
}

// Called by prepare(), prepareCached() and execSql() before they touch the connection. It costs
// one test while the session lives.
void Database::ensureConnected() {
    // Inside a transaction the statements belong to the broken session: they fail until the
    // transaction has been unwound, and the next action starts on a new session.
    if (!m_lost || m_depth > 0 || m_readDepth > 0)
        return;
    m_dialect->connectionReset();
    m_readOwnsTransaction = false;
    // A connection of its own: statements prepared on the old one are freed with the old
    // driver instead of being deallocated on the new session.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    dropCachedStatements();
    // The tables may have changed while the session was away, so what was verified about them must
    // be checked again.
    m_verified.clear();
    m_connection = QStringLiteral("vrn-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(m_dialect->driver(), m_connection);
    m_db.setConnectOptions(m_server);
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        int code = 0;
        const QString message = m_dialect->czechMessage(*this, e, &code);
        throw DatabaseError(message, e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                            QString(), code, DatabaseError::Kind::ConnectionLost);
    }
    // Cleared only after a successful open, so a failed attempt is made again by the next
    // statement. It must also come before prepareConnection() and onReconnected(): statements they
    // run pass through ensureConnected() again and would otherwise start another reconnection
    // inside this one.
    m_lost = false;
    // Statements still on loan from the old session carry the former number, by which giveBack()
    // recognises and discards them.
    ++m_generation;
    m_dialect->prepareConnection(*this, m_readOnly);
    if (onReconnected)
        onReconnected();
}

void Database::setBusyTimeout(int milliseconds) {
    m_dialect->setBusyTimeout(*this, milliseconds);
}

// For a server this is the short location and not a path, so it suits messages only. For a file
// the name is joined without a separator, so m_dataDir must end with one.
QString Database::fileName() const {
    if (isServer())
        return m_location;
    return m_dataDir + QStringLiteral("vrn.db");
}

bool Database::isServer() const {
    return m_dialect && m_dialect->isServer();
}

// Builds a condition in which an empty (NULL) column equals an empty bound value, which a plain =
// would never find true. Text is also compared by the exact collation, so values that merely sort
// alike do not count as the same.
QString Database::sameAsBound(const FieldDef& field) const {
    QString test = m_dialect->nullSafeEquals(quoted(field.name));
    if (field.type == FieldType::String)
        return test + m_dialect->exactCollation();
    return test;
}

QString Database::czechCollation() const {
    return m_dialect->czechCollation();
}

QString Database::exactCollation() const {
    return m_dialect->exactCollation();
}

// Names cannot be bound as values, so they go into the SQL text through here. Doubling the inner
// quotes keeps the name in one piece: a"b becomes "a""b".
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

// The column by which a field is ordered and indexed: an optional date Due gives "_k_Due", a text
// field Name gives "Name". The prefix must stay the same as in createTable() and columnNames().
QString Database::keyColumn(const FieldDef& field) {
    return quoted(needsKeyColumn(field) ? QStringLiteral("_k_") + field.name : field.name);
}

// One table known to the program is enough to accept the database; missing ones are no reason to
// refuse it.
void Database::requireProgramTables() {
    for (const TableDef& def : allTables())
        if (tableExists(def.name))
            return;
    const QString programDir = programDirOfData(m_dataDir);
    throw Error(QStringLiteral("Databáze %1 na serveru neobsahuje tabulky programu; nastavení "
                               "serveru (%2) zřejmě ukazuje na jinou databázi. Opravte je, nebo "
                               "soubor odstraňte a data programu přeneste do prázdné databáze "
                               "příkazem „vrnctl migrate %3 --to \"%4\"“.")
                    .arg(m_location, serverSettingFile(programDir), programDir, m_server));
}

// Can be run repeatedly, as it creates only what is not there. The counters come first, because
// createTable() inserts a row into them. The audit table is handled apart from allTables(), with
// its guards.
void Database::createMissingTables() {
    schemaChanged();
    execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS _counters (tab VARCHAR(64) PRIMARY KEY, "
                           "value BIGINT NOT NULL)"));
    for (const TableDef& def : allTables())
        if (!tableExists(def.name))
            createTable(def);
    if (!tableExists(auditTableDef().name)) {
        // The table never exists without its guards.
        Transaction tx(*this);
        createTable(auditTableDef());
        createAuditGuards();
        tx.commit();
    }
}

QString appendOnlyRefusal() {
    return QStringLiteral("Záznamy historie změn nelze měnit ani mazat.");
}

void Database::createAuditGuards() {
    for (const QString& sql : m_dialect->appendOnlyGuards(auditTableDef().name))
        execSql(sql);
}

void Database::dropAuditGuards() {
    for (const QString& sql : m_dialect->dropAppendOnlyGuards(auditTableDef().name))
        execSql(sql);
}

// Lays out the row id, then the stored fields, then the generated key columns the indexes need.
// Calculated fields get no column. Table, indexes and counter row are made in one transaction, so
// a failure leaves none of them behind and the next createMissingTables() tries the whole table
// again.
void Database::createTable(const TableDef& def) {
    QStringList cols{m_dialect->rowIdColumn()};
    QStringList keyCols;
    for (const FieldDef& f : def.fields) {
        if (f.calculated)
            continue;
        if (f.type == FieldType::String)
            cols << quoted(f.name) + QLatin1Char(' ') + m_dialect->textColumn();
        else
            cols << quoted(f.name) + QLatin1Char(' ') + m_dialect->columnType(f.type);
    }
    for (const IndexDef& ix : def.indexes)
        for (const QString& name : ix.fields) {
            const FieldDef& f = def.fields[def.fieldIndex(name)];
            // A field used by several indexes gets its key column once. For an optional date Due
            // the column is "_k_Due", generated as coalesce("Due", -1.7976931348623157e308), so a
            // record without a date sorts before those that have one. Indexes must name existing
            // fields, as the position from fieldIndex() is used unchecked.
            if (needsKeyColumn(f) && !keyCols.contains(f.name)) {
                keyCols << f.name;
                cols << quoted(QStringLiteral("_k_") + f.name) + QLatin1Char(' ') +
                            m_dialect->generatedColumn(
                                f.type, QStringLiteral("coalesce(%1, %2)")
                                            .arg(quoted(f.name), emptyKeyLiteral(f.type)));
            }
        }
    // Stands outside the try block: if begin() itself fails, no level was opened and there is
    // nothing to roll back.
    begin();
    try {
        execSql(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), cols.join(u", ")));
        createIndexes(def);
        // The counter starts at 0, so takeNextCounter() hands out 1 first. A row that already
        // exists keeps its value, so a table created anew goes on numbering where the former one
        // ended.
        if (def.hasAutoInc()) {
            QSqlQuery q = prepare(QStringLiteral("INSERT INTO _counters (tab, value) VALUES (?, 0) "
                                                 "ON CONFLICT (tab) DO NOTHING"));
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

// An index is named after its table and itself, as in "Orders__ByDate", because index names are
// shared by the whole schema. dropIndexes() builds the same name. IF NOT EXISTS looks at the name
// alone, so an index whose definition changed must be dropped first.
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
    CachedQuery q = runCached(m_dialect->tableExistsSql(), {table});
    return q->next() && q->value(0).toInt() > 0;
}

// Gives an empty list for a table that does not exist.
QStringList Database::columnNames(const QString& table) {
    QStringList names;
    const QSqlRecord rec =
        m_db.record(m_db.driver()->escapeIdentifier(table, QSqlDriver::TableName));
    // Generated key columns are the layer's own; a server lists them, the embedded engine not.
    for (int i = 0; i < rec.count(); ++i)
        if (!rec.fieldName(i).startsWith(QLatin1String("_k_")))
            names << rec.fieldName(i);
    return names;
}

// The caller binds the values and passes the query to exec(). Forward-only results are not kept in
// memory by Qt, so rows can be read just once, with next().
QSqlQuery Database::prepare(const QString& sql) {
    ensureConnected();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    return q;
}

// The hook runs after each successful statement inside a write transaction. Nothing here tells a
// write from a read, so it follows a SELECT too.
void Database::exec(QSqlQuery& query) {
    if (!query.exec())
        fail(query.lastError(), query.lastQuery());
    if (m_depth > 0 && afterWriteStatement)
        afterWriteStatement();
}

// Binds by position, the first value to the first placeholder. The statement is prepared for this
// one use; runCached() suits texts that recur.
QSqlQuery Database::run(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    exec(q);
    return q;
}

// Runs the text without preparing it, for statements without values such as table definitions and
// transaction control. Since commit() lowers m_depth only after its statement, the hook below
// follows a COMMIT as well.
void Database::execSql(const QString& sql) {
    ensureConnected();
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(q.lastError(), sql);
    if (m_depth > 0 && afterWriteStatement)
        afterWriteStatement();
}

CachedQuery::CachedQuery(Database& db, const QString& sql, std::unique_ptr<QSqlQuery> query)
    : m_db(&db), m_sql(sql), m_query(std::move(query)), m_generation(db.connectionGeneration()) {}

// An object whose query was moved away has nothing to return.
CachedQuery::~CachedQuery() {
    if (m_query)
        m_db->giveBack(m_sql, std::move(m_query), m_generation);
}

// The statement leaves the cache while it is on loan, so two uses of one text at the same time,
// such as a loop within a loop, get separate statements and do not disturb each other's results.
// This is why the cache holds a list for each text. Bound values survive from the previous use, so
// every placeholder must be bound again.
CachedQuery Database::prepareCached(const QString& sql) {
    ensureConnected();
    auto it = m_statements.find(sql);
    if (it != m_statements.end() && !it->second.empty()) {
        std::unique_ptr<QSqlQuery> q = std::move(it->second.back());
        it->second.pop_back();
        --m_statementCount;
        return CachedQuery(*this, sql, std::move(q));
    }
    return CachedQuery(*this, sql, std::make_unique<QSqlQuery>(prepare(sql)));
}

CachedQuery Database::runCached(const QString& sql, const QVariantList& binds) {
    CachedQuery q = prepareCached(sql);
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds[i]);
    exec(*q);
    return q;
}

void Database::giveBack(const QString& sql, std::unique_ptr<QSqlQuery> query, int generation) {
    // Finishing releases what the statement holds (an engine read lock, a server's result).
    query->finish();
    // A statement that failed, or one of a session since replaced, is not used again.
    if (generation != m_generation || m_lost || query->lastError().isValid())
        return;
    // Texts with filters typed by users are many; a full cache starts again.
    constexpr size_t kMaxStatements = 256;
    // With 256 statements held, the next one returned empties the cache and is then stored alone,
    // so the count goes from 256 to 1. Statements on loan are not in the cache and are untouched.
    if (m_statementCount >= kMaxStatements)
        dropCachedStatements();
    m_statements[sql].push_back(std::move(query));
    ++m_statementCount;
}

void Database::dropCachedStatements() {
    m_statements.clear();
    m_statementCount = 0;
}

// Compares field by field and not just by table name: after A and B were verified, a definition
// with A, B and C still gives false. Calculated fields have no column and are passed over.
bool Database::schemaVerified(const TableDef& def) const {
    const auto it = m_verified.find(def.name);
    if (it == m_verified.end())
        return false;
    for (const FieldDef& f : def.fields)
        if (!f.calculated && !it->second.contains(f.name))
            return false;
    return true;
}

void Database::setSchemaVerified(const TableDef& def) {
    QStringList& known = m_verified[def.name];
    for (const FieldDef& f : def.fields)
        if (!f.calculated && !known.contains(f.name))
            known << f.name;
}

void Database::schemaChanged() {
    m_verified.clear();
    // Statements prepared before the change may name what is gone.
    dropCachedStatements();
}

// The first level is a real transaction, deeper ones are savepoints numbered by the depth before
// them: BEGIN makes the depth 1, the next call sets sp1 and makes it 2. Inside a read transaction
// even the first is a savepoint, sp0. The depth rises only after the statement succeeded, so a
// failed begin() needs no rollback().
void Database::begin() {
    // Inside a read transaction a write nests as a savepoint, committed with the read.
    if (m_depth == 0 && !m_readOwnsTransaction)
        execSql(m_dialect->beginWrite());
    else
        execSql(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

// Ends the innermost level, releasing the savepoint its begin() set: at depth 2 that is sp1. The
// depth falls only after success, so a failed COMMIT still leaves a level for rollback() to undo,
// as createTable() relies on.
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
    // Lowered first, so the level counts as left even if a statement below throws; otherwise later
    // begin() calls would nest in a transaction that is gone.
    --m_depth;
    if (m_depth == 0 && !m_readOwnsTransaction) {
        // A full disk or an I/O error may have made the engine roll back already.
        if (m_dialect->transactionEndedByEngine(*this))
            return;
        execSql(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint in place, so it must be released as
        // well.
        execSql(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        execSql(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
}

void Database::lockWriters(const QString& name) {
    Q_ASSERT(m_depth > 0);
    m_dialect->lockWriters(*this, name);
}

// Only the outermost read outside a write opens a transaction. Inside a write it merely counts,
// and the reading sees the writer's own unfinished changes. m_readOwnsTransaction remembers which
// case it was, for endRead() and for begin().
void Database::beginRead() {
    if (m_depth == 0 && m_readDepth == 0) {
        execSql(m_dialect->beginRead());
        m_readOwnsTransaction = true;
    }
    ++m_readDepth;
}

// This COMMIT also makes permanent the writes that were nested in the read as savepoints; until
// then they are not stored.
void Database::endRead() {
    Q_ASSERT(m_readDepth > 0);
    if (--m_readDepth == 0 && m_readOwnsTransaction) {
        m_readOwnsTransaction = false;
        // A broken session took its snapshot with it; nothing is left to end.
        if (!m_lost)
            execSql(QStringLiteral("COMMIT"));
    }
}

void Database::beforeBulkLoad() {
    m_dialect->beforeBulkLoad(*this);
}

bool Database::checkpoint() {
    return m_dialect->checkpoint(*this);
}

// Adds a check of the counters to the engine's own findings. With a highest number of 57 and a
// counter at 50, the next record would get 51, which may be taken. An empty table gives NULL from
// max(), read as 0, and so does a missing counter row, so a new table passes.
QStringList Database::checkIntegrity() {
    QStringList problems = m_dialect->integrityProblems(*this);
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

// The last number handed out, not the next one; 0 when the table has no counter row.
qint64 Database::readCounter(const QString& table) {
    CachedQuery q = runCached(QStringLiteral("SELECT value FROM _counters WHERE tab = ?"), {table});
    return q->next() ? q->value(0).toLongLong() : 0;
}

// Sets the value as given, even below the present one, so the caller must see that it covers the
// numbers in use.
void Database::writeCounter(const QString& table, qint64 value) {
    QSqlQuery q = prepare(QStringLiteral("INSERT INTO _counters (tab, value) VALUES (?, ?) "
                                         "ON CONFLICT (tab) DO UPDATE SET value = excluded.value"));
    q.addBindValue(table);
    q.addBindValue(value);
    exec(q);
}

// A table without a row gets 1, a counter at 41 becomes 42 and returns 42. The raise belongs to
// the caller's transaction: a rollback takes it back and the number is given out again.
qint64 Database::takeNextCounter(const QString& table) {
    Q_ASSERT(m_depth > 0);
    // One statement raises and reads the counter, so two workstations never get one number.
    CachedQuery q =
        runCached(QStringLiteral("INSERT INTO _counters (tab, value) VALUES (?, 1) "
                                 "ON CONFLICT (tab) DO UPDATE SET value = _counters.value + 1 "
                                 "RETURNING value"),
                  {table});
    if (!q->next())
        throw Error(QStringLiteral("Počítadlo tabulky „%1“ nelze zvýšit.").arg(table));
    return q->value(0).toLongLong();
}

bool Database::tryLockExclusive(const QString& table) {
    return m_dialect->tryLockExclusive(*this, table);
}

void Database::unlockExclusive(const QString& table) {
    m_dialect->unlockExclusive(*this, table);
}

// Qt's variant holds the engine's own connection pointer, and data() gives the address of that
// pointer, hence the one dereference. The type is lost on the way, so the caller must know from
// isServer() what it has. The pointer is valid only until the connection is closed or replaced by
// ensureConnected().
void* Database::nativeHandle() const {
    const QVariant handle = m_db.driver()->handle();
    return *static_cast<void* const*>(handle.data());
}

const SqlDialect& Database::dialect() const {
    return *m_dialect;
}

// The version of the SQLite library the program is linked with, even when the data are on a
// server.
QString Database::engineVersion() {
    return QString::fromLatin1(sqlite3_libversion());
}

} // namespace vrn
