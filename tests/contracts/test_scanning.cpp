// Scanning goods labels in the four places: the goods window, its chooser in the contract
// window, the contract register (the return, or a new contract) and the sale window. Scans
// are key bursts on a clock the test moves; both keyboard layouts type the codes.
#include "contracts/ContractsFixture.h"

#include "cash/ui/FormProdejZb.h"
#include "contracts/ui/ValueLabel.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"
#include "widgets/ScanDetector.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vrn;

namespace {

const QString kNumber = QStringLiteral("050308/S001");
const QString kRented = QStringLiteral("Zapůjčeno");
const QString kOnStock = QStringLiteral("Na skladě");

// Keys into a control of the detector's window, `step` milliseconds apart, then Enter.
void keys(ScanDetector* detector, QWidget* target, const QString& typed, qint64 step = 4,
          bool enter = true) {
    auto now = std::make_shared<qint64>(0);
    detector->setClock([now, step](const QKeyEvent&) { return *now += step; });
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    if (enter)
        QTest::keyClick(target, Qt::Key_Return);
    detector->flush();
}

QString unknownCode(const QString& code) {
    return QStringLiteral("Čárový kód \u201e%1\u201c nepatří žádnému zboží.").arg(code);
}

QString currentGoods(ContractsFixture& fx) {
    Table& t = *fx.dm->tabSklad;
    return t.field(QStringLiteral("Kod")).asString() + QLatin1Char('-') +
           t.field(QStringLiteral("Ev_cislo")).asString();
}

// Item 10/1 out on contract 050308/S001, 10/2 and 11/5 on stock, 12/1 in repair.
void stock(ContractsFixture& fx) {
    fx.addGoods(10, 1, kOnStock);
    fx.addGoods(10, 2, kOnStock);
    fx.addGoods(11, 5, kOnStock);
    fx.addGoods(12, 1, QStringLiteral("V opravě"));
    ContractDocument d;
    d.customerId = QString::number(fx.addCustomer(QStringLiteral("Karel"), QStringLiteral("Dvořák"),
                                                  QStringLiteral("750101/1234")));
    d.customerName = QStringLiteral("Karel Dvořák");
    d.customerRc = QStringLiteral("750101/1234");
    d.goodsCode = QStringLiteral("10");
    d.goodsEvNo = QStringLiteral("1");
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
    d.discount = QStringLiteral("0");
    d.vatRate = QStringLiteral("19");
    d.start = QDateTime(QDate(2008, 3, 5), QTime(10, 15));
    d.end = QDateTime(QDate(2008, 3, 6), QTime(10, 15));
    d.billingMode = QLatin1Char('N');
    d.billableDays = QStringLiteral("1,0");
    d.price = QStringLiteral("220,5");
    d.priceBeforeDiscount = QStringLiteral("220,5");
    storeNewContract(fx.db(), kNumber, d, fx.dm->CurrentUserName, fx.clock.now());
    fx.dm->tabSklad->refresh();
    fx.dm->tabSmlouvy->refresh();
}

} // namespace

class TestScanning : public QObject {
    Q_OBJECT
private slots:
    void goodsWindowFindsTheItem_data();
    void goodsWindowFindsTheItem();
    void goodsWindowRefusesUnknownCode();
    void chooserTakesTheScannedItem();
    void registerOffersTheReturn();
    void registerOffersNewContractForItemOnStock();
    void registerRefuses_data();
    void registerRefuses();
    void saleWindowTakesTheDescription();
};

void TestScanning::goodsWindowFindsTheItem_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("US layout") << QStringLiteral("11-5");
    QTest::newRow("Czech layout") << QStringLiteral("++=ř");
}

// The scanned item becomes current even when the list's filter hid it.
void TestScanning::goodsWindowFindsTheItem() {
    QFETCH(QString, typed);
    ContractsFixture fx;
    stock(fx);
    fx.sklad->show();
    Table& t = *fx.dm->tabSklad;
    t.setFilter(QStringLiteral("Kod=10"));
    t.setFiltered(true);
    t.first();
    keys(fx.sklad->scanner(), fx.sklad->GridSklad, typed);
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(currentGoods(fx), QStringLiteral("11-5"));
    QVERIFY(!t.filtered());
    // The same keys typed slowly are the grid's own keyboard search, not a scan: the filter
    // stays and the item it hides is not found.
    t.setFilter(QStringLiteral("Kod=10"));
    t.setFiltered(true);
    t.first();
    keys(fx.sklad->scanner(), fx.sklad->GridSklad, typed, 150, false);
    QCOMPARE(fx.problems(), QString());
    QVERIFY(t.filtered());
    QVERIFY(currentGoods(fx).startsWith(QLatin1String("10-")));
}

void TestScanning::goodsWindowRefusesUnknownCode() {
    ContractsFixture fx;
    stock(fx);
    fx.sklad->show();
    Table& t = *fx.dm->tabSklad;
    t.setFilter(QStringLiteral("Kod=10"));
    t.setFiltered(true);
    t.last();
    const qint64 before = t.bookmark();
    for (const QString& code : {QStringLiteral("99-1"), QStringLiteral("10-9")})
        fx.script.expectMessage(MessageKind::Error, unknownCode(code));
    for (const QString& code : {QStringLiteral("99-1"), QStringLiteral("10-9")})
        keys(fx.sklad->scanner(), fx.sklad->GridSklad, code);
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(t.bookmark(), before);
    QVERIFY(t.filtered());
}

// The contract window's goods chooser: a scan of an item on stock is the choice; an item out
// is refused and the chooser stays open for another scan.
void TestScanning::chooserTakesTheScannedItem() {
    ContractsFixture fx;
    stock(fx);
    fx.w->show();
    fx.w->tlNovaSml1Click();
    fx.dialogs.duringModal = [&](const QString&) {
        keys(fx.sklad->scanner(), fx.sklad->GridSklad, QStringLiteral("+ě=+")); // 12-1: repair
        keys(fx.sklad->scanner(), fx.sklad->GridSklad, QStringLiteral("10-2"));
        QVERIFY(!fx.sklad->isVisible());
    };
    // What the user does while the chooser is shown comes before the modal's own answer.
    fx.script
        .expectMessage(MessageKind::Error,
                       QStringLiteral("Zboží 12-1 není na skladě - nelze je tedy zapůjčit!"))
        .expectModal(QStringLiteral("FormSklad"));
    fx.w->tlVyberZbozi->click();
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.w->labKodZbozi->value(), QStringLiteral("10"));
    QCOMPARE(fx.w->labEvCislo->value(), QStringLiteral("2"));
}

// The clerk scans the item that came back: its open contract is selected and its invoice offered.
void TestScanning::registerOffersTheReturn() {
    ContractsFixture fx;
    stock(fx);
    fx.w->show();
    Table& c = *fx.dm->tabSmlouvy;
    // A register filtered to finished contracts would hide it: the filter goes.
    c.setFilter(QStringLiteral("Ukoncena=True"));
    c.setFiltered(true);
    fx.clock.set(QDateTime(QDate(2008, 3, 6), QTime(9, 0)));
    const QString question =
        QStringLiteral("Zboží 10-1 (Vrtací kladivo) je zapůjčeno na smlouvu "
                       "050308/S001.\nVytvořit novou fakturu (vrácení zboží)?");
    fx.script.expectMessage(MessageKind::Confirmation, question, No);
    keys(fx.w->scanner(), fx.w->GridSmluv, QStringLiteral("+é=+")); // 10-1
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(c.field(QStringLiteral("Cislo_smlouvy")).asString(), kNumber);
    QCOMPARE(fx.w->PageControl1->currentWidget(), fx.w->TabSmlouvy);

    fx.script.expectMessage(MessageKind::Confirmation, question, Yes);
    keys(fx.w->scanner(), fx.w->GridSmluv, QStringLiteral("10-1"));
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.w->PageControl1->currentWidget(), fx.w->TabZalSmlouvu);
    QCOMPARE(fx.w->PageControl1->tabText(1), QStringLiteral("Tvorba faktury..."));
    QCOMPARE(fx.w->labEvCislo->value(), QStringLiteral("1"));
    // On the invoice page the goods cannot change.
    fx.script.expectMessage(MessageKind::Error,
                            QStringLiteral("Zboží fakturované smlouvy nelze změnit."));
    keys(fx.w->scanner(), fx.w->edPoznamka->edit(), QStringLiteral("10-2"));
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.w->labEvCislo->value(), QStringLiteral("1"));
}

void TestScanning::registerOffersNewContractForItemOnStock() {
    ContractsFixture fx;
    stock(fx);
    fx.w->show();
    const QString question =
        QStringLiteral("Zboží 11-5 (Vrtací kladivo) je na skladě.\nVytvořit s ním novou smlouvu?");
    fx.script.expectMessage(MessageKind::Confirmation, question, No);
    keys(fx.w->scanner(), fx.w->GridSmluv, QStringLiteral("11-5"));
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.w->PageControl1->currentWidget(), fx.w->TabSmlouvy);

    fx.script.expectMessage(MessageKind::Confirmation, question, Yes);
    keys(fx.w->scanner(), fx.w->GridSmluv, QStringLiteral("++=ř"));
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.w->PageControl1->currentWidget(), fx.w->TabZalSmlouvu);
    QCOMPARE(fx.w->labKodZbozi->value(), QStringLiteral("11"));
    QCOMPARE(fx.w->labEvCislo->value(), QStringLiteral("5"));
    // A scan on the new contract's page exchanges its goods.
    keys(fx.w->scanner(), fx.w->edPoznamka->edit(), QStringLiteral("10-2"));
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.w->labKodZbozi->value(), QStringLiteral("10"));
    QCOMPARE(fx.w->labEvCislo->value(), QStringLiteral("2"));
    QCOMPARE(fx.w->edPoznamka->text(), QString());
}

void TestScanning::registerRefuses_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << QStringLiteral("77-7") << unknownCode(QStringLiteral("77-7"));
    QTest::newRow("in repair") << QStringLiteral("12-1")
                               << QStringLiteral("Zboží 12-1 (Vrtací kladivo) nemá otevřenou "
                                                 "smlouvu a není na skladě (poloha: V opravě).");
}

void TestScanning::registerRefuses() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    ContractsFixture fx;
    stock(fx);
    fx.w->show();
    Table& c = *fx.dm->tabSmlouvy;
    c.setFilter(QStringLiteral("Ukoncena=True"));
    c.setFiltered(true);
    fx.script.expectMessage(MessageKind::Error, message);
    keys(fx.w->scanner(), fx.w->GridSmluv, code);
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(fx.w->PageControl1->currentWidget(), fx.w->TabSmlouvy);
    QVERIFY(c.filtered());
    QCOMPARE(c.filter(), QStringLiteral("Ukoncena=True"));
}

void TestScanning::saleWindowTakesTheDescription() {
    ContractsFixture fx;
    stock(fx);
    TFormProdejZb sale(*fx.dm, fx.dialogs, fx.clock, nullptr);
    sale.show();
    sale.prepare();
    sale.EdPopisZb->setText(QStringLiteral("Lano"));
    fx.script.expectMessage(MessageKind::Error, unknownCode(QStringLiteral("10-7")));
    keys(sale.scanner(), sale.EdPopisZb, QStringLiteral("+é=ý"));
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(sale.EdPopisZb->text(), QStringLiteral("Lano"));
    keys(sale.scanner(), sale.EdPopisZb, QStringLiteral("11-5"));
    QCOMPARE(fx.problems(), QString());
    QCOMPARE(sale.EdPopisZb->text(), QStringLiteral("Vrtací kladivo"));
    QVERIFY(sale.isVisible()); // the Enter of the scan is not the dialog's default button
    // Typed by hand, the description is the clerk's.
    sale.EdPopisZb->clear();
    keys(sale.scanner(), sale.EdPopisZb, QStringLiteral("12-1"), 200, false);
    QCOMPARE(sale.EdPopisZb->text(), QStringLiteral("12-1"));
}

QTEST_MAIN(TestScanning)
#include "test_scanning.moc"
