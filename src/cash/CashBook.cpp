/*
 * Adds up the cash records in the table Pokladna, books new ones and closes the till. sumCashBook
 * does the adding for both the filtered view (cashState) and a closing period (sumCashPeriod).
 * closeCashDesk works inside one transaction: it reads the last closing, checks that the caller
 * knew of it, sums the records since then and stores the result, which the next closing finds as
 * its starting state. The checks of typed amounts and the conversions of sale prices touch no
 * database.
 */
#include "cash/CashBook.h"
#include "audit/AuditTrail.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "base/InputRules.h"
#include "cash/ClosingConflict.h"
#include "data/Database.h"
#include "data/Filter.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/Table.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cstdlib>

namespace vrn {

namespace {

const QString kKasa = QStringLiteral("Pokladna");
const QString kUzaverky = QStringLiteral("Uzaverky");

// Halves away from zero.
qint64 roundedDiv(qint64 a, qint64 b) {
    // The signs are taken off so that half the divisor can be added: -25 / 10 gives (25 + 5) / 10
    // = 3, returned as -3. The divisor must not be zero.
    const bool negative = (a < 0) != (b < 0);
    const qint64 ua = std::llabs(a);
    const qint64 ub = std::llabs(b);
    const qint64 q = (ua + ub / 2) / ub;
    return negative ? -q : q;
}

qint64 integerValue(const QVariant& v) {
    // An engine may give a wide integer sum as text or as a decimal; both carry it exactly.
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toLongLong();
    return v.toLongLong();
}

qint64 storedSum(const QVariant& v) {
    return v.isNull() ? 0 : integerValue(v);
}

double secondsCut(const QDateTime& now) {
    const QDateTime cut(now.date(),
                        QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return toDayNumber(cut);
}

} // namespace

// The engine returns one row per transaction type, sorted into kinds here. The where text is
// pasted in as it stands, so its values belong in binds, in the order of its question marks; an
// empty one takes the whole book.
CashTotals sumCashBook(Database& db, const QString& where, const QVariantList& binds,
                       Money initial) {
    const QString type = Database::quoted(QStringLiteral("Typ_transakce"));
    const QString suma = Database::quoted(QStringLiteral("Suma"));
    const QString when = Database::quoted(QStringLiteral("Datum_cas"));
    QString sql = QStringLiteral("SELECT %1, COUNT(*), CAST(SUM(%2) AS BIGINT), "
                                 "CAST(SUM(%3) AS BIGINT), MIN(%4), MAX(%4) FROM %5")
                      .arg(type, suma, cashGrossSql(), when, Database::quoted(kKasa));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" GROUP BY ") + type;
    CachedQuery q = db.runCached(sql, binds);

    CashTotals t;
    t.initial = initial;
    // Summed in the stored form and read to the haléř once, so amounts with ten-thousandths
    // add up as exactly as the engine holds them.
    qint64 deposits = 0, withdrawals = 0, revenue = 0, sales = 0, received = 0, returned = 0;
    qint64 state = initial.toStored();
    // The flag lets the first row set both limits whatever values CashTotals starts with; with no
    // rows they keep those values.
    bool first = true;
    while (q->next()) {
        const qint64 count = integerValue(q->value(1));
        const double earliest = q->value(4).toDouble();
        const double latest = q->value(5).toDouble();
        t.records += count;
        if (first || earliest < t.earliest)
            t.earliest = earliest;
        if (first || latest > t.latest)
            t.latest = latest;
        first = false;
        const CashKind kind = classifyCashType(q->value(0).toString());
        // A VAT type holds its net amount; the till took it with VAT.
        const qint64 amount = storedSum(q->value(carriesVat(kind) ? 3 : 2));
        // The signed amount goes into the state before the kinds are told apart, so a record of
        // kind Other counts here although it has no total of its own.
        state += amount;
        switch (kind) {
        case CashKind::Deposit:
            deposits += amount;
            t.nDeposits += count;
            break;
        case CashKind::Withdrawal:
            // Money leaving the till is stored as negative, so subtracting gives a positive total:
            // a record of -500 adds 500 to withdrawals and takes 500 from the state.
            withdrawals -= amount;
            t.nWithdrawals += count;
            break;
        case CashKind::Sale:
            sales += amount;
            t.nSales += count;
            break;
        case CashKind::Revenue:
            revenue += amount;
            t.nRevenue += count;
            break;
        case CashKind::DepositReceived:
            received += amount;
            t.nReceived += count;
            break;
        case CashKind::DepositReturned:
            returned -= amount;
            t.nReturned += count;
            break;
        case CashKind::Other:
            break;
        }
    }
    t.deposits = Money::fromStored(deposits);
    t.withdrawals = Money::fromStored(withdrawals);
    t.revenue = Money::fromStored(revenue);
    t.sales = Money::fromStored(sales);
    t.received = Money::fromStored(received);
    t.returned = Money::fromStored(returned);
    t.state = Money::fromStored(state);
    return t;
}

// Sums what the table's current filter lets through, by turning that filter into SQL instead of
// walking the records, and then moves an open table to its last record. A blank filter counts as
// none.
CashTotals cashState(Table& kasa) {
    CompiledFilter where;
    if (kasa.filtered() && !kasa.filter().trimmed().isEmpty())
        where = compileFilter(kasa.filter(), kasa.def(), kasa.filterOptions(),
                              kasa.database().dialect());
    const CashTotals totals = sumCashBook(kasa.database(), where.sql, where.binds);
    if (kasa.isOpen())
        kasa.last();
    return totals;
}

// An empty problem means success, and amount is filled in that case alone. The sign is looked at
// before checkMoney so that a typed minus gets an answer that fits the button used.
CashMovementAmount cashMovementAmount(const QString& typed, bool deposit) {
    CashMovementAmount r;
    const QString t = typed.trimmed();
    static const QRegularExpression someDigit(QStringLiteral("[1-9]"));
    const std::optional<Money> amount = Money::parse(t, AmountSyntax::CommaOnly);
    // The till's own rule: a Czech number with a decimal comma, and not nothing.
    if (!amount || !t.contains(someDigit)) {
        r.problem = QStringLiteral("Zadejte částku číslem s desetinnou čárkou, např. 250,50.");
        return r;
    }
    if (t.startsWith(u'-')) {
        r.problem = deposit ? QStringLiteral("Vklad se zadává kladnou částkou; peníze z pokladny "
                                             "vybírá tlačítko „Výběr“.")
                            : QStringLiteral("Vybranou částku zadejte bez znaménka minus; do "
                                             "pokladny se zapíše jako záporná.");
        return r;
    }
    r.problem =
        checkMoney(deposit ? QStringLiteral("Částka vkladu") : QStringLiteral("Částka výběru"), t,
                   Sign::Positive, true);
    // The check leaves at most two decimals: the amount is exact.
    if (r.problem.isEmpty())
        r.amount = (deposit ? *amount : -*amount).plainText();
    return r;
}

namespace {
// The trail's name of a cash record booked on its own; inside a contract's operation the record
// belongs to that operation.
QString cashOperation(const QString& type) {
    if (type == QStringLiteral("Vklad"))
        return audit::kDeposit;
    if (type == QStringLiteral("Výběr"))
        return audit::kWithdrawal;
    if (type == QStringLiteral("Prodej"))
        return audit::kSale;
    return audit::kNewRecord;
}
} // namespace

// The record and its audit operation share one transaction, so audited.finish() has to come before
// the commit. A failure is passed on to the caller.
void bookCashEntry(Table& kasa, const CashEntry& entry, const QString& user, const QDateTime& now) {
    try {
        Transaction tx(kasa.database());
        AuditOperation audited(kasa.database(), cashOperation(entry.type), kasa.name(),
                               entry.document);
        kasa.insert();
        kasa.field(QStringLiteral("Datum_cas")).setValue(toDayNumber(now));
        kasa.field(QStringLiteral("Smlouva")).setAsString(entry.document);
        kasa.field(QStringLiteral("Typ_transakce")).setAsString(entry.type);
        kasa.field(QStringLiteral("Suma")).setAsString(entry.amount);
        kasa.field(QStringLiteral("Uzivatel")).setAsString(user);
        kasa.field(QStringLiteral("Poznamka")).setAsString(entry.note);
        kasa.field(QStringLiteral("DPH")).setAsString(entry.vatRate);
        kasa.post();
        audited.finish();
        tx.commit();
    } catch (const Error&) {
        // tx and audited are already destroyed here, as they belong to the try block. The state is
        // tested because a failure can also come before insert or after post, when no new record
        // is pending.
        if (kasa.state() == Table::State::Insert)
            kasa.cancel();
        throw;
    }
}

LastClosing readLastClosing(Database& db) {
    Table closings(db, *findTableDef(kUzaverky));
    closings.open();
    closings.setIndexName(QString());
    closings.last();
    LastClosing last;
    if (closings.bookmark() != 0) {
        last.exists = true;
        last.moment = closings.field(QStringLiteral("Datum_cas")).asDateTime();
        last.result = closings.field(QStringLiteral("Vysledek")).asMoney();
    }
    return last;
}

// Fractions of a second are dropped: 14:30:45.900 becomes 14:30:45. closeCashDesk uses the value
// both as the limit of the sum and as the closing's moment, so the next period begins exactly
// where this one ended.
double cashPeriodEnd(const QDateTime& now) {
    return secondsCut(now);
}

// The lower limit is open and the upper closed: after a closing at 18:00:00 a record of 18:00:00
// is left out and one of 18:00:01 is counted. last.result becomes the initial state.
CashTotals sumCashPeriod(Database& db, const LastClosing& last, double end) {
    const QString when = Database::quoted(QStringLiteral("Datum_cas"));
    // The previous closing counted the records of its own moment; without one everything up to
    // the end counts.
    const QString where = last.exists ? QStringLiteral("%1 > ? AND %1 <= ?").arg(when)
                                      : QStringLiteral("%1 <= ?").arg(when);
    QVariantList binds;
    if (last.exists)
        binds << last.moment;
    binds << end;
    return sumCashBook(db, where, binds, last.result);
}

ClosingResult closeCashDesk(Database& db, const ClosingRequest& r) {
    Transaction tx(db);
    // The lock precedes the read, so that no other closing can slip in between the check below and
    // the insert.
    db.lockWriters(kUzaverky);
    AuditOperation audited(db, audit::kClosing, kUzaverky, QString());
    const LastClosing last = readLastClosing(db);
    // A closing appeared, vanished or changed since the caller looked. The moments are compared
    // exactly, so knownLast has to be the value readLastClosing gave, unrounded.
    if (last.exists != r.knownLast.has_value() || (last.exists && last.moment != *r.knownLast))
        throw ClosingConflict(last.exists ? formatCzechDateTime(last.moment) : QString());

    ClosingResult out;
    out.periodEnd = cashPeriodEnd(r.now);
    // The window's initial state counts, not the stored one: the user may have corrected it.
    LastClosing start = last;
    start.result = r.initial;
    out.totals = sumCashPeriod(db, start, out.periodEnd);
    const CashTotals& t = out.totals;

    Table closings(db, *findTableDef(kUzaverky));
    closings.open();
    closings.insert();
    closings.field(QStringLiteral("Datum_cas")).setValue(out.periodEnd);
    closings.field(QStringLiteral("Poc_stav")).setMoney(t.initial);
    closings.field(QStringLiteral("Smluv")).setValue(t.nReceived);
    closings.field(QStringLiteral("Kauce_pr")).setMoney(t.received);
    closings.field(QStringLiteral("Faktur")).setValue(t.nReturned);
    closings.field(QStringLiteral("Kauce_vr")).setMoney(t.returned);
    closings.field(QStringLiteral("Trzby")).setMoney(t.revenue);
    closings.field(QStringLiteral("Vkladu")).setValue(t.nDeposits);
    closings.field(QStringLiteral("Vklady")).setMoney(t.deposits);
    closings.field(QStringLiteral("Vyberu")).setValue(t.nWithdrawals);
    closings.field(QStringLiteral("Vybery")).setMoney(t.withdrawals);
    closings.field(QStringLiteral("Prodeju")).setValue(t.nSales);
    closings.field(QStringLiteral("Prodeje")).setMoney(t.sales);
    closings.field(QStringLiteral("Transakci")).setValue(t.transactions());
    // readLastClosing returns this as result, the initial state of the next period.
    closings.field(QStringLiteral("Vysledek")).setMoney(t.state);
    closings.field(QStringLiteral("Vytvoril")).setAsString(r.user);
    closings.field(QStringLiteral("Poznamka")).setAsString(r.note);
    closings.post();
    audited.setKey(formatCzechDateTime(out.periodEnd));
    audited.finish();
    tx.commit();
    return out;
}

namespace {

// A sale price in tenths of a crown, halves away from zero: amount x numerator / denominator.
QString saleText(const QString& typed, qint64 numerator, qint64 denominator) {
    // Empty text stays empty, while "!" marks text that cannot be read or a result too large to
    // hold.
    if (typed.trimmed().isEmpty())
        return {};
    const std::optional<Money> amount = Money::parse(typed, AmountSyntax::Decimal);
    if (!amount)
        return QStringLiteral("!");
    try {
        const Money scaled = *amount * numerator;
        // Example: 199 with VAT at 21 is 199 x 121 = 24079 crowns, or 2407900 haléře; divided by
        // 100 x 10 = 1000 it gives 2408 tenths, shown as 240,8. The product is rounded once, at
        // the end.
        const qint64 tenths = roundedDiv(scaled.halere(), denominator * 10);
        return (Money::fromHalere(tenths) * 10).plainText(QLatin1Char(','), 1);
    } catch (const Error&) {
        return QStringLiteral("!"); // beyond any amount the till can hold
    }
}

} // namespace

QString saleGrossText(const QString& netText, int vatRate) {
    return saleText(netText, 100 + vatRate, 100);
}

QString saleNetText(const QString& grossText, int vatRate) {
    // A rate of -100 would make the divisor zero, so the price is then left unconverted. Otherwise
    // 240,8 at 21 gives 2408000 / 1210 = 1990 tenths, that is 199,0.
    const qint64 factor = 100 + vatRate == 0 ? 100 : 100 + vatRate;
    return saleText(grossText, 100, factor);
}

} // namespace vrn
