/*
 * Checks ComputeRentalPrice, the rental price calculation, against fixed tables of expected
 * amounts and printed texts. Rows give dates as Czech text, which at() turns into doubles, and a
 * Rates bundle that priceOf() spreads over the long argument list. The main table covers day
 * counting, rate tiers, special modes and rounding. Separate tests cover non-finite rates, which
 * must give a zero result, and the overload that takes the VAT rate as text and reports a bad one
 * by throwing.
 */
#include "base/DateTimeText.h"
#include "base/Error.h"
#include "contracts/Pricing.h"

#include <QTest>

using namespace vrn;

namespace {

// An unreadable date ends the whole run through qFatal, so a typo in a row cannot pass on as the
// date value 0.
double at(const char* text) {
    double v = 0;
    if (!parseCzechDateTime(QString::fromLatin1(text), v))
        qFatal("bad date in test: %s", text);
    return v;
}

// Rows fill this by position, so the field order matters: Rates{0, 100} sets only the weekend rate
// and Rates{123.40} only the day rate. Fields left out stay 0. The discount is added to the total,
// so a reduction is entered as a negative number.
struct Rates {
    double day = 0, weekend = 0, d3 = 0, d5 = 0, special1 = 0, special2 = 0, accessory = 0,
           discount = 0;
};

TCena priceOf(QChar mode, double start, double end, const Rates& r, int vat) {
    return ComputeRentalPrice(mode, start, end, r.day, r.weekend, r.d3, r.d5, r.special1,
                              r.special2, r.accessory, r.discount, vat);
}

const Rates kExample{200, 500, 150, 100, 120, 90, 20, -50};
const Rates kNoDiscount{200, 500, 150, 100, 120, 90, 20, 0};

} // namespace

// Lets QTest store Rates as a column type. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Rates)

class TestPricing : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs its partner once per row, so
    // the two names must stay paired.
    void compute_data();
    void compute();
    void arithmeticFailureGivesZero();
    void vatRateText_data();
    void vatRateText();
};

// The values streamed into a row must follow the column order and match the column types. Plain
// string literals are stored as QString.
void TestPricing::compute_data() {
    QTest::addColumn<QChar>("mode");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<Rates>("rates");
    QTest::addColumn<int>("vat");
    // WeekendPart, DayPart, ThirdDayPart, FifthDayPart, Special1Part, Special2Part,
    // AccessoryPart, Total
    QTest::addColumn<QList<double>>("parts");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QString>("withVat");

    const double start = at("05.03.2008 10:00");
    // Five days split into tiers: 2 x 200, 2 x 150 and 1 x 100, plus accessories 5 x 20, make 900.
    // The discount of -50 leaves 850, and 850 x 1.19 = 1011.5.
    QTest::newRow("worked example, 5 days")
        << QChar('N') << start << at("10.03.2008 10:00") << kExample << 19
        << QList<double>{0, 400, 300, 100, 0, 0, 100, 850} << "850,0"
        << "0,0"
        << "1011,5";
    Rates odd = kExample;
    odd.day = 200.65;
    // Shows that VAT is taken from the rounded price: 851 x 1.19 = 1012.69 gives 1012,5, while the
    // unrounded 851.3 would lead to about 1013.05. The rounding text is the rounded price minus
    // the total, here -0,3.
    QTest::newRow("day rate 200.65")
        << QChar('N') << start << at("10.03.2008 10:00") << odd << 19
        << QList<double>{0, 401.3, 300, 100, 0, 0, 100, 851.3} << "851,0"
        << "-0,3"
        << "1012,5";
    // The accessory rate is halved along with the day rate: 100 + 10.
    QTest::newRow("3 hours: half a day")
        << QChar('N') << start << at("05.03.2008 13:00") << kNoDiscount << 19
        << QList<double>{0, 100, 0, 0, 0, 0, 10, 110} << "110,0"
        << "0,0"
        << "131,0";
    QTest::newRow("exactly 2 days") << QChar('N') << start << at("07.03.2008 10:00") << kNoDiscount
                                    << 19 << QList<double>{0, 400, 0, 0, 0, 0, 40, 440} << "440,0"
                                    << "0,0"
                                    << "523,5";
    // Four hours past a full day start another billed day, here at the third-day rate. The two
    // rows after this one pin the limit: 3 h 59 min adds nothing, 4 h adds a day.
    QTest::newRow("2 days 4 hours: 3 days")
        << QChar('N') << start << at("07.03.2008 14:00") << kNoDiscount << 19
        << QList<double>{0, 400, 150, 0, 0, 0, 60, 610} << "610,0"
        << "0,0"
        << "726,0";
    QTest::newRow("4 days 3 h 59 min: 4 days")
        << QChar('N') << start << at("09.03.2008 13:59") << kNoDiscount << 19
        << QList<double>{0, 400, 300, 0, 0, 0, 80, 780} << "780,0"
        << "0,0"
        << "928,0";
    QTest::newRow("4 days 4 h: 5 days")
        << QChar('N') << start << at("09.03.2008 14:00") << kNoDiscount << 19
        << QList<double>{0, 400, 300, 100, 0, 0, 100, 900} << "900,0"
        << "0,0"
        << "1071,0";
    // The fifth-day rate applies to day five and every later one: 6 x 100 = 600.
    QTest::newRow("10 days") << QChar('N') << start << at("15.03.2008 10:00") << kNoDiscount << 0
                             << QList<double>{0, 400, 300, 600, 0, 0, 200, 1500} << "1500,0"
                             << "0,0"
                             << "1500,0";
    // Nearly ten days still cost one weekend rate of 500, and accessories are charged for three
    // days, 3 x 20. With VAT the sum is 666.4, expected as 666,0, although a net 123.40 goes up to
    // 123,5; the two amounts do not round alike at that digit.
    QTest::newRow("weekend mode ignores the length")
        << QChar('V') << at("07.03.2008 13:00") << at("17.03.2008 08:59") << kNoDiscount << 19
        << QList<double>{500, 0, 0, 0, 0, 0, 60, 560} << "560,0"
        << "0,0"
        << "666,0";
    // Special rates have no tiers: 3 x 120 = 360. The mode letter is case-sensitive, as the next
    // row gets the other rate with a small s.
    QTest::newRow("special rate 1 (S)")
        << QChar('S') << start << at("08.03.2008 10:00") << kNoDiscount << 19
        << QList<double>{0, 0, 0, 0, 360, 0, 60, 420} << "420,0"
        << "0,0"
        << "500,0";
    QTest::newRow("special rate 2 (s)")
        << QChar('s') << start << at("08.03.2008 10:00") << kNoDiscount << 19
        << QList<double>{0, 0, 0, 0, 0, 270, 60, 330} << "330,0"
        << "0,0"
        << "392,5";
    QTest::newRow("unknown code counts as N")
        << QChar('X') << start << at("07.03.2008 10:00") << kNoDiscount << 19
        << QList<double>{0, 400, 0, 0, 0, 0, 40, 440} << "440,0"
        << "0,0"
        << "523,5";
    // 1.05 has no exact binary form: 100 x 1.05 must still give 105, not 104.
    QTest::newRow("weekend 100 at 5 %")
        << QChar('V') << at("07.03.2008 16:00") << at("10.03.2008 08:00") << Rates{0, 100} << 5
        << QList<double>{100, 0, 0, 0, 0, 0, 0, 100} << "100,0"
        << "0,0"
        << "105,0";
    // Price rounding digits 4 and 8 on one day at a given day rate.
    QTest::newRow("123.40 rounds up to 123.50")
        << QChar('N') << start << at("06.03.2008 10:00") << Rates{123.40} << 0
        << QList<double>{0, 123.40, 0, 0, 0, 0, 0, 123.40} << "123,5"
        << "0,1"
        << "123,5";
    QTest::newRow("123.80 rounds to 124")
        << QChar('N') << start << at("06.03.2008 10:00") << Rates{123.80} << 0
        << QList<double>{0, 123.80, 0, 0, 0, 0, 0, 123.80} << "124,0"
        << "0,2"
        << "124,0";
    QTest::newRow("123.30 rounds down")
        << QChar('N') << start << at("06.03.2008 10:00") << Rates{123.30} << 0
        << QList<double>{0, 123.30, 0, 0, 0, 0, 0, 123.30} << "123,0"
        << "-0,3"
        << "123,0";
    // A discount larger than the price: truncation toward zero, then the half crown added.
    Rates bigDiscount;
    bigDiscount.day = 100;
    bigDiscount.discount = -112.45;
    // The total is 100 - 112.45 = -12.45. Cutting gives -12 and the half crown makes -11.5, a
    // rounding difference of 0.95 printed as 1,0. With 10 % VAT, -12.65 takes the same path and
    // ends at -11,5 again.
    QTest::newRow("negative total") << QChar('N') << start << at("06.03.2008 10:00") << bigDiscount
                                    << 10 << QList<double>{0, 100, 0, 0, 0, 0, 0, -12.45} << "-11,5"
                                    << "1,0"
                                    << "-11,5";
    QTest::newRow("end before start bills nothing")
        << QChar('N') << start << at("04.03.2008 10:00") << kNoDiscount << 19
        << QList<double>{0, 0, 0, 0, 0, 0, 0, 0} << "0,0"
        << "0,0"
        << "0,0";
}

void TestPricing::compute() {
    QFETCH(QChar, mode);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(Rates, rates);
    QFETCH(int, vat);
    QFETCH(QList<double>, parts);
    QFETCH(QString, price);
    QFETCH(QString, rounding);
    QFETCH(QString, withVat);

    const TCena c = priceOf(mode, start, end, rates, vat);
    const QList<double> got{c.WeekendPart,  c.DayPart,      c.ThirdDayPart,  c.FifthDayPart,
                            c.Special1Part, c.Special2Part, c.AccessoryPart, c.Total};
    // Must come before the loop, which indexes parts by the positions of got; a failed QCOMPARE
    // leaves the function.
    QCOMPARE(got.size(), parts.size());
    // Adding 1 to both sides is needed because qFuzzyCompare is relative and does not work when
    // one value is 0, as many parts here are.
    for (qsizetype i = 0; i < got.size(); ++i) {
        // Fuzzy per amount: 851.3 is the sum of products formed in extended precision.
        if (!qFuzzyCompare(1 + got[i], 1 + parts[i]))
            QFAIL(qPrintable(QStringLiteral("amount %1: got %2, expected %3")
                                 .arg(i)
                                 .arg(got[i], 0, 'g', 17)
                                 .arg(parts[i], 0, 'g', 17)));
    }
    QCOMPARE(c.PriceText, price);
    QCOMPARE(c.RoundingText, rounding);
    QCOMPARE(c.PriceWithVatText, withVat);
}

// One non-finite rate must clear the whole result, not just its own part. With an infinite day
// rate the accessories, otherwise 2 x 20 = 40, are expected as 0 too; with a NaN accessory rate
// the special part, otherwise 2 x 120 = 240, is.
void TestPricing::arithmeticFailureGivesZero() {
    Rates broken = kNoDiscount;
    broken.day = qInf();
    const TCena c = priceOf(QChar('N'), at("05.03.2008 10:00"), at("07.03.2008 10:00"), broken, 19);
    QCOMPARE(c.DayPart, 0.0);
    QCOMPARE(c.AccessoryPart, 0.0);
    QCOMPARE(c.Total, 0.0);
    QCOMPARE(c.PriceText, QStringLiteral("0,0"));
    QCOMPARE(c.RoundingText, QStringLiteral("0,0"));
    QCOMPARE(c.PriceWithVatText, QStringLiteral("0,0"));

    broken = kNoDiscount;
    broken.accessory = qQNaN();
    const TCena n = priceOf(QChar('S'), at("05.03.2008 10:00"), at("07.03.2008 10:00"), broken, 19);
    QCOMPARE(n.Special1Part, 0.0);
    QCOMPARE(n.PriceText, QStringLiteral("0,0"));
}

// Blanks around the number are accepted, but a decimal part, a percent sign or an empty text is
// not. Failing rows leave withVat empty, since the call throws before it is compared.
void TestPricing::vatRateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("withVat");

    QTest::newRow("19") << QStringLiteral("19") << true << QStringLiteral("1011,5");
    QTest::newRow("blanks") << QStringLiteral(" 19 ") << true << QStringLiteral("1011,5");
    QTest::newRow("zero") << QStringLiteral("0") << true << QStringLiteral("850,0");
    QTest::newRow("decimal") << QStringLiteral("19,5") << false << QString();
    QTest::newRow("point") << QStringLiteral("19.0") << false << QString();
    QTest::newRow("percent") << QStringLiteral("19 %") << false << QString();
    QTest::newRow("empty") << QString() << false << QString();
}

void TestPricing::vatRateText() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, withVat);
    const Rates r = kExample;
    try {
        const TCena c = ComputeRentalPrice(QChar('N'), at("05.03.2008 10:00"),
                                           at("10.03.2008 10:00"), r.day, r.weekend, r.d3, r.d5,
                                           r.special1, r.special2, r.accessory, r.discount, text);
        // Reached only if the call did not throw, so a row marked as failing is caught here. The
        // catch block holds the opposite check and also wants the message to name DPH, the Czech
        // term for VAT.
        QVERIFY2(ok, "a VAT rate that is not a whole number must fail");
        QCOMPARE(c.PriceWithVatText, withVat);
    } catch (const Error& e) {
        QVERIFY2(!ok, qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("DPH")));
    }
}

// The guiless variant runs on QCoreApplication, so no display is needed. The moc include below it
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPricing)
#include "test_pricing.moc"
