/*
 * Checks the register of goods codes: adding, renaming, deleting and choosing them. The form works
 * directly on fx.dm->tabKody, so the tests move that table to make a code current and read the
 * results through a second Table. Adding is a mode with its own panel: a stored or cancelled code
 * ends it, while a refused one leaves it open with the typed text. Dialog answers are queued
 * before the click that needs them. The chooser is tested through AppRecordTools, which finds the
 * form among the registered windows.
 */
#include "access/Fixture.h"

#include "app/ui/AppRecordTools.h"
#include "base/Error.h"
#include "data/FieldValue.h"
#include "registers/ui/FormKody.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"

#include <QAccessible>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace vrn;

namespace {

// Writes through the table the form shows, past the form's own checks. insert only opens a new
// row; post is what stores it.
void addCodeRow(Fixture& fx, int kod, const QString& popis) {
    Table& t = *fx.dm->tabKody;
    t.insert();
    t.field(QStringLiteral("Kod")).setValue(kod);
    t.field(QStringLiteral("Popis")).setAsString(popis);
    t.post();
}

// One such item is enough to make its code count as used, which is what the delete test needs.
void addGoods(Fixture& fx, int kod, int evc) {
    Table& t = *fx.dm->tabSklad;
    t.insert();
    t.field(QStringLiteral("Kod")).setValue(kod);
    t.field(QStringLiteral("Ev_cislo")).setValue(evc);
    t.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Zboží %1").arg(evc));
    t.field(QStringLiteral("Poloha")).setAsString(QStringLiteral("Na skladě"));
    t.post();
}

// Every stored code as "Kod Popis", in code order, read without moving the window's table.
QStringList codes(Fixture& fx) {
    Table t(*fx.dm->database(), *findTableDef(QStringLiteral("Kody")));
    // This index orders by number: 7 comes before 12, where an order by text would put 12 first.
    t.setIndexName(QStringLiteral("Kod"));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(QStringLiteral("Kod")).asString() + u' ' +
                   t.field(QStringLiteral("Popis")).asString();
    return out;
}

// Moves the form's own table, which makes the code current in the window. Check the result, since
// false means that the code was not found.
bool locateCode(Fixture& fx, int kod) {
    return fx.dm->tabKody->locate(QStringLiteral("Kod"), kod);
}

} // namespace

class TestFormKody : public QObject {
    Q_OBJECT
private slots:
    void addingModeToggles();
    void newCodeIsStoredAndDuplicateRefused();
    void badCodeIsRefusedByTheTable();
    void deleteChecksTheGoods();
    void renameAsksForTheDescription();
    void currentCodeChangesAreSignalled();
    void chooserReturnsTheCurrentCode();
};

void TestFormKody::addingModeToggles() {
    Fixture fx;
    TFormKody form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    QCOMPARE(form.accessibleName(), QStringLiteral("Kódy zboží..."));
    // isHidden() looks at the panel's own state, so the answer does not depend on whether the
    // window is on the screen.
    QVERIFY(form.Panel3->isHidden());
    QVERIFY(!form.tlUlozit->isEnabled());
    QVERIFY(!form.tlVybrat->isEnabled());
    QVERIFY(!form.tlTiskSeznamu->isEnabled());
    QCOMPARE(form.tlTiskSeznamu->toolTip(), QStringLiteral("Tisk seznamu kategorií zboží"));
    // The same button starts adding and gives it up again; its caption names what the next click
    // does.
    form.tlNovyUzivatel->click();
    QCOMPARE(form.tlNovyUzivatel->text(), QStringLiteral("Zrušit přidávání"));
    QVERIFY(!form.Panel3->isHidden());
    QVERIFY(form.tlUlozit->isEnabled());
    form.EdKod->setText(QStringLiteral("5"));
    form.EdPopis->setText(QStringLiteral("Nic"));
    form.tlNovyUzivatel->click(); // cancels: nothing stored
    QCOMPARE(form.tlNovyUzivatel->text(), QStringLiteral("Nová kategorie"));
    QVERIFY(form.Panel3->isHidden());
    QVERIFY(!form.tlUlozit->isEnabled());
    QVERIFY(codes(fx).isEmpty());
    // Showing again returns to browsing.
    form.tlNovyUzivatel->click();
    form.hide();
    form.show();
    QVERIFY(form.Panel3->isHidden());
    QCOMPARE(form.tlNovyUzivatel->text(), QStringLiteral("Nová kategorie"));
    // Accessibility tools meet the inner edit and not the widget around it, so the text of the
    // label has to be passed on to the edit. The query can return null, hence the check before
    // use.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(form.EdKod->edit());
    QVERIFY(field);
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Kód:"));
}

void TestFormKody::newCodeIsStoredAndDuplicateRefused() {
    Fixture fx;
    addCodeRow(fx, 12, QStringLiteral("Vrtačky"));
    TFormKody form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    form.tlNovyUzivatel->click();
    // The blanks around the number are dropped: the code is stored as 7.
    form.EdKod->setText(QStringLiteral(" 7 "));
    form.EdPopis->setText(QStringLiteral("Brusky"));
    form.tlUlozit->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(form.Panel3->isHidden());
    QCOMPARE(codes(fx), QStringList({"7 Brusky", "12 Vrtačky"}));

    form.tlNovyUzivatel->click();
    form.EdKod->setText(QStringLiteral("12"));
    form.EdPopis->setText(QStringLiteral("Jiné"));
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Zadaný kód již existuje - použijte jiný!"));
    form.tlUlozit->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The refusal keeps the adding mode and the typed description, so only the code has to be
    // changed.
    QVERIFY(form.addingMode());
    QCOMPARE(form.EdPopis->text(), QStringLiteral("Jiné"));
    QCOMPARE(codes(fx), QStringList({"7 Brusky", "12 Vrtačky"}));
}

// The expected texts are fetched from the table and not written out here. The test thus proves
// that the form passes the table's message on unchanged, whatever its wording.
void TestFormKody::badCodeIsRefusedByTheTable() {
    Fixture fx;
    TFormKody form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    // The table's own message for each refusal.
    auto tableMessage = [&](const QString& kod, const QString& popis) {
        // Tries the bad row on a separate Table. The refusal may come while a field is set or at
        // post, so one try covers both; an empty result means that the row was accepted.
        try {
            Table t(*fx.dm->database(), *findTableDef(QStringLiteral("Kody")));
            t.open();
            t.insert();
            t.field(QStringLiteral("Kod")).setAsString(kod);
            t.field(QStringLiteral("Popis")).setAsString(popis);
            t.post();
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    const QString noNumber = tableMessage(QStringLiteral("1x"), QStringLiteral("A"));
    const QString noText = tableMessage(QStringLiteral("3"), QString());
    // Had the table accepted either row, its message would be empty and the comparison with the
    // form's message would prove nothing.
    QVERIFY(!noNumber.isEmpty());
    QVERIFY(!noText.isEmpty());
    // The trial rows left nothing behind, so the same check at the end speaks for the form alone.
    QVERIFY(codes(fx).isEmpty());
    form.tlNovyUzivatel->click();
    form.EdKod->setText(QStringLiteral("1x"));
    form.EdPopis->setText(QStringLiteral("A"));
    fx.dialogs.expectMessage(MessageKind::Error, noNumber);
    form.tlUlozit->click();
    form.EdKod->setText(QStringLiteral("3"));
    form.EdPopis->setText(QString());
    fx.dialogs.expectMessage(MessageKind::Error, noText);
    form.tlUlozit->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(form.addingMode());
    QVERIFY(codes(fx).isEmpty());
    // The table is shared, so a refused insert must not stay open on it.
    QCOMPARE(fx.dm->tabKody->state(), Table::State::Browse);
}

void TestFormKody::deleteChecksTheGoods() {
    Fixture fx;
    addCodeRow(fx, 1, QStringLiteral("Vrtačky"));
    addCodeRow(fx, 2, QStringLiteral("Brusky"));
    addGoods(fx, 1, 1);
    addGoods(fx, 2, 2);
    // The goods window shows another code only: the check still sees every item.
    fx.dm->tabSklad->setFilter(QStringLiteral("Kod=2"));
    // From here on the item with code 1 is out of sight, and a check made through this filtered
    // table would miss it.
    fx.dm->tabSklad->setFiltered(true);
    TFormKody form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    QVERIFY(locateCode(fx, 1));
    fx.dialogs.expectMessage(MessageKind::Confirmation,
                             QStringLiteral("Opravdu chcete vymazat kategorii \"Vrtačky\"?"), No);
    // No error is queued for this click: the goods matter only after the question is answered with
    // Yes.
    form.tlSmazKat->click();
    fx.dialogs.expectMessage(MessageKind::Confirmation,
                             QStringLiteral("Opravdu chcete vymazat kategorii \"Vrtačky\"?"), Yes);
    fx.dialogs.expectMessage(
        MessageKind::Error, QStringLiteral("Ve skladu je zboží s tímto kódem - kód nelze zrušit!"));
    form.tlSmazKat->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(codes(fx), QStringList({"1 Vrtačky", "2 Brusky"}));

    // Once the item is gone the code can go.
    fx.dm->tabSklad->setFiltered(false);
    // With the filter off the item can be reached again, and remove() deletes the row on which
    // locate has stopped.
    QVERIFY(fx.dm->tabSklad->locate(QStringLiteral("Kod"), 1));
    fx.dm->tabSklad->remove();
    fx.dialogs.expectMessage(MessageKind::Confirmation,
                             QStringLiteral("Opravdu chcete vymazat kategorii \"Vrtačky\"?"), Yes);
    // The form's table still stands on code 1 from the locate above, because the refused delete
    // did not move it.
    form.tlSmazKat->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(codes(fx), QStringList({"2 Brusky"}));
}

void TestFormKody::renameAsksForTheDescription() {
    Fixture fx;
    addCodeRow(fx, 4, QStringLiteral("Pily"));
    TFormKody form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    // The final false makes this a Cancel, so the text beside it must be ignored.
    fx.dialogs.expectInput(QStringLiteral("Nový název kategorie:"), QStringLiteral("Nic"), false);
    form.Button1->click();
    fx.dialogs.expectInput(QStringLiteral("Nový název kategorie:"),
                           QStringLiteral("Pily řetězové"));
    form.Button1->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // Only the description changes; the code stays 4.
    QCOMPARE(codes(fx), QStringList({"4 Pily řetězové"}));
}

void TestFormKody::currentCodeChangesAreSignalled() {
    Fixture fx;
    addCodeRow(fx, 3, QStringLiteral("A"));
    addCodeRow(fx, 8, QStringLiteral("B"));
    TFormKody form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    // Created after the window is shown, so signals sent during opening are not counted.
    QSignalSpy spy(&form, &TFormKody::currentCodeChanged);
    fx.dm->tabKody->first();
    // Steps from code 3 to code 8, and the signal carries the new current code as its argument.
    form.DBNavigator1->btnNext->click();
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toLongLong(), 8);
    QCOMPARE(form.currentCode().toLongLong(), 8);
    // Deleting every code leaves no current code.
    fx.dm->tabKody->remove();
    fx.dm->tabKody->remove();
    // Two removals empty the table. The signal then carries an invalid QVariant, which a listener
    // can tell from a code 0.
    QCOMPARE(spy.last().at(0), QVariant());
}

void TestFormKody::chooserReturnsTheCurrentCode() {
    Fixture fx;
    addCodeRow(fx, 3, QStringLiteral("A"));
    addCodeRow(fx, 8, QStringLiteral("B"));
    AppWindows windows;
    AppRecordTools tools(windows, fx.dialogs);
    auto* form = new TFormKody(*fx.dm, fx.dialogs, nullptr, &tools);
    // The form has no parent, so this pointer owns it. Being declared after the tools, it deletes
    // the form while they still exist.
    const std::unique_ptr<TFormKody> owner(form);
    windows.add(form);
    // The last argument is the result with which the modal showing ends: 1 for OK, 0 for closing
    // without a choice.
    fx.dialogs.expectModal(QStringLiteral("FormKody"), 1);
    QCOMPARE(tools.chooseCode(QStringLiteral("8")), std::optional<QString>(QStringLiteral("8")));
    fx.dialogs.expectModal(QStringLiteral("FormKody"), 0);
    // Code 3 exists, but a showing that ended with 0 gives an empty optional.
    QCOMPARE(tools.chooseCode(QStringLiteral("3")), std::optional<QString>());
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(!form->tlVybrat->isEnabled());
    // "Vybrat" ends a modal showing with OK, "Zavřít" without.
    form->show();
    // An ordinary showing leaves the button disabled, so it is enabled by hand to reach its
    // handler.
    form->tlVybrat->setEnabled(true);
    form->tlVybrat->click();
    QCOMPARE(form->property("modalResult").toInt(), 1);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->tlVybrat->isEnabled());
}

QTEST_MAIN(TestFormKody)
#include "test_formkody.moc"
