/*
 * Keeps the one list of cash transaction types and answers from it what a text is, which kind it
 * counts as and whether that kind carries VAT. The amount with VAT is worked out in two places, by
 * cashGross() on integers and by cashGrossSql() inside the database. Both take the same rounding
 * variant and the same six decimals, and must stay in step.
 */
#include "data/TransactionTypes.h"

#include "base/Error.h"
#include "data/Database.h"

namespace vrn {

namespace {

// The stored net times the rate in percent: ten-thousandths times hundredths.
constexpr int kGrossDecimals = 6;
constexpr qint64 kGrossUnit = 1000000; // 10^kGrossDecimals

} // namespace

const QList<TransactionType>& transactionTypes() {
    // Built once and kept, so the pointers handed out by bookedTransactionType() stay valid.
    static const QList<TransactionType> types{
        {QStringLiteral("Vklad"), CashKind::Deposit, false, true},
        {QStringLiteral("Výběr"), CashKind::Withdrawal, false, false},
        {QStringLiteral("Tržba"), CashKind::Revenue, true, true},
        {QStringLiteral("Tržba převod"), CashKind::Revenue, true, true},
        {QStringLiteral("Prodej"), CashKind::Sale, true, true},
        {QStringLiteral("Přijatá kauce"), CashKind::DepositReceived, false, true},
        {QStringLiteral("Vrácená kauce"), CashKind::DepositReturned, false, false},
    };
    return types;
}

const TransactionType* bookedTransactionType(const QString& text) {
    const QString t = text.trimmed();
    for (const TransactionType& type : transactionTypes()) {
        if (type.text == t)
            return &type;
    }
    return nullptr;
}

CashKind classifyCashType(const QString& text) {
    // Qt's upper-casing knows the Czech letters; "Výběr" becomes "VÝBĚR".
    const QString t = text.trimmed().toUpper();
    for (const TransactionType& type : transactionTypes()) {
        if (type.text.toUpper() == t)
            return type.kind;
    }
    return CashKind::Other;
}

bool carriesVat(CashKind kind) {
    for (const TransactionType& type : transactionTypes()) {
        // The first type of the kind answers for the others, so types sharing a kind, as the two
        // Revenue texts do, must agree on vat. Other has no entry and gives false.
        if (type.kind == kind)
            return type.vat;
    }
    return false;
}

Money cashGross(qint64 storedNet, qint64 vatRate) {
    qint64 product = 0;
    // 100 crowns at 21 percent are 1000000 x 121 = 121000000 millionths, that is 121 crowns. The
    // product is checked because signed overflow is undefined in C++.
    if (__builtin_mul_overflow(storedNet, 100 + vatRate, &product))
        throw Error(QStringLiteral("Částka je mimo rozsah, který lze uložit."),
                    QStringLiteral("cashGross: %1 x (100 + %2)").arg(storedNet).arg(vatRate));
    return Money::roundToHalf(product, kGrossDecimals, RoundVariant::Cash);
}

QString cashGrossSql() {
    // A step is given in hundredths of a crown: 50 of them times 100 add 5000 stored units.
    const qint64 storedPerHaler = Money::kStoredPerCrown / 100;
    const QString p =
        QStringLiteral("(%1 * (100 + %2))")
            .arg(Database::quoted(QStringLiteral("Suma")), Database::quoted(QStringLiteral("DPH")));
    const QString fraction = QStringLiteral("(ABS(%1) % %2)").arg(p).arg(kGrossUnit);
    QString steps;
    // CASE takes the first WHEN that holds, so the steps have to come with the highest threshold
    // first.
    for (const HalfCrownStep& s : Money::halfCrownSteps(RoundVariant::Cash, kGrossDecimals))
        steps += QStringLiteral("WHEN %1 >= %2 THEN %3 ")
                     .arg(fraction)
                     .arg(s.from)
                     .arg(s.add * storedPerHaler);
    // Integer division cuts to whole crowns before the step is added: 121600000 / 1000000 gives
    // 121, stored as 1210000.
    return QStringLiteral("((%1 / %2) * %3 + CASE %4ELSE 0 END)")
        .arg(p)
        .arg(kGrossUnit)
        .arg(Money::kStoredPerCrown)
        .arg(steps);
}

} // namespace vrn
