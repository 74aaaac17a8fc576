// Enter on a focused button presses it in every window, as Space does.
#include "access/Fixture.h"
#include "registers/ScriptedRecordTools.h"

#include "access/ui/FormPrava.h"
#include "access/ui/FormUzivatele.h"
#include "backup/ui/FormObnova.h"
#include "cash/ui/FormPokladna.h"
#include "cash/ui/FormUzaverky.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormKody.h"
#include "registers/ui/FormObory.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "tools/ui/FormHledacDB.h"
#include "widgets/AppWindows.h"
#include "widgets/EnterPressesButton.h"
#include "widgets/LabelEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using namespace vrn;

namespace {

using Factory = std::function<QWidget*(Fixture&, AppWindows&)>;

// The window's first shown "Zavřít" button.
QPushButton* closeButton(QWidget* window) {
    // findChildren also returns buttons on pages that are not shown, hence the visibility test.
    // The window has to be shown before this is called, or no button is found.
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Zavřít") && b->isVisible())
            return b;
    return nullptr;
}

// Gives the widget the keyboard focus and tells whether it got it. A widget has the focus only in
// an active window, so the window is activated and waited for first. The tests check the result,
// because keys sent without the focus would prove nothing.
bool focusOn(QWidget* window, QWidget* w) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    w->setFocus();
    return w->hasFocus();
}

// The records stored, read apart from the window's table.
int records(Fixture& fx, const char* table) {
    Table t(*fx.dm->database(), *findTableDef(QString::fromLatin1(table)));
    t.open();
    return static_cast<int>(t.recordCount());
}

} // namespace

// Qt's meta-type system must know these types before they can serve as test data columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(Factory)
Q_DECLARE_METATYPE(Qt::Key)

class TestEnterButton : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test and works on the application object, so the windows created
    // by the later tests are covered without further setup.
    void initTestCase() { installEnterPressesButtons(*qApp); }
    void closeButtonOfEveryWindow_data();
    void closeButtonOfEveryWindow();
    void heldOrModifiedEnterPressesNothing();
    void goodsDotsButtonsMoveOn();
    void codesSaveWithTwoEnters();
    void customersSaveWithTwoEnters();
};

// Each window is tried with both Enter keys, and one row with Space gives the behaviour to compare
// with: 11 windows make 22 rows, 23 with Space.
void TestEnterButton::closeButtonOfEveryWindow_data() {
    QTest::addColumn<Factory>("make");
    QTest::addColumn<Qt::Key>("key");
    // The rows carry factories instead of finished windows, because a window needs the Fixture and
    // the registry of the very run in which it is tested.
    const std::pair<const char*, Factory> windows[] = {
        {"codes",
         [](Fixture& fx, AppWindows& w) -> QWidget* {
             return new TFormKody(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
         }},
        {"fields of activity",
         [](Fixture& fx, AppWindows& w) -> QWidget* {
             return new TFormObory(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
         }},
        {"goods",
         [](Fixture& fx, AppWindows& w) -> QWidget* {
             return new TFormSklad(*fx.dm, fx.dialogs, fx.clock, nullptr, nullptr, &w);
         }},
        {"customers",
         [](Fixture& fx, AppWindows& w) -> QWidget* {
             return new TFormZakaznici(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
         }},
        {"companies",
         [](Fixture& fx, AppWindows& w) -> QWidget* {
             return new TFormFirmy(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
         }},
        {"cash book",
         [](Fixture& fx, AppWindows& w) -> QWidget* {
             return new TFormPokladna(*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &w, nullptr);
         }},
        {"closings",
         [](Fixture& fx, AppWindows& w) -> QWidget* {
             return new TFormUzaverky(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
         }},
        {"rights",
         [](Fixture& fx, AppWindows&) -> QWidget* {
             return new TFormPrava(*fx.dm, fx.dialogs, nullptr, nullptr);
         }},
        {"users",
         [](Fixture& fx, AppWindows&) -> QWidget* {
             return new TFormUzivatele(*fx.dm, fx.dialogs, nullptr);
         }},
        {"search",
         [](Fixture& fx, AppWindows&) -> QWidget* {
             return new TFormHledacDB(fx.dir, fx.dialogs);
         }},
        {"restore",
         [](Fixture& fx, AppWindows&) -> QWidget* {
             return new TFormObnova(*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, nullptr);
         }},
    };
    for (const auto& [name, make] : windows) {
        QTest::addRow("%s, Enter", name) << make << Qt::Key_Return;
        QTest::addRow("%s, keypad Enter", name) << make << Qt::Key_Enter;
    }
    // Index 0 is the codes window, so this line has to follow if the order of the list above
    // changes.
    QTest::newRow("codes, Space") << windows[0].second << Qt::Key_Space;
}

void TestEnterButton::closeButtonOfEveryWindow() {
    QFETCH(Factory, make);
    QFETCH(Qt::Key, key);
    // The order of these three declarations matters: they are destroyed in reverse, so the window
    // goes before the registry and the data it refers to.
    Fixture fx;
    AppWindows registry;
    std::unique_ptr<QWidget> window(make(fx, registry));
    registry.add(window.get());
    window->show();
    QPushButton* close = closeButton(window.get());
    QVERIFY(close);
    QVERIFY(focusOn(window.get(), close));
    // The keypad's Enter carries KeypadModifier, as it does on a real keyboard. This modifier must
    // be let through, although Enter with Control must not press the button.
    QTest::keyClick(close, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // The window may close only after keyClick has returned, so the condition is tried again until
    // it holds or the time runs out.
    QTRY_VERIFY(!window->isVisible());
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

// Neither Enter with Control nor the repeats of a held key may press the focused button. The close
// button makes a wrong press visible, since it would hide the window.
void TestEnterButton::heldOrModifiedEnterPressesNothing() {
    Fixture fx;
    TFormKody window(*fx.dm, fx.dialogs, nullptr, nullptr, nullptr);
    window.show();
    QPushButton* close = closeButton(&window);
    QVERIFY(close);
    QVERIFY(focusOn(&window, close));
    QTest::keyClick(close, Qt::Key_Return, Qt::ControlModifier);
    // The last argument marks the event as a repeat of a held key. QTest::keyClick cannot produce
    // one, so the event is built by hand; sendEvent still takes it through the application's event
    // filters.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(close, &repeat);
    QVERIFY(window.isVisible());
}

// On this button Enter does not press but only moves the focus on.
void TestEnterButton::goodsDotsButtonsMoveOn() {
    Fixture fx;
    ScriptedRecordTools tools; // a date picker opened would be a call nobody expected
    TFormSklad window(*fx.dm, fx.dialogs, fx.clock, nullptr, &tools, nullptr);
    window.show();
    // The button lies on the detail page, and a widget on a hidden page cannot take the focus.
    window.PageControl1->setCurrentWidget(window.TabDetail);
    QVERIFY(focusOn(&window, window.tlVybZakoupeno));
    QTest::keyClick(window.tlVybZakoupeno, Qt::Key_Return);
    QVERIFY(!window.tlVybZakoupeno->hasFocus());
    QVERIFY2(tools.problems().isEmpty(), qPrintable(tools.problems().join(u'\n')));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

// The first Enter, in the last field, only moves the focus to the save button, and the second one
// presses it. The count of 0 between them proves that the first stores nothing.
void TestEnterButton::codesSaveWithTwoEnters() {
    Fixture fx;
    TFormKody window(*fx.dm, fx.dialogs, nullptr, nullptr, nullptr);
    window.show();
    window.tlNovyUzivatel->click();
    QVERIFY(focusOn(&window, window.EdKod->edit()));
    QTest::keyClicks(window.EdKod->edit(), QStringLiteral("12"));
    // focusOn has already made the window active, so a plain setFocus is enough from here on.
    window.EdPopis->edit()->setFocus();
    QTest::keyClicks(window.EdPopis->edit(), QStringLiteral("Vrtacky"));
    QTest::keyClick(window.EdPopis->edit(), Qt::Key_Return);
    QVERIFY(window.tlUlozit->hasFocus());
    QCOMPARE(records(fx, "Kody"), 0);
    QTest::keyClick(window.tlUlozit, Qt::Key_Return);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(records(fx, "Kody"), 1);
    // The count was read through a table of its own, but this text comes from the window's table,
    // which must therefore stand on the new record.
    QCOMPARE(fx.dm->tabKody->field(QStringLiteral("Popis")).asString(), QStringLiteral("Vrtacky"));
    QCOMPARE(window.tlNovyUzivatel->text(), QStringLiteral("Nová kategorie"));
}

// Works like the codes test, except that one button has two roles: tlNove reads "Uložit změny"
// while the customer is being typed and "Nový zákazník" once the record is stored.
void TestEnterButton::customersSaveWithTwoEnters() {
    Fixture fx;
    TFormZakaznici window(*fx.dm, fx.dialogs, nullptr, nullptr, nullptr);
    window.show();
    window.tlNove1->click();
    QVERIFY(focusOn(&window, window.EdJmeno->edit()));
    const std::pair<TKVBLabelEdit*, const char*> typed[] = {
        {window.EdJmeno, "Jan"},          {window.EdPrijmeni, "Novak"},
        {window.EdRodCis, "780101/0008"}, {window.EdCisloOP, "123456"},
        {window.EdUliceCP, "Dlouha 5"},   {window.EdObec, "Brno"},
        {window.EdPSC, "60200"},
    };
    for (const auto& [edit, text] : typed) {
        edit->edit()->setFocus();
        QTest::keyClicks(edit->edit(), QString::fromUtf8(text));
    }
    // Nothing is typed here; the field is entered only because Enter in it hands the focus to
    // tlNove.
    window.edSlevaPrirazka->edit()->setFocus();
    QTest::keyClick(window.edSlevaPrirazka->edit(), Qt::Key_Return);
    QVERIFY(window.tlNove->hasFocus());
    QCOMPARE(window.tlNove->text(), QStringLiteral("Uložit změny"));
    QCOMPARE(records(fx, "Zakaznici"), 0);
    QTest::keyClick(window.tlNove, Qt::Key_Return);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(records(fx, "Zakaznici"), 1);
    QCOMPARE(window.tlNove->text(), QStringLiteral("Nový zákazník"));
}

QTEST_MAIN(TestEnterButton)
#include "test_enterbutton.moc"
