/*
 * Drives the cash window through its buttons and slots and compares the booked records, the stored
 * closings and the labels with expected texts. Each test builds its own fixture first and the set
 * of windows after it, because the windows hold references to the fixture's data module, dialogs
 * and clock. The prompts and messages are scripted in the order they should appear, before the
 * click or slot call that raises them. After that call the test checks that the fixture reports no
 * problems, then looks at the stored data. Time comes from the fixture's clock, which the tests
 * set by hand.
 */
#include "CashFixture.h"

#include "base/Error.h"
#include "cash/CashBook.h"
#include "cash/ui/FormFiltrPokladny.h"
#include "cash/ui/FormPokladna.h"
#include "cash/ui/FormStavPokladny.h"
#include "data/FieldValue.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace vrn;

namespace {

// The texts are compared literally with what the windows show, so they have to match character for
// character, misspellings and dots included.
const QString kNoRecord = QStringLiteral("V pokladně není žádný záznam....");
const QString kQuestion = QStringLiteral("Opravdu chcete vytvořit dení uzávěrku?");

// The cash window with the windows it works with, as start-up creates them.
struct Windows {
    // Declared first, so it is constructed before the windows that receive its address and
    // destroyed after them. Moving it below them would leave the windows with a pointer to a dead
    // registry during their destruction.
    AppWindows registry;
    TFormPokladna cash;
    TFormStavPokladny state;
    TFormFiltrPokladny filter;

    // The cash window gets the registry's address while the registry is still empty. The windows
    // are added in the body, so the cash window can find the state and filter windows from then
    // on, not during its own construction.
    explicit Windows(CashFixture& fx)
        : cash(*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &registry, nullptr), state(nullptr),
          filter(*fx.dm, fx.dialogs, fx.clock, nullptr, &registry, nullptr) {
        registry.add(&cash);
        registry.add(&state);
        registry.add(&filter);
    }
};

// Every record as "Smlouva|Typ|Suma|DPH|Suma_vc|Poznamka|Uzivatel", in booking order.
QStringList records(CashFixture& fx) {
    // A table object of its own, so reading the records neither moves the cursor of the data
    // module's table nor depends on the filter and index the cash window has set there.
    Table t(fx.db(), *findTableDef(QStringLiteral("Pokladna")));
    t.open();
    // Suma_vc is a calculated field. Using the data module's own handler makes the test see the
    // same amount with VAT as the grid.
    t.onCalcFields = [&fx](Table& x) { fx.dm->tabKasaCalcFields(x); };
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList f;
        for (const char* n :
             {"Smlouva", "Typ_transakce", "Suma", "DPH", "Suma_vc", "Poznamka", "Uzivatel"})
            f << t.field(QString::fromLatin1(n)).asString();
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

QString accessibleName(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    // An object without an accessible interface gives an empty name, so the comparison fails with
    // a readable message instead of a crash on a null pointer.
    return a ? a->text(QAccessible::Name) : QString();
}

} // namespace

class TestFormPokladna : public QObject {
    Q_OBJECT
private slots:
    void depositAndWithdrawal();
    void refusedAmountsStoreNothing_data();
    void refusedAmountsStoreNothing();
    void cancelledNoteBooksNothing();
    void acceptedAmounts_data();
    void acceptedAmounts();
    void overLongNoteIsAskedAgain();
    void showingReadsTheLastClosing();
    void cashStateShowsTheSumsByKind();
    void closingThroughTheWindow();
    void correctedInitialStateThatIsNoNumber();
    void closingElsewhereIsRefusedAndReloaded();
    void everyBookingIsListedAtOnce();
    void documentColumnsOpenTheirContract();
    void titlesSortByTheirIndexes();
    void controlsAreNamedForScreenReaders();
};

void TestFormPokladna::depositAndWithdrawal() {
    CashFixture fx;
    Windows w(fx);
    w.cash.show();
    // Both answers have to be scripted before the click, because the click runs the whole booking,
    // prompts included, before it returns. The amount is asked first and the note second.
    fx.dialogs
        .expectInput(QStringLiteral("Zadejte vloženou částku vč. DPH:"), QStringLiteral("500"))
        .expectInput(QStringLiteral("Text poznámky:"), QStringLiteral("ráno"));
    w.cash.tlVklad->click();
    // The main window's menu reaches the withdrawal by name.
    fx.dialogs.expectInput(QStringLiteral("Zadejte vybranou částku:"), QStringLiteral(" 200 "))
        .expectInput(QStringLiteral("Text poznámky:"), QStringLiteral("banka"));
    // invokeMethod returns false when no slot or invokable method has this name, so renaming the
    // handler fails here even though the compiler would not notice. The blanks around 200 are
    // dropped and the amount is stored as -200.
    QVERIFY(QMetaObject::invokeMethod(&w.cash, "tlVyberClick"));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The contract column holds a fixed word for each kind, and the withdrawal carries its minus
    // sign in both amounts. With a rate of 0 the amount with VAT equals the stored one.
    QCOMPARE(records(fx), (QStringList{QStringLiteral("VKLAD|Vklad|500|0|500|ráno|Jan Novák"),
                                       QStringLiteral("VÝBĚR|Výběr|-200|0|-200|banka|Jan Novák")}));
}

void TestFormPokladna::refusedAmountsStoreNothing_data() {
    QTest::addColumn<bool>("deposit");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("why"); // after "Nesprávně zadaná suma!\n\n"
    const QString number =
        QStringLiteral("Zadejte částku číslem s desetinnou čárkou, např. 250,50.");
    // The literals are plain char pointers. QTest turns them into QString, which is why they fit
    // the QString columns and may contain UTF-8 letters.
    QTest::newRow("letters") << true << "pět set" << number;
    QTest::newRow("decimal point") << true << "500.5" << number;
    QTest::newRow("zero") << false << "0" << number;
    // A blank inside the number is refused, while blanks around it are accepted, as " 200 " in
    // depositAndWithdrawal shows.
    QTest::newRow("thousands blank") << false << "1 000" << number;
    QTest::newRow("two minus signs") << false << "--200" << number;
    // The sign has its own message in both directions, since a user who types a minus has mixed up
    // the buttons or the convention, not the number format.
    QTest::newRow("negative deposit")
        << true << "-50"
        << "Vklad se zadává kladnou částkou; peníze z pokladny vybírá tlačítko „Výběr“.";
    QTest::newRow("negative withdrawal, asked before the note")
        << false << "-200"
        << "Vybranou částku zadejte bez znaménka minus; do pokladny se zapíše jako záporná.";
    // The message names the field, and the name differs between deposit and withdrawal. That is
    // why the limit of two decimals is tried on both paths.
    QTest::newRow("three decimals")
        << true << "12,345"
        << "Částka v poli „Částka vkladu“ smí mít nejvýše dvě desetinná místa.";
    QTest::newRow("four decimals, withdrawal")
        << false << "0,0001"
        << "Částka v poli „Částka výběru“ smí mít nejvýše dvě desetinná místa.";
}

// Each refusal comes before the note is asked; the input box comes again and Cancel books
// nothing.
void TestFormPokladna::refusedAmountsStoreNothing() {
    QFETCH(bool, deposit);
    QFETCH(QString, answer);
    QFETCH(QString, why);
    CashFixture fx;
    Windows w(fx);
    const QString prompt = deposit ? QStringLiteral("Zadejte vloženou částku vč. DPH:")
                                   : QStringLiteral("Zadejte vybranou částku:");
    // The prompt, the error and the same prompt again form one script. The false in the last step
    // stands for Cancel, which ends the repeated asking; no note prompt is scripted, so asking for
    // one would be a mismatch.
    fx.dialogs.expectInput(prompt, answer)
        .expectMessage(MessageKind::Error, QStringLiteral("Nesprávně zadaná suma!\n\n") + why)
        .expectInput(prompt, {}, false);
    if (deposit)
        w.cash.tlVkladClick();
    else
        w.cash.tlVyberClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(records(fx).isEmpty());
    // The shared table must be back in browse state. A record left in insert mode could be posted
    // by a later action even though nothing is stored yet.
    QCOMPARE(fx.dm->tabKasa->state(), Table::State::Browse);
}

void TestFormPokladna::cancelledNoteBooksNothing() {
    CashFixture fx;
    Windows w(fx);
    // The amount is already valid when the note is cancelled, so the record may not be stored
    // before the note is confirmed. A closing behaves differently: there a cancelled note counts
    // as an empty one.
    fx.dialogs
        .expectInput(QStringLiteral("Zadejte vloženou částku vč. DPH:"), QStringLiteral("500"))
        .expectInput(QStringLiteral("Text poznámky:"), {}, false);
    w.cash.tlVkladClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(records(fx).isEmpty());
}

void TestFormPokladna::acceptedAmounts_data() {
    QTest::addColumn<bool>("deposit");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("hellers") << true << "12,34"
                             << "12,34";
    // The user types the amount without a minus and the window adds it. An explicit plus is
    // allowed, so +200 becomes -200.
    QTest::newRow("plus sign on a withdrawal") << false << "+200"
                                               << "-200";
    QTest::newRow("one decimal withdrawal") << false << "0,5"
                                            << "-0,5";
    // Three decimals are typed, yet the value is exactly 12,3. The limit of two decimals therefore
    // applies to the value, not to the count of typed digits.
    QTest::newRow("trailing zeros") << true << "12,300"
                                    << "12,3";
}

void TestFormPokladna::acceptedAmounts() {
    QFETCH(bool, deposit);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    CashFixture fx;
    Windows w(fx);
    fx.dialogs
        .expectInput(deposit ? QStringLiteral("Zadejte vloženou částku vč. DPH:")
                             : QStringLiteral("Zadejte vybranou částku:"),
                     answer)
        .expectInput(QStringLiteral("Text poznámky:"), QStringLiteral("x"));
    if (deposit)
        w.cash.tlVkladClick();
    else
        w.cash.tlVyberClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    const QStringList r = records(fx);
    QCOMPARE(r.size(), 1);
    // Part 2, counted from zero, is Suma, the stored amount. Suma_vc in part 4 is calculated from
    // it and could hide a wrong stored value behind its rounding.
    QCOMPARE(r.first().section(u'|', 2, 2), stored);
}

// The note field holds 50 characters; a longer note is refused and asked again, never cut.
void TestFormPokladna::overLongNoteIsAskedAgain() {
    CashFixture fx;
    Windows w(fx);
    const QString tooLong(10000, u'a');
    // Fifty letters that take two bytes each in UTF-8, 100 bytes in all. The note passes only if
    // the limit counts characters and not bytes.
    const QString fits = QStringLiteral("Ž").repeated(50);
    // After the refusal the note prompt comes again, not the amount prompt, so the 100 entered
    // first has to survive the repeated question.
    fx.dialogs
        .expectInput(QStringLiteral("Zadejte vloženou částku vč. DPH:"), QStringLiteral("100"))
        .expectInput(QStringLiteral("Text poznámky:"), tooLong)
        .expectMessage(
            MessageKind::Error,
            QStringLiteral("Text v poli „Poznámka“ je příliš dlouhý (10000 znaků); vejde "
                           "se nejvýše 50 znaků."))
        .expectInput(QStringLiteral("Text poznámky:"), fits);
    w.cash.tlVkladClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(records(fx),
             QStringList{QStringLiteral("VKLAD|Vklad|100|0|100|%1|Jan Novák").arg(fits)});
}

void TestFormPokladna::showingReadsTheLastClosing() {
    CashFixture fx;
    Windows w(fx);
    w.cash.show();
    // With no closing stored, the window shows the start of 1900 as the last closing and "0.0" as
    // the initial state. The 1900 date is also the lower bound of the filter below, so older
    // records are not cut off.
    QCOMPARE(w.cash.labPoslUz->text(), QStringLiteral("01.01.1900 00:00:00"));
    QCOMPARE(w.cash.labPocStav->text(), QStringLiteral("0.0"));
    // The first showing selects the view since the last closing.
    QVERIFY(w.filter.DaPoslUzaver->isChecked());
    // The upper bound is exclusive and lies one second after the clock's 10:00:00. A record booked
    // within that second, such as 10:00:00.640, is therefore still inside the view.
    QCOMPARE(
        fx.dm->tabKasa->filter(),
        QStringLiteral("Datum_cas>='01.01.1900 00:00:00' AND Datum_cas<'05.03.2008 10:00:01'"));
    w.cash.hide();
    // The closing goes straight to the database while the window is hidden, so the new values can
    // reach the labels through the next showing. No records are booked, so the result equals the
    // initial state: 125050 hellers are 1250,5.
    closeCashDesk(fx.db(),
                  ClosingRequest{std::nullopt, Money::fromHalere(125050), fx.clock.now(), {}, {}});
    w.cash.show();
    QCOMPARE(w.cash.labPoslUz->text(), QStringLiteral("05.03.2008 10:00:00"));
    QCOMPARE(w.cash.labPocStav->text(), QStringLiteral("1250,5"));
}

void TestFormPokladna::cashStateShowsTheSumsByKind() {
    CashFixture fx;
    Windows w(fx);
    w.cash.show();
    // With nothing booked the button gives a warning and the state window stays closed. The same
    // button is used again below, once there are records.
    fx.dialogs.expectMessage(MessageKind::Warning, kNoRecord);
    w.cash.tlStavKasy->click();
    QVERIFY(!w.state.isVisible());
    fx.bookWorkedExample();
    // The amount is chosen to push the till below zero. The worked example alone leaves 1000 - 200
    // + 119 + 54,50 + 500 - 500 = 973,50, and 973,50 - 1123,50 = -150.
    fx.book(QDateTime(QDate(2008, 3, 5), QTime(9, 0)), QStringLiteral("Výběr"),
            QStringLiteral("-1123,5"));
    w.cash.tlStavKasy->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(w.state.isVisible());
    // The period ends at 09:00:00, the time of the withdrawal booked above, and not at the clock's
    // 10:00:00.
    QCOMPARE(w.state.LObdobi->text(), QStringLiteral("05.03.2008 08:00:00 - 05.03.2008 09:00:00"));
    QCOMPARE(w.state.LVklady->text(), QStringLiteral("1.000,00"));
    QCOMPARE(w.state.LPVklady->text(), QStringLiteral("1"));
    // Withdrawals are stored as negative amounts but shown here without the sign: 200 from the
    // worked example and 1123,50 from above make 1.323,50 in two records.
    QCOMPARE(w.state.LVybery->text(), QStringLiteral("1.323,50"));
    QCOMPARE(w.state.LPVybery->text(), QStringLiteral("2"));
    QCOMPARE(w.state.LTrzby->text(), QStringLiteral("119,00"));
    QCOMPARE(w.state.LProdeje->text(), QStringLiteral("54,50"));
    QCOMPARE(w.state.LPrijKauce->text(), QStringLiteral("500,00"));
    QCOMPARE(w.state.LVydKauce->text(), QStringLiteral("500,00"));
    // Deposits received less deposits returned: 500 - 500 = 0. A zero stays black, as the palette
    // check below shows, so red is left for negative amounts.
    QCOMPARE(w.state.LMezKauce->text(), QStringLiteral("0,00"));
    QCOMPARE(w.state.labPocStav->text(), QStringLiteral("0.0"));
    // A withdrawal larger than the till: a red, negative state.
    QCOMPARE(w.state.LCelkem->text(), QStringLiteral("-150,00"));
    QCOMPARE(w.state.LCelkem->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(w.state.LMezKauce->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void TestFormPokladna::closingThroughTheWindow() {
    CashFixture fx;
    fx.bookWorkedExample();
    Windows w(fx);
    w.cash.show();
    // The clock moves on after the window was shown, and it has milliseconds. The closing has to
    // take the time of the click and store it in whole seconds, so 18:00:07.250 becomes 18:00:07.
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(18, 0, 7, 250)));
    // The initial state as corrected by the user.
    fx.dialogs.expectInput(QStringLiteral("Opravte počáteční stav pokladny:"),
                           QStringLiteral("300"));
    // The correction is only a text in the label until a closing uses it. It has to survive the
    // refused confirmation that follows.
    w.cash.labPocStavClick();
    // No: nothing happens.
    fx.dialogs.expectMessage(MessageKind::Confirmation, kQuestion, No);
    w.cash.tlUzaverka->click();
    QVERIFY(fx.closings().isEmpty());
    fx.dialogs.expectMessage(MessageKind::Confirmation, kQuestion, Yes)
        .expectInput(QStringLiteral("Zadejte poznámku:"), QStringLiteral("pondělí"));
    w.cash.tlUzaverka->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The parts are initial state, number of records, result and moment. The corrected 300
    // replaces the 0 read at showing: 300 + 1000 - 200 + 119 + 54,50 + 500 - 500 = 1273,5 over six
    // records.
    QCOMPARE(fx.closings(), QStringList{QStringLiteral("300|6|1273,5|05.03.2008 18:00:07")});
    // After its own closing the window writes the result with a decimal point. The state read from
    // the database on showing or reloading has a comma, as 1250,5 and 973,5 in other tests do. The
    // next closing must be able to read both forms.
    QCOMPARE(w.cash.labPocStav->text(), QStringLiteral("1273.5"));
    QCOMPARE(w.cash.labPoslUz->text(), QStringLiteral("05.03.2008 18:00:07"));
    QVERIFY(w.state.isVisible());
    // The state window serves both buttons. After a closing its heading replaces the period, and
    // its initial state is the one the closing used, 300, while the cash window already shows the
    // new one.
    QCOMPARE(w.state.LObdobi->text(), QStringLiteral("Výsledek dení uzávěrky:"));
    QCOMPARE(w.state.labPocStav->text(), QStringLiteral("300"));
    QCOMPARE(w.state.LCelkem->text(), QStringLiteral("1.273,50"));
    QCOMPARE(w.state.LCelkem->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    QCOMPARE(w.state.LPPkauce->text(), QStringLiteral("1"));
    QCOMPARE(w.state.LPVKauce->text(), QStringLiteral("1"));

    // The next closing starts from this one, to the ten-thousandth, and a cancelled note is
    // an empty one.
    fx.book(QDateTime(QDate(2008, 3, 6), QTime(8, 0)), QStringLiteral("Vklad"),
            QStringLiteral("0,25"));
    fx.clock.set(QDateTime(QDate(2008, 3, 6), QTime(18, 0)));
    // The view is changed just before the closing, which still has to count the one record since
    // the last closing and not the six closed the day before.
    w.filter.tlNefiltrovatPoklClick();
    fx.dialogs.expectMessage(MessageKind::Confirmation, kQuestion, Yes)
        .expectInput(QStringLiteral("Zadejte poznámku:"), {}, false);
    w.cash.tlUzaverka->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // 1273,5 + 0,25 = 1273,75 from a single record. The initial state is the previous result, read
    // back from the label text with its decimal point.
    QCOMPARE(fx.closings().value(1), QStringLiteral("1273,5|1|1273,75|06.03.2008 18:00:00"));
    QCOMPARE(w.cash.labPocStav->text(), QStringLiteral("1273.75"));
}

void TestFormPokladna::correctedInitialStateThatIsNoNumber() {
    CashFixture fx;
    fx.bookWorkedExample();
    Windows w(fx);
    w.cash.show();
    fx.dialogs.expectInput(QStringLiteral("Opravte počáteční stav pokladny:"),
                           QStringLiteral("tři sta"));
    // The text is accepted here without a check. It is examined when a closing is made, which is
    // why the error is scripted after the confirmation below.
    w.cash.labPocStavClick();
    // The error comes before the note prompt, so the user does not write a note for a closing that
    // cannot be made. Afterwards there is neither a closing nor a result window.
    fx.dialogs.expectMessage(MessageKind::Confirmation, kQuestion, Yes)
        .expectMessage(MessageKind::Error,
                       QStringLiteral("Počáteční stav pokladny „tři sta“ není platné číslo."));
    w.cash.tlUzaverka->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(fx.closings().isEmpty());
    QVERIFY(!w.state.isVisible());
}

void TestFormPokladna::closingElsewhereIsRefusedAndReloaded() {
    CashFixture fx;
    fx.bookWorkedExample();
    Windows w(fx);
    w.cash.show();
    // Another workstation closes the desk after this window read its last closing.
    {
        // A second connection to the same data directory plays the other workstation. The inner
        // block ends it before the window's own closing starts. The nullopt says that this
        // station, like the window, knows of no earlier closing.
        Database other(fx.dir + QStringLiteral("DATA/"));
        closeCashDesk(other, ClosingRequest{std::nullopt,
                                            {},
                                            QDateTime(QDate(2008, 3, 5), QTime(9, 0)),
                                            QStringLiteral("Eva"),
                                            {}});
    }
    // The conflict is found after the confirmation and the note, when the closing is to be stored.
    // What the window read at showing no longer matches the database, so the closing is refused
    // and the labels are reloaded.
    fx.dialogs.expectMessage(MessageKind::Confirmation, kQuestion, Yes)
        .expectInput(QStringLiteral("Zadejte poznámku:"), {})
        .expectMessage(MessageKind::Error,
                       QStringLiteral("Mezitím byla na jiné stanici vytvořena uzávěrka "
                                      "(05.03.2008 09:00:00). Tato uzávěrka nebyla vytvořena, "
                                      "aby se tytéž záznamy nezapočítaly dvakrát. Poslední "
                                      "uzávěrka byla znovu načtena; je-li třeba, vytvořte "
                                      "uzávěrku znovu."));
    w.cash.tlUzaverka->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The other station's closing is the one stored. Its result becomes the window's initial
    // state: 0 + 1000 - 200 + 119 + 54,50 + 500 - 500 = 973,5.
    QCOMPARE(fx.closings().size(), 1);
    QCOMPARE(w.cash.labPoslUz->text(), QStringLiteral("05.03.2008 09:00:00"));
    QCOMPARE(w.cash.labPocStav->text(), QStringLiteral("973,5"));
}

void TestFormPokladna::everyBookingIsListedAtOnce() {
    CashFixture fx;
    Windows w(fx);
    // The pointer is taken before the first showing and used to the end, so rows have to appear in
    // and vanish from this same model.
    const TableModel* model = w.cash.GridKasa->tableModel();
    w.cash.show(); // the view since the last closing, up to 10:00:00
    // The real clock has milliseconds: a deposit in the second the view ends in.
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(10, 0, 0, 640)));
    fx.dialogs
        .expectInput(QStringLiteral("Zadejte vloženou částku vč. DPH:"), QStringLiteral("500"))
        .expectInput(QStringLiteral("Text poznámky:"), QStringLiteral("ráno"));
    w.cash.tlVklad->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(model->rowCount(), 1);

    // A sale booked by another window a minute later shows without touching this one, and
    // stays the current record.
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(10, 1, 12, 300)));
    fx.book(fx.clock.now(), QStringLiteral("Prodej"), QStringLiteral("50"), 21,
            QStringLiteral("PRODEJ"));
    // The booking did not go through this window, so the row may arrive later, through the event
    // loop. QTRY_COMPARE keeps processing events until the count fits or its time runs out; a
    // plain comparison could fail too early. The sale at 10:01:12 also lies past the view's first
    // end, 10:00:01.
    QTRY_COMPARE(model->rowCount(), 2);
    QCOMPARE(fx.dm->tabKasa->field(QStringLiteral("Typ_transakce")).asString(),
             QStringLiteral("Prodej"));
    QCOMPARE(w.cash.GridKasa->currentIndex().row(), 1);

    // A closing, then a withdrawal: listed, and the next closing sees it.
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(12, 0, 0, 900)));
    fx.dialogs.expectMessage(MessageKind::Confirmation, kQuestion, Yes)
        .expectInput(QStringLiteral("Zadejte poznámku:"), {});
    w.cash.tlUzaverka->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The closing starts a new period, so the deposit and the sale leave the view although they
    // are still stored.
    QCOMPARE(model->rowCount(), 0);
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(12, 0, 5, 10)));
    fx.dialogs.expectInput(QStringLiteral("Zadejte vybranou částku:"), QStringLiteral("200"))
        .expectInput(QStringLiteral("Text poznámky:"), QStringLiteral("banka"));
    w.cash.tlVyber->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(model->rowCount(), 1);
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(18, 0)));
    fx.dialogs.expectMessage(MessageKind::Confirmation, kQuestion, Yes)
        .expectInput(QStringLiteral("Zadejte poznámku:"), {});
    w.cash.tlUzaverka->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The second closing counts the withdrawal made five seconds after the first one and nothing
    // from before it: one withdrawal of 200.
    QCOMPARE(fx.closings().size(), 2);
    QCOMPARE(w.state.LVybery->text(), QStringLiteral("200,00"));
    QCOMPARE(w.state.LPVybery->text(), QStringLiteral("1"));
}

void TestFormPokladna::documentColumnsOpenTheirContract() {
    CashFixture fx;
    Windows w(fx);
    Table& contracts = *fx.dm->tabSmlouvy;
    for (const char* n : {"050308/S001", "050308/S002"}) {
        contracts.insert();
        contracts.field(QStringLiteral("Cislo_smlouvy")).setAsString(QString::fromLatin1(n));
        contracts.post();
    }
    // After the loop the table stands on the contract posted last, S002, so the invoice number
    // goes to that one. S001 stays without an invoice.
    contracts.edit();
    contracts.field(QStringLiteral("Cislo_faktury")).setAsString(QStringLiteral("050308/F002"));
    contracts.post();
    int shown = 0;
    // The test's function takes the place of opening a contract window and counts the calls, which
    // shows that refused documents open nothing.
    w.cash.showContractWindow = [&shown] { ++shown; };
    // Moves the cursor away from the last posted contract, so that finding S002 next proves a real
    // search. The note column is looked up by invoice number, the contract column by contract
    // number.
    contracts.first();
    QVERIFY(w.cash.openDocument(QStringLiteral("Poznamka"), QStringLiteral("050308/F002")));
    QCOMPARE(contracts.field(QStringLiteral("Cislo_smlouvy")).asString(),
             QStringLiteral("050308/S002"));
    QVERIFY(w.cash.openDocument(QStringLiteral("Smlouva"), QStringLiteral("050308/S001")));
    QCOMPARE(contracts.field(QStringLiteral("Cislo_smlouvy")).asString(),
             QStringLiteral("050308/S001"));
    QCOMPARE(shown, 2);
    // Three ways to get false: a word that is no contract number, a column that holds no
    // documents, and a well-formed number that does not exist.
    QVERIFY(!w.cash.openDocument(QStringLiteral("Smlouva"), QStringLiteral("VKLAD")));
    QVERIFY(!w.cash.openDocument(QStringLiteral("Typ_transakce"), QStringLiteral("050308/S001")));
    QVERIFY(!w.cash.openDocument(QStringLiteral("Smlouva"), QStringLiteral("050308/S009")));
    QCOMPARE(shown, 2);
}

void TestFormPokladna::titlesSortByTheirIndexes() {
    CashFixture fx;
    Windows w(fx);
    Table& kasa = *fx.dm->tabKasa;
    QCOMPARE(kasa.indexName(), QStringLiteral("Datum_cas"));
    // A column title maps to an index whose name may differ, as with Typ_transakce and Transakce,
    // and the letter case of the title does not matter. A column without an index gives the empty
    // name. Datum_cas stands last to show that sorting comes back from there.
    const std::pair<const char*, QString> cases[] = {
        {"smlouva", QStringLiteral("Smlouva")},
        {"Typ_transakce", QStringLiteral("Transakce")},
        {"Suma", QStringLiteral("Suma")},
        {"Uzivatel", QStringLiteral("Uzivatel")},
        {"Poznamka", QString()},
        {"Datum_cas", QStringLiteral("Datum_cas")},
    };
    for (const auto& [title, index] : cases) {
        w.cash.sortByColumn(QString::fromLatin1(title));
        QCOMPARE(kasa.indexName(), index);
    }
}

void TestFormPokladna::controlsAreNamedForScreenReaders() {
    CashFixture fx;
    Windows w(fx);
    w.cash.show();
    QCOMPARE(accessibleName(&w.cash), QStringLiteral("Pokladní transakce..."));
    QCOMPARE(accessibleName(&w.state), QStringLiteral("Informace o stavu pokladny...."));
    QCOMPARE(accessibleName(w.cash.GridKasa), QStringLiteral("Pokladní transakce"));
    QCOMPARE(accessibleName(w.cash.labPocStav), QStringLiteral("Počáteční stav pokladny:"));
    QStringList buttons;
    for (QPushButton* b : w.cash.findChildren<QPushButton*>())
        buttons << accessibleName(b);
    // findChildren returns the buttons in the order of the object tree, so this list fixes their
    // names, their number and their order. A new button has to be added here too.
    QCOMPARE(buttons, (QStringList{"Vklad", "Výběr", "Filtr...", "Hledání", "Stav", "Tisk...",
                                   "Uzávěrka", "Zavřít"}));
    // Printing finds the preview through the registry; the button keeps its hint, the
    // permission key.
    QVERIFY(w.cash.tlTisk->isEnabled());
    QCOMPARE(w.cash.tlTisk->toolTip(), QStringLiteral("Tisk sestavy pokladních transakcí..."));
    QVERIFY(!w.cash.tlHledat->isEnabled());
    QCOMPARE(accessibleName(w.filter.daOd), QStringLiteral("Od data:"));
}

// The test class is declared in a .cpp file, so the moc output has to be included at the end.
// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestFormPokladna)
#include "test_formpokladna.moc"
