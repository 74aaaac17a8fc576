/*
 * Builds the texts of the quick periods and turns two typed texts into a checked range for a
 * filter clause. The quick periods are written in a form that parse reads, so both kinds of input
 * can take the same way through parse and condition.
 */
#include "base/DateRange.h"

#include "base/DateTimeText.h"
#include "base/Error.h"

#include <QDateTime>

namespace vrn {

namespace {

constexpr double kOneSecond = 1.0 / 86400.0;

// A range field as typed; the mask leaves blanks and dots in a field never filled.
double moment(const QString& text, const QString& field) {
    double value = 0;
    if (!parseCzechDateTime(text, value))
        throw Error(QStringLiteral("Pole „%1“ neobsahuje platné datum a čas (%2). Zadejte je ve "
                                   "tvaru DD.MM.RRRR HH:MM:SS.")
                        .arg(field, text.trimmed()));
    return value;
}

} // namespace

DateRangeText wholeDays(const QDate& first, const QDate& last) {
    const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    return {QDateTime(first, QTime(0, 0)).toString(format),
            QDateTime(last, QTime(23, 59, 59)).toString(format)};
}

DateRangeText dayRange(const QDate& day) {
    return wholeDays(day, day);
}

DateRangeText monthRange(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    // For 15.2.2008 this goes from 1.2. to 1.3. and a day back to 29.2., so month lengths and leap
    // years need no table.
    return wholeDays(first, first.addMonths(1).addDays(-1));
}

QDate lastWorkingDay(const QDate& today) {
    QDate day = today.addDays(-1);
    // Qt numbers Saturday 6 and Sunday 7, so a Monday steps back over both to Friday.
    while (day.dayOfWeek() >= Qt::Saturday)
        day = day.addDays(-1);
    return day;
}

DateRange DateRange::parse(const QString& from, const QString& fromField, const QString& to,
                           const QString& toField) {
    DateRange r;
    r.from = moment(from, fromField);
    r.to = moment(to, toField);
    // Equal moments pass: condition then covers that one second.
    if (r.to < r.from)
        throw Error(QStringLiteral("Konec období (%1) je před jeho počátkem (%2).")
                        .arg(formatCzechDateTime(r.to), formatCzechDateTime(r.from)));
    return r;
}

// An end of 31.03.2008 23:59:59 becomes <'01.04.2008 00:00:00', so 23:59:59.500 still matches.
QString DateRange::condition(const QString& column) const {
    // Written back in full, so that "1.3.2008 8:00" means the same to the filter.
    return QStringLiteral("%1>='%2' AND %1<'%3'")
        .arg(column, formatCzechDateTime(from), formatCzechDateTime(to + kOneSecond));
}

} // namespace vrn
