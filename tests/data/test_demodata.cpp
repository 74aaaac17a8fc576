// Sample data made by `vrnctl demo` keep the shop's booking rules: every closing agrees with the
// cash book, every cash record sits under the right document with the right sign and note,
// every counter is the sum of its invoices, nothing is dated after "now", and the same options
// give the same data.

#include "base/DateTimeText.h"
#include "cash/CashBook.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "support/TestEngine.h"

#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vrn;

namespace {

// Generates shop data by running the vrnctl program in a temporary directory, then reads the
// database directly and checks it against the booking rules. The set-up slot makes one shop, opens
// its database and loads the contracts into two hashes, by contract number and by invoice number;
// the rule checks depend on that having succeeded. Each rule check returns a list of readable
// violations, and an empty list means the rule holds. The repeatability test works apart from
// this, on three smaller shops of its own.
QString vrnctl() {
    return qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl");
}

// The code stays -1 unless the process ended normally, so comparing it with 0 also catches a
// crash, a timeout and a failed start.
struct Run {
    int code = -1;
    QString out, err;
};

// Blocks until the program ends, for at most 300000 ms, which is five minutes, and then collects
// both output streams as UTF-8.
Run runVrnctl(const QStringList& args) {
    QProcess p;
    p.start(vrnctl(), args);
    Run r;
    // This is also false when the program could not be started; the result then keeps -1 and empty
    // texts.
    if (!p.waitForFinished(300000))
        return r;
    // The exit code has a meaning only after a normal exit, so a crash is mapped to -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A small shop over a year, ending on a Wednesday at noon.
const QString kToday = QStringLiteral("05.03.2008");
// The number of cash records follows the contracts at four to one: "300" asks for 1200 and "40"
// for 160. The day is fixed, so runs on different days get the same arguments.
QStringList demoArgs(const QString& dir, const QString& seed, const QString& contracts) {
    return {QStringLiteral("demo"),        dir,
            QStringLiteral("--contracts"), contracts,
            QStringLiteral("--cash"),      QString::number(contracts.toInt() * 4),
            QStringLiteral("--goods"),     QStringLiteral("30"),
            QStringLiteral("--customers"), QStringLiteral("40"),
            QStringLiteral("--companies"), QStringLiteral("10"),
            QStringLiteral("--seed"),      seed,
            QStringLiteral("--today"),     kToday};
}

QString q(const char* name) {
    return Database::quoted(QString::fromLatin1(name));
}

// NULL becomes an empty text and outer blanks are cut, so the values can serve as hash keys and be
// tested with isEmpty().
QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Amounts stay integers in their stored form, so the sums can be compared exactly; NULL counts as
// 0.
qint64 units(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}

// One row of Smlouvy reduced to what the rules need. The goods field joins Kod and Ev_cislo with a
// slash, and an empty invoice means that none was issued.
struct Contract {
    QString number, invoice, goods, customer, company;
    qint64 deposit = 0, price = 0; // price: Castka + Sleva, without VAT
    int vat = 0;
    bool finished = false;
    double start = 0, end = 0;
};

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Ends with a slash, as prepareDir() returns it, so "DATA/" can be appended directly.
    QString m_dir;
    std::unique_ptr<Database> m_db;
    // Both hashes hold copies of the same contracts; the second has just those with an invoice.
    // They are filled in initTestCase() and only read afterwards.
    QHash<QString, Contract> m_byNumber, m_byInvoice;
    // Noon of kToday in the same numeric form as the date columns, so the two compare as plain
    // doubles.
    double m_now = 0;

    // Reads the whole result into memory. Values keep the order of the SELECT list and callers
    // address them by position, so a changed column list means changed indexes.
    QList<QVariantList> rows(const QString& sql) {
        QSqlQuery query = m_db->run(sql, {});
        QList<QVariantList> out;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            out << row;
        }
        return out;
    }

    QString prepareDir(const QString& name) {
        const QString dir = m_tmp.path() + QLatin1Char('/') + name + QLatin1Char('/');
        testengine::prepareProgramDir(dir);
        return dir;
    }

    // Every record of every table, in insertion order, as text.
    QStringList dump(const QString& dir) {
        // Opens a database of its own for the given directory and closes it on return, leaving
        // m_db alone.
        Database db(dir + QStringLiteral("DATA/"));
        QStringList out;
        // Tables come in the order of allTables() and records by _rid, so the lists from two
        // directories can be compared element by element.
        for (const TableDef& def : allTables()) {
            QSqlQuery query = db.run(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                         .arg(Database::quoted(def.name), q("_rid")),
                                     {});
            while (query.next()) {
                QStringList fields;
                for (int i = 0; i < query.record().count(); ++i)
                    fields << query.value(i).toString();
                out << def.name + QLatin1Char(':') + fields.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // These four read m_db and the contract hashes, so they must not run before initTestCase() has
    // filled them.
    QStringList cashRules();
    QStringList closingRules();
    QStringList counterRules();
    QStringList futureRules();

private slots:
    void initTestCase();
    void passesCheck();
    void bookingRules_data();
    void bookingRules();
    void sameSeedSameData();
    // Closes the database while the temporary directory still exists; that directory is removed
    // later, with the test object.
    void cleanupTestCase() { m_db.reset(); }
};

// QtTest runs this first, and a failure or skip here keeps the other test slots from running.
void TestDemoData::initTestCase() {
    // With VRN_BIN_DIR unset the path is just "/vrnctl", which normally does not exist, so the
    // tests are skipped rather than failed.
    if (!QFileInfo(vrnctl()).isExecutable())
        QSKIP("vrnctl not found (VRN_BIN_DIR)");
    QVERIFY(m_tmp.isValid());
    m_dir = prepareDir(QStringLiteral("shop"));
    // The program directory has to be prepared before this run, and the database is opened only
    // after the run has ended.
    const Run demo = runVrnctl(demoArgs(m_dir, QStringLiteral("7"), QStringLiteral("300")));
    QVERIFY2(demo.code == 0, qPrintable(demo.err));
    m_db = std::make_unique<Database>(m_dir + QStringLiteral("DATA/"));
    QVERIFY(parseCzechDateTime(kToday + QStringLiteral(" 12:00"), m_now));

    // The first arg() call fills %1 to %9 and the second %10 to %14, the last being the table. The
    // indexes r[0] to r[12] below follow this column order.
    const auto contracts =
        rows(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, "
                            "%11, %12, %13 FROM %14")
                 .arg(q("Cislo_smlouvy"), q("Cislo_faktury"), q("Kauce"), q("Castka"), q("Sleva"),
                      q("DPH"), q("Kod"), q("Ev_cislo"), q("ID_zakaznika"))
                 .arg(q("ID_firmy"), q("Ukoncena"), q("Pocatek"), q("Konec"), q("Smlouvy")));
    // Guards the loops that follow: with few or no contracts they would find nothing wrong and
    // pass.
    QVERIFY(contracts.size() > 250);
    for (const QVariantList& r : contracts) {
        Contract c;
        c.number = text(r[0]);
        c.invoice = text(r[1]);
        c.deposit = units(r[2]);
        c.price = units(r[3]) + units(r[4]);
        c.vat = r[5].toInt();
        // Must be built like the goods key in counterRules(), or no stored counter would find its
        // invoices.
        c.goods = text(r[6]) + QLatin1Char('/') + text(r[7]);
        c.customer = text(r[8]);
        c.company = text(r[9]);
        c.finished = r[10].toBool();
        c.start = r[11].toDouble();
        c.end = r[12].toDouble();
        // insert() would silently replace a contract with the same number, so a duplicate has to
        // be caught before it.
        QVERIFY2(!m_byNumber.contains(c.number), qPrintable(c.number));
        m_byNumber.insert(c.number, c);
        if (!c.invoice.isEmpty())
            m_byInvoice.insert(c.invoice, c);
    }
    // The sample has every kind of rental: open, cash, transfer, paid, cancelled.
    QVERIFY(m_byInvoice.size() > 200);
    // Strictly fewer, so at least one contract has no invoice.
    QVERIFY(m_byInvoice.size() < m_byNumber.size());
}

void TestDemoData::passesCheck() {
    // A separate process checks the same directory that m_db has open. Both output streams go into
    // the failure message.
    const Run check = runVrnctl({QStringLiteral("check"), m_dir});
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
}

void TestDemoData::bookingRules_data() {
    // The numbers select the case in bookingRules(); anything other than 0, 1 or 2 ends up in
    // futureRules().
    QTest::addColumn<int>("rule");
    QTest::newRow("cash records: document, sign and note") << 0;
    QTest::newRow("closings: sums recomputed from the cash book") << 1;
    QTest::newRow("counters: sums of the invoices without VAT") << 2;
    QTest::newRow("nothing dated after now") << 3;
}

void TestDemoData::bookingRules() {
    QFETCH(int, rule);
    QStringList broken;
    switch (rule) {
    case 0:
        broken = cashRules();
        break;
    case 1:
        broken = closingRules();
        break;
    case 2:
        broken = counterRules();
        break;
    default:
        broken = futureRules();
        break;
    }
    // The message gives the total number of violations but quotes at most the first five.
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("%1 broken, e.g.:\n").arg(broken.size()) +
                                          broken.mid(0, 5).join(QLatin1Char('\n'))));
}

// Looks at the cash records one by one, with the type deciding what the document must be: a
// contract number for deposits, an invoice number for revenue, a fixed word for the rest. It then
// goes through the contracts to find missing or repeated deposit records, which no single record
// can show.
QStringList TestDemoData::cashRules() {
    QStringList broken;
    QHash<QString, int> received, returned;
    QHash<QString, int> seen; // records of each type, so no kind goes untested
    const auto cash = rows(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                               .arg(q("Datum_cas"), q("Smlouva"), q("Typ_transakce"), q("Suma"),
                                    q("Poznamka"), q("DPH"), q("Pokladna")));
    for (const QVariantList& r : cash) {
        const QString doc = text(r[1]), type = text(r[2]), note = text(r[4]);
        const qint64 sum = units(r[3]);
        const int vat = r[5].toInt();
        ++seen[type];
        // The conditions below form else-if chains, so a record is reported with its first broken
        // condition and not several times.
        auto fail = [&](const QString& why) {
            broken << QStringLiteral("%1 %2 %3 %4 „%5“: %6")
                          .arg(formatCzechDateTime(r[0].toDouble()), type, doc)
                          .arg(sum)
                          .arg(note, why);
        };
        // A cancelled record stays in the book with a sum of 0, so the branches for deposits and
        // revenue expect zero instead of the usual amount.
        const bool storno = note.startsWith(QStringLiteral("STORNO!"));
        if (type == QStringLiteral("Přijatá kauce")) {
            const auto c = m_byNumber.find(doc);
            ++received[doc];
            if (c == m_byNumber.end())
                fail(QStringLiteral("no contract of that number"));
            else if (storno ? sum != 0 : sum != c->deposit)
                fail(QStringLiteral("not the contract's deposit"));
        } else if (type == QStringLiteral("Vrácená kauce")) {
            // A returned deposit is money going out: for a stored deposit of 500 the sum must be
            // -500, and the contract must be finished. A cancelled return needs just the zero.
            const auto c = m_byNumber.find(doc);
            ++returned[doc];
            if (c == m_byNumber.end())
                fail(QStringLiteral("no contract of that number"));
            else if (storno ? sum != 0 : (sum != -c->deposit || !c->finished))
                fail(QStringLiteral("not minus the deposit of a finished contract"));
        } else if (type == QStringLiteral("Tržba") || type == QStringLiteral("Tržba převod")) {
            // Revenue is found by invoice number, and the end of its note must lead back to the
            // contract number, even in a cancelled record.
            const auto c = m_byInvoice.find(doc);
            // A cancelled revenue record needs a zero sum, a negative DPH on the contract and the
            // type "Tržba"; a transfer therefore cannot be cancelled. Any other must equal the
            // contract's price and not be negative.
            if (c == m_byInvoice.end())
                fail(QStringLiteral("no invoice of that number"));
            else if (note.isEmpty() || !note.endsWith(c->number))
                fail(QStringLiteral("note is not the contract number"));
            else if (vat != 21)
                fail(QStringLiteral("VAT rate"));
            else if (storno ? (sum != 0 || c->vat >= 0 || type != QStringLiteral("Tržba"))
                            : (sum != c->price || sum < 0))
                fail(QStringLiteral("not the invoice's price without VAT"));
        } else if (type == QStringLiteral("Vklad") || type == QStringLiteral("Výběr") ||
                   type == QStringLiteral("Prodej")) {
            // The document repeats the type in capitals, so "Výběr" must stand under "VÝBĚR".
            const QString word = type.toUpper();
            const bool out = type == QStringLiteral("Výběr");
            // Zero is refused in both directions. A VAT rate above 0 is required for "Prodej" and
            // refused for the other two types.
            if (doc != word)
                fail(QStringLiteral("document is not %1").arg(word));
            else if (out ? sum >= 0 : sum <= 0)
                fail(QStringLiteral("wrong sign"));
            else if (note.isEmpty())
                fail(QStringLiteral("empty note"));
            else if ((type == QStringLiteral("Prodej")) != (vat > 0))
                fail(QStringLiteral("VAT rate"));
        } else {
            fail(QStringLiteral("unknown type"));
        }
    }
    // Going by contract also finds one with no deposit record, since value() gives 0 for an absent
    // key. Exactly one received deposit is required, and one returned deposit if the contract is
    // finished, otherwise none.
    for (const Contract& c : std::as_const(m_byNumber)) {
        if (received.value(c.number) != 1)
            broken << c.number + QStringLiteral(": received deposits %1").arg(received[c.number]);
        if (returned.value(c.number) != (c.finished ? 1 : 0))
            broken << c.number + QStringLiteral(": returned deposits %1").arg(returned[c.number]);
    }
    for (const char* type :
         {"Přijatá kauce", "Vrácená kauce", "Tržba", "Tržba převod", "Vklad", "Výběr", "Prodej"})
        if (seen.value(QString::fromUtf8(type)) == 0)
            broken << QStringLiteral("no record of type %1").arg(QString::fromUtf8(type));
    return broken;
}

// Replays the closings in insertion order. The cash book is summed from the previous closing to
// the moment of this one, the totals are compared with the stored fields, and this closing then
// becomes the starting point for the next.
QStringList TestDemoData::closingRules() {
    QStringList broken;
    const auto closings =
        rows(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, "
                            "%15 FROM %16 ORDER BY %17")
                 .arg(q("Datum_cas"), q("Poc_stav"), q("Smluv"), q("Kauce_pr"), q("Faktur"),
                      q("Kauce_vr"), q("Trzby"), q("Vkladu"), q("Vklady"))
                 .arg(q("Vyberu"), q("Vybery"), q("Prodeju"), q("Prodeje"), q("Transakci"),
                      q("Vysledek"), q("Uzaverky"), q("_rid")));
    // An empty or short table would give the loop little to object to, so the number of closings
    // is a condition of its own.
    if (closings.size() < 300)
        broken << QStringLiteral("only %1 closings").arg(closings.size());
    LastClosing last;
    for (const QVariantList& r : closings) {
        const double moment = r[0].toDouble();
        // Here "last" must still describe the previous closing; it is moved on only at the end of
        // the loop body.
        const CashTotals t = sumCashPeriod(*m_db, last, moment);
        // Amounts in the stored form, counts as they are.
        const qint64 expected[] = {last.result.toStored(),
                                   t.nReceived,
                                   t.received.toStored(),
                                   t.nReturned,
                                   t.returned.toStored(),
                                   t.revenue.toStored(),
                                   t.nDeposits,
                                   t.deposits.toStored(),
                                   t.nWithdrawals,
                                   t.withdrawals.toStored(),
                                   t.nSales,
                                   t.sales.toStored(),
                                   t.transactions(),
                                   t.state.toStored()};
        QStringList wrong;
        for (int i = 0; i < 14; ++i)
            if (units(r[i + 1]) != expected[i])
                wrong << QStringLiteral("field %1: %2 stored, %3 counted")
                             .arg(i + 1)
                             .arg(units(r[i + 1]))
                             .arg(expected[i]);
        // Equal moments are refused too; the first closing has no predecessor and is exempt.
        if (last.exists && moment <= last.moment)
            wrong << QStringLiteral("not after the previous closing");
        if (!wrong.isEmpty())
            broken << formatCzechDateTime(moment) + QStringLiteral(": ") + wrong.join(u", ");
        last.exists = true;
        last.moment = moment;
        // Takes the stored result, not the counted one, so the next Poc_stav is checked against
        // what this closing actually recorded.
        last.result = Money::fromStored(units(r[14]));
    }
    return broken;
}

// Adds up the invoices in memory first, then compares the totals with the counters stored in
// Sklad, Firmy and Zakaznici.
QStringList TestDemoData::counterRules() {
    QStringList broken;
    // Invoices by goods, company and (without a company) customer: count and price without VAT.
    QHash<QString, std::pair<qint64, qint64>> goods, companies, customers;
    for (const Contract& c : std::as_const(m_byInvoice)) {
        // A new key starts at zero for both numbers, so two invoices of 500 and 300 for the same
        // goods end as 2 and 800.
        auto add = [&](QHash<QString, std::pair<qint64, qint64>>& h, const QString& key) {
            h[key].first += 1;
            h[key].second += c.price;
        };
        // An invoice counts once for its goods and once for its payer; if it has a company, the
        // customer's counter must not include it.
        add(goods, c.goods);
        if (!c.company.isEmpty())
            add(companies, c.company);
        else
            add(customers, c.customer);
    }
    auto compare = [&](const QString& what, const QString& sql,
                       const QHash<QString, std::pair<qint64, qint64>>& expected) {
        qint64 rented = 0;
        for (const QVariantList& r : rows(sql)) {
            // Four columns mean a key in two parts, as for goods; three mean a single ID. The
            // count and the sum are the last two columns in both shapes.
            const QString key =
                r.size() == 4 ? text(r[0]) + QLatin1Char('/') + text(r[1]) : text(r[0]);
            const qint64 count = r[r.size() - 2].toLongLong();
            const qint64 sum = units(r[r.size() - 1]);
            // A record without invoices gets a pair of zeros here, so its stored counters must be
            // zero as well.
            const auto e = expected.value(key);
            rented += count;
            if (count != e.first || sum != e.second)
                broken << QStringLiteral("%1 %2: %3 rentals for %4 stored, %5 for %6 invoiced")
                              .arg(what, key)
                              .arg(count)
                              .arg(sum)
                              .arg(e.first)
                              .arg(e.second);
        }
        // Without this, a table with nothing but zero counters and no matching invoices would
        // pass.
        if (rented == 0)
            broken << what + QStringLiteral(": no rentals at all");
    };
    compare(QStringLiteral("goods"),
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                .arg(q("Kod"), q("Ev_cislo"), q("Pujcek"), q("Zisk"), q("Sklad")),
            goods);
    compare(QStringLiteral("company"),
            QStringLiteral("SELECT %1, %2, %3 FROM %4")
                .arg(q("ID"), q("Zapujcek"), q("Trzba"), q("Firmy")),
            companies);
    compare(QStringLiteral("customer"),
            QStringLiteral("SELECT %1, %2, %3 FROM %4")
                .arg(q("ID"), q("Zapujcek"), q("Trzba"), q("Zakaznici")),
            customers);
    return broken;
}

QStringList TestDemoData::futureRules() {
    QStringList broken;
    const std::pair<const char*, const char*> moments[] = {
        {"Pokladna", "Datum_cas"}, {"Uzaverky", "Datum_cas"}, {"Smlouvy", "Pocatek"}};
    for (const auto& [table, field] : moments) {
        // On an empty table max() yields a single NULL, which turns into 0 and is reported below
        // along with dates after m_now.
        const auto r = rows(QStringLiteral("SELECT max(%1) FROM %2").arg(q(field), q(table)));
        const double latest = r.value(0).value(0).toDouble();
        if (latest > m_now || latest == 0)
            broken << QStringLiteral("%1.%2: %3")
                          .arg(QString::fromLatin1(table), QString::fromLatin1(field),
                               formatCzechDateTime(latest));
    }
    // Looks at invoiced contracts only; one without an invoice may have an end that is still to
    // come.
    for (const Contract& c : std::as_const(m_byInvoice))
        if (c.end > m_now)
            broken << c.invoice + QStringLiteral(" ends after now");
    return broken;
}

// Makes three shops, two with seed 3 and one with seed 4, and compares their full dumps; the other
// arguments are equal apart from the directory.
void TestDemoData::sameSeedSameData() {
    const QString a = prepareDir(QStringLiteral("a"));
    const QString b = prepareDir(QStringLiteral("b"));
    const QString c = prepareDir(QStringLiteral("c"));
    for (const auto& [dir, seed] : {std::pair{a, "3"}, {b, "3"}, {c, "4"}}) {
        const Run demo = runVrnctl(demoArgs(dir, QString::fromLatin1(seed), QStringLiteral("40")));
        QVERIFY2(demo.code == 0, qPrintable(demo.err));
    }
    const QStringList first = dump(a);
    // Two empty dumps would be equal as well, so a minimum size is required before the comparison.
    QVERIFY(first.size() > 150);
    QCOMPARE(dump(b), first);
    // Shows that the seed has an effect; a generator that ignored it would pass the comparison
    // above.
    QVERIFY(dump(c) != first);
}

// Starts the tests with a QCoreApplication, which is enough for QProcess and needs no display.
QTEST_GUILESS_MAIN(TestDemoData)
#include "test_demodata.moc"
