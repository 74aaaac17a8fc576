/*
 * Checks an audit trail whose records are chained by hashes: an accepted operation adds one
 * record, a refused one adds none, and a change made behind the trail's back is found at a certain
 * record. A Shop fills a temporary database and attaches the trail last, so record numbers start
 * with the test's own work. The tests then run operations, read the trail with readTrail() or
 * trailSummary(), and ask verifyTrail() whether the chain holds. Tampering first needs the guards
 * dropped, as the database refuses such statements otherwise. A fixed clock makes the recorded
 * times predictable.
 */
#include "TempDatabase.h"

#include "access/Login.h"
#include "audit/AuditTrail.h"
#include "backup/BackupTable.h"
#include "base/Error.h"
#include "cash/CashBook.h"
#include "contracts/Contracts.h"
#include "data/SqlDialect.h"
#include "data/Table.h"
#include "support/FixedClock.h"
#include "support/TestEngine.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using namespace vrn;

namespace {

const QString kNo = QStringLiteral("100308/S001");
const QString kNo2 = QStringLiteral("100308/S002");
const QDateTime kStart(QDate(2008, 3, 10), QTime(10, 0));
const QDateTime kEnd(QDate(2008, 3, 12), QTime(10, 0));
// Serves both as the user of the trail and as the user argument of the operations, so one expected
// name fits the records of either source.
const QString kUser = QStringLiteral("Jan Novák");

// A small shop with the trail attached: goods on stock, a customer, a company.
struct Shop : TempDatabase {
    // Must stay declared before the trail, which is constructed with it; members are initialised
    // in the order of their declaration.
    FixedClock clock{kStart};
    AuditTrail trail{clock, QStringLiteral("pokladna-1")};
    qint64 customerId = 0, companyId = 0;

    Shop() {
        companyId = add(QStringLiteral("Firmy"), {{"Nazev", "Stavby Brno s.r.o."},
                                                  {"IC", "25596641"},
                                                  {"Ulice_CP", "Dlouhá 1"},
                                                  {"Obec", "Brno"},
                                                  {"PSC", "60200"}});
        customerId = add(QStringLiteral("Zakaznici"), {{"Jmeno", "Petr"},
                                                       {"Prijmeni", "Svoboda"},
                                                       {"Rodne_c", "7801011234"},
                                                       {"Cislo_OP", "123456"},
                                                       {"Ulice_CP", "Krátká 2"},
                                                       {"Obec", "Brno"},
                                                       {"PSC", "60200"}});
        // Two pieces of the same goods code, so that two contracts can be open at once, each with
        // its own piece. The tests for refusals ask for piece 7 twice instead.
        for (const char* ev : {"7", "8"})
            add(QStringLiteral("Sklad"), {{"Kod", "1"},
                                          {"Ev_cislo", ev},
                                          {"Popis", "Vrtačka"},
                                          {"Poloha", "Na skladě"},
                                          {"Sazba_den", "200"},
                                          {"Kauce", "500"}});
        // The set-up above is no audited work.
        trail.user = kUser;
        // Attaching comes last; done earlier, the rows added above would leave records and shift
        // the numbers the tests count on.
        trail.attach(db);
    }

    // Writes one record through Table, the way the program edits its data, and gives back its ID,
    // or 0 for a table without such a field. The table name must be a known one, since the
    // definition found is dereferenced at once.
    qint64 add(const QString& table, const QList<std::pair<const char*, QString>>& values) {
        Table t(db, *findTableDef(table));
        t.open();
        t.insert();
        for (const auto& [name, text] : values)
            t.field(QString::fromLatin1(name)).setAsString(text);
        t.post();
        // The callers do not set an ID, so it is read only after the record has been posted.
        Field* id = t.findField(QStringLiteral("ID"));
        return id ? id->asInteger() : 0;
    }

    // Builds a contract whose parts agree with each other and with the goods and customer set up
    // above. The piece number has to be 7 or 8 to be on stock.
    ContractDocument document(const QString& evNo = QStringLiteral("7")) {
        ContractDocument d;
        d.customerId = QString::number(customerId);
        d.customerName = QStringLiteral("Petr Svoboda");
        d.goodsCode = QStringLiteral("1");
        d.goodsEvNo = evNo;
        d.goodsDescription = QStringLiteral("Vrtačka");
        d.rateDay = QStringLiteral("200");
        d.accessoryRate = QStringLiteral("0");
        d.deposit = QStringLiteral("500");
        d.discount = QStringLiteral("0");
        d.vatRate = QStringLiteral("21");
        d.start = kStart;
        d.end = kEnd;
        d.billingMode = QLatin1Char('N');
        // From 10 to 12 March is 2 days, and 2 times the day rate of 200 gives the price of 400
        // with no discount. Numbers are texts with a decimal comma, as in the contract itself.
        d.billableDays = QStringLiteral("2,0");
        d.price = QStringLiteral("400,0");
        d.priceBeforeDiscount = priceBeforeDiscountText(d.price, d.discount);
        return d;
    }

    // Books one cash entry at the clock's time. The steps below expect the type to decide the
    // audited operation: Vklad is a deposit, Výběr a withdrawal and Prodej a sale. The sign is the
    // caller's business, so a withdrawal is passed as a negative amount.
    void cash(const QString& type, const QString& amount, const QString& document = {}) {
        Table kasa(db, *findTableDef(QStringLiteral("Pokladna")));
        kasa.open();
        // The entry takes the document first, although it is the last parameter here because most
        // callers leave it out.
        bookCashEntry(kasa, {document, type, amount, QString(), QStringLiteral("0")}, kUser,
                      clock.now());
    }

    // Edits one field of the record whose key field holds key.
    void edit(const QString& table, const char* key, const QVariant& value, const char* field,
              const QString& text) {
        Table t(db, *findTableDef(table));
        t.open();
        // A failed check leaves only this helper, not the test that called it. The caller then
        // notices that its record is missing from the trail.
        QVERIFY(t.locate(QString::fromLatin1(key), value));
        t.edit();
        t.field(QString::fromLatin1(field)).setAsString(text);
        t.post();
    }

    // An empty query sets no filter, so the whole trail comes back with the newest record at the
    // end.
    std::vector<AuditRecord> records() { return readTrail(db, {}); }
};

QString changesOf(const AuditRecord& r) {
    return r.changes;
}

} // namespace

// Each test builds its own Shop, so no test sees records of another and the record numbers start
// from 1 every time.
class TestAuditTrail : public QObject {
    Q_OBJECT

private slots:
    void everyOperationLeavesOneChainedRecord();
    void refusedOperationLeavesNone_data();
    void refusedOperationLeavesNone();
    void programConnectionCannotChangeTheTrail_data();
    void programConnectionCannotChangeTheTrail();
    void verifyNamesTheFirstBrokenRecord_data();
    void verifyNamesTheFirstBrokenRecord();
    void restoreKeepsTheBackupsTrail_data();
    void restoreKeepsTheBackupsTrail();
    void listingFilters();
};

// The operations in the order a day at the shop has them; each must add exactly one record,
// chained onto the one before, with the operation, table and key it names.
void TestAuditTrail::everyOperationLeavesOneChainedRecord() {
    Shop s;
    // One operation and what its record must say. An empty key means that the key is not compared.
    struct Step {
        const char* what;
        std::function<void()> run;
        QString operation, table, key;
    };
    const QString contracts = QStringLiteral("Smlouvy");
    // The steps build on each other: the payment needs the invoice, the storno the second
    // contract, and the deleted code is the one added before. The checks after the loop also pick
    // records by their position here, so a step put in the middle shifts them.
    const std::vector<Step> steps{
        {"new contract", [&] { storeNewContract(s.db, kNo, s.document(), kUser, kStart); },
         audit::kNewContract, contracts, kNo},
        {"customer change", [&] { changeContractCustomer(s.db, kNo, s.customerId, s.companyId); },
         audit::kCustomerChange, contracts, kNo},
        {"company change", [&] { changeContractCompany(s.db, kNo, s.companyId); },
         audit::kCompanyChange, contracts, kNo},
        {"invoice", [&] { issueInvoice(s.db, kNo, s.document(), 14, kUser, kEnd); },
         audit::kInvoice, contracts, kNo},
        {"payment", [&] { markInvoicePaid(s.db, kNo, kUser, kEnd); }, audit::kPayment, contracts,
         kNo},
        {"second contract", [&] { storeNewContract(s.db, kNo2, s.document("8"), kUser, kStart); },
         audit::kNewContract, contracts, kNo2},
        {"storno", [&] { cancelContract(s.db, kNo2, kUser); }, audit::kCancel, contracts, kNo2},
        {"deposit", [&] { s.cash(QStringLiteral("Vklad"), QStringLiteral("1000")); },
         audit::kDeposit, QStringLiteral("Pokladna"), QString()},
        {"withdrawal", [&] { s.cash(QStringLiteral("Výběr"), QStringLiteral("-200")); },
         audit::kWithdrawal, QStringLiteral("Pokladna"), QString()},
        {"sale",
         [&] { s.cash(QStringLiteral("Prodej"), QStringLiteral("50"), QStringLiteral("PRODEJ")); },
         audit::kSale, QStringLiteral("Pokladna"), QStringLiteral("PRODEJ")},
        {"closing",
         [&] {
             // The closing's own time is one day after 12 March, and the expected key is that
             // moment written out, 13.03.2008 10:00:00. The record's time still comes from the
             // shop's clock.
             ClosingRequest r;
             r.now = kEnd.addDays(1);
             r.user = kUser;
             closeCashDesk(s.db, r);
         },
         audit::kClosing, QStringLiteral("Uzaverky"), QStringLiteral("13.03.2008 10:00:00")},
        {"goods edit",
         [&] { s.edit(QStringLiteral("Sklad"), "Ev_cislo", 7, "Popis", QStringLiteral("Bruska")); },
         audit::kChangedRecord, QStringLiteral("Sklad"), QString()},
        {"customer edit",
         [&] {
             s.edit(QStringLiteral("Zakaznici"), "ID", s.customerId, "Obec",
                    QStringLiteral("Blansko"));
         },
         audit::kChangedRecord, QStringLiteral("Zakaznici"), QString::number(s.customerId)},
        {"company edit",
         [&] {
             s.edit(QStringLiteral("Firmy"), "ID", s.companyId, "Nazev",
                    QStringLiteral("Stavby Jih s.r.o."));
         },
         audit::kChangedRecord, QStringLiteral("Firmy"), QString::number(s.companyId)},
        {"new code",
         [&] {
             // This is the code that the step "deleted code" looks up and removes.
             s.add(QStringLiteral("Kody"), {{"Kod", "5"}, {"Popis", "Brusky"}});
         },
         audit::kNewRecord, QStringLiteral("Kody"), QString()},
        {"new user",
         [&] {
             // The password value has a recognisable part, so that the check at the end can prove
             // it did not get into the trail.
             s.add(QStringLiteral("Uzivatele"), {{"Jmeno", "Eva"},
                                                 {"Prijmeni", "Malá"},
                                                 {"Login", "eva"},
                                                 {"Heslo", "$argon2id$v=19$tajne"},
                                                 {"Prava", "10"}});
         },
         audit::kNewRecord, QStringLiteral("Uzivatele"), QStringLiteral("1")},
        {"VAT rate setting",
         [&] {
             s.add(QStringLiteral("System"), {{"Vyzsi_DPH", "21"}, {"Zaokrouhleni", "1"}});
         },
         audit::kNewRecord, QStringLiteral("System"), QString()},
        {"login", [&] { auditLogin(s.db, QStringLiteral("eva"), true); }, audit::kLogin,
         QStringLiteral("Uzivatele"), QStringLiteral("eva")},
        {"failed login", [&] { auditLogin(s.db, QStringLiteral("eva"), false); },
         audit::kFailedLogin, QStringLiteral("Uzivatele"), QStringLiteral("eva")},
        {"deleted code",
         [&] {
             // Deletes through Table too, which is how the trail comes to see the removal.
             Table t(s.db, *findTableDef(QStringLiteral("Kody")));
             t.open();
             QVERIFY(t.locate(QStringLiteral("Kod"), 5));
             t.remove();
         },
         audit::kDeletedRecord, QStringLiteral("Kody"), QString()},
        {"exit", [&] { auditEvent(s.db, audit::kExit); }, audit::kExit, QString(), QString()},
    };
    for (const Step& step : steps) {
        // Counted anew for each step, so that a step adding two records or none is named in the
        // failure, not just a wrong total at the end.
        const qint64 before = trailSummary(s.db).records;
        s.clock.sleep(1000);
        step.run();
        const std::vector<AuditRecord> all = s.records();
        // One is required even when an operation writes to several tables, as a new contract does.
        QVERIFY2(static_cast<qint64>(all.size()) == before + 1, step.what);
        const AuditRecord& r = all.back();
        QVERIFY2(r.operation == step.operation,
                 qPrintable(QString::fromLatin1(step.what) + QStringLiteral(": ") + r.operation));
        QVERIFY2(r.table == step.table, step.what);
        if (!step.key.isEmpty())
            QVERIFY2(r.key == step.key,
                     qPrintable(QString::fromLatin1(step.what) + QStringLiteral(": ") + r.key));
        QCOMPARE(r.workstation, QStringLiteral("pokladna-1"));
        QCOMPARE(r.time, s.clock.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // After a failed login nobody is signed in, so the user stays empty and the login name
        // tried is found only in the key. Other records carry the trail's user.
        QCOMPARE(r.user, step.operation == audit::kFailedLogin ? QString() : kUser);
        // Holds for login and exit as well, which change no table: their list of changes must
        // still be a valid JSON array.
        QVERIFY2(QJsonDocument::fromJson(r.changes.toUtf8()).isArray(), step.what);
    }
    const TrailCheck check = verifyTrail(s.db);
    QCOMPARE(check.problem, QString());
    // The total equals the 21 steps, which also shows that setting up the shop left no record.
    QCOMPARE(check.records, static_cast<qint64>(steps.size()));

    const std::vector<AuditRecord> all = s.records();
    // One record of a whole operation carries every table it wrote.
    const QString contract = changesOf(all[0]);
    // Storing a contract also touches the goods and the cash desk, and all three tables have to
    // appear in its single record.
    for (const char* table : {"\"t\":\"Smlouvy\"", "\"t\":\"Sklad\"", "\"t\":\"Pokladna\""})
        QVERIFY2(contract.contains(QLatin1String(table)), table);
    // An edit names the old and the new value; a secret shows neither.
    const QString goods = changesOf(all[11]);
    // Position 11 is the goods edit. Each changed field holds a pair, the old value first: Vrtačka
    // became Bruska.
    QVERIFY2(goods.contains(QStringLiteral("\"Popis\":[\"Vrtačka\",\"Bruska\"]")),
             qPrintable(goods));
    const QString user = changesOf(all[15]);
    // The old value is null because the user is new. In place of the password stands only a word
    // saying that it was changed.
    QVERIFY(user.contains(QStringLiteral("\"Heslo\":[null,\"změněno\"]")));
    QVERIFY(!user.contains(QStringLiteral("argon2id")));
    const QString setting = changesOf(all[16]);
    QVERIFY(setting.contains(QStringLiteral("\"Vyzsi_DPH\":[null,\"21\"]")));
}

// A refused operation rolls its record back with everything else.
void TestAuditTrail::refusedOperationLeavesNone_data() {
    QTest::addColumn<int>("which");
    // The numbers are the case labels of the switch in the test; change them together.
    QTest::newRow("goods no longer on stock") << 0;
    QTest::newRow("invoice of a cancelled contract") << 1;
    QTest::newRow("payment of an open contract") << 2;
    QTest::newRow("second storno") << 3;
}

void TestAuditTrail::refusedOperationLeavesNone() {
    QFETCH(int, which);
    Shop s;
    // Every case starts with this contract, which takes piece 7 off the stock.
    storeNewContract(s.db, kNo, s.document(), kUser, kStart);
    // The invoice and the second storno need a contract that is already cancelled. This storno
    // leaves its own record, so the summary is taken only afterwards.
    if (which == 1 || which == 3)
        cancelContract(s.db, kNo, kUser);
    const TrailSummary before = trailSummary(s.db);
    switch (which) {
    case 0:
        // A free contract number but the same piece 7, which the first contract still holds.
        QVERIFY_THROWS_EXCEPTION(Error, storeNewContract(s.db, kNo2, s.document(), kUser, kStart));
        break;
    case 1:
        QVERIFY_THROWS_EXCEPTION(Error, issueInvoice(s.db, kNo, s.document(), 0, kUser, kEnd));
        break;
    case 2:
        // The contract is open and has no invoice, so there is nothing to mark as paid.
        QVERIFY_THROWS_EXCEPTION(Error, markInvoicePaid(s.db, kNo, kUser, kEnd));
        break;
    case 3:
        QVERIFY_THROWS_EXCEPTION(Error, cancelContract(s.db, kNo, kUser));
        break;
    }
    const TrailSummary after = trailSummary(s.db);
    QCOMPARE(after.records, before.records);
    // The same count alone would not show a record replaced by another; the last hash does.
    QCOMPARE(after.lastHash, before.lastHash);
    // The next operation chains onto the last committed record.
    auditEvent(s.db, audit::kExit);
    // If the trail had kept the hash of the record that was rolled back, the exit event would be
    // chained onto something not stored, and this check would report it.
    QCOMPARE(verifyTrail(s.db).problem, QString());
}

void TestAuditTrail::programConnectionCannotChangeTheTrail_data() {
    QTest::addColumn<QString>("sql");
    // Without a condition, so it tries to alter every record; the next row tries to delete just
    // one.
    QTest::newRow("update") << QStringLiteral("UPDATE \"Audit\" SET \"Uzivatel\" = 'X'");
    QTest::newRow("delete") << QStringLiteral("DELETE FROM \"Audit\" WHERE \"ID\" = 1");
    // Emptying a table is a different statement from deleting its rows, so on a server it gets a
    // row of its own.
    if (testengine::serverRun())
        QTest::newRow("truncate") << QStringLiteral("TRUNCATE \"Audit\"");
}

void TestAuditTrail::programConnectionCannotChangeTheTrail() {
    QFETCH(QString, sql);
    Shop s;
    // Two records make sure the statements have something to hit, the one with ID 1 included.
    auditEvent(s.db, audit::kLogin);
    auditEvent(s.db, audit::kExit);
    const TrailSummary before = trailSummary(s.db);
    // Caught by hand, because the reason matters too: the text must be the guard's refusal, as a
    // mistyped statement would also raise an error.
    try {
        s.db.execSql(sql);
        QFAIL("the engine let the trail change");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.engineText().contains(appendOnlyRefusal()), qPrintable(e.engineText()));
    }
    // The chain's end and the number of records must be as before, so the refused statement had no
    // partial effect.
    QCOMPARE(trailSummary(s.db).lastHash, before.lastHash);
    QCOMPARE(verifyTrail(s.db).records, qint64(2));
}

// An attacker with access to the files drops the guard and edits the table directly; with
// `rehash` the altered record's own hash is computed anew as well.
void TestAuditTrail::verifyNamesTheFirstBrokenRecord_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("rehash");
    // The ID that verifyTrail() is expected to name, which is not always the record that was
    // touched; the next column is a part of its message.
    QTest::addColumn<qint64>("broken");
    QTest::addColumn<QString>("says");
    // Record 3 no longer matches its own hash, so it is named itself.
    QTest::newRow("altered value")
        << QStringLiteral("UPDATE \"Audit\" SET \"Zmeny\" = '[{}]' WHERE \"ID\" = 3") << false
        << qint64(3) << QStringLiteral("byl změněn");
    // With its hash recomputed, record 2 agrees with itself again, but record 3 was chained onto
    // the old hash, so the break shows one record later.
    QTest::newRow("altered user, own hash recomputed")
        << QStringLiteral("UPDATE \"Audit\" SET \"Uzivatel\" = 'X' WHERE \"ID\" = 2") << true
        << qint64(3) << QStringLiteral("nenavazuje");
    // The IDs left are 1, 2, 4 and 5. Record 4 is the first one after the gap, so it is named, and
    // the message gives the missing number 3.
    QTest::newRow("deleted in the middle")
        << QStringLiteral("DELETE FROM \"Audit\" WHERE \"ID\" = 3") << false << qint64(4)
        << QStringLiteral("chybí záznam č. 3");
    // The chain has to begin with 1, so a missing start is noticed even though no record stands
    // before the gap.
    QTest::newRow("deleted first") << QStringLiteral("DELETE FROM \"Audit\" WHERE \"ID\" = 1")
                                   << false << qint64(2) << QStringLiteral("chybí záznam č. 1");
    // The old records 3, 4 and 5 become 2, 3 and 4, so the numbering has no gap. The new 2 is
    // still chained onto the deleted record and gives it away. The IDs are moved one by one from
    // the lowest, each into the number just freed, so that no two are equal on the way.
    QTest::newRow("deleted and renumbered")
        << QStringLiteral("DELETE FROM \"Audit\" WHERE \"ID\" = 2; UPDATE \"Audit\" SET "
                          "\"ID\" = \"ID\" - 1 WHERE \"ID\" = 3; UPDATE \"Audit\" SET \"ID\" "
                          "= \"ID\" - 1 WHERE \"ID\" = 4; UPDATE \"Audit\" SET \"ID\" = "
                          "\"ID\" - 1 WHERE \"ID\" = 5")
        << false << qint64(2) << QStringLiteral("nenavazuje");
}

void TestAuditTrail::verifyNamesTheFirstBrokenRecord() {
    QFETCH(QString, sql);
    QFETCH(bool, rehash);
    QFETCH(qint64, broken);
    QFETCH(QString, says);
    Shop s;
    // Leaves five records with IDs 1 to 5, logins and exits in turn, which is what the numbers in
    // the data rows rely on.
    for (int i = 0; i < 5; ++i) {
        s.clock.sleep(60000);
        auditEvent(s.db, i % 2 ? audit::kExit : audit::kLogin);
    }
    // The chain is whole before the tampering, with 0 meaning no broken record, so a break found
    // later comes from the statements below.
    QCOMPARE(verifyTrail(s.db).brokenId, qint64(0));
    s.db.dropAuditGuards();
    // The statements are run one at a time, so the text between "; " separators must be a complete
    // statement.
    for (const QString& statement : sql.split(QStringLiteral("; ")))
        s.db.execSql(statement);
    if (rehash) {
        // Position 1 is the record with ID 2, the one altered in the only row that asks for a new
        // hash. It is read after the change, so that the hash covers the altered user.
        AuditRecord altered = s.records().at(1);
        altered.hash = auditHash(altered);
        s.db.run(QStringLiteral("UPDATE \"Audit\" SET \"Otisk\" = ? WHERE \"ID\" = ?"),
                 {altered.hash, altered.id});
    }
    s.db.createAuditGuards();
    const TrailCheck check = verifyTrail(s.db);
    QCOMPARE(check.brokenId, broken);
    // The space after the number matters: without it, an expected 3 would also accept a message
    // about record 30.
    QVERIFY2(check.problem.startsWith(QStringLiteral("Záznam č. %1 ").arg(broken)),
             qPrintable(check.problem));
    QVERIFY2(check.problem.contains(says), qPrintable(check.problem));
}

// A restore puts back the backup's trail and chains its own record onto it, naming the trail it
// replaced; a backup made before the trail existed leaves the trail as it is.
void TestAuditTrail::restoreKeepsTheBackupsTrail_data() {
    QTest::addColumn<bool>("backupHasTrail");
    QTest::newRow("backup with a trail") << true;
    QTest::newRow("backup older than the trail") << false;
}

void TestAuditTrail::restoreKeepsTheBackupsTrail() {
    QFETCH(bool, backupHasTrail);
    Shop s;
    storeNewContract(s.db, kNo, s.document(), kUser, kStart);
    auditEvent(s.db, audit::kExit);
    // Two records so far, the contract and the exit; this is the trail that goes into the backup.
    const TrailSummary atBackup = trailSummary(s.db);
    QTemporaryDir copies;
    QVERIFY(QDir().mkpath(s.db.dataDir()));
    TBackupTable backup(s.db);
    backup.backupDirectory = copies.path() + QLatin1Char('/');
    backup.tableList = backupTableNames();
    QVERIFY(backup.BackupTables());
    std::vector<qint64> counters;
    // Read at the moment of the backup, before more contracts are stored, because RestoreTables()
    // is given the counters belonging to these copies.
    for (const QString& table : counterTableNames())
        counters.push_back(s.db.readCounter(table));
    // Taking the two files of the Audit table out of the copies turns them into a backup made
    // before there was a trail.
    if (!backupHasTrail) {
        QVERIFY(QFile::remove(backup.backupDirectory + QStringLiteral("Audit.DCT")));
        QVERIFY(QFile::remove(backup.backupDirectory + QStringLiteral("Audit.DT1")));
    }

    // Work done after the backup adds two records, so the trail about to be replaced has 4 and can
    // be told from the saved one by both its length and its last hash.
    storeNewContract(s.db, kNo2, s.document("8"), kUser, kStart);
    s.cash(QStringLiteral("Vklad"), QStringLiteral("100"));
    const TrailSummary replaced = trailSummary(s.db);
    QCOMPARE(replaced.records, atBackup.records + 2);

    // A second object with only the directory and the table list set, so nothing remembered from
    // making the backup can help the restore.
    TBackupTable restore(s.db);
    restore.backupDirectory = backup.backupDirectory;
    restore.tableList = backupTableNames();
    restore.checkCopies();
    restore.RestoreTables(counters);

    const std::vector<AuditRecord> all = s.records();
    // With a trail in the backup its 2 records come back, otherwise the present 4 stay. The record
    // of the restore itself makes it 3 or 5.
    const qint64 kept = backupHasTrail ? atBackup.records : replaced.records;
    QCOMPARE(static_cast<qint64>(all.size()), kept + 1);
    const AuditRecord& last = all.back();
    QCOMPARE(last.operation, audit::kRestore);
    QCOMPARE(last.user, kUser);
    // The changes are split into lines of field, old value and new value, then joined as
    // field=old->new so that a single text can be looked up.
    const std::vector<AuditChangeLine> lines = changeLines(last.changes);
    QStringList shown;
    for (const AuditChangeLine& l : lines)
        shown << l.field + QLatin1Char('=') + l.oldValue + QStringLiteral("->") + l.newValue;
    // Reads 4->2 when the backup had a trail and 4->4 when it had none. The first number keeps a
    // trace of the trail that was replaced.
    QVERIFY2(
        shown.contains(QStringLiteral("Záznamů historie=%1->%2").arg(replaced.records).arg(kept)),
        qPrintable(shown.join(u' ')));
    // Without a trail in the backup nothing is replaced, so the same hash stands on both sides.
    QVERIFY2(shown.contains(QStringLiteral("Poslední otisk=%1->%2")
                                .arg(replaced.lastHash,
                                     backupHasTrail ? atBackup.lastHash : replaced.lastHash)),
             qPrintable(shown.join(u' ')));
    // The restore's record has to be chained onto the trail that is in place now, whichever of the
    // two it is.
    QCOMPARE(verifyTrail(s.db).problem, QString());
    // The guards are back.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, s.db.execSql(QStringLiteral("DELETE FROM \"Audit\"")));
}

// Four records on three days are the ground for all filters: 1 is the contract by the first user
// on 10 March, 2 and 3 are Eva's deposit and storno on 12 March, and 4 is the exit on 15 March.
void TestAuditTrail::listingFilters() {
    Shop s;
    storeNewContract(s.db, kNo, s.document(), kUser, kStart);
    s.clock.set(kStart.addDays(2));
    s.trail.user = QStringLiteral("Eva Malá");
    s.cash(QStringLiteral("Vklad"), QStringLiteral("100"));
    cancelContract(s.db, kNo, QStringLiteral("Eva Malá"));
    s.clock.set(kStart.addDays(5));
    // The user is still Eva, set on the trail above, which is why the filter by her name also
    // finds record 4.
    auditEvent(s.db, audit::kExit);

    // Turns a query's result into a text such as "2,3", which checks the records found and their
    // order at once.
    auto ids = [&](const TrailQuery& q) {
        QStringList out;
        for (const AuditRecord& r : readTrail(s.db, q))
            out << QString::number(r.id);
        return out.join(u',');
    };
    QCOMPARE(ids({}), QStringLiteral("1,2,3,4"));
    // The first two values are the first and last day. The same day in both finds everything on
    // it, so both ends belong to the range.
    QCOMPARE(ids({kStart.date().addDays(2), kStart.date().addDays(2), {}, {}, {}, {}, 0}),
             QStringLiteral("2,3"));
    // An empty first day leaves the range open at the start. The record made at 10:00 on the last
    // day still counts.
    QCOMPARE(ids({{}, kStart.date(), {}, {}, {}, {}, 0}), QStringLiteral("1"));
    QCOMPARE(ids({{}, {}, QStringLiteral("Eva Malá"), {}, {}, {}, 0}), QStringLiteral("2,3,4"));
    QCOMPARE(ids({{}, {}, {}, audit::kCancel, {}, {}, 0}), QStringLiteral("3"));
    // Table and key together give the history of one contract, here its making and its storno,
    // although other tables were written along with it.
    QCOMPARE(ids({{}, {}, {}, {}, QStringLiteral("Smlouvy"), kNo, 0}), QStringLiteral("1,3"));
    QCOMPARE(ids({{}, {}, {}, {}, {}, {}, 2}), QStringLiteral("3,4"));
    // Each user is listed once, and Eva comes first although the other user made the first record.
    QCOMPARE(trailUsers(s.db), (QStringList{QStringLiteral("Eva Malá"), kUser}));
}

// No window is needed here, so the test runs with a core application and no display.
QTEST_GUILESS_MAIN(TestAuditTrail)
#include "test_audittrail.moc"
