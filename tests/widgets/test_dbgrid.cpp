#include "TempDatabase.h"
#include "data/BulkAppender.h"
#include "data/Database.h"
#include "widgets/DBGrid.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

// The grid over a large table reads only where the view looks, and follows the table's cursor
// to any position both ways.
class TestDBGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_tmp;
    static constexpr int kRows = 20000;

private Q_SLOTS:
    void init() {
        m_tmp = std::make_unique<TempDatabase>();
        Transaction tx(m_tmp->db);
        BulkAppender a(m_tmp->db, *findTableDef(QStringLiteral("Kody")));
        // Inserted in reverse so that the index order differs from the insertion order.
        for (int i = kRows; i >= 1; --i)
            a.append(QVariantList{i, QStringLiteral("Kód %1").arg(i)});
        a.finish();
        tx.commit();
    }
    void cleanup() { m_tmp.reset(); }

    void filterAndChangesReload() {
        Table t(m_tmp->db, *findTableDef(QStringLiteral("Kody")));
        t.setIndexName(QStringLiteral("Kod"));
        t.open();
        DBGrid grid(t, {{"Kod", {}}, {"Popis", {}}}, {});
        t.setFilter(QStringLiteral("Kod>=15000"));
        t.setFiltered(true);
        QCOMPARE(grid.model()->rowCount(), 5001);
        t.last();
        QCOMPARE(grid.currentIndex().row(), 5000);
        // Picking a row in the grid moves the table.
        grid.setCurrentIndex(grid.model()->index(2, 0));
        QCOMPARE(t.field("Kod").asInteger(), 15002);
        t.insert();
        t.field("Kod").setValue(15000);
        t.field("Popis").setValue(QStringLiteral("Druhý"));
        t.post();
        QCOMPARE(grid.model()->rowCount(), 5002);
        QCOMPARE(grid.currentIndex().row(), 1);
    }
};

QTEST_MAIN(TestDBGrid)
#include "test_dbgrid.moc"
