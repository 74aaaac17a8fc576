#include "cash/CashFilter.h"

#include "base/DateRange.h"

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
        return CashRange{lastClosing.trimmed(), at(today, QTime(t.hour(), t.minute(), t.second()))};
    }
    case CashTimeView::None:
    case CashTimeView::Typed:
    case CashTimeView::NoDate:
        break;
    }
    return std::nullopt;
}

QString cashTypeCondition(CashTypeView view) {
    switch (view) {
    case CashTypeView::Deposits:
        return QStringLiteral("Typ_transakce='Vklad'");
    case CashTypeView::Withdrawals:
        return QStringLiteral("Typ_transakce='Výběr'");
    case CashTypeView::DepositsAndWithdrawals:
        return QStringLiteral("(Typ_transakce='Vklad' OR Typ_transakce='Výběr')");
    case CashTypeView::Revenue:
        return QStringLiteral("(Typ_transakce='Tržba' OR Typ_transakce='Tržba převod')");
    case CashTypeView::ReceivedDeposits:
        return QStringLiteral("Typ_transakce='Přijatá kauce'");
    case CashTypeView::ReturnedDeposits:
        return QStringLiteral("Typ_transakce='Vrácená kauce'");
    case CashTypeView::AllDeposits:
        return QStringLiteral("(Typ_transakce='Přijatá kauce' OR Typ_transakce='Vrácená kauce')");
    case CashTypeView::DepositsAndRevenue:
        return QStringLiteral("(Typ_transakce='Tržba' OR Typ_transakce='Tržba převod' OR "
                              "Typ_transakce='Přijatá kauce' OR Typ_transakce='Vrácená kauce')");
    case CashTypeView::Income:
        return QStringLiteral("(Typ_transakce='Vklad' OR Typ_transakce='Tržba' OR "
                              "Typ_transakce='Tržba převod' OR Typ_transakce='Prodej' OR "
                              "Typ_transakce='Přijatá kauce')");
    case CashTypeView::Expenses:
        return QStringLiteral("(Typ_transakce='Výběr' OR Typ_transakce='Vrácená kauce')");
    case CashTypeView::Sales:
        return QStringLiteral("Typ_transakce='Prodej'");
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
    if (noDate)
        return condition;
    QString range =
        DateRange::parse(from, QStringLiteral("Od data:"), to, QStringLiteral("Do data:"))
            .condition(QStringLiteral("Datum_cas"));
    if (condition.isEmpty())
        return range;
    return QStringLiteral("(%1) AND %2").arg(range, condition);
}

} // namespace vrn
