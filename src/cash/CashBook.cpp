#include "cash/CashBook.h"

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

// The fraction of |net x (100 + rate)| below one crown, in millionths of a crown, decides the
// half crown: the cash variant reads the first decimal of the amount rounded to four decimals
// (halves to even). Thresholds in millionths: x.39995 rounds to x.4000 (digit 4), x.89995 to
// x.9000 (digit 9) and x.99995 carries to a whole crown (digit 0 of the next crown, which
// the rule does not add).
constexpr qint64 kCarries = 999950;
constexpr qint64 kDigitNine = 899950;
constexpr qint64 kDigitFour = 399950;

qint64 halfCrownsToAdd(qint64 fraction) {
    if (fraction >= kCarries)
        return 0;
    if (fraction >= kDigitNine)
        return kUnitsPerCrown;
    if (fraction >= kDigitFour)
        return kUnitsPerCrown / 2;
    return 0;
}

// Halves away from zero.
qint64 roundedDiv(qint64 a, qint64 b) {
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

Units storedSum(const QVariant& v) {
    return v.isNull() ? 0 : integerValue(v);
}

void setUnits(Field& f, Units amount) {
    f.setValue(static_cast<double>(amount) / kUnitsPerCrown);
}

double secondsCut(const QDateTime& now) {
    const QDateTime cut(now.date(),
                        QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return toDayNumber(cut);
}

} // namespace

CashKind classifyCashType(const QString& type) {
    // Qt's upper-casing knows the Czech letters; "Výběr" becomes "VÝBĚR".
    const QString t = type.toUpper();
    if (t == QStringLiteral("VKLAD"))
        return CashKind::Deposit;
    if (t == QStringLiteral("VÝBĚR"))
        return CashKind::Withdrawal;
    if (t == QStringLiteral("PRODEJ"))
        return CashKind::Sale;
    if (t == QStringLiteral("TRŽBA") || t == QStringLiteral("TRŽBA PŘEVOD"))
        return CashKind::Revenue;
    if (t == QStringLiteral("PŘIJATÁ KAUCE"))
        return CashKind::DepositReceived;
    if (t == QStringLiteral("VRÁCENÁ KAUCE"))
        return CashKind::DepositReturned;
    return CashKind::Other;
}

Units cashGrossUnits(Units net, qint64 vatRate) {
    // net x (100 + rate) is the amount with VAT in millionths of a crown.
    const qint64 p = net * (100 + vatRate);
    const qint64 whole = p / 1000000; // toward zero, as the rule takes the whole crowns
    return whole * kUnitsPerCrown + halfCrownsToAdd(std::llabs(p) % 1000000);
}

QString cashGrossSql() {
    const QString p =
        QStringLiteral("(%1 * (100 + %2))")
            .arg(Database::quoted(QStringLiteral("Suma")), Database::quoted(QStringLiteral("DPH")));
    const QString f = QStringLiteral("(ABS(%1) % 1000000)").arg(p);
    return QStringLiteral("((%1 / 1000000) * %2 + CASE WHEN %3 >= %4 THEN 0 WHEN %3 >= %5 THEN "
                          "%2 WHEN %3 >= %6 THEN %7 ELSE 0 END)")
        .arg(p)
        .arg(kUnitsPerCrown)
        .arg(f)
        .arg(kCarries)
        .arg(kDigitNine)
        .arg(kDigitFour)
        .arg(kUnitsPerCrown / 2);
}

CashTotals sumCashBook(Database& db, const QString& where, const QVariantList& binds,
                       Units initial) {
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
    t.state = initial;
    bool first = true;
    while (q->next()) {
        const qint64 count = integerValue(q->value(1));
        const Units net = storedSum(q->value(2));
        const Units gross = storedSum(q->value(3));
        const double earliest = q->value(4).toDouble();
        const double latest = q->value(5).toDouble();
        t.records += count;
        if (first || earliest < t.earliest)
            t.earliest = earliest;
        if (first || latest > t.latest)
            t.latest = latest;
        first = false;
        switch (classifyCashType(q->value(0).toString())) {
        case CashKind::Deposit:
            t.deposits += net;
            t.nDeposits += count;
            t.state += net;
            break;
        case CashKind::Withdrawal:
            t.withdrawals -= net;
            t.nWithdrawals += count;
            t.state += net;
            break;
        case CashKind::Sale:
            t.sales += gross;
            t.nSales += count;
            t.state += gross;
            break;
        case CashKind::Revenue:
            t.revenue += gross;
            t.nRevenue += count;
            t.state += gross;
            break;
        case CashKind::DepositReceived:
            t.received += net;
            t.nReceived += count;
            t.state += net;
            break;
        case CashKind::DepositReturned:
            t.returned -= net;
            t.nReturned += count;
            t.state += net;
            break;
        case CashKind::Other:
            t.state += net;
            break;
        }
    }
    return t;
}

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

QString formatUnits(Units amount) {
    const bool negative = amount < 0;
    const qint64 hundredths = (std::llabs(amount) + 50) / 100;
    QString whole = QString::number(hundredths / 100);
    for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
        whole.insert(pos, QLatin1Char('.'));
    QString text = negative && hundredths > 0 ? QStringLiteral("-") : QString();
    return text + whole + QLatin1Char(',') +
           QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString plainUnits(Units amount, QChar separator, int minDecimals) {
    const qint64 magnitude = std::llabs(amount);
    QString decimals =
        QStringLiteral("%1").arg(magnitude % kUnitsPerCrown, 4, 10, QLatin1Char('0'));
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    QString text = amount < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / kUnitsPerCrown);
    if (!decimals.isEmpty())
        text += separator + decimals;
    return text;
}

bool parseUnits(const QString& text, Units& out, bool allowPoint) {
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]{0,14})(?:,([0-9]*))?$"));
    QString t = text.trimmed();
    if (allowPoint) {
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        if (point >= 0)
            t[point] = QLatin1Char(',');
    }
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    const QString fraction = m.captured(3);
    Units value = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong() * kUnitsPerCrown;
    value += fraction.left(4).leftJustified(4, QLatin1Char('0')).toLongLong();
    if (fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5'))
        ++value;
    out = m.captured(1) == QStringLiteral("-") ? -value : value;
    return true;
}

CashMovementAmount cashMovementAmount(const QString& typed, bool deposit) {
    CashMovementAmount r;
    const QString t = typed.trimmed();
    Units units = 0;
    // The till's own rule: a Czech number with a decimal comma, and not nothing.
    if (!parseUnits(t, units) || units == 0) {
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
    if (r.problem.isEmpty())
        r.amount = plainUnits(deposit ? units : -units);
    return r;
}

void bookCashEntry(Table& kasa, const CashEntry& entry, const QString& user, const QDateTime& now) {
    try {
        kasa.insert();
        kasa.field(QStringLiteral("Datum_cas")).setValue(toDayNumber(now));
        kasa.field(QStringLiteral("Smlouva")).setAsString(entry.document);
        kasa.field(QStringLiteral("Typ_transakce")).setAsString(entry.type);
        kasa.field(QStringLiteral("Suma")).setAsString(entry.amount);
        kasa.field(QStringLiteral("Uzivatel")).setAsString(user);
        kasa.field(QStringLiteral("Poznamka")).setAsString(entry.note);
        kasa.field(QStringLiteral("DPH")).setAsString(entry.vatRate);
        kasa.post();
    } catch (const Error&) {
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
        last.result = closings.field(QStringLiteral("Vysledek")).value().toLongLong();
    }
    return last;
}

double cashPeriodEnd(const QDateTime& now) {
    return secondsCut(now);
}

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
    db.lockWriters(kUzaverky);
    const LastClosing last = readLastClosing(db);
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
    setUnits(closings.field(QStringLiteral("Poc_stav")), t.initial);
    closings.field(QStringLiteral("Smluv")).setValue(t.nReceived);
    setUnits(closings.field(QStringLiteral("Kauce_pr")), t.received);
    closings.field(QStringLiteral("Faktur")).setValue(t.nReturned);
    setUnits(closings.field(QStringLiteral("Kauce_vr")), t.returned);
    setUnits(closings.field(QStringLiteral("Trzby")), t.revenue);
    closings.field(QStringLiteral("Vkladu")).setValue(t.nDeposits);
    setUnits(closings.field(QStringLiteral("Vklady")), t.deposits);
    closings.field(QStringLiteral("Vyberu")).setValue(t.nWithdrawals);
    setUnits(closings.field(QStringLiteral("Vybery")), t.withdrawals);
    closings.field(QStringLiteral("Prodeju")).setValue(t.nSales);
    setUnits(closings.field(QStringLiteral("Prodeje")), t.sales);
    closings.field(QStringLiteral("Transakci")).setValue(t.transactions());
    setUnits(closings.field(QStringLiteral("Vysledek")), t.state);
    closings.field(QStringLiteral("Vytvoril")).setAsString(r.user);
    closings.field(QStringLiteral("Poznamka")).setAsString(r.note);
    closings.post();
    tx.commit();
    return out;
}

QString saleGrossText(const QString& netText, int vatRate) {
    if (netText.trimmed().isEmpty())
        return {};
    Units net = 0;
    if (!parseUnits(netText, net, true))
        return QStringLiteral("!");
    // Units x (100 + rate) / 100 in tenths of a crown: divide by 100 x 1000.
    const qint64 tenths = roundedDiv(net * (100 + vatRate), 100 * 1000);
    return plainUnits(tenths * 1000, QLatin1Char(','), 1);
}

QString saleNetText(const QString& grossText, int vatRate) {
    if (grossText.trimmed().isEmpty())
        return {};
    Units gross = 0;
    if (!parseUnits(grossText, gross, true))
        return QStringLiteral("!");
    const qint64 factor = 100 + vatRate == 0 ? 100 : 100 + vatRate;
    const qint64 tenths = roundedDiv(gross * 100, factor * 1000);
    return plainUnits(tenths * 1000, QLatin1Char(','), 1);
}

} // namespace vrn
