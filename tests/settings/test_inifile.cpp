/*
 * Checks the ini reader and writer, and the window placement code on top of them, against real
 * files in temporary folders. Most tests write through one IniFile and then look at the raw bytes
 * or open a second IniFile on the same path, so the compared value has been through the disk. The
 * data-driven tests take their rows from the function of the same name ending in _data. The screen
 * fitting test gets its screens as plain rectangles, so the program runs without a display.
 */
#include "base/IniFile.h"
#include "settings/WindowPlacement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void czechTextIsWindows1250OnDiskAndReadsBack();
    void valuesKeepBlanksAndNamesIgnoreCase();
    void booleans_data();
    void booleans();
    void integersFallBackToDefault();
    void lineBreaks_data();
    void lineBreaks();
    void everyWriteReachesTheFile();
    void unwritableFolderIsReported();
    void placementRoundTrip();
    void placementFromDamagedSection();
    void placementFitsTheScreens_data();
    void placementFitsTheScreens();
};

// Gives an empty array when the file cannot be opened, so a file that was never written fails the
// caller's content check.
static QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestIniFile::czechTextIsWindows1250OnDiskAndReadsBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zalohy.ini"));
    {
        // The writer lives in its own block, so it is destroyed before the bytes are checked.
        IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("Zálohování"), QStringLiteral("Cesta k datům"),
                                QStringLiteral("C:\\ZÁLOHA\\")));
    }
    const QByteArray bytes = fileBytes(path);
    // "á" is 0xE1 and "ů" 0xF9 in Windows-1250; no UTF-8 sequences on disk.
    QVERIFY(bytes.contains("[Z\xE1lohov\xE1n\xED]"));
    // 0xC1 is the capital "Á". The backslashes stand single on disk, also the last one right
    // before the line end, so default options do not escape them, and the line ends with CR LF.
    QVERIFY(bytes.contains("Cesta k dat\xF9m=C:\\Z\xC1LOHA\\\r\n"));
    IniFile again(path);
    // Section and key are asked for in another case than they were written, "Ů" for "ů" included,
    // so the comparison must fold Czech letters and not just ASCII.
    QCOMPARE(again.readString(QStringLiteral("zálohování"), QStringLiteral("CESTA K DATŮM"), {}),
             QStringLiteral("C:\\ZÁLOHA\\"));
}

void TestIniFile::valuesKeepBlanksAndNamesIgnoreCase() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Written past IniFile, so the parser meets forms typed by hand: blanks around a name, a line
    // with no equals sign and a header repeated in another case.
    f.write("; comment\r\n[Sekce]\r\n Klic =  dva blanky \r\nprazdny=\r\nbez rovnitka\r\n"
            "[sekce]\r\nDalsi=x\r\n");
    f.close();
    IniFile ini(path);
    // Blanks around the name are dropped, or " Klic " would not be found as "klic". Those of the
    // value stay: two in front and one behind.
    QCOMPARE(ini.readString(QStringLiteral("SEKCE"), QStringLiteral("klic"), {}),
             QStringLiteral("  dva blanky "));
    // A key that exists with nothing after the equals sign gives an empty string. The default "d"
    // is for a key that is absent, as the next check shows.
    QCOMPARE(
        ini.readString(QStringLiteral("Sekce"), QStringLiteral("prazdny"), QStringLiteral("d")),
        QString());
    QCOMPARE(ini.readString(QStringLiteral("Sekce"), QStringLiteral("chybi"), QStringLiteral("d")),
             QStringLiteral("d"));
    // A repeated section header continues the same section.
    QCOMPARE(ini.sections().size(), 1);
    QCOMPARE(ini.readString(QStringLiteral("Sekce"), QStringLiteral("Dalsi"), {}),
             QStringLiteral("x"));
    // Values without a section go to SETUP.
    QVERIFY(ini.writeString(QString(), QStringLiteral("k"), QStringLiteral("v")));
    QVERIFY(ini.hasKey(QStringLiteral("SETUP"), QStringLiteral("K")));
}

// In the first six rows the default is the opposite of the expected result, so a reader that
// ignored the stored text would fail them. In the last two the text is not recognised and the
// default must come back.
void TestIniFile::booleans_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    QTest::newRow("PRAVDA") << "PRAVDA" << false << true;
    QTest::newRow("ano lower") << "ano" << false << true;
    QTest::newRow("A") << "A" << false << true;
    QTest::newRow("NEPRAVDA") << "NEPRAVDA" << true << false;
    QTest::newRow("NE") << "NE" << true << false;
    QTest::newRow("N") << "N" << true << false;
    QTest::newRow("1 is no text of ours") << "1" << false << false;
    QTest::newRow("garbage keeps default") << "možná" << true << true;
}

void TestIniFile::booleans() {
    QFETCH(QString, stored);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("b.ini")));
    QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("b"), stored));
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("b"), def), expected);
    // Writing true must give the same word that the first row reads as true.
    QVERIFY(ini.writeBool(QStringLiteral("S"), QStringLiteral("w"), true));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("w"), {}),
             QStringLiteral("PRAVDA"));
}

void TestIniFile::integersFallBackToDefault() {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("i.ini")));
    // Blanks around a number are accepted, so " 7 " reads as 7. "7x" is not cut down to 7 but
    // gives the default 3, and the absent key "c" gives -1.
    QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral(" 7 ")));
    QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("7x")));
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("a"), 0), 7);
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("b"), 3), 3);
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("c"), -1), -1);
}

void TestIniFile::lineBreaks_data() {
    QTest::addColumn<bool>("encode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("encoded break") << true << "a\r\nb\nc"
                                   << "a\r\nb\nc";
    // The path holds a backslash followed by "n". With encoding on, backslashes must be escaped
    // too, or reading back would turn that pair into a line break.
    QTest::newRow("encoded backslashes") << true << "C:\\new\\"
                                         << "C:\\new\\";
    QTest::newRow("plain path stays") << false << "C:\\new\\"
                                      << "C:\\new\\";
    // Without encoding a break cannot be kept. The CR LF pair becomes one blank, not two.
    QTest::newRow("plain break becomes blank") << false << "a\r\nb"
                                               << "a b";
}

void TestIniFile::lineBreaks() {
    QFETCH(bool, encode);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.ini"));
    IniFile::Options o;
    o.encodeLineBreaks = encode;
    {
        IniFile ini(path, o);
        QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("v"), value));
        // A second key after the tested value lets the count of 2 below show that neither a break
        // nor a closing backslash upset the lines that follow.
        QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("next"), QStringLiteral("x")));
    }
    // The reader gets the same options as the writer, since only they tell whether a backslash in
    // the file starts an escape.
    IniFile again(path, o);
    QCOMPARE(again.readString(QStringLiteral("S"), QStringLiteral("v"), {}), readBack);
    QCOMPARE(again.keys(QStringLiteral("S")).size(), 2);
}

void TestIniFile::everyWriteReachesTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SETUP.INI"));
    IniFile ini(path);
    QVERIFY(ini.writeInteger(QStringLiteral("Sklad zboží"), QStringLiteral("Left"), 10));
    // Without any close or flush the next reader already sees the value.
    IniFile reader(path);
    QCOMPARE(reader.readInteger(QStringLiteral("Sklad zboží"), QStringLiteral("Left"), 0), 10);
    {
        // While the batch is open its writes are held back: the reader loads the file again and
        // still finds no "Top". finish() writes them and returns whether that worked.
        IniFile::Batch batch(ini);
        ini.writeInteger(QStringLiteral("Sklad zboží"), QStringLiteral("Top"), 20);
        QVERIFY(reader.reload());
        QVERIFY(!reader.hasKey(QStringLiteral("Sklad zboží"), QStringLiteral("Top")));
        QVERIFY(batch.finish());
    }
    QVERIFY(reader.reload());
    QCOMPARE(reader.readInteger(QStringLiteral("Sklad zboží"), QStringLiteral("Top"), 0), 20);
}

void TestIniFile::unwritableFolderIsReported() {
    IniFile ini(QStringLiteral("/nonexistent-folder-vrn/SETUP.INI"));
    // The parent folder does not exist, so the write must return false and leave a text in
    // errorString().
    QVERIFY(!ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    QVERIFY(!ini.errorString().isEmpty());
}

void TestIniFile::placementRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SETUP.INI"));
    IniFile ini(path);
    // The negative top must survive the round trip, as a window may stand above the origin of the
    // main screen.
    WindowPlacement p{15, -20, 640, 480, WindowPlacement::Maximized};
    QVERIFY(writeWindowPlacement(ini, QStringLiteral("Nastavení uživatelů"), p));
    WindowPlacement q{1, 2, 3, 4, WindowPlacement::Normal};
    // The last argument leaves the size out. The 3 by 4 given here must therefore not come back,
    // and the width reads as 0.
    QVERIFY(writeWindowPlacement(ini, QStringLiteral("Prodej zboží"), q, false));
    IniFile again(path);
    const auto r = readWindowPlacement(again, QStringLiteral("Nastavení uživatelů"));
    QVERIFY(r);
    QCOMPARE(r->left, 15);
    QCOMPARE(r->top, -20);
    QCOMPARE(r->width, 640);
    QCOMPARE(r->height, 480);
    QCOMPARE(r->state, WindowPlacement::Maximized);
    const auto s = readWindowPlacement(again, QStringLiteral("Prodej zboží"));
    QVERIFY(s);
    QCOMPARE(s->width, 0); // no size kept: the window keeps its designed size
    QVERIFY(!again.hasKey(QStringLiteral("Prodej zboží"), QStringLiteral("Width")));
}

void TestIniFile::placementFromDamagedSection() {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("SETUP.INI")));
    QVERIFY(!readWindowPlacement(ini, QStringLiteral("Firmy")));
    // "Left" is not a number, so there is no placement at all, although "Top" is valid.
    ini.writeString(QStringLiteral("Firmy"), QStringLiteral("Left"), QStringLiteral("x"));
    ini.writeString(QStringLiteral("Firmy"), QStringLiteral("Top"), QStringLiteral("5"));
    QVERIFY(!readWindowPlacement(ini, QStringLiteral("Firmy")));
    ini.writeString(QStringLiteral("Firmy"), QStringLiteral("Left"), QStringLiteral("5"));
    // A state outside the known ones does not reject the placement. The position is kept and the
    // state becomes Normal.
    ini.writeString(QStringLiteral("Firmy"), QStringLiteral("State"), QStringLiteral("9"));
    const auto p = readWindowPlacement(ini, QStringLiteral("Firmy"));
    QVERIFY(p);
    QCOMPARE(p->state, WindowPlacement::Normal);
}

void TestIniFile::placementFitsTheScreens_data() {
    QTest::addColumn<QList<qint64>>("stored"); // left, top, width, height
    QTest::addColumn<QRect>("fitted");
    // Two screens: 1920x1040 available at the origin, 1280x1024 to its right.
    QTest::newRow("fits as stored") << QList<qint64>{100, 50, 800, 600} << QRect(100, 50, 800, 600);
    QTest::newRow("on the second screen")
        << QList<qint64>{2000, 100, 640, 480} << QRect(2000, 100, 640, 480);
    QTest::newRow("size 30000") << QList<qint64>{10, 10, 30000, 30000} << QRect(0, 0, 1920, 1040);
    QTest::newRow("size 2147483647")
        << QList<qint64>{10, 10, 2147483647, 2147483647} << QRect(0, 0, 1920, 1040);
    // No screen overlaps this window, and the expected place is on the first one: 1920 - 640 =
    // 1280. Left plus width exceeds 32 bits, hence the qint64 values.
    QTest::newRow("left 2147483647")
        << QList<qint64>{2147483647, 10, 640, 480} << QRect(1280, 10, 640, 480);
    QTest::newRow("far up and left")
        << QList<qint64>{-2147483647, -2147483647, 640, 480} << QRect(0, 0, 640, 480);
    // The second screen ends at 1920 + 1280 = 3200 and at 1024, so the window moves to 3200 - 640
    // = 2560 and 1024 - 480 = 544.
    QTest::newRow("half off the right edge")
        << QList<qint64>{2900, 900, 640, 480} << QRect(2560, 544, 640, 480);
    // The window spans 1800 to 2800, with 120 pixels on the first screen and 880 on the second.
    // The larger share decides, and left moves to 1920.
    QTest::newRow("mostly on the second screen")
        << QList<qint64>{1800, 0, 1000, 500} << QRect(1920, 0, 1000, 500);
}

void TestIniFile::placementFitsTheScreens() {
    QFETCH(QList<qint64>, stored);
    QFETCH(QRect, fitted);
    const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const auto r = fitToScreens(stored[0], stored[1], stored[2], stored[3], screens);
    QVERIFY(r);
    QCOMPARE(*r, fitted);
    // With no screens there is nothing to fit into, so the result is empty and not a guessed
    // rectangle.
    QVERIFY(!fitToScreens(0, 0, 10, 10, {}));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
