/*
 * Gives tests fresh PostgreSQL databases on one of two clusters. shared() looks once for a cluster
 * kept by another process; when there is none, runningCluster() starts a private one on first
 * need. freshServerDatabase() creates numbered databases on whichever applies, and
 * prepareProgramDir() puts the tables into one and records its connection in a program directory.
 * stopServer() cleans up both ways and is registered as a Qt post routine, so it runs when the
 * application object is destroyed.
 */
#include "support/TestEngine.h"

#include "base/Error.h"
#include "data/Database.h"
#include "data/ServerSetting.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <optional>

namespace vrn::testengine {

namespace {

// Empty until runningCluster() fills it, and empty again after stopServer(), so a later request
// starts a new cluster.
std::unique_ptr<PgCluster>& cluster() {
    static std::unique_ptr<PgCluster> c;
    return c;
}

int& databaseSerial() {
    static int n = 0;
    return n;
}

// The cluster a ctest run keeps for all its server runs (pg_shared), when there is one.
struct SharedCluster {
    QString socketDir;
    int port = 0;
    QStringList created; // dropped again when the test ends
};

// Evaluated once per process, so later changes to the file go unnoticed. The file holds the socket
// directory, the port and the keeper's process id, one per line; a file left behind by a process
// that no longer runs counts as no cluster.
std::optional<SharedCluster>& shared() {
    static std::optional<SharedCluster> s = []() -> std::optional<SharedCluster> {
        QFile f(qEnvironmentVariable("VRN_TEST_SHARED_CLUSTER"));
        if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        if (lines.size() < 3 || !PgCluster::isProcessRunning(lines.at(2).toLongLong()))
            return std::nullopt;
        return SharedCluster{lines.at(0), lines.at(1).toInt(), {}};
    }();
    return s;
}

// Doubles embedded quotes as SQL identifiers require: a"b becomes "a""b". The name is taken by
// value because replace() changes it in place.
QString quotedName(QString name) {
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Runs statements on the shared cluster's maintenance database.
bool onShared(const QStringList& statements, QString* error) {
    const SharedCluster& c = *shared();
    const QString name = QStringLiteral("vrn_testengine_admin");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(c.socketDir);
        db.setPort(c.port);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(PgCluster::userName());
        ok = db.open();
        if (!ok && error)
            *error = db.lastError().text();
        for (const QString& sql : statements) {
            if (!ok)
                break;
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        }
    }
    // The block above has ended, so no QSqlDatabase or QSqlQuery still uses the connection;
    // removeDatabase() requires that.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void dropSharedDatabases() {
    QStringList drops;
    for (const QString& name : std::as_const(shared()->created))
        drops << QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(name));
    // Emptied before the drops run, so a second stopServer() finds nothing left to do. FORCE ends
    // sessions still open on a database, which would otherwise block its drop.
    shared()->created.clear();
    if (!drops.isEmpty())
        onShared(drops, nullptr);
}

PgCluster& runningCluster() {
    auto& c = cluster();
    if (!c) {
        if (const QString why = PgCluster::unavailableReason(); !why.isEmpty())
            throw Error(QStringLiteral("PostgreSQL is not available: ") + why);
        c = std::make_unique<PgCluster>();
        QString error;
        if (!c->start(&error)) {
            // Without the reset the next call would find a non-null pointer and return a cluster
            // that never started.
            c.reset();
            throw Error(QStringLiteral("PostgreSQL cluster did not start: ") + error);
        }
        // Before the application object goes: the cluster's connections are Qt objects.
        qAddPostRoutine(stopServer);
    }
    return *c;
}

} // namespace

bool serverRun() {
    return qEnvironmentVariable("VRN_TEST_SERVER") == QLatin1String("1");
}

QString freshServerDatabase() {
    QString error;
    if (shared()) {
        // Other test programs use the same cluster at the same time.
        const QString name = QStringLiteral("t%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++databaseSerial());
        if (!onShared({QStringLiteral("CREATE DATABASE %1").arg(quotedName(name))}, &error))
            throw Error(QStringLiteral("Test database %1 was not created: %2").arg(name, error));
        // Registers the cleanup with the first database. After an early stopServer() the list is
        // empty again, so the next database registers it anew; a repeated run does no harm.
        if (shared()->created.isEmpty())
            qAddPostRoutine(stopServer);
        shared()->created << name;
        return PgCluster::connectionString(shared()->socketDir, shared()->port, name);
    }
    PgCluster& c = runningCluster();
    const QString name = QStringLiteral("t%1").arg(++databaseSerial());
    if (!c.createDatabase(name, &error))
        throw Error(QStringLiteral("Test database %1 was not created: %2").arg(name, error));
    return c.connectionString(name);
}

void prepareProgramDir(const QString& programDir) {
    if (!serverRun())
        return;
    QDir().mkpath(programDir);
    const QString connection = freshServerDatabase();
    // A directory's server must hold the program's tables; migrate puts them there for a shop.
    Database(Database::ServerTag{}, connection, Database::OpenMode::Create);
    // Written last, so when creating the database throws, the directory is not left naming it.
    saveServerConnection(programDir, connection);
}

// The shared cluster loses only this process's databases and keeps running for the others; a
// private cluster is stopped altogether.
void stopServer() {
    if (shared())
        dropSharedDatabases();
    if (auto& c = cluster()) {
        c->stop();
        c.reset();
    }
}

} // namespace vrn::testengine
