// Opening the contract register on 100,000 contracts: the grid's model over Smlouvy in its
// default order with the state colours and the overdue count, up to the first screen of rows as
// display texts; beside it, plain SQL reading the first 50 rows of the same order.
// Then the cost of the audit trail: storing a new contract and issuing its invoice on a small
// embedded database, alternately with the trail attached and without it, medians of each.
// Usage: bench_contracts WORKDIR [--audit-only]
#include "BenchSamples.h"
#include "BenchSupport.h"
#include "audit/AuditTrail.h"
#include "base/Clock.h"
#include "base/DateTimeText.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "contracts/Contracts.h"
#include "data/Database.h"
#include "data/Table.h"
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

// Half of the 50 rows that the plain SQL reads, so the two times do not cover the same number of
// rows.
constexpr int kScreenRows = 25;

// Goes through Table and setAsString, so values are given as text and converted by each field. The
// result of findTableDef is dereferenced directly: the table name must be a defined one. Fields
// not listed in values keep what insert gave them.
void addRecord(Database& db, const QString& table,
               const QList<std::pair<const char*, QString>>& values) {
    Table t(db, *findTableDef(table));
    t.open();
    t.insert();
    for (const auto& [name, text] : values)
        t.field(QString::fromLatin1(name)).setAsString(text);
    t.post();
}

// New contract and invoice, each timed, with and without the trail in turns so that a drift of
// the machine touches both alike.
void auditCost(const QString& work) {
    const QString dir = work + QStringLiteral("/audit-cost/");
    // Unlike the large samples this folder is made anew each time. The contract numbers below
    // start from the same value in every run, and the final check expects exactly the trail
    // records of this run.
    QDir(dir).removeRecursively();
    Database db(dir + QStringLiteral("DATA/"));
    SystemClock clock;
    AuditTrail trail(clock);
    trail.user = QStringLiteral("Bench");
    addRecord(db, QStringLiteral("Zakaznici"),
              {{"Jmeno", "Petr"},
               {"Prijmeni", "Svoboda"},
               {"Rodne_c", "7801011234"},
               {"Cislo_OP", "123456"},
               {"Ulice_CP", "Krátká 2"},
               {"Obec", "Brno"},
               {"PSC", "60200"}});
    addRecord(db, QStringLiteral("Sklad"),
              {{"Kod", "1"},
               {"Ev_cislo", "1"},
               {"Popis", "Vrtačka"},
               {"Poloha", "Na skladě"},
               {"Sazba_den", "200"},
               {"Kauce", "500"}});
    // The document is filled by hand to agree with the goods record above and with itself: from 14
    // December 10:00 to 16 December 10:00 are 2 days, at 200 a day that makes 400, with no
    // discount and no accessories. A change of one value needs the others changed with it.
    ContractDocument doc;
    doc.customerId = QStringLiteral("1");
    doc.customerName = QStringLiteral("Petr Svoboda");
    doc.goodsCode = QStringLiteral("1");
    doc.goodsEvNo = QStringLiteral("1");
    doc.goodsDescription = QStringLiteral("Vrtačka");
    doc.rateDay = QStringLiteral("200");
    doc.accessoryRate = QStringLiteral("0");
    doc.deposit = QStringLiteral("500");
    doc.discount = QStringLiteral("0");
    doc.vatRate = QStringLiteral("21");
    doc.start = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    doc.end = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    doc.billableDays = QStringLiteral("2,0");
    doc.price = QStringLiteral("400,0");
    doc.priceBeforeDiscount = QStringLiteral("400");

    constexpr int kRunsEach = 100;
    std::vector<double> newWith, newWithout, invoiceWith, invoiceWithout;
    for (int i = 0; i < 2 * kRunsEach; ++i) {
        // Even turns run with the trail and odd ones without, which gives 100 of each. Attaching
        // and detaching happen before the timer starts and are not part of the cost.
        const bool audited = i % 2 == 0;
        if (audited)
            trail.attach(db);
        else
            AuditTrail::detach(db);
        // Gives each turn its own number: i = 0 makes 010126/S001 and i = 199 makes 010126/S200.
        // The counter has three digits, so after 999 numbers the date moves on by a day and i =
        // 999 would make 020126/S001.
        const QString number =
            QStringLiteral("%1/S%2")
                .arg(QDate(2026, 1, 1).addDays(i / 999).toString(QStringLiteral("ddMMyy")))
                .arg(i % 999 + 1, 3, 10, QLatin1Char('0'));
        QElapsedTimer t;
        t.start();
        storeNewContract(db, number, doc, trail.user, doc.start);
        (audited ? newWith : newWithout).push_back(t.nsecsElapsed() / 1e6);
        // The invoice is timed apart from the contract but depends on it, as it is issued for the
        // number stored just before.
        t.restart();
        issueInvoice(db, number, doc, 0, trail.user, doc.end);
        (audited ? invoiceWith : invoiceWithout).push_back(t.nsecsElapsed() / 1e6);
    }
    AuditTrail::detach(db);
    // Runs after all timing, so checking the trail adds nothing to either median.
    const TrailCheck check = verifyTrail(db);
    auto cost = [](const char* what, const std::vector<double>& with,
                   const std::vector<double>& without) {
        // With medians of 1.20 ms and 1.00 ms the text is +20.0 %. The plus sign is added by hand,
        // since a negative number brings its own minus. For 100 values median takes the 51st in
        // order.
        const double w = median(with), wo = median(without);
        line(QStringLiteral("audit cost %1: %2%3 % (median %4 ms with the trail, %5 ms without, "
                            "%6 runs each, embedded database)")
                 .arg(QString::fromLatin1(what), w >= wo ? QStringLiteral("+") : QString())
                 .arg((w - wo) / wo * 100, 0, 'f', 1)
                 .arg(w, 0, 'f', 2)
                 .arg(wo, 0, 'f', 2)
                 .arg(with.size()));
    };
    cost("new contract", newWith, newWithout);
    cost("invoice", invoiceWith, invoiceWithout);
    // Each audited turn is expected to leave two records, one for the contract and one for the
    // invoice, 200 in all. The customer and the goods were stored before the first attach and do
    // not count. A difference is only printed and does not change the exit code.
    if (check.brokenId != 0 || check.records != 2 * kRunsEach)
        line(QStringLiteral("audit trail not as expected: %1 records, %2")
                 .arg(check.records)
                 .arg(check.problem));
}

} // namespace

int main(int argc, char** argv) {
    // The cell styles use QFont, which needs a QGuiApplication; a QCoreApplication would not do.
    QGuiApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    // The option is recognised only as the second argument, after WORKDIR. It returns before the
    // large sample is created or opened.
    if (argc > 2 && QByteArray(argv[2]) == "--audit-only") {
        auditCost(work);
        return 0;
    }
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
    // Noon of the day given to the demo data as today. With the clock's real time, the overdue
    // count and the row colours would change from day to day.
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));

    QList<TableModel::Column> columns;
    for (const QString& c : contractRegisterColumns())
        columns.append({c, {}});

    // The reference reads the same order: the index's fields, then the insertion key.
    QStringList order;
    for (const QString& f : sml.indexFieldNames())
        order << Database::quoted(f);
    // _rid settles the order of contracts that are equal in all index fields, so the LIMIT cuts at
    // a definite place.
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
        // Each run refreshes the table, returns to the first record and builds a new model, so no
        // run can profit from the model of the run before.
        sml.refresh();
        sml.first();
        TableModel model(sml, columns);
        // The lambda holds sml and now by reference; both outlive the model, which ends with the
        // run.
        model.onDrawCell = [&](const TableRow& row, const QString&, CellStyle& style) {
            const ContractLook look = contractLook(sml, row, now);
            style.foreground = contractColour(look);
            QFont f;
            // Each row is bold; only a cancelled contract is struck out as well.
            f.setBold(true);
            f.setStrikeOut(look.cancelled);
            style.font = f;
        };
        // Counted inside the timed part, because the overdue count belongs to opening the
        // register.
        overdue = countOverdueContracts(*dm.database(), now);
        cells = 0;
        for (int r = 0; r < kScreenRows && r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex i = model.index(r, c);
                // A cell can add up to three: a text that is not empty, a valid colour and a valid
                // font. Ten columns on 25 rows would thus give at most 750. The printed figure
                // shows that the model really delivered content.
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
            // All columns of the table are turned into text here, while the model is asked only
            // for those of the register.
            for (int c = 0; c < q.record().count(); ++c)
                (void)q.value(c).toString();
            ++rows;
        }
        sqlMs.push_back(t.nsecsElapsed() / 1e6);
        // A smaller number is reported but its time is kept among the runs.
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
    // Comes last and in a folder of its own, so it cannot disturb the register's figures.
    auditCost(work);
    return 0;
}
