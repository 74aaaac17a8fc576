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
