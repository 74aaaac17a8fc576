// A process killed with SIGKILL in the middle of an operation of one transaction (new contract,
// invoice, cancellation, cash closing, restore) leaves the database as if the operation had
// either happened whole or not at all. Each case forks a child that runs the operation on the
// shared program directory and dies either at an aimed statement (every statement of the
// operation in turn) or at a random moment; the parent then checks what the child reported
// done, the absence of half operations, the counters and the engine's integrity check.
#include "TempDatabase.h"

#include "backup/BackupTable.h"
#include "cash/CashBook.h"
#include "contracts/Contracts.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DateTimeText.h"
#include "data/Dialogs.h"
#include "data/Error.h"
#include "data/Table.h"
#include "data/UiHooks.h"
#include "support/FixedClock.h"
#include "support/TestEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace vrn;

namespace {

enum class Op { Contract, Invoice, Cancel, CancelInvoice, Closing, Restore, Mixed };

const QString kUser = QStringLiteral("Jana Dvořáková");
const QString kOnStock = QStringLiteral("Na skladě");
const QString kRented = QStringLiteral("Zapůjčeno");
const QDateTime kBase(QDate(2008, 3, 5), QTime(8, 0));
// Enough that the random rounds, whose cancelled rentals keep their items out, never run dry.
constexpr int kGoods = 400;

QString q(const char* name) {
    return Database::quoted(QString::fromLatin1(name));
}

qint64 scalar(Database& db, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery r = db.run(sql, binds);
    return r.next() ? r.value(0).toLongLong() : 0;
}

QString text(Database& db, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery r = db.run(sql, binds);
    return r.next() ? r.value(0).toString() : QString();
}

// Every step of the cash book and of the contracts is stamped a minute after the records before
// it, so closings follow each other in time whatever was killed before.
QDateTime nextMoment(Database& db) {
    const qint64 n = scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(q("Pokladna"))) +
                     scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(q("Uzaverky")));
    return kBase.addSecs(60 * (n + 1));
}

ContractDocument document(qint64 customerId, const QString& evNo, const QDateTime& start,
                          const QDateTime& end) {
    ContractDocument d;
    d.customerId = QString::number(customerId);
    d.customerName = QStringLiteral("Petr Svoboda");
    d.customerRc = QStringLiteral("7801011234");
    d.goodsCode = QStringLiteral("1");
    d.goodsEvNo = evNo;
    d.goodsDescription = QStringLiteral("Vrtačka %1").arg(evNo);
    d.rateDay = QStringLiteral("200");
    d.accessoryRate = QStringLiteral("0");
    d.deposit = QStringLiteral("500");
    d.discount = QStringLiteral("0");
    d.vatRate = QStringLiteral("21");
    d.start = start;
    d.end = end;
    d.billingMode = QLatin1Char('N');
    d.billableDays = QStringLiteral("1,0");
    d.price = QStringLiteral("200");
    d.priceBeforeDiscount = QStringLiteral("200");
    return d;
}

// ---- The child ------------------------------------------------------------------------------

// What a child running until it is killed says once its database is open.
constexpr char kReady[] = "ready";

class Child {
public:
    Child(const QString& dir, int out) : m_dir(dir), m_out(out) {}

    void report(const QString& line) {
        const QByteArray b = (line + QLatin1Char('\n')).toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(m_out, b.constData(), b.size());
    }

    // Dies by SIGKILL after the killAt-th statement inside a write transaction (0: never).
    void arm(Database& db, int killAt) {
        db.afterWriteStatement = [killAt, n = 0]() mutable {
            if (killAt > 0 && ++n == killAt)
                ::kill(::getpid(), SIGKILL);
        };
    }

    void run(Op op, int killAt) {
        if (op == Op::Restore) {
            Database db(m_dir + QStringLiteral("DATA/"), Database::OpenMode::MustExist);
            TBackupTable tb(db);
            tb.backupDirectory = m_dir + QStringLiteral("ZAL/");
            tb.tableList = backupTableNames();
            tb.checkCopies();
            const std::vector<qint64> counters = readCounterFile(tb.backupDirectory);
            arm(db, killAt);
            tb.RestoreTables(counters);
            report(QStringLiteral("restore"));
            return;
        }
        UnattendedDialogs dialogs(
            No, [this](const QString& t) { report(QStringLiteral("dialog ") + t); });
        RecordingInfoWindow info;
        NullEventPump pump;
        FixedClock clock(kBase);
        TDM dm(m_dir, dialogs, info, pump, clock);
        dm.DMCreate(std::make_unique<Database>(m_dir + QStringLiteral("DATA/"),
                                               Database::OpenMode::MustExist));
        Database& db = *dm.database();
        switch (op) {
        case Op::Contract:
            arm(db, killAt);
            newContract(dm);
            break;
        case Op::Invoice: {
            const QString n = newContract(dm);
            arm(db, killAt);
            invoice(db, n, killAt % 2 ? 0 : 14);
            break;
        }
        case Op::Cancel: {
            const QString n = newContract(dm);
            arm(db, killAt);
            cancel(db, n);
            break;
        }
        case Op::CancelInvoice: {
            const QString n = newContract(dm);
            invoice(db, n, 0);
            arm(db, killAt);
            cancel(db, n);
            break;
        }
        case Op::Closing:
            newContract(dm);
            arm(db, killAt);
            closing(db);
            break;
        case Op::Mixed:
            // Runs until the parent kills it; the parent's clock starts once the database is open,
            // so a slow start on a loaded machine does not eat the time meant for the work.
            report(QString::fromLatin1(kReady));
            for (int i = 0;; ++i) {
                const QString a = newContract(dm);
                invoice(db, a, i % 2 ? 0 : 14);
                cancel(db, newContract(dm));
                const QString b = newContract(dm);
                invoice(db, b, 0);
                cancel(db, b);
                closing(db);
            }
        case Op::Restore:
            break;
        }
    }

private:
    QString newContract(TDM& dm) {
        Database& db = *dm.database();
        const QString evNo =
            text(db,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1 LIMIT 1")
                     .arg(q("Ev_cislo"), q("Sklad"), q("Poloha")),
                 {kOnStock});
        if (evNo.isEmpty())
            throw Error(QStringLiteral("no goods left on stock"));
        const QString number = dm.NextContractNumber();
        const QDateTime now = nextMoment(db);
        storeNewContract(db, number, document(1, evNo, now, now.addDays(1)), kUser, now);
        report(QStringLiteral("contract ") + number);
        return number;
    }
    void invoice(Database& db, const QString& number, int dueDays) {
        const QString evNo = text(db,
                                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(q("Ev_cislo"), q("Smlouvy"), q("Cislo_smlouvy")),
                                  {number});
        const QDateTime now = nextMoment(db);
        issueInvoice(db, number, document(1, evNo, now.addDays(-1), now), dueDays, kUser, now);
        report(QStringLiteral("invoice ") + number);
    }
    void cancel(Database& db, const QString& number) {
        cancelContract(db, number, kUser);
        report(QStringLiteral("cancel ") + number);
    }
    void closing(Database& db) {
        const LastClosing last = readLastClosing(db);
        ClosingRequest r;
        if (last.exists)
            r.knownLast = last.moment;
        r.initial = last.result;
        r.now = nextMoment(db);
        r.user = kUser;
        const ClosingResult done = closeCashDesk(db, r);
        report(QStringLiteral("closing %1").arg(done.periodEnd, 0, 'f', 8));
    }

    QString m_dir;
    int m_out;
};

struct ChildEnd {
    bool killed = false;
    QStringList lines;
};

// Forks a child that runs op; aimed (killAt > 0) or killed by the parent after killAfterMs.
ChildEnd runChild(const QString& dir, Op op, int killAt, int killAfterMs = 0) {
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int rc = 0;
        {
            Child child(dir, fds[1]);
            try {
                child.run(op, killAt);
            } catch (const Error& e) {
                child.report(QStringLiteral("error ") + e.message() + QLatin1Char(' ') +
                             e.detail());
                rc = 3;
            }
        }
        ::_exit(rc); // no destructors of the parent's objects, no atexit
    }
    ::close(fds[1]);
    QByteArray out;
    char buf[4096];
    if (killAfterMs > 0) {
        const QByteArray ready = QByteArray(kReady) + '\n';
        while (!out.startsWith(ready) && out.size() < ready.size()) {
            const ssize_t n = ::read(fds[0], buf, 1);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        if (out.startsWith(ready))
            out.remove(0, ready.size());
        QThread::msleep(static_cast<unsigned long>(killAfterMs));
        ::kill(pid, SIGKILL);
    }
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildEnd end;
    end.lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!end.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        end.lines << QStringLiteral("error exit status %1").arg(status);
    return end;
}

} // namespace

class TestKillSafety : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aimedKills_data();
    void aimedKills();
    void aimedKillsDuringRestore();
    void randomKills();

private:
    void makeShop();
    // The four properties; `done` are the lines the children reported.
    void verify(const QStringList& done);
    QStringList contractNumbers();

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_dir;
};

void TestKillSafety::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    m_dir = m_tmp->path() + QLatin1Char('/');
    makeShop();
}

void TestKillSafety::makeShop() {
    testengine::prepareProgramDir(m_dir);
    QDir().mkpath(m_dir + QStringLiteral("DATA/")); // the backup's work needs it on a server too
    Database db(m_dir + QStringLiteral("DATA/"));
    auto add = [&](const char* table, const QList<std::pair<const char*, QString>>& values) {
        Table t(db, *findTableDef(QString::fromLatin1(table)));
        t.open();
        t.insert();
        for (const auto& [name, value] : values)
            t.field(QString::fromLatin1(name)).setAsString(value);
        t.post();
    };
    add("Zakaznici", {{"Jmeno", "Petr"},
                      {"Prijmeni", "Svoboda"},
                      {"Rodne_c", "7801011234"},
                      {"Cislo_OP", "123456"},
                      {"Ulice_CP", "Krátká 2"},
                      {"Obec", "Brno"},
                      {"PSC", "60200"}});
    Transaction tx(db);
    for (int i = 1; i <= kGoods; ++i)
        add("Sklad", {{"Kod", "1"},
                      {"Ev_cislo", QString::number(i)},
                      {"Popis", QStringLiteral("Vrtačka %1").arg(i)},
                      {"Poloha", kOnStock},
                      {"Sazba_den", "200"},
                      {"Kauce", "500"}});
    tx.commit();
}

QStringList TestKillSafety::contractNumbers() {
    Database db(m_dir + QStringLiteral("DATA/"), Database::OpenMode::MustExist);
    QSqlQuery r = db.run(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(q("Cislo_smlouvy"), q("Smlouvy")), {});
    QStringList out;
    while (r.next())
        out << r.value(0).toString();
    return out;
}

void TestKillSafety::verify(const QStringList& done) {
    Database db(m_dir + QStringLiteral("DATA/"), Database::OpenMode::MustExist);
    // 1. What a child reported done is there (everything read once, then looked up).
    struct Stored {
        bool finished = false;
        int vat = 0;
    };
    QHash<QString, Stored> contracts;
    QSqlQuery all = db.run(QStringLiteral("SELECT %1, coalesce(%2, 0), %3 FROM %4")
                               .arg(q("Cislo_smlouvy"), q("Ukoncena"), q("DPH"), q("Smlouvy")),
                           {});
    while (all.next())
        contracts.insert(all.value(0).toString().trimmed(),
                         {all.value(1).toInt() != 0, all.value(2).toInt()});
    QList<double> closings;
    QSqlQuery cl =
        db.run(QStringLiteral("SELECT %1 FROM %2").arg(q("Datum_cas"), q("Uzaverky")), {});
    while (cl.next())
        closings << cl.value(0).toDouble();
    for (const QString& line : done) {
        const QString what = line.section(QLatin1Char(' '), 0, 0);
        const QString arg = line.section(QLatin1Char(' '), 1);
        QVERIFY2(what != QLatin1String("error") && what != QLatin1String("dialog"),
                 qPrintable(line));
        if (what == QLatin1String("contract"))
            QVERIFY2(contracts.contains(arg), qPrintable(line));
        else if (what == QLatin1String("invoice"))
            QVERIFY2(contracts.value(arg).finished, qPrintable(line));
        else if (what == QLatin1String("cancel"))
            QVERIFY2(contracts.contains(arg) && contracts.value(arg).vat == -1, qPrintable(line));
        else if (what == QLatin1String("closing"))
            QVERIFY2(std::any_of(closings.cbegin(), closings.cend(),
                                 [&](double m) { return std::abs(m - arg.toDouble()) < 1e-6; }),
                     qPrintable(line));
    }

    // 2. No half operation: per contract state, the cash records it must have (one set-based
    // query each, so that a check costs the same however many contracts the runs left).
    auto cash = [](const char* column, const char* type, const char* what) {
        return QStringLiteral("(SELECT %1 FROM %2 k WHERE k.%3 = s.%4 AND k.%5 = '%6')")
            .arg(QLatin1String(what), q("Pokladna"), q("Smlouva"), q(column), q("Typ_transakce"),
                 QString::fromUtf8(type));
    };
    const QString received = cash("Cislo_smlouvy", "Přijatá kauce", "count(*)");
    const QString receivedSum =
        cash("Cislo_smlouvy", "Přijatá kauce", "coalesce(sum(k.\"Suma\"), 0)");
    const QString returned = cash("Cislo_smlouvy", "Vrácená kauce", "count(*)");
    const QString revenue = cash("Cislo_faktury", "Tržba", "count(*)");
    const QString revenueSum = cash("Cislo_faktury", "Tržba", "coalesce(sum(k.\"Suma\"), 0)");
    const QString finishedSql = QStringLiteral("coalesce(s.%1, 0) <> 0").arg(q("Ukoncena"));
    const QString openSql = QStringLiteral("coalesce(s.%1, 0) = 0").arg(q("Ukoncena"));
    const QString cancelled = QStringLiteral("s.%1 < 0").arg(q("DPH"));
    const QString valid = QStringLiteral("s.%1 >= 0").arg(q("DPH"));
    const QString cashInvoice = QStringLiteral("coalesce(s.%1, 0) = 0").arg(q("Splatnost"));
    const QList<std::pair<const char*, QString>> halves{
        {"a contract without its one received deposit", received + QStringLiteral(" <> 1")},
        {"an invoice without its one returned deposit",
         finishedSql + QStringLiteral(" AND ") + returned + QStringLiteral(" <> 1")},
        {"a cash invoice without its one revenue", finishedSql + QStringLiteral(" AND ") +
                                                       cashInvoice + QStringLiteral(" AND ") +
                                                       revenue + QStringLiteral(" <> 1")},
        {"a cancelled cash invoice with revenue left",
         finishedSql + QStringLiteral(" AND ") + cashInvoice + QStringLiteral(" AND ") + cancelled +
             QStringLiteral(" AND ") + revenueSum + QStringLiteral(" <> 0")},
        {"an open contract with a returned deposit", openSql + QStringLiteral(" AND ") + valid +
                                                         QStringLiteral(" AND ") + returned +
                                                         QStringLiteral(" <> 0")},
        {"a cancelled contract with its deposit kept",
         openSql + QStringLiteral(" AND ") + cancelled + QStringLiteral(" AND (") + receivedSum +
             QStringLiteral(" <> 0 OR ") + returned + QStringLiteral(" <> 1)")},
    };
    for (const auto& [what, where] : halves) {
        const QString bad = text(db, QStringLiteral("SELECT min(s.%1) FROM %2 s WHERE %3")
                                         .arg(q("Cislo_smlouvy"), q("Smlouvy"), where));
        QVERIFY2(bad.isEmpty(), qPrintable(QString::fromLatin1(what) + QStringLiteral(": ") + bad));
    }
    QSqlQuery c =
        db.run(QStringLiteral("SELECT %1, %2 FROM %3 WHERE coalesce(%4, 0) <> 0")
                   .arg(q("Cislo_smlouvy"), q("Cislo_faktury"), q("Smlouvy"), q("Ukoncena")),
               {});
    qint64 finished = 0;
    while (c.next()) {
        ++finished;
        QCOMPARE(c.value(1).toString().trimmed(), invoiceNumberFor(c.value(0).toString()));
    }
    // The counters an invoice raises moved with it, and only with it.
    QCOMPARE(
        scalar(db,
               QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2").arg(q("Pujcek"), q("Sklad"))),
        finished);
    QCOMPARE(scalar(db, QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2")
                            .arg(q("Zapujcek"), q("Zakaznici"))),
             finished);
    // Goods are rented only by an open contract.
    QCOMPARE(
        scalar(db,
               QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(q("Sklad"), q("Poloha")),
               {kRented}),
        scalar(db, QStringLiteral("SELECT count(*) FROM %1 WHERE coalesce(%2, 0) = 0")
                       .arg(q("Smlouvy"), q("Ukoncena"))));
    // No cash record of a document that was never stored.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM %1 k WHERE NOT EXISTS (SELECT 1 "
                                       "FROM %2 s WHERE s.%3 = k.%5 OR s.%4 = k.%5)")
                            .arg(q("Pokladna"), q("Smlouvy"), q("Cislo_smlouvy"),
                                 q("Cislo_faktury"), q("Smlouva"))),
             qint64(0));
    // Each closing counts the deposits of its own period.
    QSqlQuery u = db.run(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                             .arg(q("Datum_cas"), q("Smluv"), q("Uzaverky")),
                         {});
    double previous = -1;
    while (u.next()) {
        const double moment = u.value(0).toDouble();
        QCOMPARE(
            scalar(db,
                   QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 > ? AND %3 <= ?")
                       .arg(q("Pokladna"), q("Typ_transakce"), q("Datum_cas")),
                   {QStringLiteral("Přijatá kauce"), previous, moment}),
            u.value(1).toLongLong());
        previous = moment;
    }

    // 3. Counters never behind: the last contract number issued is at least every stored one
    // (the IDs against their counters are part of the integrity check below).
    const QString last =
        text(db, QStringLiteral("SELECT %1 FROM %2").arg(q("Posledni_sml"), q("System")));
    const QString highest =
        text(db, QStringLiteral("SELECT max(%1) FROM %2").arg(q("Cislo_smlouvy"), q("Smlouvy")));
    QVERIFY2(last.trimmed() >= highest.trimmed(),
             qPrintable(last + QStringLiteral(" < ") + highest));

    // 4. The integrity check of `vrnctl check`.
    const QStringList problems = db.checkIntegrity();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestKillSafety::aimedKills_data() {
    QTest::addColumn<int>("op");
    QTest::newRow("new contract") << int(Op::Contract);
    QTest::newRow("invoice") << int(Op::Invoice);
    QTest::newRow("cancel a contract") << int(Op::Cancel);
    QTest::newRow("cancel a cash invoice") << int(Op::CancelInvoice);
    QTest::newRow("cash closing") << int(Op::Closing);
}

void TestKillSafety::aimedKills() {
    QFETCH(int, op);
    QStringList done;
    int kills = 0;
    // Every statement of the start, then every third: the stride keeps the run short and still
    // lands between the writes of every table the operation touches.
    for (int at = 1;; at += at < 6 ? 1 : 3) {
        QVERIFY2(at < 300, "the operation never finished");
        const ChildEnd end = runChild(m_dir, Op(op), at);
        done << end.lines;
        verify(done);
        if (QTest::currentTestFailed()) {
            qWarning("killed after statement %d", at);
            return;
        }
        if (!end.killed)
            break;
        ++kills;
    }
    // The operation has statements to be killed between, and it finished at last.
    QVERIFY(kills >= 2);
    QVERIFY(!done.isEmpty());
}

void TestKillSafety::aimedKillsDuringRestore() {
    // The backup holds two contracts, one invoiced; afterwards two more are written.
    for (Op op : {Op::Invoice, Op::Contract}) {
        const ChildEnd end = runChild(m_dir, op, 0);
        QVERIFY2(!end.killed && !end.lines.join(u' ').contains(QLatin1String("error")),
                 qPrintable(end.lines.join(u'\n')));
    }
    const QStringList before = contractNumbers();
    {
        Database db(m_dir + QStringLiteral("DATA/"), Database::OpenMode::MustExist);
        TBackupTable tb(db);
        tb.backupDirectory = m_dir + QStringLiteral("ZAL/");
        tb.tableList = backupTableNames();
        QVERIFY2(tb.BackupTables(), qPrintable(tb.failureDetail()));
        std::vector<qint64> counters;
        for (const QString& t : counterTableNames())
            counters.push_back(db.readCounter(t));
        writeCounterFile(tb.backupDirectory, counters);
    }
    for (int i = 0; i < 2; ++i)
        QVERIFY(!runChild(m_dir, Op::Contract, 0).killed);
    const QStringList after = contractNumbers();
    QCOMPARE(after.size(), before.size() + 2);

    // Every statement of the first tables, then ever larger steps through the long inserts.
    int kills = 0;
    for (int at = 1;; at += at < 24 ? 1 : at / 4) {
        QVERIFY2(at < 5000, "the restore never finished");
        const ChildEnd end = runChild(m_dir, Op::Restore, at);
        verify(end.lines);
        const QStringList now = contractNumbers();
        if (end.killed && now == after) { // nothing of the restore
            ++kills;
            continue;
        }
        // Killed after its COMMIT, or finished: the whole restore.
        QCOMPARE(now, before);
        if (end.killed)
            break;
        QCOMPARE(end.lines, QStringList{QStringLiteral("restore")});
        QCOMPARE(now, before);
        break;
    }
    QVERIFY(kills >= 11); // at least as many as the tables
}

void TestKillSafety::randomKills() {
    // A fixed seed per engine keeps a failure repeatable; the moments still fall anywhere in
    // the operations, as the child's speed decides.
    QRandomGenerator random(testengine::serverRun() ? 22 : 11);
    QStringList done;
    int killedMidway = 0;
    for (int round = 0; round < 6; ++round) {
        // A server connection takes longer to set up than the embedded file.
        const int ms = (testengine::serverRun() ? 250 : 30) + int(random.bounded(220));
        const ChildEnd end = runChild(m_dir, Op::Mixed, 0, ms);
        QVERIFY2(end.killed, qPrintable(end.lines.join(u'\n')));
        done << end.lines;
        verify(done);
        if (QTest::currentTestFailed()) {
            qWarning("round %d, killed after %d ms", round, ms);
            return;
        }
        killedMidway += end.lines.isEmpty() ? 0 : 1;
    }
    // The children got far enough to store something before they died.
    QVERIFY(killedMidway >= 3);
}

QTEST_GUILESS_MAIN(TestKillSafety)
#include "test_killsafety.moc"
