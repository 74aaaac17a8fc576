/*
 * Judges typed text and answers with an empty string when it may be stored, or else with a Czech
 * message to show. Apart from the length check, each check trims the text, settles the empty case
 * first and matches a pattern before any value is used. Amounts and discounts share one splitter
 * that keeps the digits as text, so decimals and zero are judged without binary rounding.
 */
#include "base/InputRules.h"

#include <QRegularExpression>

namespace vrn {

namespace {

QString required(const QString& field) {
    return QStringLiteral("Vyplňte pole „%1“.").arg(field);
}

// Sign, whole part and decimals of a Czech number; false when the text is none.
struct Number {
    bool negative = false;
    QString whole;
    QString decimals;
};

// Only the first point becomes a comma, so "1.234,50" ends up with two commas and is refused. ",5"
// and "5," pass, while a lone sign or comma has no digits and fails. The text is a copy, so the
// caller's own point stays as typed, and n is written only on success.
bool splitNumber(QString t, Number& n) {
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]*)(?:,([0-9]*))?$"));
    if (const qsizetype point = t.indexOf(QLatin1Char('.')); point >= 0)
        t[point] = QLatin1Char(',');
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    n.negative = m.captured(1) == QStringLiteral("-");
    n.whole = m.captured(2);
    n.decimals = m.captured(3);
    return true;
}

// Trailing zeros change nothing: "12,300" is 12,30.
qsizetype significantDecimals(const Number& n) {
    qsizetype size = n.decimals.size();
    while (size > 0 && n.decimals.at(size - 1) == u'0')
        --size;
    return size;
}

// An empty part counts as zero, because all_of is true for an empty range: "0," and ",00" are both
// zero.
bool isZero(const Number& n) {
    const auto zeros = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char('0'); });
    };
    return zeros(n.whole) && zeros(n.decimals);
}

} // namespace

QString checkMoney(const QString& field, const QString& text, Sign sign, bool isRequired) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return isRequired ? required(field) : QString();
    Number n;
    // Twelve digits of crowns are far above any till; longer texts are typing errors.
    if (!splitNumber(t, n) || n.whole.size() > 12)
        return QStringLiteral("Pole „%1“ neobsahuje platnou částku v Kč (zadejte např. 1250,50).")
            .arg(field);
    if (significantDecimals(n) > 2)
        return QStringLiteral("Částka v poli „%1“ smí mít nejvýše dvě desetinná místa.").arg(field);
    // A typed "-0,00" is not taken as negative: it passes NotNegative, and under Positive it gets
    // the message about being greater than zero.
    const bool zero = isZero(n);
    if (sign != Sign::Any && n.negative && !zero)
        return QStringLiteral("Částka v poli „%1“ nesmí být záporná.").arg(field);
    if (sign == Sign::Positive && zero)
        return QStringLiteral("Částka v poli „%1“ musí být větší než nula.").arg(field);
    return {};
}

QString checkWholeNumber(const QString& field, const QString& text, qint64 min, qint64 max,
                         bool isRequired) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return isRequired ? required(field) : QString();
    // Eighteen digits always fit a qint64, so the conversion cannot overflow; leading zeros count
    // toward the limit.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    bool ok = pattern.match(t).hasMatch();
    const qint64 value = ok ? t.toLongLong(&ok) : 0;
    if (!ok || value < min || value > max)
        return QStringLiteral("Pole „%1“ musí obsahovat celé číslo od %2 do %3.")
            .arg(field)
            .arg(min)
            .arg(max);
    return {};
}

QString checkPostcode(const QString& field, const QString& text, bool isRequired) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return isRequired ? required(field) : QString();
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{3} ?[0-9]{2}$"));
    if (!pattern.match(t).hasMatch())
        return QStringLiteral("Pole „%1“ musí obsahovat PSČ o pěti číslicích, případně s mezerou "
                              "za třetí (např. 110 00).")
            .arg(field);
    return {};
}

// Blanks at the ends count here, as the text is measured untrimmed; a text of exactly maxLength
// passes.
QString checkLength(const QString& field, const QString& text, int maxLength) {
    if (text.size() <= maxLength)
        return {};
    return QStringLiteral("Text v poli „%1“ je příliš dlouhý (%2 znaků); vejde se nejvýše %3 "
                          "znaků.")
        .arg(field)
        .arg(text.size())
        .arg(maxLength);
}

QString checkDiscount(const QString& field, const QString& text, bool hellers) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    Number n;
    const bool number = splitNumber(t, n) && n.whole.size() <= 12;
    // The registers keep whole crowns (a small integer field): no decimal part at all.
    const bool fits =
        number && (hellers ? significantDecimals(n) <= 2 : !t.contains(u',') && !t.contains(u'.'));
    bool inRange = false;
    if (fits) {
        const qint64 whole = n.whole.isEmpty() ? 0 : n.whole.toLongLong();
        // The sign plays no part, so the range is the same both ways. At 999 itself only zero
        // decimals pass: with hellers allowed "-999,00" fits and "999,01" does not.
        inRange =
            whole < kMaxDiscount || (whole == kMaxDiscount && isZero({false, {}, n.decimals}));
    }
    if (inRange)
        return {};
    // One arg call fills both places of %2, so the two bounds stay equal.
    if (hellers)
        return QStringLiteral("Pole „%1“ musí obsahovat částku od -%2 do %2 Kč s nejvýše dvěma "
                              "desetinnými místy (sleva se zadává se znaménkem minus).")
            .arg(field)
            .arg(kMaxDiscount);
    return QStringLiteral("Pole „%1“ musí obsahovat celé číslo Kč od -%2 do %2 (sleva se zadává "
                          "se znaménkem minus).")
        .arg(field)
        .arg(kMaxDiscount);
}

} // namespace vrn
