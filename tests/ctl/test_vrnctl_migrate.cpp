// Moving a shop onto a database server: every export is byte-equal afterwards, and every refusal
// leaves both sides as they were.
#include "data/Database.h"
#include "data/Schema.h"
#include "data/ServerSetting.h"
#include "support/TestEngine.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

namespace {

// Result of one vrnctl process. The initial rc of -1 survives only when the process never started
// or did not finish in time, so it can't be mistaken for an exit code such as the 1 that the
// refusal tests expect.
struct Run {
    int rc = -1;
    QByteArray out;
    QString err;
};

// Runs the tool as a separate process and blocks until it ends. The binary is looked up in the
// directory named by VRN_BIN_DIR, which must be set in the environment of the test.
Run vrnctl(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"), args);
    Run r;
    // The limit is in milliseconds, so five minutes. On a timeout the early return destroys the
    // QProcess, which kills the child.
    if (!p.waitForFinished(300000))
        return r;
    // exitCode() means something only after a normal exit; a crash is reported as -2 instead.
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Output stays as raw bytes because exports are compared byte for byte; only the error text is
    // decoded, for matching the Czech messages.
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Takes a snapshot of a shop through the tool itself, one export process per table, keyed by table
// name. Two snapshots can be compared with ==, whichever database the shop uses at the time.
QMap<QString, QByteArray> exports(const QString& dir) {
    QMap<QString, QByteArray> all;
    for (const TableDef& def : allTables()) {
        const Run r = vrnctl({QStringLiteral("export"), dir, def.name});
        if (r.rc != 0)
            qWarning() << "export" << def.name << r.err;
        all.insert(def.name, r.rc == 0 ? r.out : QByteArray("export failed"));
    }
    return all;
}

// Counts only tables named by allTables(); anything else in the database is ignored. Zero
// therefore means that none of the program's tables are there.
int tableCount(const QString& connection) {
    Database db(Database::ServerTag{}, connection, Database::OpenMode::MustExist);
    int n = 0;
    for (const TableDef& def : allTables())
        n += db.tableExists(def.name) ? 1 : 0;
    return n;
}

} // namespace

class TestVrnctlMigrate : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // The trailing slash is part of the result. The same name gives the same directory in every
    // test of this class, so each test picks names of its own.
    QString dir(const QString& name) const { return m_root.path() + u'/' + name + u'/'; }

private Q_SLOTS:
    void demoShopMovesWithEveryExportByteEqual() {
        const QString shop = dir(QStringLiteral("shop"));
        const Run demo =
            vrnctl({QStringLiteral("demo"), shop, QStringLiteral("--contracts"),
                    QStringLiteral("300"), QStringLiteral("--cash"), QStringLiteral("900")});
        QVERIFY2(demo.rc == 0, qPrintable(demo.err));
        // Must be taken before the move, as the same directory is exported again afterwards for
        // comparison.
        const auto before = exports(shop);
        const QString target = testengine::freshServerDatabase();

        const Run moved = vrnctl({QStringLiteral("migrate"), shop, QStringLiteral("--to"), target});
        QVERIFY2(moved.rc == 0, qPrintable(moved.err));
        // The shop's own setting must now name the target, so that the exports below are read
        // through the new connection.
        QCOMPARE(serverConnection(shop), target);
        // A fixed number, not the size of allTables(): it has to be updated when the program gains
        // or loses a table.
        QCOMPARE(tableCount(target), 11);
        const auto after = exports(shop);
        for (auto it = before.begin(); it != before.end(); ++it) {
            QVERIFY2(it.value().size() > 0, qPrintable(it.key()));
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // New records on the server continue the counters of the embedded database.
        Database db(Database::ServerTag{}, target, Database::OpenMode::MustExist);
        QVERIFY(db.readCounter(QStringLiteral("Smlouvy")) > 0);

        // A second shop into the same database is refused, and neither side changes.
        const QString second = dir(QStringLiteral("second"));
        QCOMPARE(vrnctl({QStringLiteral("init"), second}).rc, 0);
        const Run again =
            vrnctl({QStringLiteral("migrate"), second, QStringLiteral("--to"), target});
        QCOMPARE(again.rc, 1);
        QVERIFY2(again.err.contains(QStringLiteral("už obsahuje tabulky programu")),
                 qPrintable(again.err));
        QVERIFY(serverConnection(second).isEmpty());
        // The shop already lives in the target, so this comparison also shows that the refused
        // move left the server's data alone.
        QVERIFY(exports(shop) == before);

        // The moved shop itself has nothing left to move.
        const Run twice = vrnctl({QStringLiteral("migrate"), shop, QStringLiteral("--to"),
                                  testengine::freshServerDatabase()});
        QCOMPARE(twice.rc, 1);
        QVERIFY2(twice.err.contains(QStringLiteral("už používá databázový server")),
                 qPrintable(twice.err));
    }

    // An empty connection is a marker: the test then creates a real database and also checks that
    // it stayed empty.
    void refusalsChangeNothing_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown host")
            << "host=/nonexistent/socket/dir port=5 dbname=x user=x" << true
            << "K databázovému serveru /nonexistent/socket/dir/x se nelze připojit";
        QTest::newRow("password in the text")
            << "host=server dbname=vrn password=tajne" << true << "heslo se do nastavení neukládá";
        QTest::newRow("no host") << "dbname=vrn" << true << "chybí server";
        QTest::newRow("directory without a database") << "" << false << "není databáze programu";
    }
    void refusalsChangeNothing() {
        QFETCH(QString, connection);
        QFETCH(bool, withDatabase);
        QFETCH(QString, message);
        // The row name becomes the directory name, with spaces replaced: "unknown host" gives
        // "unknown_host". Each row thus works in a fresh directory.
        const QString shop = dir(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        if (withDatabase)
            QCOMPARE(vrnctl({QStringLiteral("init"), shop}).rc, 0);
        // A real, empty server database where the row names none.
        const QString target =
            connection.isEmpty() ? testengine::freshServerDatabase() : connection;
        const Run r = vrnctl({QStringLiteral("migrate"), shop, QStringLiteral("--to"), target});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(serverConnection(shop).isEmpty());
        // Checked besides the empty connection above, since a refused move must not leave even a
        // setting file behind.
        QVERIFY(!QFile::exists(serverSettingFile(shop)));
        if (connection.isEmpty())
            QCOMPARE(tableCount(target), 0);
    }

    // A setting that names another database (the server's own, an empty one) or smuggles a
    // second option past the check: check refuses it, the first with the remedy.
    void checkRefusesADatabaseThatIsNotTheShops() {
        const QString shop = dir(QStringLiteral("foreign"));
        // No init runs here, so the directory has to be made by hand before the setting is written
        // into it.
        QDir().mkpath(shop);
        const QString target = testengine::freshServerDatabase();
        // Writing the setting directly bypasses migrate, which leaves the target without the
        // program's tables.
        saveServerConnection(shop, target);
        const Run r = vrnctl({QStringLiteral("check"), shop});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains(QStringLiteral("neobsahuje tabulky programu")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("vrnctl migrate")), qPrintable(r.err));
        // The check only reports the missing tables; it must not create them.
        QCOMPARE(tableCount(target), 0);

        QString smuggled = target;
        // Removes the real database name together with the space before it, so that the only
        // dbname left is the one behind the semicolon. For example, "host=h dbname=a user=u"
        // becomes "host=h user=u;dbname=postgres".
        smuggled.replace(QRegularExpression(QStringLiteral(" dbname=\\S+")), QString());
        smuggled += QStringLiteral(";dbname=postgres");
        saveServerConnection(shop, smuggled);
        const Run s2 = vrnctl({QStringLiteral("check"), shop});
        QCOMPARE(s2.rc, 1);
        QVERIFY2(s2.err.contains(QStringLiteral("středník není v nastavení dovolen")),
                 qPrintable(s2.err));
    }

    void wrongDatabaseNameIsReportedWithTheServersWords() {
        const QString shop = dir(QStringLiteral("wrongdb"));
        QCOMPARE(vrnctl({QStringLiteral("init"), shop}).rc, 0);
        QString target = testengine::freshServerDatabase();
        // Only the name is swapped; host and the other parts stay valid, so the server is reached
        // and the refusal concerns the database. "host=h dbname=a" becomes "host=h
        // dbname=neni_takova".
        target.replace(QRegularExpression(QStringLiteral("dbname=\\S+")),
                       QStringLiteral("dbname=neni_takova"));
        const Run r = vrnctl({QStringLiteral("migrate"), shop, QStringLiteral("--to"), target});
        QCOMPARE(r.rc, 1);
        // The message has to carry the wrong name, so the user can see which part of the
        // connection to correct.
        QVERIFY2(r.err.contains(QStringLiteral("neni_takova")), qPrintable(r.err));
        QVERIFY(serverConnection(shop).isEmpty());
    }
};

// The GUI-less main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestVrnctlMigrate)
#include "test_vrnctl_migrate.moc"
