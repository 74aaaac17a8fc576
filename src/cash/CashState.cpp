/*
 * Turns the sums of the cash book into display texts and gathers what the till holds since the
 * last closing. The last closing is read before the sum because it gives the sum its start, and
 * one end moment serves both the sum and the period line.
 */
#include "cash/CashState.h"

#include "base/DateTimeText.h"
#include "data/Database.h"

namespace vrn {

CashStateFigures cashStateFigures(const CashTotals& t, const QString& period,
                                  const QString& initial) {
    CashStateFigures f;
    f.period = period;
    f.deposits = t.deposits.amountText();
    f.withdrawals = t.withdrawals.amountText();
    f.revenue = t.revenue.amountText();
    f.sales = t.sales.amountText();
    f.received = t.received.amountText();
    f.returned = t.returned.amountText();
    f.depositBalance = t.depositBalance().amountText();
    f.initial = initial;
    f.state = t.state.amountText();
    return f;
}

QString CashSinceClosing::period() const {
    // With no closing the line starts at the earliest record. With no records either, earliest
    // holds no moment, so the end stands on both sides.
    double from = last.moment;
    if (!last.exists)
        from = totals.records > 0 ? totals.earliest : end;
    return formatCzechDateTime(from) + QStringLiteral(" - ") + formatCzechDateTime(end);
}

CashSinceClosing cashStateSinceLastClosing(Database& db, const QDateTime& now) {
    // One snapshot: a closing stored meanwhile elsewhere cannot split the figures.
    const ReadTransaction snapshot(db);
    CashSinceClosing out;
    out.last = readLastClosing(db);
    out.end = cashPeriodEnd(now);
    out.totals = sumCashPeriod(db, out.last, out.end);
    return out;
}

} // namespace vrn
