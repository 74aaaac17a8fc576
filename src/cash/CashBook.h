#pragma once

#include "base/Money.h"
#include "data/TransactionTypes.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <optional>

namespace vrn {

class Database;
class Table;

// Sums and counts of one run over the cash book.
// Every amount is summed exactly by the engine in the stored form and read to the haléř once.
struct CashTotals {
    Money deposits;    // "Vklad"
    Money withdrawals; // "Výběr", as a positive amount
    Money revenue;     // "Tržba", "Tržba převod", with VAT
    Money sales;       // "Prodej", with VAT
    Money received;    // "Přijatá kauce"
    Money returned;    // "Vrácená kauce", as a positive amount
    qint64 nDeposits = 0, nWithdrawals = 0, nRevenue = 0, nSales = 0, nReceived = 0, nReturned = 0;
    Money initial;                   // the initial state the run started from
    Money state;                     // initial state plus every signed amount
    qint64 records = 0;              // every record summed, of any type
    double earliest = 0, latest = 0; // Datum_cas bounds; only when records > 0

    Money depositBalance() const { return received - returned; }
    qint64 transactions() const {
        return nDeposits + nWithdrawals + nRevenue + nSales + nReceived + nReturned;
    }
};

// Sums the cash-book records that satisfy `where` (an SQL condition with '?' placeholders;
// empty for all) in one aggregate query grouped by type. Throws vrn::Error.
CashTotals sumCashBook(Database& db, const QString& where, const QVariantList& binds,
                       Money initial = {});
// The cash state: the records the cash table's current filter lets through. Leaves the table's
// cursor on its last record.
CashTotals cashState(Table& kasa);

// A deposit into or a withdrawal from the till as the clerk typed it. The amount is positive,
// in Kč with a decimal comma and at most two decimals (a withdrawal is booked negative);
// a sign typed by the clerk is refused with a clear word, never doubled. problem is empty when
// the text may be booked, amount then holds the signed text for Suma.
struct CashMovementAmount {
    QString problem;
    QString amount;
};
CashMovementAmount cashMovementAmount(const QString& typed, bool deposit);

// One record of the cash book as the till writes it. Datum_cas is `now` cut to the millisecond
// the table keeps; amounts and rates go in as texts and are converted by the table.
struct CashEntry {
    QString document; // Smlouva
    QString type;     // Typ_transakce
    QString amount;   // Suma, as text
    QString note;     // Poznamka
    QString vatRate;  // DPH, as text
};
// Inserts the record (one transaction). Throws vrn::Error with the table's message; nothing is
// stored then.
void bookCashEntry(Table& kasa, const CashEntry& entry, const QString& user, const QDateTime& now);

// The last record of the closings in insertion order.
struct LastClosing {
    bool exists = false;
    double moment = 0; // Datum_cas
    Money result;      // Vysledek
};
LastClosing readLastClosing(Database& db);

// The end of a period counted at `now`: now cut to whole seconds, as Datum_cas.
double cashPeriodEnd(const QDateTime& now);
// The period after `last` (the whole book up to `end` when there is no closing): the records
// after the last closing's moment up to `end`, both ends as Datum_cas, starting from the last
// closing's result. The records of a closing's own moment belong to that closing only.
CashTotals sumCashPeriod(Database& db, const LastClosing& last, double end);

// A closing asked for by the cash window: the last closing it knows (the period starts there)
// and the initial state it shows.
struct ClosingRequest {
    std::optional<double> knownLast; // Datum_cas of the last closing the window shows
    Money initial;
    QDateTime now;
    QString user;
    QString note;
};

struct ClosingResult {
    CashTotals totals;
    double periodEnd = 0; // Datum_cas of the new closing record
};

// Another workstation closed the cash desk after the window read its last closing.
class ClosingConflict;

// The daily closing in one transaction that keeps every other closing out: reads the last
// closing, sums every record after it up to now (cut to whole seconds) and inserts the closing
// record. A record booked at the very moment of a closing belongs to that closing only.
// Throws ClosingConflict when the last closing is not the one the window showed, vrn::Error
// when the engine fails; nothing is stored then.
ClosingResult closeCashDesk(Database& db, const ClosingRequest& request);

// Goods sale prices: one decimal, decimal comma. Empty text gives an empty text, a text that
// is not a number gives "!". A factor of 0 (rate -100) counts as 1.
QString saleGrossText(const QString& netText, int vatRate);
QString saleNetText(const QString& grossText, int vatRate);

} // namespace vrn
