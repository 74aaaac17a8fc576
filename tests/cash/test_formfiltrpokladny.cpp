/*
 * Drives the cash filter window and the cash window by clicks and typed text, and checks which
 * records the shared cash table then shows. Both windows work on the fixture's tabKasa, so a
 * choice made in the filter window is read back from that table. The clock and the dialogs belong
 * to the fixture: a test sets the time and queues the expected messages and answers before the
 * click that needs them. A final look at problems() covers the dialogs.
 */
#include "CashFixture.h"

#include "cash/ui/FormFiltrPokladny.h"
#include "cash/ui/FormPokladna.h"
#include "widgets/AppWindows.h"
#include "widgets/RecordTools.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace vrn;

namespace {

// Remembers which table the general filter was asked for.
class FakeTools final : public RecordTools {
public:
    void filterTable(Table& t) override { filtered << t.name(); }
    void searchTable(Table& t) override { searched << t.name(); }
    // The pickers answer as if nothing had been chosen.
    std::optional<QDate> pickDate(const QDate&) override { return std::nullopt; }
    std::optional<QString> chooseCode(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseField(const QString&) override { return std::nullopt; }
    QStringList filtered, searched;
};

// The types of the records the cash table shows, in its order.
QStringList shown(Table& t) {
    QStringList out;
    // Walks the table itself, so filter and order apply, and leaves it at the end; a test that
    // needs a current record must move to one afterwards.
    for (t.first(); !t.eof(); t.next())
        out << t.field(QStringLiteral("Typ_transakce")).asString();
    return out;
}

// Members are built in the order of declaration and destroyed in reverse. The registry and the
// tools come first because both windows receive pointers to them and must not outlive them.
struct Windows {
    AppWindows registry;
    FakeTools tools;
    TFormPokladna cash;
    TFormFiltrPokladny filter;
    explicit Windows(CashFixture& fx)
        : cash(*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &registry, &tools),
          filter(*fx.dm, fx.dialogs, fx.clock, nullptr, &registry, &tools) {
        // Both windows are registered before a test shows either, since showing the cash window is
        // expected to set the buttons and dates of the filter window.
        registry.add(&cash);
        registry.add(&filter);
    }
};

} // namespace

class TestFormFiltrPokladny : public QObject {
    Q_OBJECT
private slots:
    void viewsNarrowTheCashBook();
    void refusedRangeKeepsTheFilter();
    void noFilterShowsEverythingFromNowOn();
    void generalFilterPage();
    void namedViewsEndNow();
};

void TestFormFiltrPokladny::viewsNarrowTheCashBook() {
    CashFixture fx;
    fx.bookWorkedExample();
    // The previous working day, a Tuesday, has one deposit of its own.
    fx.book(QDateTime(QDate(2008, 3, 4), QTime(12, 0)), QStringLiteral("Vklad"),
            QStringLiteral("5"));
    Windows w(fx);
    Table& kasa = *fx.dm->tabKasa;
    w.filter.show();
    w.filter.DaDnesniDen->click();
    QCOMPARE(w.filter.daOd->text(), QStringLiteral("05.03.2008 00:00:00"));
    QCOMPARE(w.filter.daDo->text(), QStringLiteral("05.03.2008 23:59:59"));
    // Six records of 5 March; the deposit of the day before is left out.
    QCOMPARE(shown(kasa).size(), 6);
    // A type button narrows the chosen day at once and replaces the previous type, so the time and
    // the type view can be changed independently.
    w.filter.ttrKauce->click();
    QCOMPARE(shown(kasa),
             (QStringList{QStringLiteral("Přijatá kauce"), QStringLiteral("Vrácená kauce")}));
    w.filter.ttrVydaje->click();
    QCOMPARE(shown(kasa), (QStringList{QStringLiteral("Výběr"), QStringLiteral("Vrácená kauce")}));
    w.filter.ttrPrijmy->click();
    // Income is the deposit, the received deposit, the revenue and the sale.
    QCOMPARE(shown(kasa).size(), 4);
    // The type view is still income, and the one record of Tuesday 4 March is a deposit, so it
    // passes both conditions.
    w.filter.DaMinPracDen->click();
    QCOMPARE(w.filter.daOd->text(), QStringLiteral("04.03.2008 00:00:00"));
    QCOMPARE(shown(kasa), QStringList{QStringLiteral("Vklad")});
    // A typed range waits for the button; both ends belong to it.
    w.filter.DaRozsahDni->click();
    // Clears the type view, or the withdrawal and the returned deposit expected below would stay
    // hidden.
    w.filter.ttrNefiltrovat->click();
    w.filter.daOd->setText(QStringLiteral("05.03.2008 08:10:00"));
    w.filter.daDo->setText(QStringLiteral("05.03.2008 08:30:00"));
    // From 08:10:00 to 08:30:00 takes the records of 8:10, 8:20 and 8:30, and leaves out those of
    // 8:00 and 8:40.
    w.filter.tlAplikujFiltr->click();
    QCOMPARE(shown(kasa), (QStringList{QStringLiteral("Výběr"), QStringLiteral("Přijatá kauce"),
                                       QStringLiteral("Vrácená kauce")}));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

void TestFormFiltrPokladny::refusedRangeKeepsTheFilter() {
    CashFixture fx;
    fx.bookWorkedExample();
    Windows w(fx);
    Table& kasa = *fx.dm->tabKasa;
    w.filter.show();
    w.filter.ttrProdeje->click();
    // Kept to prove that the two refused ranges below do not touch the filter already in force.
    const QString before = kasa.filter();
    w.filter.DaRozsahDni->click();
    w.filter.daOd->setText(QStringLiteral("30.02.2008 00:00:00"));
    w.filter.daDo->setText(QStringLiteral("05.03.2008 00:00:00"));
    // Queued before the click, because the window asks for the dialog while the click is being
    // handled.
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Pole „Od data:“ neobsahuje platné datum a čas "
                                            "(30.02.2008 00:00:00). Zadejte je ve tvaru "
                                            "DD.MM.RRRR HH:MM:SS."));
    w.filter.tlFiltrujKasu->click();
    // Now both ends are real dates but in the wrong order, which reaches the second check and its
    // own message.
    w.filter.daOd->setText(QStringLiteral("06.03.2008 00:00:00"));
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Konec období (05.03.2008 00:00:00) je před jeho "
                                            "počátkem (06.03.2008 00:00:00)."));
    w.filter.tlFiltrujKasu->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(kasa.filter(), before);
    QVERIFY(kasa.filtered());
    QCOMPARE(shown(kasa), QStringList{QStringLiteral("Prodej")});
}

void TestFormFiltrPokladny::noFilterShowsEverythingFromNowOn() {
    CashFixture fx;
    fx.bookWorkedExample();
    // Lies before the closing of 1 March stored next, so the view since the last closing hides it:
    // six records there, seven without a filter.
    fx.book(QDateTime(QDate(2008, 2, 1), QTime(12, 0)), QStringLiteral("Vklad"),
            QStringLiteral("5"));
    closeCashDesk(
        fx.db(),
        ClosingRequest{std::nullopt, {}, QDateTime(QDate(2008, 3, 1), QTime(0, 0)), {}, {}});
    Windows w(fx);
    Table& kasa = *fx.dm->tabKasa;
    // The first showing of the cash window: since the last closing, 01.03.2008.
    w.cash.show();
    QVERIFY(w.filter.DaPoslUzaver->isChecked());
    QCOMPARE(w.filter.daOd->text(), QStringLiteral("01.03.2008 00:00:00"));
    QCOMPARE(shown(kasa).size(), 6);
    w.filter.show();
    w.filter.tlNefiltrovatPokl->click();
    QVERIFY(!w.filter.isVisible());
    QVERIFY(!kasa.filtered());
    QCOMPARE(shown(kasa).size(), 7);
    // Showing the window again must not bring back the view since the last closing; the choice to
    // see everything holds after the first showing.
    w.cash.hide();
    w.cash.show();
    QCOMPARE(shown(kasa).size(), 7);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

void TestFormFiltrPokladny::generalFilterPage() {
    CashFixture fx;
    Windows w(fx);
    w.filter.show();
    // Selecting this page is itself the command: it hands the cash table to the general filter and
    // closes the window, with no button to press.
    w.filter.pages->setCurrentWidget(w.filter.TabObFiltr);
    QCOMPARE(w.tools.filtered, QStringList{QStringLiteral("Pokladna")});
    QVERIFY(!w.filter.isVisible());
    // The next showing starts on the time page.
    w.filter.show();
    QCOMPARE(w.filter.pages->currentWidget(), w.filter.tabCasFiltr);
    w.cash.tlHledat->click();
    QCOMPARE(w.tools.searched, QStringList{QStringLiteral("Pokladna")});
}

// A deposit booked after the cash window was opened stays in the view since the last closing,
// and the cash state counts it; after a closing the view starts at that closing.
void TestFormFiltrPokladny::namedViewsEndNow() {
    CashFixture fx;
    fx.bookWorkedExample();
    Windows w(fx);
    Table& kasa = *fx.dm->tabKasa;
    w.cash.show();
    // Moved on from the fixture's 10:00 before booking, so the deposit is later than the end the
    // view had when the window opened.
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(11, 30)));
    fx.dialogs.expectInput(QStringLiteral("Zadejte vloženou částku vč. DPH:"), QStringLiteral("5"))
        .expectInput(QStringLiteral("Text poznámky:"), {});
    w.cash.tlVkladClick();
    w.cash.hide();
    // Showing the window again moves the end of the view to the current time. The deposit of
    // 11:30:00 lies exactly on that end and still belongs to it: 6 + 1 records.
    w.cash.show();
    QCOMPARE(w.filter.daDo->text(), QStringLiteral("05.03.2008 11:30:00"));
    QCOMPARE(shown(kasa).size(), 7);
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(12, 0)));
    fx.dialogs
        .expectMessage(MessageKind::Confirmation,
                       QStringLiteral("Opravdu chcete vytvořit dení uzávěrku?"), Yes)
        .expectInput(QStringLiteral("Zadejte poznámku:"), {});
    w.cash.tlUzaverkaClick();
    // Read without showing the window again, so the closing itself has to move the start of the
    // view.
    QCOMPARE(w.filter.daOd->text(), QStringLiteral("05.03.2008 12:00:00"));
    QVERIFY(shown(kasa).isEmpty());
    // Nothing since the closing: the state has nothing to add up.
    fx.dialogs.expectMessage(MessageKind::Warning,
                             QStringLiteral("V pokladně není žádný záznam...."));
    w.cash.tlStavKasyClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

// Starts a full GUI application, which the windows need, unlike the tests of the cash book's
// functions.
QTEST_MAIN(TestFormFiltrPokladny)
#include "test_formfiltrpokladny.moc"
