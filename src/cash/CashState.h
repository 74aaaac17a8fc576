#pragma once

#include "cash/CashBook.h"

#include <QDateTime>
#include <QString>

namespace vrn {

class Database;

// The nine figures of the cash-state window as it shows and prints them: the period line and
// the amounts as "1.234,50". The counts are kept beside them as numbers.
struct CashStateFigures {
    QString period;         // LObdobi
    QString deposits;       // LVklady
    QString withdrawals;    // LVybery
    QString revenue;        // LTrzby
    QString sales;          // LProdeje
    QString received;       // LPrijKauce
    QString returned;       // LVydKauce
    QString depositBalance; // LMezKauce
    QString initial;        // labPocStav
    QString state;          // LCelkem
};
CashStateFigures cashStateFigures(const CashTotals& totals, const QString& period,
                                  const QString& initial);

// The till since the last closing: what a closing at `now` would count, without storing
// anything. Starts from the last closing's result; counts the records after its moment up to
// `now` cut to whole seconds (the whole book when there is no closing yet).
struct CashSinceClosing {
    LastClosing last;
    double end = 0; // Datum_cas the period ends at
    CashTotals totals;
    // "dd.mm.yyyy hh:nn:ss - dd.mm.yyyy hh:nn:ss": from the last closing (the first record when
    // there is none) to the end.
    QString period() const;
};
// Throws vrn::Error when the engine fails.
CashSinceClosing cashStateSinceLastClosing(Database& db, const QDateTime& now);

} // namespace vrn
