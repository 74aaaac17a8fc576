// The customer, company and goods registers opened to choose: on the list with the current
// record in view and a "Vybrat" button; the current record on closing is the choice.
#include "access/Fixture.h"
#include "registers/ScriptedRecordTools.h"

#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"

#include <QPushButton>
#include <QTabWidget>

#include <functional>

using namespace vrn;

namespace {

// The scripted dialogs, with a look at the window while it is shown modally.
class ProbeDialogs final : public Dialogs {
public:
    explicit ProbeDialogs(ScriptedDialogs& script) : m_script(script) {}
    // Optional hook, run with the window just before the script answers showModal(). When it is
    // empty, the call goes straight to the script.
    std::function<void(QObject*)> whileModal;

    Button message(MessageKind kind, const QString& text, Buttons buttons,
                   const QString& caption = {}) override {
        return m_script.message(kind, text, buttons, caption);
    }
    bool inputBox(const QString& caption, const QString& prompt, QString& value) override {
        return m_script.inputBox(caption, prompt, value);
    }
    QString openFileName(const QString& c, const QString& d, const QString& f) override {
        return m_script.openFileName(c, d, f);
    }
    QString saveFileName(const QString& c, const QString& d, const QString& f) override {
        return m_script.saveFileName(c, d, f);
    }
    QString directory(const QString& c, const QString& d) override {
        return m_script.directory(c, d);
    }
    int showModal(QObject* window) override {
        if (whileModal)
            whileModal(window);
        return m_script.showModal(window);
    }
    bool printDialog(QPrinter* printer, bool setupOnly) override {
        return m_script.printDialog(printer, setupOnly);
    }

private:
    // Held by reference, so the script must outlive this wrapper. Expectations are still set on
    // the script itself.
    ScriptedDialogs& m_script;
};

// One data row per register, letting a single test body drive three unrelated window classes.
// choose() casts the widget statically to the class its own row's make() created, so the two must
// be changed together.
struct Register {
    QString table;
    QStringList required; // text fields the table needs
    QString key;          // what the chooser returns
    // Returns a bare pointer that the caller owns; the test puts it straight into a unique_ptr.
    std::function<QWidget*(Fixture&, Dialogs&, RecordTools&)> make;
    std::function<std::optional<qint64>(QWidget*)> choose;
};

} // namespace

// Lets a Register travel through QVariant, which addColumn() and QFETCH need. The macro
// specialises a Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Register)

class TestChoosers : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheListWithAChooseButton_data();
    void opensOnTheListWithAChooseButton();
};

void TestChoosers::opensOnTheListWithAChooseButton_data() {
    QTest::addColumn<Register>("reg");
    QTest::newRow("customers") << Register{
        QStringLiteral("Zakaznici"),
        {"Jmeno", "Prijmeni", "Rodne_c", "Cislo_OP", "Ulice_CP", "Obec", "PSC"},
        QStringLiteral("ID"),
        [](Fixture& fx, Dialogs& d, RecordTools& tools) -> QWidget* {
            return new TFormZakaznici(*fx.dm, d, nullptr, &tools, nullptr);
        },
        [](QWidget* w) { return static_cast<TFormZakaznici*>(w)->chooseCustomer(); }};
    QTest::newRow("companies") << Register{
        QStringLiteral("Firmy"),
        {"Nazev", "Ulice_CP", "Obec", "PSC"},
        QStringLiteral("ID"),
        [](Fixture& fx, Dialogs& d, RecordTools& tools) -> QWidget* {
            return new TFormFirmy(*fx.dm, d, nullptr, &tools, nullptr);
        },
        [](QWidget* w) { return static_cast<TFormFirmy*>(w)->chooseCompany(); }};
    QTest::newRow("goods") << Register{
        QStringLiteral("Sklad"),
        {"Popis"},
        QStringLiteral("Ev_cislo"),
        [](Fixture& fx, Dialogs& d, RecordTools& tools) -> QWidget* {
            return new TFormSklad(*fx.dm, d, fx.clock, nullptr, &tools, nullptr);
        },
        [](QWidget* w) -> std::optional<qint64> {
            // The goods chooser returns a record rather than a bare number. Only the evidence
            // number is passed on, and no choice stays an empty optional, so all three registers
            // compare alike.
            const auto chosen = static_cast<TFormSklad*>(w)->chooseGoods();
            return chosen ? std::optional<qint64>(chosen->evidenceNumber) : std::nullopt;
        }};
}

void TestChoosers::opensOnTheListWithAChooseButton() {
    QFETCH(Register, reg);
    Fixture fx;
    Table& t = *fx.dm->tableByName(reg.table);
    // Forty records leave room for the 30th to lie well down the list. Text fields get distinct
    // values such as "Popis 7".
    for (int i = 1; i <= 40; ++i) {
        t.insert();
        for (const QString& f : reg.required)
            t.field(f).setAsString(QStringLiteral("%1 %2").arg(f).arg(i));
        // Goods need these fields besides the text ones. Ev_cislo is the key compared later, so it
        // must differ between records; for the other registers the key is ID, which the test reads
        // back and never sets.
        if (reg.table == QLatin1String("Sklad")) {
            t.field(QStringLiteral("Kod")).setValue(1);
            t.field(QStringLiteral("Ev_cislo")).setValue(i);
            t.field(QStringLiteral("Poloha")).setAsString(QStringLiteral("Na skladě"));
        }
        t.post();
    }
    ProbeDialogs dialogs(fx.dialogs);
    ScriptedRecordTools tools;
    // Declared after the fixture, dialogs and tools, so the window is destroyed before the objects
    // it was given.
    std::unique_ptr<QWidget> window(reg.make(fx, dialogs, tools));
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* list = window->findChild<QWidget*>(QStringLiteral("TabSeznam"));
    auto* choose = window->findChild<QPushButton*>(QStringLiteral("tlVybrat"));
    DBGrid* grid = window->findChild<DBGrid*>();
    QVERIFY(pages && list && choose && grid);

    // Opened as an ordinary window there is nothing to choose; the clerk leaves it on the
    // detail page.
    window->show();
    QVERIFY(!choose->isVisible());
    // Leaving the list page here gives the later check its force: the chooser itself has to switch
    // back to the list.
    pages->setCurrentIndex(1);
    window->hide();

    // The chooser opens on the 30th record, far below the first screen of the list.
    t.first();
    // Moving 29 on from the first record lands on the 30th.
    t.moveBy(29);
    const qint64 opened = t.field(reg.key).asInteger();
    qint64 picked = 0;
    bool probed = false;
    // Runs inside reg.choose(). A failing QCOMPARE or QVERIFY here returns only from the lambda,
    // so the click is skipped and the test body carries on, though the test is already marked as
    // failed.
    dialogs.whileModal = [&](QObject*) {
        probed = true;
        QCOMPARE(pages->currentWidget(), list);
        // isHidden() looks at the button's own state, while isVisible() would also require its
        // parents to be on screen.
        QVERIFY(!choose->isHidden());
        QCOMPARE(choose->text(), QStringLiteral("Vybrat"));
        // A grid with no current index gives row -1, so without this check two "no row" answers
        // could pass as equal below.
        QVERIFY(grid->tableModel()->currentRowNumber() >= 0);
        QCOMPARE(grid->currentIndex().row(), grid->tableModel()->currentRowNumber());
        // Equal row numbers are not enough: the row under the grid's cursor must also be the very
        // record the table stands on.
        QCOMPARE(grid->tableModel()->rowAt(grid->currentIndex().row())->rid, t.bookmark());
        QCOMPARE(t.field(reg.key).asInteger(), opened);
        // The clerk moves two records up and presses "Vybrat".
        t.prior();
        t.prior();
        // Taken after both moves, from the 30th record to the 28th, and before the click, so it
        // holds the position at the moment of choosing.
        picked = t.field(reg.key).asInteger();
        choose->click();
    };
    // The script must know of the modal window before choose() opens it.
    fx.dialogs.expectModal(window->objectName());
    const std::optional<qint64> chosen = reg.choose(window.get());
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // Without this, a chooser that never reached showModal() would skip every check in the hook
    // unnoticed.
    QVERIFY(probed);
    QVERIFY(chosen);
    QCOMPARE(*chosen, picked);
    // Shows that the answer follows the clerk's moves and is not just the record the chooser
    // opened on.
    QVERIFY(picked != opened);
    QVERIFY(choose->isHidden());
}

QTEST_MAIN(TestChoosers)
#include "test_choosers.moc"
