#pragma once

#include <QDate>
#include <QString>

namespace vrn {

// The "Od data:" / "Do data:" fields of a filter as text ("dd.mm.yyyy hh:nn:ss").
struct DateRangeText {
    QString from;
    QString to;
};

// The quick periods the filters offer, as whole days: the first second of the first day to the
// last second of the last.
DateRangeText wholeDays(const QDate& first, const QDate& last);
DateRangeText dayRange(const QDate& day);
DateRangeText monthRange(const QDate& today);
// The working day before today (Friday for a Monday or a weekend).
QDate lastWorkingDay(const QDate& today);

// A period between two moments that a user typed or a quick period wrote, in day numbers.
struct DateRange {
    double from = 0;
    double to = 0;

    // Reads the two fields. Throws vrn::Error in Czech naming the field whose text is no date
    // and time, and refuses an end before the start (a reversed range would show nothing).
    static DateRange parse(const QString& from, const QString& fromField, const QString& to,
                           const QString& toField);
    // The filter clause of a date column: the last second belongs to the period whole, since
    // stored moments may carry milliseconds.
    QString condition(const QString& column) const;
};

} // namespace vrn
