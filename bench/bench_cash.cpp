// The cash state over a large cash book against one plain SQL aggregate over the same file that
// computes the same sums and counts. Usage: bench_cash WORKDIR
#include "BenchSamples.h"
#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "cash/CashBook.h"
#include "data/Database.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace vrn;

namespace {

// The reference, written out by hand: conditional sums per kind, the amount with VAT rounded
// by the cash rule in integer arithmetic.
const char* const kReference = R"(
SELECT
  SUM(CASE WHEN "Typ_transakce" = 'Vklad' THEN "Suma" ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Vklad' THEN 1 ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Výběr' THEN -"Suma" ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Výběr' THEN 1 ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" IN ('Tržba', 'Tržba převod') THEN g ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" IN ('Tržba', 'Tržba převod') THEN 1 ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Prodej' THEN g ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Prodej' THEN 1 ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Přijatá kauce' THEN "Suma" ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Přijatá kauce' THEN 1 ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Vrácená kauce' THEN -"Suma" ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" = 'Vrácená kauce' THEN 1 ELSE 0 END),
  SUM(CASE WHEN "Typ_transakce" IN ('Prodej', 'Tržba', 'Tržba převod') THEN g ELSE "Suma" END),
  COUNT(*), MIN("Datum_cas"), MAX("Datum_cas")
FROM (SELECT "Typ_transakce", "Suma", "Datum_cas",
             ("Suma" * (100 + "DPH")) / 1000000 * 10000 +
             CASE WHEN ABS("Suma" * (100 + "DPH")) % 1000000 >= 999950 THEN 0
                  WHEN ABS("Suma" * (100 + "DPH")) % 1000000 >= 899950 THEN 10000
                  WHEN ABS("Suma" * (100 + "DPH")) % 1000000 >= 399950 THEN 5000
                  ELSE 0 END AS g
      FROM "Pokladna") AS k
)";

// Lays the totals out in the column order of kReference: six pairs of sum and count, then the
// overall state and the number of records. main compares the two lists element by element, so a
// change of order here needs the same change in the SELECT. Amounts are taken in stored integer
// form, which makes the comparison exact.
QList<qint64> figures(const CashTotals& t) {
    return {t.deposits.toStored(), t.nDeposits, t.withdrawals.toStored(), t.nWithdrawals,
            t.revenue.toStored(),  t.nRevenue,  t.sales.toStored(),       t.nSales,
            t.received.toStored(), t.nReceived, t.returned.toStored(),    t.nReturned,
            t.state.toStored(),    t.records};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString dir = work + QStringLiteral("/cash-1m/");
    {
        DemoOptions o;
        o.contracts = 100000;
        o.cash = 1000000;
        o.goods = 2000;
        o.customers = 20000;
        o.companies = 2000;
        // A fixed date instead of the current one keeps the options the same on whatever day the
        // sample is made.
        o.today = QDate(2026, 12, 15);
        ensureSampleDatabase(dir, o, QStringLiteral("1,000,000 cash records"));
    }

    UnattendedDialogs dialogs(No);
    RecordingInfoWindow info;
    NullEventPump pump;
    SystemClock clock;
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    // The reference has a Database object of its own over the same DATA folder, so its query does
    // not go through the one that dm works with.
    Database reference(dir + QStringLiteral("DATA/"));
    Table& kasa = *dm.tabKasa;
    // The reference query has no WHERE clause and covers the whole of Pokladna, so the table must
    // not be narrowed by a filter either, or the figures could differ.
    kasa.setFiltered(false);
    constexpr int kRuns = 5;

    std::vector<double> stateMs, sqlMs;
    CashTotals totals;
    QList<qint64> sqlFigures;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        totals = cashState(kasa);
        stateMs.push_back(t.nsecsElapsed() / 1e6);

        // The SQL time covers preparing the query, running it and reading its values, up to the
        // push into sqlMs.
        t.restart();
        QSqlQuery q(reference.sql());
        // The single row is read once and never revisited, so the driver need not keep rows for
        // going back.
        q.setForwardOnly(true);
        // The inner SELECT works out g in ten-thousandths. A Suma of 1260000 (126.00) with DPH 21
        // gives 152460000; the whole part is 152 and the remainder 460000 lies between 399950 and
        // 899950, so 5000 is added and g is 1525000, that is 152.50.
        q.exec(QString::fromUtf8(kReference));
        // An aggregate without GROUP BY yields exactly one row, even over an empty table, so one
        // step is enough.
        q.next();
        sqlFigures.clear();
        for (int i = 0; i < 12; ++i)
            sqlFigures << q.value(i).toLongLong();
        // Columns 12 and 13 complete the 14 values that figures returns. MIN and MAX of the date
        // in columns 14 and 15 are computed by the query but not compared.
        sqlFigures << q.value(12).toLongLong() << q.value(13).toLongLong();
        sqlMs.push_back(t.nsecsElapsed() / 1e6);
    }
    // Compares the results of the last run and stops before any time is printed, since a ratio
    // between two different calculations would mean nothing.
    if (sqlFigures != figures(totals)) {
        line(QStringLiteral("the sums differ from the plain SQL aggregate"));
        return 1;
    }
    line(QStringLiteral("cash state over %1 records: state %2 Kč, %3 transactions")
             .arg(totals.records)
             .arg(totals.state.amountText())
             .arg(totals.transactions()));
    line(QStringLiteral("cash state routine %1 ms (median of %2), plain SQL aggregate %3 ms")
             .arg(median(stateMs), 0, 'f', 1)
             .arg(kRuns)
             .arg(median(sqlMs), 0, 'f', 1));
    // Medians of 300 ms for the routine and 250 ms for SQL print 1.20; below 1 the routine is the
    // faster one.
    line(QStringLiteral("cash state ratio: %1").arg(median(stateMs) / median(sqlMs), 0, 'f', 2));
    return 0;
}
