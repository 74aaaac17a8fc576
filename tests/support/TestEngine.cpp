#include "support/TestEngine.h"

#include "base/Error.h"
#include "data/Database.h"
#include "data/ServerSetting.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace vrn::testengine {

namespace {

std::unique_ptr<PgCluster>& cluster() {
    static std::unique_ptr<PgCluster> c;
    return c;
}

int& databaseSerial() {
    static int n = 0;
    return n;
}

PgCluster& runningCluster() {
    auto& c = cluster();
    if (!c) {
        if (const QString why = PgCluster::unavailableReason(); !why.isEmpty())
            throw Error(QStringLiteral("PostgreSQL is not available: ") + why);
        c = std::make_unique<PgCluster>();
        QString error;
        if (!c->start(&error)) {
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
    PgCluster& c = runningCluster();
    const QString name = QStringLiteral("t%1").arg(++databaseSerial());
    QString error;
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
    saveServerConnection(programDir, connection);
}

void stopServer() {
    if (auto& c = cluster()) {
        c->stop();
        c.reset();
    }
}

} // namespace vrn::testengine
