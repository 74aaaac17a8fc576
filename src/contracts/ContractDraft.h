#pragma once

#include "contracts/Contracts.h"

#include <QObject>

namespace vrn {

class Database;
class Table;

// The VAT rates a new contract offers, the lower first, and which of them it starts with.
struct VatRates {
    int lower = 0;
    int higher = 0;
    bool higherChosen = false;
};

// The rates of the first record of System (Nizsi_DPH, Vyzsi_DPH, Vych_DPH). A rate that is
// missing or not a whole number keeps the one given; without a record (or a table) the lower
// rate is chosen.
VatRates readVatRates(Table* system, int lower, int higher);

// The moment a document takes for "now": the next quarter hour when rounding, else now without
// its milliseconds.
QDateTime documentMoment(const QDateTime& now, bool roundToQuarter);

// The document of the contract window: a new contract being written, or an open contract being
// closed into an invoice. It holds the document's texts as the page shows them and recomputes
// the rental's length and price whenever one of them changes; every change ends in changed().
// The operations of Contracts do the storing; the window asks the questions between the steps.
class ContractDraft : public QObject {
    Q_OBJECT
public:
    explicit ContractDraft(QObject* parent = nullptr);

    // The document with its computed length (billableDays) and price. Parties and goods codes
    // are trimmed; the VAT rate is the VAT text trimmed.
    const ContractDocument& document() const { return m_doc; }
    // The VAT rate as typed.
    const QString& vatText() const { return m_vatText; }
    QString billingModeText() const;
    // "1,5 dní, (1 den 12 hodin)." - the rental from start to end.
    const QString& rentalLength() const { return m_length; }
    // The price's rounding and the price with VAT; "0" like the price while it cannot be
    // computed (a rate the billing mode needs is empty, an amount or the VAT rate is no number).
    const QString& roundingText() const { return m_rounding; }
    const QString& priceWithVatText() const { return m_withVat; }

    // Set while an open contract is being closed into an invoice.
    bool InvoiceMode() const { return m_invoiceMode; }
    // The number of the contract being invoiced.
    const QString& invoicedContract() const { return m_contract; }
    // The document is left unsaved or saved: it is no invoice any more.
    void close();

    // ---- New contract ------------------------------------------------------------------------

    // A new contract starting at `start` and planned to its planned end: no parties, no goods,
    // discount 0, the accessory rate 0, the chosen VAT rate and the billing mode of the dates.
    // The notes stay from the previous document on purpose.
    void startNewContract(const QDateTime& start, const VatRates& vat);

    // ---- Invoice ------------------------------------------------------------------------------

    enum class Refusal { None, Cancelled, Finished, NotBegun };
    struct InvoiceCheck {
        Refusal refusal = Refusal::None;
        QString message; // for Finished the question whether to show the open contracts
    };
    // Whether the current contract of `smlouvy` can be closed into an invoice ending at `end`.
    static InvoiceCheck checkInvoiceOf(Table& smlouvy, const QDateTime& end);

    // Loads the current contract of `smlouvy` for invoicing, ending at `end`. The customer and
    // the company come from their registers, or as the contract recorded them when the
    // registers no longer hold them; `firmy`, `zakaznici` and `sklad` are unfiltered and left on
    // the contract's records. Returns what was missing, as Czech messages in the order found.
    QStringList loadForInvoice(Table& smlouvy, Table& firmy, Table& zakaznici, Table& sklad,
                               const QDateTime& end);

    // ---- Parties and goods ----------------------------------------------------------------------

    enum class PartyChange { ChooseCustomer, ClearCustomer, ChooseCompany, ClearCompany };
    // The question to ask before the parties of a contract being invoiced change; empty for a
    // new contract.
    QString questionBefore(PartyChange change) const;

    // The customer of the current record of Zakaznici; the customer's discount replaces a
    // discount of 0.
    void takeCustomer(Table& zakaznici);
    // Finds the company of the current customer in the unfiltered `firmy`; false when the
    // customer has none or it is gone. The window offers to take it along.
    static bool findCustomersCompany(Table& zakaznici, Table& firmy);
    // The company of the current record of Firmy, its discount replacing any other.
    void takeCompany(Table& firmy);
    // Empties the customer; the discount stays.
    void clearCustomer();
    // Empties the company; the discount goes back to 0.
    void clearCompany();

    // The goods cannot change while a contract is invoiced.
    bool canChangeGoods() const { return !m_invoiceMode; }
    // The goods of the current record of Sklad with their rates and deposit.
    void takeGoods(Table& sklad);
    // Empties the goods, their rates and deposit; the accessory rate becomes 0.
    void clearGoods();

    // ---- Inputs --------------------------------------------------------------------------------

    void setCustomerId(const QString& text);
    void setCustomerName(const QString& text);
    void setCustomerRc(const QString& text);
    void setCompanyId(const QString& text);
    void setCompanyName(const QString& text);
    void setCompanyIc(const QString& text);
    void setCompanyDic(const QString& text);
    void setGoodsCode(const QString& text);
    void setGoodsEvNo(const QString& text);
    void setGoodsDescription(const QString& text);
    void setRateDay(const QString& text);
    void setRateWeekend(const QString& text);
    void setRate3d(const QString& text);
    void setRate5d(const QString& text);
    void setRateSpecial1(const QString& text);
    void setRateSpecial2(const QString& text);
    void setAccessory(const QString& text);
    void setAccessoryRate(const QString& text);
    void setDeposit(const QString& text);
    void setDiscount(const QString& text);
    void setNote(const QString& text);
    void setInvoiceNote(const QString& text);
    void setVatRate(const QString& text);
    // A change of either date sets the billing mode the dates call for.
    void setDates(const QDateTime& start, const QDateTime& end);
    void setBillingMode(QChar mode);
    // The mode after the current one, as a click on the mode steps through them.
    void nextBillingMode();

    // The amounts edited by hand on the document page.
    enum class Amount {
        RateDay,
        RateWeekend,
        Rate3d,
        Rate5d,
        RateSpecial1,
        RateSpecial2,
        AccessoryRate,
        Discount,
        Deposit
    };
    // The deposit paid with a contract stays as it was while the contract is invoiced.
    bool canEdit(Amount amount) const;
    // Takes an amount as typed (a decimal point counts as the comma), or refuses it: the Czech
    // message, the amount unchanged.
    QString enterAmount(Amount amount, const QString& typed);

    // Computes the length and the price again and tells the observers.
    void RecalculatePrice();

    // ---- Saving -------------------------------------------------------------------------------

    // The first reason the document cannot be saved as a contract or as the invoice, or empty.
    QString refusal() const;
    // The question before saving: the contract, or the invoice with its number.
    QString saveQuestion() const;
    // Why the contract being invoiced gives no invoice number; empty when it does.
    QString invoiceNumberProblem() const;
    // Stores the new contract under `number`; throws vrn::Error, nothing stored then.
    void storeContract(Database& db, const QString& number, const QString& user,
                       const QDateTime& now) const;
    // Closes the contract being invoiced into the invoice; throws vrn::Error, nothing stored
    // then.
    InvoiceResult issueInvoice(Database& db, int dueDays, const QString& user,
                               const QDateTime& now) const;

signals:
    void changed();

private:
    void setText(QString ContractDocument::*text, const QString& value);
    void fillCustomer(Table& zakaznici);
    void fillCompany(Table& firmy);
    void emptyCustomer();
    void emptyCompany();
    void recompute();

    ContractDocument m_doc;
    QString m_vatText;
    QString m_length;
    QString m_rounding;
    QString m_withVat;
    bool m_invoiceMode = false;
    QString m_contract;
};

} // namespace vrn
