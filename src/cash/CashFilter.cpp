/*
 * Turns the choices of the cash filter into a filter expression over Typ_transakce and Datum_cas.
 * The work has two steps: a time view first becomes a pair of texts for the range fields, and the
 * texts standing in those fields are then parsed and joined with the type condition. The fields
 * are thus the only carrier of the range, and a computed range passes the same parsing as a typed
 * one.
 */
#include "cash/CashFilter.h"

#include "base/DateRange.h"
#include "data/TransactionTypes.h"

#include <algorithm>
#include <initializer_list>

namespace vrn {

namespace {

QString at(const QDate& day, const QTime& time) {
    return QDateTime(day, time).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

CashRange cashRange(const DateRangeText& r) {
    return {r.from, r.to};
}

} // namespace

std::optional<CashRange> cashViewRange(CashTimeView view, const QDateTime& now,
                                       const QString& lastClosing) {
    const QDate today = now.date();
    switch (view) {
    case CashTimeView::Today:
        return cashRange(dayRange(today));
    case CashTimeView::ThisMonth:
        return cashRange(monthRange(today));
    case CashTimeView::LastWorkingDay:
        return cashRange(dayRange(lastWorkingDay(today)));
    case CashTimeView::SinceLastClosing: {
        const QTime t = now.time();
        // The end is rebuilt from hour, minute and second, which drops the milliseconds:
        // 14:05:09.730 becomes 14:05:09. The start is the caller's text, taken as it is apart from
        // outer blanks.
        return CashRange{lastClosing.trimmed(), at(today, QTime(t.hour(), t.minute(), t.second()))};
    }
    case CashTimeView::None:
    case CashTimeView::Typed:
    case CashTimeView::NoDate:
        break;
    }
    // No value tells the caller to leave the range fields untouched.
    return std::nullopt;
}

namespace {

// "Typ_transakce='…'" for one type, several joined by OR in brackets.
QString typeCondition(const QStringList& texts) {
    // The texts "Vklad" and "Výběr" give (Typ_transakce='Vklad' OR Typ_transakce='Výběr'). The
    // brackets keep the OR together once the condition is joined by AND, which binds tighter.
    QStringList terms;
    for (const QString& t : texts)
        terms << QStringLiteral("Typ_transakce='%1'").arg(t);
    if (terms.size() == 1)
        return terms.first();
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString kindsCondition(std::initializer_list<CashKind> kinds) {
    // Selects by kind, so each type text the table of types lists under a wanted kind gets in
    // without being named here.
    return typeCondition(transactionTexts([kinds](const TransactionType& t) {
        return std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end();
    }));
}

} // namespace

QString cashTypeCondition(CashTypeView view) {
    using K = CashKind;
    switch (view) {
    case CashTypeView::Deposits:
        return kindsCondition({K::Deposit});
    case CashTypeView::Withdrawals:
        return kindsCondition({K::Withdrawal});
    case CashTypeView::DepositsAndWithdrawals:
        return kindsCondition({K::Deposit, K::Withdrawal});
    case CashTypeView::Revenue:
        return kindsCondition({K::Revenue});
    case CashTypeView::ReceivedDeposits:
        return kindsCondition({K::DepositReceived});
    case CashTypeView::ReturnedDeposits:
        return kindsCondition({K::DepositReturned});
    case CashTypeView::AllDeposits:
        return kindsCondition({K::DepositReceived, K::DepositReturned});
    case CashTypeView::DepositsAndRevenue:
        return kindsCondition({K::Revenue, K::DepositReceived, K::DepositReturned});
    case CashTypeView::Income:
        // Income and expenses go by the income flag instead of a list of kinds, so a type falls
        // into exactly one of the two views.
        return typeCondition(transactionTexts([](const TransactionType& t) { return t.income; }));
    case CashTypeView::Expenses:
        return typeCondition(transactionTexts([](const TransactionType& t) { return !t.income; }));
    case CashTypeView::Sales:
        return kindsCondition({K::Sale});
    case CashTypeView::NoFilter:
        break;
    }
    return {};
}

QString cashFilterExpression(CashTimeView time, CashTypeView type, const QString& from,
                             const QString& to) {
    // Nothing chosen yet counts as no date condition.
    const bool noDate = time == CashTimeView::NoDate || time == CashTimeView::None;
    QString condition = cashTypeCondition(type);
    // Returns before the range texts are parsed, so an invalid moment left in the fields raises no
    // error while no date is filtered.
    if (noDate)
        return condition;
    QString range =
        DateRange::parse(from, QStringLiteral("Od data:"), to, QStringLiteral("Do data:"))
            .condition(QStringLiteral("Datum_cas"));
    if (condition.isEmpty())
        return range;
    // Both texts are filled in by one arg call, so a percent sign in the first is not taken for a
    // placeholder.
    return QStringLiteral("(%1) AND %2").arg(range, condition);
}

} // namespace vrn
