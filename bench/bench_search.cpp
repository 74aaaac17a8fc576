// The record search's all-fields routine (no window) on 100,000 contracts, for a text that only
// the last record holds, beside one plain SQL statement that finds that record by testing every
// field as text. Usage: bench_search WORKDIR
#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/CzechText.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "data/Database.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"
#include "tools/RecordSearch.h"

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

// Written into the last contract once, when the sample database is made.
const QString kMarker = QStringLiteral("Reklamace Ťuhýk");
// Differs from the marker's second word in the case of every letter (Ťuhýk against ťUHÝK), so a
// hit shows that both ways fold the text before comparing it.
const QString kSearched = QStringLiteral("ťUHÝK");

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString dir = work + QStringLiteral("/search-100k/");
    // DATA/complete is created last, after the data and the marker text are in place. A run broken
    // off earlier leaves no such file, so the next one deletes the half-made directory and starts
    // again.
    if (!QFile::exists(dir + QStringLiteral("DATA/complete"))) {
        QDir(dir).removeRecursively();
        line(QStringLiteral("creating the sample database (100,000 contracts)..."));
        QElapsedTimer t;
        t.start();
        {
            Database db(dir + QStringLiteral("DATA/"));
            DemoOptions o;
            o.contracts = 100000;
            o.goods = 2000;
            o.customers = 20000;
            o.companies = 2000;
            o.today = QDate(2026, 12, 15);
            generateDemoData(db, o);
        }
        {
            UnattendedDialogs dialogs(No);
            RecordingInfoWindow info;
            NullEventPump pump;
            SystemClock clock;
            TDM dm(dir, dialogs, info, pump, clock);
            dm.DMCreate();
            Table& sml = *dm.tabSmlouvy;
            // The measured part finds its target with the same last() call, so both must see the
            // records in the same order for the marker to sit in the expected one.
            sml.last();
            sml.edit();
            sml.field(QStringLiteral("Poznamka")).setAsString(kMarker);
            sml.post();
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
    Database reference(dir + QStringLiteral("DATA/"));
    Table& sml = *dm.tabSmlouvy;
    sml.last();
    const qint64 lastRid = sml.bookmark();

    // The reference: every stored column tested as folded text in one statement.
    QStringList tests;
    // Each stored field adds one test with one placeholder, so tests.size() is also the number of
    // values to bind.
    for (const FieldDef& f : sml.def().fields)
        if (!f.calculated)
            tests << QStringLiteral("vrn_fold(CAST(%1 AS TEXT)) LIKE ?")
                         .arg(Database::quoted(f.name));
    const QString referenceSql =
        QStringLiteral("SELECT _rid FROM \"Smlouvy\" WHERE ") + tests.join(QStringLiteral(" OR "));
    // The columns are folded by vrn_fold inside SQL, so the text has to be folded here as well;
    // the percent signs let it match anywhere in a field.
    const QString pattern = QLatin1Char('%') + czechFold(kSearched) + QLatin1Char('%');

    constexpr int kRuns = 5;
    std::vector<double> searchMs, sqlMs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        // The cursor stands at the end after last(), and later runs start where the search before
        // them stopped, so each run rewinds first. The rewind is part of the measured time.
        sml.first();
        AllFieldsSearch search(sml);
        const int field = search.findNext(kSearched);
        searchMs.push_back(t.nsecsElapsed() / 1e6);
        if (field < 0 || sml.bookmark() != lastRid)
            line(QStringLiteral("the search did not find the last record"));

        t.restart();
        QSqlQuery q(reference.sql());
        q.setForwardOnly(true);
        q.prepare(referenceSql);
        for (int i = 0; i < tests.size(); ++i)
            q.addBindValue(pattern);
        q.exec();
        qint64 found = 0, rows = 0;
        // Reads every match instead of stopping at the first, so that rows can show whether the
        // text is in exactly one record.
        while (q.next()) {
            found = q.value(0).toLongLong();
            ++rows;
        }
        sqlMs.push_back(t.nsecsElapsed() / 1e6);
        if (rows != 1 || found != lastRid)
            line(QStringLiteral("plain SQL found %1 records").arg(rows));
    }
    // Above 1 the search is slower: medians of 30 ms and 20 ms give 1.50.
    const double ratio = median(searchMs) / median(sqlMs);
    line(QStringLiteral("all-fields search over %1 contracts, text in the last one: search %2 ms "
                        "(median of %3), plain SQL %4 ms")
             .arg(sml.recordCount())
             .arg(median(searchMs), 0, 'f', 1)
             .arg(kRuns)
             .arg(median(sqlMs), 0, 'f', 1));
    line(QStringLiteral("search ratio: %1").arg(ratio, 0, 'f', 2));
    return 0;
}
