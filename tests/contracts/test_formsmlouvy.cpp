/*
 * Drives the contracts and invoices window, TFormSmlouvy, through its buttons and click handlers
 * and checks what it shows, what it stores and which cash lines it leaves. Each test that uses the
 * window builds its own ContractsFixture, which brings the database, the data module, a clock the
 * test can move and a script of expected dialogs with their answers. Expectations are queued
 * before the click that opens the dialogs, and fx.problems() must come back empty once they have
 * been used up. The helpers at the top either write a known contract or invoice directly, to skip
 * the clicking, or read single fields back as text. Rows from the _data slots repeat a test body
 * with other inputs.
 */
#include "contracts/ContractsFixture.h"

#include "reports/Isdoc.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"

#include "contracts/ui/DateField.h"
#include "contracts/ui/ValueLabel.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

using namespace vrn;

namespace {

// The digits run day, month, year, then a count, so this is the first contract of 5 March 2008.
// The invoice number is the contract number with S replaced by F, not a number of its own day:
// rentalRoad makes the invoice on 8 March and still expects 050308/F001.
const QString kNumber = QStringLiteral("050308/S001");
const QString kInvoiceNumber = QStringLiteral("050308/F001");
// These two are compared as text with the Poloha field of the goods table, so they have to match
// the stored wording to the letter, accents included.
const QString kRented = QStringLiteral("Zapůjčeno");
const QString kOnStock = QStringLiteral("Na skladě");

// Reads a date and time field from the record whose keyField equals key, through a Table of its
// own, so the cursor of the data module's table that the window works with stays where it is. A
// record that is not found gives a null QDateTime, which then fails the caller's comparison with a
// real moment. The table name must be one findTableDef knows, because its result is dereferenced.
QDateTime storedMoment(ContractsFixture& fx, const QString& table, const QString& keyField,
                       const QVariant& key, const QString& field) {
    Table t(fx.db(), *findTableDef(table));
    t.open();
    if (!t.locate(keyField, key))
        return {};
    // Moments are kept as floating-point day numbers, so the text that fx.stored() returns would
    // be awkward to compare; this converts the number back to a date and time.
    return fromDayNumber(t.field(field).asFloat());
}

// A question about the saved document, with its number as the window adds it.
QString aboutContract(const QString& question) {
    // expectMessage is given the complete text, so the two carriage returns and the number belong
    // to the expected wording. The number is fixed here and fits only tests that work with
    // kNumber.
    return question + QStringLiteral("\r\rSmlouva: 050308/S001");
}
QString aboutInvoice(const QString& question) {
    // Once the document is an invoice, or is about to become one, the question names both numbers,
    // the invoice first and its contract in brackets.
    return question + QStringLiteral("\r\rFaktura: 050308/F001 (smlouva 050308/S001)");
}

// Returns one field of the contract kNumber as text. Numbers come with a decimal comma and without
// trailing zeros ("220,5", "781"), logical values as "True" and "False", and an unset field as an
// empty string, so expected values have to be written the same way.
QString contractField(ContractsFixture& fx, const char* field) {
    return fx.stored(QStringLiteral("Smlouvy"), QStringLiteral("Cislo_smlouvy"), kNumber,
                     QString::fromLatin1(field));
}

// Looks the item up by Ev_cislo alone, without its Kod. That finds the right record as long as a
// test gives no two items the same Ev_cislo; stock() uses 1 and 2, both under code 10.
QString goodsField(ContractsFixture& fx, int ev, const char* field) {
    return fx.stored(QStringLiteral("Sklad"), QStringLiteral("Ev_cislo"), ev,
                     QString::fromLatin1(field));
}

// The goods of every test: item 10/1 is out, 10/2 on stock; a customer and a company, each
// with a discount of 50.
struct Shop {
    // Both are record IDs handed out when stock() inserts the records, so tests compare with these
    // values and not with literal numbers.
    qint64 customer = 0;
    qint64 company = 0;
};

// Call it before storing a contract or picking goods, since the other helpers count on item 10/2
// being there and free. The customer is added with an empty company, which is why changeOfCompany
// starts from a contract without one. The discount is text with a minus sign: "-50" takes 50
// crowns off, while a positive value would be a surcharge.
Shop stock(ContractsFixture& fx) {
    fx.addGoods(10, 1, kRented);
    fx.addGoods(10, 2, kOnStock);
    Shop s;
    s.company = fx.addCompany(QStringLiteral("Stavby Brno s.r.o."), QStringLiteral("12345678"),
                              QStringLiteral("-50"));
    s.customer = fx.addCustomer(QStringLiteral("Karel"), QStringLiteral("Dvořák"),
                                QStringLiteral("750101/1234"), {}, QStringLiteral("-50"));
    return s;
}

// The document a new contract of item 10/2 for the customer holds on 5.3.2008 10:15.
ContractDocument customerDocument(qint64 customer) {
    // Builds the document as the page would hold it, numbers as text with a decimal comma. The
    // names, rates, deposit and accessory have to agree with what the fixture puts into the
    // records, because tests mix contracts stored from here with values read through the window.
    // The customer name stays "Karel Dvořák" whatever id is passed in; only the id changes.
    ContractDocument d;
    d.customerId = QString::number(customer);
    d.customerName = QStringLiteral("Karel Dvořák");
    d.customerRc = QStringLiteral("750101/1234");
    d.goodsCode = QStringLiteral("10");
    d.goodsEvNo = QStringLiteral("2");
    d.goodsDescription = QStringLiteral("Vrtací kladivo");
    d.rateDay = QStringLiteral("200,65");
    d.rateWeekend = QStringLiteral("450");
    d.rate3d = QStringLiteral("150");
    d.rate5d = QStringLiteral("100");
    d.rateSpecial1 = QStringLiteral("120");
    d.rateSpecial2 = QStringLiteral("90");
    d.accessory = QStringLiteral("Sada sekáčů");
    d.accessoryRate = QStringLiteral("20");
    d.deposit = QStringLiteral("500");
    d.discount = QStringLiteral("-50");
    d.vatRate = QStringLiteral("19");
    // The start is the fixture's 10:00 rounded up to the next quarter, and the end is one day
    // later, so the rental bills exactly one day.
    d.start = QDateTime(QDate(2008, 3, 5), QTime(10, 15));
    d.end = QDateTime(QDate(2008, 3, 6), QTime(10, 15));
    d.billingMode = QLatin1Char('N');
    // One day costs 200,65 + 20 = 220,65, cut to 220,5 before the discount; with 50 taken off it
    // is 170,65, cut to 170,5. Whoever changes a rate above has to work these three values out
    // again, since the helper only carries them and computes nothing.
    d.billableDays = QStringLiteral("1,0");
    d.price = QStringLiteral("170,5");
    d.priceBeforeDiscount = QStringLiteral("220,5");
    return d;
}

// Stores the contract without the window, under the fixed number kNumber and with the clock's
// present moment. It can run once per fixture, and the goods must still be on stock, because
// saving a contract for an item that is already out is refused.
void storeContract(ContractsFixture& fx, qint64 customer) {
    storeNewContract(fx.db(), kNumber, customerDocument(customer), fx.dm->CurrentUserName,
                     fx.clock.now());
}

// Closes the contract that storeContract wrote, so that one has to come first. A dueDays of 0
// makes a cash invoice, which counts as paid at once; a positive number makes a transfer that
// stays unpaid.
void invoiceContract(ContractsFixture& fx, qint64 customer, int dueDays) {
    ContractDocument d = customerDocument(customer);
    // From 5 March 10:15 to 8 March 14:15 is 3 days and 4 hours, and the begun day counts, so 4
    // days are billed: 2 x 200,65 + 2 x 150 + 4 x 20 = 781,30, less 50 = 731,30. Both are cut to
    // the half crown, 781 and 731,0.
    d.end = QDateTime(QDate(2008, 3, 8), QTime(14, 15));
    d.billableDays = QStringLiteral("4,0");
    d.price = QStringLiteral("731,0");
    d.priceBeforeDiscount = QStringLiteral("781");
    issueInvoice(fx.db(), kNumber, d, dueDays, fx.dm->CurrentUserName, fx.clock.now());
}

// A contract record written straight into the table, for the look of the register.
void addRecord(ContractsFixture& fx, const QString& number, bool finished, bool paid,
               const QString& due, int vat, const QDateTime& end) {
    // Goes through the data module's own table, the one the register displays, so the grid has the
    // row without being opened again. Fields that are not set here, such as the customer, stay
    // unset; the record is good for colours, counts and order, not for invoicing.
    Table& t = *fx.dm->tabSmlouvy;
    t.insert();
    t.field(QStringLiteral("Cislo_smlouvy")).setAsString(number);
    // The start is derived from the end, so a caller gives only the end that matters for its check
    // and still gets a rental of a positive length.
    t.field(QStringLiteral("Pocatek")).setValue(toDayNumber(end.addDays(-2)));
    t.field(QStringLiteral("Konec")).setValue(toDayNumber(end));
    t.field(QStringLiteral("Ukoncena")).setValue(finished);
    t.field(QStringLiteral("Zaplacena")).setValue(paid);
    // "01.01.1900" stands for no due date. It is an ordinary date in the field, so code that looks
    // at it has to treat it as empty and not as a date long past.
    t.field(QStringLiteral("Splatna_dne")).setAsString(due);
    // A VAT rate of -1 marks a cancelled document; there is no separate field for it, and real
    // rates are passed as they are.
    t.field(QStringLiteral("DPH")).setValue(vat);
    t.field(QStringLiteral("Kod")).setAsString(QStringLiteral("10"));
    t.post();
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs each slot ending in
// _data with the test of the same name, calling the test once per row. No test relies on what
// another one left behind, so a new slot can go anywhere; it only has to be declared here to be
// run.
class TestFormSmlouvy : public QObject {
    Q_OBJECT
private slots:
    void windowNamesAndPages();
    void everyControlIsNamedAndPressable();
    void rentalRoad_data();
    void rentalRoad();
    void stateColours_data();
    void stateColours();
    void overdueCount();
    void storno_data();
    void storno();
    void paymentRefusals();
    void isdocButton();
    void changeOfCustomer_data();
    void changeOfCustomer();
    void changeOfCompany();
    void newContractRefusals();
    void goodsRentedMeanwhileBurnsTheNumber();
    void quarterHourStart_data();
    void quarterHourStart();
    void valueEditors_data();
    void valueEditors();
    void valueEditorRules_data();
    void valueEditorRules();
    void priceOnTheDocumentPage();
    void dueDaysAskedAgain();
    void invoiceRefusals();
    void sortingByTitle_data();
    void sortingByTitle();
    void companyClickWithoutCompany();
    void cutValuesSayTheyAreCut();
    void registerOpensInCreationOrder();
    void emptyRates();
    void typedDates();
    void invoiceOfARentalNotBegun();
};

void TestFormSmlouvy::windowNamesAndPages() {
    ContractsFixture fx;
    TFormSmlouvy& w = *fx.w;
    // The tester stays connected to the register's model until the end of the test and reports a
    // broken model contract, such as a wrong row or index signal, as a failure of this test. It is
    // attached before the window is shown, so the refresh on showing is checked too.
    QAbstractItemModelTester tester(w.GridSmluv->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(w.accessibleName(), QStringLiteral("Smlouvy a faktury..."));
    QCOMPARE(w.toolTip(), QStringLiteral("Zpracování smluv a faktur"));
    QCOMPARE(w.tlKopieSmlouvy->text(), QStringLiteral("Kopie..."));
    QCOMPARE(w.tlKopieFaktury->accessibleDescription(), QStringLiteral("Tisk kopie faktury"));
    // A value field announces its caption, not its content, so a screen reader says what the
    // number is. The fields of the document page and those in the detail of the register follow
    // the same rule.
    QCOMPARE(w.labSazbaDen->accessibleName(), QStringLiteral("Sazba/den:"));
    QCOMPARE(w.labKauce->accessibleName(), QStringLiteral("Kauce:"));
    QCOMPARE(w.EdSazbaDPH->accessibleName(), QStringLiteral("DPH:"));
    QCOMPARE(w.detailOf(QStringLiteral("Kauce"))->accessibleName(), QStringLiteral("Kauce:"));
    // The number of columns is fixed on purpose: adding or dropping a field of the contract table
    // in the grid has to be followed here.
    QCOMPARE(w.GridSmluv->model()->columnCount(), 37);
    QVERIFY(w.chZaokrCasy->isChecked());

    // Only one of the two tabs at a time; every showing starts on the register.
    w.show();
    QVERIFY(w.PageControl1->isTabVisible(0));
    QVERIFY(!w.PageControl1->isTabVisible(1));
    // Opening a new contract hides the register's tab and shows the document's. Nothing is saved
    // or cancelled before hide(), so the return to the register below comes from showing the
    // window again.
    w.tlNovaSml1->click();
    QCOMPARE(w.PageControl1->currentWidget(), w.TabZalSmlouvu);
    QVERIFY(!w.PageControl1->isTabVisible(0));
    QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("Založení smlouvy"));
    w.hide();
    w.show();
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);
    QCOMPARE(w.labPoTerminu->text(), QStringLiteral("Po termínu: 0"));
    QCOMPARE(fx.problems(), QString());
}

// Walks the child widgets of the whole window instead of a list, so a control added later is
// checked without touching the test. The failures are gathered as "objectName:class" and compared
// with an empty list, which prints every offender at once and not just the first.
void TestFormSmlouvy::everyControlIsNamedAndPressable() {
    ContractsFixture fx;
    QStringList unnamed;
    // Climbs from the parent of c up to the top and tells whether one of the ancestors satisfies
    // isParent. The widget itself is not asked, so a combo box is not taken for a part of itself.
    const auto inside = [](QWidget* c, auto isParent) {
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
            if (isParent(p))
                return true;
        return false;
    };
    for (QWidget* c : fx.w->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) ||
                             qobject_cast<QDateTimeEdit*>(c) || qobject_cast<QLineEdit*>(c) ||
                             qobject_cast<QAbstractItemView*>(c);
        // Parts of composite controls speak through their owner; an editable combo box's
        // text field is a control of its own to a screen reader.
        const bool comboText = qobject_cast<QLineEdit*>(c) != nullptr;
        // Skipped are the scroll and close buttons a tab bar may hold, editors within views and
        // spin boxes, the pop-up calendar and the navigator's buttons. A line edit inside a combo
        // box is the exception: comboText lets it through, so the VAT box needs a name for its
        // text field as well.
        if (!control || inside(c, [comboText](QWidget* p) {
                return qobject_cast<QTabBar*>(p) || qobject_cast<QAbstractItemView*>(p) ||
                       qobject_cast<QAbstractSpinBox*>(p) ||
                       (qobject_cast<QComboBox*>(p) && !comboText) ||
                       qobject_cast<QCalendarWidget*>(p) || qobject_cast<DBNavigator*>(p);
            }))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << c->objectName() + QLatin1Char(':') +
                           QLatin1String(c->metaObject()->className());
    }
    QCOMPARE(unnamed, QStringList());
    // Values that open an editor or a chooser are pressed like buttons.
    for (QWidget* c :
         std::initializer_list<QWidget*>{fx.w->labSazbaDen, fx.w->labJmenoZakaznika,
                                         fx.w->labTypUct, fx.w->detailOf(QStringLiteral("Kod"))}) {
        // A label that only reacts to a mouse click would pass the name check above. Asking for
        // the press action proves that assistive tools can also trigger it.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        QVERIFY(a && a->actionInterface());
        QVERIFY(a->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(fx.w->tlKopieFaktury)->text(QAccessible::Name),
             QStringLiteral("Kopie..."));
}

// Four rows cross the two kinds of party with the two kinds of payment. The due days are text
// because they are typed into the input box as they stand.
void TestFormSmlouvy::rentalRoad_data() {
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("dueDays");
    QTest::newRow("customer, cash") << false << "0";
    QTest::newRow("customer, transfer") << false << "14";
    QTest::newRow("company, cash") << true << "0";
    QTest::newRow("company, transfer") << true << "14";
}

// Follows one rental through the window from the new contract to the paid invoice, checking after
// each step the page, the contract record, the goods, the party and the cash lines. The clock is
// moved between the steps, because the dates on the document come from it.
void TestFormSmlouvy::rentalRoad() {
    QFETCH(bool, company);
    QFETCH(QString, dueDays);
    const bool cash = dueDays == QStringLiteral("0");
    ContractsFixture fx;
    const Shop shop = stock(fx);
    TFormSmlouvy& w = *fx.w;
    w.show();

    // The contract, Wednesday 5.3.2008 10:00: the start rounds up to 10:15.
    w.tlNovaSml1->click();
    QCOMPARE(QDateTime(w.edDatZacPron->date(), w.edCasZacPron->time()),
             QDateTime(QDate(2008, 3, 5), QTime(10, 15)));
    QCOMPARE(QDateTime(w.edDatKonPron->date(), w.edCasKonPron->time()),
             QDateTime(QDate(2008, 3, 6), QTime(10, 15)));
    if (company) {
        // The chooser is modal, so click() returns only after it has closed. Its expectation must
        // therefore be queued first; the record that is current in the chooser is taken over.
        fx.script.expectModal(QStringLiteral("FormFirmy"));
        w.tlVyberFirmu->click();
        QCOMPARE(w.LabNazevFirmy->value(), QStringLiteral("Stavby Brno s.r.o."));
    } else {
        fx.script.expectModal(QStringLiteral("FormZakaznici"));
        w.tlVyberZakaznika->click();
        QCOMPARE(w.labJmenoZakaznika->value(), QStringLiteral("Karel Dvořák"));
    }
    QCOMPARE(w.labSlevaPrirazka->value(), QStringLiteral("-50"));
    // Only items on stock are offered: 10/1 is out.
    fx.script.expectModal(QStringLiteral("FormSklad"));
    w.tlVyberZbozi->click();
    QCOMPARE(w.labEvCislo->value(), QStringLiteral("2"));
    w.EdSazbaDPH->setCurrentText(QStringLiteral("19"));
    QCOMPARE(w.labTypUct->value(), QStringLiteral("standartní účtování"));
    // The mode and the length follow from the two moments on the page: 5 March 10:15 to 6 March
    // 10:15 is exactly one day in standard billing.
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("1,0"));
    // 200,65 + 20 - 50 = 170,65, rounded down to the half crown.
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("170,5"));
    // The price before the discount stands 50 above the price: 170,5 + 50 = 220,5. This is the one
    // that goes to the contract's Castka further down, with the discount kept apart in Sleva.
    QCOMPARE(w.LabCenaPronNorm->value(), QStringLiteral("220,5"));
    fx.script.expectMessage(MessageKind::Confirmation,
                            QStringLiteral("Opravdu uložit a tisknout smlouvu?"), Yes);
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);

    // An empty invoice number together with Ukoncena = False is what a contract looks like while
    // the goods are out.
    QCOMPARE(contractField(fx, "Cislo_faktury"), QString());
    QCOMPARE(storedMoment(fx, "Smlouvy", "Cislo_smlouvy", kNumber, "Pocatek"),
             QDateTime(QDate(2008, 3, 5), QTime(10, 15)));
    QCOMPARE(storedMoment(fx, "Smlouvy", "Cislo_smlouvy", kNumber, "Konec"),
             QDateTime(QDate(2008, 3, 6), QTime(10, 15)));
    QCOMPARE(contractField(fx, "Castka"), QStringLiteral("220,5"));
    QCOMPARE(contractField(fx, "Kauce"), QStringLiteral("500"));
    QCOMPARE(contractField(fx, "Sleva"), QStringLiteral("-50"));
    QCOMPARE(contractField(fx, "DPH"), QStringLiteral("19"));
    // A contract is written with the party that was chosen and the fields of the other one stay
    // empty, so each row proves both that the right record was filled in and that nothing leaked
    // into the other.
    QCOMPARE(contractField(fx, "ID_zakaznika"),
             company ? QString() : QString::number(shop.customer));
    QCOMPARE(contractField(fx, "Cele_jmeno"), company ? QString() : QStringLiteral("Karel Dvořák"));
    QCOMPARE(contractField(fx, "ID_firmy"), company ? QString::number(shop.company) : QString());
    QCOMPARE(contractField(fx, "IC"), company ? QStringLiteral("12345678") : QString());
    QCOMPARE(contractField(fx, "Kod"), QStringLiteral("10"));
    QCOMPARE(contractField(fx, "Ev_cislo"), QStringLiteral("2"));
    QCOMPARE(contractField(fx, "Sazba_den"), QStringLiteral("200,65"));
    QCOMPARE(contractField(fx, "Sazba_doplnek"), QStringLiteral("20"));
    QCOMPARE(contractField(fx, "Doplnek"), QStringLiteral("Sada sekáčů"));
    QCOMPARE(contractField(fx, "Pou_sazba"), QStringLiteral("N"));
    QCOMPARE(contractField(fx, "Doba_pron"), QStringLiteral("1"));
    QCOMPARE(contractField(fx, "Vystavil_smlouvu"), QStringLiteral("Jan Novák"));
    QCOMPARE(contractField(fx, "Ukoncena"), QStringLiteral("False"));
    QCOMPARE(goodsField(fx, 2, "Poloha"), kRented);
    // The goods carry the planned end of the rental, so it can be seen in the goods register when
    // the item is due back.
    QCOMPARE(storedMoment(fx, "Sklad", "Ev_cislo", 2, "Pujceno_do"),
             QDateTime(QDate(2008, 3, 6), QTime(10, 15)));
    QCOMPARE(goodsField(fx, 1, "Poloha"), kRented);
    // The parts of a cash line are kind, document number, amount, VAT rate and note. A deposit has
    // a VAT rate of 0, since it is not revenue.
    QCOMPARE(fx.cashLines(), QStringList{QStringLiteral("Přijatá kauce|050308/S001|500|0|")});

    // The goods come back on Saturday at 14:05: 3 days 4 hours bill 4 days.
    fx.clock.set(QDateTime(QDate(2008, 3, 8), QTime(14, 5)));
    fx.select(kNumber);
    w.tlUtvorFakturu->click();
    QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("Tvorba faktury..."));
    QVERIFY(!w.edDatZacPron->isEnabled());
    QCOMPARE(QDateTime(w.edDatKonPron->date(), w.edCasKonPron->time()),
             QDateTime(QDate(2008, 3, 8), QTime(14, 15)));
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("4,0"));
    // 2 x 200,65 + 2 x 150 + 4 x 20 - 50 = 731,30 -> 731,0; with 19 % 869,89 -> 870,0.
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("731,0"));
    QCOMPARE(w.LabCenaPronNorm->value(), QStringLiteral("781"));
    // The rounding shown is the rounded price less the exact one: 731,0 - 731,30 = -0,3. The price
    // is always cut down to the half crown, while the total with VAT goes to the nearest one, here
    // up from 869,89.
    QCOMPARE(w.LabZaokrouhleni->value(), QStringLiteral("-0,3"));
    QCOMPARE(w.labVcDPH->value(), QStringLiteral("870,0"));
    // The question already names the invoice number although nothing has been saved yet; the
    // number is known beforehand because it comes from the contract's.
    fx.script
        .expectMessage(MessageKind::Confirmation,
                       aboutInvoice(QStringLiteral("Opravdu uložit a tisknout fakturu?")), Yes)
        .expectInput(QStringLiteral("Zadejte splatnost faktury (0 hotově):"), dueDays);
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);

    QCOMPARE(contractField(fx, "Cislo_faktury"), kInvoiceNumber);
    QCOMPARE(storedMoment(fx, "Smlouvy", "Cislo_smlouvy", kNumber, "Konec"),
             QDateTime(QDate(2008, 3, 8), QTime(14, 15)));
    // Castka now holds the price before the discount for the real length of the rental and
    // replaces the 220,5 planned in the contract. The price after the discount is not stored:
    // Kon_castka works it out as 781 - 50 = 731.
    QCOMPARE(contractField(fx, "Castka"), QStringLiteral("781"));
    QCOMPARE(contractField(fx, "Sleva"), QStringLiteral("-50"));
    // The totals are calculated fields of the data module's table.
    QCOMPARE(fx.dm->tabSmlouvy->field(QStringLiteral("Kon_castka")).asString(),
             QStringLiteral("731"));
    QCOMPARE(contractField(fx, "Doba_pron"), QStringLiteral("4"));
    QCOMPARE(contractField(fx, "Ukoncena"), QStringLiteral("True"));
    QCOMPARE(contractField(fx, "Vystavil_fakturu"), QStringLiteral("Jan Novák"));
    QCOMPARE(contractField(fx, "Splatnost"), dueDays);
    QCOMPARE(contractField(fx, "Zaplacena"),
             cash ? QStringLiteral("True") : QStringLiteral("False"));
    // The due date counts from the day of the invoice: 8 March + 14 days = 22 March. For cash it
    // holds 1 January 1900, the value used here for no date; the same goes for Pujceno_od once the
    // goods are back.
    QCOMPARE(storedMoment(fx, "Smlouvy", "Cislo_smlouvy", kNumber, "Splatna_dne").date(),
             cash ? QDate(1900, 1, 1) : QDate(2008, 3, 22));
    QCOMPARE(goodsField(fx, 2, "Poloha"), kOnStock);
    QCOMPARE(goodsField(fx, 2, "Pujcek"), QStringLiteral("4"));
    QCOMPARE(goodsField(fx, 2, "Zisk"), QStringLiteral("1731"));
    QCOMPARE(storedMoment(fx, "Sklad", "Ev_cislo", 2, "Pujceno_od").date(), QDate(1900, 1, 1));
    // Closing the contract returns the deposit as a second line with a minus sign, and the first
    // line stays untouched. Revenue is written only for cash at this moment; with a transfer it
    // waits until the payment is confirmed.
    QStringList lines{QStringLiteral("Přijatá kauce|050308/S001|500|0|"),
                      QStringLiteral("Vrácená kauce|050308/S001|-500|0|")};
    if (cash)
        lines << QStringLiteral("Tržba|050308/F001|731|19|050308/S001");
    QCOMPARE(fx.cashLines(), lines);
    const QString party = company ? QStringLiteral("Firmy") : QStringLiteral("Zakaznici");
    const QString other = company ? QStringLiteral("Zakaznici") : QStringLiteral("Firmy");
    const qint64 id = company ? shop.company : shop.customer;
    const qint64 otherId = company ? shop.customer : shop.company;
    // The rental count and the revenue go to the one party named in the contract. The revenue is
    // the 731 without VAT, the same amount as in the cash line.
    QCOMPARE(fx.stored(party, QStringLiteral("ID"), id, QStringLiteral("Zapujcek")),
             QStringLiteral("1"));
    QCOMPARE(fx.stored(party, QStringLiteral("ID"), id, QStringLiteral("Trzba")),
             QStringLiteral("731"));
    // The other party must have gained nothing; an unset field and a stored 0 both count as
    // nothing.
    QVERIFY(fx.stored(other, QStringLiteral("ID"), otherId, QStringLiteral("Trzba")).isEmpty() ||
            fx.stored(other, QStringLiteral("ID"), otherId, QStringLiteral("Trzba")) ==
                QStringLiteral("0"));
    if (cash)
        return;

    // The transfer arrives: "Tržba převod" of the price without VAT, discount included.
    fx.clock.set(QDateTime(QDate(2008, 3, 20), QTime(9, 0)));
    fx.select(kNumber);
    fx.script.expectMessage(MessageKind::Confirmation,
                            aboutInvoice(QStringLiteral("Opravdu byla vybraná faktura zaplacena?")),
                            Yes);
    w.tlZaplacena->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(contractField(fx, "Zaplacena"), QStringLiteral("True"));
    QCOMPARE(storedMoment(fx, "Smlouvy", "Cislo_smlouvy", kNumber, "Zaplacena_dne"),
             QDateTime(QDate(2008, 3, 20), QTime(9, 0)));
    // The payment appends a line of its own kind and leaves the earlier ones alone. Its amount,
    // VAT rate and note equal those of a cash sale.
    lines << QStringLiteral("Tržba převod|050308/F001|731|19|050308/S001");
    QCOMPARE(fx.cashLines(), lines);
}

// Each row sets what the colour depends on. An open rental is green, or orange once its end has
// passed; a finished one is blue when paid or without a due date, purple before the due day and
// red from that day on. Cancelling adds the strike-out and keeps an open contract green even after
// its end, but does not take the red off an invoice that is due.
void TestFormSmlouvy::stateColours_data() {
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<QString>("due");
    QTest::addColumn<int>("vat");
    QTest::addColumn<int>("endInDays");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("struck");
    const QColor green(0, 128, 0), blue(0, 0, 255), purple(128, 0, 128), red(255, 0, 0);
    const QColor overdue(204, 85, 0);
    // Today is Monday 10.03.2008 10:00.
    QTest::newRow("open") << false << false << "01.01.1900" << 19 << 1 << green << false;
    QTest::newRow("open past its end")
        << false << false << "01.01.1900" << 19 << -1 << overdue << false;
    QTest::newRow("paid") << true << true << "01.01.1900" << 19 << -3 << blue << false;
    QTest::newRow("unpaid without due date")
        << true << false << "01.01.1900" << 19 << -3 << blue << false;
    QTest::newRow("due tomorrow") << true << false << "11.03.2008" << 19 << -3 << purple << false;
    QTest::newRow("due today") << true << false << "10.03.2008" << 19 << -3 << red << false;
    QTest::newRow("overdue invoice") << true << false << "01.03.2008" << 19 << -20 << red << false;
    QTest::newRow("cancelled open") << false << false << "01.01.1900" << -1 << -1 << green << true;
    QTest::newRow("cancelled due") << true << false << "10.03.2008" << -1 << -3 << red << true;
}

void TestFormSmlouvy::stateColours() {
    QFETCH(bool, finished);
    QFETCH(bool, paid);
    QFETCH(QString, due);
    QFETCH(int, vat);
    QFETCH(int, endInDays);
    QFETCH(QColor, colour);
    QFETCH(bool, struck);
    ContractsFixture fx;
    fx.clock.set(QDateTime(QDate(2008, 3, 10), QTime(10, 0)));
    // The end falls at 9:00, an hour before the clock, and endInDays shifts it by whole days, so
    // -1 is clearly past and 1 clearly ahead.
    addRecord(fx, QStringLiteral("100308/S001"), finished, paid, due, vat,
              QDateTime(QDate(2008, 3, 10).addDays(endInDays), QTime(9, 0)));
    TableModel& m = *fx.w->GridSmluv->tableModel();
    const int number = 0;                                           // Cislo_smlouvy
    const int code = m.fieldNames().indexOf(QStringLiteral("Kod")); // a link column
    QCOMPARE(m.data(m.index(0, number), Qt::ForegroundRole).value<QColor>(), colour);
    // A link column keeps the state's text colour and differs only by its yellow background, so
    // the state can be read across the whole row.
    QCOMPARE(m.data(m.index(0, code), Qt::ForegroundRole).value<QColor>(), colour);
    QCOMPARE(m.data(m.index(0, number), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    QCOMPARE(m.data(m.index(0, code), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
    const QFont font = m.data(m.index(0, number), Qt::FontRole).value<QFont>();
    QVERIFY(font.bold());
    QCOMPARE(font.strikeOut(), struck);
}

// The count goes by the time of day and not only by the date. C is left out because it is
// cancelled, D because it is finished, although both ended five days earlier. E ends at 12:00 and
// joins only after the clock has moved to 12:30, which turns 2 into 3.
void TestFormSmlouvy::overdueCount() {
    ContractsFixture fx;
    const QDate today(2008, 3, 10);
    fx.clock.set(QDateTime(today, QTime(10, 0)));
    addRecord(fx, "A", false, false, "01.01.1900", 19, QDateTime(today, QTime(9, 0)));
    addRecord(fx, "B", false, false, "01.01.1900", 19, QDateTime(today.addDays(-5), QTime(9, 0)));
    addRecord(fx, "C", false, false, "01.01.1900", -1, QDateTime(today.addDays(-5), QTime(9, 0)));
    addRecord(fx, "D", true, false, "20.03.2008", 19, QDateTime(today.addDays(-5), QTime(9, 0)));
    addRecord(fx, "E", false, false, "01.01.1900", 19, QDateTime(today, QTime(12, 0)));
    TFormSmlouvy& w = *fx.w;
    w.show();
    // Open, not cancelled, past the planned end: A and B.
    QCOMPARE(w.labPoTerminu->text(), QStringLiteral("Po termínu: 2"));
    // Filters of the register do not change the count.
    fx.dm->tabSmlouvy->setFilter(QStringLiteral("Ukoncena=True"));
    fx.dm->tabSmlouvy->setFiltered(true);
    w.hide();
    fx.clock.set(QDateTime(today, QTime(12, 30)));
    w.show();
    QCOMPARE(w.labPoTerminu->text(), QStringLiteral("Po termínu: 3"));
}

// Cancelling zeroes amounts and prefixes the note instead of deleting lines. For an open contract
// the deposit received becomes 0 and a returned deposit of 0 is added. For an invoice the two
// deposit lines already cancel out (500 - 500) and stay, and only the revenue line is zeroed,
// keeping its VAT rate of 19. An unpaid transfer has no revenue line yet, so nothing changes.
void TestFormSmlouvy::storno_data() {
    QTest::addColumn<int>("dueDays"); // -1: an open contract
    QTest::addColumn<QStringList>("cash");
    QTest::newRow("open contract")
        << -1
        << QStringList{QStringLiteral("Přijatá kauce|050308/S001|0|0|STORNO! "),
                       QStringLiteral("Vrácená kauce|050308/S001|0|0|STORNO! ")};
    QTest::newRow("cash invoice")
        << 0
        << QStringList{QStringLiteral("Přijatá kauce|050308/S001|500|0|"),
                       QStringLiteral("Vrácená kauce|050308/S001|-500|0|"),
                       QStringLiteral("Tržba|050308/F001|0|19|STORNO! 050308/S001")};
    QTest::newRow("unpaid transfer invoice")
        << 14
        << QStringList{QStringLiteral("Přijatá kauce|050308/S001|500|0|"),
                       QStringLiteral("Vrácená kauce|050308/S001|-500|0|")};
}

// Runs the cancellation three times on the same document: answered "No", answered "Yes", and once
// more when it is already cancelled. The checks in between show that only the second attempt
// changes anything.
void TestFormSmlouvy::storno() {
    QFETCH(int, dueDays);
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    // The data row uses -1 for a contract that has no invoice, because 0 already means a cash
    // invoice.
    if (dueDays >= 0)
        invoiceContract(fx, shop.customer, dueDays);
    TFormSmlouvy& w = *fx.w;
    fx.select(kNumber);
    // The question names the document it cancels: the contract, or the invoice it became.
    const QString question =
        dueDays < 0 ? aboutContract(QStringLiteral("Opravdu stornovat vybraný doklad?"))
                    : aboutInvoice(QStringLiteral("Opravdu stornovat vybraný doklad?"));
    fx.script.expectMessage(MessageKind::Warning, question, No);
    w.tlStornoClick();
    // After "No" the VAT rate is still 19. Since a rate of -1 is what marks the cancellation, this
    // one field tells whether it took place.
    QCOMPARE(contractField(fx, "DPH"), QStringLiteral("19"));

    fx.script.expectMessage(MessageKind::Warning, question, Yes)
        .expectMessage(MessageKind::Information, QStringLiteral("Storno dokladu bylo dokončeno!"));
    w.tlStornoClick();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(contractField(fx, "DPH"), QStringLiteral("-1"));
    QTEST(fx.cashLines(), "cash");
    // The goods of a cancelled open contract stay out until the goods register moves them.
    QCOMPARE(goodsField(fx, 2, "Poloha"), dueDays < 0 ? kRented : kOnStock);
    // The detail beside the register has to show the change without the record being selected
    // again.
    QCOMPARE(w.detailText(QStringLiteral("DPH")), QStringLiteral("-1"));

    // Once cancelled: no second storno, no invoice.
    fx.script.expectMessage(MessageKind::Error, QStringLiteral("Tato smlouva již byla stornována!"))
        .expectMessage(MessageKind::Error,
                       QStringLiteral("Tato smlouva byla stornována - nelze vystavit fakturu!"));
    w.tlStornoClick();
    w.tlUtvorFakturuClick();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);
}

// Marking a payment makes sense only for a finished, unpaid invoice. In the other two cases the
// window offers to filter the register down to such invoices, and the filter is set only when the
// answer is "Yes".
void TestFormSmlouvy::paymentRefusals() {
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    TFormSmlouvy& w = *fx.w;
    Table& t = *fx.dm->tabSmlouvy;
    fx.select(kNumber);
    fx.script.expectMessage(MessageKind::Warning,
                            QStringLiteral("Tato smlouva ještě nebyla ukončena - vyfiltrovat "
                                           "ukončené a nezaplacené?"),
                            No);
    w.tlZaplacenaClick();
    QVERIFY(!t.filtered());

    // A cash invoice counts as paid from the moment it is issued, so it brings up the second
    // refusal without any payment being entered. The record is selected again because the invoice
    // was written past the window.
    invoiceContract(fx, shop.customer, 0);
    fx.select(kNumber);
    fx.script.expectMessage(MessageKind::Warning,
                            QStringLiteral("Tato faktura již byla zaplacena - vyfiltrovat "
                                           "ukončené a nezaplacené?"),
                            Yes);
    w.tlZaplacenaClick();
    QVERIFY(t.filtered());
    QCOMPARE(t.filter(), QStringLiteral("Ukoncena=True AND Zaplacena=False"));
    // Three lines are the deposit, its return and the cash revenue. A fourth would mean that the
    // refused payment was booked all the same.
    QCOMPARE(fx.cashLines().size(), 3);
    QCOMPARE(fx.problems(), QString());
}

// The export needs a finished contract, so the order is: refused for an open contract, a cancelled
// file dialog, then a real file. The file is read back from disk and checked against the ISDOC
// rules, its document number and the amount to pay.
void TestFormSmlouvy::isdocButton() {
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    TFormSmlouvy& w = *fx.w;
    QCOMPARE(w.tlIsdoc->accessibleName(), QStringLiteral("ISDOC"));
    const QString file = fx.dir + QStringLiteral("faktura.isdoc");
    fx.select(kNumber);
    fx.script.expectMessage(MessageKind::Error,
                            QStringLiteral("Smlouva 050308/S001 není ukončena fakturou - doklad "
                                           "ISDOC nelze vytvořit!"));
    w.tlIsdoc->click();
    QCOMPARE(fx.problems(), QString());

    invoiceContract(fx, shop.customer, 14);
    fx.select(kNumber);
    fx.script.expectSaveFile(QString()); // cancelled: nothing written
    w.tlIsdoc->click();
    QVERIFY(!QFile::exists(file));
    fx.script.expectSaveFile(file);
    w.tlIsdoc->click();
    QCOMPARE(fx.problems(), QString());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(isdocRuleViolations(xml).isEmpty());
    QVERIFY(xml.contains("<ID>050308/F001</ID>"));
    // The amount is taken from the calculated field and not written as a literal, so the file is
    // held to the total the register shows. It is formatted with a decimal point and two places,
    // as the XML needs, whatever the decimal sign on the screen.
    const Money total = fx.dm->tabSmlouvy->field(QStringLiteral("Kon_Castka_VC_DPH")).asMoney();
    QVERIFY(total > Money());
    QVERIFY2(xml.contains("<PayableAmount>" + total.plainText(QLatin1Char('.'), 2).toUtf8() +
                          "</PayableAmount>"),
             xml.constData());
}

void TestFormSmlouvy::changeOfCustomer_data() {
    QTest::addColumn<int>("takeCompany");
    QTest::newRow("with the customer's company") << int(Yes);
    QTest::newRow("without it") << int(No);
}

// Replaces the customer of a stored contract. The new customer belongs to a company, so a further
// question decides whether the company comes along; the two rows answer it with "Yes" and "No".
void TestFormSmlouvy::changeOfCustomer() {
    QFETCH(int, takeCompany);
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    // The stray spaces around the names are deliberate: both the question and the stored
    // Cele_jmeno must read "Eva Malá". Her discount of -10 differs from the contract's -50, so a
    // discount wrongly taken over would show.
    const qint64 eva = fx.addCustomer(QStringLiteral("Eva "), QStringLiteral(" Malá"),
                                      QStringLiteral("805512/4321"), QString::number(shop.company),
                                      QStringLiteral("-10"));
    // Runs while the chooser is open and moves its table to the wanted record, as a user's click
    // on a row would. The window then takes the record that is current. The QVERIFY inside only
    // leaves the lambda, but it still marks the test as failed.
    fx.dialogs.duringModal = [&fx, eva](const QString& window) {
        if (window == QStringLiteral("FormZakaznici"))
            QVERIFY(fx.dm->tabZakaznici->locate(QStringLiteral("ID"), eva));
    };
    fx.select(kNumber);
    fx.script.expectModal(QStringLiteral("FormZakaznici"))
        .expectMessage(
            MessageKind::Warning,
            aboutContract(QStringLiteral("Změnit zákazníka \"Karel Dvořák\" za \"Eva Malá\"?")),
            Yes)
        .expectMessage(
            MessageKind::Confirmation,
            aboutContract(QStringLiteral("U zákazníka je zadána firma\r\"Stavby Brno s.r.o.\"\r\r"
                                         "Chcete ji rovněž přidat do smlouvy?")),
            Button(takeCompany));
    fx.w->tlZMZakaznika->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(contractField(fx, "ID_zakaznika"), QString::number(eva));
    QCOMPARE(contractField(fx, "Cele_jmeno"), QStringLiteral("Eva Malá"));
    QCOMPARE(contractField(fx, "RC"), QStringLiteral("805512/4321"));
    QCOMPARE(contractField(fx, "ID_firmy"),
             takeCompany == Yes ? QString::number(shop.company) : QString());
    QCOMPARE(contractField(fx, "Nazev_firmy"),
             takeCompany == Yes ? QStringLiteral("Stavby Brno s.r.o.") : QString());
    // The discount and the price stay as written.
    QCOMPARE(contractField(fx, "Sleva"), QStringLiteral("-50"));
    QCOMPARE(contractField(fx, "Castka"), QStringLiteral("220,5"));
    QCOMPARE(fx.w->detailText(QStringLiteral("Cele_jmeno")), QStringLiteral("Eva Malá"));
}

// Here the question comes before the chooser, and the change is confirmed once more with both
// names. The old name is empty, since the contract was made for a customer without a company.
void TestFormSmlouvy::changeOfCompany() {
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    const qint64 other =
        fx.addCompany(QStringLiteral("Lešení Morava a.s."), QStringLiteral("87654321"));
    fx.addCustomer(QStringLiteral("Petr"), QStringLiteral("Zelený"), QStringLiteral("700101/0001"),
                   QString::number(other));
    // Adam is added after Petr but sorts before him by surname, Bílý before Zelený. Taking the
    // customer by order of entry would give Petr and fail below.
    const qint64 adam = fx.addCustomer(QStringLiteral("Adam"), QStringLiteral("Bílý"),
                                       QStringLiteral("710101/0002"), QString::number(other));
    fx.dialogs.duringModal = [&fx, other](const QString& window) {
        if (window == QStringLiteral("FormFirmy"))
            QVERIFY(fx.dm->tabFirmy->locate(QStringLiteral("ID"), other));
    };
    fx.select(kNumber);
    fx.script
        .expectMessage(
            MessageKind::Confirmation,
            aboutContract(QStringLiteral("Opravdu změnit firmu u vybrané smlouvy (faktury)?")), Yes)
        .expectModal(QStringLiteral("FormFirmy"))
        .expectMessage(
            MessageKind::Warning,
            aboutContract(QStringLiteral("Změnit firmu \"\" za \"Lešení Morava a.s.\"?")), Yes);
    fx.w->tlZMFirmu->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(contractField(fx, "ID_firmy"), QString::number(other));
    QCOMPARE(contractField(fx, "IC"), QStringLiteral("87654321"));
    QCOMPARE(contractField(fx, "DIC"), QStringLiteral("CZ87654321"));
    // The first of the company's customers in the customers' order (by surname) follows.
    QCOMPARE(contractField(fx, "ID_zakaznika"), QString::number(adam));
    QCOMPARE(contractField(fx, "Cele_jmeno"), QStringLiteral("Adam Bílý"));
}

// The checks run in a fixed order: goods first, then the party, and the question whether to save
// only when both are there. Each attempt repairs just the fault reported by the one before it,
// which pins that order down.
void TestFormSmlouvy::newContractRefusals() {
    ContractsFixture fx;
    stock(fx);
    TFormSmlouvy& w = *fx.w;
    w.tlNovaSml1->click();
    fx.script.expectMessage(MessageKind::Error, QStringLiteral("Není vybráno žádné zboží!"));
    w.tlTiskNoveSmlouvy->click();
    fx.script.expectModal(QStringLiteral("FormSklad"));
    w.tlVyberZbozi->click();
    fx.script.expectMessage(MessageKind::Error, QStringLiteral("Není zadán zákazník ani firma!!"));
    w.tlTiskNoveSmlouvy->click();
    // "No" keeps the page as it is.
    fx.script.expectModal(QStringLiteral("FormZakaznici"))
        .expectMessage(MessageKind::Confirmation,
                       QStringLiteral("Opravdu uložit a tisknout smlouvu?"), No);
    w.tlVyberZakaznika->click();
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(w.PageControl1->currentWidget(), w.TabZalSmlouvu);
    // Cancelling the document writes nothing.
    w.tlZrusSml->click();
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.contractCount(), 0);
    QVERIFY(fx.cashLines().isEmpty());
    // Picking goods on the page does not reserve them; the item changes its place only when the
    // contract is saved.
    QCOMPARE(goodsField(fx, 2, "Poloha"), kOnStock);
}

// The item is on stock when it is chosen and gone when the contract is saved, so the save has to
// look at the goods again. The number drawn for the failed contract is lost, and the user is told
// so.
void TestFormSmlouvy::goodsRentedMeanwhileBurnsTheNumber() {
    ContractsFixture fx;
    stock(fx);
    TFormSmlouvy& w = *fx.w;
    w.tlNovaSml1->click();
    fx.script.expectModal(QStringLiteral("FormZakaznici")).expectModal(QStringLiteral("FormSklad"));
    w.tlVyberZakaznika->click();
    w.tlVyberZbozi->click();
    // Another workstation rents the item before this one saves.
    {
        // The block ends the life of this second Table before the window saves, so nothing of it
        // stays open during the save.
        Table other(fx.db(), *findTableDef(QStringLiteral("Sklad")));
        other.open();
        QVERIFY(other.locate(QStringLiteral("Ev_cislo"), 2));
        other.edit();
        other.field(QStringLiteral("Poloha")).setAsString(kRented);
        other.post();
    }
    fx.script
        .expectMessage(MessageKind::Confirmation,
                       QStringLiteral("Opravdu uložit a tisknout smlouvu?"), Yes)
        .expectMessageContaining(MessageKind::Error,
                                 QStringLiteral("Chyba při ukládání smlouvy do databáze!\r"))
        .expectMessage(MessageKind::Information,
                       QStringLiteral("Číslo smlouvy 050308/S001 zůstává nevyužité a nebude znovu "
                                      "přiděleno."));
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    // The page stays open with everything that was filled in, and the second attempt below uses
    // exactly that.
    QCOMPARE(w.PageControl1->currentWidget(), w.TabZalSmlouvu);
    QCOMPARE(fx.contractCount(), 0);
    QVERIFY(fx.cashLines().isEmpty());

    // The next contract takes the next number; the burnt one is never issued.
    {
        Table other(fx.db(), *findTableDef(QStringLiteral("Sklad")));
        other.open();
        QVERIFY(other.locate(QStringLiteral("Ev_cislo"), 2));
        other.edit();
        other.field(QStringLiteral("Poloha")).setAsString(kOnStock);
        other.post();
    }
    fx.script.expectMessage(MessageKind::Confirmation,
                            QStringLiteral("Opravdu uložit a tisknout smlouvu?"), Yes);
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    // The record is looked up under S002, and the count of 1 shows that S001 left no half-written
    // contract behind.
    QCOMPARE(fx.stored(QStringLiteral("Smlouvy"), QStringLiteral("Cislo_smlouvy"),
                       QStringLiteral("050308/S002"), QStringLiteral("Kauce")),
             QStringLiteral("500"));
    QCOMPARE(fx.contractCount(), 1);
}

// With rounding on, the start is the next quarter after now, and a time exactly on a quarter moves
// on as well: 10:15 gives 10:30. The planned end is one day after the start at the same time,
// except that a Friday start ends on Monday. With rounding off, even the seconds are kept.
void TestFormSmlouvy::quarterHourStart_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("rounding");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    const QDate wed(2008, 3, 5);
    const QDate thu(2008, 3, 6);
    QTest::newRow("10:00") << QDateTime(wed, QTime(10, 0)) << true << QDateTime(wed, QTime(10, 15))
                           << QDateTime(thu, QTime(10, 15));
    QTest::newRow("10:15") << QDateTime(wed, QTime(10, 15)) << true << QDateTime(wed, QTime(10, 30))
                           << QDateTime(thu, QTime(10, 30));
    QTest::newRow("10:30") << QDateTime(wed, QTime(10, 30)) << true << QDateTime(wed, QTime(10, 45))
                           << QDateTime(thu, QTime(10, 45));
    QTest::newRow("10:45") << QDateTime(wed, QTime(10, 45)) << true << QDateTime(wed, QTime(11, 0))
                           << QDateTime(thu, QTime(11, 0));
    // Thursday 23:50 starts on Friday, so the planned end is Monday.
    QTest::newRow("23:50 into Friday")
        << QDateTime(thu, QTime(23, 50)) << true << QDateTime(QDate(2008, 3, 7), QTime(0, 0))
        << QDateTime(QDate(2008, 3, 10), QTime(0, 0));
    QTest::newRow("no rounding") << QDateTime(wed, QTime(10, 7, 33)) << false
                                 << QDateTime(wed, QTime(10, 7, 33))
                                 << QDateTime(thu, QTime(10, 7, 33));
}

void TestFormSmlouvy::quarterHourStart() {
    QFETCH(QDateTime, now);
    QFETCH(bool, rounding);
    ContractsFixture fx;
    fx.clock.set(now);
    TFormSmlouvy& w = *fx.w;
    // The box has to be set before the click, because the moments are worked out when the new
    // contract opens.
    w.chZaokrCasy->setChecked(rounding);
    w.tlNovaSml1->click();
    QTEST(QDateTime(w.edDatZacPron->date(), w.edCasZacPron->time()), "start");
    QTEST(QDateTime(w.edDatKonPron->date(), w.edCasKonPron->time()), "end");
    // Without a customer and goods the page shows zeros and not empty fields, and the price comes
    // out as 0.
    QCOMPARE(w.labSlevaPrirazka->value(), QStringLiteral("0"));
    QCOMPARE(w.labCenaDoplnku->value(), QStringLiteral("0"));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("0"));
}

// The column accepted tells whether the input box was confirmed, refused whether the answer then
// brings the error message. A decimal point is taken and shown as a comma; a value that cannot be
// read keeps the old 200,65, just as cancelling does, only with a message.
void TestFormSmlouvy::valueEditors_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");
    QTest::newRow("decimal point") << "12.5" << true << "12,5" << false;
    QTest::newRow("decimal comma") << "80,25" << true << "80,25" << false;
    QTest::newRow("letters") << "abc" << true << "200,65" << true;
    QTest::newRow("two points") << "1.2.3" << true << "200,65" << true;
    QTest::newRow("cancel") << "999" << false << "200,65" << false;
}

void TestFormSmlouvy::valueEditors() {
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, refused);
    ContractsFixture fx;
    const Shop shop = stock(fx);
    TFormSmlouvy& w = *fx.w;
    w.tlNovaSml1->click();
    // Picking the item fills in the day rate of 200,65, to which the refused and cancelled rows
    // have to return.
    fx.script.expectModal(QStringLiteral("FormSklad"));
    w.tlVyberZbozi->click();
    const QString priceBefore = w.labCenaPron->value();
    fx.script.expectInput(QStringLiteral("Nová sazba / den:"), answer, accepted);
    if (refused)
        fx.script.expectMessage(MessageKind::Error,
                                QStringLiteral("Nesprávně zadané číslo - zadání bude ignorováno!"));
    w.labSazbaDen->click();
    QTEST(w.labSazbaDen->value(), "shown");
    QCOMPARE(fx.problems(), QString());
    // Confirming a rate prices the rental again at once. With 80,25 a day and 20 for the accessory
    // it is 100,25, cut to 100,0, where 220,5 stood before.
    if (accepted && !refused)
        QVERIFY(w.labCenaPron->value() != priceBefore);

    // The deposit of a contract being invoiced cannot be edited: no box at all.
    w.tlZrusSml->click();
    // The unsaved page is dropped first, and the contract is then written directly under kNumber.
    // The clock moves past its start so that it can be invoiced.
    storeContract(fx, shop.customer);
    fx.clock.set(QDateTime(QDate(2008, 3, 6), QTime(16, 20)));
    fx.select(kNumber);
    w.tlUtvorFakturu->click();
    QVERIFY(w.draft().InvoiceMode());
    // No input is queued here, so the click has to pass without a question and leave the 500
    // alone: the deposit was already taken when the contract was made.
    w.labKauce->click();
    QCOMPARE(w.labKauce->value(), QStringLiteral("500"));
    QCOMPARE(fx.problems(), QString());
}

// Rates and the deposit are never negative and keep at most two decimals; the discount stays
// within the registers' range. A refused answer leaves the old value and the price.
void TestFormSmlouvy::valueEditorRules_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("why"); // empty: accepted
    const QString discount = QStringLiteral("Zadejte slevu / přirážku (+ přirážka, - sleva):");
    QTest::newRow("discount") << "labSlevaPrirazka" << discount << "-50"
                              << "";
    QTest::newRow("discount 9999")
        << "labSlevaPrirazka" << discount << "9999"
        << "Pole „Sleva / přirážka“ musí obsahovat částku od -999 do 999 Kč s nejvýše dvěma "
           "desetinnými místy (sleva se zadává se znaménkem minus).";
    QTest::newRow("negative day rate") << "labSazbaDen"
                                       << "Nová sazba / den:"
                                       << "-200"
                                       << "Částka v poli „Sazba/den“ nesmí být záporná.";
    QTest::newRow("deposit with three decimals")
        << "labKauce"
        << "Nová kauce:"
        << "500,125"
        << "Částka v poli „Kauce“ smí mít nejvýše dvě desetinná místa.";
}

void TestFormSmlouvy::valueEditorRules() {
    QFETCH(QString, label);
    QFETCH(QString, prompt);
    QFETCH(QString, answer);
    QFETCH(QString, why);
    ContractsFixture fx;
    stock(fx);
    TFormSmlouvy& w = *fx.w;
    w.tlNovaSml1->click();
    fx.script.expectModal(QStringLiteral("FormSklad"));
    w.tlVyberZbozi->click();
    // The button is found by the object name from the data row, so renaming the widget breaks the
    // lookup and QVERIFY stops the test before the null pointer is used.
    auto* button = w.findChild<ValueButton*>(label);
    QVERIFY(button);
    const QString before = button->value();
    const QString priceBefore = w.labCenaPron->value();
    fx.script.expectInput(prompt, answer);
    if (!why.isEmpty())
        fx.script.expectMessage(
            MessageKind::Error,
            QStringLiteral("Nesprávně zadané číslo - zadání bude ignorováno!\n\n") + why);
    button->click();
    QCOMPARE(fx.problems(), QString());
    if (why.isEmpty()) {
        QCOMPARE(button->value(), answer);
    } else {
        QCOMPARE(button->value(), before);
        QCOMPARE(w.labCenaPron->value(), priceBefore);
    }
}

// Sets the rates by hand and not from a goods record, so the round figures can be followed by
// head. It then steps through the billing modes, the borders of the weekend, a VAT rate that
// cannot be used and a missing rate.
void TestFormSmlouvy::priceOnTheDocumentPage() {
    ContractsFixture fx;
    TFormSmlouvy& w = *fx.w;
    w.tlNovaSml1->click();
    const auto set = [](ValueButton* b, const char* v) { b->setValue(QString::fromLatin1(v)); };
    set(w.labSazbaDen, "200");
    set(w.labSazba3D, "150");
    set(w.labSazba5D, "100");
    set(w.labSazbaVikend, "450");
    set(w.labSazbaSpec1, "120");
    set(w.labSazbaSpec2, "90");
    set(w.labCenaDoplnku, "20");
    set(w.labSlevaPrirazka, "-50");
    w.EdSazbaDPH->setCurrentText(QStringLiteral("19"));
    // Five days, standard: 400 + 300 + 100 + 100 - 50 = 850; with VAT 1011,5.
    w.edDatZacPron->setDate(QDate(2008, 3, 3));
    w.edCasZacPron->setTime(QTime(8, 0));
    w.edDatKonPron->setDate(QDate(2008, 3, 8));
    w.edCasKonPron->setTime(QTime(8, 0));
    QCOMPARE(w.labTypUct->value(), QStringLiteral("standartní účtování"));
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("5,0"));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("850,0"));
    QCOMPARE(w.LabCenaPronNorm->value(), QStringLiteral("900"));
    QCOMPARE(w.LabZaokrouhleni->value(), QStringLiteral("0,0"));
    QCOMPARE(w.labVcDPH->value(), QStringLiteral("1011,5"));
    QVERIFY(w.labDobaPron->value().endsWith(QStringLiteral(").")));
    QCOMPARE(w.BillingModeCode(), QLatin1Char('N'));

    // The mode label steps through the modes; S takes special rate 1.
    w.labTypUct->click();
    QCOMPARE(w.labTypUct->value(), QStringLiteral("speciální sazba"));
    QCOMPARE(w.BillingModeCode(), QLatin1Char('S'));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("650,0")); // 5 x 120 + 5 x 20 - 50
    w.labTypUct->click();
    QCOMPARE(w.BillingModeCode(), QLatin1Char('s'));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("500,0")); // 5 x 90 + 5 x 20 - 50

    // Friday 13:00:00 to Monday 08:59:59 is a weekend; a change of a picker sets the mode again.
    w.edDatZacPron->setDate(QDate(2008, 3, 7));
    w.edCasZacPron->setTime(QTime(13, 0));
    w.edDatKonPron->setDate(QDate(2008, 3, 10));
    w.edCasKonPron->setTime(QTime(8, 59, 59));
    QCOMPARE(w.labTypUct->value(), QStringLiteral("víkendová sazba"));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("460,0")); // 450 + 3 x 20 - 50
    // One second earlier on Friday falls outside the weekend, so the border at 13:00 belongs to
    // it. The mode is back to standard, and 2 days 20 hours bill 3 days in the steps below.
    w.edCasZacPron->setTime(QTime(12, 59, 59));
    QCOMPARE(w.labTypUct->value(), QStringLiteral("standartní účtování"));

    // A VAT rate that is no whole number shows 0 everywhere.
    w.EdSazbaDPH->setCurrentText(QStringLiteral("19,5"));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("0"));
    QCOMPARE(w.labVcDPH->value(), QStringLiteral("0"));
    w.EdSazbaDPH->setCurrentText(QStringLiteral("19"));
    // Without a 5th-day rate three days are priced as before (2 x 200 + 150 + 3 x 20 - 50);
    // from the 5th day on the missing rate shows 0.
    set(w.labSazba5D, "");
    // Putting a value into a field does not count as an edit by the user, so the price is asked
    // for explicitly. Further down, the change of the end date does it by itself.
    w.RecalculatePrice();
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("3,0"));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("560,0"));
    // Friday 12:59:59 to Wednesday 8:59:59 is 4 days and 20 hours, which bills 5 days. That is the
    // first length to need the cleared rate, and the page shows 0 instead of a price that leaves
    // the day out.
    w.edDatKonPron->setDate(QDate(2008, 3, 12));
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("5,0"));
    QCOMPARE(w.LabCenaPronNorm->value(), QStringLiteral("0"));
    QCOMPARE(w.LabZaokrouhleni->value(), QStringLiteral("0"));
    QCOMPARE(fx.problems(), QString());
}

// Three wrong answers cover a number above the range, one below it and no number at all. After
// each the box returns, and the question whether to save is not repeated.
void TestFormSmlouvy::dueDaysAskedAgain() {
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    fx.clock.set(QDateTime(QDate(2008, 3, 6), QTime(16, 20)));
    TFormSmlouvy& w = *fx.w;
    fx.select(kNumber);
    w.tlUtvorFakturu->click();
    const QString prompt = QStringLiteral("Zadejte splatnost faktury (0 hotově):");
    const QString refusal = QStringLiteral("Je třeba zadat platné celé číslo v rozsahu 0-999 dní!");
    fx.script
        .expectMessage(MessageKind::Confirmation,
                       aboutInvoice(QStringLiteral("Opravdu uložit a tisknout fakturu?")), Yes)
        .expectInput(prompt, QStringLiteral("1000"))
        .expectMessage(MessageKind::Error, refusal)
        .expectInput(prompt, QStringLiteral("-5"))
        .expectMessage(MessageKind::Error, refusal)
        .expectInput(prompt, QStringLiteral("abc"))
        .expectMessage(MessageKind::Error, refusal)
        // Cancel counts as 0: a cash invoice.
        .expectInput(prompt, QStringLiteral("14"), false);
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(contractField(fx, "Splatnost"), QStringLiteral("0"));
    QCOMPARE(contractField(fx, "Zaplacena"), QStringLiteral("True"));
    // The end is the moment of invoicing, 16:20 rounded up to 16:30, and not the planned end at
    // 10:15. The time spent on the questions does not move it.
    QCOMPARE(storedMoment(fx, "Smlouvy", "Cislo_smlouvy", kNumber, "Konec"),
             QDateTime(QDate(2008, 3, 6), QTime(16, 30)));
}

void TestFormSmlouvy::invoiceRefusals() {
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    TFormSmlouvy& w = *fx.w;
    // "No" to the invoice question goes back to the register with nothing saved.
    fx.select(kNumber);
    // The clock still stands at 10:00 and the contract starts at 10:15. Rounded up to the next
    // quarter, the moment of invoicing equals the start, and the page opens; a start further ahead
    // is refused in invoiceOfARentalNotBegun.
    w.tlUtvorFakturu->click();
    // The questions about the parties of the contract being closed name it too.
    fx.script
        .expectMessage(
            MessageKind::Confirmation,
            aboutContract(QStringLiteral("Opravdu chcete zrušit zákazníka již uzavřené smlouvy?!")),
            No)
        .expectMessage(
            MessageKind::Confirmation,
            aboutContract(QStringLiteral("Opravdu chcete změnit firmu již uzavřené smlouvy?!")),
            No);
    // Both questions are answered "No", so no chooser opens and the customer stays on the page.
    w.tlZrusVybZakaznika->click();
    w.tlVyberFirmu->click();
    QCOMPARE(w.labJmenoZakaznika->value(), QStringLiteral("Karel Dvořák"));
    fx.script.expectMessage(MessageKind::Confirmation,
                            aboutInvoice(QStringLiteral("Opravdu uložit a tisknout fakturu?")), No);
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);
    QCOMPARE(contractField(fx, "Ukoncena"), QStringLiteral("False"));

    // A second invoice of one contract is refused and offers the open ones.
    invoiceContract(fx, shop.customer, 0);
    fx.select(kNumber);
    fx.script.expectMessage(MessageKind::Warning,
                            QStringLiteral("Tato smlouva již byla ukončena - vyfiltrovat "
                                           "neukončené?"),
                            Yes);
    w.tlUtvorFakturu->click();
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);
    QCOMPARE(fx.dm->tabSmlouvy->filter(), QStringLiteral("Ukoncena=False"));
    QVERIFY(fx.dm->tabSmlouvy->filtered());
    // The three lines belong to the one invoice; the refused second attempt adds none.
    QCOMPARE(fx.cashLines().size(), 3);
    QCOMPARE(fx.problems(), QString());
}

// The field names come in mixed case, as in "cislo_faktury" and "UKONCENA", so the title click
// must not depend on it. A column without an index of its own, such as Popis, falls back to the
// natural order.
void TestFormSmlouvy::sortingByTitle_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("index"); // empty: the natural order
    QTest::newRow("contract number") << "Cislo_smlouvy"
                                     << "";
    QTest::newRow("invoice number") << "cislo_faktury"
                                    << "";
    QTest::newRow("amount") << "Castka"
                            << "Castka";
    QTest::newRow("customer") << "Cele_jmeno"
                              << "Osoba";
    QTest::newRow("company") << "Nazev_firmy"
                             << "Firma";
    QTest::newRow("state") << "UKONCENA"
                           << "Stav";
    QTest::newRow("other") << "Popis"
                           << "";
}

void TestFormSmlouvy::sortingByTitle() {
    QFETCH(QString, field);
    QFETCH(QString, index);
    ContractsFixture fx;
    Table& t = *fx.dm->tabSmlouvy;
    // Begins on another index, so that the rows expecting the natural order prove a real change
    // and not just the state at opening.
    t.setIndexName(QStringLiteral("Castka"));
    // Numbers run day-month-year: the natural order is the order of creation.
    addRecord(fx, QStringLiteral("100308/S001"), false, false, "01.01.1900", 19,
              QDateTime(QDate(2008, 3, 11), QTime(9, 0)));
    addRecord(fx, QStringLiteral("010408/S001"), false, false, "01.01.1900", 19,
              QDateTime(QDate(2008, 4, 2), QTime(9, 0)));
    fx.w->GridSmluvTitleClick(field);
    const QString natural = t.indexNames().value(0);
    // The natural order can be reported in two ways, as an empty index name or as the first index
    // of the table, and both are accepted.
    if (index.isEmpty())
        QVERIFY2(t.indexName().isEmpty() || t.indexName() == natural, qPrintable(t.indexName()));
    else
        QCOMPARE(t.indexName(), index);
    // As text "010408" sorts before "100308", although April comes after March. With the March
    // contract first, the records follow their creation and not their number.
    if (index.isEmpty()) {
        t.first();
        QCOMPARE(t.field(QStringLiteral("Cislo_smlouvy")).asString(),
                 QStringLiteral("100308/S001"));
    }
    QCOMPARE(fx.problems(), QString());
}

// A click on a cell opens the window of the party behind it. Without a company there is nothing to
// open, so a message appears and the companies' window stays hidden.
void TestFormSmlouvy::companyClickWithoutCompany() {
    ContractsFixture fx;
    const Shop shop = stock(fx);
    storeContract(fx, shop.customer);
    fx.select(kNumber);
    fx.script.expectMessage(MessageKind::Information,
                            QStringLiteral("Firma nebyla do smlouvy zadána!\rBude možno ji "
                                           "dodefinovat při tvorbě faktury."));
    fx.w->GridSmluvCellClick(QStringLiteral("Nazev_firmy"));
    QVERIFY(!fx.firmy->isVisible());
    // The customer cell shows the customer on the detail page.
    fx.w->GridSmluvCellClick(QStringLiteral("RC"));
    QVERIFY(fx.zakaznici->isVisible());
    QCOMPARE(fx.zakaznici->PageControl1->currentWidget(), fx.zakaznici->TabDetail);
    // It is not enough that the window opens: its table must also stand on the customer of this
    // contract.
    QCOMPARE(fx.dm->tabZakaznici->field(QStringLiteral("ID")).asInteger(), shop.customer);
    QCOMPARE(fx.problems(), QString());
}

// A value too wide for its place ends in "…"; what it holds, announces and shows on hover
// stays whole, and it fits again when there is room.
void TestFormSmlouvy::cutValuesSayTheyAreCut() {
    const QString rc = QStringLiteral("850526/1612");
    ValueLabel label(QStringLiteral("RČ:"));
    ValueButton button(QStringLiteral("Rodné číslo:"));
    // The widgets are shown before the values come, so that the later resize() takes effect at
    // once; a hidden widget gets its resize event only when it is shown.
    for (QWidget* w : std::initializer_list<QWidget*>{&label, &button}) {
        w->resize(40, 20);
        w->show();
    }
    label.setValue(rc);
    button.setValue(rc);
    QVERIFY2(label.text().endsWith(QChar(0x2026)), qPrintable(label.text()));
    QVERIFY2(button.text().endsWith(QChar(0x2026)), qPrintable(button.text()));
    QCOMPARE(label.value(), rc);
    QCOMPARE(button.value(), rc);
    QCOMPARE(label.toolTip(), rc);
    QCOMPARE(button.accessibleDescription(), rc);
    // A button's tooltip would become a guarded element's hint.
    QCOMPARE(button.toolTip(), QString());
    // The size hint has to be that of the whole value. If it followed the shortened text, the
    // wider widget would still cut it.
    label.resize(label.sizeHint().width() + 10, 20);
    button.resize(button.sizeHint().width() + 10, 20);
    QCOMPARE(label.text(), rc);
    QCOMPARE(button.text(), rc);
}

// The numbers run day-month-year; "Poslední záznam" lands on the newest contract all the same,
// and every showing starts in the order of creation.
void TestFormSmlouvy::registerOpensInCreationOrder() {
    ContractsFixture fx;
    // Compared as text, "311207" is the highest number, yet it is the oldest contract. Sorting by
    // number would put it last, where the button would land on it.
    for (const char* number : {"311207/S008", "050308/S001", "050308/S002"})
        addRecord(fx, QString::fromLatin1(number), false, false, "01.01.1900", 19,
                  QDateTime(QDate(2008, 3, 6), QTime(9, 0)));
    TFormSmlouvy& w = *fx.w;
    TableModel& m = *w.GridSmluv->tableModel();
    w.show();
    w.DBNavigator2->btnLast->click();
    QCOMPARE(w.detailText(QStringLiteral("Cislo_smlouvy")), QStringLiteral("050308/S002"));
    QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("311207/S008"));
    // Another order is chosen before hiding, so the second showing has something to undo.
    w.GridSmluvTitleClick(QStringLiteral("Cele_jmeno"));
    QCOMPARE(fx.dm->tabSmlouvy->indexName(), QStringLiteral("Osoba"));
    w.hide();
    w.show();
    w.DBNavigator2->btnLast->click();
    QCOMPARE(w.detailText(QStringLiteral("Cislo_smlouvy")), QStringLiteral("050308/S002"));
    QCOMPARE(fx.problems(), QString());
}

// Goods without a second special rate: a standard rental is priced as usual; the mode that needs
// that rate is refused by name before any question, for a contract and for an invoice.
void TestFormSmlouvy::emptyRates() {
    ContractsFixture fx;
    stock(fx);
    {
        Table& t = *fx.dm->tabSklad;
        QVERIFY(t.locate(QStringLiteral("Ev_cislo"), 2));
        t.edit();
        // The field names count one lower than the page: Sazba_special1 fills labSazbaSpec2. The
        // refusal below mixes the two as well, with the rate "Speciál 2" used by the mode
        // "speciální sazba 1".
        t.field(QStringLiteral("Sazba_special1")).setAsString(QString());
        t.post();
    }
    TFormSmlouvy& w = *fx.w;
    w.tlNovaSml1->click();
    fx.script.expectModal(QStringLiteral("FormZakaznici")).expectModal(QStringLiteral("FormSklad"));
    w.tlVyberZakaznika->click();
    w.tlVyberZbozi->click();
    w.EdSazbaDPH->setCurrentText(QStringLiteral("19"));
    QCOMPARE(w.labSazbaSpec2->value(), QString());
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("170,5"));
    QCOMPARE(w.LabCenaPronNorm->value(), QStringLiteral("220,5"));
    // 170,5 with 19 % is 202,895. The nearest half crown is 203,0; cutting down, as is done with
    // the price, would give 202,5.
    QCOMPARE(w.labVcDPH->value(), QStringLiteral("203,0"));

    const QString refusal = QStringLiteral(
        "Sazba „Speciál 2“ není vyplněna a způsob účtování „speciální sazba 1“ ji používá - "
        "doplňte ji, nebo zvolte jiný způsob účtování!");
    // Two clicks lead from N over S to s, the mode that needs the empty rate. The page shows 0
    // there, and the save is stopped before a number is drawn.
    w.labTypUct->click();
    w.labTypUct->click();
    QCOMPARE(w.BillingModeCode(), QLatin1Char('s'));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("0"));
    fx.script.expectMessage(MessageKind::Error, refusal);
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.contractCount(), 0);
    QVERIFY(fx.cashLines().isEmpty());

    // Filled in on the page, the rate prices the rental: 90 + 20 - 50.
    fx.script.expectInput(QStringLiteral("Nová speciální sazba 2:"), QStringLiteral("90"));
    w.labSazbaSpec2->click();
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("60,0"));
    w.tlZrusSml->click();

    // The same contract saved without the rate, invoiced in that mode.
    ContractDocument d = customerDocument(fx.addCustomer(
        QStringLiteral("Eva"), QStringLiteral("Malá"), QStringLiteral("805512/4321")));
    d.rateSpecial2.clear();
    storeNewContract(fx.db(), kNumber, d, fx.dm->CurrentUserName, fx.clock.now());
    fx.clock.set(QDateTime(QDate(2008, 3, 6), QTime(16, 20)));
    fx.select(kNumber);
    w.tlUtvorFakturu->click();
    // The page opens in standard billing, which does not need the missing rate, so there is a
    // price until the mode is changed.
    QVERIFY(w.labCenaPron->value() != QStringLiteral("0"));
    w.labTypUct->click();
    w.labTypUct->click();
    fx.script.expectMessage(MessageKind::Error, refusal);
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    // The refusal leaves the page open, so the rate can be filled in or another mode chosen.
    QCOMPARE(w.PageControl1->currentWidget(), w.TabZalSmlouvu);
    QCOMPARE(contractField(fx, "Ukoncena"), QStringLiteral("False"));
}

// The dates are typed like any other date field; an impossible one is refused and changes
// neither the date nor the price.
void TestFormSmlouvy::typedDates() {
    ContractsFixture fx;
    stock(fx);
    TFormSmlouvy& w = *fx.w;
    w.tlNovaSml1->click();
    fx.script.expectModal(QStringLiteral("FormSklad"));
    w.tlVyberZbozi->click();
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("220,5")); // no discount yet

    w.edDatKonPron->selectAll();
    // The digits are typed without dots, which the field puts in by itself. Once the date is
    // complete, the length and the price follow without the field being left.
    QTest::keyClicks(w.edDatKonPron, QStringLiteral("10032008"));
    QCOMPARE(w.edDatKonPron->date(), QDate(2008, 3, 10));
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("5,0"));
    // 2 x 200,65 + 2 x 150 + 100 + 5 x 20 = 901,30
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("901,0"));

    w.edDatKonPron->selectAll();
    QTest::keyClicks(w.edDatKonPron, QStringLiteral("31022008"));
    // What the field shows and what it holds part here: the text is the impossible 31 February,
    // while date() and the price stay with the last valid day. Return then reports the error and
    // puts the valid date back into the text.
    QCOMPARE(w.edDatKonPron->displayText(), QStringLiteral("31.02.2008"));
    QCOMPARE(w.edDatKonPron->date(), QDate(2008, 3, 10));
    QCOMPARE(w.labCenaPron->value(), QStringLiteral("901,0"));
    fx.script.expectMessage(MessageKind::Error,
                            QStringLiteral("Nesprávně zadané datum „31.02.2008“ - platí dál "
                                           "10.03.2008!"));
    QTest::keyClick(w.edDatKonPron, Qt::Key_Return);
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(w.edDatKonPron->text(), QStringLiteral("10.03.2008"));
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("5,0"));

    // A date left half typed stops the saving with the same message.
    w.edDatKonPron->selectAll();
    QTest::keyClicks(w.edDatKonPron, QStringLiteral("07"));
    fx.script.expectMessage(MessageKind::Error,
                            QStringLiteral("Nesprávně zadané datum „07.__.____“ - platí dál "
                                           "10.03.2008!"));
    // No customer has been chosen in this test, yet the message is about the date, so the check of
    // the dates comes before the one for a missing party.
    w.tlTiskNoveSmlouvy->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(w.edDatKonPron->date(), QDate(2008, 3, 10));

    // The "..." beside the date opens the date picker on it.
    fx.tools.expect(QStringLiteral("date"), QStringLiteral("12.03.2008"));
    w.tlVybDatKon->click();
    QCOMPARE(fx.tools.given().last(), QStringLiteral("date 10.03.2008"));
    QCOMPARE(w.edDatKonPron->text(), QStringLiteral("12.03.2008"));
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("7,0"));
    QCOMPARE(fx.tools.problems(), QStringList());
}

// A contract starting later today is refused at once, by its start, before any question.
void TestFormSmlouvy::invoiceOfARentalNotBegun() {
    ContractsFixture fx;
    const Shop shop = stock(fx);
    ContractDocument d = customerDocument(shop.customer);
    // The clock stands at 10:00 on the same day, so only the time of day separates this contract
    // from one that can be invoiced.
    d.start = QDateTime(QDate(2008, 3, 5), QTime(15, 0));
    d.end = QDateTime(QDate(2008, 3, 6), QTime(15, 0));
    storeNewContract(fx.db(), kNumber, d, fx.dm->CurrentUserName, fx.clock.now());
    TFormSmlouvy& w = *fx.w;
    w.show();
    fx.select(kNumber);
    fx.script.expectMessage(MessageKind::Error,
                            QStringLiteral("Smlouva 050308/S001 začíná až 05.03.2008 v 15:00 - "
                                           "fakturu lze vystavit až od začátku pronájmu!"));
    w.tlUtvorFakturu->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSmlouvy);
    // The draft must not be left in invoice mode after the refusal, or the next document would
    // begin as an invoice.
    QVERIFY(!w.draft().InvoiceMode());

    // From its start on it is invoiced as any other: 15:00 rounds up to 15:15, half a day.
    fx.clock.set(QDateTime(QDate(2008, 3, 5), QTime(15, 0)));
    w.tlUtvorFakturu->click();
    QCOMPARE(w.PageControl1->currentWidget(), w.TabZalSmlouvu);
    // A rental of a quarter of an hour is billed as half a day, so the length does not always come
    // in whole days.
    QCOMPARE(w.labUctDelka->value(), QStringLiteral("0,5"));
    QCOMPARE(fx.problems(), QString());
}

// The class with Q_OBJECT stands in a source file, so its generated meta-object code has to be
// included after it. The macro supplies main() and the application object, without which no widget
// can be created.
QTEST_MAIN(TestFormSmlouvy)
#include "test_formsmlouvy.moc"
