#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vrn {

// The time views of the cash filter. None: nothing chosen yet (program start).
enum class CashTimeView { None, Today, SinceLastClosing, LastWorkingDay, ThisMonth, Typed, NoDate };

// The transaction-type views of the cash filter.
enum class CashTypeView {
    Deposits,
    Withdrawals,
    DepositsAndWithdrawals,
    Revenue,
    ReceivedDeposits,
    ReturnedDeposits,
    AllDeposits,
    DepositsAndRevenue,
    Income,
    Expenses,
    Sales,
    NoFilter
};

struct CashRange {
    QString from; // "dd.mm.yyyy hh:nn:ss"
    QString to;
};

// The range a time view puts into the "Od data:" / "Do data:" fields; nothing for the views that
// leave the fields as they are (typed range, no date). lastClosing is the cash window's text of
// the last closing.
std::optional<CashRange> cashViewRange(CashTimeView view, const QDateTime& now,
                                       const QString& lastClosing);

// The type condition of a type view; empty for no filter.
QString cashTypeCondition(CashTypeView view);

// The filter expression of the cash table for the chosen views and the range fields; empty
// when the table is not to be filtered. Throws vrn::Error (in Czech) for a range moment that
// does not exist or an end before the start.
QString cashFilterExpression(CashTimeView time, CashTypeView type, const QString& from,
                             const QString& to);

} // namespace vrn
