#include "base/ProgramDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

// Where the programs keep their data: a build tree or a copied folder keeps them beside the
// program, an installed program in the user's data folder.
class TestProgramDir : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void installedDataDirIsBesideBin();
};

void TestProgramDir::resolve_data() {
    // The layout under a temporary root: "bin" is a program folder, "share/vrn" marks it as
    // installed, "gone" does not exist (not writable even for root).
    QTest::addColumn<QString>("vrnHome");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("VRN_HOME wins") << "own"
                                   << "bin" << false << "xdg"
                                   << "own/";
    QTest::newRow("VRN_HOME wins over installed") << "own"
                                                  << "bin" << true << "xdg"
                                                  << "own/";
    QTest::newRow("writable program folder") << ""
                                             << "bin" << false << "xdg"
                                             << "bin/";
    QTest::newRow("installed, even where writable") << ""
                                                    << "bin" << true << "xdg"
                                                    << "xdg/vrn/";
    QTest::newRow("program folder not writable") << ""
                                                 << "gone" << false << "xdg"
                                                 << "xdg/vrn/";
    QTest::newRow("no XDG_DATA_HOME") << ""
                                      << "gone" << false << ""
                                      << "home/.local/share/vrn/";
}

void TestProgramDir::resolve() {
    QFETCH(QString, vrnHome);
    QFETCH(QString, appDir);
    QFETCH(bool, installed);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(root + QStringLiteral("bin")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("home")));
    if (installed)
        QVERIFY(QDir().mkpath(root + QStringLiteral("share/vrn")));
    const auto setOrUnset = [&root](const char* name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(root + value));
    };
    setOrUnset("VRN_HOME", vrnHome);
    setOrUnset("XDG_DATA_HOME", xdgDataHome);
    setOrUnset("HOME", QStringLiteral("home"));
    QCOMPARE(resolveProgramDir(root + appDir), root + expected);
}

void TestProgramDir::installedDataDirIsBesideBin() {
    QCOMPARE(installedDataDir(QStringLiteral("/usr/bin")), QStringLiteral("/usr/share/vrn/"));
    QCOMPARE(installedDataDir(QStringLiteral("/opt/x/bin/")), QStringLiteral("/opt/x/share/vrn/"));
}

QTEST_GUILESS_MAIN(TestProgramDir)
#include "test_programdir.moc"
