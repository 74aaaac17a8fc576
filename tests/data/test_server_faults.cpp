// A database server that cannot be reached or goes away: a Czech message with the server's
// words, nothing half-written, and the program goes on.
#include "base/Error.h"
#include "base/UiHooks.h"
#include "data/Database.h"
#include "data/ServerSetting.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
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

// Points a program directory at the cluster's database "shop", which, as a shop's server
// does, holds the program's tables first.
void pointAtShop(PgCluster& cluster, const QString& programDir) {
    const QString connection = cluster.connectionString(QStringLiteral("shop"));
    Database(Database::ServerTag{}, connection, Database::OpenMode::Create);
    saveServerConnection(programDir, connection);
}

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

    // The server restarts under a running program: while it is away every action says so;
    // the first action after it is back reconnects, keeps the open tables where they were, and
    // the program says once that the connection is back.
    void restartedServerIsReconnected() {
        PgCluster cluster;
        QString error;
        QVERIFY2(cluster.start(&error), qPrintable(error));
        QVERIFY2(cluster.createDatabase(QStringLiteral("shop"), &error), qPrintable(error));
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        pointAtShop(cluster, programDir);
        ScriptedDialogs dialogs;
        RecordingInfoWindow info;
        NullEventPump pump;
        FixedClock clock;
        TDM dm(programDir, dialogs, info, pump, clock);
        dm.DMCreate();
        QVERIFY(!dm.ConnectFailed);
        Table& kody = *dm.tabKody;
        for (int i = 1; i <= 3; ++i) {
            kody.insert();
            kody.field(QStringLiteral("Kod")).setValue(i * 100);
            kody.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Skupina %1").arg(i));
            kody.post();
        }
        kody.first();
        kody.next();
        QCOMPARE(kody.field(QStringLiteral("Kod")).asInteger(), 200);

        cluster.pause();
        for (int attempt = 0; attempt < 2; ++attempt) {
            kody.edit();
            kody.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačky"));
            try {
                kody.post();
                QFAIL("a post to a stopped server succeeded");
            } catch (const Error& e) {
                QVERIFY2(isConnectionLost(e), qPrintable(e.message()));
                QVERIFY2(e.message().startsWith(
                             QStringLiteral("Spojení s databázovým serverem bylo přerušeno.")),
                         qPrintable(e.message()));
            }
            QCOMPARE(kody.state(), Table::State::Edit);
            kody.cancel();
        }
        QVERIFY2(cluster.resume(&error), qPrintable(error));

        // The next save goes through on a new session; the record stays current.
        kody.edit();
        kody.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačky"));
        kody.post();
        QCOMPARE(kody.field(QStringLiteral("Kod")).asInteger(), 200);
        QVERIFY(dialogs.problems().isEmpty());
        dialogs.expectMessage(MessageKind::Information,
                              QStringLiteral("Spojení s databázovým serverem bylo obnoveno. "
                                             "Můžete pokračovat v práci."));
        QCoreApplication::processEvents();
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join(u'\n')));
        // Reading on (the block reader's statements are prepared anew) and other tables work.
        kody.next();
        QCOMPARE(kody.field(QStringLiteral("Kod")).asInteger(), 300);
        kody.prior();
        QCOMPARE(kody.field(QStringLiteral("Popis")).asString(), QStringLiteral("Vrtačky"));
        QCOMPARE(dm.tabZakaznici->recordCount(), 0);
        QCOMPARE(dm.NextContractNumber(), QStringLiteral("050308/S001"));
        QCoreApplication::processEvents();
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join(u'\n')));
        dm.DMDestroy();
    }

    // A server stopped while a contract number is being issued ends the numbering at once with
    // the server's message: no question about another workstation, nothing stored.
    void lostConnectionEndsTheNumberingAtOnce() {
        PgCluster cluster;
        QString error;
        QVERIFY2(cluster.start(&error), qPrintable(error));
        QVERIFY2(cluster.createDatabase(QStringLiteral("shop"), &error), qPrintable(error));
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        pointAtShop(cluster, programDir);
        ScriptedDialogs dialogs;
        RecordingInfoWindow info;
        // Stops the server the moment the numbering lets window messages run (a duplicate
        // number was found): the System table is held, the new number not yet stored.
        struct StoppingPump final : EventPump {
            PgCluster* cluster = nullptr;
            int calls = 0;
            void processEvents() override {
                if (cluster && calls++ == 0)
                    cluster->pause();
            }
            void setWaitCursor(bool) override {}
        } pump;
        FixedClock clock;
        TDM dm(programDir, dialogs, info, pump, clock);
        dm.DMCreate();
        QVERIFY(!dm.ConnectFailed);
        dm.tabSystem->insert();
        dm.tabSystem->field(QStringLiteral("Posledni_sml"))
            .setAsString(QStringLiteral("050308/S003"));
        dm.tabSystem->post();
        dm.tabSmlouvy->insert();
        dm.tabSmlouvy->field(QStringLiteral("Cislo_smlouvy"))
            .setAsString(QStringLiteral("050308/S004"));
        dm.tabSmlouvy->post();

        pump.cluster = &cluster;
        dialogs.expectMessageContaining(MessageKind::Error,
                                        QStringLiteral("Spojení s databázovým serverem bylo "
                                                       "přerušeno"));
        QCOMPARE(dm.NextContractNumber(), QString());
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join(u'\n')));
        QCOMPARE(pump.calls, 1);
        QVERIFY(clock.sleptMs() < 1000); // no retries
        QVERIFY(!info.isVisible());

        // Back again: nothing was stored, and the numbering goes on where it was.
        QVERIFY2(cluster.resume(&error), qPrintable(error));
        pump.cluster = nullptr;
        dialogs.expectMessage(MessageKind::Information,
                              QStringLiteral("Spojení s databázovým serverem bylo obnoveno. "
                                             "Můžete pokračovat v práci."));
        QCOMPARE(dm.NextContractNumber(), QStringLiteral("050308/S005"));
        QCoreApplication::processEvents();
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join(u'\n')));
        dm.DMDestroy();
    }

    void unreachableServerAtStartUpAsksToRetry() {
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        saveServerConnection(programDir,
                             QStringLiteral("host=/nonexistent/vrn port=5 dbname=vrn user=x"));
        ScriptedDialogs dialogs;
        dialogs.expectMessageContaining(MessageKind::Error, kConnectError);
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
        QTest::newRow("port") << "host=a port=xyz"
                              << "port musí být číslo";
        QTest::newRow("quote") << "host='a"
                               << "neukončený apostrof";
        QTest::newRow("unknown key") << "host=a sslmode=disable"
                                     << "neznámý údaj";
        // The driver turns ";" into a blank: each would start an option of its own.
        QTest::newRow("semicolon, database") << "host=a user=vrn;dbname=postgres"
                                             << "středník není v nastavení dovolen";
        QTest::newRow("semicolon, password") << "host=a user=vrn;password=abc"
                                             << "středník není v nastavení dovolen";
        QTest::newRow("semicolon quoted") << "host=a user='vrn;x'"
                                          << "středník není v nastavení dovolen";
        QTest::newRow("password upper case") << "host=a PASSWORD=abc"
                                             << "heslo se do nastavení neukládá";
        QTest::newRow("password file") << "host=a passfile=/tmp/p"
                                       << "heslo se do nastavení neukládá";
        QTest::newRow("ssl key password") << "host=a sslpassword=x"
                                          << "heslo se do nastavení neukládá";
        QTest::newRow("uri with password") << "postgresql://vrn:abc@server/vrn?x=y"
                                           << "ne jako adresu URI";
        QTest::newRow("key twice") << "host=a user=vrn user=postgres"
                                   << "je zadán dvakrát";
        QTest::newRow("key in capitals") << "host=a DBNAME=x"
                                         << "neznámý údaj „DBNAME“";
        QTest::newRow("blank inside a key") << "host=a user name=x"
                                            << "chybí „=“ za „user“";
        QTest::newRow("tab inside a quoted value") << "host=a user='a\tb'"
                                                   << "obsahuje řídicí znak";
    }
    void malformedSettingIsRefusedInCzech() {
        QFETCH(QString, connection);
        QFETCH(QString, message);
        try {
            ServerConnection::parse(connection);
            QFAIL("accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // A refused password is not repeated in a message that may be logged.
            QVERIFY2(!e.message().contains(QStringLiteral("abc")), qPrintable(e.message()));
        }
    }

    void settingRoundTripsThroughItsText() {
        const ServerConnection c = ServerConnection::parse(
            QStringLiteral("host=server port=5432 dbname='my shop' user=pokladna"));
        QCOMPARE(c.dbname, QStringLiteral("my shop"));
        QCOMPARE(ServerConnection::parse(c.toString()).toString(), c.toString());
    }

    // A backslash takes the next character into the value, blanks included, as libpq reads it:
    // "user=a\ dbname=x" names a user "a dbname=x" and no database.
    void valuesAreReadAsLibpqReadsThem_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("dbname");
        QTest::newRow("escaped blank") << "host=a user=a\\ dbname=x"
                                       << "a dbname=x"
                                       << "";
        QTest::newRow("escaped quote") << "host=a user=o\\'neil dbname=x"
                                       << "o'neil"
                                       << "x";
        QTest::newRow("quoted blank") << "host=a user='a b' dbname=x"
                                      << "a b"
                                      << "x";
        QTest::newRow("blanks around =") << "host = a  user =  b"
                                         << "b"
                                         << "";
        QTest::newRow("no-break space is no blank") << "host=a user=a\u00a0b"
                                                    << "a\u00a0b"
                                                    << "";
    }
    void valuesAreReadAsLibpqReadsThem() {
        QFETCH(QString, connection);
        QFETCH(QString, user);
        QFETCH(QString, dbname);
        const ServerConnection c = ServerConnection::parse(connection);
        QCOMPARE(c.user, user);
        QCOMPARE(c.dbname, dbname);
        // The text the driver gets says the same.
        const ServerConnection again = ServerConnection::parse(c.toString());
        QCOMPARE(again.user, user);
        QCOMPARE(again.dbname, dbname);
    }

    // A setting that names a database without the program's tables (a mistyped name, the
    // server's own database) is refused by the program and by every command, with the remedy.
    void databaseWithoutTheProgramsTablesIsRefused() {
        PgCluster cluster;
        QString error;
        QVERIFY2(cluster.start(&error), qPrintable(error));
        QVERIFY2(cluster.createDatabase(QStringLiteral("foreign"), &error), qPrintable(error));
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        saveServerConnection(programDir, cluster.connectionString(QStringLiteral("foreign")));
        for (const auto mode : {Database::OpenMode::ReadOnly, Database::OpenMode::MustExist,
                                Database::OpenMode::Create}) {
            try {
                Database db(programDir + QStringLiteral("DATA/"), mode);
                QFAIL("a database without the program's tables was opened");
            } catch (const Error& e) {
                QVERIFY2(e.message().contains(QStringLiteral("neobsahuje tabulky programu")),
                         qPrintable(e.message()));
                QVERIFY2(e.message().contains(QStringLiteral("vrnctl migrate")),
                         qPrintable(e.message()));
            }
        }
        {
            // Nothing was created there on the way.
            Database probe(Database::ServerTag{},
                           cluster.connectionString(QStringLiteral("foreign")),
                           Database::OpenMode::MustExist);
            QVERIFY(!probe.tableExists(QStringLiteral("System")));
        }
        ScriptedDialogs dialogs;
        dialogs.expectMessageContaining(MessageKind::Error, QStringLiteral("Příčina: Databáze "));
        dialogs.expectMessage(MessageKind::Confirmation, kConnectRetry, No);
        RecordingInfoWindow info;
        NullEventPump pump;
        FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
        TDM dm(programDir, dialogs, info, pump, clock);
        dm.DMCreate();
        QVERIFY(dm.ConnectFailed);
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join(u'\n')));
        QFile log(programDir + QStringLiteral("Error.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("vrnctl migrate"));
    }
};

QTEST_GUILESS_MAIN(TestServerFaults)
#include "test_server_faults.moc"
