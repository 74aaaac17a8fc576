// A database server that cannot be reached or goes away: a Czech message with the server's
// words, nothing half-written, and the program goes on.
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Error.h"
#include "data/ServerSetting.h"
#include "data/Table.h"
#include "data/UiHooks.h"
#include "support/FixedClock.h"
#include "support/PgCluster.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

namespace {

const QString kConnectError = QStringLiteral(
    "Nelze připojit datový server!!\n\n1. není spuštěn server\n2. síťový server není dostupný\n3. "
    "není založena databáze VRN");
const QString kConnectRetry =
    QStringLiteral("Server nebyl aktivní, ale již je spuštěn - pokračovat....");

} // namespace

class TestServerFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (const QString why = PgCluster::unavailableReason(); !why.isEmpty())
            QFAIL(qPrintable(why));
    }

    void serverThatGoesAwayGivesACzechMessageAndKeepsTheEdit() {
        PgCluster cluster;
        QString error;
        QVERIFY2(cluster.start(&error), qPrintable(error));
        QVERIFY2(cluster.createDatabase(QStringLiteral("shop"), &error), qPrintable(error));
        Database db(Database::ServerTag{}, cluster.connectionString(QStringLiteral("shop")));
        Table kody(db, *findTableDef(QStringLiteral("Kody")));
        kody.open();
        kody.insert();
        kody.field(QStringLiteral("Kod")).setAsString(QStringLiteral("100"));
        kody.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačky"));
        kody.post();

        kody.edit();
        kody.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačky a šroubováky"));
        cluster.stop();
        try {
            kody.post();
            QFAIL("a post to a stopped server succeeded");
        } catch (const Error& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Spojení s databázovým serverem bylo přerušeno.")),
                     qPrintable(e.message()));
        }
        // The typed text is still there for the next attempt.
        QCOMPARE(kody.state(), Table::State::Edit);
        QCOMPARE(kody.field(QStringLiteral("Popis")).asString(),
                 QStringLiteral("Vrtačky a šroubováky"));
        kody.cancel();
        kody.close();
    }

    void unreachableServerAtStartUpAsksToRetry() {
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        saveServerConnection(programDir,
                             QStringLiteral("host=/nonexistent/vrn port=5 dbname=vrn user=x"));
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MessageKind::Error, kConnectError);
        dialogs.expectMessage(MessageKind::Confirmation, kConnectRetry, No);
        RecordingInfoWindow info;
        NullEventPump pump;
        FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
        TDM dm(programDir, dialogs, info, pump, clock);
        dm.DMCreate();
        QVERIFY(dm.ConnectFailed);
        QVERIFY2(dm.ConnectError.contains(QStringLiteral("/nonexistent/vrn/vrn")),
                 qPrintable(dm.ConnectError));
        QVERIFY2(!dm.ConnectErrorDetail.isEmpty(), "the server's words go to the detail");
        QVERIFY(dialogs.problems().isEmpty());
    }

    void malformedSettingIsRefusedInCzech_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("message");
        QTest::newRow("password") << "host=a password=b"
                                  << "heslo se do nastavení neukládá";
        QTest::newRow("port") << "host=a port=abc"
                              << "port musí být číslo";
        QTest::newRow("quote") << "host='a"
                               << "neukončený apostrof";
        QTest::newRow("unknown key") << "host=a sslpassword=x"
                                     << "neznámý údaj";
    }
    void malformedSettingIsRefusedInCzech() {
        QFETCH(QString, connection);
        QFETCH(QString, message);
        try {
            ServerConnection::parse(connection);
            QFAIL("accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void settingRoundTripsThroughItsText() {
        const ServerConnection c = ServerConnection::parse(
            QStringLiteral("host=server port=5432 dbname='my shop' user=pokladna"));
        QCOMPARE(c.dbname, QStringLiteral("my shop"));
        QCOMPARE(ServerConnection::parse(c.toString()).toString(), c.toString());
    }
};

QTEST_GUILESS_MAIN(TestServerFaults)
#include "test_server_faults.moc"
