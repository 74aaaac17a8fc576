// Opening the contract register on 100,000 contracts: the grid's model over Smlouvy in its
// default order with the state colours and the overdue count, up to the first screen of rows as
// display texts; beside it, plain SQL reading the first 50 rows of the same order.
// Usage: bench_contracts WORKDIR
#include "BenchSamples.h"
#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/DateTimeText.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "contracts/Contracts.h"
#include "data/Database.h"
#include "data/TableModel.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace vrn;

namespace {

constexpr int kScreenRows = 25;

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString dir = work + QStringLiteral("/contracts-100k/");
    {
        DemoOptions o;
        o.contracts = 100000;
        o.goods = 2000;
        o.customers = 20000;
        o.companies = 2000;
        o.today = QDate(2026, 12, 15);
        ensureSampleDatabase(dir, o, QStringLiteral("100,000 contracts"));
    }

    UnattendedDialogs dialogs(No);
    RecordingInfoWindow info;
    NullEventPump pump;
    SystemClock clock;
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    Table& sml = *dm.tabSmlouvy;
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));

    QList<TableModel::Column> columns;
    for (const QString& c : contractRegisterColumns())
        columns.append({c, {}});

    // The reference reads the same order: the index's fields, then the insertion key.
    QStringList order;
    for (const QString& f : sml.indexFieldNames())
        order << Database::quoted(f);
    order << QStringLiteral("_rid");
    const QString referenceSql = QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 50")
                                     .arg(Database::quoted(sml.name()), order.join(u", "));
    Database reference(dir + QStringLiteral("DATA/"));

    constexpr int kRuns = 9;
    std::vector<double> openMs, sqlMs;
    qint64 overdue = 0;
    int cells = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        sml.refresh();
        sml.first();
        TableModel model(sml, columns);
        model.onDrawCell = [&](const TableRow& row, const QString&, CellStyle& style) {
            const ContractLook look = contractLook(sml, row, now);
            style.foreground = contractColour(look);
            QFont f;
            f.setBold(true);
            f.setStrikeOut(look.cancelled);
            style.font = f;
        };
        overdue = countOverdueContracts(*dm.database(), now);
        cells = 0;
        for (int r = 0; r < kScreenRows && r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex i = model.index(r, c);
                cells += model.data(i, Qt::DisplayRole).toString().isEmpty() ? 0 : 1;
                cells += model.data(i, Qt::ForegroundRole).isValid() ? 1 : 0;
                cells += model.data(i, Qt::FontRole).isValid() ? 1 : 0;
            }
        openMs.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        QSqlQuery q(reference.sql());
        q.setForwardOnly(true);
        q.exec(referenceSql);
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < q.record().count(); ++c)
                (void)q.value(c).toString();
            ++rows;
        }
        sqlMs.push_back(t.nsecsElapsed() / 1e6);
        if (rows != 50)
            line(QStringLiteral("plain SQL read %1 rows").arg(rows));
    }
    line(QStringLiteral("contract register over %1 contracts (%2 overdue), first %3 rows x %4 "
                        "columns (%5 non-empty values and styles); plain SQL first 50 rows: "
                        "%6 ms (median of %7)")
             .arg(sml.recordCount())
             .arg(overdue)
             .arg(kScreenRows)
             .arg(columns.size())
             .arg(cells)
             .arg(median(sqlMs), 0, 'f', 2)
             .arg(kRuns));
    line(QStringLiteral("contracts first screen ms: %1").arg(median(openMs), 0, 'f', 1));
    return 0;
}
