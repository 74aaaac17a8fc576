#include "base/Error.h"
#include "report/FileGenerators.h"
#include "report/ReportDataSet.h"

#include <QtTest>

using namespace vrn;

namespace {

// Numbers the records from 1, so a printed number tells which record landed on a line. With 0 the
// set is empty and the test adds its own record. The caller owns the set and must keep the pointer
// alive while a layout uses it.
std::unique_ptr<MemoryDataSet> records(int n) {
    auto ds = std::make_unique<MemoryDataSet>(
        QStringLiteral("DS"),
        std::vector<MemoryDataSet::Field>{{"Cislo", taRightJustify}, {"Popis", taLeftJustify}});
    for (int i = 1; i <= n; ++i)
        ds->addRecord({QString::number(i), QStringLiteral("Vrtačka %1").arg(i)});
    return ds;
}

// The band creates the label, and the returned pointer is for further settings such as Font or
// Top. Top is not set here; tests that need a lower row set it afterwards.
TLabel* label(TPruhReportu* band, const QString& caption, int left, int width,
              TAlignment a = taLeftJustify) {
    auto* l = band->add<TLabel>();
    l->Caption = caption;
    l->Left = left;
    l->Width = width;
    l->Alignment = a;
    return l;
}

// Binds a text to one field of the data set. The alignment given here belongs to the text; the
// data set keeps its own for the field, and htmlDocument() shows that the HTML cell follows that
// one.
TDBText* dbText(TPruhReportu* band, ReportDataSet* ds, const QString& field, int left, int width,
                TAlignment a = taLeftJustify) {
    auto* t = band->add<TDBText>();
    t->DataSource = ds;
    t->DataField = field;
    t->Left = left;
    t->Width = width;
    t->Alignment = a;
    return t;
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot named
// before it. Each test builds its own layout and generator, so the order of the tests doesn't
// matter.
class TestFileGenerators : public QObject {
    Q_OBJECT
private slots:
    void fieldText_data();
    void fieldText();
    void textPositions();
    void textPaging();
    void textPageBands();
    void textRowsOfABand();
    void textWholePageDocument();
    void textBandsLowerThanALine_data();
    void textBandsLowerThanALine();
    void htmlDocument();
    void htmlCells_data();
    void htmlCells();
    void sylkWidthsAndCells();
    void sylkFileErrorReachesCaller();
    void savedLines();
};

// Left and right alignment give exactly w characters, padded or cut. Centred text may come out
// shorter than w. The alignment travels as an int and is cast back in the test.
void TestFileGenerators::fieldText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left padded") << "ab" << 5 << int(taLeftJustify) << "ab   ";
    QTest::newRow("left cut") << "abcdefg" << 3 << int(taLeftJustify) << "abc";
    QTest::newRow("right padded") << "12" << 10 << int(taRightJustify) << "        12";
    // Text that is too wide loses its end even when right-aligned, so a long number loses its last
    // digits.
    QTest::newRow("right cut keeps the start") << "12345" << 3 << int(taRightJustify) << "123";
    // Centred text is padded to half the width and cut to twice that half.
    QTest::newRow("centre") << "12" << 10 << int(taCenter) << "12   ";
    // 5 div 2 is 2, so the cut comes at 4 characters, one less than the width.
    QTest::newRow("centre odd width cut") << "abcdefghijk" << 5 << int(taCenter) << "abcd";
}

void TestFileGenerators::fieldText() {
    QFETCH(QString, text);
    QFETCH(int, w);
    QFETCH(int, alignment);
    QFETCH(QString, expected);
    QCOMPARE(TVexoTextGenerator::fieldText(text, w, TAlignment(alignment)), expected);
}

void TestFileGenerators::textPositions() {
    // Starts empty so that the single record can carry a two-digit number, which shows the right
    // alignment within 10 characters.
    auto ds = records(0);
    ds->addRecord({QStringLiteral("12"), QString()});
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    TPruhReportu* d = s.addBand(rbDetaily, 20);
    label(d, QStringLiteral("ABC"), 90, 45);
    dbText(d, ds.get(), QStringLiteral("Cislo"), 0, 90, taRightJustify);
    // It would start at column 33 + 15 = 48, where the line has to stay blank.
    dbText(d, ds.get(), QString(), 300, 90); // no field: writes nothing
    // Lies past column 80 even before the left margin is added, so the text is put behind the full
    // line, which grows from 80 to 85 characters.
    label(d, QStringLiteral("konec"), 800, 45);
    TVexoTextGenerator g;
    g.Generate(s);
    // One record still gives a whole page, filled up with blank lines.
    QCOMPARE(g.lines().size(), 55);
    // A 793 x 1121 sheet at 80 x 55 characters: 9 pixels a character, 20 a line.
    const QString line = g.lines().at(10);                    // top margin of 10 lines
    QCOMPARE(line.mid(25, 5), QStringLiteral("ABC  "));       // 90 div 9 + 15 + 1 = 26
    QCOMPARE(line.mid(15, 10), QStringLiteral("        12")); // right-aligned, width 10
    QCOMPARE(line.mid(40, 10), QString(10, QLatin1Char(' ')));
    QVERIFY(line.endsWith(QStringLiteral("konec"))); // beyond the end: appended
    QCOMPARE(line.size(), 80 + 5);
    // The last line of the top margin: blank, but padded to the full 80 characters.
    QCOMPARE(g.lines().at(9), QString(80, QLatin1Char(' ')));
}

// 100 records at 35 a page make pages of 35, 35 and 30 records. A width of 27 pixels is three
// characters, just enough for the number 100.
void TestFileGenerators::textPaging() {
    auto ds = records(100);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    TPruhReportu* d = s.addBand(rbDetaily, 20);
    dbText(d, ds.get(), QStringLiteral("Cislo"), 0, 27, taRightJustify);
    TVexoTextGenerator g;
    g.Generate(s);
    // Lines 10..44 of each page, between the margins of 10 lines: 35 records a page.
    QCOMPARE(g.PageCount(), 3);
    QCOMPARE(g.lines().size(), 3 * 55);
    QCOMPARE(g.lines().at(10).mid(15, 3), QStringLiteral("  1"));
    QCOMPARE(g.lines().at(44).mid(15, 3), QStringLiteral(" 35"));
    // The first line of the bottom margin must stay blank although more records follow.
    QCOMPARE(g.lines().at(45).trimmed(), QString());
    QCOMPARE(g.lines().at(55 + 10).mid(15, 3), QStringLiteral(" 36"));
    QCOMPARE(g.lines().at(110 + 10 + 29).mid(15, 3), QStringLiteral("100"));
}

void TestFileGenerators::textPageBands() {
    auto ds = records(50);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    TPruhReportu* head = s.addBand(rbZahlaviStranky, 46); // 2 lines
    TPruhReportu* foot = s.addBand(rbZapatiStranky, 19);  // lower than a line: still 1
    TPruhReportu* d = s.addBand(rbDetaily, 20);
    label(head, QStringLiteral("HLAVA"), 0, 45);
    label(foot, QStringLiteral("PATA"), 0, 36);
    // 180 pixels are 20 characters, and with the margin of 15 the number starts at column 35.
    dbText(d, ds.get(), QStringLiteral("Cislo"), 180, 27, taRightJustify);
    TVexoTextGenerator g;
    g.Generate(s);
    QCOMPARE(g.PageCount(), 2);
    const QStringList& l = g.lines();
    const QString margin(15, QLatin1Char(' '));
    // Headers at the top margin, footers on the last line above the bottom margin, on every
    // page, the last one included, and nowhere else.
    for (int page = 0; page < 2; ++page) {
        QVERIFY(l.at(55 * page + 10).startsWith(margin + QStringLiteral("HLAVA")));
        // The whole line is compared: 15 of margin, 4 of text and 61 blanks make 80, so nothing
        // else may share the footer's line.
        QCOMPARE(l.at(55 * page + 44), margin + QStringLiteral("PATA") + QString(61, ' '));
    }
    // One footer a page. A third would mean that one was also printed right after the last record.
    QCOMPARE(int(l.filter(QStringLiteral("PATA")).size()), 2);
    // Body from line 12 up to the footer's line: 32 records on page 1.
    QCOMPARE(l.at(12).mid(35, 3), QStringLiteral("  1"));
    QCOMPARE(l.at(43).mid(35, 3), QStringLiteral(" 32"));
    QCOMPARE(l.at(55 + 12).mid(35, 3), QStringLiteral(" 33"));
    QCOMPARE(l.at(55 + 29).mid(35, 3), QStringLiteral(" 50"));
    QCOMPARE(l.at(55 + 30).trimmed(), QString());
}

void TestFileGenerators::textRowsOfABand() {
    // A detail band of 38 pixels (one line by its height) that shows two rows of texts, as
    // the lists' two-line records do: each record takes two lines, and a record never splits
    // over a page.
    auto ds = records(30);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    TPruhReportu* d = s.addBand(rbDetaily, 38);
    dbText(d, ds.get(), QStringLiteral("Cislo"), 0, 27, taRightJustify);
    auto* second = dbText(d, ds.get(), QStringLiteral("Popis"), 45, 135);
    // 19 pixels is less than a line of 20 but counts as the second row, because a position goes to
    // the nearest line: 19 / 20 = 0.95 gives 1.
    second->Top = 19;
    second->Height = 15;
    TVexoTextGenerator g;
    g.Generate(s);
    const QStringList& l = g.lines();
    // 17 records take 34 lines, 10 to 43. Popis starts at column 20, as 45 pixels are 5 characters
    // plus the margin of 15.
    for (int i = 0; i < 17; ++i) {
        QCOMPARE(l.at(10 + 2 * i).mid(15, 3), QStringLiteral("%1").arg(i + 1, 3));
        QCOMPARE(l.at(11 + 2 * i).mid(20, 15),
                 QStringLiteral("Vrtačka %1").arg(i + 1).leftJustified(15));
    }
    // 35 body lines hold 17 records; the 18th starts the next page.
    QCOMPARE(l.at(44).trimmed(), QString());
    QCOMPARE(l.at(55 + 10).mid(15, 3), QStringLiteral(" 18"));
    QCOMPARE(l.at(55 + 11).mid(20, 10), QStringLiteral("Vrtačka 18"));
}

void TestFileGenerators::textWholePageDocument() {
    // A one-page document: a page header band that fills the printable area (1047 pixels,
    // 52 lines), with the printed-by line at its foot. Ten lines of margin above and below
    // would leave it no room; it keeps the printed page's margins instead.
    TTiskoveSestavy s;
    // No data set is attached; the page header alone has to produce the one page.
    TPruhReportu* page = s.addBand(rbZahlaviStranky, 1047);
    // The column is rounded to the nearest character: 150 / 9 = 16.7 gives 17, while 183 / 9 =
    // 20.3 below gives 20.
    auto* title = label(page, QStringLiteral("Smlouva"), 150, 90);
    title->Top = 9;
    auto* printedBy = label(page, QStringLiteral("Vytištěno"), 183, 90);
    printedBy->Top = 1025;
    printedBy->Height = 12;
    TVexoTextGenerator g;
    g.Generate(s);
    QCOMPARE(g.PageCount(), 1);
    QCOMPARE(g.lines().size(), 55);
    // 10 mm are 37 pixels, one line of 20.
    QCOMPARE(g.lines().at(1).mid(15 + 17, 7), QStringLiteral("Smlouva"));
    QCOMPARE(g.lines().at(1 + 51).mid(15 + 20, 9), QStringLiteral("Vytištěno"));
}

// Band heights are cut down to whole lines, with one line as the least, unlike positions, which
// are rounded. So 39 pixels still take one line and 40 take two.
void TestFileGenerators::textBandsLowerThanALine_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("step");
    // 20 pixels a line: the list layouts' 19-pixel detail bands must still take one line each.
    QTest::newRow("19 px") << 19 << 1;
    QTest::newRow("1 px") << 1 << 1;
    QTest::newRow("20 px") << 20 << 1;
    QTest::newRow("39 px") << 39 << 1;
    QTest::newRow("40 px") << 40 << 2;
}

void TestFileGenerators::textBandsLowerThanALine() {
    QFETCH(int, height);
    QFETCH(int, step);
    // The set serves two layouts in turn, so the second Generate() must find the records again
    // after the first has gone through them.
    auto ds = records(3);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    TPruhReportu* d = s.addBand(rbDetaily, height);
    dbText(d, ds.get(), QStringLiteral("Cislo"), 0, 27, taRightJustify);
    dbText(d, ds.get(), QStringLiteral("Popis"), 45, 135);
    TVexoTextGenerator g;
    g.Generate(s);
    for (int i = 0; i < 3; ++i) {
        const QString line = g.lines().at(10 + i * step);
        QCOMPARE(line.mid(15, 3), QStringLiteral("  %1").arg(i + 1));
        // Nine characters of text and six blanks fill the 15 characters that 135 pixels allow.
        QCOMPARE(line.mid(20, 15), QStringLiteral("Vrtačka %1      ").arg(i + 1));
    }
    // A memo band ends as before: the next record one blank line below the memo.
    TTiskoveSestavy m;
    m.Zdroj_dat = ds.get();
    // Here the memo's length sets the step and not the band's height: two lines and a blank make 3
    // for all five heights, even for 40 pixels.
    TPruhReportu* mb = m.addBand(rbDetaily, height);
    auto* memo = mb->add<TMemo>();
    memo->Lines = {QStringLiteral("a"), QStringLiteral("b")};
    TVexoTextGenerator gm;
    gm.Generate(m);
    QCOMPARE(gm.lines().at(10).mid(15, 1), QStringLiteral("a"));
    QCOMPARE(gm.lines().at(11).mid(15, 1), QStringLiteral("b"));
    QCOMPARE(gm.lines().at(12).trimmed(), QString());
    QCOMPARE(gm.lines().at(13).mid(15, 1), QStringLiteral("a"));
}

// Here the band carries the data set and the layout has none. The header band comes out once in a
// framed table, the data band once a record inside an outer table.
void TestFileGenerators::htmlDocument() {
    auto ds = records(2);
    TTiskoveSestavy s;
    TPruhReportu* head = s.addBand(rbZahlaviStranky, 30);
    TPruhReportu* sub = s.addBand(rbSubDetaily, 20);
    sub->Zdroj_dat = ds.get();
    auto* h = label(head, QStringLiteral("Seznam"), 0, 80);
    h->Font = ReportFont(QStringLiteral("Courier New"), 12);
    auto* t = dbText(sub, ds.get(), QStringLiteral("Cislo"), 0, 50);
    t->Font = ReportFont(QStringLiteral("Courier New"), 12);
    TVexoHTMLGenerator g;
    g.Title = QStringLiteral("Seznam zboží...");
    g.Generate(s);
    // The cell is 20 wider than the label: 80 gives 100 here, and 50 gives 70 for the data cell
    // below.
    const QString hc = QStringLiteral("  <td align=\"left\" width=\"100\" bgColor=\"#FFFFFF\">");
    const QString font =
        QStringLiteral("  <font size=\"2\"face=\"Courier New\" color=\"#000000\">");
    // Right-aligned although the text was added with the default left alignment: the cell takes
    // the alignment that the data set holds for Cislo.
    const QString dc = QStringLiteral("  <td align=\"right\" width=\"70\" bgColor=\"#FFFFFF\">");
    // The full output is compared, so blanks inside the tags, the two blanks after a text and the
    // blank line behind each table all count.
    const QStringList expected = {
        "<html>", "<head>",
        "<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html; charset=windows-1250\">",
        "<title>Seznam zboží...</title>", "</head>", "<body>", "<body bgcolor=\"#FFFFFF\">",
        // page header: framed table
        "  <table border=\"3\">", "  <tr>", hc, font + "Seznam  </font>", "  </tr>", "  </table>",
        "  ",
        // data-bound band: an outer table, one table per record inside
        "  <table border=\"0\">", "  <tr>", //
        "  <table border=\"0\">", "  <tr>", dc, font + "1  </font>", "  </tr>", "  </table>",
        "  ", //
        "  <table border=\"0\">", "  <tr>", dc, font + "2  </font>", "  </tr>", "  </table>",
        "  ",                          //
        "  </tr>", "  </table>", "  ", //
        "</body>", "</html>"};
    QCOMPARE(g.lines(), expected);
}

// The last two columns are the expected cell tag and the font line under it. An attribute without
// a value has to be missing altogether, not empty.
void TestFileGenerators::htmlCells_data() {
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("fontColor");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("white Courier New label")
        << "Courier New" << 12 << false << false << QColor(Qt::black) << QColor(Qt::white)
        << int(taLeftJustify) << "Text"
        << "  <td align=\"left\" width=\"100\" bgColor=\"#FFFFFF\">"
        << "  <font size=\"2\"face=\"Courier New\" color=\"#000000\">Text  </font>";
    // 16 pixels give font size 3, while the 12 and 11 of the other rows give 2. Italic is the
    // outer tag and bold the inner one.
    QTest::newRow("bold italic, grey, centred, 16 px")
        << "Arial" << 16 << true << true << QColor(0xFF, 0x80, 0x00) << QColor(0xE4, 0xE4, 0xE4)
        << int(taCenter) << "A"
        << "  <td align=\"center\" width=\"100\" bgColor=\"#E4E4E4\">"
        << "  <font size=\"3\"face=\"Arial\" color=\"#FF8000\"><em><strong>A  "
           "</strong></em></font>";
    // QColor() is an invalid colour, so neither colour attribute is written. This font name also
    // gets no face attribute.
    QTest::newRow("MS Sans Serif, no colours") << "MS Sans Serif" << 11 << false << false
                                               << QColor() << QColor() << int(taRightJustify) << "x"
                                               << "  <td align=\"right\" width=\"100\">"
                                               << "  <font size=\"2\">x  </font>";
    // The font colour is set and the background is not, which shows that the two are left out
    // independently.
    QTest::newRow("markup in the text is escaped")
        << "Courier New" << 12 << false << false << QColor(Qt::black) << QColor()
        << int(taLeftJustify) << "a<b & c"
        << "  <td align=\"left\" width=\"100\">"
        << "  <font size=\"2\"face=\"Courier New\" color=\"#000000\">a&lt;b &amp; c  </font>";
}

void TestFileGenerators::htmlCells() {
    QFETCH(QString, fontName);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QColor, fontColor);
    QFETCH(QColor, color);
    QFETCH(int, alignment);
    QFETCH(QString, caption);
    QFETCH(QString, first);
    QFETCH(QString, second);
    TTiskoveSestavy s;
    TPruhReportu* d = s.addBand(rbDetaily, 20);
    auto* l = label(d, caption, 0, 80, TAlignment(alignment));
    l->Font = ReportFont(fontName, pixels, bold);
    l->Font.Italic = italic;
    l->Font.Color = fontColor;
    l->Color = color;
    TVexoHTMLGenerator g;
    g.Generate(s);
    // The cell tag and the font line follow the first table row directly. indexOf() gives -1 when
    // there is none, so the check has to come before the two lines are read.
    const qsizetype i = g.lines().indexOf(QStringLiteral("  <tr>"));
    QVERIFY(i > 0);
    QCOMPARE(g.lines().at(i + 1), first);
    QCOMPARE(g.lines().at(i + 2), second);
}

// Column widths come from the detail band: 73, 147 and 220 pixels become 10, 20 and 30. The
// header's 500 pixels do not widen column 1. Cells are numbered by their order in the band, and
// rows run on through the bands, so the header is row 1 and the records are rows 2 and 3.
void TestFileGenerators::sylkWidthsAndCells() {
    auto ds = records(2);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    TPruhReportu* head = s.addBand(rbZahlaviStranky, 30);
    label(head, QStringLiteral("Hlava"), 0, 500);
    TPruhReportu* d = s.addBand(rbDetaily, 20);
    dbText(d, ds.get(), QStringLiteral("Cislo"), 0, 73, taRightJustify);
    dbText(d, ds.get(), QStringLiteral("Popis"), 80, 147);
    auto* l = label(d, QStringLiteral("a;b"), 300, 220, taCenter);
    // 12 pixels are 9 points at 96 dpi, and M counts twentieths of a point: 9 x 20 = 180.
    l->Font = ReportFont(QStringLiteral("Courier New"), 12, true);
    QTemporaryDir dir;
    TVexoSLKGenerator g;
    g.FileName = dir.filePath(QStringLiteral("seznam.slk"));
    g.Generate(s);
    QFile f(g.FileName);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.contains("F;W1 1 10\r\nF;W2 2 20\r\nF;W3 3 30\r\nF;"));
    QVERIFY(!bytes.contains("F;W4"));
    QVERIFY(bytes.contains("C;Y1;X1;K\"Hlava\"\r\n"));
    QVERIFY(bytes.contains("C;Y2;X1;K\"1\"\r\n"));
    // The file is in windows-1250, where \xe8 is the letter č.
    QVERIFY(bytes.contains(QByteArray("C;Y3;X2;K\"Vrta\xe8ka 2\"\r\n")));
    QVERIFY(bytes.contains("C;Y3;X3;K\"a;;b\"\r\n"));
    // Bold Courier New 9 points, centred.
    QVERIFY(bytes.contains("P;ECourier New CE;M180;SB;L9\r\n"));
    QVERIFY(bytes.endsWith("E\r\n"));
    // The working file beside the target must be gone once the report is finished.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("seznam.$$$"))));
}

void TestFileGenerators::sylkFileErrorReachesCaller() {
    TTiskoveSestavy s;
    label(s.addBand(rbDetaily, 20), QStringLiteral("x"), 0, 50);
    TVexoSLKGenerator g;
    // The folder is expected not to exist, so the file can't be created. Generate() itself has to
    // throw and not just end without a file.
    g.FileName = QStringLiteral("/nonexistent-dir/a.slk");
    QVERIFY_THROWS_EXCEPTION(Error, g.Generate(s));
}

void TestFileGenerators::savedLines() {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.txt"));
    // The empty line in the middle keeps its own line end, and the last line gets one too. The
    // file is read back without text mode, so the CR LF pairs stay visible.
    saveReportLines({QStringLiteral("Příliš"), QString(), QStringLiteral("žluťoučký")}, name);
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("P\xf8\xedli\x9a\r\n\r\n\x9elu\x9dou\xe8k\xfd\r\n"));
    // The folder "no" was never made, so the write fails and has to be reported as an Error.
    QVERIFY_THROWS_EXCEPTION(Error,
                             saveReportLines({QStringLiteral("x")}, dir.filePath("no/a.txt")));
}

QTEST_GUILESS_MAIN(TestFileGenerators)
#include "test_filegenerators.moc"
