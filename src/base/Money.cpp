#include "base/Money.h"

#include "base/Error.h"
#include "base/MoneyRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vrn {

namespace {

// Half crowns to add for tenths digits 0..9, in tenths of a crown: 0, 5 or 10. Nothing is added
// for digit 0 in any variant, which lets a carry into the next crown add nothing either.
constexpr int kContractTable[10] = {0, 0, 0, 0, 0, 5, 5, 5, 10, 10};
constexpr int kPriceTable[10] = {0, 0, 0, 0, 5, 5, 5, 5, 10, 10};
constexpr int kCashTable[10] = {0, 0, 0, 0, 5, 5, 5, 5, 5, 10};
static_assert(kContractTable[0] == 0 && kPriceTable[0] == 0 && kCashTable[0] == 0);

const int* digitTable(RoundVariant variant) {
    switch (variant) {
    case RoundVariant::Price:
        return kPriceTable;
    case RoundVariant::Cash:
        return kCashTable;
    case RoundVariant::Contract:
    case RoundVariant::Vat:
        break;
    }
    return kContractTable;
}

// The decimals of the rounded text the tenths digit is read from.
int digitDecimals(RoundVariant variant) {
    return variant == RoundVariant::Cash ? 4 : 2;
}

qint64 power10(int n) {
    Q_ASSERT(n >= 0 && n <= 18);
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

[[noreturn]] void outOfRange(const QString& what) {
    throw Error(QStringLiteral("Částka je mimo rozsah, který lze uložit."),
                QStringLiteral("Money: %1 is out of range").arg(what));
}

qint64 checked(qint64 halere) {
    if (halere > Money::kMaxHalere || halere < -Money::kMaxHalere)
        outOfRange(QString::number(halere));
    return halere;
}

// |v| without overflow for the most negative value.
quint64 magnitude(qint64 v) {
    return v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
}

} // namespace

Money Money::fromHalere(qint64 halere) {
    return Money(checked(halere));
}

Money Money::fromCrowns(qint64 crowns) {
    if (crowns > kMaxHalere / 100 || crowns < -kMaxHalere / 100)
        outOfRange(QString::number(crowns));
    return Money(crowns * 100);
}

Money Money::fromStored(qint64 stored) {
    constexpr quint64 perHaler = kStoredPerCrown / 100;
    const quint64 m = magnitude(stored);
    const auto h = static_cast<qint64>(m / perHaler + (m % perHaler >= perHaler / 2 ? 1 : 0));
    return Money(stored < 0 ? -h : h);
}

std::optional<Money> Money::fromDouble(double crowns) {
    if (!std::isfinite(crowns))
        return std::nullopt;
    const long double h = RoundedMagnitude(crowns, 2);
    if (h > static_cast<long double>(kMaxHalere))
        return std::nullopt;
    const auto v = static_cast<qint64>(h);
    return Money(crowns < 0 ? -v : v);
}

std::optional<Money> Money::parse(const QString& text, AmountSyntax syntax) {
    NumberParts p;
    if (!SplitNumber(text, syntax != AmountSyntax::CommaOnly, syntax == AmountSyntax::Number, p))
        return std::nullopt;

    // The digits without leading zeros, and how many of them stand before the decimal comma.
    QString digits = p.whole + p.decimals;
    qint64 point = p.whole.size();
    if (!p.exponent.isEmpty()) {
        // Beyond a thousand places the amount is far out of range or rounds to nothing.
        bool ok = false;
        const qint64 exponent = p.exponent.toLongLong(&ok);
        if (!ok)
            point += p.exponent.startsWith(QLatin1Char('-')) ? -1000 : 1000;
        else
            point += std::clamp<qint64>(exponent, -1000, 1000);
    }
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    digits.remove(0, lead);
    point -= lead;
    if (digits.isEmpty())
        return Money();
    // Sixteen whole digits are beyond any storable amount.
    if (point > 15)
        return std::nullopt;

    // Haléře are the digits up to two places after the comma; the next digit rounds them.
    const qint64 kept = point + 2;
    qint64 h = 0;
    for (qint64 i = 0; i < kept; ++i)
        h = h * 10 + (i < digits.size() ? digits.at(i).digitValue() : 0);
    if (kept >= 0 && kept < digits.size() && digits.at(kept) >= QLatin1Char('5'))
        ++h;
    if (h > kMaxHalere)
        return std::nullopt;
    return Money(p.negative ? -h : h);
}

QString Money::amountText() const {
    return ComposeFixed(m_halere < 0, magnitude(m_halere), 2, true);
}

QString Money::totalText() const {
    const quint64 tenths = (magnitude(m_halere) + 5) / 10;
    return ComposeFixed(m_halere < 0, tenths, 1, false) + QLatin1Char('0');
}

QString Money::fixedText(int decimals) const {
    Q_ASSERT(decimals >= 0 && decimals <= 2);
    const auto scale = static_cast<quint64>(power10(2 - decimals));
    const quint64 r = (magnitude(m_halere) + scale / 2) / scale;
    return ComposeFixed(m_halere < 0, r, decimals, false);
}

QString Money::plainText(QChar separator, int minDecimals) const {
    const quint64 m = magnitude(m_halere);
    QString decimals = QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    QString text = m_halere < 0 ? QStringLiteral("-") : QString();
    text += QString::number(m / 100);
    if (!decimals.isEmpty())
        text += separator + decimals;
    return text;
}

std::optional<Money> Money::roundToHalf(long double x, RoundVariant variant) {
    if (!std::isfinite(x))
        return std::nullopt;
    constexpr qint64 kMaxCrowns = kMaxHalere / 100;
    if (std::fabs(std::trunc(x)) >= static_cast<long double>(kMaxCrowns - 1))
        return std::nullopt;
    // A floating amount stands for the decimal amount nearest to it: 100 x 1.05 is 104.99999…
    // in binary but 105 exactly, and cutting the binary value would lose a whole crown. Six
    // decimals are more than any rate times days carries, fewer than the binary error reaches.
    int decimals = 6;
    while (decimals > 0 && std::fabs(x) * static_cast<long double>(power10(decimals)) >= 9e18L)
        --decimals;
    const auto scaled =
        static_cast<qint64>(std::llroundl(x * static_cast<long double>(power10(decimals))));
    return roundToHalf(scaled, decimals, variant);
}

Money Money::roundToHalf(qint64 scaled, int decimals, RoundVariant variant) {
    const qint64 unit = power10(decimals);
    const qint64 whole = scaled / unit; // toward zero
    if (whole > kMaxHalere / 100 - 1 || whole < -(kMaxHalere / 100 - 1))
        outOfRange(QStringLiteral("%1e-%2").arg(scaled).arg(decimals));
    const auto fraction = static_cast<qint64>(magnitude(scaled) % static_cast<quint64>(unit));
    qint64 add = 0;
    for (const HalfCrownStep& step : halfCrownSteps(variant, decimals)) {
        if (fraction >= step.from) {
            add = step.add;
            break;
        }
    }
    return Money(whole * 100 + add);
}

namespace {

QList<HalfCrownStep> computeHalfCrownSteps(RoundVariant variant, int decimals) {
    // The tenths digit reaches t once the fraction, rounded to the variant's decimals, reaches
    // t tenths. A tie just below rounds up there, as t tenths end in an even digit; with more
    // decimals than the variant reads, a fraction within half a unit of the whole crown carries
    // into it (digit 0 of the next crown).
    const int read = digitDecimals(variant);
    const int* table = digitTable(variant);
    const qint64 half = decimals > read ? power10(decimals - read) / 2 : 0;
    QList<HalfCrownStep> steps;
    if (decimals == 0)
        return steps;
    for (int t = decimals > read ? 10 : 9; t >= 1; --t) {
        const HalfCrownStep step{t * power10(decimals - 1) - half, table[t % 10] * 10};
        if (!steps.isEmpty() && steps.last().add == step.add)
            steps.last().from = step.from; // the same addition from a lower fraction
        else
            steps.append(step);
    }
    while (!steps.isEmpty() && steps.last().add == 0)
        steps.removeLast();
    return steps;
}

} // namespace

const QList<HalfCrownStep>& Money::halfCrownSteps(RoundVariant variant, int decimals) {
    // Every cash record's VAT is rounded by these steps: built once, not per amount.
    constexpr int kVariants = static_cast<int>(RoundVariant::Cash) + 1;
    constexpr int kDecimals = 19;
    static const auto table = [] {
        std::array<std::array<QList<HalfCrownStep>, kDecimals>, kVariants> t;
        for (int v = 0; v < kVariants; ++v)
            for (int d = 0; d < kDecimals; ++d)
                t[static_cast<size_t>(v)][static_cast<size_t>(d)] =
                    computeHalfCrownSteps(static_cast<RoundVariant>(v), d);
        return t;
    }();
    return table.at(static_cast<size_t>(variant)).at(static_cast<size_t>(decimals));
}

Money Money::withVat(qint64 ratePercent, RoundVariant variant) const {
    // Exact: haléře times (100 + rate) are ten-thousandths of a crown.
    qint64 product = 0;
    if (__builtin_mul_overflow(m_halere, 100 + ratePercent, &product))
        outOfRange(QStringLiteral("%1 + %2 %").arg(m_halere).arg(ratePercent));
    return roundToHalf(product, 4, variant);
}

Money Money::operator-() const {
    return Money(-m_halere);
}

Money& Money::operator+=(Money other) {
    m_halere = checked(m_halere + other.m_halere); // both within range: no overflow
    return *this;
}

Money& Money::operator-=(Money other) {
    m_halere = checked(m_halere - other.m_halere);
    return *this;
}

Money operator*(Money a, qint64 factor) {
    qint64 product = 0;
    if (__builtin_mul_overflow(a.m_halere, factor, &product))
        outOfRange(QStringLiteral("%1 x %2").arg(a.m_halere).arg(factor));
    return Money(checked(product));
}

} // namespace vrn
