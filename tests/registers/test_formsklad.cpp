/*
 * Drives the goods window from typing an item to filters, revisions and choosing goods to rent,
 * and checks the stored rows. The form and the tests share fx.dm->tabSklad, so moving or filtering
 * it changes what the window shows, while stored() reads through a Table of its own. Choosers
 * answer from ScriptedRecordTools and dialogs from fx.dialogs, both queued before the click that
 * needs them. The current day comes from fx.clock, which lets a test move time forward. The button
 * tlNove starts a new item or saves the waiting one, depending on the state of the form.
 */
#include "access/Fixture.h"
#include "registers/ScriptedRecordTools.h"

#include "base/DateTimeText.h"
#include "registers/ui/FormSklad.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vrn;

namespace {

// typeItem looks this text up in the list of positions, so another spelling would find nothing and
// leave the item without a position.
const QString kOnStock = QStringLiteral("Na skladě");
const QString kRented = QStringLiteral("Zapůjčeno");

void addCode(Fixture& fx, int kod, const QString& popis) {
    Table& t = *fx.dm->tabKody;
    t.insert();
    t.field(QStringLiteral("Kod")).setValue(kod);
    t.field(QStringLiteral("Popis")).setAsString(popis);
    t.post();
}

// With the defaults the item has no last revision and an interval of 0, so it is never due. Zisk
// is the same 1200 in every row; a hidden price can thus be told from one that was never filled
// in.
void addGoods(Fixture& fx, int kod, int ev, const QString& poloha, const QString& lastRevision = {},
              int interval = 0) {
    Table& t = *fx.dm->tabSklad;
    t.insert();
    t.field(QStringLiteral("Kod")).setValue(kod);
    t.field(QStringLiteral("Ev_cislo")).setValue(ev);
    t.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačka"));
    t.field(QStringLiteral("Poloha")).setAsString(poloha);
    t.field(QStringLiteral("Posledni_revize")).setAsString(lastRevision);
    t.field(QStringLiteral("Interval_revize")).setValue(interval);
    t.field(QStringLiteral("Zisk")).setValue(1200);
    t.post();
}

// Every stored item as "Kod/Ev_cislo/Popis", read without moving the window's table.
QStringList stored(Fixture& fx) {
    // No index is set, so the rows come in the table's natural order, whatever order the window
    // has chosen.
    Table t(*fx.dm->database(), *findTableDef(QStringLiteral("Sklad")));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(QStringLiteral("Kod")).asString() + QLatin1Char('/') +
                   t.field(QStringLiteral("Ev_cislo")).asString() + QLatin1Char('/') +
                   t.field(QStringLiteral("Popis")).asString();
    return out;
}

// A complete new item on the detail page, ready to be saved.
void typeItem(TFormSklad& form, ScriptedRecordTools& tools, const QString& code, const QString& ev,
              const QString& popis) {
    // The code comes from the chooser, and its answer has to be waiting before the button is
    // clicked.
    tools.expect(QStringLiteral("code"), code);
    form.tlVyberKod->click();
    // Key clicks add to the text already in the box. Call this only just after a new item was
    // started, while the box is empty.
    QTest::keyClicks(form.edEvCislo->edit(), ev);
    form.EdPopis->setText(popis);
    form.EdPoloha->setCurrentIndex(form.EdPoloha->findText(kOnStock));
}

// Finds the column by its field, so the tests do not depend on the order of the columns. An
// unknown name gives -1, for which the model has no valid index.
int columnOf(TFormSklad& form, const char* field) {
    return form.GridSklad->tableModel()->fieldNames().indexOf(QString::fromLatin1(field));
}

} // namespace

class TestFormSklad : public QObject {
    Q_OBJECT
private slots:
    void newItemThenChangeThenDuplicate();
    void refusedInputStoresNothing_data();
    void refusedInputStoresNothing();
    void revisionColourPricesAndStatus();
    void hiddenPricesInEveryRow();
    void selectionModeOffersOnlyItemsOnStock();
    void codeFilterFollowsTheCodes();
    void sortingByTitle_data();
    void sortingByTitle();
    void datePickersAndNextRevision();
    void deleteAsksWithTheItem();
    void codeInformation();
    void withoutToolsOrRegistry();
};

void TestFormSklad::newItemThenChangeThenDuplicate() {
    Fixture fx;
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nové zboží"));
    form.tlNove1->click();
    QCOMPARE(form.PageControl1->currentWidget(), form.TabDetail);
    // A new item counts as waiting to be saved from the start, so the caption changes before
    // anything is typed.
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    QVERIFY(form.mode().isNew());
    typeItem(form, tools, QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("Vrtačka"));
    QCOMPARE(form.EdKod->text(), QStringLiteral("12"));
    QTest::keyClicks(form.EdRevInt->edit(), QStringLiteral("30"));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(stored(fx), QStringList{QStringLiteral("12/1/Vrtačka")});
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nové zboží"));
    QVERIFY(!form.mode().isNew());
    // Every empty date became the empty date.
    Table& t = *fx.dm->tabSklad;
    // The item was saved without a single date typed. The fields then hold midnight of 01.01.1900,
    // and that value stands for "no date" from here on.
    for (const char* f :
         {"Zakoupeno", "Posledni_revize", "Pujceno_od", "Pujceno_do", "Blokovano_do"})
        QCOMPARE(formatCzechDateTime(t.field(QString::fromLatin1(f)).asFloat()),
                 QStringLiteral("01.01.1900 00:00:00"));
    // The next revision is reckoned even from the empty date: 01.01.1900 plus the typed 30 days is
    // 31.01.1900.
    QCOMPARE(form.EdPristiRev->text(), QStringLiteral("31.01.1900"));
    QCOMPARE(form.DBDobaPron->text(), QStringLiteral("0 dní, 0 hodin a 0 minut"));
    QCOMPARE(form.LabDobaPrR->text(), QStringLiteral("= 0 dní."));

    // A further change updates the same item.
    QTest::keyClicks(form.EdPopis->edit(), QStringLiteral(" aku"));
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    // A change of a stored item also waits to be saved, but it is not a new item. The caption
    // alone does not tell the two apart; mode() does.
    QVERIFY(!form.mode().isNew());
    form.tlNove->click();
    QCOMPARE(stored(fx), QStringList{QStringLiteral("12/1/Vrtačka aku")});

    // The same code and number again: warned, nothing stored, the typed item stays.
    form.tlNove->click();
    // Nothing was waiting, so the click started a new item: the boxes are emptied and the position
    // has nothing chosen, which is index -1.
    QVERIFY(form.EdPopis->text().isEmpty());
    QCOMPARE(form.EdPoloha->currentIndex(), -1);
    typeItem(form, tools, QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("Jiná"));
    fx.dialogs.expectMessage(MessageKind::Warning,
                             QStringLiteral("Zboží s tímto kódem a evidenčním číslem již existuje "
                                            "- použijte jiné evidenční císlo!"));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(stored(fx), QStringList{QStringLiteral("12/1/Vrtačka aku")});
    QVERIFY(form.mode().isNew());
    QCOMPARE(form.EdPopis->text(), QStringLiteral("Jiná"));
    // The shared table still stands on the stored item, although the form holds the typed one.
    QCOMPARE(t.field(QStringLiteral("Popis")).asString(), QStringLiteral("Vrtačka aku"));
    // Changing the number alone is enough, because the pair of code and number has to be unique
    // and not the code by itself.
    form.edEvCislo->setText(QStringLiteral("2"));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(stored(fx),
             (QStringList{QStringLiteral("12/1/Vrtačka aku"), QStringLiteral("12/2/Jiná")}));
    QVERIFY2(tools.problems().isEmpty(), qPrintable(tools.problems().join(u'\n')));
}

// Each row gives a control, the text that spoils it and the full message expected. The control is
// later found by its object name, so the name must match a TKVBLabelEdit on the form; EdPoloha is
// handled apart.
void TestFormSklad::refusedInputStoresNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in a rate")
        << QStringLiteral("EdSazbaDen") << QStringLiteral("12a")
        << QStringLiteral("„12a“ není platné číslo (pole „Sazba / den“).");
    QTest::newRow("letters in the evidence number")
        << QStringLiteral("edEvCislo") << QStringLiteral("1a")
        << QStringLiteral("„1a“ není platné celé číslo (pole „Evidenční císlo“).");
    // The text has the shape of a date, but no such day exists: even in the leap year 2024
    // February ends on the 29th.
    QTest::newRow("31 February bought")
        << QStringLiteral("EdZakoupeno") << QStringLiteral("31.02.2024")
        << QStringLiteral("„31.02.2024“ není platné datum (pole „Zakoupeno“).");
    // Only the date is spoiled, yet the message quotes 00:00 as well, because the start of a
    // rental is checked as a date together with a time.
    QTest::newRow("31 February rented")
        << QStringLiteral("EdZapujcenoOdD") << QStringLiteral("31.02.2024")
        << QStringLiteral("„31.02.2024 00:00“ není platné datum (pole „Zapůjčeno od“).");
    // The text stays empty because this control is a list: it is spoiled by taking its choice
    // away.
    QTest::newRow("no position") << QStringLiteral("EdPoloha") << QString()
                                 << QStringLiteral("Pole „Poloha zboží“ musí mít hodnotu.");
    // Amounts and counts by their rules, before anything is written.
    QTest::newRow("negative deposit") << QStringLiteral("EdKauce") << QStringLiteral("-500")
                                      << QStringLiteral("Částka v poli „Kauce“ nesmí být záporná.");
    // The comma is the decimal sign, so this is a little over twelve with three decimals and not
    // twelve thousand.
    QTest::newRow("three decimals in a rate")
        << QStringLiteral("EdSazbaDen") << QStringLiteral("12,345")
        << QStringLiteral("Částka v poli „Sazba / den“ smí mít nejvýše dvě desetinná místa.");
    // The message names the control by its label, which says 2 where the control's own name has 1.
    QTest::newRow("negative special rate")
        << QStringLiteral("EdSpecSazba1") << QStringLiteral("-1")
        << QStringLiteral("Částka v poli „Speciální sazba 2“ nesmí být záporná.");
    QTest::newRow("negative accessory rate")
        << QStringLiteral("EdSazbaDop") << QStringLiteral("-0,5")
        << QStringLiteral("Částka v poli „Sazba za doplněk“ nesmí být záporná.");
    // 0 is within the range and stands for an item without periodic revisions; only values below
    // it are refused.
    QTest::newRow("negative revision interval")
        << QStringLiteral("EdRevInt") << QStringLiteral("-5")
        << QStringLiteral("Pole „Interval revizí“ musí obsahovat celé číslo od 0 do 99999.");
    // 7,5 is a number, so the refusal is about whole days and uses the same message as a value out
    // of range.
    QTest::newRow("revision interval in days, not parts")
        << QStringLiteral("EdRevInt") << QStringLiteral("7,5")
        << QStringLiteral("Pole „Interval revizí“ musí obsahovat celé číslo od 0 do 99999.");
    QTest::newRow("negative repair count")
        << QStringLiteral("EdPocOprav") << QStringLiteral("-1")
        << QStringLiteral("Pole „Počet oprav“ musí obsahovat celé číslo od 0 do 99999.");
}

// Plays each row twice, on a new item and on a change of a stored one, because the form has to
// keep its mode and the typed text in both cases.
void TestFormSklad::refusedInputStoresNothing() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fixture fx;
    addGoods(fx, 7, 3, kOnStock);
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    const QStringList before{QStringLiteral("7/3/Vrtačka")};
    // Called after the item is otherwise complete, so the spoiled value is the only reason for a
    // refusal.
    auto spoil = [&] {
        if (control == QStringLiteral("EdPoloha"))
            form.EdPoloha->setCurrentIndex(-1);
        else
            form.findChild<TKVBLabelEdit*>(control)->setText(text);
    };
    // A new item.
    form.tlNove->click();
    typeItem(form, tools, QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("Pila"));
    spoil();
    fx.dialogs.expectMessage(MessageKind::Error, message);
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(stored(fx), before);
    // The form is still on the new item with its text, so the user can correct one box and save
    // again.
    QVERIFY(form.mode().isNew());
    QCOMPARE(form.EdPopis->text(), QStringLiteral("Pila"));

    // A change of the stored item.
    form.QSkladAfterScroll();
    // The scroll handler has just dropped the unsaved new item and loaded the stored one, so the
    // key press turns "Vrtačka" into "Vrtačka!".
    QTest::keyClicks(form.EdPopis->edit(), QStringLiteral("!"));
    spoil();
    fx.dialogs.expectMessage(MessageKind::Error, message);
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(stored(fx), before);
    // The table is shared, so a refused change must not leave it in editing.
    QCOMPARE(fx.dm->tabSklad->state(), Table::State::Browse);
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    QVERIFY(!form.mode().isNew());
    QCOMPARE(form.EdPopis->text(), QStringLiteral("Vrtačka!"));
}

void TestFormSklad::revisionColourPricesAndStatus() {
    Fixture fx;                                                     // today is 05.03.2008
    // February 2008 has 29 days, so 30 days after 01.02. is 02.03., already past on 05.03., while
    // 30 days after 05.02. is 06.03., still one day ahead.
    addGoods(fx, 1, 1, kOnStock, QStringLiteral("01.02.2008"), 30); // due 02.03.
    addGoods(fx, 1, 2, kRented, QStringLiteral("05.02.2008"), 30);  // due 06.03.
    // An interval of 0 keeps the item out of the count, however old its last revision is.
    addGoods(fx, 1, 3, kOnStock, QStringLiteral("01.01.2000"), 0);  // not revised periodically
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    TableModel* model = form.GridSklad->tableModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    form.show();
    // Only the first item is overdue on 05.03.
    QCOMPARE(form.labPoRevizi->text(), QStringLiteral("Po revizi: 1"));
    const int popis = columnOf(form, "Popis");
    const int kod = columnOf(form, "Kod");
    const int zisk = columnOf(form, "Zisk");
    auto background = [&](int row, int column) {
        return model->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };
    // The background of the cells in an overdue row; the other rows are white.
    const QColor warning(255, 176, 176);
    QCOMPARE(background(0, popis), warning);
    QCOMPARE(background(1, popis), QColor(Qt::white));
    QCOMPARE(background(2, popis), QColor(Qt::white));
    // The Kod column keeps its own colour even in an overdue row.
    QCOMPARE(background(0, kod), QColor(255, 255, 128));
    // A day later the rented item is due too.
    fx.clock.set(fx.clock.now().addDays(1));
    // The form is asked to count again after the clock has moved; the test does not wait for it to
    // notice the new day by itself.
    form.updateRevisionStatus();
    // It is now 06.03., the very day on which the second item is due, so the due day itself
    // already counts. Being rented does not exempt an item either.
    QCOMPARE(form.labPoRevizi->text(), QStringLiteral("Po revizi: 2"));
    QCOMPARE(background(1, popis), warning);

    // Hidden prices are drawn in their background colour, in the grid and on the page.
    QCOMPARE(model->index(1, zisk).data(Qt::ForegroundRole).value<QColor>(), warning);
    // The text takes the colour of its own row, white here and the warning colour above, so hiding
    // has to follow each change of the background.
    QCOMPARE(model->index(2, zisk).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // A page that is not current is hidden, and everything on it with it. The detail page has to
    // be in front, or the checks below would say nothing about the prices.
    form.PageControl1->setCurrentWidget(form.TabDetail);
    QVERIFY(!form.EdZiskZbozi->isVisibleTo(&form));
    form.tlZobrCeny->click();
    QCOMPARE(form.tlZobrCeny->text(), QStringLiteral("Skrýt ceny"));
    // An invalid value means that the model asks for no colour, so the view uses its ordinary text
    // colour.
    QVERIFY(!model->index(2, zisk).data(Qt::ForegroundRole).isValid());
    QVERIFY(form.EdZiskZbozi->isVisibleTo(&form));
    QVERIFY(form.EdPorCena->isVisibleTo(&form));
    form.tlZobrCeny->click();
    QVERIFY(!form.EdPocPujcek->isVisibleTo(&form));
}

// Colour alone cannot hide a price in the selected row, which the view draws in its own colours.
// The displayed text itself therefore has to be empty in every row.
void TestFormSklad::hiddenPricesInEveryRow() {
    Fixture fx;
    addGoods(fx, 1, 1, kOnStock);
    addGoods(fx, 1, 2, kRented);
    addGoods(fx, 1, 3, kOnStock);
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    TableModel* model = form.GridSklad->tableModel();
    form.show();
    Table& t = *fx.dm->tabSklad;
    t.first();
    t.next(); // the selected row, drawn in the selection's colours
    QCOMPARE(form.GridSklad->currentIndex().row(), 1);
    const int popis = columnOf(form, "Popis");
    // Also wants a description in each row and at least one row; otherwise a grid that shows
    // nothing at all would pass as one with hidden prices.
    auto hiddenEverywhere = [&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            for (const char* f : {"Por_cena", "Pujcek", "Zisk"})
                if (!model->index(row, columnOf(form, f)).data().toString().isEmpty())
                    return false;
            if (model->index(row, popis).data().toString().isEmpty())
                return false;
        }
        return model->rowCount() > 0;
    };
    QVERIFY(hiddenEverywhere());
    // The rows a view or a search leaves are the same rows.
    form.mnuSkladem->trigger();
    // Two of the three items are on stock; the rented one is left out by this view.
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(hiddenEverywhere());
    form.tlZobrCeny->click();
    // Zisk is the same in all items, so row 0 can be compared with the table's current record
    // whichever item that is.
    QCOMPARE(model->index(0, columnOf(form, "Zisk")).data().toString(),
             t.field(QStringLiteral("Zisk")).displayText());
    // Two empty texts would also be equal above, so this makes sure that there is something to
    // see.
    QVERIFY(!model->index(0, columnOf(form, "Zisk")).data().toString().isEmpty());
    QVERIFY(!hiddenEverywhere());
    form.tlZobrCeny->click();
    QVERIFY(hiddenEverywhere());
    QVERIFY(!form.EdZiskZbozi->isVisibleTo(&form));
}

void TestFormSklad::selectionModeOffersOnlyItemsOnStock() {
    Fixture fx;
    addCode(fx, 1, QStringLiteral("Vrtačky"));
    addCode(fx, 2, QStringLiteral("Pily"));
    addGoods(fx, 1, 1, kRented);
    addGoods(fx, 2, 1, kOnStock);
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    fx.dm->tabKody->first();
    form.FiltrPodleKodu->click(); // only code 1, which is rented
    QVERIFY(fx.dm->tabSklad->filtered());
    fx.dialogs.expectModal(QStringLiteral("FormSklad"));
    // The code filter has to go before choosing, since it leaves only the rented item of code 1.
    // With the items on stock offered instead, the current one is number 1 of code 2.
    const std::optional<ChosenGoods> chosen = form.chooseGoods();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(chosen);
    QCOMPARE(chosen->code, qint64(2));
    QCOMPARE(chosen->evidenceNumber, qint64(1));
    Table& t = *fx.dm->tabSklad;
    QVERIFY(!t.filtered());
    // After the filter is gone the table must still stand on the chosen item, so that the caller
    // can go on working with that row.
    QCOMPARE(t.bookmark(), chosen->bookmark);
    // The code filter is not put back after choosing: its box is unchecked and both filter
    // controls can be used again.
    QVERIFY(!form.FiltrPodleKodu->isChecked());
    QVERIFY(form.FiltrPodleKodu->isEnabled());
    QVERIFY(form.tlFiltr->isEnabled());
    QVERIFY(!form.selectionMode());

    // Nothing on stock: refused.
    t.edit();
    // The table still stands on the item just chosen, and marking it as rented leaves nothing on
    // stock.
    t.field(QStringLiteral("Poloha")).setAsString(kRented);
    t.post();
    fx.dialogs.expectModal(QStringLiteral("FormSklad"));
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Zboží není na skladě - nelze je tedy zapůjčit!"));
    QVERIFY(!form.chooseGoods());
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The filter set for choosing is taken off after a refusal too, not only after a choice.
    QVERIFY(!t.filtered());
}

void TestFormSklad::codeFilterFollowsTheCodes() {
    Fixture fx;
    addGoods(fx, 1, 1, kOnStock);
    addGoods(fx, 2, 1, kOnStock);
    addGoods(fx, 2, 2, kOnStock);
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    Table& t = *fx.dm->tabSklad;
    fx.dialogs.expectMessage(
        MessageKind::Warning,
        QStringLiteral("Filtrování podle kódu lze zapnout až bude v seznamu kódů alespoň 1!"));
    form.FiltrPodleKodu->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The click has checked the box by itself, so the form has to uncheck it again after the
    // warning; otherwise it would show a filter that is not on.
    QVERIFY(!form.FiltrPodleKodu->isChecked());
    QVERIFY(form.tlFiltr->isEnabled());
    QCOMPARE(t.recordCount(), 3);

    addCode(fx, 1, QStringLiteral("Vrtačky"));
    addCode(fx, 2, QStringLiteral("Pily"));
    Table& codes = *fx.dm->tabKody;
    codes.first();
    form.FiltrPodleKodu->click();
    QVERIFY(!form.tlFiltr->isEnabled());
    // Code 1 has one item and code 2 has two, so the number of records tells which code the filter
    // follows.
    QCOMPARE(t.recordCount(), 1);
    codes.next(); // browsing the codes browses the goods
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.field(QStringLiteral("Kod")).asInteger(), 2);
    // A view left on the table goes when the window is shown with the box unchecked.
    form.FiltrPodleKodu->click();
    QCOMPARE(t.recordCount(), 3);
    form.mnuZapujcene->trigger();
    // All three items are on stock, so the view of rented goods is empty.
    QCOMPARE(t.recordCount(), 0);
    form.hide();
    form.show();
    QCOMPARE(t.recordCount(), 3);
}

void TestFormSklad::sortingByTitle_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("index");
    // Kod and Ev_cislo are sorted by one shared index, whichever of the two titles is clicked. A
    // column without an index is expected to give an empty index name.
    QTest::newRow("Kod") << QStringLiteral("Kod") << QStringLiteral("Kod_evc");
    QTest::newRow("Ev_cislo") << QStringLiteral("Ev_cislo") << QStringLiteral("Kod_evc");
    QTest::newRow("Poloha") << QStringLiteral("Poloha") << QStringLiteral("Poloha");
    QTest::newRow("Popis") << QStringLiteral("Popis") << QStringLiteral("Popis");
    QTest::newRow("Pristi_revize: natural order") << QStringLiteral("Pristi_revize") << QString();
}

void TestFormSklad::sortingByTitle() {
    QFETCH(QString, column);
    QFETCH(QString, index);
    Fixture fx;
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    // Starts from an index that is set, so the row expecting the natural order cannot pass merely
    // because the click did nothing.
    fx.dm->tabSklad->setIndexName(QStringLiteral("Popis"));
    const int section = form.GridSklad->tableModel()->fieldNames().indexOf(column);
    // An unknown column would give -1, and the click below would then test nothing.
    QVERIFY(section >= 0);
    emit form.GridSklad->horizontalHeader()->sectionClicked(section);
    QCOMPARE(fx.dm->tabSklad->indexName(), index);
}

void TestFormSklad::datePickersAndNextRevision() {
    Fixture fx;
    addGoods(fx, 1, 1, kOnStock);
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    // Cancelled: nothing changes.
    tools.expect(QStringLiteral("date"));
    form.tlVybZakoupeno->click();
    // The caption has not changed, so a cancelled picker does not count as a change.
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nové zboží"));
    // The picker starts on today when the field holds no date.
    form.EdZakoupeno->setText(QString());
    tools.expect(QStringLiteral("date"), QStringLiteral("10.01.2008"));
    form.tlVybZakoupeno->click();
    QCOMPARE(form.EdZakoupeno->text(), QStringLiteral("10.01.2008"));
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    // The last revision chosen: the next one follows with the interval.
    form.EdRevInt->setText(QStringLiteral("30"));
    tools.expect(QStringLiteral("date"), QStringLiteral("10.01.2008"));
    form.tlPosledniRevize->click();
    // January has 31 days, so 30 days after the 10th is 9 February.
    QCOMPARE(form.EdPristiRev->text(), QStringLiteral("09.02.2008"));
    form.EdRevInt->setText(QStringLiteral("x"));
    // An interval that is not a number is reckoned as 0 days, so the next revision falls on the
    // day of the last one. The date follows the box at once, without a save.
    QCOMPARE(form.EdPristiRev->text(), QStringLiteral("10.01.2008"));
    // Enter in a date mask moves on instead of being lost.
    form.PageControl1->setCurrentWidget(form.TabDetail);
    QApplication::setActiveWindow(&form);
    // Keyboard focus exists only in an active window, so hasFocus() below would tell nothing
    // before the activation has taken effect.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.EdPoslRev->edit()->setFocus();
    QTest::keyClick(form.EdPoslRev->edit(), Qt::Key_Return);
    QVERIFY(!form.EdPoslRev->edit()->hasFocus());
    // Every request carries 05.03.2008, the day of fx.clock, because no date had yet been chosen
    // in the box it was made for.
    QCOMPARE(tools.given(),
             (QStringList{QStringLiteral("date 05.03.2008"), QStringLiteral("date 05.03.2008"),
                          QStringLiteral("date 05.03.2008")}));
    QVERIFY2(tools.problems().isEmpty(), qPrintable(tools.problems().join(u'\n')));
}

void TestFormSklad::deleteAsksWithTheItem() {
    Fixture fx;
    addGoods(fx, 12, 4, kOnStock);
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    // The question names the item by code, number and description, since the description alone may
    // be shared by several items.
    const QString question = QStringLiteral("Opravdu vymazat zboží \"12/4/Vrtačka\" ze skladu?");
    fx.dialogs.expectMessage(MessageKind::Warning, question, Cancel);
    form.TlOdstr1->click();
    QCOMPARE(stored(fx).size(), 1);
    fx.dialogs.expectMessage(MessageKind::Warning, question, Ok);
    // The second delete button asks the same question, and one Ok is enough here.
    form.tlZrusZbozi->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(stored(fx).isEmpty());
    QVERIFY(form.EdPopis->text().isEmpty());
}

void TestFormSklad::codeInformation() {
    Fixture fx;
    addCode(fx, 5, QStringLiteral("Brusky"));
    addCode(fx, 12, QStringLiteral("Vrtačky"));
    addGoods(fx, 12, 1, kOnStock);
    ScriptedRecordTools tools;
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools);
    form.show();
    // The codes table stands on 5 while the clicked item has code 12. The information has to
    // follow the item and not the current code.
    fx.dm->tabKody->first();
    // Emitting the grid's signal replaces a mouse click on a cell of the Kod column; the current
    // row supplies the item.
    emit form.GridSklad->cellClicked(columnOf(form, "Kod"), QStringLiteral("Kod"));
    QVERIFY(form.codeInfo());
    QCOMPARE(form.codeInfo()->findChild<QLabel*>(QStringLiteral("LabInfo"))->text(),
             QStringLiteral("   12 - Vrtačky   "));
    form.hide();
    // Hiding the window takes the information away as well, and codeInfo() returns null while
    // there is none.
    QVERIFY(!form.codeInfo());
    // With the code filter on, the codes window comes instead.
    form.show();
    form.FiltrPodleKodu->click();
    // Closed without a choice: the test only needs to see that the chooser was asked for and that
    // no information window came.
    tools.expect(QStringLiteral("code"));
    emit form.GridSklad->cellClicked(columnOf(form, "Kod"), QStringLiteral("Kod"));
    QVERIFY(!form.codeInfo());
    QVERIFY2(tools.problems().isEmpty(), qPrintable(tools.problems().join(u'\n')));
}

void TestFormSklad::withoutToolsOrRegistry() {
    Fixture fx;
    // The record tools are optional: the window has to open without them, with the buttons listed
    // below disabled.
    TFormSklad form(*fx.dm, fx.dialogs, fx.clock, nullptr, nullptr);
    form.show();
    // Without the registry there is no preview to print in.
    for (QPushButton* b :
         {form.tlFiltr, form.tlHledat, form.tlVyberKod, form.tlVybZakoupeno, form.tlTisk})
        QVERIFY(!b->isEnabled());
    QCOMPARE(form.accessibleName(), QStringLiteral("Sklad zboží..."));
}

QTEST_MAIN(TestFormSklad)
#include "test_formsklad.moc"
