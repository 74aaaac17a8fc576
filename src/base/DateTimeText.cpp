#include "base/DateTimeText.h"

#include <QRegularExpression>

#include <cmath>

namespace vrn {

namespace {

constexpr qint64 kMsPerDay = 86400000;

QDate epoch() {
    return QDate(1899, 12, 30);
}

// Whole days since the epoch and milliseconds into the day, the value rounded to the ms.
void splitValue(double value, qint64& days, qint64& ms) {
    const qint64 total = std::llround(static_cast<long double>(value) * kMsPerDay);
    days = total / kMsPerDay;
    ms = total % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
}

} // namespace

double toDayNumber(const QDate& date, const QTime& time) {
    if (!date.isValid())
        return 0;
    const qint64 ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    return static_cast<double>(epoch().daysTo(date) + static_cast<long double>(ms) / kMsPerDay);
}

double toDayNumber(const QDateTime& dt) {
    // A local time in the spring daylight-saving gap is flagged invalid but keeps its date and
    // time, and those are what is stored.
    if (!dt.date().isValid())
        return 0;
    return toDayNumber(dt.date(), dt.time());
}

QDateTime fromDayNumber(double value) {
    if (!std::isfinite(value))
        return {};
    qint64 days = 0;
    qint64 ms = 0;
    splitValue(value, days, ms);
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

bool parseCzechDateTime(const QString& text, double& out) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})"
                       "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        const int second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), second);
        if (!time.isValid())
            return false;
    }
    out = toDayNumber(date, time);
    return true;
}

QString formatCzechDateTime(double value) {
    qint64 days = 0;
    qint64 ms = 0;
    splitValue(std::isfinite(value) ? value : 0, days, ms);
    // Whole seconds, as the texts show them; rounding up to the next day moves the date.
    qint64 seconds = (ms + 500) / 1000;
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    return epoch().addDays(days).toString(QStringLiteral("dd.MM.yyyy")) +
           QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral(" hh:mm:ss"));
}

QString formatCzechDate(double value) {
    qint64 days = 0;
    qint64 ms = 0;
    splitValue(std::isfinite(value) ? value : 0, days, ms);
    return epoch().addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace vrn
