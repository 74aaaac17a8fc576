/*
 * Checks how a paging report generator places bands on pages and how the finished pages are
 * painted. Apart from the wrapping test, which calls the line breaker directly, the tests build a
 * sheet in memory, run Generate on it and then compare page counts, band positions, thrown errors
 * or the pixels of a page drawn into an image. The expected numbers are pixels at 96 per inch on a
 * 793 x 1121 page, with margins of 56 on the left and 37 at top and bottom unless a test changes
 * them, so the screen resolution has to be set before the first test.
 */
#include "base/Error.h"
#include "report/Fonts.h"
#include "report/PageGenerator.h"
#include "report/ReportDataSet.h"

#include <QPdfWriter>
#include <QtTest>

using namespace vrn;

namespace {

// Notes where every band instance was placed: page, X, Y.
class Placement : public TVexoWMFGenerator {
public:
    // Pages count from 1 here, following PageNo(), while drawPage and render take an index from 0.
    struct Entry {
        QString band;
        int page, x, y;
    };
    std::vector<Entry> placed;
    // Keeps the order of placement and repeats a band for each of its instances, so callers can
    // check both order and number. A page without bands gives an empty list.
    QStringList bandsOfPage(int page) const {
        QStringList out;
        for (const auto& e : placed)
            if (e.page == page)
                out << e.band;
        return out;
    }

protected:
    // The position is noted before the base class starts the body, so an entry holds the point
    // where the band begins. The base call keeps normal output running, so the layout is that of
    // the plain generator.
    void BeginBandBody(TPruhReportu& band) override {
        placed.push_back({band.Name, PageNo(), cursor().x(), cursor().y()});
        TVexoWMFGenerator::BeginBandBody(band);
    }
};

// Builds a set whose single field holds the texts "1" to "n", so a test can tell from the value
// which record is current.
std::unique_ptr<MemoryDataSet> records(int n) {
    auto ds = std::make_unique<MemoryDataSet>(
        QStringLiteral("DS"), std::vector<MemoryDataSet::Field>{{"Cislo", taRightJustify}});
    for (int i = 1; i <= n; ++i)
        ds->addRecord({QString::number(i)});
    return ds;
}

// A list sheet: page header 46, page footer 19, detail 22 (the catalogue's goods list).
struct ListSheet {
    // Declared before the sheet, which keeps only a raw pointer to it: members are destroyed in
    // reverse order, so the data outlives the sheet.
    std::unique_ptr<MemoryDataSet> ds;
    TTiskoveSestavy sheet;
    TPruhReportu* head;
    TPruhReportu* foot;
    TPruhReportu* detail;
    explicit ListSheet(int n) : ds(records(n)) {
        sheet.Zdroj_dat = ds.get();
        foot = sheet.addBand(rbZapatiStranky, 19, QStringLiteral("PF"));
        head = sheet.addBand(rbZahlaviStranky, 46, QStringLiteral("PH"));
        detail = sheet.addBand(rbDetaily, 22, QStringLiteral("D"));
    }
};

// Paints one page, by its index from 0, stretched over an image of the page size times scale.
QImage render(const TVexoPageList& pages, int index, double scale = 1.0) {
    const QSize size = pages.pageSize() * scale;
    QImage img(size, QImage::Format_RGB32);
    // Gray shows up wherever the page paints nothing, so a test that finds white knows the page
    // laid its own background. This gray is lighter than the 128 limit below and never counts as
    // ink.
    img.fill(Qt::gray);
    QPainter p(&img);
    pages.drawPage(p, index, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

// Counts pixels whose gray value is under 128. The yellow item backgrounds, about 215, stay out of
// the count. The area is first cut to the image, so a rectangle reaching outside reads no foreign
// pixels, and one wholly outside gives 0.
int darkPixels(const QImage& img, const QRect& r) {
    int n = 0;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

// Returns the smallest rectangle round the dark pixels, in image coordinates and not relative to
// r. Uniting with the initial null rectangle yields just the other one, so the origin is not drawn
// in, and an area without ink gives an empty result.
QRect darkBounds(const QImage& img, const QRect& r) {
    QRect b;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                b |= QRect(x, y, 1, 1);
    return b;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot ending in _data
// first, to supply the rows for the slot of the same name.
class TestPageGenerator : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. Both settings are shared by the whole process, and every pixel
    // number below relies on the 96.
    void initTestCase() {
        installFontSubstitutes();
        setScreenPixelsPerInch(96);
    }

    void listPaging();
    void twoColumnOverflow();
    void heightChangedByBeforeGenerateBreaks();
    void fullPageBandFits();
    void impossibleDesigns_data();
    void impossibleDesigns();
    void wrap_data();
    void wrap();
    void textAlignmentProbes_data();
    void textAlignmentProbes();
    void textAtPageEdgeShowsOnlyBackground();
    void bandBackgroundFrameAndShapes();
    void pageNumberItem();
    void geometryScalesToOtherDevices();
};

// With 100 records the pages take 44, 44 and 12. The 44th row starts at 83 + 43 * 22 = 1029, still
// within 1043, while a 45th would start at 1051.
void TestPageGenerator::listPaging() {
    ListSheet l(100);
    Placement g;
    g.Generate(l.sheet);
    // Body rows from 37 + 46 = 83 while Y <= 1121 - 22 - 19 - 37 = 1043: 44 rows a page.
    QCOMPARE(g.pages().count(), 3);
    QCOMPARE(g.bandsOfPage(1).count(QStringLiteral("D")), 44);
    QCOMPARE(g.bandsOfPage(2).count(QStringLiteral("D")), 44);
    QCOMPARE(g.bandsOfPage(3).count(QStringLiteral("D")), 12);
    for (int p = 1; p <= 3; ++p) {
        const QStringList b = g.bandsOfPage(p);
        QCOMPARE(b.mid(0, 2), QStringList({"PF", "PH"})); // footers and headers come first
        QCOMPARE(b.count(QStringLiteral("PF")), 1);
    }
    for (const auto& e : g.placed) {
        QCOMPARE(e.x, 56);
        if (e.band == QLatin1String("PF"))
            QCOMPARE(e.y, 1121 - 19 - 37);
        if (e.band == QLatin1String("PH"))
            QCOMPARE(e.y, 37);
        // The detail must lie wholly between the header's lower edge at 83 and the footer's upper
        // edge at 1065.
        if (e.band == QLatin1String("D"))
            QVERIFY(e.y >= 83 && e.y + 22 <= 1121 - 19 - 37);
    }
    QCOMPARE(g.pages().pageSize(), QSize(793, 1121));
}

// Two columns share each page, so the flow is down the left column, then down the right one, and
// only then to a new page. Page bands are not repeated for the second column.
void TestPageGenerator::twoColumnOverflow() {
    ListSheet l(100);
    l.sheet.Okraje.setSloupce(2);
    l.sheet.Okraje.setMezi_sloupci(1);
    Placement g;
    g.Generate(l.sheet);
    QCOMPARE(l.detail->Width(), 347);
    // 44 rows per column, 88 per page.
    QCOMPARE(g.pages().count(), 2);
    std::vector<Placement::Entry> details;
    for (const auto& e : g.placed)
        if (e.band == QLatin1String("D"))
            details.push_back(e);
    // The details are indexed from 0: 43 is the last row of the first column, 44 opens the second
    // and 88 opens page 2.
    QCOMPARE(details[43].x, 56);
    QCOMPARE(details[44].page, 1);
    QCOMPARE(details[44].x, 56 + 347 + 3); // second column
    QCOMPARE(details[44].y, 37 + 46);      // below the page header
    QCOMPARE(details[88].page, 2);
    QCOMPARE(details[88].x, 56);
    // The new page got its footer and header before the band.
    const QStringList page2 = g.bandsOfPage(2);
    QCOMPARE(page2.mid(0, 3), QStringList({"PF", "PH", "D"}));
}

// Exactly 44 rows of 22 fill a page. The last starts at 1029, so at height 60 it would end at
// 1089, past the footer's edge at 1065, and has to go to the top of page 2.
void TestPageGenerator::heightChangedByBeforeGenerateBreaks() {
    ListSheet l(44);
    // The last record grows in BeforeGenerate: check A passed with 22, check B must move it.
    l.detail->BeforeGenerate = [&](TPruhReportu* b, bool) {
        // The other records set 22 explicitly, because a height given to the band stays there
        // until it is changed.
        b->setHeight(l.ds->displayText(0) == QLatin1String("44") ? 60 : 22);
    };
    Placement g;
    g.Generate(l.sheet);
    QCOMPARE(g.pages().count(), 2);
    QCOMPARE(g.placed.back().page, 2);
    QCOMPARE(g.placed.back().y, 83);
}

void TestPageGenerator::fullPageBandFits() {
    // The document sheets: one page header band that fills the printable area exactly.
    TTiskoveSestavy s;
    // 1121 - 37 - 37 = 1047, so one pixel more would be too tall, as the first row of the next
    // test shows.
    s.addBand(rbZahlaviStranky, 1047, QStringLiteral("Pozadi"));
    TVexoWMFGenerator g;
    g.Generate(s);
    QCOMPARE(g.pages().count(), 1);
}

// The printable height is 1047. A header of 1048 exceeds it, and so do 600 + 500 = 1100 for header
// and footer together. For the body the expected limit is 1047 - 46 = 1001, with the footer's 19
// not deducted, so 1002 fails and 1001 passes.
void TestPageGenerator::impossibleDesigns_data() {
    QTest::addColumn<int>("headerHeight");
    QTest::addColumn<int>("footerHeight");
    QTest::addColumn<int>("bodyHeight");
    QTest::newRow("page header taller than the page") << 1048 << 0 << 20;
    QTest::newRow("page bands leave no room") << 600 << 500 << 20;
    QTest::newRow("body band taller than the page") << 46 << 19 << 1002;
    QTest::newRow("body band that just fits") << 46 << 19 << 1001;
}

void TestPageGenerator::impossibleDesigns() {
    QFETCH(int, headerHeight);
    QFETCH(int, footerHeight);
    QFETCH(int, bodyHeight);
    auto ds = records(3);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    s.addBand(rbZahlaviStranky, headerHeight, QStringLiteral("PH"));
    if (footerHeight)
        s.addBand(rbZapatiStranky, footerHeight, QStringLiteral("PF"));
    s.addBand(rbDetaily, bodyHeight, QStringLiteral("D"));
    TVexoWMFGenerator g;
    // The one row that must succeed: each of the three records needs a page of its own. The other
    // rows have to end in a ReportDesignError from Generate.
    if (bodyHeight == 1001) {
        g.Generate(s);
        QCOMPARE(g.pages().count(), 3);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(ReportDesignError, g.Generate(s));
}

// A cut falls after the last blank in the part that fits. In "abc def ghi" at width 7 that part is
// "abc def", so the first line is "abc " with its blank kept, and "def ghi" remains. Without a
// blank the cut falls between characters, and at least one character goes on a line even at width
// 0, so the wrapping always advances. A final LF adds no empty line.
void TestPageGenerator::wrap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chars"); // item width in characters of the monospaced font
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "abc def" << 10 << QStringList{"abc def"};
    QTest::newRow("breaks at the last blank")
        << "abc def ghi" << 7 << QStringList{"abc ", "def ghi"};
    QTest::newRow("word longer than the item")
        << "abcdefgh" << 3 << QStringList{"abc", "def", "gh"};
    QTest::newRow("CR dropped, LF cuts, trailing LF") << "ab\r\ncd\n"
                                                      << 10 << QStringList{"ab", "cd"};
    QTest::newRow("empty lines kept") << "\n\nx" << 10 << QStringList{"", "", "x"};
    QTest::newRow("narrower than a character") << "ab" << 0 << QStringList{"a", "b"};
    QTest::newRow("empty") << "" << 5 << QStringList{};
}

void TestPageGenerator::wrap() {
    QFETCH(QString, text);
    QFETCH(int, chars);
    QFETCH(QStringList, lines);
    FontCache cache;
    const FontCache::Entry& font = cache.get(ReportFont(QStringLiteral("Courier New"), 12));
    // The rows give widths in characters, which only works with a monospaced font. This fails
    // early if the font found on the machine is not one.
    QCOMPARE(font.width(QStringLiteral("iiii")), font.width(QStringLiteral("MMMM")));
    QStringList out;
    wrapTextLines(text, font, font.width(QString(chars, QLatin1Char('x'))), out);
    QCOMPARE(out, lines);
}

void TestPageGenerator::textAlignmentProbes_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("dataText");
    // The first word is the horizontal side and the second the vertical one. Since "centre" can be
    // either, the test looks for it at the start or the end of the text.
    QTest::addColumn<QString>("where"); // expected side of the ink inside the item
    QTest::newRow("left top") << int(taLeftJustify) << int(tlTop) << false << "left top";
    QTest::newRow("right bottom") << int(taRightJustify) << int(tlBottom) << false
                                  << "right bottom";
    QTest::newRow("centre centre") << int(taCenter) << int(tlCenter) << false << "centre centre";
    QTest::newRow("data text always centred vertically")
        << int(taRightJustify) << int(tlTop) << true << "right centre";
}

// Prints a single "1" in an item of 200 x 80 and finds the ink to see where the alignment put it.
// The sheet has no data source, so the detail band comes out once.
void TestPageGenerator::textAlignmentProbes() {
    QFETCH(int, alignment);
    QFETCH(int, layout);
    QFETCH(bool, dataText);
    QFETCH(QString, where);
    auto ds = records(1);
    TTiskoveSestavy s;
    TPruhReportu* d = s.addBand(rbDetaily, 100, QStringLiteral("D"));
    TextItem* item;
    if (dataText) {
        auto* t = d->add<TDBText>();
        t->DataSource = ds.get();
        t->DataField = QStringLiteral("Cislo");
        // The set belongs only to the item, not to the sheet or the band, so the test opens it
        // itself.
        ds->open();
        item = t;
    } else {
        auto* l = d->add<TLabel>();
        l->Caption = QStringLiteral("1");
        item = l;
    }
    item->Left = 100;
    item->Top = 10;
    item->Width = 200;
    item->Height = 80;
    item->Color = QColor(Qt::yellow);
    item->Font = ReportFont(QStringLiteral("Courier New"), 16, true);
    item->Alignment = TAlignment(alignment);
    item->Layout = TTextLayout(layout);
    TVexoWMFGenerator g;
    g.Generate(s);
    const QImage img = render(g.pages(), 0);
    // The item's rectangle on the page: the margins 56 and 37 plus its offset 100 and 10 within
    // the band.
    const QRect r(56 + 100, 37 + 10, 200, 80);
    QCOMPARE(img.pixelColor(r.left() + 1, r.top() + 1), QColor(Qt::yellow));
    QCOMPARE(img.pixelColor(r.left() - 2, r.top() + 1), QColor(Qt::white));
    const QRect ink = darkBounds(img, r);
    QVERIFY(!ink.isEmpty());
    // One bold digit is smaller than this. Larger bounds would mean that something besides the
    // digit was found, and the centre would say nothing.
    QVERIFY(ink.width() < 14 && ink.height() < 18);
    // Relative to the item, so its middle is (100, 40). Limits of 12 from the sides and 14 from
    // top and bottom leave room for the digit's own half size and padding.
    const QPoint c = ink.center() - r.topLeft();
    if (where.contains(QLatin1String("left")))
        QVERIFY2(c.x() < 12, qPrintable(QString::number(c.x())));
    if (where.contains(QLatin1String("right")))
        QVERIFY2(c.x() > 188, qPrintable(QString::number(c.x())));
    if (where.startsWith(QLatin1String("centre")))
        QVERIFY2(qAbs(c.x() - 100) < 8, qPrintable(QString::number(c.x())));
    if (where.endsWith(QLatin1String("top")))
        QVERIFY2(c.y() < 14, qPrintable(QString::number(c.y())));
    if (where.endsWith(QLatin1String("bottom")))
        QVERIFY2(c.y() > 66, qPrintable(QString::number(c.y())));
    if (where.endsWith(QLatin1String("centre")))
        QVERIFY2(qAbs(c.y() - 40) < 8, qPrintable(QString::number(c.y())));
}

// Two equal labels differ only in position. At page X 0 the background must appear without any
// text, while the copy at 200 shows the text, which proves that the caption and font do produce
// ink.
void TestPageGenerator::textAtPageEdgeShowsOnlyBackground() {
    TTiskoveSestavy s;
    s.Okraje.setLevy(0);
    TPruhReportu* d = s.addBand(rbDetaily, 40, QStringLiteral("D"));
    auto* l = d->add<TLabel>();
    l->Caption = QStringLiteral("MMMM");
    l->Width = 100;
    l->Height = 30;
    l->Color = QColor(Qt::yellow);
    l->Font = ReportFont(QStringLiteral("Arial"), 16, true);
    auto* l2 = d->add<TLabel>();
    *l2 = *l;
    // Set after the assignment, which would otherwise overwrite it with the first label's
    // position.
    l2->Left = 200;
    TVexoWMFGenerator g;
    g.Generate(s);
    const QImage img = render(g.pages(), 0);
    QCOMPARE(img.pixelColor(5, 37 + 5), QColor(Qt::yellow));
    QCOMPARE(darkPixels(img, QRect(0, 37, 100, 30)), 0);
    QVERIFY(darkPixels(img, QRect(200, 37, 100, 30)) > 20);
}

// Probes single pixels on both sides of each edge. The band covers 60 rows from y = 37, so offset
// 58 falls in the last two, where the 2 pixel bottom line lies, and offset 70 is already blank
// page.
void TestPageGenerator::bandBackgroundFrameAndShapes() {
    TTiskoveSestavy s;
    TPruhReportu* d = s.addBand(rbDetaily, 60, QStringLiteral("D"));
    d->Stetec = QBrush(QColor(0xE4, 0xE4, 0xE4));
    d->Oramovani.Levy = true;
    d->Oramovani.Spodni = true;
    d->Oramovani.Pero = QPen(Qt::blue, 2);
    auto* shape = d->add<TShape>();
    shape->Left = 10;
    shape->Top = 10;
    shape->Width = 100;
    shape->Height = 30;
    shape->Brush = QBrush(Qt::red);
    auto* circle = d->add<TShape>();
    circle->Shape = stCircle;
    circle->Left = 200;
    circle->Top = 0;
    circle->Width = 100;
    circle->Height = 40;
    circle->Brush = QBrush(Qt::green);
    // An opaque label in the band's colour over the shape must still cover it.
    auto* cover = d->add<TLabel>();
    cover->Left = 60;
    cover->Top = 15;
    cover->Width = 20;
    cover->Height = 10;
    cover->Color = QColor(0xE4, 0xE4, 0xE4);
    TVexoWMFGenerator g;
    g.Generate(s);
    const QImage img = render(g.pages(), 0);
    const int x = 56, y = 37;
    QCOMPARE(img.pixelColor(x + 150, y + 30), QColor(0xE4, 0xE4, 0xE4)); // background
    QCOMPARE(img.pixelColor(x + 150, y + 70), QColor(Qt::white));        // below the band
    QCOMPARE(img.pixelColor(x, y + 30), QColor(Qt::blue));               // left frame line
    QCOMPARE(img.pixelColor(x + 150, y + 58), QColor(Qt::blue));         // bottom line
    QCOMPARE(img.pixelColor(x + 150, y + 1), QColor(0xE4, 0xE4, 0xE4));  // no top line
    QCOMPARE(img.pixelColor(x + 10, y + 10), QColor(Qt::black));         // shape outline
    // The last pixel is 10 + 100 - 1 = 109 across and 10 + 30 - 1 = 39 down. The next probe, one
    // pixel further, must be band background again.
    QCOMPARE(img.pixelColor(x + 109, y + 39), QColor(Qt::black));        // its far corner
    QCOMPARE(img.pixelColor(x + 110, y + 40), QColor(0xE4, 0xE4, 0xE4));
    QCOMPARE(img.pixelColor(x + 50, y + 25), QColor(Qt::red));
    QCOMPARE(img.pixelColor(x + 70, y + 20), QColor(0xE4, 0xE4, 0xE4));
    // The circle is centred in its 100 x 40 box: 40 wide around x = 250.
    QCOMPARE(img.pixelColor(x + 250, y + 20), QColor(Qt::green));
    // Offset 225 is within the box, which starts at 200, but outside the circle, which spans 230
    // to 270. An ellipse stretched over the box would be green here.
    QCOMPARE(img.pixelColor(x + 225, y + 20), QColor(0xE4, 0xE4, 0xE4));
}

// 60 records make two pages, 44 and 16. The footer starts at 1121 - 19 - 37 = 1065, and the item
// sits 10 to the right of the margin.
void TestPageGenerator::pageNumberItem() {
    ListSheet l(60);
    auto* no = l.foot->add<TSystemovaData>();
    no->SysData = sdAktualniStrana;
    no->Caption = QStringLiteral("Strana ");
    no->Left = 10;
    no->Width = 200;
    no->Height = 19;
    TVexoWMFGenerator g;
    g.Generate(l.sheet);
    QCOMPARE(g.pages().count(), 2);
    const QImage p1 = render(g.pages(), 0);
    const QImage p2 = render(g.pages(), 1);
    const QRect r(56 + 10, 1121 - 19 - 37, 200, 19);
    // "Strana 1" and "Strana 2" differ only in the last digit.
    QVERIFY(darkPixels(p1, r) > 0);
    QVERIFY(p1.copy(r) != p2.copy(r));
    // The number is composed for output and not stored, otherwise each page would add to the text
    // of the one before.
    QCOMPARE(no->Caption, QStringLiteral("Strana "));
}

// Draws one stored page onto devices of different size and resolution and compares the bounds of
// the text with those at normal size.
void TestPageGenerator::geometryScalesToOtherDevices() {
    TTiskoveSestavy s;
    TPruhReportu* d = s.addBand(rbDetaily, 60, QStringLiteral("D"));
    auto* l = d->add<TLabel>();
    l->Caption = QStringLiteral("Smlouva o pronájmu");
    l->Left = 100;
    l->Width = 300;
    l->Height = 30;
    l->Font = ReportFont(QStringLiteral("Courier New"), 16, true);
    TVexoWMFGenerator g;
    g.Generate(s);
    const QRect r(56 + 100, 37, 300, 30);
    const QRect ink1 = darkBounds(render(g.pages(), 0), r);
    // Without ink the bounds would be empty everywhere, and the comparisons below would pass on
    // zeros.
    QVERIFY(ink1.width() > 100);

    // Twice the size, as on a zoomed screen.
    const QImage big = render(g.pages(), 0, 2.0);
    const QRect ink2 = darkBounds(big, QRect(r.topLeft() * 2, r.size() * 2));
    QVERIFY2(qAbs(ink2.left() - 2 * ink1.left()) <= 3 && qAbs(ink2.width() - 2 * ink1.width()) <= 6,
             qPrintable(QStringLiteral("%1 %2").arg(ink1.width()).arg(ink2.width())));

    // A device of another resolution (a 300 dpi printer page) stretched to the same size in
    // device pixels: the text must keep its place and width.
    const double f = 300.0 / 96.0;
    QImage printer(QSize(793 * f, 1121 * f), QImage::Format_RGB32);
    // The resolution has to be set before the painter opens. Qt sizes point fonts by the
    // resolution of the device, so text could be enlarged once by that and once more by the
    // stretching.
    printer.setDotsPerMeterX(qRound(300 / 0.0254));
    printer.setDotsPerMeterY(qRound(300 / 0.0254));
    printer.fill(Qt::white);
    {
        QPainter p(&printer);
        g.pages().drawPage(p, 0, QRectF(QPointF(0, 0), QSizeF(printer.size())));
    }
    const QRect ink3 = darkBounds(
        printer, QRect((QPointF(r.topLeft()) * f).toPoint(), QSizeF(r.size() * f).toSize()));
    // The tolerance of 2 * f, about 6 device pixels, equals 2 pixels of the unscaled page.
    QVERIFY2(qAbs(ink3.width() - f * ink1.width()) <= 2 * f &&
                 qAbs(ink3.left() - f * ink1.left()) <= 2 * f,
             qPrintable(QStringLiteral("%1 %2").arg(ink1.width()).arg(ink3.width())));

    // A PDF page takes the same picture without failing.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("a.pdf")));
    pdf.setResolution(96);
    {
        // The block ends the painter, which completes the PDF, before the file size is read.
        QPainter p(&pdf);
        g.pages().drawPage(p, 0, QRectF(0, 0, pdf.width(), pdf.height()));
    }
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a.pdf"))).size() > 500);
}

// Fonts and painting need a GUI application object, which this macro creates.
QTEST_MAIN(TestPageGenerator)
#include "test_pagegenerator.moc"
