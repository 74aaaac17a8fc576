#pragma once

#include "contracts/Pricing.h"

#include <QChar>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrn {

class Database;
class Table;
struct TableRow;

// ---- States of a contract record -------------------------------------------------------------

// The register's states, tested in the register's order: finished and paid; open; finished
// without a due date; not yet due; due or overdue.
enum class ContractState { Open, Paid, UnpaidNoDueDate, NotYetDue, Due };

// dueDate is Splatna_dne in days since 30.12.1899 (0 or the 01.01.1900 mark means no due date).
ContractState contractState(bool finished, bool paid, double dueDate, const QDate& today);

struct ContractLook {
    ContractState state = ContractState::Open;
    bool cancelled = false; // DPH below 0
    bool overdue = false;   // open, not cancelled, planned end (Konec) already past
};
// The look of one row of Smlouvy (as read by Table::readRows / currentRow).
ContractLook contractLook(const Table& smlouvy, const TableRow& row, const QDateTime& now);

// The register's text colour of a row: green, blue, purple or red by its state; open rentals
// past their planned end in a colour none of the states uses.
QColor contractColour(const ContractLook& look);
// The same colour of overdue rentals, for the count above the register.
QColor overdueColour();
// The register's columns, in its order.
const QStringList& contractRegisterColumns();
// The index of Smlouvy that a click on a column's title selects (empty: the order of creation).
// The register opens in the order of its contract-number column, the order of creation, so the
// newest contract is the last one.
QString contractRegisterIndex(const QString& field);
// A question about a saved document followed by the number it acts on: "…?" + blank line +
// "Smlouva: 050308/S001", or "Faktura: 050308/F001 (smlouva 050308/S001)" once invoiced.
QString documentQuestion(const QString& question, const QString& contractNumber,
                         const QString& invoiceNumber = {});
// The question before a customer's company is taken into a contract along with the customer.
QString linkedCompanyQuestion(const QString& companyName);

// Open, not cancelled contracts whose planned end lies before now: one count in the database.
qint64 countOverdueContracts(Database& db, const QDateTime& now);

// ---- Small rules of the document page ---------------------------------------------------------

// The next quarter hour after the current minute, seconds dropped (10:00 → 10:15, 10:44 →
// 10:45, 23:50 → 00:00 of the next day).
QDateTime roundUpToQuarter(const QDateTime& moment);
// The planned end's date of a new contract: three days after a Friday, else the next day.
QDate plannedEndDate(const QDate& start);
// "víkendová sazba" for Friday from 13:00:00 to Monday before 09:00:00, else
// "standartní účtování".
QString billingModeForDates(const QDateTime& start, const QDateTime& end);
// The one-letter code stored in Pou_sazba for a billing mode's text (N for any unknown text).
QChar BillingModeCode(const QString& modeText);
// The text of a billing mode's code (the standard mode's for any unknown code).
QString billingModeText(QChar mode);
// The mode that follows on a click of the mode label.
QString nextBillingMode(const QString& modeText);
// "DDMMYY/Fnnn" from "DDMMYY/Snnn": the first S becomes F; empty when the number has no S.
QString invoiceNumberFor(const QString& contractNumber);
// The due days as typed: a whole number 0–999 of at most three characters, after trimming.
std::optional<int> parseDueDays(const QString& text);
// The refusal of due days that parseDueDays does not accept.
QString dueDaysRefusal();
// The price before the discount (LabCenaPronNorm): the price text minus the discount text,
// computed exactly, without trailing zeros ("113,3", "150"); "0" when either is not a number.
QString priceBeforeDiscountText(const QString& priceText, const QString& discountText);

// ---- The document ---------------------------------------------------------------------------

// What the document page holds, as its texts (amounts with a decimal comma). A new contract
// and an invoice both store these; texts are converted by the fields' types, an empty text
// leaves a number or date empty.
struct ContractDocument {
    QString customerId, customerName, customerRc;
    QString companyId, companyName, companyIc, companyDic;
    QString goodsCode, goodsEvNo, goodsDescription;
    QString rateDay, rateWeekend, rate3d, rate5d, rateSpecial1, rateSpecial2;
    QString accessory, accessoryRate;
    QString deposit;
    QString discount;
    QString vatRate;
    QDateTime start, end;
    QString note, invoiceNote;
    QChar billingMode = QLatin1Char('N');
    QString billableDays;        // "3,0"
    QString price;               // the rounded price, discount included
    QString priceBeforeDiscount; // the price minus the discount
};

// The first reason the document cannot become a contract, as the Czech message, or empty:
// no goods, neither customer nor company, an end before the start, a deposit, discount, rate
// or VAT rate that is not a number.
QString checkNewContract(const ContractDocument& doc);

// The first rate the document's billing mode uses for its length that is empty, as the Czech
// refusal naming it, or empty. A rate the mode does not use may stay empty.
QString checkRatesUsed(const ContractDocument& doc);

// The document's price from its rates, billing mode, dates, discount and VAT rate. An empty
// rate the billing mode does not use counts as 0. Throws vrn::Error (Czech) when a rate the
// mode uses is empty, an amount is not a number or the VAT rate is not a whole number.
TCena documentPrice(const ContractDocument& doc);

// Why the contract `number` cannot be closed into an invoice ending at `end` (the actual end
// proposed): a rental that starts after it. Empty when it can.
QString checkInvoiceStart(const QString& number, const QDateTime& start, const QDateTime& end);

// The first reason the document cannot become an invoice, as the Czech message, or empty.
QString checkInvoice(const ContractDocument& doc);

// Stores a new contract under `number` in one transaction: the contract record, the goods
// marked rented for the contract's period (refused when the goods are no longer on stock,
// checked inside the transaction) and the received deposit in the cash book. Throws
// vrn::Error with a Czech message; nothing is stored then.
void storeNewContract(Database& db, const QString& number, const ContractDocument& doc,
                      const QString& user, const QDateTime& now);

struct InvoiceResult {
    QString invoiceNumber;
    bool cash = false;        // due days 0: paid at once, the cash forms
    bool withCompany = false; // the company forms
    // Missing records that did not stop the invoice (goods, company or customer not found);
    // Czech messages for the user.
    QStringList warnings;
};

// Closes the open contract `contractNumber` into an invoice in one transaction: the contract
// record, the goods back on stock with their counters, the returned deposit, the revenue of a
// cash invoice, and the company's (or, without a company, the customer's) counters. Refused
// (vrn::Error, nothing stored) for a cancelled or already finished contract, a number that is
// not held exactly once, a document that does not convert, and any failing write.
InvoiceResult issueInvoice(Database& db, const QString& contractNumber, const ContractDocument& doc,
                           int dueDays, const QString& user, const QDateTime& now);

// Marks a finished unpaid invoice paid and books its "Tržba převod", in one transaction.
void markInvoicePaid(Database& db, const QString& contractNumber, const QString& user,
                     const QDateTime& now);

// Cancels a contract or an invoice in one transaction: DPH := -1 and its cash records
// neutralised (the deposit of an open contract, the revenue of a cash invoice).
void cancelContract(Database& db, const QString& contractNumber, const QString& user);

// Replaces the customer of a saved contract; with `company` also its company. One
// transaction.
void changeContractCustomer(Database& db, const QString& contractNumber, qint64 customerId,
                            std::optional<qint64> companyId);
// Replaces the company of a saved contract and, when the company has customers, makes the
// first of them (in the customers' default order) its customer. Returns true when the
// customer changed too.
bool changeContractCompany(Database& db, const QString& contractNumber, qint64 companyId);

} // namespace vrn
