/*
 * Tests the About window TFormAbout and the functions behind its texts: projectState(),
 * revisionFromMarker() and changeListPath(). The table-driven tests get their rows from the
 * matching _data slot, and Qt Test runs the test function once per row. The window tests build
 * TFormAbout from a program directory and a program file path, show it, then read its labels and
 * list. Those directories are temporary and filled by the test, except in shippedChangeList(),
 * which reads the change list delivered with the build.
 */
#include "app/VersionInfo.h"
#include "app/ui/FormAbout.h"
#include "base/CzechText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

class TestFormAbout : public QObject {
    Q_OBJECT
private slots:
    void projectState_data();
    void projectState();
    void revision_data();
    void revision();
    void versionPanel();
    void changeListEachShowing();
    void changeListLookup_data();
    void changeListLookup();
    void shippedChangeList();
};

void TestFormAbout::projectState_data() {
    // Bit 0 is debug and bit 4 is special, so 0b00110 (6) means patch and pre-release together.
    QTest::addColumn<int>("flags"); // debug, patch, pre-release, private, special
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << "distribuční verze";
    // With all five flags set the debug text is expected, so debug has to be tested ahead of the
    // other four.
    QTest::newRow("debug wins") << 0b11111 << "testovací verze";
    QTest::newRow("patch before pre-release") << 0b00110 << "opravaná záplata";
    QTest::newRow("pre-release") << 0b00100 << "předdistribuční verze";
    QTest::newRow("private") << 0b01000 << "soukromý překlad";
    QTest::newRow("special") << 0b10000 << "speciální překlad";
}

void TestFormAbout::projectState() {
    QFETCH(int, flags);
    QFETCH(QString, expected);
    VersionInfo v;
    // Each mask isolates one bit. For flags 6, 6 & 2 and 6 & 4 are non-zero, so patched and
    // preRelease become true and the other three stay false.
    v.debug = flags & 1;
    v.patched = flags & 2;
    v.preRelease = flags & 4;
    v.privateBuild = flags & 8;
    v.specialBuild = flags & 16;
    QCOMPARE(vrn::projectState(v), expected);
}

void TestFormAbout::revision_data() {
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("expected");
    QTest::newRow("svn") << "$Rev: 123 $"
                         << "123";
    QTest::newRow("extra blanks") << "$Rev:   7   $"
                                  << "7";
    QTest::newRow("empty") << ""
                           << "-";
    QTest::newRow("no number") << "$Rev: $"
                               << "-";
    // The blank after the colon is part of the format: without it the digit 5 is not taken and the
    // result is the dash used for an unknown revision.
    QTest::newRow("no blank") << "$Rev:5$"
                              << "-";
}

void TestFormAbout::revision() {
    QFETCH(QString, marker);
    QFETCH(QString, expected);
    QCOMPARE(revisionFromMarker(marker), expected);
}

void TestFormAbout::versionPanel() {
    QTemporaryDir tmp;
    // The directory is passed with its trailing slash, because file names are appended to it
    // directly.
    TFormAbout about(tmp.path() + QLatin1Char('/'), QStringLiteral("/opt/vrn/vrn"));
    QCOMPARE(about.windowTitle(), QStringLiteral("O programu...."));
    QCOMPARE(about.valueLabel(QStringLiteral("Verze systému:"))->text(),
             QStringLiteral("Windows 95, 98 , Mil, NT"));
    QCOMPARE(about.valueLabel(QStringLiteral("Signatura:"))->text(), QStringLiteral("4277077181"));
    QCOMPARE(about.valueLabel(QStringLiteral("Verze produktu:"))->text(),
             QStringLiteral(VRN_VERSION));
    // The state depends on how the program was built, so the test asks for some text and not for a
    // fixed one.
    QVERIFY(!about.valueLabel(QStringLiteral("Stav projektu:"))->text().isEmpty());
    QVERIFY(about.valueLabel(QStringLiteral("Ochrané známky:")));
    // The build's git revision: commit count and commit, or unknown outside git.
    const QString revision = about.valueLabel(QStringLiteral("Revize programu:"))->text();
    // Accepts for example "412 (a1b2c3d)": a decimal count, then at least seven lower-case hex
    // digits in brackets.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+ \\([0-9a-f]{7,}\\)$"))
                     .match(revision)
                     .hasMatch() ||
                 revision == QStringLiteral("neznámá"),
             qPrintable(revision));
    about.show();
    QCOMPARE(about.panels->currentWidget(), about.panelVerze);
    about.tlZmeny->click();
    QCOMPARE(about.panels->currentWidget(), about.panelZmeny);
    about.tlProgram->click();
    QCOMPARE(about.panels->currentWidget(), about.panelVerze);
    about.tlZavrit->click();
    QVERIFY(!about.isVisible());
}

void TestFormAbout::changeListEachShowing() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    TFormAbout about(dir, QStringLiteral("/opt/vrn/vrn"));
    about.show();
    // A missing file does not leave the list empty: its one item is a message with the full path.
    QCOMPARE(about.lbZmeny->count(), 1);
    QCOMPARE(about.lbZmeny->item(0)->text(),
             QStringLiteral("Soubor \"") + dir + QStringLiteral("vrn.zme\" nenalezen!"));
    about.hide();
    QFile f(dir + QStringLiteral("vrn.zme"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(toWindows1250(QStringLiteral("1.0 první verze\r\n1.1 oprava tisku faktur\r\n")));
    f.close();
    about.show(); // read again on every showing
    // Two lines, each ended by CRLF, must give two items: the last line end adds no empty third
    // one, and no carriage return may stay in the text.
    QCOMPARE(about.lbZmeny->count(), 2);
    QCOMPARE(about.lbZmeny->item(1)->text(), QStringLiteral("1.1 oprava tisku faktur"));
}

void TestFormAbout::changeListLookup_data() {
    // Under a temporary root: the program file bin/vrn, the program directory data/, the
    // installed copy share/vrn/vrn.zme.
    QTest::addColumn<bool>("inProgramDir");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("program directory first") << true << true << "data/vrn.zme";
    QTest::newRow("else the installed one") << false << true << "share/vrn/vrn.zme";
    QTest::newRow("neither: the program directory's") << false << false << "data/vrn.zme";
}

void TestFormAbout::changeListLookup() {
    QFETCH(bool, inProgramDir);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    // A failed QVERIFY in here leaves only the lambda; the failure is recorded but the test
    // function goes on.
    const auto put = [&root](const QString& path) {
        QVERIFY(QDir().mkpath(QFileInfo(root + path).path()));
        QFile f(root + path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content of each file is its own relative path, so the first line shown in the window
        // tells which copy was read.
        f.write(path.toLatin1());
    };
    if (inProgramDir)
        put(QStringLiteral("data/vrn.zme"));
    if (installed)
        put(QStringLiteral("share/vrn/vrn.zme"));
    const QString programDir = root + QStringLiteral("data/");
    const QString programFile = root + QStringLiteral("bin/vrn");
    QCOMPARE(changeListPath(programDir, programFile), root + expected);
    // The window reads the same file (or names it as missing).
    TFormAbout about(programDir, programFile);
    about.show();
    const QString first = about.lbZmeny->item(0)->text();
    // With a file present the first item equals the expected relative path. In the row with
    // neither file it is the "not found" message, which must name the path in the program
    // directory.
    QVERIFY2(first == expected || first.contains(root + expected), qPrintable(first));
}

// The build puts the changes file beside the program, where the window looks for it.
void TestFormAbout::shippedChangeList() {
    // The test run must set this variable to the directory of the built program; an unset variable
    // reads as empty and fails the next check.
    const QString bin = qEnvironmentVariable("VRN_BIN_DIR");
    QVERIFY(!bin.isEmpty());
    TFormAbout about(bin + QLatin1Char('/'), bin + QStringLiteral("/vrn"));
    about.show();
    QStringList lines;
    for (int i = 0; i < about.lbZmeny->count(); ++i)
        lines.append(about.lbZmeny->item(i)->text());
    // More than ten lines rules out the single item shown for a missing file.
    QVERIFY2(lines.size() > 10, qPrintable(lines.join(u'\n')));
    QVERIFY(!lines.first().startsWith(QStringLiteral("Soubor \"")));
    // Stored in Windows-1250 like every text file of the program, read back as Czech.
    QVERIFY(lines.join(u'\n').contains(QStringLiteral("Okno „O programu“ ukazuje revizi")));
    // The newest entry is the running version's: the list is kept with each release.
    const QStringList entries = lines.filter(QRegularExpression(QStringLiteral("^Verze ")));
    QVERIFY(!entries.isEmpty());
    const QString newest = QStringLiteral("Verze ") + QStringLiteral(VRN_VERSION);
    // The blank after the number keeps longer versions apart: for version 1.2, "Verze 1.2 (date)"
    // passes but "Verze 1.20" does not.
    QVERIFY2(entries.first() == newest || entries.first().startsWith(newest + u' '),
             qPrintable(entries.first()));
}

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestFormAbout)
#include "test_formabout.moc"
