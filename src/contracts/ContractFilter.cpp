/*
 * Builds the filter text for the contracts table from the choices of the filter. A quick period
 * becomes a pair of range texts and a kind of document becomes a clause over Ukoncena, Zaplacena
 * and Splatna_dne. contractFilterText takes such texts, parses the range and joins both
 * conditions. The functions keep no state between calls.
 */
#include "contracts/ContractFilter.h"

#include "base/DateRange.h"

namespace vrn {

std::optional<ContractRange> contractPeriodRange(ContractPeriod period, const QDate& today) {
    const auto range = [](const DateRangeText& r) { return ContractRange{r.from, r.to}; };
    switch (period) {
    case ContractPeriod::Today:
        return range(dayRange(today));
    case ContractPeriod::LastWorkingDay:
        return range(dayRange(lastWorkingDay(today)));
    case ContractPeriod::ThisMonth:
        return range(monthRange(today));
    case ContractPeriod::Typed:
    case ContractPeriod::NoDate:
        break;
    }
    // Typed and NoDate end here, so the caller can tell "write nothing" from a range.
    return std::nullopt;
}

QString contractTypeCondition(ContractKind kind, const QDate& today) {
    switch (kind) {
    case ContractKind::Contracts:
        return QStringLiteral("Ukoncena=False");
    case ContractKind::Invoices:
        return QStringLiteral("Ukoncena=True");
    case ContractKind::Unpaid:
        return QStringLiteral("Ukoncena=True AND Zaplacena=False");
    case ContractKind::Overdue:
        return QStringLiteral("Ukoncena=True AND Zaplacena=False AND Splatna_dne<'%1'")
            .arg(today.toString(QStringLiteral("dd.MM.yyyy")));
    case ContractKind::All:
        break;
    }
    return {};
}

QString contractFilterText(ContractPeriod period, ContractDateBasis basis,
                           const QString& typeCondition, const QString& from, const QString& to) {
    QString dates;
    // NoDate skips the parsing too, so an invalid text left in a range field does not matter then.
    // For the other periods the texts passed in count, not the period itself.
    if (period != ContractPeriod::NoDate) {
        const DateRange range =
            DateRange::parse(from, QStringLiteral("Od data:"), to, QStringLiteral("Do data:"));
        const auto within = [&range](const char* field) {
            return range.condition(QLatin1String(field));
        };
        switch (basis) {
        case ContractDateBasis::Start:
            dates = QStringLiteral("(%1)").arg(within("Pocatek"));
            break;
        case ContractDateBasis::End:
            dates = QStringLiteral("(%1)").arg(within("Konec"));
            break;
        case ContractDateBasis::Both:
            // The outer parentheses are needed because AND binds tighter than OR: without them the
            // type condition appended below would restrict only the Konec half.
            dates = QStringLiteral("((%1) OR (%2))").arg(within("Pocatek"), within("Konec"));
            break;
        }
    }
    if (dates.isEmpty())
        return typeCondition;
    if (typeCondition.isEmpty())
        return dates;
    return dates + QStringLiteral(" AND ") + typeCondition;
}

} // namespace vrn
