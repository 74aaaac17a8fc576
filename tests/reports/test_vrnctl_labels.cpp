// vrnctl labels: the goods label sheet written to PDF without a window, printed at 300 dpi and
// read back by a barcode reader; every label must name its own item.
#include "ReportsFixture.h"

#include "settings/BarcodeSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace vrn;

namespace {

struct Run {
    // rc holds the exit code after a normal exit and -1 after a crash, so a crashed program cannot
    // pass for one that ended with a code of its own.
    int rc = -1;
    QString out;
    QString err;
};

// Blocks for up to two minutes, then collects both output channels whole. The text is decoded as
// UTF-8 so that Czech messages compare equal to the literals in the tests.
Run run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Run vrnctl(const QStringList& args) {
    // VRN_BIN_DIR has to name the directory with the built program. The subcommand is put in front
    // here, so callers pass only what follows "labels".
    return run(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"),
               QStringList{QStringLiteral("labels")} + args);
}

// Codes 1..3 with evidence numbers that need set B, set C and both; 27 items fill one sheet
// of 24 labels and three of the next.
struct Goods : ReportsFixture {
    // The expected label texts, sorted the same way as the result of decodedCodes so that the two
    // lists compare directly.
    QStringList all;
    QStringList ofCode2;
    Goods() {
        const qint64 numbers[] = {1, 7, 42, 123, 4567, 100001, 2, 99, 1000};
        for (qint64 code = 1; code <= 3; ++code)
            for (qint64 n : numbers) {
                // Only code 2 gets "V opravě", so a filter on Poloha selects exactly its nine
                // items.
                add(*dm->tabSklad, {{"Kod", QString::number(code)},
                                    {"Ev_cislo", QString::number(n)},
                                    {"Popis", QStringLiteral("Příklepová vrtačka č. %1").arg(n)},
                                    {"Poloha", code == 2 ? QStringLiteral("V opravě")
                                                         : QStringLiteral("Na skladě")}});
                // The text the barcode must carry, code and evidence number joined by a hyphen:
                // code 3 with number 100001 gives "3-100001".
                const QString text = QStringLiteral("%1-%2").arg(code).arg(n);
                all << text;
                if (code == 2)
                    ofCode2 << text;
            }
        // The data module is shut down before a test starts vrnctl, a separate process, on the
        // same directory.
        dm->DMDestroy();
        // This is a string sort, so "1-100001" comes before "1-2". Both sides use it, which makes
        // the order of labels on the page irrelevant while a missing or repeated label still
        // shows.
        all.sort();
        ofCode2.sort();
    }
};

// Every code on the pages of a PDF, sorted.
QStringList decodedCodes(const QString& pdf, const QString& prefix) {
    // pdftoppm writes one picture per page and builds the names from prefix; -gray makes them .pgm
    // files, which the search below relies on.
    const Run ppm = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                     QStringLiteral("-gray"), pdf, prefix});
    // A failed conversion returns a single line of error text, which can equal neither expected
    // list, so the comparison in the test fails.
    if (ppm.rc != 0)
        return {QStringLiteral("pdftoppm failed: ") + ppm.err};
    QStringList pages;
    // Picks up whatever starts with the prefix, so two calls in one directory need prefixes that
    // do not begin alike, such as "vse" and "oprava".
    for (const QFileInfo& f : QFileInfo(prefix).dir().entryInfoList(
             {QFileInfo(prefix).fileName() + QStringLiteral("*.pgm")}))
        pages << f.filePath();
    // The order of the -S options matters: the first turns all symbologies off, the second turns
    // Code 128 back on. With --raw each code comes alone on its line, without the name of its
    // type.
    const Run zbar =
        run(QStringLiteral("zbarimg"),
            QStringList{QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                        QStringLiteral("-Scode128.enable")} +
                pages);
    QStringList codes = zbar.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

// Takes the number after the six characters of "Pages:", so "Pages:   2" gives 2. Without such a
// line the result is -1, which no expected count equals.
int pdfPages(const QString& pdf) {
    const Run info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

class TestVrnctlLabels : public QObject {
    Q_OBJECT
private slots:
    void everyLabelDecodesToItsItem();
    void refusals_data();
    void refusals();
};

void TestVrnctlLabels::everyLabelDecodesToItsItem() {
    // Checked before the fixture is built, so a machine without the reader skips the whole test at
    // once.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    Goods g;
    const QString pdf = g.dir + QStringLiteral("stitky.pdf");
    Run r = vrnctl({g.dir, QStringLiteral("--out"), pdf});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("Štítků: 27, soubor %1").arg(pdf));
    // 27 labels at 24 to a sheet need a second page for the last three.
    QCOMPARE(pdfPages(pdf), 2);
    // The bars are vector shapes: the PDF holds no pictures.
    const Run images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // pdfimages -list prints two heading lines even when it finds nothing; one embedded picture
    // would add a third.
    QCOMPARE(images.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2); // headings
    QCOMPARE(decodedCodes(pdf, g.dir + QStringLiteral("vse")), g.all);
    // The human-readable value and the description are printed too.
    const Run text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.out.contains(QStringLiteral("3-100001")));
    QVERIFY(text.out.contains(QStringLiteral("Příklepová vrtačka č. 4567")));

    // The data layer's filter picks the items; margins from the settings move the labels.
    BarcodeSettings settings;
    // The settings are saved into the directory before the second run, because the new process can
    // learn the margins only from there. The labels must still decode after the shift.
    settings.topMargin = 1;
    settings.leftMargin = 2;
    QVERIFY(settings.save(g.dir));
    const QString some = g.dir + QStringLiteral("oprava.pdf");
    r = vrnctl({g.dir, QStringLiteral("--filter"), QStringLiteral("Poloha='V opravě'"),
                QStringLiteral("--out"), some});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(pdfPages(some), 1);
    QCOMPARE(decodedCodes(some, g.dir + QStringLiteral("oprava")), g.ofCode2);
}

void TestVrnctlLabels::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("message");
    // The arguments are empty here, but refusals still adds the directory, so what is lacking is
    // --out. Rows with code 2 concern the command line, rows with code 1 the filter and its
    // result.
    QTest::newRow("no output") << QStringList{} << 2 << "Použití: vrnctl labels";
    QTest::newRow("not a pdf") << QStringList{"--out", "@stitky.png"} << 2 << "nemá příponu .pdf";
    QTest::newRow("bad filter") << QStringList{"--filter", "Poloha=='x", "--out", "@stitky.pdf"}
                                << 1 << "";
    // The filter is well formed, but the fixture's codes end at 3, so it selects nothing.
    QTest::newRow("nothing matches") << QStringList{"--filter", "Kod=99", "--out", "@stitky.pdf"}
                                     << 1 << "Filtru neodpovídá žádné zboží";
}

// A refusal is a Czech message, a non-zero exit and no file.
void TestVrnctlLabels::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, message);
    Goods g;
    // The rows are built before the temporary directory exists, so "@" marks its place:
    // "@stitky.pdf" becomes the full path here. args is a local copy, so the row itself stays
    // unchanged.
    for (QString& a : args)
        a.replace(QLatin1Char('@'), g.dir);
    const Run r = vrnctl(QStringList{g.dir} + args);
    QCOMPARE(r.rc, rc);
    // contains is true for an empty message, so the second half is what makes the "bad filter" row
    // demand some text.
    QVERIFY2(r.err.contains(message) && !r.err.trimmed().isEmpty(), qPrintable(r.err));
    QVERIFY(!QFile::exists(g.dir + QStringLiteral("stitky.pdf")));
}

QTEST_MAIN(TestVrnctlLabels)
#include "test_vrnctl_labels.moc"
