// Every print button of the register and cash windows, pressed offscreen: the preview shows
// the button's sheet under its title.
#include "ReportsFixture.h"

#include "cash/ui/FormPokladna.h"
#include "cash/ui/FormStavPokladny.h"
#include "cash/ui/FormUzaverky.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormKody.h"
#include "registers/ui/FormObory.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "report/ReportModel.h"
#include "reports/ui/FormNahledSestavy.h"
#include "reports/ui/FormSestavy.h"
#include "widgets/AppWindows.h"
#include "widgets/ZobrazeniReportu.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vrn;

namespace {

// The printing windows, the catalogue and the preview in one registry, as start-up makes them.
struct Shop : ReportsFixture {
    // Members are built in this order and destroyed in reverse. The registry comes first because
    // the preview and the windows are given its address.
    AppWindows registry;
    TFormNahledSestavy preview{dialogs, clock, dir, &registry};
    std::unique_ptr<TFormSestavy> holder;
    std::vector<std::unique_ptr<QWidget>> windows;

    // The goods row carries the same Kod as the category row, "1". The tables are filled before
    // the sheets' holder and the windows are created.
    Shop() {
        add(*dm->tabKody, {{"Kod", QStringLiteral("1")}, {"Popis", QStringLiteral("Vrtačky")}});
        add(*dm->tabSklad, {{"Kod", QStringLiteral("1")},
                            {"Ev_cislo", QStringLiteral("1")},
                            {"Popis", QStringLiteral("Vrtačka Bosch")},
                            {"Poloha", QStringLiteral("Na skladě")}});
        holder = std::make_unique<TFormSestavy>(*dm, &clock);
        // No window below is handed the preview or the holder. All they get is the registry, so
        // both have to be in it before a button is pressed.
        registry.add(&preview);
        registry.add(holder.get());
        own(new TFormSklad(*dm, dialogs, clock, nullptr, nullptr, &registry));
        own(new TFormKody(*dm, dialogs, nullptr, nullptr, &registry));
        own(new TFormObory(*dm, dialogs, nullptr, nullptr, &registry));
        own(new TFormZakaznici(*dm, dialogs, nullptr, nullptr, &registry));
        own(new TFormFirmy(*dm, dialogs, nullptr, nullptr, &registry));
        own(new TFormPokladna(*dm, dialogs, clock, pump, nullptr, &registry, nullptr));
        own(new TFormUzaverky(*dm, dialogs, nullptr, nullptr, &registry));
        own(new TFormStavPokladny(nullptr, &registry));
    }
    // This body runs before any member is destroyed, so the windows go while the registry, the
    // preview and the catalogue's holder still exist.
    ~Shop() {
        preview.hide();
        windows.clear();
    }
    // The registry gets the plain pointer, while the vector owns the window and deletes it.
    void own(QWidget* w) {
        registry.add(w);
        windows.emplace_back(w);
    }
    // The window is found by its object name and the child by type and name at any depth. Only the
    // first window of that name is searched. The result is null when either is missing, so callers
    // check it before use.
    template <class T> T* child(const QString& window, const QString& name) const {
        for (QWidget* w : registry.all())
            if (w->objectName() == window)
                return w->findChild<T*>(name);
        return nullptr;
    }
};

} // namespace

class TestPrintButtons : public QObject {
    Q_OBJECT
private slots:
    void buttonShowsItsSheet_data();
    void buttonShowsItsSheet();
    void cashStateCopiesItsNineTexts();
};

// Each row names a button and the sheet and title its press must bring up. The goods window has
// two rows, because its filter by code switches the same button to another sheet.
void TestPrintButtons::buttonShowsItsSheet_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("title");
    // Names of windows, buttons and sheets are plain ASCII, but the titles contain Czech letters
    // and have to be read as UTF-8.
    const auto row = [](const char* tag, const char* window, const char* button, bool byCode,
                        const char* sheet, const char* title) {
        QTest::newRow(tag) << QString::fromLatin1(window) << QString::fromLatin1(button) << byCode
                           << QString::fromLatin1(sheet) << QString::fromUtf8(title);
    };
    row("goods", "FormSklad", "tlTisk", false, "Sest_SeznamZB1", "Seznam zboží...");
    row("goods by code", "FormSklad", "tlTisk", true, "Sest_SeznamZB", "Seznam zboží...");
    row("codes", "FormKody", "tlTiskSeznamu", false, "Sest_kategorieZb", "Kategorie zboží...");
    row("fields of activity", "FormObory", "tlTiskSeznamu", false, "Sest_Obory",
        "Seznam oborů působnosti...");
    row("customers", "FormZakaznici", "tlTisk", false, "Sest_Zakaznici", "Seznam zákazníků...");
    row("companies", "FormFirmy", "tlTisk", false, "Sest_SeznamFirem", "Seznam firem...");
    row("cash book", "FormPokladna", "tlTisk", false, "Sest_SeznamTransakci",
        "Seznam transakcí...");
    row("closings", "FormUzaverky", "tlTiskSeznamu", false, "Sest_SeznamUzaverek",
        "Přehled uzávěrek...");
    row("cash state", "FormStavPokladny", "tlTiskni", false, "Sest_StavKasy",
        "Součet pokladních transakcí...");
}

void TestPrintButtons::buttonShowsItsSheet() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(bool, byCode);
    QFETCH(QString, sheet);
    QFETCH(QString, title);
    Shop s;
    if (byCode) {
        auto* filter = s.child<QCheckBox>(window, QStringLiteral("FiltrPodleKodu"));
        QVERIFY(filter);
        // click() acts as the user would and emits the signals. The check after it makes sure that
        // the box ended up ticked and was not ticked from the start.
        filter->click();
        QVERIFY(filter->isChecked());
    }
    auto* b = s.child<QPushButton>(window, button);
    QVERIFY(b);
    // click() on a disabled button does nothing, so this tells a disabled button from one that
    // prints nothing.
    QVERIFY(b->isEnabled());
    // The preview must be hidden beforehand, otherwise its being visible afterwards would not
    // prove that the press opened it.
    QVERIFY(!s.preview.isVisible());
    b->click();
    QVERIFY(s.preview.isVisible());
    // The pointer is checked before the name is read through it in the next line.
    QVERIFY(s.preview.RV->Report);
    QCOMPARE(s.preview.RV->Report->Name, sheet);
    QCOMPARE(s.preview.RV->ReportName, title);
    QVERIFY(s.preview.RV->PageCount() >= 1);
    s.dialogs.verify();
}

// The cash state window passes its figures on as label texts. The test gives every label a text of
// its own, presses the button and looks for each text in the sheet.
void TestPrintButtons::cashStateCopiesItsNineTexts() {
    Shop s;
    auto* state = s.registry.get<TFormStavPokladny>();
    QVERIFY(state);
    // Each window label with a text of its own, and the sheet label it must land in.
    const std::pair<QLabel*, const char*> pairs[] = {
        {state->LObdobi, "Sest_StavKasy_OdDo"},
        {state->LVklady, "Sest_StavKasy_Vklady"},
        {state->LVybery, "Sest_StavKasy_Vybery"},
        {state->LTrzby, "Sest_StavKasy_Trzby"},
        {state->LProdeje, "Sest_StavKasy_Prodeje"},
        {state->LPrijKauce, "Sest_StavKasy_PrKauce"},
        {state->LVydKauce, "Sest_StavKasy_VydKauce"},
        {state->LMezKauce, "Sest_StavKasy_MezisKauci"},
        {state->LCelkem, "Sest_StavKasy_Souhrn"},
    };
    // The running number and the target's name make every text unique, for example "1
    // Sest_StavKasy_OdDo", so two labels copied crosswise would be noticed.
    int n = 0;
    for (const auto& [label, name] : pairs)
        label->setText(QStringLiteral("%1 %2").arg(++n).arg(QLatin1String(name)));
    // Neither the counts nor the initial state are printed.
    state->LPVklady->setText(QStringLiteral("count"));
    state->labPocStav->setText(QStringLiteral("initial"));
    state->tlTiskni->click();
    QCOMPARE(s.preview.RV->Report->Name, QStringLiteral("Sest_StavKasy"));

    // The sheet comes from the holder's catalogue and is inspected after the press, when its
    // captions have been filled in.
    TTiskoveSestavy* sheet = s.holder->catalogue().sheet(QStringLiteral("Sest_StavKasy"));
    for (const auto& [label, name] : pairs) {
        // The static_cast requires these nine items to be labels. A null result stays null through
        // the cast, so the check on the next line still works.
        const auto* item = static_cast<const TLabel*>(sheet->findItem(QString::fromLatin1(name)));
        QVERIFY2(item, name);
        QCOMPARE(item->Caption, label->text());
    }
    // contains() compares whole texts. The last check finds the total in the same list, which
    // shows that the two absences above it do not come from an empty printout.
    const QStringList printed = printedTexts(*sheet, &s.clock);
    QVERIFY(!printed.contains(QStringLiteral("count")));
    QVERIFY(!printed.contains(QStringLiteral("initial")));
    QVERIFY(printed.contains(state->LCelkem->text()));
}

QTEST_MAIN(TestPrintButtons)
#include "test_printbuttons.moc"
