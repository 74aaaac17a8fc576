/*
 * Checks money rounding, VAT, rental day counts, and the reading and writing of amounts against
 * fixed expected results. A data slot fills a table, and the test slot of the same name fetches
 * one row by column name and calls the code with it; the remaining slots assert directly. Amounts
 * are held as whole haléře, hundredths of a crown, and doubles come in through conversions that
 * round. Failure has two forms: text and floating input yield an empty optional or false, while
 * integer arithmetic outside the storable range throws Error. The slots share no state, so their
 * order does not matter.
 */
#include "base/Money.h"
#include "base/MoneyRules.h"

#include "base/Error.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace vrn;

namespace {

// Durations are fractions of a day, so a minute is 1/1440. Neither this nor an hour is exact in
// binary, which is why the day and duration rules have to round to minutes.
constexpr double kMinute = 1.0 / 1440;
constexpr double kHour = 1.0 / 24;
// The limit is 92233720368547758 haléře. Times 100 it gives 9223372036854775800, which still fits
// a qint64, so an amount within the limit can be stored in ten-thousandths without overflow.
constexpr qint64 kMax = Money::kMaxHalere;

// Keeps the expected values short. It throws Error for a count beyond kMax on either side, so it
// can also stand inside the exception checks.
Money h(qint64 halere) {
    return Money::fromHalere(halere);
}

} // namespace

// Qt Test runs the private slots and pairs a slot with its table by the _data suffix. A renamed
// test slot must keep its table's name in step, or its QFETCH calls find no data.
class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void roundToHalf_data();
    void roundToHalf();
    void priceWithVat_data();
    void priceWithVat();
    void countRentalDays_data();
    void countRentalDays();
    void durationTexts_data();
    void durationTexts();
    void formatAmount_data();
    void formatAmount();
    void formatTotal_data();
    void formatTotal();
    void formatFixedAndPlain();
    void parseAmount_data();
    void parseAmount();
    void moneyParse_data();
    void moneyParse();
    void moneyTexts_data();
    void moneyTexts();
    void storedAndFloatingForms();
    void exactRoundings_data();
    void exactRoundings();
    void exactRuleMatchesTheDigitTables();
    void arithmeticKeepsEveryHaler();
};

// The expected results follow one scheme: cut the amount to whole crowns W, take the tenths digit
// of the rounded decimals, then add nothing, a half or a whole crown. Contract adds the half for
// digits 5 to 7 and the whole for 8 and 9. Price starts the half at 4. Cash gives the half for 4
// to 8 and the whole only for 9.
void TestMoney::roundToHalf_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("contract");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("cash");

    QTest::newRow("123.35") << 123.35 << 123.00 << 123.00 << 123.00;
    QTest::newRow("123.40") << 123.40 << 123.00 << 123.50 << 123.50;
    QTest::newRow("123.47") << 123.47 << 123.00 << 123.50 << 123.50;
    QTest::newRow("123.50") << 123.50 << 123.50 << 123.50 << 123.50;
    QTest::newRow("123.79") << 123.79 << 123.50 << 123.50 << 123.50;
    // Digit 8 separates the variants: Contract and Price add a whole crown to 123, while Cash
    // still adds a half.
    QTest::newRow("123.80") << 123.80 << 124.00 << 124.00 << 123.50;
    QTest::newRow("123.85") << 123.85 << 124.00 << 124.00 << 123.50;
    QTest::newRow("123.99") << 123.99 << 124.00 << 124.00 << 124.00;
    // Digit 9 adds a whole crown to W = 99 in all three columns, so the result moves to three
    // digits.
    QTest::newRow("99.95") << 99.95 << 100.00 << 100.00 << 100.00;
    // Hundredths text 1300 carries into the crowns: tenths digit 0, W stays 12.
    QTest::newRow("12.996") << 12.996 << 12.00 << 12.00 << 13.00;
    QTest::newRow("0.05") << 0.05 << 0.00 << 0.00 << 0.00;
    QTest::newRow("below a tenth") << 0.09 << 0.00 << 0.00 << 0.00;
    QTest::newRow("whole") << 850.0 << 850.0 << 850.0 << 850.0;
    // The product 103.7 x 1.19 is 123.403, whose digit 4 is too small for Contract but enough for
    // Price and Cash.
    QTest::newRow("123.403 (contract 103.7 + 19 %)") << 123.403 << 123.00 << 123.50 << 123.50;
    QTest::newRow("1011.5") << 1011.5 << 1011.5 << 1011.5 << 1011.5;
    QTest::newRow("146.94") << 146.94 << 147.00 << 147.00 << 147.00;
    QTest::newRow("146.45") << 146.45 << 146.00 << 146.50 << 146.50;
    QTest::newRow("146.55") << 146.55 << 146.50 << 146.50 << 146.50;
    // Negative: W toward zero, the half or whole crown still added.
    QTest::newRow("-12.45") << -12.45 << -12.00 << -11.50 << -11.50;
    // W is -12 and digit 9 adds a whole crown upward, giving -11. Rounding by magnitude would give
    // -13 instead.
    QTest::newRow("-12.90") << -12.90 << -11.00 << -11.00 << -11.00;
    // Four decimals for cash: 0.39996 is 0.4000, digit 4.
    QTest::newRow("0.39996") << 0.39996 << 0.00 << 0.50 << 0.50;
}

// Vat has no column of its own because it must agree with Contract on every row. The floating
// overload returns an optional, and dereferencing it relies on the rows holding finite amounts
// within range.
void TestMoney::roundToHalf() {
    QFETCH(double, x);
    QFETCH(double, contract);
    QFETCH(double, price);
    QFETCH(double, cash);
    QCOMPARE(Money::roundToHalf(x, RoundVariant::Contract)->toDouble(), contract);
    QCOMPARE(Money::roundToHalf(x, RoundVariant::Vat)->toDouble(), contract);
    QCOMPARE(Money::roundToHalf(x, RoundVariant::Price)->toDouble(), price);
    QCOMPARE(Money::roundToHalf(x, RoundVariant::Cash)->toDouble(), cash);
}

// The one VAT product every caller rounds by its own variant: a contract, a sale, a price.
void TestMoney::priceWithVat_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("rate");
    // The variant travels as an int and is cast back to RoundVariant in the test, so the enum
    // needs no handling as a column type.
    QTest::addColumn<int>("variant");
    QTest::addColumn<double>("rounded");
    QTest::newRow("21 % of 100") << 100.0 << 21 << int(RoundVariant::Contract) << 121.0;
    // A zero rate leaves 99.3 as it is, but the rounding still applies: digit 3 adds nothing to
    // 99.
    QTest::newRow("no VAT") << 99.3 << 0 << int(RoundVariant::Contract) << 99.0;
    // 123.45 x 1.15 = 141.9675: tenths digit 9 goes up a whole crown, 7 only half for Cash.
    QTest::newRow("contract 15 %") << 123.45 << 15 << int(RoundVariant::Contract) << 142.0;
    QTest::newRow("cash 15 %") << 123.45 << 15 << int(RoundVariant::Cash) << 142.0;
    // 10.7 x 1.10 is 11.77, and digit 7 adds a half crown to 11.
    QTest::newRow("cash 10 %") << 10.7 << 10 << int(RoundVariant::Cash) << 11.5;
    // 0.1 x 1.19 is 0.119, and digit 1 adds nothing to W = 0.
    QTest::newRow("price 19 %") << 0.1 << 19 << int(RoundVariant::Vat) << 0.0;
    // The half crown is added to a negative amount too: -60.5 cut to -60, then + 0.5.
    QTest::newRow("negative") << -50.0 << 21 << int(RoundVariant::Contract) << -59.5;
    // Binary 1.05 is below 1.05: the product 104.99999… stands for 105.
    QTest::newRow("5 % of 100") << 100.0 << 5 << int(RoundVariant::Contract) << 105.0;
    // The product must count as 105 before the crowns are cut. Cutting 104.99999… first would
    // leave W = 104, while its rounded decimals show digit 0, and the result would be a crown too
    // low.
    QTest::newRow("5 % of 100, price") << 100.0 << 5 << int(RoundVariant::Vat) << 105.0;
    QTest::newRow("15 % of 20") << 20.0 << 15 << int(RoundVariant::Cash) << 23.0;
}

// WithVat multiplies without the half-crown step, and roundToHalf applies it afterwards. Keeping
// the two apart lets one product serve callers with different variants.
void TestMoney::priceWithVat() {
    QFETCH(double, amount);
    QFETCH(int, rate);
    QFETCH(int, variant);
    QFETCH(double, rounded);
    QCOMPARE(Money::roundToHalf(WithVat(amount, rate), RoundVariant(variant))->toDouble(), rounded);
}

// A remainder of four hours or more counts as a further day, a shorter one adds nothing. A rental
// without a whole day still costs half a day below four hours.
void TestMoney::countRentalDays_data() {
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("days");

    // A zero duration is charged the half-day minimum; zero days come only from an end before the
    // start, as the last row shows.
    QTest::newRow("nothing") << 0.0 << 0.5;
    QTest::newRow("3 h 59 min") << 3 * kHour + 59 * kMinute << 0.5;
    QTest::newRow("4 h") << 4 * kHour << 1.0;
    QTest::newRow("23 h 59 min") << 23 * kHour + 59 * kMinute << 1.0;
    QTest::newRow("1 day") << 1.0 << 1.0;
    // The half day is a minimum for short rentals, not a surcharge: with one full day counted, the
    // extra 3 h 59 min are free.
    QTest::newRow("1 day 3 h 59 min") << 1 + 3 * kHour + 59 * kMinute << 1.0;
    QTest::newRow("1 day 4 h") << 1 + 4 * kHour << 2.0;
    QTest::newRow("2 days") << 2.0 << 2.0;
    QTest::newRow("2 days 4 h") << 2 + 4 * kHour << 3.0;
    QTest::newRow("4 days 3 h 59 min") << 4 + 3 * kHour + 59 * kMinute << 4.0;
    QTest::newRow("4 days 4 h") << 4 + 4 * kHour << 5.0;
    // 3 h 59 min 30 s rounds to 4 h 0 min: the minutes are rounded before the hours are taken.
    QTest::newRow("3 h 59 min 31 s") << 3 * kHour + (59 + 31.0 / 60) * kMinute << 1.0;
    // Counterpart of the row above: 29 seconds round down to 3 h 59 min, so the four-hour limit is
    // not reached.
    QTest::newRow("3 h 59 min 29 s") << 3 * kHour + (59 + 29.0 / 60) * kMinute << 0.5;
    QTest::newRow("end before start") << -1.5 << 0.0;
}

void TestMoney::countRentalDays() {
    QFETCH(double, duration);
    QFETCH(double, days);
    // Real date-time values, so the difference carries the rounding of a stored date.
    const double start = 39512 + 10 * kHour; // 5.3.2008 10:00
    // Near day 39512 neighbouring doubles lie about 0.6 microseconds apart, so end minus start can
    // miss an exact 4 h slightly. Rounding to minutes absorbs this; comparing the raw difference
    // with 4/24 could lose a day.
    QCOMPARE(CountRentalDays(start, start + duration), days);
}

// The two texts round separately: the words go to whole minutes, the number to three decimals. For
// the first row 2 + 5/24 + 7/1440 is 2.21319…, written as 2,213.
void TestMoney::durationTexts_data() {
    QTest::addColumn<double>("duration");
    QTest::addColumn<QString>("duration_text");
    QTest::addColumn<QString>("days_text");

    QTest::newRow("2 d 5 h 7 min")
        << 2 + 5 * kHour + 7 * kMinute << QStringLiteral("2 dní, 5 hodin a 7 minut")
        << QStringLiteral("2,213");
    QTest::newRow("2 d 6 h") << 2.25 << QStringLiteral("2 dní, 6 hodin a 0 minut")
                             << QStringLiteral("2,250");
    QTest::newRow("3 h") << 3 * kHour << QStringLiteral("0 dní, 3 hodin a 0 minut")
                         << QStringLiteral("0,125");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0 dní, 0 hodin a 0 minut")
                          << QStringLiteral("0,000");
    // One second short of a day: the minutes round to 1440.
    QTest::newRow("0.999999") << 0.999999 << QStringLiteral("0 dní, 24 hodin a 0 minut")
                              << QStringLiteral("1,000");
    // 29 seconds are under half a minute and vanish from the words; as 0.00034 of a day they
    // vanish from the three decimals as well.
    QTest::newRow("seconds are rounded")
        << 1 + 29.0 / 86400 << QStringLiteral("1 dní, 0 hodin a 0 minut")
        << QStringLiteral("1,000");
    // The parts are split from the magnitude and a single minus is put in front. Flooring -1.083
    // instead would give -2 days and 22 hours.
    QTest::newRow("negative") << -(1 + 2 * kHour) << QStringLiteral("-1 dní, 2 hodin a 0 minut")
                              << QStringLiteral("-1,083");
}

void TestMoney::durationTexts() {
    QFETCH(double, duration);
    QFETCH(QString, duration_text);
    QFETCH(QString, days_text);
    QCOMPARE(FormatDuration(duration), duration_text);
    QCOMPARE(FormatDays(duration), days_text);
}

// The doubles pass through Money::fromDouble first, so these rows cover the rounding to haléře as
// well as the grouping of thousands by points.
void TestMoney::formatAmount_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");

    QTest::newRow("millions") << 1234567.5 << QStringLiteral("1.234.567,50");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
    QTest::newRow("12") << 12.0 << QStringLiteral("12,00");
    QTest::newRow("-0.5") << -0.5 << QStringLiteral("-0,50");
    QTest::newRow("-1000") << -1000.0 << QStringLiteral("-1.000,00");
    QTest::newRow("999") << 999.0 << QStringLiteral("999,00");
    QTest::newRow("maximum") << 999999999.99 << QStringLiteral("999.999.999,99");
    QTest::newRow("rounded up") << 0.125 << QStringLiteral("0,13");
    // The double nearest to 1.005 lies slightly below it, so plain rounding of the binary value
    // would give 1,00. The conversion has to round the decimal number the double stands for.
    QTest::newRow("decimal half") << 1.005 << QStringLiteral("1,01");
    // 999.996 becomes 100000 haléře before the text is built. Grouping the digits before rounding
    // would miss the new thousands point.
    QTest::newRow("carry into thousands") << 999.996 << QStringLiteral("1.000,00");
    // The amount rounds to zero haléře, and an integer zero carries no sign, so no minus can
    // appear.
    QTest::newRow("no negative zero") << -0.004 << QStringLiteral("0,00");
}

void TestMoney::formatAmount() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(Money::fromDouble(x)->amountText(), text);
}

// A total is rounded to tenths with halves away from zero, yet written with two decimals, so the
// last digit is a padding zero. Thousands are not grouped.
void TestMoney::formatTotal_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");

    QTest::newRow("12.34") << 12.34 << QStringLiteral("12,30");
    QTest::newRow("1500") << 1500.0 << QStringLiteral("1500,00");
    QTest::newRow("12.35") << 12.35 << QStringLiteral("12,40");
    // -250.25 lies halfway between two tenths and moves away from zero to -250,30.
    QTest::newRow("negative") << -250.25 << QStringLiteral("-250,30");
    QTest::newRow("large, no separator") << 1234567.0 << QStringLiteral("1234567,00");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
}

void TestMoney::formatTotal() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(Money::fromDouble(x)->totalText(), text);
}

void TestMoney::formatFixedAndPlain() {
    QCOMPARE(FormatFixed(123.5, 1), QStringLiteral("123,5"));
    // The subtraction leaves -0.29999999999995…, not -0.3; rounding to one decimal hides the
    // error.
    QCOMPARE(FormatFixed(851.0 - 851.3, 1), QStringLiteral("-0,3"));
    // A value that rounds to zero must drop its minus, though the double itself is negative.
    QCOMPARE(FormatFixed(-0.04, 1), QStringLiteral("0,0"));
    QCOMPARE(FormatFixed(3.0, 1), QStringLiteral("3,0"));
    QCOMPARE(FormatFixed(7.0, 0), QStringLiteral("7"));
    QCOMPARE(FormatPlain(113.3), QStringLiteral("113,3"));
    // FormatPlain writes just the decimals the value needs, while FormatFixed above pads 3.0 to
    // the requested count.
    QCOMPARE(FormatPlain(150.0), QStringLiteral("150"));
    QCOMPARE(FormatPlain(-0.5), QStringLiteral("-0,5"));
    QCOMPARE(FormatPlain(851.0 + 50.0), QStringLiteral("901"));
}

void TestMoney::parseAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("comma") << QStringLiteral("12,5") << true << 12.5;
    QTest::newRow("point") << QStringLiteral("12.5") << true << 12.5;
    QTest::newRow("whole") << QStringLiteral("200") << true << 200.0;
    QTest::newRow("negative") << QStringLiteral("-50") << true << -50.0;
    QTest::newRow("plus") << QStringLiteral("+20,25") << true << 20.25;
    QTest::newRow("blanks") << QStringLiteral("  7,0 ") << true << 7.0;
    QTest::newRow("leading comma") << QStringLiteral(",5") << true << 0.5;
    QTest::newRow("exponent") << QStringLiteral("1E3") << true << 1000.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0;
    // A point is a decimal separator here and not a thousands mark, so a second one makes the text
    // invalid. The next row fails for the same reason, mixing a point with a comma.
    QTest::newRow("two points") << QStringLiteral("1.000.5") << false << 0.0;
    QTest::newRow("thousands and comma") << QStringLiteral("1.000,5") << false << 0.0;
    QTest::newRow("inner blank") << QStringLiteral("1 000") << false << 0.0;
    QTest::newRow("unit") << QStringLiteral("12 Kč") << false << 0.0;
    QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
    // The text is well formed, but the value exceeds the range of a double and must be refused
    // rather than returned as infinity.
    QTest::newRow("overflow") << QStringLiteral("1e999") << false << 0.0;
}

void TestMoney::parseAmount() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The preset value shows whether a refused text touched the output. Callers may rely on the
    // variable keeping its old content when the result is false.
    double out = -12345;
    QCOMPARE(ParseAmount(text, out), ok);
    QCOMPARE(out, ok ? value : -12345.0);
}

// The syntaxes differ in what they admit: Number takes a point and an exponent, Decimal takes a
// point but no exponent, CommaOnly refuses the point.
void TestMoney::moneyParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("syntax");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("halere");
    const int number = int(AmountSyntax::Number);
    const int decimal = int(AmountSyntax::Decimal);
    const int comma = int(AmountSyntax::CommaOnly);

    // Qt Test turns a char literal into a QString for the text column. The qint64 casts are needed
    // because a value must match its column's type exactly.
    QTest::newRow("comma") << "1234,56" << number << true << qint64(123456);
    QTest::newRow("plus") << "+0,5" << number << true << qint64(50);
    QTest::newRow("blanks around") << "  7,0 " << comma << true << qint64(700);
    QTest::newRow("leading comma") << ",5" << comma << true << qint64(50);
    QTest::newRow("trailing comma") << "5," << comma << true << qint64(500);
    // The zeros make the text longer than any storable amount, but the limit applies to the value
    // and not to the number of digits.
    QTest::newRow("leading zeros") << "0000000000000000000012,5" << comma << true << qint64(1250);
    QTest::newRow("-0") << "-0" << number << true << qint64(0);
    QTest::newRow("-0,004 is no negative amount") << "-0,004" << number << true << qint64(0);
    // Decimals beyond the haléř round half away from zero, read exactly (no binary 1.995).
    QTest::newRow("0,005 up") << "0,005" << number << true << qint64(1);
    QTest::newRow("-0,005 down") << "-0,005" << number << true << qint64(-1);
    QTest::newRow("just below a half") << "0,0049999" << number << true << qint64(0);
    // 1,995 is 199.5 haléře, a true half in decimal, so it rounds to 200.
    QTest::newRow("1,995") << "1,995" << number << true << qint64(200);
    QTest::newRow("-2,345") << "-2,345" << number << true << qint64(-235);
    QTest::newRow("many decimals") << "0,123456789" << number << true << qint64(12);
    QTest::newRow("point as comma") << "12.5" << number << true << qint64(1250);
    QTest::newRow("point where allowed") << "12.5" << decimal << true << qint64(1250);
    QTest::newRow("point refused") << "12.5" << comma << false << qint64(0);
    QTest::newRow("exponent") << "1E3" << number << true << qint64(100000);
    QTest::newRow("negative exponent") << "2,5e-1" << number << true << qint64(25);
    // 5e-3 is 0.005 crowns, half a haléř, and rounds up to 1. The exponent has to be applied
    // before the rounding.
    QTest::newRow("exponent to a half haléř") << "5e-3" << number << true << qint64(1);
    QTest::newRow("exponent refused") << "1E3" << decimal << false << qint64(0);
    // An exponent far below the haléř is valid and gives zero, whereas the equally large positive
    // one in the next row has no storable value.
    QTest::newRow("vanishing exponent") << "1e-999" << number << true << qint64(0);
    QTest::newRow("overflowing exponent") << "1e999" << number << false << qint64(0);
    QTest::newRow("largest storable") << "922337203685477,58" << comma << true << kMax;
    QTest::newRow("largest negative") << "-922337203685477,58" << comma << true << -kMax;
    // The range is checked after rounding: 92233720368547758.5 haléře round to one more than kMax,
    // so the text is refused.
    QTest::newRow("rounds beyond the largest")
        << "922337203685477,585" << comma << false << qint64(0);
    // 10^15 crowns are 10^17 haléře, which fit a qint64 but exceed kMax.
    QTest::newRow("sixteen digits") << "1000000000000000" << comma << false << qint64(0);
    QTest::newRow("thousands and comma") << "1.000,5" << number << false << qint64(0);
    QTest::newRow("two points") << "1.000.5" << number << false << qint64(0);
    QTest::newRow("thousands blank") << "1 000" << number << false << qint64(0);
    QTest::newRow("comma alone") << "," << number << false << qint64(0);
    QTest::newRow("empty") << "" << number << false << qint64(0);
    QTest::newRow("letters") << "abc" << number << false << qint64(0);
    QTest::newRow("infinity") << "inf" << number << false << qint64(0);
    QTest::newRow("two signs") << "--5" << number << false << qint64(0);
    QTest::newRow("sign after") << "5-" << number << false << qint64(0);
}

void TestMoney::moneyParse() {
    QFETCH(QString, text);
    QFETCH(int, syntax);
    QFETCH(bool, ok);
    QFETCH(qint64, halere);
    const std::optional<Money> m = Money::parse(text, AmountSyntax(syntax));
    QCOMPARE(m.has_value(), ok);
    // On refused rows the zero in the halere column is a filler, so the value is compared only
    // when there is one.
    if (m)
        QCOMPARE(m->halere(), halere);
}

// Six texts come from one amount. The total and tenths columns round to one decimal, while fixed
// and plain keep both haléř digits; plain drops trailing zeros, and the pointed form keeps at
// least one decimal without rounding.
void TestMoney::moneyTexts_data() {
    QTest::addColumn<qint64>("halere");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("tenths");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("pointed"); // plainText('.', 1)
    QTest::newRow("millions") << qint64(123456750) << "1.234.567,50"
                              << "1234567,50"
                              << "1234567,50"
                              << "1234567,5"
                              << "1234567,5"
                              << "1234567.5";
    QTest::newRow("zero") << qint64(0) << "0,00"
                          << "0,00"
                          << "0,00"
                          << "0,0"
                          << "0"
                          << "0.0";
    QTest::newRow("negative half") << qint64(-50) << "-0,50"
                                   << "-0,50"
                                   << "-0,50"
                                   << "-0,5"
                                   << "-0,5"
                                   << "-0.5";
    // The minus depends on the digits that are written: -0,04 keeps it, but rounded to tenths the
    // same amount is zero and loses it.
    QTest::newRow("no minus on a zero rounding") << qint64(-4) << "-0,04"
                                                 << "0,00"
                                                 << "-0,04"
                                                 << "0,0"
                                                 << "-0,04"
                                                 << "-0.04";
    // 1235 haléře are 123.5 tenths; the half goes up to 124, written 12,40 or 12,4.
    QTest::newRow(".x5 goes up") << qint64(1235) << "12,35"
                                 << "12,40"
                                 << "12,35"
                                 << "12,4"
                                 << "12,35"
                                 << "12.35";
    QTest::newRow("negative .x5 goes down") << qint64(-1225) << "-12,25"
                                            << "-12,30"
                                            << "-12,25"
                                            << "-12,3"
                                            << "-12,25"
                                            << "-12.25";
    // 999.99 rounds to 10000 tenths, so the carry adds a digit to the crowns.
    QTest::newRow("carry into thousands") << qint64(99999) << "999,99"
                                          << "1000,00"
                                          << "999,99"
                                          << "1000,0"
                                          << "999,99"
                                          << "999.99";
    QTest::newRow("thousand") << qint64(100000) << "1.000,00"
                              << "1000,00"
                              << "1000,00"
                              << "1000,0"
                              << "1000"
                              << "1000.0";
    // The rounded total stands for 92233720368547760 haléře, more than kMax. It can exist only as
    // text: building a Money from the rounded number would throw.
    QTest::newRow("largest") << kMax << "922.337.203.685.477,58"
                             << "922337203685477,60"
                             << "922337203685477,58"
                             << "922337203685477,6"
                             << "922337203685477,58"
                             << "922337203685477.58";
    QTest::newRow("largest negative") << -kMax << "-922.337.203.685.477,58"
                                      << "-922337203685477,60"
                                      << "-922337203685477,58"
                                      << "-922337203685477,6"
                                      << "-922337203685477,58"
                                      << "-922337203685477.58";
}

void TestMoney::moneyTexts() {
    QFETCH(qint64, halere);
    QFETCH(QString, amount);
    QFETCH(QString, total);
    QFETCH(QString, fixed);
    QFETCH(QString, tenths);
    QFETCH(QString, plain);
    QFETCH(QString, pointed);
    const Money m = h(halere);
    QCOMPARE(m.amountText(), amount);
    QCOMPARE(m.totalText(), total);
    QCOMPARE(m.fixedText(), fixed);
    QCOMPARE(m.fixedText(1), tenths);
    QCOMPARE(m.plainText(), plain);
    QCOMPARE(m.plainText(QLatin1Char('.'), 1), pointed);
    // What the program writes into a field reads back whole.
    QCOMPARE(Money::parse(plain, AmountSyntax::CommaOnly), m);
    // The reading back works because plainText with a minimum of one decimal pads but does not
    // round; 12.35 keeps both digits.
    QCOMPARE(Money::parse(pointed, AmountSyntax::Decimal), m);
}

void TestMoney::storedAndFloatingForms() {
    // A stored amount has ten-thousandths: read to the haléř, halves away from zero.
    QCOMPARE(Money::fromStored(50), h(1));
    // 49 ten-thousandths are just under half a haléř and drop to zero; 50 in the line above is the
    // half that goes up.
    QCOMPARE(Money::fromStored(49), h(0));
    QCOMPARE(Money::fromStored(-50), h(-1));
    QCOMPARE(Money::fromStored(-49), h(0));
    QCOMPARE(Money::fromStored(12345675000), h(123456750));
    // The largest qint64 is 92233720368547758.07 haléře, so it rounds down to kMax. Adding 50
    // before dividing by 100 would overflow at this end of the range, and the lowest value is the
    // mirror case.
    QCOMPARE(Money::fromStored(std::numeric_limits<qint64>::max()), h(kMax));
    QCOMPARE(Money::fromStored(std::numeric_limits<qint64>::min()), h(-kMax));
    // -kMax times 100 is -9223372036854775800, eight above the lowest qint64, so the conversion
    // cannot overflow.
    QCOMPARE(h(-kMax).toStored(), -kMax * 100);
    QCOMPARE(h(1234).toStored(), 123400);

    QCOMPARE(Money::fromDouble(1.005), h(101));
    QCOMPARE(Money::fromDouble(-12.345), h(-1235));
    QCOMPARE(Money::fromDouble(-0.004), h(0));
    QVERIFY(!Money::fromDouble(std::nan("")));
    QVERIFY(!Money::fromDouble(std::numeric_limits<double>::infinity()));
    // 1e20 crowns are finite but beyond kMax; the floating entry reports this with an empty result
    // and not with an exception.
    QVERIFY(!Money::fromDouble(1e20));
}

// A row's amount is scaled divided by ten to the power of decimals: 12345 with 2 is 123.45, and
// 1233999 with 4 is 123.3999. The expected result is in haléře.
void TestMoney::exactRoundings_data() {
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("variant");
    QTest::addColumn<qint64>("halere");
    const int contract = int(RoundVariant::Contract);
    const int price = int(RoundVariant::Price);
    const int cash = int(RoundVariant::Cash);

    QTest::newRow("contract digit 4") << qint64(12345) << 2 << contract << qint64(12300);
    QTest::newRow("contract digit 5") << qint64(12350) << 2 << contract << qint64(12350);
    QTest::newRow("contract digit 7") << qint64(12379) << 2 << contract << qint64(12350);
    QTest::newRow("contract digit 8") << qint64(12380) << 2 << contract << qint64(12400);
    QTest::newRow("price digit 3") << qint64(12339) << 2 << price << qint64(12300);
    QTest::newRow("price digit 4") << qint64(12340) << 2 << price << qint64(12350);
    QTest::newRow("negative contract") << qint64(-1245) << 2 << contract << qint64(-1200);
    // W is -1200 haléře and digit 4 adds 50 upward, giving -1150.
    QTest::newRow("negative price adds upward") << qint64(-1245) << 2 << price << qint64(-1150);
    QTest::newRow("negative price digit 9") << qint64(-1290) << 2 << price << qint64(-1100);
    // Hundredths read from four decimals, halves to even.
    QTest::newRow("0,4950 ties to 50") << qint64(4950) << 4 << contract << qint64(50);
    QTest::newRow("0,4850 ties to 48") << qint64(4850) << 4 << contract << qint64(0);
    QTest::newRow("0,7950 ties to 80") << qint64(7950) << 4 << contract << qint64(100);
    QTest::newRow("0,7850 ties to 78") << qint64(7850) << 4 << contract << qint64(50);
    QTest::newRow("-0,4950") << qint64(-4950) << 4 << contract << qint64(50);
    // 999.5 hundredths tie to the even 1000, so the digit is 0. W was cut from the unrounded
    // amount and stays 9, hence 900 and not 1000.
    QTest::newRow("9,9950 carries, adds nothing") << qint64(99950) << 4 << contract << qint64(900);
    QTest::newRow("cash 123,3999") << qint64(1233999) << 4 << cash << qint64(12300);
    QTest::newRow("cash 123,4") << qint64(1234000) << 4 << cash << qint64(12350);
    QTest::newRow("cash 123,8999") << qint64(1238999) << 4 << cash << qint64(12350);
    QTest::newRow("cash 123,9") << qint64(1239000) << 4 << cash << qint64(12400);
    // W is -123 and digit 9 adds a whole crown, which leads to -122.
    QTest::newRow("cash -123,9") << qint64(-1239000) << 4 << cash << qint64(-12200);
    // Four decimals read from six, halves to even.
    QTest::newRow("cash x.399949") << qint64(123399949) << 6 << cash << qint64(12300);
    // 1233999.5 ten-thousandths tie to the even 1234000, which lifts the digit from 3 to 4 and
    // adds the half crown.
    QTest::newRow("cash x.399950") << qint64(123399950) << 6 << cash << qint64(12350);
    QTest::newRow("cash x.899949") << qint64(123899949) << 6 << cash << qint64(12350);
    QTest::newRow("cash x.899950") << qint64(123899950) << 6 << cash << qint64(12400);
    QTest::newRow("cash x.999949") << qint64(123999949) << 6 << cash << qint64(12400);
    // The tie rounds to 1240000, so the digit becomes 0 and nothing is added to W = 123. The row
    // before it, a millionth lower, keeps digit 9 and gives 124 crowns.
    QTest::newRow("cash x.999950 carries") << qint64(123999950) << 6 << cash << qint64(12300);
    QTest::newRow("whole crowns") << qint64(123) << 0 << contract << qint64(12300);
    QTest::newRow("tenths, contract") << qint64(1238) << 1 << contract << qint64(12400);
    QTest::newRow("tenths, cash") << qint64(1238) << 1 << cash << qint64(12350);
}

// The overload taking an integer and a scale returns a plain Money, not an optional; a result out
// of range throws Error.
void TestMoney::exactRoundings() {
    QFETCH(qint64, scaled);
    QFETCH(int, decimals);
    QFETCH(int, variant);
    QFETCH(qint64, halere);
    QCOMPARE(Money::roundToHalf(scaled, decimals, RoundVariant(variant)).halere(), halere);
}

// The steps the SQL form is built from say what the digit tables say, at every hundredth (and
// for the cash rounding every ten-thousandth) of two hundred crowns either side of zero.
void TestMoney::exactRuleMatchesTheDigitTables() {
    // Mismatches are collected and not asserted one by one, so a broken rule shows its whole
    // pattern and millions of comparisons do not each pass through QCOMPARE.
    QStringList wrong;
    for (RoundVariant v :
         {RoundVariant::Contract, RoundVariant::Vat, RoundVariant::Price, RoundVariant::Cash}) {
        for (qint64 n = -20000; n <= 20000; ++n) {
            // The integer overload is set against the floating one. An empty optional is unequal
            // to any Money, so a refused value counts as a mismatch too.
            if (Money::roundToHalf(n, 2, v) != Money::roundToHalf(n / 100.0L, v))
                wrong << QStringLiteral("%1e-2 (%2)").arg(n).arg(int(v));
        }
    }
    // Four decimals are tried for Cash alone, because its digit is read from ten-thousandths and
    // the hundredths above cannot show its limits.
    for (qint64 n = -2000000; n <= 2000000; ++n) {
        if (Money::roundToHalf(n, 4, RoundVariant::Cash) !=
            Money::roundToHalf(n / 10000.0L, RoundVariant::Cash))
            wrong << QStringLiteral("%1e-4 (cash)").arg(n);
    }
    // At most twenty mismatches go into the message; mid copes with a shorter list.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(QLatin1Char(' '))));
}

void TestMoney::arithmeticKeepsEveryHaler() {
    const Money a = h(1050);
    const Money b = h(-299);
    QCOMPARE(a + b, h(751));
    QCOMPARE(a - b, h(1349));
    QCOMPARE(a * 3, h(3150));
    QCOMPARE(-2 * a, h(-2100));
    QCOMPARE(-a, h(-1050));
    // A default Money is zero, which the running sum below relies on as its start.
    QVERIFY(b < a && a > Money() && Money() == h(0));
    Money sum;
    for (int i = 0; i < 1000; ++i)
        sum += h(10) + h(20); // 0,10 + 0,20, the sum floating point misses
    // A thousand steps of 30 haléře make exactly 30000, that is 300 crowns; integer addition
    // leaves no drift.
    QCOMPARE(sum, Money::fromCrowns(300));

    // Outside what a Currency field can store nothing is produced.
    QVERIFY_THROWS_EXCEPTION(Error, h(kMax) + h(1));
    QVERIFY_THROWS_EXCEPTION(Error, h(-kMax) - h(1));
    // The doubled limit still fits a qint64, so the check must be against kMax and not merely for
    // integer overflow.
    QVERIFY_THROWS_EXCEPTION(Error, h(kMax) * 2);
    // This product overflows the qint64 itself. The check therefore has to come before the
    // multiplication or use a wider type.
    QVERIFY_THROWS_EXCEPTION(Error, h(2) * std::numeric_limits<qint64>::max());
    QVERIFY_THROWS_EXCEPTION(Error, h(kMax + 1));
    // One crown more than kMax / 100 is 92233720368547800 haléře, just over the limit.
    QVERIFY_THROWS_EXCEPTION(Error, Money::fromCrowns(kMax / 100 + 1));
    QVERIFY_THROWS_EXCEPTION(
        Error, Money::roundToHalf(std::numeric_limits<qint64>::max(), 0, RoundVariant::Contract));
    // The floating overload answers infinite or huge input with an empty optional, unlike the
    // integer overload in the check above, which throws.
    QVERIFY(!Money::roundToHalf(std::numeric_limits<long double>::infinity(), RoundVariant::Vat));
    QVERIFY(!Money::roundToHalf(1e300L, RoundVariant::Vat));

    // VAT by the WithVat rule, rounded by the caller's variant.
    QCOMPARE(Money::fromCrowns(100).withVat(21, RoundVariant::Contract), Money::fromCrowns(121));
    QCOMPARE(Money::fromCrowns(100).withVat(5, RoundVariant::Vat), Money::fromCrowns(105));
    // 10370 haléře x 1.19 are 123.403 crowns; digit 4 adds a half for Cash, giving 12350 haléře.
    QCOMPARE(h(10370).withVat(19, RoundVariant::Cash), h(12350));
    QCOMPARE(Money::fromCrowns(-50).withVat(21, RoundVariant::Contract), h(-5950));
    // The product with VAT is about 1.21 times kMax, so the limit is checked on the result and not
    // just on the input.
    QVERIFY_THROWS_EXCEPTION(Error, h(kMax).withVat(21, RoundVariant::Vat));
}

// The macro supplies main with a QCoreApplication, so no display is needed. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
