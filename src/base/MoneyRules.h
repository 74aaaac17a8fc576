#pragma once

#include <QString>

namespace vrn {

// An amount with VAT at a rate in percent, unrounded: amount x (1 + rate / 100) in extended
// precision. Every price with VAT starts here; the caller rounds it by its own half-crown
// variant (Money::roundToHalf).
long double WithVat(long double amount, long double vatRate);

// Billable days between two date-times (days since 30.12.1899): 0.5 below four hours, then
// whole days, a remainder of four hours or more counting one more day. An end before the start
// bills nothing (0).
double CountRentalDays(double start, double end);

// "2 dní, 5 hodin a 7 minut"; a negative duration gets a leading "-".
QString FormatDuration(double days);
// The duration rounded to whole minutes, three decimals, decimal comma: "2,250".
QString FormatDays(double days);

// x rounded to the given decimals (halves away from zero, a few ulps of tolerance so that
// 12.35 counts as a half), decimal comma, never "-0".
QString FormatFixed(double x, int decimals);
// |x| x 10^decimals rounded half away from zero, with the tolerance FormatFixed uses.
long double RoundedMagnitude(double x, int decimals);
// The text of a magnitude already rounded to `decimals` (magnitude = |x| x 10^decimals): sign,
// whole part (grouped by full stops when asked), decimal comma; never "-0".
QString ComposeFixed(bool negative, long double magnitude, int decimals, bool group);

// A plain number with a decimal comma and no trailing zeros: "113,3", "150".
QString FormatPlain(double x);

// A Czech number text taken apart: blanks around it ignored, an optional sign, digits and
// decimals around a decimal comma (",5" and "5," too); with allowPoint the first decimal point
// counts as the comma, with allowExponent an exponent may follow ("1E3", "2,5e-1"). False for
// anything else (no digits, letters, thousands separators).
struct NumberParts {
    bool negative = false;
    QString whole;
    QString decimals;
    QString exponent; // with its sign; empty when there is none
};
bool SplitNumber(const QString& text, bool allowPoint, bool allowExponent, NumberParts& parts);

// Reads an amount typed or shown as a Czech text: optional sign, decimal comma; the first
// decimal point counts as a comma. Surrounding blanks are ignored. Returns false for anything
// else (empty text, letters, thousands separators, infinities).
bool ParseAmount(const QString& text, double& out);

} // namespace vrn
