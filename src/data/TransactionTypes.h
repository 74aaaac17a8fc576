#pragma once

#include "base/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vrn {

// What a record of the cash book counts as, by its "Typ_transakce".
enum class CashKind { Deposit, Withdrawal, Sale, Revenue, DepositReceived, DepositReturned, Other };

// One type of cash record the program books.
struct TransactionType {
    QString text; // as booked: "Tržba převod"
    CashKind kind;
    bool vat;    // Suma is the amount without VAT; the till holds it with VAT (cash rounding)
    bool income; // money into the till; otherwise out of it
};

// The types in the order the cash filter names them.
const QList<TransactionType>& transactionTypes();

// The type of a record as its calculated fields and the cash grid read it: blanks around the
// text ignored, the letters exactly as booked. nullptr for any other text ("tržba", "Oprava").
const TransactionType* bookedTransactionType(const QString& text);

// The kind as the sums of the cash state, the closing and the cash list count it: blanks around
// the text ignored, the letters in any case ("VÝBĚR" is a withdrawal). Other for anything else.
CashKind classifyCashType(const QString& text);
bool carriesVat(CashKind kind);

// The texts of the types that satisfy `which`, in the table's order.
template <typename Predicate> QStringList transactionTexts(Predicate which) {
    QStringList texts;
    for (const TransactionType& t : transactionTypes()) {
        if (which(t))
            texts << t.text;
    }
    return texts;
}

// The amount with VAT of a record of a VAT type, from its stored Suma (ten-thousandths): net x
// (100 + rate) read exactly by the cash half-crown rounding. Throws vrn::Error out of range.
Money cashGross(qint64 storedNet, qint64 vatRate);
// The same rule as an SQL expression over the cash table's "Suma" and "DPH" columns, giving the
// stored form (ten-thousandths). Integer arithmetic only, built from the rule's own steps, so it
// gives the same result on every engine.
QString cashGrossSql();

} // namespace vrn
