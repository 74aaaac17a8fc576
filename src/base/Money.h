#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <limits>
#include <optional>

namespace vrn {

// The four half-crown roundings. Each takes W (the amount cut toward zero) from the exact amount
// and the tenths digit D from a rounded decimal text of it, then adds 0, 0.50 or 1 by its own
// digit table:
//   Contract, Vat: D from |x| x 100 (halves to even); 0-4 -> W, 5-7 -> W + 0.5, 8-9 -> W + 1
//   Price:         D as above;                         0-3 -> W, 4-7 -> W + 0.5, 8-9 -> W + 1
//   Cash:          D from |x| to four decimals;        0-3 -> W, 4-8 -> W + 0.5, 9   -> W + 1
// The half or whole crown is added for negative amounts too (-12.45 gives -11.50 as Price).
enum class RoundVariant { Contract, Vat, Price, Cash };

// Where a text of an amount may differ from digits with a decimal comma.
enum class AmountSyntax {
    Number,    // a decimal point counts as the comma, and an exponent is allowed ("1E3")
    Decimal,   // a decimal point counts as the comma
    CommaOnly, // a decimal comma and nothing else
};

// One step of a half-crown rounding read from an exact amount with a given number of decimals:
// when the amount's fraction below one crown, in units of its last decimal, is at least `from`,
// the rounding adds `add` haléře to the whole crowns W. Steps run from the highest `from` down;
// below the last one nothing is added.
struct HalfCrownStep {
    qint64 from = 0;
    qint64 add = 0;
};

// An amount of money: whole haléře (hundredths of a crown). Arithmetic is exact and refuses,
// with vrn::Error, a result outside the range a Currency field can store; nothing is ever
// rounded without a name that says so.
class Money {
public:
    // Currency fields store whole ten-thousandths of a crown.
    static constexpr qint64 kStoredPerCrown = 10000;
    // The largest amount a Currency field can store, in haléře.
    static constexpr qint64 kMaxHalere = std::numeric_limits<qint64>::max() / 100;

    constexpr Money() = default;
    static Money fromHalere(qint64 halere);
    static Money fromCrowns(qint64 crowns);

    constexpr qint64 halere() const { return m_halere; }
    double toDouble() const { return static_cast<double>(m_halere) / 100.0; }
    long double toLongDouble() const { return static_cast<long double>(m_halere) / 100.0L; }

    // The stored form of a Currency field, read to the haléř (halves away from zero), and the
    // amount in that form.
    static Money fromStored(qint64 stored);
    qint64 toStored() const { return m_halere * (kStoredPerCrown / 100); }

    // A floating amount (a Float field, a product of rates) rounded to the haléř, halves away
    // from zero with a few ulps of tolerance, so 1.005 counts as the half it stands for. Empty
    // when not finite or out of range.
    static std::optional<Money> fromDouble(double crowns);

    // Reads a Czech amount: blanks around it, an optional sign, digits with a decimal comma
    // (",5" and "5," too), as the syntax allows a decimal point (the first one only) or an
    // exponent. More decimals than haléře round half away from zero, exactly. Empty for anything
    // else (no digits, letters, thousands separators, an amount out of range).
    static std::optional<Money> parse(const QString& text,
                                      AmountSyntax syntax = AmountSyntax::Number);

    // "1.234.567,50": two decimals, full stops between thousands.
    QString amountText() const;
    // "12,30": rounded to tenths (halves away from zero), then a "0"; no thousands separator.
    QString totalText() const;
    // "1234,50" with two decimals, "1234,5" with one (halves away from zero), no separator.
    QString fixedText(int decimals = 2) const;
    // "1250", "1250,5", "-0,25": no trailing zeros, unless minDecimals keeps some ("1250.0").
    QString plainText(QChar separator = QLatin1Char(','), int minDecimals = 0) const;

    // The half-crown rounding of an unrounded floating amount (a price built from rates and
    // days, a product from WithVat). Empty when not finite or out of range.
    static std::optional<Money> roundToHalf(long double x, RoundVariant variant);
    // The same rule read exactly from scaled / 10^decimals (decimals 0 to 18).
    static Money roundToHalf(qint64 scaled, int decimals, RoundVariant variant);
    // The steps of that exact rule, which an SQL expression can evaluate as the C++ does.
    static const QList<HalfCrownStep>& halfCrownSteps(RoundVariant variant, int decimals);

    // The amount with VAT at a whole rate in percent: WithVat, rounded by the variant.
    Money withVat(qint64 ratePercent, RoundVariant variant) const;

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend Money operator*(Money a, qint64 factor);
    friend Money operator*(qint64 factor, Money a) { return a * factor; }
    friend constexpr bool operator==(const Money&, const Money&) = default;
    // clang-tidy 14 takes the defaulted comparison for a literal 0 used as a pointer
    friend constexpr auto operator<=>(const Money&,
                                      const Money&) = default; // NOLINT(modernize-use-nullptr)

private:
    explicit constexpr Money(qint64 halere) : m_halere(halere) {}

    qint64 m_halere = 0;
};

} // namespace vrn
