/*
 * Checks the cash book's arithmetic and its closings against a fresh database, and its text and
 * filter helpers without one. Tests of pure functions take rows from a matching _data slot. Tests
 * of the book build a CashFixture, write records through it, and compare what sumCashBook,
 * cashState or closeCashDesk returns with amounts worked out by hand. Amounts travel as Czech
 * text, as stored ten-thousandths and as Money, and the helpers below convert between them. A
 * second closing has to be given the moment and result of the one before it, so readLastClosing
 * comes before closeCashDesk there.
 */
#include "CashFixture.h"

#include "base/Error.h"
#include "base/Money.h"
#include "base/MoneyRules.h"
#include "cash/CashBook.h"
#include "cash/CashFilter.h"
#include "cash/ClosingConflict.h"
#include "data/Database.h"
#include "data/FieldValue.h"
#include "data/Schema.h"

#include <QSqlQuery>

#include <array>

using namespace vrn;

namespace {

// The same day as the fixture's clock and its worked example, so records booked through at() fall
// before, between or after the example's records by time alone.
const QDate kDay(2008, 3, 5);

QDateTime at(int h, int m, int s = 0) {
    return QDateTime(kDay, QTime(h, m, s));
}

// Looked up by name in the schema, so the tests parse and format amounts by the field's own
// definition and not by a copy of its scale.
const FieldDef& sumaField() {
    const TableDef& kasa = *findTableDef(QStringLiteral("Pokladna"));
    return kasa.fields.at(kasa.fieldIndex(QStringLiteral("Suma")));
}

// The stored form of an amount the cash book holds (ten-thousandths), as the Suma field reads it.
qint64 storedSuma(const QString& text) {
    // For example "103,7" becomes 1037000 and "-123,47" becomes -1234700.
    return parseFieldText(sumaField(), text).toLongLong();
}

// The argument last is the closing moment the workstation believes to be the latest, and nullopt
// stands for "no closing yet". closeCashDesk refuses the request if the database disagrees, so a
// test that wants success must pass what readLastClosing gave. The initial amount is the cash the
// period opens with.
ClosingRequest request(const std::optional<double>& last, Money initial, const QDateTime& now) {
    ClosingRequest r;
    r.knownLast = last;
    r.initial = initial;
    r.now = now;
    r.user = QStringLiteral("Jan Novák");
    r.note = QStringLiteral("konec dne");
    return r;
}

// "sum (count)" of every kind, then the deposits' subtotal and the state.
QString summary(const CashTotals& t) {
    // Each arg() fills the lowest-numbered marker still left, so the order of the calls must
    // follow the numbers in the text. Withdrawals and returned deposits print as positive totals
    // although they are booked as negative amounts; M and S carry a sign.
    return QStringLiteral("V %1 (%2) | W %3 (%4) | T %5 (%6) | P %7 (%8) | K+ %9 (%10) | "
                          "K- %11 (%12) | M %13 | S %14")
        .arg(t.deposits.amountText())
        .arg(t.nDeposits)
        .arg(t.withdrawals.amountText())
        .arg(t.nWithdrawals)
        .arg(t.revenue.amountText())
        .arg(t.nRevenue)
        .arg(t.sales.amountText())
        .arg(t.nSales)
        .arg(t.received.amountText())
        .arg(t.nReceived)
        .arg(t.returned.amountText())
        .arg(t.nReturned)
        .arg(t.depositBalance().amountText(), t.state.amountText());
}

} // namespace

// Qt Test runs the private slots in the order they are declared and uses a slot ending in _data as
// the source of rows for the slot of the same name without the ending. The database tests each
// make their own CashFixture, so none sees another's records.
class TestCashBook : public QObject {
    Q_OBJECT
private slots:
    void grossRuleMatchesTheCalculatedField_data();
    void grossRuleMatchesTheCalculatedField();
    void sqlGrossAgreesRecordByRecord();
    void sumsAreExact_data();
    void sumsAreExact();
    void workedExampleByKind();
    void typesOutsideTheSevenOnlyMoveTheState();
    void cashStateFollowsTheTableFilter();
    void closingAfterClosing();
    void periodWithoutRecords();
    void twoConnectionsNeverCountARecordTwice();
    void amountTexts_data();
    void amountTexts();
    void salePrices_data();
    void salePrices();
    void filterRanges_data();
    void filterRanges();
    void refusedRanges_data();
    void refusedRanges();
};

// Columns are the net amount, the rate and the expected gross. The gross is cut to whole crowns,
// then its tenths digit decides: in these rows 0 or 3 adds nothing, 4, 5 or 8 adds half a crown,
// and 9 adds a whole one. So 103,7 at 19 % is 123,403, digit 4, giving 123,50, while 84 at 19 % is
// 99,96, digit 9, giving 100,00. A negative amount is cut towards zero and the addition still goes
// upward: -123,47 becomes -123 + 0,50.
void TestCashBook::grossRuleMatchesTheCalculatedField_data() {
    QTest::addColumn<QString>("net");
    QTest::addColumn<int>("vat");
    QTest::addColumn<QString>("gross");
    QTest::newRow("whole") << "100" << 19 << "119,00";
    QTest::newRow("tenths digit 4 adds a half") << "103,7" << 19 << "123,50";
    QTest::newRow("9 % sale") << "50" << 9 << "54,50";
    QTest::newRow("digit 9 adds a crown") << "84" << 19 << "100,00";
    QTest::newRow("digit 8 still a half") << "123,85" << 0 << "123,50";
    QTest::newRow("digit 3 nothing") << "123,35" << 0 << "123,00";
    QTest::newRow("digit 9 of 12.996") << "12,996" << 0 << "13,00";
    // 9.0909 x 1.10 = 9.99999, whose four decimals carry into the crowns: digit 0, no half.
    QTest::newRow("carry into crowns adds nothing") << "9,0909" << 10 << "9,00";
    QTest::newRow("negative adds upward") << "-123,47" << 0 << "-122,50";
    QTest::newRow("tiny") << "0,05" << 0 << "0,00";
}

void TestCashBook::grossRuleMatchesTheCalculatedField() {
    QFETCH(QString, net);
    QFETCH(int, vat);
    QFETCH(QString, gross);
    // Converted to ten-thousandths first, because cashGross works on the integer a record stores,
    // not on the typed text.
    const qint64 units = storedSuma(net);
    QCOMPARE(cashGross(units, vat).amountText(), gross);
    // The second path goes through floating point: 1037000 units become 103,7 crowns, WithVat
    // gives about 123,403, and the Cash rounding must land on the same half crown as the integer
    // rule.
    const long double v = WithVat(static_cast<double>(units) / Money::kStoredPerCrown, vat);
    QCOMPARE(cashGross(units, vat), Money::roundToHalf(v, RoundVariant::Cash));
}

// The aggregate adds the SQL form of the rule; every record's Suma_vc must be what it adds.
void TestCashBook::sqlGrossAgreesRecordByRecord() {
    CashFixture fx;
    {
        // One transaction holds all 3000 inserts, and the block ends it before anything is read
        // back.
        Transaction tx(fx.db());
        // A fixed seed makes the sequence the same on every run, so a failing record can be
        // reproduced. The unsigned 32-bit arithmetic wraps by definition, which the generator
        // relies on.
        quint32 seed = 12345;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Amounts from -5000 to 5000 Kč with four decimals, the usual rates.
            const qint64 units = static_cast<qint64>(seed % 100000000u) - 50000000;
            // Rate and type both follow from i, so even records are Tržba at 0, 9, 15 or 21 % and
            // odd ones Prodej at 5, 10, 19 or 22 %.
            const int vat = QList<int>{0, 5, 9, 10, 15, 19, 21, 22}.at(static_cast<int>(i % 8));
            // Each record is one second after the last, from 9:00:00 to 9:49:59. The distinct
            // times give a single possible order by Datum_cas, which the pairing of the two reads
            // below needs.
            fx.book(at(9, 0).addSecs(i), i % 2 ? QStringLiteral("Prodej") : QStringLiteral("Tržba"),
                    fieldText(sumaField(), units), vat);
        }
        tx.commit();
    }
    // Read whole before the table moves: a server connection keeps one open result.
    QList<std::array<qint64, 3>> sql;
    {
        // The SQL form of the rule is placed in the statement as a third column, so the database
        // evaluates it for each record separately and a wrong record cannot hide in a total.
        QSqlQuery q = fx.db().run(
            QStringLiteral("SELECT \"Suma\", \"DPH\", %1 FROM \"Pokladna\" ORDER BY \"Datum_cas\"")
                .arg(cashGrossSql()),
            {});
        while (q.next())
            sql.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    }
    Table& kasa = *fx.dm->tabKasa;
    // The same order as the ORDER BY above; without it the loop would compare the gross of one
    // record with the Suma_vc of another.
    kasa.setIndexName(QStringLiteral("Datum_cas"));
    kasa.first();
    int rows = 0;
    int differ = 0;
    // Three results have to agree for every record: the SQL expression, cashGross on the same
    // integers, and the table's calculated field. Differences in the last are counted, so the loop
    // goes on to the end and the final check shows how many there are.
    for (const auto& [suma, dph, gross] : sql) {
        QVERIFY(!kasa.eof());
        QCOMPARE(gross, cashGross(suma, dph).toStored());
        // The calculated field evaluates the same rule in C++.
        if (kasa.field(QStringLiteral("Suma_vc")).value().toLongLong() != gross)
            ++differ;
        kasa.next();
        ++rows;
    }
    // Guards against a query that returns too few rows, since an empty list would pass the loop
    // without comparing anything.
    QCOMPARE(rows, 3000);
    QCOMPARE(differ, 0);
}

void TestCashBook::sumsAreExact_data() {
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("expected");
    // 0,005 + 1000 x (0,10 + 0,20) is 300,005: exactly a half haléř, rounded up. Added in
    // binary floating point it comes out a little below and rounds down to 300,00.
    QTest::newRow("tenths and fifths") << QStringList{"0,1", "0,2"} << 1000 << "300,01";
    // The mirrored case shows that a half haléř is rounded away from zero: -300,005 becomes
    // -300,01, not -300,00.
    QTest::newRow("withdrawn tenths") << QStringList{"-0,1", "-0,2"} << 1000 << "-300,01";
}

void TestCashBook::sumsAreExact() {
    QFETCH(QStringList, amounts);
    QFETCH(int, repeat);
    QFETCH(QString, expected);
    CashFixture fx;
    // The sign of the first amount decides the record type for the whole row, so a row must not
    // mix signs.
    const bool out = amounts.first().startsWith(QLatin1Char('-'));
    double floating = out ? -0.005 : 0.005;
    {
        Transaction tx(fx.db());
        // This half haléř puts the exact sum on the rounding boundary, where the smallest error in
        // adding shows in the result.
        fx.book(at(7, 0), out ? QStringLiteral("Výběr") : QStringLiteral("Vklad"),
                out ? QStringLiteral("-0,005") : QStringLiteral("0,005"));
        for (int i = 0; i < repeat; ++i)
            for (const QString& a : amounts) {
                // Both amounts of one pass share a second. That does no harm here, as the sum does
                // not depend on the order of records.
                fx.book(at(8, 0).addSecs(i),
                        out ? QStringLiteral("Výběr") : QStringLiteral("Vklad"), a);
                double v = 0;
                QVERIFY(ParseAmount(a, v));
                floating += v;
            }
        tx.commit();
    }
    // The fixture does catch a floating-point sum.
    QVERIFY(Money::fromDouble(floating)->amountText() != expected);
    // Empty bounds take in the whole book, and the opening amount is zero, so the state equals the
    // sum of the records.
    const CashTotals t = sumCashBook(fx.db(), {}, {});
    QCOMPARE(t.state.amountText(), expected);
    // The withdrawals' total is positive, so it is negated to match the signed expected text.
    QCOMPARE((out ? -t.withdrawals : t.deposits).amountText(), expected);
    // With two amounts and 1000 passes this is 1 + 2000 = 2001 records, the first being the half
    // haléř.
    QCOMPARE(t.records, qint64(1 + repeat * amounts.size()));
}

// The state adds up as 1000 - 200 + 500 - 500 + 119 + 54,50 = 973,50. Revenue and sales enter with
// VAT, 100 at 19 % and 50 at 9 %. The received and the returned deposit cancel out, so M is zero
// while both still count as transactions.
void TestCashBook::workedExampleByKind() {
    CashFixture fx;
    fx.bookWorkedExample();
    const CashTotals t = sumCashBook(fx.db(), {}, {});
    QCOMPARE(summary(t), QStringLiteral("V 1.000,00 (1) | W 200,00 (1) | T 119,00 (1) | "
                                        "P 54,50 (1) | K+ 500,00 (1) | K- 500,00 (1) | "
                                        "M 0,00 | S 973,50"));
    QCOMPARE(t.transactions(), 6);
    QCOMPARE(formatCzechDateTime(t.earliest), QStringLiteral("05.03.2008 08:00:00"));
    QCOMPARE(formatCzechDateTime(t.latest), QStringLiteral("05.03.2008 08:50:00"));
}

// A record of an unknown type changes the state and the record count but no kind's total and not
// transactions(), hence two records and one transaction. The 7,25 enters as booked, since the
// half-crown rule would have made it 7,00: 7,25 - 150 = -142,75.
void TestCashBook::typesOutsideTheSevenOnlyMoveTheState() {
    CashFixture fx;
    fx.book(at(8, 0), QStringLiteral("Oprava"), QStringLiteral("7,25"));
    // Upper-cased with the Czech letters, a type in other letters is still a withdrawal.
    fx.book(at(8, 5), QStringLiteral("VÝBĚR"), QStringLiteral("-150"));
    const CashTotals t = sumCashBook(fx.db(), {}, {});
    QCOMPARE(summary(t), QStringLiteral("V 0,00 (0) | W 150,00 (1) | T 0,00 (0) | P 0,00 (0) | "
                                        "K+ 0,00 (0) | K- 0,00 (0) | M 0,00 | S -142,75"));
    QCOMPARE(t.records, 2);
    QCOMPARE(t.transactions(), 1);
}

void TestCashBook::cashStateFollowsTheTableFilter() {
    CashFixture fx;
    fx.bookWorkedExample();
    Table& kasa = *fx.dm->tabKasa;
    // The time bound lets the deposit received at 8:20 fall out and keeps the one returned at
    // 8:30, so the expected subtotal and state are both -500,00.
    kasa.setFilter(
        QStringLiteral("(Typ_transakce='Přijatá kauce' OR Typ_transakce='Vrácená kauce') AND "
                       "Datum_cas>='05.03.2008 08:25:00'"));
    kasa.setFiltered(true);
    kasa.first();
    const CashTotals t = cashState(kasa);
    QCOMPARE(summary(t), QStringLiteral("V 0,00 (0) | W 0,00 (0) | T 0,00 (0) | P 0,00 (0) | "
                                        "K+ 0,00 (0) | K- 500,00 (1) | M -500,00 | S -500,00"));
    // Adding up must leave the table on its current record; had the cursor run to the end, this
    // field would not give the type of the first shown record.
    QCOMPARE(kasa.field(QStringLiteral("Typ_transakce")).asString(),
             QStringLiteral("Vrácená kauce"));
}

void TestCashBook::closingAfterClosing() {
    CashFixture fx;
    fx.bookWorkedExample();
    // Booked in the very second of the closing: it belongs to this closing only.
    fx.book(at(17, 0), QStringLiteral("Vklad"), QStringLiteral("0,5"));
    // The first closing opens with 300: 300 + 973,50 from the example + 0,50 = 1.274,00, from 6 +
    // 1 records.
    const ClosingResult first =
        closeCashDesk(fx.db(), request(std::nullopt, Money::fromCrowns(300), at(17, 0)));
    QCOMPARE(first.totals.state.amountText(), QStringLiteral("1.274,00"));
    QCOMPARE(first.totals.transactions(), 7);
    QCOMPARE(formatCzechDateTime(first.periodEnd), QStringLiteral("05.03.2008 17:00:00"));

    // One second after the first closing, the earliest whole second that belongs to the next
    // period.
    fx.book(at(17, 0, 1), QStringLiteral("Výběr"), QStringLiteral("-74"));
    fx.book(at(18, 0), QStringLiteral("Prodej"), QStringLiteral("103,7"), 19);
    const LastClosing last = readLastClosing(fx.db());
    QVERIFY(last.exists);
    QCOMPARE(last.result, first.totals.state);
    // Opening with the previous result chains the periods: 1274 - 74 + 123,50 = 1.323,50. The sale
    // is 103,7 at 19 %, rounded to 123,50.
    const ClosingResult second =
        closeCashDesk(fx.db(), request(last.moment, last.result, at(18, 30)));
    QCOMPARE(summary(second.totals),
             QStringLiteral("V 0,00 (0) | W 74,00 (1) | T 0,00 (0) | P 123,50 (1) | "
                            "K+ 0,00 (0) | K- 0,00 (0) | M 0,00 | S 1.323,50"));
    // The fields are opening amount, transactions, result and moment. The first record's result,
    // 1274, is the second one's opening amount.
    QCOMPARE(fx.closings(), (QStringList{QStringLiteral("300|7|1274|05.03.2008 17:00:00"),
                                         QStringLiteral("1274|2|1323,5|05.03.2008 18:30:00")}));
    // The closing record holds the counts of the data model.
    Table t(fx.db(), *findTableDef(QStringLiteral("Uzaverky")));
    t.open();
    // The first record is the older closing, so the values below belong to the period up to
    // 17:00:00. Its two deposits are 1000 and 0,5.
    t.first();
    QCOMPARE(t.field(QStringLiteral("Smluv")).asInteger(), 1);
    QCOMPARE(t.field(QStringLiteral("Faktur")).asInteger(), 1);
    QCOMPARE(t.field(QStringLiteral("Vkladu")).asInteger(), 2);
    QCOMPARE(t.field(QStringLiteral("Vklady")).asString(), QStringLiteral("1000,5"));
    QCOMPARE(t.field(QStringLiteral("Trzby")).asString(), QStringLiteral("119"));
    QCOMPARE(t.field(QStringLiteral("Prodeje")).asString(), QStringLiteral("54,5"));
    QCOMPARE(t.field(QStringLiteral("Vytvoril")).asString(), QStringLiteral("Jan Novák"));
    QCOMPARE(t.field(QStringLiteral("Poznamka")).asString(), QStringLiteral("konec dne"));
}

// Closing an empty period is allowed: it stores a record with no transactions and a result equal
// to the opening amount, here 125050 haléře or 1250,5 crowns.
void TestCashBook::periodWithoutRecords() {
    CashFixture fx;
    const ClosingResult r =
        closeCashDesk(fx.db(), request(std::nullopt, Money::fromHalere(125050), at(12, 0)));
    QCOMPARE(r.totals.records, 0);
    QCOMPARE(r.totals.state, Money::fromHalere(125050));
    QCOMPARE(fx.closings(), QStringList{QStringLiteral("1250,5|0|1250,5|05.03.2008 12:00:00")});
}

void TestCashBook::twoConnectionsNeverCountARecordTwice() {
    CashFixture fx;
    fx.bookWorkedExample();
    // A second connection to the fixture's data directory plays the other workstation.
    Database other(fx.dir + QStringLiteral("DATA/"));
    // Both workstations show no closing yet.
    QVERIFY(!readLastClosing(fx.db()).exists);
    QVERIFY(!readLastClosing(other).exists);

    // While one workstation closes, the other's closing waits and gives up; nothing is stored.
    {
        Transaction tx(fx.db());
        // Taking the writers' lock by hand holds the moment in the middle of a closing, which a
        // finished closeCashDesk call could not show.
        fx.db().lockWriters(QStringLiteral("Uzaverky"));
        // The short wait makes the blocked closing give up after about a tenth of a second; the
        // longer one is set again for the calls that must succeed.
        other.setBusyTimeout(100);
        QVERIFY_THROWS_EXCEPTION(Error, closeCashDesk(other, request(std::nullopt, {}, at(17, 0))));
        other.setBusyTimeout(5000);
    }
    QVERIFY(fx.closings().isEmpty());

    const ClosingResult mine = closeCashDesk(fx.db(), request(std::nullopt, {}, at(17, 0)));
    QCOMPARE(mine.totals.transactions(), 6);
    // The other workstation still believes there is no closing: it is refused.
    QVERIFY_THROWS_EXCEPTION(ClosingConflict,
                             closeCashDesk(other, request(std::nullopt, {}, at(17, 5))));
    // The refused closing left no record. Had it gone through, the six records already closed
    // would have been counted again.
    QCOMPARE(fx.closings().size(), 1);

    // Having read the new last closing, it counts only what came after.
    fx.book(at(17, 2), QStringLiteral("Vklad"), QStringLiteral("10"));
    const LastClosing last = readLastClosing(other);
    // The moment and result read through the second connection make the request valid. Only the
    // deposit of 17:02 is new, so the state is 973,50 + 10 = 983,50.
    const ClosingResult theirs = closeCashDesk(other, request(last.moment, last.result, at(17, 5)));
    QCOMPARE(theirs.totals.transactions(), 1);
    QCOMPARE(theirs.totals.state.amountText(), QStringLiteral("983,50"));
    QCOMPARE(fx.closings().size(), 2);
}

// The units are ten-thousandths of a crown: 1050 is 0,105, shown as 0,11 but edited as 0,105. At
// -40 the shown amount rounds to zero and must lose its minus, while the editable text keeps
// -0,004.
void TestCashBook::amountTexts_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("plain");
    QTest::newRow("millions") << qint64(12345675000) << "1.234.567,50"
                              << "1234567,5";
    QTest::newRow("zero") << qint64(0) << "0,00"
                          << "0";
    QTest::newRow("whole") << qint64(120000) << "12,00"
                           << "12";
    QTest::newRow("negative half") << qint64(-5000) << "-0,50"
                                   << "-0,5";
    QTest::newRow("negative thousand") << qint64(-10000000) << "-1.000,00"
                                       << "-1000";
    QTest::newRow("half haléř up") << qint64(1050) << "0,11"
                                   << "0,105";
    QTest::newRow("no minus zero") << qint64(-40) << "0,00"
                                   << "-0,004";
}

// A stored amount as the cash state shows it (to the haléř) and as its field gives it for
// editing (to the ten-thousandth).
void TestCashBook::amountTexts() {
    QFETCH(qint64, units);
    QFETCH(QString, formatted);
    QFETCH(QString, plain);
    QCOMPARE(Money::fromStored(units).amountText(), formatted);
    QCOMPARE(fieldText(sumaField(), units), plain);
    // The editable text must read back to the same integer, or opening and saving a record would
    // change its amount.
    QCOMPARE(storedSuma(plain), units);
    // A point is refused under CommaOnly and is a decimal separator under Decimal. The bad texts
    // below must give no value at all, not a zero or the part that could be read.
    QVERIFY(!Money::parse(QStringLiteral("1.5"), AmountSyntax::CommaOnly));
    QCOMPARE(Money::parse(QStringLiteral("1.5"), AmountSyntax::Decimal), Money::fromHalere(150));
    for (const char* bad : {"", " ", "abc", "1 000", "1,2,3", "--5", "5-"})
        QVERIFY2(!Money::parse(QString::fromLatin1(bad), AmountSyntax::CommaOnly), bad);
}

// Results have one decimal: 10,05 at 19 % is 11,9595 and gives 12,0, and 119 / 1,09 is about
// 109,17 and gives 109,2. A rate of -100 makes the factor zero, which is replaced by one instead
// of dividing by it. Unreadable text gives "!", blank text gives an empty result.
void TestCashBook::salePrices_data() {
    QTest::addColumn<bool>("fromNet");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("vat");
    QTest::addColumn<QString>("other");
    QTest::newRow("net at the higher rate") << true << "100" << 19 << "119,0";
    QTest::newRow("net at the lower rate") << true << "100" << 9 << "109,0";
    QTest::newRow("net rounds to tenths") << true << "10,05" << 19 << "12,0";
    QTest::newRow("gross at the lower rate") << false << "119,0" << 9 << "109,2";
    QTest::newRow("gross at the higher rate") << false << "100" << 19 << "84,0";
    QTest::newRow("decimal point") << false << "100.0" << 19 << "84,0";
    QTest::newRow("factor zero counts as one") << false << "100" << -100 << "100,0";
    QTest::newRow("letters") << true << "abc" << 19 << "!";
    QTest::newRow("blank") << false << "  " << 19 << "";
}

void TestCashBook::salePrices() {
    QFETCH(bool, fromNet);
    QFETCH(QString, typed);
    QFETCH(int, vat);
    QFETCH(QString, other);
    QCOMPARE(fromNet ? saleGrossText(typed, vat) : saleNetText(typed, vat), other);
}

void TestCashBook::filterRanges_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("range");
    // The half second checks that the end of a range is cut to whole seconds: 09:15:42.500 becomes
    // 09:15:42.
    const QDateTime monday(QDate(2008, 3, 3), QTime(9, 15, 42, 500));
    QTest::newRow("today") << int(CashTimeView::Today) << monday
                           << "03.03.2008 00:00:00 … 03.03.2008 23:59:59";
    QTest::newRow("Monday's last working day is Friday, a leap day")
        << int(CashTimeView::LastWorkingDay) << monday
        << "29.02.2008 00:00:00 … 29.02.2008 23:59:59";
    QTest::newRow("February of a leap year")
        << int(CashTimeView::ThisMonth) << QDateTime(QDate(2008, 2, 10), QTime(8, 0))
        << "01.02.2008 00:00:00 … 29.02.2008 23:59:59";
    QTest::newRow("December") << int(CashTimeView::ThisMonth)
                              << QDateTime(QDate(2008, 12, 31), QTime(23, 0))
                              << "01.12.2008 00:00:00 … 31.12.2008 23:59:59";
    QTest::newRow("since the last closing, to the second")
        << int(CashTimeView::SinceLastClosing) << monday
        << "01.03.2008 18:00:00 … 03.03.2008 09:15:42";
    QTest::newRow("typed range keeps the fields") << int(CashTimeView::Typed) << monday << "";
}

void TestCashBook::filterRanges() {
    QFETCH(int, view);
    QFETCH(QDateTime, now);
    QFETCH(QString, range);
    // The fixed text is the moment of the last closing, which sets the start of the range in the
    // SinceLastClosing row. No range is turned into an empty string, so it can share the column
    // with real ranges.
    const auto r =
        cashViewRange(static_cast<CashTimeView>(view), now, QStringLiteral("01.03.2008 18:00:00"));
    QCOMPARE(r ? r->from + QStringLiteral(" … ") + r->to : QString(), range);
    if (r) {
        // The last second of the range belongs to it whole: the bound is the next second.
        const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
        // For a range ending 29.02.2008 23:59:59 the bound is 01.03.2008 00:00:00, compared with
        // "<".
        const QString after = QDateTime::fromString(r->to, format).addSecs(1).toString(format);
        // Expenses cover two types, so their OR needs its own parentheses; without them AND would
        // bind first and returned deposits of any date would pass.
        QCOMPARE(cashFilterExpression(static_cast<CashTimeView>(view), CashTypeView::Expenses,
                                      r->from, r->to),
                 QStringLiteral("(Datum_cas>='%1' AND Datum_cas<'%2') AND (Typ_transakce='Výběr' "
                                "OR Typ_transakce='Vrácená kauce')")
                     .arg(r->from, after));
    }
}

// The first row breaks the start and the second the end, because the message has to name the field
// at fault and repeat its text. The second bad text is a mask with nothing typed into it.
void TestCashBook::refusedRanges_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such day") << "31.02.2008 00:00:00"
                                 << "01.03.2008 00:00:00"
                                 << "Pole „Od data:“ neobsahuje platné datum a čas (31.02.2008 "
                                    "00:00:00). Zadejte je ve tvaru DD.MM.RRRR HH:MM:SS.";
    QTest::newRow("empty mask") << "01.03.2008 00:00:00"
                                << "..  ::"
                                << "Pole „Do data:“ neobsahuje platné datum a čas (..  ::). "
                                   "Zadejte je ve tvaru DD.MM.RRRR HH:MM:SS.";
}

void TestCashBook::refusedRanges() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    try {
        // Must throw; reaching the next line fails the test. The exception is caught by hand
        // because its message is compared, not just its type.
        cashFilterExpression(CashTimeView::Typed, CashTypeView::NoFilter, from, to);
        QFAIL("the range was accepted");
    } catch (const Error& e) {
        QCOMPARE(e.message(), message);
    }
    // Without a time view the fields do not matter.
    QCOMPARE(cashFilterExpression(CashTimeView::NoDate, CashTypeView::NoFilter, from, to),
             QString());
    // The unreadable fields are ignored under both NoDate and None, and a single type stands
    // without parentheses.
    QCOMPARE(cashFilterExpression(CashTimeView::None, CashTypeView::Sales, from, to),
             QStringLiteral("Typ_transakce='Prodej'"));
}

// Starts the tests without a GUI application, as nothing here opens a window. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCashBook)
#include "test_cashbook.moc"
