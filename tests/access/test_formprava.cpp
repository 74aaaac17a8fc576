/*
 * Exercises the TFormPrava window over the permission table, and the DBGrid and TableModel classes
 * on the same table. The form and the grid work directly on the fixture's tabPrava, so its current
 * record, index and filter are the state they share with the test. Some tests move the table and
 * read the controls; others operate the controls and read the table back.
 */
#include "Fixture.h"

#include "access/ui/FormPrava.h"
#include "registers/ScriptedRecordTools.h"
#include "widgets/DBGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace vrn;

class TestFormPrava : public QObject {
    Q_OBJECT
private slots:
    void rowLevelShownWithThreeDigits();
    void saveLevelAndBadLevel();
    void titleClickSwitchesIndex();
    void gridAndTableFollowEachOther();
    void filterButtonFiltersTheRights();
};

// The rows are inserted in an order that matches neither index: by level they run 0, 7, 60, and
// alphabetically "Konec", "Zpracování firem...", "Tisk". A test can therefore tell which index is
// in use.
static void fill(Fixture& fx) {
    fx.setPermission("Sklad zboží", "Tisk", 7);
    fx.setPermission("Hlavní formulář aplikace", "Zpracování firem...", 60);
    fx.setPermission("Hlavní formulář aplikace", "Konec", 0);
}

void TestFormPrava::rowLevelShownWithThreeDigits() {
    Fixture fx;
    fill(fx);
    TFormPrava form(*fx.dm, fx.dialogs, nullptr, nullptr);
    QCOMPARE(form.GridPrava->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Ovládací prvek:"));
    form.show();
    Table& t = *fx.dm->tabPrava;
    t.first(); // index "Abecedne": main window rows first, "Konec" before "Zpracování..."
    QCOMPARE(t.field(QStringLiteral("Prvek")).asString(), QStringLiteral("Konec"));
    QCOMPARE(form.edPrava->text(), QStringLiteral("000"));
    t.next();
    QCOMPARE(form.edPrava->text(), QStringLiteral("060"));
    // Filling the edit while moving between records must not count as a change by the user.
    QVERIFY(!form.tlUlozZmeny->isEnabled());
    t.last();
    QCOMPARE(form.edPrava->text(), QStringLiteral("007"));
}

void TestFormPrava::saveLevelAndBadLevel() {
    Fixture fx;
    fill(fx);
    TFormPrava form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    Table& t = *fx.dm->tabPrava;
    t.last();
    // An empty text is already a change, so saving becomes possible, but it is not a valid level.
    form.edPrava->clear();
    QVERIFY(form.tlUlozZmeny->isEnabled());
    // The expected message has to be registered before the click, because the dialog is answered
    // during it.
    fx.dialogs.expectMessage(MessageKind::Error, QStringLiteral("Chybně zadaná práva!"));
    form.tlUlozZmeny->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // A refused save keeps the record in edit state, so the level can be corrected and saved
    // again, as the next lines do with 120.
    QCOMPARE(t.state(), Table::State::Edit);
    form.edPrava->setText(QStringLiteral("120"));
    form.tlUlozZmeny->click();
    QCOMPARE(t.state(), Table::State::Browse);
    QCOMPARE(t.field(QStringLiteral("Prava")).asInteger(), 120);
    QVERIFY(!form.tlUlozZmeny->isEnabled());
}

void TestFormPrava::titleClickSwitchesIndex() {
    Fixture fx;
    fill(fx);
    TFormPrava form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    Table& t = *fx.dm->tabPrava;
    // Emitting the header's signal stands in for a mouse click on the title. Column 2 holds the
    // level and column 0 the window name.
    emit form.GridPrava->horizontalHeader()->sectionClicked(2);
    QCOMPARE(t.indexName(), QStringLiteral("Prava"));
    t.first();
    QCOMPARE(t.field(QStringLiteral("Prava")).asInteger(), 0);
    emit form.GridPrava->horizontalHeader()->sectionClicked(0);
    QCOMPARE(t.indexName(), QStringLiteral("Abecedne"));
    // A click on the button panel's empty area shows the record number.
    t.last();
    QTest::mouseClick(form.panelTlacitek, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(form.windowTitle(), QStringLiteral("3"));
}

void TestFormPrava::gridAndTableFollowEachOther() {
    Fixture fx;
    // The number is padded to three digits so that alphabetical order equals numeric order. Row 10
    // is then "Okno 010" with level 10, which the checks below rely on.
    for (int i = 0; i < 450; ++i) // more than one block of rows
        fx.setPermission(QStringLiteral("Okno %1").arg(i, 3, 10, QLatin1Char('0')), "Prvek", i);
    Table& t = *fx.dm->tabPrava;
    TableModel model(t, {{"Okno", "Okno:"}, {"Prvek", {}}, {"Prava", {}}});
    QCOMPARE(model.currentRowNumber(), 0); // the first record is current after opening
    // The model loads rows in blocks, so rowCount reaches 450 only after everything has been
    // fetched.
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), 450);

    DBGrid grid(t, {{"Okno", "Okno:"}, {"Prvek", {}}, {"Prava", {}}}, {});
    grid.show();
    t.last();
    // No fetchMore is called here: the grid has to load the remaining blocks itself to follow the
    // table to its last record.
    QCOMPARE(grid.currentIndex().row(), 449);
    QCOMPARE(grid.model()->data(grid.model()->index(449, 0)).toString(),
             QStringLiteral("Okno 449"));
    // Per-cell drawing goes through the hook; titles from the columns or the field names.
    grid.tableModel()->onDrawCell = [](const TableRow& row, const QString& field, CellStyle& s) {
        // values follows the column order, so index 2 is the level. Row 449 passes the limit of
        // 445 and row 10 does not; the field test keeps the other columns uncoloured.
        if (field == QStringLiteral("Prava") && row.values.value(2).toInt() >= 445)
            s.background = QColor(255, 255, 128);
    };
    QCOMPARE(grid.model()->data(grid.model()->index(449, 2), Qt::BackgroundRole).value<QColor>(),
             QColor(255, 255, 128));
    QVERIFY(!grid.model()->data(grid.model()->index(449, 1), Qt::BackgroundRole).isValid());
    QVERIFY(!grid.model()->data(grid.model()->index(10, 2), Qt::BackgroundRole).isValid());
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Prvek"));
    // The opposite direction: selecting a cell moves the table to that record.
    grid.setCurrentIndex(grid.model()->index(10, 1));
    QCOMPARE(t.field(QStringLiteral("Okno")).asString(), QStringLiteral("Okno 010"));
    // A change of the table's view reloads the grid.
    t.setFilter(QStringLiteral("Prava>=440"));
    t.setFiltered(true);
    t.first();
    while (grid.model()->canFetchMore({}))
        grid.model()->fetchMore({});
    // Levels 440 to 449 pass the filter, which makes 10 rows.
    QCOMPARE(grid.model()->rowCount(), 10);
    QCOMPARE(grid.currentIndex().row(), 0);
    // A title named like an index switches to it; the others leave the order alone.
    t.setFiltered(false);
    emit grid.horizontalHeader()->sectionClicked(2);
    QCOMPARE(t.indexName(), QStringLiteral("Prava"));
    // No index is called "Prvek", so the order chosen by the previous click stays.
    emit grid.horizontalHeader()->sectionClicked(1);
    QCOMPARE(t.indexName(), QStringLiteral("Prava"));
}

// "Filtr..." opens the shared record filter over the rights table.
void TestFormPrava::filterButtonFiltersTheRights() {
    Fixture fx;
    fill(fx);
    ScriptedRecordTools tools;
    // The script expects one "filter" call; an empty problems list after the click means the
    // button made it.
    tools.expect(QStringLiteral("filter"));
    TFormPrava form(*fx.dm, fx.dialogs, nullptr, &tools);
    form.Button1->click();
    QCOMPARE(tools.problems(), QStringList());
}

QTEST_MAIN(TestFormPrava)
#include "test_formprava.moc"
