#include "data/Money.h"
#include "data/MoneyRules.h"

#include <QTest>

using namespace vrn;

namespace {

constexpr double kMinute = 1.0 / 1440;
constexpr double kHour = 1.0 / 24;

} // namespace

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
};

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
    QTest::newRow("123.80") << 123.80 << 124.00 << 124.00 << 123.50;
    QTest::newRow("123.85") << 123.85 << 124.00 << 124.00 << 123.50;
    QTest::newRow("123.99") << 123.99 << 124.00 << 124.00 << 124.00;
    QTest::newRow("99.95") << 99.95 << 100.00 << 100.00 << 100.00;
    // Hundredths text 1300 carries into the crowns: tenths digit 0, W stays 12.
    QTest::newRow("12.996") << 12.996 << 12.00 << 12.00 << 13.00;
    QTest::newRow("0.05") << 0.05 << 0.00 << 0.00 << 0.00;
    QTest::newRow("below a tenth") << 0.09 << 0.00 << 0.00 << 0.00;
    QTest::newRow("whole") << 850.0 << 850.0 << 850.0 << 850.0;
    QTest::newRow("123.403 (contract 103.7 + 19 %)") << 123.403 << 123.00 << 123.50 << 123.50;
    QTest::newRow("1011.5") << 1011.5 << 1011.5 << 1011.5 << 1011.5;
    QTest::newRow("146.94") << 146.94 << 147.00 << 147.00 << 147.00;
    QTest::newRow("146.45") << 146.45 << 146.00 << 146.50 << 146.50;
    QTest::newRow("146.55") << 146.55 << 146.50 << 146.50 << 146.50;
    // Negative: W toward zero, the half or whole crown still added.
    QTest::newRow("-12.45") << -12.45 << -12.00 << -11.50 << -11.50;
    QTest::newRow("-12.90") << -12.90 << -11.00 << -11.00 << -11.00;
    // Four decimals for cash: 0.39996 is 0.4000, digit 4.
    QTest::newRow("0.39996") << 0.39996 << 0.00 << 0.50 << 0.50;
}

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
    QTest::addColumn<int>("variant");
    QTest::addColumn<double>("rounded");
    QTest::newRow("21 % of 100") << 100.0 << 21 << int(RoundVariant::Contract) << 121.0;
    QTest::newRow("no VAT") << 99.3 << 0 << int(RoundVariant::Contract) << 99.0;
    // 123.45 x 1.15 = 141.9675: tenths digit 9 goes up a whole crown, 7 only half for Cash.
    QTest::newRow("contract 15 %") << 123.45 << 15 << int(RoundVariant::Contract) << 142.0;
    QTest::newRow("cash 15 %") << 123.45 << 15 << int(RoundVariant::Cash) << 142.0;
    QTest::newRow("cash 10 %") << 10.7 << 10 << int(RoundVariant::Cash) << 11.5;
    QTest::newRow("price 19 %") << 0.1 << 19 << int(RoundVariant::Vat) << 0.0;
    // The half crown is added to a negative amount too: -60.5 cut to -60, then + 0.5.
    QTest::newRow("negative") << -50.0 << 21 << int(RoundVariant::Contract) << -59.5;
}

void TestMoney::priceWithVat() {
    QFETCH(double, amount);
    QFETCH(int, rate);
    QFETCH(int, variant);
    QFETCH(double, rounded);
    QCOMPARE(Money::roundToHalf(WithVat(amount, rate), RoundVariant(variant))->toDouble(), rounded);
}

void TestMoney::countRentalDays_data() {
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("days");

    QTest::newRow("nothing") << 0.0 << 0.5;
    QTest::newRow("3 h 59 min") << 3 * kHour + 59 * kMinute << 0.5;
    QTest::newRow("4 h") << 4 * kHour << 1.0;
    QTest::newRow("23 h 59 min") << 23 * kHour + 59 * kMinute << 1.0;
    QTest::newRow("1 day") << 1.0 << 1.0;
    QTest::newRow("1 day 3 h 59 min") << 1 + 3 * kHour + 59 * kMinute << 1.0;
    QTest::newRow("1 day 4 h") << 1 + 4 * kHour << 2.0;
    QTest::newRow("2 days") << 2.0 << 2.0;
    QTest::newRow("2 days 4 h") << 2 + 4 * kHour << 3.0;
    QTest::newRow("4 days 3 h 59 min") << 4 + 3 * kHour + 59 * kMinute << 4.0;
    QTest::newRow("4 days 4 h") << 4 + 4 * kHour << 5.0;
    // 3 h 59 min 30 s rounds to 4 h 0 min: the minutes are rounded before the hours are taken.
    QTest::newRow("3 h 59 min 31 s") << 3 * kHour + (59 + 31.0 / 60) * kMinute << 1.0;
    QTest::newRow("3 h 59 min 29 s") << 3 * kHour + (59 + 29.0 / 60) * kMinute << 0.5;
    QTest::newRow("end before start") << -1.5 << 0.0;
}

void TestMoney::countRentalDays() {
    QFETCH(double, duration);
    QFETCH(double, days);
    // Real date-time values, so the difference carries the rounding of a stored date.
    const double start = 39512 + 10 * kHour; // 5.3.2008 10:00
    QCOMPARE(CountRentalDays(start, start + duration), days);
}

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
    QTest::newRow("seconds are rounded")
        << 1 + 29.0 / 86400 << QStringLiteral("1 dní, 0 hodin a 0 minut")
        << QStringLiteral("1,000");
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
    QTest::newRow("decimal half") << 1.005 << QStringLiteral("1,01");
    QTest::newRow("carry into thousands") << 999.996 << QStringLiteral("1.000,00");
    QTest::newRow("no negative zero") << -0.004 << QStringLiteral("0,00");
}

void TestMoney::formatAmount() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(Money::fromDouble(x)->amountText(), text);
}

void TestMoney::formatTotal_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");

    QTest::newRow("12.34") << 12.34 << QStringLiteral("12,30");
    QTest::newRow("1500") << 1500.0 << QStringLiteral("1500,00");
    QTest::newRow("12.35") << 12.35 << QStringLiteral("12,40");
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
    QCOMPARE(FormatFixed(851.0 - 851.3, 1), QStringLiteral("-0,3"));
    QCOMPARE(FormatFixed(-0.04, 1), QStringLiteral("0,0"));
    QCOMPARE(FormatFixed(3.0, 1), QStringLiteral("3,0"));
    QCOMPARE(FormatFixed(7.0, 0), QStringLiteral("7"));
    QCOMPARE(FormatPlain(113.3), QStringLiteral("113,3"));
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
    QTest::newRow("two points") << QStringLiteral("1.000.5") << false << 0.0;
    QTest::newRow("thousands and comma") << QStringLiteral("1.000,5") << false << 0.0;
    QTest::newRow("inner blank") << QStringLiteral("1 000") << false << 0.0;
    QTest::newRow("unit") << QStringLiteral("12 Kč") << false << 0.0;
    QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
    QTest::newRow("overflow") << QStringLiteral("1e999") << false << 0.0;
}

void TestMoney::parseAmount() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double out = -12345;
    QCOMPARE(ParseAmount(text, out), ok);
    QCOMPARE(out, ok ? value : -12345.0);
}

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
