/*
 * Checks the sheet model that a report is laid out on: paper size in millimetres and pixels,
 * margins, columns, stacked bands, cleared references and font sizes. The sheet tests build a
 * fresh TTiskoveSestavy, change its paper (Tiskarna), margins (Okraje) or bands, and read the
 * geometry back. No layout call stands between a change and the reading, so the model has to keep
 * its numbers current by itself. The expected pixels rest on 96 pixels per inch and on default
 * margins of 15 mm left and 10 mm on the other sides.
 */
#include "report/ReportDataSet.h"
#include "report/ReportModel.h"

#include <QtTest>

using namespace vrn;

class TestReportModel : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init() before each test function and each data row. The density is set there
    // because every pixel value below was worked out for 96.
    void init() { setScreenPixelsPerInch(96); }

    // QtTest pairs a slot with the slot of the same name plus _data, and runs it once for each row
    // added there. Renaming one means renaming both.
    void marginConversion_data();
    void marginConversion();
    void paperSizes_data();
    void paperSizes();
    void widthInLandscapeIsThePortraitDimension();
    void sizeChangesNotify();
    void columnsBelowOneIgnored();
    void bandLayout_data();
    void bandLayout();
    void layoutFollowsChanges();
    void referencesClearedOnRemoval();
    void fontSizeAndHeight_data();
    void fontSizeAndHeight();
};

void TestReportModel::marginConversion_data() {
    QTest::addColumn<int>("mm");
    QTest::addColumn<int>("px");
    // The fraction is cut, not rounded: 10 mm is 10 * 96 / 25.4 = 37.8 and gives 37, and 15 mm is
    // 56.7 and gives 56.
    QTest::newRow("10") << 10 << 37;
    QTest::newRow("15") << 15 << 56;
    QTest::newRow("25") << 25 << 94;
    QTest::newRow("30") << 30 << 113;
    QTest::newRow("0") << 0 << 0;
}

void TestReportModel::marginConversion() {
    QFETCH(int, mm);
    QFETCH(int, px);
    QCOMPARE(mmToPx(mm), px);
}

void TestReportModel::paperSizes_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("mmW");
    QTest::addColumn<int>("mmH");
    QTest::addColumn<int>("pxW");
    QTest::addColumn<int>("pxH");
    const int L = poLandscape, P = poPortrait;
    // The pixel columns run slightly below mm * 96 / 25.4. For 297 mm that ratio gives 1122.5, yet
    // 1121 is expected, so a new row cannot be filled in from the exact ratio.
    QTest::newRow("A4") << int(TVexoPageSize::A4) << P << 210 << 297 << 793 << 1121;
    QTest::newRow("A4 landscape") << int(TVexoPageSize::A4) << L << 297 << 210 << 1121 << 793;
    QTest::newRow("A3") << int(TVexoPageSize::A3) << P << 297 << 420 << 1121 << 1586;
    QTest::newRow("A5 landscape") << int(TVexoPageSize::A5) << L << 210 << 148 << 793 << 558;
    QTest::newRow("B4") << int(TVexoPageSize::B4) << P << 250 << 354 << 944 << 1336;
    QTest::newRow("B5") << int(TVexoPageSize::B5) << P << 184 << 257 << 694 << 970;
}

void TestReportModel::paperSizes() {
    QFETCH(int, size);
    QFETCH(int, orientation);
    QFETCH(int, mmW);
    QFETCH(int, mmH);
    QFETCH(int, pxW);
    QFETCH(int, pxH);
    // Orientation first, then size, and the other way round: both orders must agree.
    for (int order = 0; order < 2; ++order) {
        // Each order starts from a new sheet, so the second pass cannot pass on values left by the
        // first.
        TTiskoveSestavy s;
        if (order == 0) {
            s.Tiskarna.setOrientace(TPrinterOrientation(orientation));
            s.Tiskarna.setVelikost_Listu(TVexoPageSize(size));
        } else {
            s.Tiskarna.setVelikost_Listu(TVexoPageSize(size));
            s.Tiskarna.setOrientace(TPrinterOrientation(orientation));
        }
        QCOMPARE(s.Tiskarna.Width(), mmW);
        QCOMPARE(s.Tiskarna.Height(), mmH);
        QCOMPARE(s.Width(), pxW);
        QCOMPARE(s.Height(), pxH);
    }
}

void TestReportModel::widthInLandscapeIsThePortraitDimension() {
    TTiskoveSestavy portrait;
    // Setting one dimension by hand turns the named size into User and leaves the other at its A4
    // value of 297.
    portrait.Tiskarna.setWidth(200);
    QCOMPARE(portrait.Tiskarna.Velikost_Listu(), TVexoPageSize::User);
    QCOMPARE(portrait.Tiskarna.Width(), 200);
    QCOMPARE(portrait.Tiskarna.Height(), 297);

    TTiskoveSestavy landscape;
    landscape.Tiskarna.setOrientace(poLandscape);
    // A landscape A4 reads 297 by 210 before this call. The 200 then comes back as Height(), and
    // the former height of 210 as Width(), because the setter takes the dimension as it is on
    // upright paper.
    landscape.Tiskarna.setWidth(200);
    QCOMPARE(landscape.Tiskarna.Velikost_Listu(), TVexoPageSize::User);
    QCOMPARE(landscape.Tiskarna.Width(), 210);
    QCOMPARE(landscape.Tiskarna.Height(), 200);
    QCOMPARE(landscape.Width(), 793);
    QCOMPARE(landscape.Height(), 755);

    // User keeps the current size.
    landscape.Tiskarna.setVelikost_Listu(TVexoPageSize::User);
    QCOMPARE(landscape.Tiskarna.Width(), 210);
}

void TestReportModel::sizeChangesNotify() {
    TTiskoveSestavy s;
    int fired = 0;
    s.OnSizeChange = [&] { ++fired; };
    s.Tiskarna.setVelikost_Listu(TVexoPageSize::A4); // same value: nothing
    // The left margin is 15 already, so this is a second change without effect and must stay
    // silent too.
    s.Okraje.setLevy(15);
    QCOMPARE(fired, 0);
    s.Tiskarna.setVelikost_Listu(TVexoPageSize::A5);
    QCOMPARE(fired, 1);
    s.Tiskarna.setOrientace(poLandscape);
    QCOMPARE(fired, 2);
    s.Okraje.setPravy(20);
    QCOMPARE(fired, 3);
    // A5 landscape is 210 mm wide, hence 793. The wider right margin called the handler but does
    // not narrow the sheet itself.
    QCOMPARE(s.Width(), 793);
}

void TestReportModel::columnsBelowOneIgnored() {
    TOkrajeReportu o;
    // Starting from 3 tells ignoring apart from clamping, which would leave 1.
    o.setSloupce(3);
    o.setSloupce(0);
    o.setSloupce(-2);
    QCOMPARE(o.Sloupce(), 3);
}

void TestReportModel::bandLayout_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("gap");
    QTest::addColumn<bool>("withHeader");
    QTest::addColumn<int>("bodyWidth");
    QTest::addColumn<int>("firstBodyTop");
    QTest::newRow("one column") << 1 << 0 << true << 699 << 37 + 46;
    // The body widths fit (700 - gap in pixels) / columns - 1 in whole numbers. A gap of 5 mm is
    // 18 px, so 682 / 2 - 1 = 340; a gap of 1 mm is 3 px, so 697 / 2 - 1 = 347; a single column
    // gives 699.
    QTest::newRow("two columns, gap 5") << 2 << 5 << true << 340 << 37 + 46;
    QTest::newRow("two columns, gap 1") << 2 << 1 << true << 347 << 37 + 46;
    QTest::newRow("no page header") << 1 << 0 << false << 699 << 37;
}

void TestReportModel::bandLayout() {
    QFETCH(int, columns);
    QFETCH(int, gap);
    QFETCH(bool, withHeader);
    QFETCH(int, bodyWidth);
    QFETCH(int, firstBodyTop);
    TTiskoveSestavy s;
    s.Okraje.setSloupce(columns);
    s.Okraje.setMezi_sloupci(gap);
    // The page footer comes first in child order: it must not take part in the stacking.
    TPruhReportu* foot = s.addBand(rbZapatiStranky, 19);
    TPruhReportu* head = withHeader ? s.addBand(rbZahlaviStranky, 46) : nullptr;
    TPruhReportu* d1 = s.addBand(rbDetaily, 22);
    TPruhReportu* d2 = s.addBand(rbSouhrn, 30);
    for (TPruhReportu* b : {foot, d1, d2})
        QCOMPARE(b->Left(), 56);
    // Page headers and footers take the whole width between the margins, 793 - 56 - 37 = 700,
    // whatever the number of columns.
    QCOMPARE(foot->Width(), 700);
    // The footer hangs from the bottom margin by its own height, so its place does not depend on
    // the other bands.
    QCOMPARE(foot->Top(), 1121 - 37 - 19);
    if (head) {
        QCOMPARE(head->Width(), 700);
        QCOMPARE(head->Top(), 37);
    }
    QCOMPARE(d1->Width(), bodyWidth);
    QCOMPARE(d2->Width(), bodyWidth);
    QCOMPARE(d1->Top(), firstBodyTop);
    QCOMPARE(d2->Top(), firstBodyTop + 22);
}

void TestReportModel::layoutFollowsChanges() {
    TTiskoveSestavy s;
    TPruhReportu* d1 = s.addBand(rbDetaily, 22);
    TPruhReportu* d2 = s.addBand(rbDetaily, 22);
    QCOMPARE(d2->Top(), 37 + 22);
    d1->setHeight(30);
    QCOMPARE(d2->Top(), 37 + 30);
    d1->setTypPruhu(rbZahlaviStranky); // now the first page header: body starts below it
    // The position stays at 67 for a new reason: the 30 px are now the height of the page header,
    // no longer that of the body band above.
    QCOMPARE(d2->Top(), 37 + 30);
    QCOMPARE(d1->Width(), 700);
    s.Okraje.setHorni(20);
    QCOMPARE(d1->Top(), 75);
    s.Tiskarna.setOrientace(poLandscape);
    // The 94 is both side margins, 56 + 37, plus the one pixel that a body band is narrower than a
    // page band.
    QCOMPARE(d2->Width(), 1121 - 94);
    // A band that leaves the sheet gets the free width.
    auto removed = s.removeBand(d2);
    QCOMPARE(removed->Width(), 150);
}

void TestReportModel::referencesClearedOnRemoval() {
    // The data set and the grid are declared before the sheet, so they are destroyed after it and
    // the plain pointers the sheet holds to them stay valid throughout.
    MemoryDataSet ds(QStringLiteral("DS"), {{QStringLiteral("A")}});
    ReportGrid grid;
    grid.isDataGrid = true;
    grid.dataSet = &ds;
    TTiskoveSestavy s;
    s.Zdroj_dat = &ds;
    TPruhReportu* head = s.addBand(rbZahlaviZapati, 20);
    TPruhReportu* sub = s.addBand(rbSubDetaily, 20);
    auto* g = s.addBand(std::make_unique<TMrizPruhReportu>(rbDetaily, 20));
    g->Grid = &grid;
    sub->Zdroj_dat = &ds;
    // One band serves as both header and footer, so a single removal has to clear two references.
    sub->ZahlaviPruhu = head;
    sub->ZapatiPruhu = head;
    auto* text = sub->add<TDBText>();
    text->DataSource = &ds;
    text->DataField = QStringLiteral("A");

    s.removeBand(head);
    QVERIFY(!sub->ZahlaviPruhu);
    QVERIFY(!sub->ZapatiPruhu);
    // The source is removed while g still points to the grid, since that link is how the sheet can
    // reach grid.dataSet. With removeGrid() first, the check on the grid would test something
    // else.
    s.removeDataSource(&ds);
    QVERIFY(!s.Zdroj_dat);
    QVERIFY(!sub->Zdroj_dat);
    QVERIFY(!text->DataSource);
    QVERIFY(!grid.dataSet);
    s.removeGrid(&grid);
    QVERIFY(!g->Grid);
}

void TestReportModel::fontSizeAndHeight_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("points");
    // Points are pixels * 72 / 96, rounded to nearest: 13 px is 9.75 and gives 10, 9 px is 6.75
    // and gives 7.
    QTest::newRow("12 px") << 12 << 9;
    QTest::newRow("13 px") << 13 << 10;
    QTest::newRow("16 px") << 16 << 12;
    QTest::newRow("9 px") << 9 << 7;
}

void TestReportModel::fontSizeAndHeight() {
    QFETCH(int, pixels);
    QFETCH(int, points);
    ReportFont f(QStringLiteral("Courier New"), pixels);
    QCOMPARE(f.Size(), points);
    // The pixel height must survive unrounded. Worked back from 10 points, 13 px would come out as
    // 13.3.
    QCOMPARE(f.Height(), pixels);
}

QTEST_GUILESS_MAIN(TestReportModel)
#include "test_reportmodel.moc"
