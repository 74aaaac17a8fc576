#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vrn {

// The quick periods of the contract filter; Typed and NoDate leave the range fields alone.
enum class ContractPeriod { Today, LastWorkingDay, ThisMonth, Typed, NoDate };

// Which date of a contract the range applies to.
enum class ContractDateBasis { Start, End, Both };

// The kinds of documents the contract filter can keep.
enum class ContractKind { Contracts, Invoices, All, Unpaid, Overdue };

struct ContractRange {
    QString from; // "dd.mm.yyyy hh:nn:ss"
    QString to;
};

// The range a quick period writes into the "Od data:" / "Do data:" fields; nothing for a typed
// range or no date.
std::optional<ContractRange> contractPeriodRange(ContractPeriod period, const QDate& today);

// The clause a kind of document adds to the filter; empty for all documents. Overdue invoices
// are those due before today.
QString contractTypeCondition(ContractKind kind, const QDate& today);

// The filter text of the contracts table: the date clause of the basis over the range, joined
// with the type condition; empty shows every record. Throws vrn::Error naming the field when a
// range text is not a valid date and time, or when the end lies before the start.
QString contractFilterText(ContractPeriod period, ContractDateBasis basis,
                           const QString& typeCondition, const QString& from, const QString& to);

} // namespace vrn
