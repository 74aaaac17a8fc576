// A long report tells how far its generation is, so a window can show progress.
#include "report/PageGenerator.h"
#include "report/ReportDataSet.h"

#include <QtTest>

using namespace vrn;

class TestReportProgress : public QObject {
    Q_OBJECT
private slots:
    void everyRecordAndPageIsReported();
};

void TestReportProgress::everyRecordAndPageIsReported() {
    constexpr int kRecords = 300;
    MemoryDataSet ds(QStringLiteral("DS"),
                     std::vector<MemoryDataSet::Field>{{"Cislo", taRightJustify}});
    for (int i = 1; i <= kRecords; ++i)
        ds.addRecord({QString::number(i)});
    TTiskoveSestavy sheet;
    sheet.Zdroj_dat = &ds;
    sheet.addBand(rbZahlaviStranky, 46, QStringLiteral("PH"));
    sheet.addBand(rbDetaily, 22, QStringLiteral("D"));

    TVexoWMFGenerator gen;
    std::vector<TTiskoveSestavyGenerator::Progress> seen;
    gen.onProgress = [&](const TTiskoveSestavyGenerator::Progress& p) { seen.push_back(p); };
    gen.Generate(sheet);

    const int pages = gen.pages().count();
    QVERIFY2(pages > 5, qPrintable(QString::number(pages)));
    // One call a record and one a page; the counts only grow and end at the totals.
    QCOMPARE(static_cast<int>(seen.size()), kRecords + pages);
    for (size_t i = 1; i < seen.size(); ++i) {
        QVERIFY(seen[i].records >= seen[i - 1].records);
        QVERIFY(seen[i].pages >= seen[i - 1].pages);
    }
    QCOMPARE(seen.front().pages, 1);
    QCOMPARE(seen.back().records, kRecords);
    QCOMPARE(seen.back().recordCount, kRecords);
    QCOMPARE(seen.back().pages, pages);
}

QTEST_GUILESS_MAIN(TestReportProgress)
#include "test_reportprogress.moc"
