/*
 * Each test opens the Kody table on its Kod index over a fresh temporary database and puts a
 * TableModel on top of it. One test jumps between distant rows and moves the table's cursor; the
 * other filters, edits and unfilters under Qt's model checker. The table and model are locals of
 * the test, so they are gone before cleanup() drops the database beneath them.
 */
#include "TempDatabase.h"
#include "data/BulkAppender.h"
#include "data/Database.h"
#include "data/TableModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace vrn;

// The table model over a large table reads only where the view looks, maps the cursor to rows
// both ways, and keeps the item-model contract through filters and changes.
class TestTableModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TempCodesDatabase> m_tmp;
    static constexpr int kRows = 20000;

private Q_SLOTS:
    void init() { m_tmp = std::make_unique<TempCodesDatabase>(kRows); }
    void cleanup() { m_tmp.reset(); }

    void randomAccessFollowsTheIndexOrder() {
        Table t(m_tmp->db, *findTableDef(QStringLiteral("Kody")));
        t.setIndexName(QStringLiteral("Kod"));
        t.open();
        TableModel model(t, {{"Kod", {}}, {"Popis", {}}});
        QCOMPARE(model.rowCount(), kRows);
        QVERIFY(!model.canFetchMore({}));
        // The rows jump forwards and backwards, so reading on from the last row cannot satisfy
        // them. Kod starts at 1 and rows at 0, so row 199 must show 200.
        for (int row : {0, 199, 200, 10001, kRows - 1, 9999, 5}) {
            const TableRow* r = model.rowAt(row);
            QVERIFY(r);
            QCOMPARE(t.displayText(*r, 0), QString::number(row + 1));
        }
        QCOMPARE(model.rowAt(kRows), nullptr);
        // The table's cursor anywhere maps to its row.
        t.last();
        QCOMPARE(model.currentRowNumber(), kRows - 1);
        QVERIFY(t.locate(QStringLiteral("Kod"), 12345));
        QCOMPARE(model.currentRowNumber(), 12344);
        t.prior();
        QCOMPARE(model.currentRowNumber(), 12343);
    }

    void keepsTheModelContractThroughResets() {
        Table t(m_tmp->db, *findTableDef(QStringLiteral("Kody")));
        t.setIndexName(QStringLiteral("Kod"));
        t.open();
        TableModel model(t, {{"Kod", {}}, {"Popis", QStringLiteral("Název")}});
        // The checker listens to the model's signals, so it has to exist before the filter and
        // edit below.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Název"));
        QCOMPARE(model.data(model.index(9, 0), Qt::DisplayRole).toString(), QStringLiteral("10"));
        t.setFilter(QStringLiteral("Kod<=3"));
        t.setFiltered(true);
        QCOMPARE(model.rowCount(), 3);
        // Under the filter the last record is Kod 3, row 2, and editing Popis leaves its place in
        // the Kod order alone.
        t.last();
        t.edit();
        t.field("Popis").setValue(QStringLiteral("Změněný"));
        t.post();
        QCOMPARE(model.data(model.index(2, 1), Qt::DisplayRole).toString(),
                 QStringLiteral("Změněný"));
        t.setFiltered(false);
        QCOMPARE(model.rowCount(), kRows);
    }
};

QTEST_GUILESS_MAIN(TestTableModel)
#include "test_tablemodel.moc"
