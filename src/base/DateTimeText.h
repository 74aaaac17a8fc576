#pragma once

#include <QDateTime>
#include <QString>

namespace vrn {

// Date-times are stored as days since 30.12.1899, the fraction being the time of day. The
// conversion is plain calendar arithmetic on the wall-clock date and time: no time zone, no
// daylight-saving shift, so the difference of two values is always the duration between them.
double toDayNumber(const QDateTime& dt);
double toDayNumber(const QDate& date, const QTime& time = QTime(0, 0));
// Local date-time of a stored value, rounded to the nearest millisecond. A wall-clock time that
// the local zone skips (spring daylight-saving gap) gives a QDateTime that Qt flags invalid but
// that still carries the date and time, so toDayNumber returns the same value.
QDateTime fromDayNumber(double value);

// Reads "d.m.yyyy", "d.m.yyyy h:nn" or "d.m.yyyy h:nn:ss" (one or two digits for day, month
// and hour; blanks around it ignored). Returns false for any other text or an impossible date.
bool parseCzechDateTime(const QString& text, double& out);

// "dd.mm.yyyy hh:nn:ss" and "dd.mm.yyyy" of a stored value.
QString formatCzechDateTime(double value);
QString formatCzechDate(double value);

} // namespace vrn
