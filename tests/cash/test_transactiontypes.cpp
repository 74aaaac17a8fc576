#include "CashFixture.h"

#include "base/Money.h"
#include "data/Database.h"
#include "data/TransactionTypes.h"

#include <QSqlQuery>

using namespace vrn;

namespace {

// The cash rounding's edges on the stored net x (100 + rate), in millionths of a crown: the
// fraction below one crown decides. The expected amounts were worked out by hand from the rule
// (four decimals halves to even, digit table 0-3 / 4-8 / 9), not by the code under test.
struct GrossCase {
    const char* name;
    qint64 net; // stored Suma, ten-thousandths
    int rate;
    const char* gross;
};

const GrossCase kGrossCases[] = {
    {"x.399949: digit 3", 1639669, 21, "198,00"},
    {"x.399950: a tie, to the even 0.4000", 2085950, 21, "252,50"},
    {"x.399950 at 9 %", 1260550, 9, "137,50"},
    {"x.899949: digit 8", 2139669, 21, "258,50"},
    {"x.899950: a tie, to the even 0.9000", 1585950, 21, "192,00"},
    {"x.999949: digit 9", 1239669, 21, "150,00"},
    {"x.999950: carries into the crown, adds nothing", 1685950, 21, "203,00"},
    {"x.999950 at 9 %", 1660550, 9, "180,00"},
    {"negative, digit 3", -1639669, 21, "-198,00"},
    {"negative tie: W toward zero, half added", -2085950, 21, "-251,50"},
    {"negative, digit 8", -2139669, 21, "-257,50"},
    {"negative, digit 9: a whole crown added", -1239669, 21, "-148,00"},
    {"negative carry", -1685950, 21, "-203,00"},
    {"whole crowns without VAT", 1000000, 0, "100,00"},
    {"whole crowns withdrawn", -1000000, 0, "-100,00"},
    {"3,9995 carries without VAT", 39995, 0, "4,00"},
    {"zero", 0, 21, "0,00"},
    // Seven billion crowns: the product is near the engines' 64-bit limit.
    {"big, x.899950", 70000000000585950, 21, "8.470.000.000.071,00"},
    {"big negative, x.899950", -70000000000585950, 21, "-8.470.000.000.069,00"},
    {"big, x.999950", 70000000000685950, 21, "8.470.000.000.082,00"},
};

} // namespace

class TestTransactionTypes : public QObject {
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void sqlGrossIsTheRule();
};

void TestTransactionTypes::classify_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");    // by the sums: any letter case
    QTest::addColumn<bool>("booked"); // by the calculated fields and the grid: as booked
    QTest::addColumn<bool>("vat");
    QTest::addColumn<bool>("income");
    using K = CashKind;
    QTest::newRow("deposit") << "Vklad" << int(K::Deposit) << true << false << true;
    QTest::newRow("withdrawal, blanks around")
        << " Výběr " << int(K::Withdrawal) << true << false << false;
    QTest::newRow("withdrawal in capitals")
        << "VÝBĚR" << int(K::Withdrawal) << false << false << false;
    QTest::newRow("revenue") << "Tržba" << int(K::Revenue) << true << true << true;
    QTest::newRow("revenue by transfer")
        << "Tržba převod" << int(K::Revenue) << true << true << true;
    QTest::newRow("revenue in small letters")
        << "tržba" << int(K::Revenue) << false << true << true;
    QTest::newRow("sale") << "Prodej" << int(K::Sale) << true << true << true;
    QTest::newRow("deposit received")
        << "Přijatá kauce" << int(K::DepositReceived) << true << false << true;
    QTest::newRow("deposit returned")
        << "Vrácená kauce" << int(K::DepositReturned) << true << false << false;
    QTest::newRow("unknown type") << "Oprava" << int(K::Other) << false << false << false;
    QTest::newRow("a word of a type") << "kauce" << int(K::Other) << false << false << false;
    QTest::newRow("empty") << "" << int(K::Other) << false << false << false;
}

void TestTransactionTypes::classify() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(bool, booked);
    QFETCH(bool, vat);
    QFETCH(bool, income);
    QCOMPARE(int(classifyCashType(text)), kind);
    QCOMPARE(carriesVat(classifyCashType(text)), vat);
    const TransactionType* type = bookedTransactionType(text);
    QCOMPARE(type != nullptr, booked);
    if (type) {
        QCOMPARE(int(type->kind), kind);
        QCOMPARE(type->vat, vat);
        QCOMPARE(type->income, income);
    }
}

// The engine evaluates the SQL form of the rule; it must give what Money gives, and what the
// record's calculated field shows, at every edge.
void TestTransactionTypes::sqlGrossIsTheRule() {
    CashFixture fx;
    {
        Transaction tx(fx.db());
        int i = 0;
        for (const GrossCase& c : kGrossCases) {
            // Stored as it is: no text in between rounds the big amounts.
            fx.db().run(QStringLiteral("INSERT INTO \"Pokladna\" (\"Datum_cas\", "
                                       "\"Typ_transakce\", \"Suma\", \"DPH\") VALUES (?, ?, ?, ?)"),
                        {39512.0 + i++ / 1440.0, QStringLiteral("Prodej"), c.net, c.rate});
        }
        tx.commit();
    }
    QList<qint64> sql;
    {
        QSqlQuery q =
            fx.db().run(QStringLiteral("SELECT %1 FROM \"Pokladna\" ORDER BY \"Datum_cas\"")
                            .arg(cashGrossSql()),
                        {});
        while (q.next())
            sql.append(q.value(0).toLongLong());
    }
    QCOMPARE(sql.size(), qsizetype(std::size(kGrossCases)));
    Table& kasa = *fx.dm->tabKasa;
    kasa.refresh();
    kasa.setIndexName(QStringLiteral("Datum_cas"));
    kasa.first();
    QStringList wrong;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const GrossCase& c = kGrossCases[i];
        const Money gross = cashGross(c.net, c.rate);
        const Money shown = kasa.field(QStringLiteral("Suma_vc")).asMoney();
        if (gross.amountText() != QLatin1String(c.gross) || sql.at(i) != gross.toStored() ||
            shown != gross)
            wrong << QStringLiteral("%1: Money %2, SQL %3, field %4")
                         .arg(QLatin1String(c.name), gross.amountText(),
                              Money::fromStored(sql.at(i)).amountText(), shown.amountText());
        kasa.next();
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestTransactionTypes)
#include "test_transactiontypes.moc"
