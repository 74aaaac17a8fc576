#pragma once

#include "base/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vrn {

class TDM;
class Table;

// The amounts an invoice prints, each to the haléř exactly as its printed text shows it.
struct InvoiceFigures {
    Money amount;   // the rental before the discount
    Money discount; // discount (negative) or surcharge
    Money net;      // the VAT base
    Money vat;      // the VAT as printed: the total less the base
    Money rounding; // what the total's rounding added to the exact product
    Money total;    // the amount with VAT, rounded to the half crown
    Money deposit;  // returned when the goods came back; not deducted
};

// The figures of the current contract. The printed form shows these fields through their
// display text, which rounds a floating field to the haléř by the rule Field::asMoney uses and
// shows a Currency field as Money::fromStored reads it; reading them through asMoney gives the
// very amounts printed. Throws vrn::Error when a field holds no amount.
InvoiceFigures invoiceFigures(Table& contracts);

struct InvoiceParty {
    QString name;
    QString ic;
    QString dic;
    QString street; // street and house number, as one text
    QString city;
    QString postCode;
    QString phone;
    QString email;
};

// One finished invoice with everything the accounting formats carry.
struct InvoiceData {
    QString number;         // invoice number
    QString contractNumber; // the contract it closed
    QDate contractDate;     // the start of the rental
    QDate issueDate;        // also the date of taxable supply
    QDate dueDate;          // the printed due date (the issue date for a cash invoice)
    bool transfer = false;  // due days other than 0
    bool vatPayer = true;
    qint64 ratePercent = 0;
    qint64 basicRate = 21;   // the own company's higher rate
    qint64 reducedRate = 12; // its lower rate
    double days = 0;         // billed days
    QString description;     // the rented item
    QString itemIdentity;    // its code and evidence number
    QString accessory;       // the accessory rented with it, if any
    QString note;            // the invoice's note
    InvoiceFigures figures;
    InvoiceParty supplier;
    InvoiceParty customer;
    bool customerIsCompany = false;
    QString bankName;
    QString account; // as the own company stores it, "prefix-number/bank"
    QString iban;    // empty when the account is no valid Czech account
};

// An invoice read, or a Czech reason why there is none to hand over.
struct InvoiceReading {
    std::optional<InvoiceData> invoice;
    QString error;
};

// The current contract's invoice with its company or customer and the own company. Refused for
// an empty register, an open or a cancelled contract, and a company or customer that cannot be
// found. The companies' and customers' filters are left as they were.
InvoiceReading readCurrentInvoice(TDM& dm);
// The invoice of that number (the contracts table unfiltered first; it stays on that record).
InvoiceReading readInvoice(TDM& dm, const QString& invoiceNumber);

// Which rate group of the invoice data format an invoice's rate belongs to: 0 the basic rate,
// 1 the reduced one, -1 none (0 %).
int sidRateGroup(const InvoiceData& invoice);

// The invoice data for accounting programs, format SID 1.0. Standalone adds the amount and
// the variable symbol, which the payment text carries when the two are combined.
QString sidText(const InvoiceData& invoice, bool standalone);

} // namespace vrn
