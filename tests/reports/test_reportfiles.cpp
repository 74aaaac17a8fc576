// Reports written to files without a window: PDF pages, title, text and fonts, and refusals
// that leave no file behind.
#include "ReportsFixture.h"

#include "base/Error.h"
#include "reports/Catalogue.h"
#include "reports/ReportFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace vrn;

namespace {

// A failure comes back as text in place of the output, such as "<pdfinfo failed: ...>". The checks
// on the content then fail, and those that print the text show the cause.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Goods numbered from 1 to count, all under the one code "1", whose record is added before them.
// The number is repeated in the description, so a test can look for a particular item in the
// printed text.
struct Goods : ReportsFixture {
    explicit Goods(int count) {
        add(*dm->tabKody, {{"Kod", QStringLiteral("1")}, {"Popis", QStringLiteral("Nářadí")}});
        for (int i = 1; i <= count; ++i)
            add(*dm->tabSklad, {{"Kod", QStringLiteral("1")},
                                {"Ev_cislo", QString::number(i)},
                                {"Popis", QStringLiteral("Zboží číslo %1").arg(i)},
                                {"Poloha", QStringLiteral("Na skladě")}});
    }
};

} // namespace

class TestReportFiles : public QObject {
    Q_OBJECT
private slots:
    void pdfHasPagesTitleTextAndFonts();
    void formats_data();
    void formats();
    void unwritableTargetLeavesNothing();
};

void TestReportFiles::pdfHasPagesTitleTextAndFonts() {
    // Enough goods to run over the first page; the check of at least two pages below makes sure of
    // it, as the test of page breaks would mean nothing on a single page.
    Goods g(100);
    ReportCatalogue c(*g.dm);
    TTiskoveSestavy& sheet = *c.sheet(QStringLiteral("Sest_SeznamZB1"));
    // The date in the printed heading, 05.03.2008, comes from the fixture's clock and not from the
    // day of the test run.
    const GeneratedPages pages = generateReportPages(sheet, &g.clock);
    QVERIFY(pages.pages.size() >= 2);
    const QString file = g.dir + QStringLiteral("zbozi.pdf");
    // The pages generated above are written as they are, so their count can be compared with what
    // the PDF reports.
    writeReportPdf(pages.pages, pages.sheetSize, reportPaper(sheet.Tiskarna),
                   QStringLiteral("Seznam zboží..."), file);

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // Picks one value out of the "name: value" lines of pdfinfo. The multiline option lets ^ and $
    // match at each line; without it only the start and end of the whole output would count. A
    // name that is not found gives an empty text, which fails the comparison.
    const auto field = [&info](const char* name) {
        const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(name)),
                                    QRegularExpression::MultilineOption);
        return re.match(info).captured(1).trimmed();
    };
    QCOMPARE(field("Pages"), QString::number(pages.pages.size()));
    QCOMPARE(field("Title"), QStringLiteral("Seznam zboží..."));
    QVERIFY2(field("Page size").contains(QStringLiteral("(A4)")), qPrintable(info));

    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Seznam zboží ke dni: 05.03.2008")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Zboží číslo 1")));
    QVERIFY(text.contains(QStringLiteral("Zboží číslo 100")));
    // One page break per report page: the last goods are on the last page only.
    const QStringList perPage = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(perPage.size(), int(pages.pages.size()));
    QVERIFY(!perPage.first().contains(QStringLiteral("Zboží číslo 100")));
    QVERIFY(perPage.last().contains(QStringLiteral("Zboží číslo 100")));

    const QString fonts = run(QStringLiteral("pdffonts"), {file});
    // An embedded subset has a tag before the font's name, hence a search within the text and not
    // a comparison.
    QVERIFY2(fonts.contains(QStringLiteral("Liberation")), qPrintable(fonts));
    // The first two lines of pdffonts are the column titles and a row of dashes; the fonts follow.
    const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!rows.isEmpty());
    for (const QString& row : rows)
        QVERIFY2(row.contains(QStringLiteral(" yes ")), qPrintable(row)); // embedded
}

// The third column holds the bytes the file must begin with. It is empty for txt, which has no
// signature and is checked by its content instead. "HTML" in capitals shows that the case of a
// format's name does not matter.
void TestReportFiles::formats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("txt") << "txt"
                         << "a.txt" << QByteArray();
    QTest::newRow("html") << "HTML"
                          << "a.html" << QByteArray("<");
    QTest::newRow("slk") << "slk"
                         << "a.slk" << QByteArray("ID;");
    // The escape ends before the P, which is not a hexadecimal digit, so the array is the byte 89
    // followed by "PNG".
    QTest::newRow("png") << "png"
                         << "a.png" << QByteArray("\x89PNG");
    QTest::newRow("pdf") << "pdf"
                         << "a.pdf" << QByteArray("%PDF");
}

void TestReportFiles::formats() {
    QFETCH(QString, format);
    QFETCH(QString, name);
    QFETCH(QByteArray, starts);
    Goods g(3);
    ReportCatalogue c(*g.dm);
    ReportFormat f{};
    // Fills f and returns true for a known name; the file below is written in the format it has
    // chosen.
    QVERIFY(parseReportFormat(format, f));
    const QString file = g.dir + name;
    writeReportFile(*c.sheet(QStringLiteral("Sest_SeznamZB1")), f, file, QStringLiteral("x"),
                    &g.clock, g.dialogs);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QVERIFY(bytes.startsWith(starts));
    // In this encoding ž and í are the single bytes 9E and ED. The same heading in UTF-8 would
    // have two bytes for each and would not match.
    if (format == QLatin1String("txt"))
        QVERIFY(bytes.contains(QByteArray("Seznam zbo\x9e\xed ke dni"))); // Windows-1250
}

void TestReportFiles::unwritableTargetLeavesNothing() {
    Goods g(3);
    ReportCatalogue c(*g.dm);
    ReportFormat f{};
    // An unknown format is reported by the return value, not by an exception.
    QVERIFY(!parseReportFormat(QStringLiteral("doc"), f));
    for (const QString& format :
         {QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("png")}) {
        QVERIFY(parseReportFormat(format, f));
        // The folders in this path are not created by the test, so the target can't be opened.
        // Each format has to report that as an Error, whichever way it writes its file.
        const QString file = g.dir + QStringLiteral("missing/folder/a.") + format;
        QVERIFY_THROWS_EXCEPTION(Error, writeReportFile(*c.sheet(QStringLiteral("Sest_SeznamZB1")),
                                                        f, file, QString(), &g.clock, g.dialogs));
        QVERIFY(!QFile::exists(file));
    }
    // A picture must be named as one, or the format would be guessed from the name.
    QVERIFY(parseReportFormat(QStringLiteral("png"), f));
    // Here the folder exists and could be written to, so the refusal comes from the ending .jpg
    // not matching the chosen PNG format.
    QVERIFY_THROWS_EXCEPTION(Error, writeReportFile(*c.sheet(QStringLiteral("Sest_SeznamZB1")), f,
                                                    g.dir + QStringLiteral("a.jpg"), QString(),
                                                    &g.clock, g.dialogs));
    QVERIFY(!QFile::exists(g.dir + QStringLiteral("a.jpg")));
}

QTEST_MAIN(TestReportFiles)
#include "test_reportfiles.moc"
