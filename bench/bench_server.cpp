// The table layer on a database server against plain SQL through the same driver: a throwaway
// PostgreSQL cluster gets the sample cash book (1,000,000 records) and both read the same
// filtered scan. Usage: bench_server WORKDIR
#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "data/Database.h"
#include "data/ServerSetting.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace vrn;

namespace {} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    if (const QString why = PgCluster::unavailableReason(); !why.isEmpty()) {
        line(QStringLiteral("no PostgreSQL server can be started here: ") + why);
        return 1;
    }
    PgCluster cluster;
    QString error;
    // createDatabase runs only if the start succeeded, so error holds the message of whichever
    // step failed.
    if (!cluster.start(&error) || !cluster.createDatabase(QStringLiteral("bench"), &error)) {
        line(QStringLiteral("the throwaway server did not start: ") + error);
        return 1;
    }
    const QString dir = work + QStringLiteral("/server-1m/");
    // The cluster is set up anew on each run, so nothing in the directory from an earlier run is
    // reused.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // Database and TDM below are given only the directory, no connection string, so the setting
    // has to be saved there before either of them is created.
    saveServerConnection(dir, cluster.connectionString(QStringLiteral("bench")));

    line(QStringLiteral("loading the sample data into the server (1,000,000 cash records)..."));
    QElapsedTimer load;
    load.start();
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
        // PostgreSQL plans from table statistics; gathering them right after the bulk load keeps
        // the timed queries from being planned on missing or outdated figures.
        db.execSql(QStringLiteral("ANALYZE"));
    }
    line(QStringLiteral("loaded in %1 s").arg(load.elapsed() / 1000.0, 0, 'f', 1));

    UnattendedDialogs dialogs(No);
    RecordingInfoWindow info;
    NullEventPump pump;
    SystemClock clock;
    {
        // dm and reference live in this block so that both are gone before cluster.stop() below
        // shuts the server down.
        TDM dm(dir, dialogs, info, pump, clock);
        dm.DMCreate();
        // A failed connection shows in this flag after DMCreate, so it must be read before the
        // tables are used.
        if (dm.ConnectFailed) {
            line(QStringLiteral("the data module did not connect: ") + dm.ConnectError);
            return 1;
        }
        Database reference(dir + QStringLiteral("DATA/"));
        const QString filter = QStringLiteral("Typ_transakce='Tržba'");
        constexpr int kRuns = 5;
        std::vector<double> tableMs, sqlMs;
        qint64 rows = 0;
        // Both loops add to this one sum, which is printed at the end so that the field reads have
        // a visible use.
        double checksum = 0;
        Table& kasa = *dm.tabKasa;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            // Turning the filter off first makes each run apply it anew, and that cost is inside
            // the measured time.
            kasa.setFiltered(false);
            kasa.setFilter(filter);
            kasa.setFiltered(true);
            rows = 0;
            for (kasa.first(); !kasa.eof(); kasa.next()) {
                // Goes through every field the table has, while the SQL loop reads seven named
                // columns, so the two sides need not do the same number of reads.
                for (int f = 0; f < kasa.fieldCount(); ++f)
                    checksum += kasa.field(f).value().isValid() ? 1 : 0;
                ++rows;
            }
            tableMs.push_back(t.nsecsElapsed() / 1e6);

            t.restart();
            QSqlQuery q(reference.sql());
            // Has to be set before exec(); rows already passed then need not be kept for going
            // back.
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT \"Datum_cas\", \"Smlouva\", \"Typ_transakce\", "
                                     "\"Suma\", \"Uzivatel\", \"Poznamka\", \"DPH\" FROM "
                                     "\"Pokladna\" WHERE \"Typ_transakce\" = ? ORDER BY "
                                     "\"Datum_cas\""));
            q.addBindValue(QStringLiteral("Tržba"));
            q.exec();
            qint64 n = 0;
            while (q.next()) {
                for (int f = 0; f < 7; ++f)
                    checksum += q.value(f).isValid() ? 1 : 0;
                ++n;
            }
            sqlMs.push_back(t.nsecsElapsed() / 1e6);
            // rows restarts from zero in each run, so this compares the two scans of the same run;
            // a difference is printed and the timing still counts.
            if (n != rows)
                line(QStringLiteral("row counts differ: %1 against %2").arg(rows).arg(n));
        }
        line(QStringLiteral("server filtered scan, %1 rows: table layer %2 ms (median of %3), "
                            "plain SQL %4 ms (checksum %5)")
                 .arg(rows)
                 .arg(median(tableMs), 0, 'f', 1)
                 .arg(kRuns)
                 .arg(median(sqlMs), 0, 'f', 1)
                 .arg(checksum, 0, 'f', 0));
        line(QStringLiteral("server table scan ratio: %1")
                 .arg(median(tableMs) / median(sqlMs), 0, 'f', 2));
    }
    cluster.stop();
    return 0;
}
