/*
 * Checks that sorting the list of closings does not change which closing the cash window takes as
 * the last one. Two closings are written straight to the database, the list is sorted by result
 * through the shared table, and a cash window opened afterwards must still show the later closing.
 */
#include "CashFixture.h"

#include "cash/ui/FormPokladna.h"
#include "cash/ui/FormUzaverky.h"
#include "widgets/DBGrid.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

using namespace vrn;

class TestFormUzaverky : public QObject {
    Q_OBJECT
private slots:
    void sortingLeavesTheLastClosingAlone();
};

void TestFormUzaverky::sortingLeavesTheLastClosingAlone() {
    CashFixture fx;
    fx.book(QDateTime(QDate(2008, 3, 3), QTime(9, 0)), QStringLiteral("Vklad"),
            QStringLiteral("900"));
    // No earlier closing and an initial state of zero, so the result is 900. The second closing
    // passes on this moment and result and ends at 900 - 800 = 100.
    closeCashDesk(fx.db(), {std::nullopt, {}, QDateTime(QDate(2008, 3, 3), QTime(18, 0)), {}, {}});
    const LastClosing first = readLastClosing(fx.db());
    fx.book(QDateTime(QDate(2008, 3, 4), QTime(9, 0)), QStringLiteral("Výběr"),
            QStringLiteral("-800"));
    closeCashDesk(fx.db(),
                  {first.moment, first.result, QDateTime(QDate(2008, 3, 4), QTime(18, 0)), {}, {}});
    // The closings were written past this table object, so it has to be read again before the list
    // can show both.
    fx.dm->tabUzaverky->refresh();

    TFormUzaverky list(*fx.dm, fx.dialogs, nullptr, nullptr);
    list.show();
    QCOMPARE(list.GridUzaverky->model()->rowCount(), 2);
    list.sortByColumn(QStringLiteral("VYSLEDEK"));
    QCOMPARE(fx.dm->tabUzaverky->indexName(), QStringLiteral("Vysledek"));
    // By result the order is 100, 900, so the last row is now the older closing. A cash window
    // that trusted this order or cursor would show 900 instead of 100.
    fx.dm->tabUzaverky->last();
    QCOMPARE(fx.dm->tabUzaverky->field(QStringLiteral("Vysledek")).asString(),
             QStringLiteral("900"));
    // The cash window takes the last closing in insertion order, however the list is sorted.
    TFormPokladna cash(*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, nullptr, nullptr);
    cash.show();
    QCOMPARE(cash.labPoslUz->text(), QStringLiteral("04.03.2008 18:00:00"));
    QCOMPARE(cash.labPocStav->text(), QStringLiteral("100"));
    // The note has no index of its own, so sorting by it leaves the index name empty.
    list.sortByColumn(QStringLiteral("Poznamka"));
    QCOMPARE(fx.dm->tabUzaverky->indexName(), QString());

    // Without the record tools, filter and search are not offered; without the registry,
    // printing.
    QVERIFY(!list.tlFiltruj->isEnabled());
    QVERIFY(!list.tlHledat->isEnabled());
    QVERIFY(!list.tlTiskSeznamu->isEnabled());
    QCOMPARE(list.tlTiskSeznamu->toolTip(), QStringLiteral("Tisk seznamu uzávěrek"));
    QCOMPARE(QAccessible::queryAccessibleInterface(list.GridUzaverky)->text(QAccessible::Name),
             QStringLiteral("Seznam uzávěrek"));
}

QTEST_MAIN(TestFormUzaverky)
#include "test_formuzaverky.moc"
