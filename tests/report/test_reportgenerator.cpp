/*
 * Checks the order in which the base report generator walks a sheet, without any page layout. A
 * recording subclass replaces the output hooks and keeps two lists, one of hook calls and one of
 * item texts. The tests build small sheets in memory, run Generate and compare those lists, so
 * they cover header and footer nesting, repetition over data, suppressed bands, and which errors
 * stop the run. Event handlers set on the bands change heights or throw to steer the walk.
 */
#include "base/Clock.h"
#include "base/Error.h"
#include "report/ReportDataSet.h"
#include "report/ReportGenerator.h"
#include "support/FixedClock.h"

#include <QtTest>

using namespace vrn;

namespace {

// Records the hook calls that show the order of the walk.
class Recorder : public TTiskoveSestavyGenerator {
public:
    // Holds the plain band name for a body, and the name with ":text", ":open" or ":close" for the
    // other hooks.
    QStringList log;
    QStringList texts;

protected:
    void OutputText(TPruhReportu& band, ReportItem& item) override {
        texts << itemText(item);
        log << band.Name + ":text";
    }
    void BeginBandBody(TPruhReportu& band) override { log << band.Name; }
    void OpenRow(TPruhReportu& band) override { log << band.Name + ":open"; }
    void CloseRow(TPruhReportu& band) override { log << band.Name + ":close"; }
};

// Leaves only the band bodies, which are the entries without a colon. Band names used in the tests
// must therefore not contain one.
QStringList bodies(const QStringList& log) {
    QStringList out;
    for (const QString& s : log)
        if (!s.contains(QLatin1Char(':')))
            out << s;
    return out;
}

// Fills the one field with "1" to "n", so the texts show which record was current.
std::unique_ptr<MemoryDataSet> records(int n) {
    auto ds = std::make_unique<MemoryDataSet>(QStringLiteral("DS"),
                                              std::vector<MemoryDataSet::Field>{{"Cislo"}});
    for (int i = 1; i <= n; ++i)
        ds->addRecord({QString::number(i)});
    return ds;
}

} // namespace

class TestReportGenerator : public QObject {
    Q_OBJECT
private slots:
    void bandOnceWithoutData();
    void detailSubdetailOrder();
    void subdetailRepeatsOverItsOwnData();
    void heightZeroSuppresses();
    void detailWithOwnDataOutputsNoBody();
    void headerRecursion();
    void selfHeaderIsAnError();
    void itemErrorAbandonsOnlyThatInstance();
    void handlerErrorsReachCaller();
    void openErrorReachesCaller();
    void systemDataComposedAfresh_data();
    void systemDataComposedAfresh();
    void gridBandRows();
};

// Without a data source the detail is output exactly once. A header or footer band that no other
// band refers to is not output at all, and the page header comes first although it was added after
// the detail.
void TestReportGenerator::bandOnceWithoutData() {
    TTiskoveSestavy s;
    s.addBand(rbDetaily, 20, QStringLiteral("D"));
    s.addBand(rbZahlaviZapati, 20, QStringLiteral("Unused"));
    s.addBand(rbZahlaviStranky, 20, QStringLiteral("PH"));
    s.addBand(rbZapatiStranky, 20, QStringLiteral("PF"));
    Recorder r;
    r.Generate(s);
    // Base outputs generate page headers at the start and footers at the end only.
    QCOMPARE(bodies(r.log), QStringList({"PH", "D", "PF"}));
}

// The summary is added first but must come last, so the kind of the band decides the order here,
// not the sequence of addBand calls. The subdetail follows its detail for each master record.
void TestReportGenerator::detailSubdetailOrder() {
    auto ds = records(3);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    s.addBand(rbSouhrn, 20, QStringLiteral("Sum"));
    s.addBand(rbDetaily, 20, QStringLiteral("D"));
    s.addBand(rbSubDetaily, 20, QStringLiteral("S"));
    Recorder r;
    r.Generate(s);
    QCOMPARE(bodies(r.log), QStringList({"D", "S", "D", "S", "D", "S", "Sum"}));
    QCOMPARE(ds->position(), 0); // master left on its first record
}

// Two master records times three detail records give six texts, which shows that the inner set
// starts from its first record again for each master record.
void TestReportGenerator::subdetailRepeatsOverItsOwnData() {
    auto master = records(2);
    auto detail = records(3);
    // Closed on purpose, so that the check after the run proves that generating opened it.
    detail->close();
    TTiskoveSestavy s;
    s.Zdroj_dat = master.get();
    TPruhReportu* sub = s.addBand(rbSubDetaily, 20, QStringLiteral("S"));
    sub->Zdroj_dat = detail.get();
    auto* t = sub->add<TDBText>();
    t->DataSource = detail.get();
    t->DataField = QStringLiteral("cislo"); // case-insensitive
    Recorder r;
    r.Generate(s);
    QVERIFY(detail->isOpen());
    QCOMPARE(r.texts, QStringList({"1", "2", "3", "1", "2", "3"}));
    // Rows: one around the band, one per record inside it.
    QCOMPARE(r.log.mid(0, 5), QStringList({"S:open", "S:open", "S", "S:text", "S:close"}));
    QCOMPARE(r.log.last(), QStringLiteral("S:close"));
    // Each master record opens one row around the band and three inside it, which makes 4, and
    // there are two master records. Opens and closes must balance.
    QCOMPARE(r.log.count(QStringLiteral("S:open")), 2 * 4);
    QCOMPARE(r.log.count(QStringLiteral("S:close")), 2 * 4);
}

// The header is already out when BeforeGenerate sets the height to 0. From then on the body, the
// footer, AfterGenerate and the closing of the row are all left out.
void TestReportGenerator::heightZeroSuppresses() {
    TTiskoveSestavy s;
    TPruhReportu* head = s.addBand(rbZahlaviZapati, 20, QStringLiteral("H"));
    TPruhReportu* foot = s.addBand(rbZahlaviZapati, 20, QStringLiteral("F"));
    TPruhReportu* d = s.addBand(rbDetaily, 20, QStringLiteral("D"));
    d->ZahlaviPruhu = head;
    d->ZapatiPruhu = foot;
    bool after = false;
    d->BeforeGenerate = [](TPruhReportu* b, bool fast) {
        QVERIFY(!fast);
        b->setHeight(0);
    };
    d->AfterGenerate = [&](TPruhReportu*, bool) { after = true; };
    Recorder r;
    r.Generate(s);
    QCOMPARE(bodies(r.log), QStringList({"H"}));
    QVERIFY(!after);
    QVERIFY(!r.log.contains(QStringLiteral("D:close")));
}

// A detail band with a data source of its own gives just its header and footer, once each and not
// per record. A subdetail in the same position repeats its body over the data.
void TestReportGenerator::detailWithOwnDataOutputsNoBody() {
    auto ds = records(2);
    TTiskoveSestavy s;
    TPruhReportu* head = s.addBand(rbZahlaviZapati, 20, QStringLiteral("H"));
    TPruhReportu* foot = s.addBand(rbZahlaviZapati, 20, QStringLiteral("F"));
    TPruhReportu* d = s.addBand(rbDetaily, 20, QStringLiteral("D"));
    d->Zdroj_dat = ds.get();
    d->ZahlaviPruhu = head;
    d->ZapatiPruhu = foot;
    Recorder r;
    r.Generate(s);
    QCOMPARE(bodies(r.log), QStringList({"H", "F"}));
}

// Headers are followed recursively, for a footer band too: F1 has H2 as its header, so H2 appears
// a second time right before F1. One band may serve several others.
void TestReportGenerator::headerRecursion() {
    TTiskoveSestavy s;
    TPruhReportu* h2 = s.addBand(rbZahlaviZapati, 20, QStringLiteral("H2"));
    TPruhReportu* h1 = s.addBand(rbZahlaviZapati, 20, QStringLiteral("H1"));
    TPruhReportu* f1 = s.addBand(rbZahlaviZapati, 20, QStringLiteral("F1"));
    TPruhReportu* d = s.addBand(rbDetaily, 20, QStringLiteral("D"));
    h1->ZahlaviPruhu = h2;
    f1->ZahlaviPruhu = h2;
    d->ZahlaviPruhu = h1;
    d->ZapatiPruhu = f1;
    Recorder r;
    r.Generate(s);
    QCOMPARE(bodies(r.log), QStringList({"H2", "H1", "D", "H2", "F1"}));
}

// The detail and its header name each other as header. Following that chain would never end, so
// generating has to report a design error.
void TestReportGenerator::selfHeaderIsAnError() {
    TTiskoveSestavy s;
    TPruhReportu* a = s.addBand(rbZahlaviZapati, 20, QStringLiteral("A"));
    TPruhReportu* d = s.addBand(rbDetaily, 20, QStringLiteral("D"));
    a->ZahlaviPruhu = d;
    d->ZahlaviPruhu = a;
    Recorder r;
    QVERIFY_THROWS_EXCEPTION(ReportDesignError, r.Generate(s));
}

// An error thrown while a single item is being generated is contained: the rest of that band
// instance is dropped and the walk goes on with the next record. With B failing in record 2 the
// texts are A B C, then A, then A B C.
void TestReportGenerator::itemErrorAbandonsOnlyThatInstance() {
    auto ds = records(3);
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    TPruhReportu* d = s.addBand(rbDetaily, 20, QStringLiteral("D"));
    for (const char* name : {"A", "B", "C"}) {
        auto* l = d->add<TLabel>();
        l->Name = QLatin1String(name);
        l->Caption = QLatin1String(name);
    }
    bool afterRan = false;
    d->AfterGenerate = [&](TPruhReportu*, bool) { afterRan = true; };
    d->OnGenerate = [&](TPruhReportu*, ReportItem* item, bool) {
        // The second record fails at item B: A is out, B and C are not.
        if (ds->displayText(0) == QLatin1String("2") && item->Name == QLatin1String("B"))
            throw Error(QStringLiteral("chyba"));
    };
    Recorder r;
    r.Generate(s);
    QCOMPARE(r.texts, QStringList({"A", "B", "C", "A", "A", "B", "C"}));
    QVERIFY(afterRan);
    // One close per record, so the row is closed for the failed instance as well.
    QCOMPARE(r.log.count(QStringLiteral("D:close")), 3);
}

// Unlike an error from OnGenerate, one from BeforeGenerate or AfterGenerate is not contained and
// leaves Generate.
void TestReportGenerator::handlerErrorsReachCaller() {
    for (int which = 0; which < 2; ++which) {
        TTiskoveSestavy s;
        TPruhReportu* d = s.addBand(rbDetaily, 20, QStringLiteral("D"));
        auto fail = [](TPruhReportu*, bool) { throw Error(QStringLiteral("handler")); };
        if (which == 0)
            d->BeforeGenerate = fail;
        else
            d->AfterGenerate = fail;
        Recorder r;
        QVERIFY_THROWS_EXCEPTION(Error, r.Generate(s));
    }
}

void TestReportGenerator::openErrorReachesCaller() {
    auto ds = records(1);
    // The set is closed first so that Generate has to open it and meets the prepared error.
    ds->close();
    ds->openError = QStringLiteral("Tabulku nelze otevřít.");
    TTiskoveSestavy s;
    s.Zdroj_dat = ds.get();
    s.addBand(rbDetaily, 20, QStringLiteral("D"));
    Recorder r;
    try {
        r.Generate(s);
        QFAIL("no error");
    } catch (const Error& e) {
        // The message must arrive unchanged, with nothing added on the way.
        QCOMPARE(e.message(), ds->openError);
    }
}

// The hour has no leading zero, while minutes and seconds have two digits, and in the combined
// form a blank stands before the comma. For the page number the base generator gives only the
// caption, or the caption with the mark #AS# when a viewer is set.
void TestReportGenerator::systemDataComposedAfresh_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << int(sdDatum) << false << "Ke dni: 05.03.2008";
    QTest::newRow("date and time") << int(sdDatumCas) << false << "Ke dni: 05.03.2008 , 9:07:05";
    QTest::newRow("time") << int(sdCas) << false << "Ke dni: 9:07:05";
    QTest::newRow("page, no viewer") << int(sdAktualniStrana) << false << "Ke dni: ";
    QTest::newRow("page, viewer") << int(sdAktualniStrana) << true << "Ke dni: #AS#";
}

void TestReportGenerator::systemDataComposedAfresh() {
    QFETCH(int, kind);
    QFETCH(bool, viewer);
    QFETCH(QString, expected);
    QObject viewerObject;
    // A fixed time makes the expected texts exact. The clock is declared before the recorder that
    // points to it, so it lives longer.
    FixedClock clock(QDateTime(QDate(2008, 3, 5), QTime(9, 7, 5)));
    TTiskoveSestavy s;
    TPruhReportu* d = s.addBand(rbDetaily, 20, QStringLiteral("D"));
    auto* item = d->add<TSystemovaData>();
    item->Caption = QStringLiteral("Ke dni: ");
    item->SysData = TSysData(kind);
    item->ReportViewer = viewer ? &viewerObject : nullptr;
    // A second run over the same item shows that nothing accumulates. If the first had written its
    // result into Caption, the second would print the date twice.
    for (int run = 0; run < 2; ++run) {
        Recorder r;
        r.setClock(&clock);
        r.Generate(s);
        QCOMPARE(r.texts, QStringList({expected}));
    }
    QCOMPARE(item->Caption, QStringLiteral("Ke dni: "));
}

// A grid band outputs its cells row by row, from left to right within a row.
void TestReportGenerator::gridBandRows() {
    ReportGrid grid;
    grid.columns = {{QString(), 50}, {QString(), 30}};
    grid.rows = {{"a", "b"}, {"c", "d"}};
    grid.rowHeight = 10;
    TTiskoveSestavy s;
    // The sheet takes ownership of the band, and the pointer returned stays usable as long as the
    // sheet lives. The band only points to the grid, which is therefore declared before the sheet.
    auto* g = s.addBand(std::make_unique<TMrizPruhReportu>(rbDetaily, 40));
    g->Name = QStringLiteral("G");
    g->Grid = &grid;
    Recorder r;
    r.Generate(s);
    QCOMPARE(r.texts, QStringList({"a", "b", "c", "d"}));
    // The band was created with a height of 40, which generating replaces and does not restore.
    QCOMPARE(g->Height(), 13); // the last row's height stays
}

// These tests only record calls and paint nothing, so an application object without GUI is enough.
QTEST_GUILESS_MAIN(TestReportGenerator)
#include "test_reportgenerator.moc"
