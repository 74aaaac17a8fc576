#include "TempDatabase.h"
#include "data/BulkAppender.h"
#include "data/Database.h"
#include "widgets/DBGrid.h"
#include "widgets/GridAccessible.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vrn;

// The grid over a large table reads only where the view looks, and follows the table's cursor
// to any position both ways.
class TestDBGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TempCodesDatabase> m_tmp;
    static constexpr int kRows = 20000;

private Q_SLOTS:
    void init() { m_tmp = std::make_unique<TempCodesDatabase>(kRows); }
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

    // Without a layout file a column is as wide as what it shows, whatever its title.
    void columnsFitTheirContents_data() {
        QTest::addColumn<bool>("empty");
        QTest::newRow("one closing") << false;
        QTest::newRow("empty table") << true;
    }
    void columnsFitTheirContents() {
        QFETCH(bool, empty);
        Table t(m_tmp->db, *findTableDef(QStringLiteral("Uzaverky")));
        t.open();
        if (!empty) {
            t.insert();
            t.field("Datum_cas").setAsString(QStringLiteral("05.03.2008 14:30:00"));
            t.field("Poc_stav").setAsString(QStringLiteral("1234567,5"));
            t.field("Smluv").setValue(12345);
            t.field("Poznamka").setAsString(QStringLiteral("Uzávěrku převzal vedoucí směny"));
            t.post();
        }
        DBGrid grid(t, {{"Datum_cas", "D"}, {"Poc_stav", "P"}, {"Smluv", "S"}, {"Poznamka", "N"}},
                    {});
        const QFontMetrics fm(grid.font());
        for (int c = 0; c < grid.model()->columnCount(); ++c) {
            QString text = grid.model()->index(0, c).data().toString();
            if (empty && c == 0)
                text = QStringLiteral("05.03.2008"); // a date's width is known without a record
            if (text.isEmpty())
                continue;
            QVERIFY2(grid.columnWidth(c) > fm.horizontalAdvance(text),
                     qPrintable(QStringLiteral("%1: %2 px for \"%3\"")
                                    .arg(c)
                                    .arg(grid.columnWidth(c))
                                    .arg(text)));
        }
    }

    // The widths come from the first rows only: a long text deep in a large table is not read.
    void columnWidthsSampleTheFirstRows() {
        const QString deep = QStringLiteral("Mimořádně dlouhý popis kategorie");
        QSqlQuery q(m_tmp->db.sql());
        QVERIFY(q.exec(QStringLiteral("UPDATE Kody SET Popis = '%1' WHERE Kod = 7").arg(deep)));
        Table t(m_tmp->db, *findTableDef(QStringLiteral("Kody")));
        t.open();
        DBGrid grid(t, {{"Kod", "K"}, {"Popis", "P"}}, {});
        const QFontMetrics fm(grid.font());
        QVERIFY(grid.columnWidth(1) > fm.horizontalAdvance(QStringLiteral("Kód 20000")));
        QVERIFY(grid.columnWidth(1) < fm.horizontalAdvance(deep));
        QVERIFY(grid.columnWidth(0) > fm.horizontalAdvance(QStringLiteral("20000")));
    }

    // A screen reader is offered the column titles, the rows in view and the current row, not
    // every cell of the table; the current cell stays named and reachable wherever it is.
    void accessibleRowsInView() {
        Table t(m_tmp->db, *findTableDef(QStringLiteral("Kody")));
        t.setIndexName(QStringLiteral("Kod"));
        t.open();
        DBGrid grid(t, {{"Kod", {}}, {"Popis", {}}}, {});
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        t.last();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&grid);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Table);
        QVERIFY(a->tableInterface());
        QCOMPARE(a->tableInterface()->rowCount(), kRows);
        const auto names = [a] {
            QStringList out;
            for (int i = 0; i < a->childCount(); ++i)
                out << a->child(i)->text(QAccessible::Name);
            return out;
        };
        const int inView = grid.viewport()->height() / grid.rowHeight(0) + 1;
        QElapsedTimer walk;
        walk.start();
        const QStringList atEnd = names();
        qInfo("%lld children listed in %lld ms", qint64(atEnd.size()), walk.elapsed());
        // Two titles, then a row header and two cells per row.
        QVERIFY2(atEnd.size() <= 2 + 3 * inView, qPrintable(QString::number(atEnd.size())));
        QVERIFY(atEnd.size() >= 2 + 3 * (inView - 1));
        QCOMPARE(atEnd.mid(0, 2),
                 QStringList({QStringLiteral("Kód:"), QStringLiteral("Popis kategorie:")}));
        QCOMPARE(atEnd.last(), QStringLiteral("Kód 20000"));

        const QString lastCode = grid.model()->index(kRows - 1, 0).data().toString();
        QAccessibleInterface* focus = a->focusChild();
        QVERIFY(focus);
        QCOMPARE(focus->role(), QAccessible::Cell);
        QCOMPARE(focus->text(QAccessible::Name), lastCode);
        QCOMPARE(focus->tableCellInterface()->rowIndex(), kRows - 1);
        QVERIFY(focus->state().selected && focus->state().focused);
        QCOMPARE(a->child(a->indexOfChild(focus)), focus);
        // The number the grid announces focus with.
        QCOMPARE(gridAccessibleChild(&grid, grid.currentIndex()), a->indexOfChild(focus));

        // Scrolled to the top, the first rows are offered and the current one is still there.
        grid.verticalScrollBar()->setValue(0);
        const QStringList atTop = names();
        QVERIFY(atTop.size() <= 2 + 3 * (inView + 1));
        QVERIFY(atTop.contains(QStringLiteral("Kód 1")));
        QVERIFY(!atTop.contains(QStringLiteral("Kód 19999")));
        focus = a->focusChild();
        QVERIFY(focus);
        QCOMPARE(focus->text(QAccessible::Name), lastCode);
        QVERIFY(focus->state().offscreen);
        QVERIFY(a->indexOfChild(focus) >= 0);
        // Any cell of the table is reachable by its row and column.
        QCOMPARE(a->tableInterface()->cellAt(9999, 1)->text(QAccessible::Name),
                 QStringLiteral("Kód 10000"));
    }

    // The navigator's buttons show only icons; a screen reader must still tell them apart.
    void navigatorButtonsAreNamed() {
        Table t(m_tmp->db, *findTableDef(QStringLiteral("Kody")));
        t.open();
        DBNavigator nav(t);
        QStringList names;
        for (QToolButton* b :
             {nav.btnFirst, nav.btnPrior, nav.btnNext, nav.btnLast, nav.btnRefresh}) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            QVERIFY(a);
            names << a->text(QAccessible::Name);
        }
        QCOMPARE(names,
                 QStringList({QStringLiteral("První záznam"), QStringLiteral("Předchozí záznam"),
                              QStringLiteral("Další záznam"), QStringLiteral("Poslední záznam"),
                              QStringLiteral("Obnovit data")}));
    }
};

QTEST_MAIN(TestDBGrid)
#include "test_dbgrid.moc"
