/*
 * Rounds, formats and parses amounts and durations held as floating numbers, keeping no results
 * between calls. Fixed-decimal text is made in two steps: the magnitude is rounded to a whole
 * count of its last decimal, then composed with the sign passed separately. Durations are in days
 * and are first split into whole days and whole minutes, so the rental day count and both duration
 * texts rest on the same rounding.
 */
#include "base/MoneyRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace vrn {

namespace {

// Whole days and the remainder in whole minutes (halves to even) of a duration >= 0.
// The minutes may reach 1440 when the remainder is within half a minute of a whole day.
void splitDuration(long double x, long double& days, int& minutes) {
    days = std::floor(x);
    minutes = static_cast<int>(std::nearbyint((x - days) * 1440.0L));
}

// Digits of a non-negative whole number held in a long double (exact below 2^64).
QString wholeDigits(long double v) {
    if (v < 18446744073709551615.0L)
        return QString::number(static_cast<quint64>(v));
    return QString::number(static_cast<double>(v), 'f', 0);
}

} // namespace

long double RoundedMagnitude(double x, int decimals) {
    // The tolerance of a few ulps of x makes a binary amount such as 12.35 (really
    // 12.3499999...) round like the decimal it stands for.
    const long double scale = std::pow(10.0L, decimals);
    const long double s = std::fabs(static_cast<long double>(x)) * scale;
    // For 12.35 at one decimal, s is just under 123.5 and the tolerance about 1.1e-13, enough to
    // give 124 instead of 123.
    const long double tolerance = s * 4.0L * DBL_EPSILON;
    return std::floor(s + 0.5L + tolerance);
}

// r counts units of the last decimal: 123450 with two decimals splits into 1234 and 50, giving
// "1.234,50" when grouped.
QString ComposeFixed(bool negative, long double r, int decimals, bool group) {
    const long double scale = std::pow(10.0L, decimals);
    const long double whole = std::floor(r / scale);
    const long double frac = r - whole * scale;
    QString intText = wholeDigits(whole);
    if (group) {
        for (qsizetype pos = intText.size() - 3; pos > 0; pos -= 3)
            intText.insert(pos, QLatin1Char('.'));
    }
    QString text;
    // An amount rounded to zero loses its minus, so -0.001 at two decimals reads "0,00".
    if (negative && r > 0)
        text += QLatin1Char('-');
    text += intText;
    if (decimals > 0) {
        text += QLatin1Char(',');
        text += wholeDigits(frac).rightJustified(decimals, QLatin1Char('0'));
    }
    return text;
}

long double WithVat(long double amount, long double vatRate) {
    return amount * (1.0L + vatRate / 100.0L);
}

// Less than four hours count as half a day, four or more as a whole one; after the first day only
// a remainder of at least four hours adds a day. So 2 days 5 hours give 3, and 2 days 3 hours give
// 2. A remainder rounded up to 1440 minutes is 24 hours and adds its day too.
double CountRentalDays(double start, double end) {
    const long double x = static_cast<long double>(end) - start;
    // Written as a negation so that NaN is caught along with an end before the start.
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
    // The minus depends on the rounded parts, so a few seconds below zero show none.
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

QString FormatFixed(double x, int decimals) {
    // A non-finite number has no text; show zero rather than "inf" in a label.
    if (!std::isfinite(x))
        x = 0;
    return ComposeFixed(x < 0, RoundedMagnitude(x, decimals), decimals, false);
}

QString FormatPlain(double x) {
    // Negative zero also compares equal to 0 and would otherwise print as "-0".
    if (!std::isfinite(x) || x == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide the binary tail: 0.1 + 0.2 reads "0,3".
    QString text = QString::number(x, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

bool SplitNumber(const QString& text, bool allowPoint, bool allowExponent, NumberParts& parts) {
    static const QRegularExpression withExponent(
        QStringLiteral("^([+-]?)([0-9]*)(?:,([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"));
    static const QRegularExpression withoutExponent(
        QStringLiteral("^([+-]?)([0-9]*)(?:,([0-9]*))?$"));
    QString t = text.trimmed();
    if (allowPoint) {
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        if (point >= 0)
            t[point] = QLatin1Char(',');
    }
    const QRegularExpressionMatch m = (allowExponent ? withExponent : withoutExponent).match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    parts.negative = m.captured(1) == QStringLiteral("-");
    parts.whole = m.captured(2);
    parts.decimals = m.captured(3);
    parts.exponent = m.captured(4);
    return true;
}

bool ParseAmount(const QString& text, double& out) {
    NumberParts p;
    if (!SplitNumber(text, true, true, p))
        return false;
    QString c = p.negative ? QStringLiteral("-") : QString();
    // The C locale needs a point, and "0" stands in for an empty whole part: ",5E1" becomes
    // "0.5e1", which is 5.
    c += (p.whole.isEmpty() ? QStringLiteral("0") : p.whole) + QLatin1Char('.') + p.decimals;
    if (!p.exponent.isEmpty())
        c += QLatin1Char('e') + p.exponent;
    bool ok = false;
    const double value = QLocale::c().toDouble(c, &ok);
    if (!ok || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

} // namespace vrn
