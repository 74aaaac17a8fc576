#pragma once

#include <QString>

namespace vrn {

class TDM;
class Table;

// The contract and invoice forms read the current records of the contracts, customers,
// companies and own-company tables. These routines put the right records there.

// The invoice form for the current contract: a transfer form when its due days are not 0, a
// cash form otherwise; the company form when it names a company, the person form otherwise.
QString invoiceSheetName(Table& contracts);
// True when the current contract names a company (or a customer).
bool contractHasCompany(Table& contracts);
bool contractHasCustomer(Table& contracts);

// The filter that matches no record, which leaves a form's recipient part empty.
QString noRecordFilter();

// Narrows the companies and customers to those of the current contract (or to none when it
// names none). Returns how many records each table then holds, so callers can insist on one.
struct PartyRecords {
    qint64 companies = 0;
    qint64 customers = 0;
    bool companyNamed = false;
    bool customerNamed = false;
};
PartyRecords narrowToContractParties(TDM& dm);
// Narrows the goods to the current contract's item; returns how many records are left.
qint64 narrowToContractGoods(TDM& dm);
// Removes the filters the printing set: contracts, goods, customers, companies.
void clearDocumentFilters(TDM& dm);

// Makes the contract of that number current (the contracts table unfiltered first); false
// when there is none.
bool locateContract(TDM& dm, const QString& number);

} // namespace vrn
