// Table layer against plain SQL on a large sample database: a filtered scan of the cash book
// with its calculated fields, the first screen of a filtered indexed cursor, locating a contract
// and switching the contract index. Usage: bench_table WORKDIR
#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "data/Database.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"
#include "widgets/DBGrid.h"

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

const QString kFilter = QStringLiteral("Typ_transakce='Tržba'");

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString dir = work + QStringLiteral("/table-1m/");
    // The empty file DATA/complete is made only after generateDemoData returns, so a broken-off
    // build is deleted and repeated instead of being measured.
    if (!QFile::exists(dir + QStringLiteral("DATA/complete"))) {
        QDir(dir).removeRecursively();
        line(QStringLiteral(
            "creating the sample database (1,000,000 cash records, 100,000 contracts)..."));
        QElapsedTimer t;
        t.start();
        {
            Database db(dir + QStringLiteral("DATA/"));
            DemoOptions o;
            o.contracts = 100000;
            o.cash = 1000000;
            o.goods = 2000;
            o.customers = 20000;
            o.companies = 2000;
            o.today = QDate(2026, 12, 15);
            generateDemoData(db, o);
        }
        QFile done(dir + QStringLiteral("DATA/complete"));
        done.open(QIODevice::WriteOnly);
        line(
            QStringLiteral("sample database created in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
    }

    UnattendedDialogs dialogs(No);
    RecordingInfoWindow info;
    NullEventPump pump;
    SystemClock clock;
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    // A second Database on the same directory, so the plain SQL does not go through the data
    // module's own one.
    Database reference(dir + QStringLiteral("DATA/"));
    constexpr int kRuns = 5;

    // 1. Filtered scan of the cash book: every stored and calculated field of every record.
    std::vector<double> tableMs, sqlMs;
    qint64 rows = 0;
    double checksum = 0;
    Table& kasa = *dm.tabKasa;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        // Switching the filter off and on again makes every run pay for applying it, not just the
        // first.
        kasa.setFiltered(false);
        kasa.setFilter(kFilter);
        kasa.setFiltered(true);
        rows = 0;
        for (kasa.first(); !kasa.eof(); kasa.next()) {
            // The sum grows by 1 for each valid value, so a record with 9 valid fields out of 10
            // adds 9.
            for (int f = 0; f < kasa.fieldCount(); ++f)
                checksum += kasa.field(f).value().isValid() ? 1 : 0;
            ++rows;
        }
        tableMs.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        QSqlQuery q(reference.sql());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT \"Datum_cas\", \"Smlouva\", \"Typ_transakce\", \"Suma\", "
                                 "\"Uzivatel\", \"Poznamka\", \"DPH\" FROM \"Pokladna\" WHERE "
                                 "\"Typ_transakce\" = ? ORDER BY \"Datum_cas\""));
        q.addBindValue(QStringLiteral("Tržba"));
        q.exec();
        qint64 n = 0;
        while (q.next()) {
            for (int f = 0; f < 7; ++f)
                checksum += q.value(f).isValid() ? 1 : 0;
            ++n;
        }
        sqlMs.push_back(t.nsecsElapsed() / 1e6);
        // Both timings are already stored here, so the check costs the measurement nothing; a
        // mismatch is printed and the run still counts.
        if (n != rows)
            line(QStringLiteral("row counts differ: %1 against %2").arg(rows).arg(n));
    }
    // Worked out here and printed again near the end as the table scan ratio. Medians of 900 ms
    // and 600 ms give 1.50, and above 1 the table layer is slower.
    const double scanRatio = median(tableMs) / median(sqlMs);
    line(QStringLiteral("filtered scan, %1 rows: table layer %2 ms (median of %3), plain SQL %4 ms")
             .arg(rows)
             .arg(median(tableMs), 0, 'f', 1)
             .arg(kRuns)
             .arg(median(sqlMs), 0, 'f', 1));

    // 2. First screen: open a filtered cursor on an index and read 50 rows of display texts.
    // The cash window's own order with a cash filter, and an order the filter does not help.
    auto firstScreen = [&](const QString& index, const QString& sqlOrder, double& sqlMedian) {
        // Returns the median of the table layer and hands the plain SQL median back through
        // sqlMedian. sqlOrder has to name the same order as index, or the two sides would sort
        // differently.
        std::vector<double> ms, sql;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            // A new cursor for every run, so opening it is part of the time and kasa's position
            // and filter are left alone.
            Table cursor(*dm.database(), *findTableDef(QStringLiteral("Pokladna")));
            // This cursor is separate from kasa, so the data module's handler has to be attached
            // here for the calculated fields to be filled.
            cursor.onCalcFields = [&dm](Table& tt) { dm.tabKasaCalcFields(tt); };
            cursor.setIndexName(index);
            cursor.setFilter(kFilter);
            cursor.setFiltered(true);
            cursor.open();
            QStringList texts;
            int n = 0;
            // There is no first() call: the loop relies on open() leaving the cursor on the first
            // matching record. n counts records, so fewer than 50 matches end the loop through
            // eof().
            for (; !cursor.eof() && n < 50; cursor.next(), ++n)
                for (int f = 0; f < cursor.fieldCount(); ++f)
                    texts << cursor.field(f).displayText();
            ms.push_back(t.nsecsElapsed() / 1e6);

            t.restart();
            QSqlQuery q(reference.sql());
            q.setForwardOnly(true);
            // A column list cannot be a bound value, so the order is put into the text and only
            // the filter value is bound.
            q.prepare(QStringLiteral("SELECT * FROM \"Pokladna\" WHERE \"Typ_transakce\" = ? "
                                     "ORDER BY %1 LIMIT 50")
                          .arg(sqlOrder));
            q.addBindValue(QStringLiteral("Tržba"));
            q.exec();
            while (q.next())
                checksum += q.value(0).toDouble();
            sql.push_back(t.nsecsElapsed() / 1e6);
        }
        sqlMedian = median(sql);
        return median(ms);
    };
    double firstSql = 0, sumSql = 0;
    const double firstMs =
        firstScreen(QStringLiteral("Datum_cas"), QStringLiteral("\"Datum_cas\""), firstSql);
    line(QStringLiteral("first screen (filter %1, index Datum_cas, 50 rows): table layer %2 ms, "
                        "plain SQL %3 ms")
             .arg(kFilter)
             .arg(firstMs, 0, 'f', 2)
             .arg(firstSql, 0, 'f', 2));
    // The second sort column decides between records with the same amount; without it their order,
    // and so which ones make the first 50, would be open.
    const double sumMs =
        firstScreen(QStringLiteral("Suma"), QStringLiteral("\"Suma\", \"Datum_cas\""), sumSql);
    line(QStringLiteral("first screen (same filter, index Suma, no index serves both): table layer "
                        "%1 ms, plain SQL %2 ms")
             .arg(sumMs, 0, 'f', 2)
             .arg(sumSql, 0, 'f', 2));

    // 3. Locate a contract by number.
    Table& sml = *dm.tabSmlouvy;
    std::vector<QString> numbers;
    {
        QSqlQuery q(reference.sql());
        // Spreads the samples over the table: ids running from 1 to 100,000 give 17, 5017 and so
        // on to 95017, which is 20 numbers.
        q.exec(QStringLiteral("SELECT \"Cislo_smlouvy\" FROM \"Smlouvy\" WHERE _rid % 5000 = 17"));
        while (q.next())
            numbers.push_back(q.value(0).toString());
    }
    std::vector<double> locateMs, locateSqlMs;
    for (const QString& number : numbers) {
        QElapsedTimer t;
        t.start();
        const bool found = sml.locate(QStringLiteral("Cislo_smlouvy"), number);
        locateMs.push_back(t.nsecsElapsed() / 1e6);
        if (!found)
            line(QStringLiteral("not found: %1").arg(number));
        t.restart();
        QSqlQuery q(reference.sql());
        q.prepare(QStringLiteral("SELECT * FROM \"Smlouvy\" WHERE \"Cislo_smlouvy\" = ? LIMIT 1"));
        q.addBindValue(number);
        q.exec();
        q.next();
        locateSqlMs.push_back(t.nsecsElapsed() / 1e6);
    }
    line(QStringLiteral(
             "locate a contract by number (%1 numbers): table layer %2 ms, plain SQL %3 ms")
             .arg(numbers.size())
             .arg(median(locateMs), 0, 'f', 3)
             .arg(median(locateSqlMs), 0, 'f', 3));

    // 4. Switch the contract index and read the next 50 rows in the new order.
    const QStringList indexes{"Faktura", "Castka", "Firma", "Osoba", "Stav", "ID", "Smlouva"};
    std::vector<double> switchMs, switchSqlMs;
    // Three rounds over seven indexes give 21 samples, and the medians are taken over all of them
    // together, not per index.
    for (int run = 0; run < 3; ++run)
        for (const QString& ix : indexes) {
            QElapsedTimer t;
            t.start();
            sml.setIndexName(ix);
            // Steps from wherever the switch leaves the cursor, since first() is not called; near
            // the end of the table eof() stops the loop before 50 steps.
            for (int i = 0; i < 50 && !sml.eof(); ++i)
                sml.next();
            switchMs.push_back(t.nsecsElapsed() / 1e6);
            QStringList order;
            // index(ix) is dereferenced at once, so each name in the list must be an index in the
            // definition of Smlouvy. Its fields become the ORDER BY list, and the timer restarts
            // only after that list is built.
            for (const QString& f : findTableDef(QStringLiteral("Smlouvy"))->index(ix)->fields)
                order << QStringLiteral("\"%1\"").arg(f);
            t.restart();
            QSqlQuery q(reference.sql());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM \"Smlouvy\" ORDER BY %1 LIMIT 50")
                       .arg(order.join(", ")));
            while (q.next())
                checksum += 1;
            switchSqlMs.push_back(t.nsecsElapsed() / 1e6);
        }
    line(QStringLiteral(
             "switch the contract index and read 50 rows: table layer %1 ms, plain SQL %2 ms")
             .arg(median(switchMs), 0, 'f', 2)
             .arg(median(switchSqlMs), 0, 'f', 2));
    // 5. A grid over the whole cash book: open it, jump to the last record, back to the first.
    {
        // Part 1 left kasa filtered; without this the grid would cover only the matching records.
        kasa.setFiltered(false);
        kasa.setIndexName(QStringLiteral("Datum_cas"));
        std::vector<double> gridMs;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            // Built inside the timed loop, because opening the grid is part of what is measured.
            TableModel model(
                kasa, {{"Datum_cas", {}}, {"Typ_transakce", {}}, {"Suma", {}}, {"Suma_vc", {}}});
            kasa.last();
            const int last = model.currentRowNumber();
            // Column 3 is Suma_vc. With last at 999,999 the loop reads rows 999,999 down to
            // 999,950, which is 50; r >= 0 stops it in a shorter table.
            for (int r = last; r > last - 50 && r >= 0; --r)
                checksum += model.data(model.index(r, 3), Qt::DisplayRole).toString().size();
            kasa.first();
            checksum += model.currentRowNumber();
            gridMs.push_back(t.nsecsElapsed() / 1e6);
            // Rows count from zero, so the last of 1,000,000 records has to be row 999,999.
            if (last != model.rowCount() - 1)
                line(QStringLiteral("grid row of the last record is %1 of %2")
                         .arg(last)
                         .arg(model.rowCount()));
        }
        line(QStringLiteral("grid over %1 cash records: open, jump to the last, show 50 rows, back "
                            "to the first: %2 ms")
                 .arg(kasa.recordCount())
                 .arg(median(gridMs), 0, 'f', 1));
    }
    if (checksum < 0)
        line(QString()); // keeps the reads from being optimised away

    line(QStringLiteral("table scan ratio: %1").arg(scanRatio, 0, 'f', 2));
    line(QStringLiteral("first screen ms: %1").arg(firstMs, 0, 'f', 1));
    return 0;
}
