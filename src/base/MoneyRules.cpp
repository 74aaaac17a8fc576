#include "base/MoneyRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace vrn {

namespace {

// Half crowns to add for tenths digits 0..9, in tenths of a crown: 0, 5 or 10.
constexpr int kContractTable[10] = {0, 0, 0, 0, 0, 5, 5, 5, 10, 10};
constexpr int kPriceTable[10] = {0, 0, 0, 0, 5, 5, 5, 5, 10, 10};
constexpr int kCashTable[10] = {0, 0, 0, 0, 5, 5, 5, 5, 5, 10};

// Whole days and the remainder in whole minutes (halves to even) of a duration >= 0.
// The minutes may reach 1440 when the remainder is within half a minute of a whole day.
void splitDuration(long double x, long double& days, int& minutes) {
    days = std::floor(x);
    minutes = static_cast<int>(std::nearbyint((x - days) * 1440.0L));
}

// |x| x 10^decimals rounded half away from zero. The tolerance of a few ulps of x makes a
// binary amount such as 12.35 (really 12.3499999...) round like the decimal it stands for.
long double roundedMagnitude(double x, int decimals) {
    const long double scale = std::pow(10.0L, decimals);
    const long double s = std::fabs(static_cast<long double>(x)) * scale;
    const long double tolerance = s * 4.0L * DBL_EPSILON;
    return std::floor(s + 0.5L + tolerance);
}

// Digits of a non-negative whole number held in a long double (exact below 2^64).
QString wholeDigits(long double v) {
    if (v < 18446744073709551615.0L)
        return QString::number(static_cast<quint64>(v));
    return QString::number(static_cast<double>(v), 'f', 0);
}

// Sign, whole part (optionally grouped by full stops) and decimals of an already rounded
// magnitude r = |x| x 10^decimals.
QString composeFixed(bool negative, long double r, int decimals, bool group) {
    const long double scale = std::pow(10.0L, decimals);
    const long double whole = std::floor(r / scale);
    const long double frac = r - whole * scale;
    QString intText = wholeDigits(whole);
    if (group) {
        for (qsizetype pos = intText.size() - 3; pos > 0; pos -= 3)
            intText.insert(pos, QLatin1Char('.'));
    }
    QString text;
    if (negative && r > 0)
        text += QLatin1Char('-');
    text += intText;
    if (decimals > 0) {
        text += QLatin1Char(',');
        text += wholeDigits(frac).rightJustified(decimals, QLatin1Char('0'));
    }
    return text;
}

QString formatRounded(double x, int decimals, bool group) {
    // A non-finite amount has no text; show zero rather than "inf" in a money label.
    if (!std::isfinite(x))
        x = 0;
    return composeFixed(x < 0, roundedMagnitude(x, decimals), decimals, group);
}

} // namespace

long double WithVat(long double amount, long double vatRate) {
    return amount * (1.0L + vatRate / 100.0L);
}

long double RoundToHalfL(long double x, RoundVariant variant) {
    if (!std::isfinite(x))
        return x;
    const long double whole = std::trunc(x);
    const long double magnitude = std::fabs(x);
    int digit = 0;
    const int* table = kContractTable;
    switch (variant) {
    case RoundVariant::Contract:
    case RoundVariant::Vat:
    case RoundVariant::Price: {
        // Hundredths in the current rounding mode, which is to nearest with halves to even.
        const long double hundredths = std::nearbyint(magnitude * 100.0L);
        digit = static_cast<int>(std::fmod(hundredths, 100.0L)) / 10;
        table = variant == RoundVariant::Price ? kPriceTable : kContractTable;
        break;
    }
    case RoundVariant::Cash: {
        const long double tenThousandths = std::nearbyint(magnitude * 10000.0L);
        digit = static_cast<int>(std::fmod(tenThousandths, 10000.0L)) / 1000;
        table = kCashTable;
        break;
    }
    }
    return whole + table[digit] / 10.0L;
}

double RoundToHalf(double x, RoundVariant variant) {
    return static_cast<double>(RoundToHalfL(x, variant));
}

double CountRentalDays(double start, double end) {
    const long double x = static_cast<long double>(end) - start;
    if (!(x >= 0))
        return 0;
    long double days = 0;
    int minutes = 0;
    splitDuration(x, days, minutes);
    const bool fourHours = minutes / 60 >= 4;
    if (days == 0)
        return fourHours ? 1.0 : 0.5;
    return static_cast<double>(fourHours ? days + 1 : days);
}

QString FormatDuration(double x) {
    if (!std::isfinite(x))
        x = 0;
    long double days = 0;
    int minutes = 0;
    splitDuration(std::fabs(static_cast<long double>(x)), days, minutes);
    const bool negative = x < 0 && (days > 0 || minutes > 0);
    return QStringLiteral("%1%2 dní, %3 hodin a %4 minut")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(wholeDigits(days))
        .arg(minutes / 60)
        .arg(minutes % 60);
}

QString FormatDays(double x) {
    if (!std::isfinite(x))
        x = 0;
    long double days = 0;
    int minutes = 0;
    splitDuration(std::fabs(static_cast<long double>(x)), days, minutes);
    const long double value = (days * 1440.0L + minutes) / 1440.0L;
    return FormatFixed(static_cast<double>(x < 0 ? -value : value), 3);
}

QString FormatAmount(double x) {
    return formatRounded(x, 2, true);
}

QString FormatTotal(double x) {
    return formatRounded(x, 1, false) + QLatin1Char('0');
}

QString FormatFixed(double x, int decimals) {
    return formatRounded(x, decimals, false);
}

QString FormatPlain(double x) {
    if (!std::isfinite(x) || x == 0)
        return QStringLiteral("0");
    QString text = QString::number(x, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

bool ParseAmount(const QString& text, double& out) {
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    QString t = text.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0)
        t[point] = QLatin1Char(',');
    if (!pattern.match(t).hasMatch())
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

} // namespace vrn
