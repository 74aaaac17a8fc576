#pragma once

#include <QString>

namespace vrn {

class AppWindows;
struct CashStateFigures;

// The print calls of the program's windows. Each finds the catalogue ("FormSestavy") and the
// preview ("FormNahledSestavy") in the window registry, prepares what its sheet needs and
// shows the sheet in the preview. Lists print the tables as they are currently filtered and
// ordered. Each returns false when nothing was shown (a missing window, a refused copy, a
// sheet that could not be generated; the user has been told why).
namespace print {

// The goods: grouped by goods code when byCode is set, else the plain list.
bool goodsList(AppWindows& windows, bool byCode);
bool goodsCodes(AppWindows& windows);
// The label sheet of the goods the goods table leaves (its filter), with the margins of the
// settings.
bool goodsLabels(AppWindows& windows);
bool fieldsOfActivity(AppWindows& windows);
bool customers(AppWindows& windows);
bool companies(AppWindows& windows);
// The cash book with its seven totals (reset here before the preview).
bool cashTransactions(AppWindows& windows);
bool closings(AppWindows& windows);

// The texts of the cash-state window, copied into the cash-state sheet.
bool cashState(AppWindows& windows, const CashStateFigures& figures);

// The contracts and invoices with their totals (reset here before the preview).
bool contractList(AppWindows& windows);

// The contract form of the current contract of the contracts table (a new contract): its
// customer is looked up; one that cannot be found is reported and the form prints without a
// recipient. The filters on contracts, goods, customers and companies are removed after.
bool contract(AppWindows& windows);
// The invoice form of the current contract, chosen by its due days and company; filters
// removed after.
bool invoice(AppWindows& windows);
// The copy buttons: a copy of the current contract or of its invoice, refused with a message
// when its company, customer or goods cannot be found exactly once.
bool contractCopy(AppWindows& windows);
bool invoiceCopy(AppWindows& windows);

} // namespace print

} // namespace vrn
