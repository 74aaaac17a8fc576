#include "cash/CashFilter.h"

#include "data/DateTimeText.h"
#include "data/Error.h"

namespace vrn {

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
constexpr double kOneSecond = 1.0 / 86400.0;

QString at(const QDate& day, const QTime& time) {
    return QDateTime(day, time).toString(kFormat);
}

CashRange wholeDays(const QDate& first, const QDate& last) {
    return {at(first, QTime(0, 0)), at(last, QTime(23, 59, 59))};
}

// A range field as typed: the mask leaves blanks and separators in an empty field.
double rangeMoment(const QString& text, const QString& which) {
    double value = 0;
    if (!parseCzechDateTime(text, value))
        throw Error(QStringLiteral("%1 „%2“ není platné datum a čas. Zadejte je ve tvaru "
                                   "DD.MM.RRRR HH:MM:SS.")
                        .arg(which, text.trimmed()));
    return value;
}

} // namespace

std::optional<CashRange> cashViewRange(CashTimeView view, const QDateTime& now,
                                       const QString& lastClosing) {
    const QDate today = now.date();
    switch (view) {
    case CashTimeView::Today:
        return wholeDays(today, today);
    case CashTimeView::ThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        return wholeDays(first, first.addMonths(1).addDays(-1));
    }
    case CashTimeView::LastWorkingDay: {
        QDate day = today.addDays(-1);
        while (day.dayOfWeek() >= Qt::Saturday)
            day = day.addDays(-1);
        return wholeDays(day, day);
    }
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
    const double start = rangeMoment(from, QStringLiteral("Počátek období"));
    const double end = rangeMoment(to, QStringLiteral("Konec období"));
    if (end < start)
        throw Error(QStringLiteral("Konec období (%1) je před jeho počátkem (%2).")
                        .arg(formatCzechDateTime(end), formatCzechDateTime(start)));
    // The fields are written back in full so that "1.3.2008 8:00" means the same to the filter.
    // The end is a whole second and belongs to the period as a whole: bookings carry
    // milliseconds, and one made during the second that "now" names must not fall outside.
    QString range = QStringLiteral("Datum_cas>='%1' AND Datum_cas<'%2'")
                        .arg(formatCzechDateTime(start), formatCzechDateTime(end + kOneSecond));
    if (condition.isEmpty())
        return range;
    return QStringLiteral("(%1) AND %2").arg(range, condition);
}

} // namespace vrn
