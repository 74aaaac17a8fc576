/*
 * Exercises the sale window, where the prices without and with VAT are calculated from each other
 * and a confirmed sale is booked as one cash record. The rates come from the settings table, so
 * each test writes them before it constructs the form. The tests then type into the fields or set
 * their text, press the button and read the booked records back from the database. A refused sale
 * has to leave the window open and the cash book empty.
 */
#include "CashFixture.h"

#include "base/Error.h"
#include "cash/ui/FormProdejZb.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace vrn;

namespace {

// The rates are passed as text because the settings store text, which lets a test write something
// that is no number. An existing settings record is edited, so the table does not collect a second
// one.
void setRates(CashFixture& fx, const QString& lower, const QString& higher, const QString& def) {
    Table& s = *fx.dm->tabSystem;
    if (s.isEmpty())
        s.insert();
    else
        s.edit();
    s.field(QStringLiteral("Nizsi_DPH")).setAsString(lower);
    s.field(QStringLiteral("Vyzsi_DPH")).setAsString(higher);
    s.field(QStringLiteral("Vych_DPH")).setAsString(def);
    s.post();
}

// The booked sales as "Smlouva|Typ|Suma|DPH|Suma_vc|Poznamka".
QStringList sales(CashFixture& fx) {
    Table t(fx.db(), *findTableDef(QStringLiteral("Pokladna")));
    t.open();
    // The data module's handler calculates Suma_vc, so the amount with VAT is the one the cash
    // book itself would show.
    t.onCalcFields = [&fx](Table& x) { fx.dm->tabKasaCalcFields(x); };
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList f;
        for (const char* n : {"Smlouva", "Typ_transakce", "Suma", "DPH", "Suma_vc", "Poznamka"})
            f << t.field(QString::fromLatin1(n)).asString();
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestFormProdejZb : public QObject {
    Q_OBJECT
private slots:
    void pricesFollowEachOtherAndTheRate();
    void saleIsBookedWithVat();
    void refusedSalesStoreNothing_data();
    void refusedSalesStoreNothing();
    void settingsWithoutRatesFallBack();
};

void TestFormProdejZb::pricesFollowEachOtherAndTheRate() {
    CashFixture fx;
    setRates(fx, QStringLiteral("9"), QStringLiteral("19"), QStringLiteral("19"));
    TFormProdejZb form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    form.show();
    QCOMPARE(form.DPH1->text(), QStringLiteral("DPH 9%"));
    QCOMPARE(form.DPH2->text(), QStringLiteral("DPH 19%"));
    QVERIFY(form.DPH2->isChecked());
    // Typing the digits one by one recalculates the other price as a user's input would: 100 x
    // 1,19 = 119, shown with one decimal.
    QTest::keyClicks(form.edCena, QStringLiteral("100"));
    QCOMPARE(form.edVcDPH->text(), QStringLiteral("119,0"));
    // A new rate keeps the price with VAT: 119 / 1.09 = 109.17...
    form.DPH1->click();
    QCOMPARE(form.edVcDPH->text(), QStringLiteral("119,0"));
    QCOMPARE(form.edCena->text(), QStringLiteral("109,2"));
    // The letter o makes the text no number, and the other field shows an exclamation mark instead
    // of an old price. This works in both directions, while blanks count as no input and empty the
    // other field.
    form.edCena->setText(QStringLiteral("1o0"));
    QCOMPARE(form.edVcDPH->text(), QStringLiteral("!"));
    form.edVcDPH->setText(QStringLiteral("x"));
    QCOMPARE(form.edCena->text(), QStringLiteral("!"));
    form.edVcDPH->setText(QStringLiteral("  "));
    QCOMPARE(form.edCena->text(), QString());
    // Every showing starts empty with the default rate.
    form.EdPopisZb->setText(QStringLiteral("hřebíky"));
    // The same form object is shown again, so the reset has to happen on showing and not in the
    // constructor.
    form.hide();
    form.show();
    QVERIFY(form.EdPopisZb->text().isEmpty());
    QVERIFY(form.edCena->text().isEmpty());
    QVERIFY(form.DPH2->isChecked());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(form.edVcDPH);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Prodejní cena s DPH:"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&form)->text(QAccessible::Name),
             QStringLiteral("Prodej zboží..."));
}

void TestFormProdejZb::saleIsBookedWithVat() {
    CashFixture fx;
    setRates(fx, QStringLiteral("9"), QStringLiteral("19"), QStringLiteral("9"));
    TFormProdejZb form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    form.show();
    QVERIFY(form.DPH1->isChecked());
    // The default here is the lower rate, so the 19 in the booked record proves that the chosen
    // button counts and not the default.
    form.DPH2->click();
    form.EdPopisZb->setText(QStringLiteral("Pilový list"));
    QTest::keyClicks(form.edVcDPH, QStringLiteral("100"));
    // 100 / 1,19 = 84,03, which the field shows as 84,0. The booking stores 84, and 84 x 1,19 =
    // 99,96 is rounded to whole crowns as 100, the price the customer was told.
    QCOMPARE(form.edCena->text(), QStringLiteral("84,0"));
    form.Button1->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The cash book adds the calculated amount with VAT, rounded by the cash rule.
    QCOMPARE(sales(fx), QStringList{QStringLiteral("PRODEJ|Prodej|84|19|100|Pilový list")});
}

void TestFormProdejZb::refusedSalesStoreNothing_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    // Blanks are harmless while typing, where they just clear the other price, but they are
    // refused as a price when the sale is confirmed.
    QTest::newRow("price of blanks") << "šrouby"
                                     << "   "
                                     << "Nesprávně zadaná suma opravte zadání!";
    QTest::newRow("price of letters") << "šrouby"
                                      << "sto"
                                      << "Nesprávně zadaná suma opravte zadání!";
    QTest::newRow("price with three decimals")
        << "šrouby"
        << "10,125"
        << "Nesprávně zadaná suma opravte zadání!\n\nČástka v poli „Prodejní cena bez DPH“ smí mít "
           "nejvýše dvě desetinná místa.";
    // The price is valid in this row, as the description is in the others, so one message is
    // expected and its cause is clear.
    QTest::newRow("description of blanks") << "   "
                                           << "10"
                                           << "Doplňte popis prodaného zboží!";
}

void TestFormProdejZb::refusedSalesStoreNothing() {
    QFETCH(QString, description);
    QFETCH(QString, price);
    QFETCH(QString, message);
    CashFixture fx;
    setRates(fx, QStringLiteral("9"), QStringLiteral("19"), QStringLiteral("19"));
    TFormProdejZb form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    form.show();
    form.EdPopisZb->setText(description);
    form.edCena->setText(price);
    // One error is scripted and no second prompt, because the form itself stays open for the
    // correction.
    fx.dialogs.expectMessage(MessageKind::Error, message);
    form.Button1->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(form.isVisible());
    QVERIFY(sales(fx).isEmpty());
}

void TestFormProdejZb::settingsWithoutRatesFallBack() {
    CashFixture fx;
    // The lower rate is no number and the other two are empty. The form then falls back to 5 and
    // 22 and selects the higher one, so a sale always has a rate.
    setRates(fx, QStringLiteral("x"), QString(), QString());
    TFormProdejZb form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    form.show();
    QCOMPARE(form.DPH1->text(), QStringLiteral("DPH 5%"));
    QCOMPARE(form.DPH2->text(), QStringLiteral("DPH 22%"));
    QVERIFY(form.DPH2->isChecked());
    QCOMPARE(form.chosenRate(), 22);
}

QTEST_MAIN(TestFormProdejZb)
#include "test_formprodejzb.moc"
