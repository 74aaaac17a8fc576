#pragma once

#include <QString>

namespace vrn {

// The four half-crown roundings. Each takes W (the amount cut toward zero) from the exact amount
// and the tenths digit D from a rounded decimal text of it, then adds 0, 0.50 or 1 by its own
// digit table:
//   Contract, Vat: D from |x| x 100 (halves to even); 0-4 -> W, 5-7 -> W + 0.5, 8-9 -> W + 1
//   Price:         D as above;                         0-3 -> W, 4-7 -> W + 0.5, 8-9 -> W + 1
//   Cash:          D from |x| to four decimals;        0-3 -> W, 4-8 -> W + 0.5, 9   -> W + 1
// The half or whole crown is added for negative amounts too (-12.45 gives -11.50 as Price).
enum class RoundVariant { Contract, Vat, Price, Cash };

double RoundToHalf(double x, RoundVariant variant);
// The same in extended precision, for callers whose amount is an extended-precision product.
long double RoundToHalfL(long double x, RoundVariant variant);

// An amount with VAT at a rate in percent, unrounded: amount x (1 + rate / 100) in extended
// precision. Every price with VAT starts here; the caller rounds it by its own variant.
long double WithVat(long double amount, long double vatRate);

// Billable days between two date-times (days since 30.12.1899): 0.5 below four hours, then
// whole days, a remainder of four hours or more counting one more day. An end before the start
// bills nothing (0).
double CountRentalDays(double start, double end);

// "2 dní, 5 hodin a 7 minut"; a negative duration gets a leading "-".
QString FormatDuration(double days);
// The duration rounded to whole minutes, three decimals, decimal comma: "2,250".
QString FormatDays(double days);

// "1.234.567,50": two decimals, full stops between thousands.
QString FormatAmount(double x);
// "12,30": rounded to one decimal, then a "0" appended; no thousands separator.
QString FormatTotal(double x);

// x rounded to the given decimals (halves away from zero, a few ulps of tolerance so that
// 12.35 counts as a half), decimal comma, never "-0".
QString FormatFixed(double x, int decimals);
// A plain number with a decimal comma and no trailing zeros: "113,3", "150".
QString FormatPlain(double x);

// Reads an amount typed or shown as a Czech text: optional sign, decimal comma; the first
// decimal point counts as a comma. Surrounding blanks are ignored. Returns false for anything
// else (empty text, letters, thousands separators, infinities).
bool ParseAmount(const QString& text, double& out);

} // namespace vrn
