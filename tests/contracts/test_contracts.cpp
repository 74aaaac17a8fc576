/*
 * Runs the life of a rental contract against a temporary database: storing it, invoicing, payment,
 * cancellation and changes of the parties, together with the pure rules for dates, rates and
 * prices. Shop supplies the records, builds a complete ContractDocument and reads stored fields
 * back as text. A test usually stores a contract, alters the document or the data, calls one
 * operation and then compares the contract, the goods and the cash book. Invoicing, paying or
 * cancelling needs a stored contract, so newContract comes first. Refusals arrive as Error, and
 * the tests also check that nothing was left half written.
 */
#include "TempDatabase.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "contracts/Contracts.h"
#include "data/Table.h"
#include "support/TestEngine.h"

#include <QSqlQuery>
#include <QtTest>

using namespace vrn;

namespace {

// The S after the slash matters: the invoice number is derived by turning it into F, so this
// contract is invoiced as 100308/F001.
const QString kNo = QStringLiteral("100308/S001");
const QDateTime kStart(QDate(2008, 3, 10), QTime(10, 0));
// Exactly two days after kStart, which agrees with the billable days of "2,0" in Shop::document.
const QDateTime kEnd(QDate(2008, 3, 12), QTime(10, 0));
const QString kUser = QStringLiteral("Jan Novák");

// A small shop: one item on stock, a customer, a company with two customers.
struct Shop : TempDatabase {
    // Record IDs filled in by the constructor; the tests need them to look up parties and to
    // change them on a contract.
    qint64 customerId = 0, companyId = 0, companyCustomerA = 0, companyCustomerB = 0;

    Shop() {
        // The company has to be stored before its customers, because its new ID goes into their
        // ID_firmy.
        companyId = add(QStringLiteral("Firmy"), {{"Nazev", "Stavby Brno s.r.o."},
                                                  {"IC", "25596641"},
                                                  {"DIC", "CZ25596641"},
                                                  {"Ulice_CP", "Dlouhá 1"},
                                                  {"Obec", "Brno"},
                                                  {"PSC", "60200"}});
        customerId = addCustomer("Petr", "Svoboda", {});
        // Inserted in the reverse of the customers' order (by surname).
        companyCustomerB = addCustomer("Eva", "Zelená", companyId);
        companyCustomerA = addCustomer("Ivan", "Adámek", companyId);
        // The counters start at 3 and 1000 instead of zero, so a test can tell an addition from an
        // overwrite: one invoice must give 4 rentals, not 1.
        add(QStringLiteral("Sklad"), {{"Kod", "1"},
                                      {"Ev_cislo", "7"},
                                      {"Popis", "Vrtačka"},
                                      {"Poloha", "Na skladě"},
                                      {"Sazba_den", "200"},
                                      {"Kauce", "500"},
                                      {"Pujcek", "3"},
                                      {"Zisk", "1000"}});
    }

    qint64 addCustomer(const char* first, const char* last, std::optional<qint64> company) {
        QList<std::pair<const char*, QString>> v{{"Jmeno", QString::fromUtf8(first)},
                                                 {"Prijmeni", QString::fromUtf8(last)},
                                                 {"Rodne_c", "7801011234"},
                                                 {"Cislo_OP", "123456"},
                                                 {"Ulice_CP", "Krátká 2"},
                                                 {"Obec", "Brno"},
                                                 {"PSC", "60200"}};
        // A customer without a company gets no ID_firmy at all, so the field keeps whatever an
        // untouched field holds.
        if (company)
            v.append({"ID_firmy", QString::number(*company)});
        return add(QStringLiteral("Zakaznici"), v);
    }

    // Stores one record through the same Table class the program uses, setting each field from
    // text, and returns the new ID. A table without an ID field gives 0. The table name must be a
    // known one, since the result of findTableDef is dereferenced unchecked.
    qint64 add(const QString& table, const QList<std::pair<const char*, QString>>& values) {
        Table t(db, *findTableDef(table));
        t.open();
        t.insert();
        for (const auto& [name, text] : values)
            t.field(QString::fromLatin1(name)).setAsString(text);
        t.post();
        // Read after post, once the record has been stored and has its ID.
        Field* id = t.findField(QStringLiteral("ID"));
        return id ? id->asInteger() : 0;
    }

    // One field of the record of `table` whose `key` is `value`, as its text.
    QString get(const QString& table, const QString& key, const QVariant& value,
                const QString& field) {
        // A fresh Table is opened for each reading, so the value comes from the database and not
        // from a record buffer that an earlier step left behind.
        Table t(db, *findTableDef(table));
        t.open();
        // The marker differs from an empty string, so a missing record cannot be mistaken for an
        // empty field.
        if (!t.locate(key, value))
            return QStringLiteral("<none>");
        return t.field(field).asString();
    }
    QString contract(const QString& field) {
        return get(QStringLiteral("Smlouvy"), QStringLiteral("Cislo_smlouvy"), kNo, field);
    }
    QString goods(const QString& field) {
        return get(QStringLiteral("Sklad"), QStringLiteral("Ev_cislo"), 7, field);
    }
    // The cash book as "type|document|amount|note|vat" lines in insertion order.
    QStringList cash() {
        Table t(db, *findTableDef(QStringLiteral("Pokladna")));
        t.open();
        // Clearing the index name gives insertion order, and it has to happen before first()
        // places the cursor.
        t.setIndexName(QString());
        QStringList lines;
        for (t.first(); !t.eof(); t.next()) {
            QStringList parts;
            // These five fields decide the expected lines in the tests; the time stamp is left out
            // and is checked separately in storno.
            for (const char* f : {"Typ_transakce", "Smlouva", "Suma", "Poznamka", "DPH"})
                parts << t.field(QString::fromLatin1(f)).asString();
            lines << parts.join(QLatin1Char('|'));
        }
        return lines;
    }
    qint64 count(const QString& table) {
        QSqlQuery q =
            db.run(QStringLiteral("SELECT count(*) FROM %1").arg(Database::quoted(table)), {});
        // A count query gives one row; -1 stands for the case that none came back and can never
        // equal a real count.
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // Fills a document as the form would, with numbers as text and a decimal comma. The rates for
    // the weekend, from the fifth day and for both specials stay empty, which is valid as long as
    // the billing mode does not use them.
    ContractDocument document(bool withCustomer, bool withCompany) {
        ContractDocument d;
        if (withCustomer) {
            // With a company the customer is Ivan Adámek, who belongs to it; without one it is the
            // private customer Petr Svoboda. The ID and the name have to switch together.
            d.customerId = QString::number(withCompany ? companyCustomerA : customerId);
            d.customerName =
                withCompany ? QStringLiteral("Ivan Adámek") : QStringLiteral("Petr Svoboda");
            d.customerRc = QStringLiteral("7801011234");
        }
        if (withCompany) {
            d.companyId = QString::number(companyId);
            d.companyName = QStringLiteral("Stavby Brno s.r.o.");
            d.companyIc = QStringLiteral("25596641");
            d.companyDic = QStringLiteral("CZ25596641");
        }
        d.goodsCode = QStringLiteral("1");
        d.goodsEvNo = QStringLiteral("7");
        d.goodsDescription = QStringLiteral("Vrtačka");
        d.rateDay = QStringLiteral("200,65");
        d.rate3d = QStringLiteral("150");
        d.accessoryRate = QStringLiteral("0");
        d.deposit = QStringLiteral("500");
        // A negative value is a discount and a positive one a surcharge.
        d.discount = QStringLiteral("-50");
        d.vatRate = QStringLiteral("21");
        d.start = kStart;
        d.end = kEnd;
        d.note = QStringLiteral("pozn.");
        d.billingMode = QLatin1Char('N');
        d.billableDays = QStringLiteral("2,0");
        // The price is given, not calculated from the rates above, so the tests that store it do
        // not depend on the price calculation.
        d.price = QStringLiteral("351,0");
        // Needs price and discount to be set already: 351 - (-50) gives 401. A test that changes
        // either of them has to repeat this call.
        d.priceBeforeDiscount = priceBeforeDiscountText(d.price, d.discount);
        return d;
    }

    // Stores the standard contract under kNo with kStart as the time of issue. This lends out the
    // only item on stock, so a second call in the same shop is refused.
    void newContract(bool withCustomer = true, bool withCompany = false) {
        storeNewContract(db, kNo, document(withCustomer, withCompany), kUser, kStart);
    }
};

} // namespace

// Each test that needs data creates its own Shop, so no test relies on records left by another and
// the order of the slots does not matter.
class TestContracts : public QObject {
    Q_OBJECT
private slots:
    void quarterHours_data();
    void quarterHours();
    void documentRules();
    void states_data();
    void states();

    void newContractStoresEveryPart();
    void refusedContractsStoreNothing_data();
    void refusedContractsStoreNothing();
    void goodsRentedMeanwhileAreRefused();

    void invoices_data();
    void invoices();
    void failingCashWriteUndoesTheInvoice();
    void invoiceRefusals();

    void paymentBooksTheNetPrice();
    void storno_data();
    void storno();
    void changeOfCompanyTakesItsFirstCustomer();
    void overdueCount();

    void registerOpensInCreationOrder();
    void questionsNameTheDocument();
    void emptyRates_data();
    void emptyRates();
    void invoiceOfARentalNotBegun_data();
    void invoiceOfARentalNotBegun();
};

void TestContracts::quarterHours_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");
    const QDate d(2008, 3, 10);
    QTest::newRow("10:00") << QDateTime(d, QTime(10, 0)) << QDateTime(d, QTime(10, 15));
    // A time already on a quarter moves on to the next one: 10:15 gives 10:30. The result is thus
    // later than now in each of these rows.
    QTest::newRow("10:15") << QDateTime(d, QTime(10, 15)) << QDateTime(d, QTime(10, 30));
    QTest::newRow("10:30") << QDateTime(d, QTime(10, 30)) << QDateTime(d, QTime(10, 45));
    // Seconds do not push the time a quarter further: 10:44:59 still gives 10:45.
    QTest::newRow("10:44:59") << QDateTime(d, QTime(10, 44, 59)) << QDateTime(d, QTime(10, 45));
    QTest::newRow("10:45") << QDateTime(d, QTime(10, 45)) << QDateTime(d, QTime(11, 0));
    // Rounding up past 23:45 has to carry into the date, and in the last row into the month and
    // the year as well.
    QTest::newRow("23:50 next day")
        << QDateTime(d, QTime(23, 50)) << QDateTime(d.addDays(1), QTime(0, 0));
    QTest::newRow("31.12. 23:59") << QDateTime(QDate(2008, 12, 31), QTime(23, 59))
                                  << QDateTime(QDate(2009, 1, 1), QTime(0, 0));
}

void TestContracts::quarterHours() {
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    QCOMPARE(roundUpToQuarter(now), expected);
}

void TestContracts::documentRules() {
    // Friday gives Monday, any other day the next one.
    QCOMPARE(plannedEndDate(QDate(2008, 3, 14)), QDate(2008, 3, 17));
    QCOMPARE(plannedEndDate(QDate(2008, 3, 13)), QDate(2008, 3, 14));
    // 16 March 2008 is a Sunday, so the ordinary step of one day already leads to Monday.
    QCOMPARE(plannedEndDate(QDate(2008, 3, 16)), QDate(2008, 3, 17));

    const QDate fri(2008, 3, 14), mon(2008, 3, 17);
    const QString weekend = QStringLiteral("víkendová sazba");
    const QString standard = QStringLiteral("standartní účtování");
    // The weekend rate needs a start on Friday at 13:00 or later and an end on Monday before 9:00.
    // This pair sits on both limits: 13:00:00 still counts, and 8:59:59 is the last second that
    // does.
    QCOMPARE(billingModeForDates(QDateTime(fri, QTime(13, 0)), QDateTime(mon, QTime(8, 59, 59))),
             weekend);
    // One second too early on Friday is enough to lose the weekend rate, even with an end well
    // within the limit.
    QCOMPARE(billingModeForDates(QDateTime(fri, QTime(12, 59, 59)), QDateTime(mon, QTime(8, 0))),
             standard);
    // The Monday limit is exclusive, so 9:00 sharp is billed as standard.
    QCOMPARE(billingModeForDates(QDateTime(fri, QTime(14, 0)), QDateTime(mon, QTime(9, 0))),
             standard);
    // Only the weekdays count, not that the Monday follows that Friday.
    QCOMPARE(
        billingModeForDates(QDateTime(fri, QTime(14, 0)), QDateTime(mon.addDays(7), QTime(8, 0))),
        weekend);

    // Starting from the standard mode, four steps pass through S, s and V and come back to N, so
    // the cycle has four modes and no dead end.
    QString mode = standard;
    QString codes;
    for (int i = 0; i < 4; ++i) {
        mode = nextBillingMode(mode);
        codes += BillingModeCode(mode);
    }
    QCOMPARE(codes, QStringLiteral("SsVN"));
    // Unknown text leads back to the standard mode, both when stepping on and when asking for the
    // code.
    QCOMPARE(nextBillingMode(QStringLiteral("cokoli")), standard);
    QCOMPARE(BillingModeCode(QStringLiteral("cokoli")), QLatin1Char('N'));

    QCOMPARE(invoiceNumberFor(QStringLiteral("100308/S007")), QStringLiteral("100308/F007"));
    // Without the S there is nothing to turn into F; the empty result lets the caller refuse the
    // number.
    QCOMPARE(invoiceNumberFor(QStringLiteral("100308/007")), QString());

    // Accepted is a whole number of one to three digits. Signs are refused even in "+5", and so is
    // a space between digits, while spaces around the number are allowed in the check below.
    for (const char* bad : {"1000", "-5", "abc", "", "1 0", "+5"})
        QVERIFY2(!parseDueDays(QString::fromLatin1(bad)), bad);
    QCOMPARE(parseDueDays(QStringLiteral(" 14 ")), std::optional<int>(14));
    QCOMPARE(parseDueDays(QStringLiteral("0")), std::optional<int>(0));
    QCOMPARE(parseDueDays(QStringLiteral("999")), std::optional<int>(999));

    // The discount is subtracted with its sign: 851 - (-50) gives 901, whereas the surcharge of 10
    // in the next check takes 123,3 down to 113,3. A decimal part of zero is not written.
    QCOMPARE(priceBeforeDiscountText(QStringLiteral("851,0"), QStringLiteral("-50")),
             QStringLiteral("901"));
    QCOMPARE(priceBeforeDiscountText(QStringLiteral("123,3"), QStringLiteral("10")),
             QStringLiteral("113,3"));
    // In binary floating point 0.3 - 0.1 comes out slightly below 0.2, so this checks that the
    // text is rounded and shows no long tail of digits.
    QCOMPARE(priceBeforeDiscountText(QStringLiteral("0,3"), QStringLiteral("0,1")),
             QStringLiteral("0,2"));
    // An empty price counts as zero here and is no error.
    QCOMPARE(priceBeforeDiscountText(QStringLiteral(""), QStringLiteral("0")), QStringLiteral("0"));
}

void TestContracts::states_data() {
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<int>("expected");
    // 1 January 1900 stands for an empty date in the stored data; the same value appears as
    // 01.01.1900 in the invoice tests.
    const QDate none(1900, 1, 1);
    // The first two rows show the precedence: an unfinished contract is Open, and a paid one is
    // Paid even though its due date has passed.
    QTest::newRow("open") << false << false << none << int(ContractState::Open);
    QTest::newRow("paid") << true << true << QDate(2008, 3, 1) << int(ContractState::Paid);
    QTest::newRow("no due date") << true << false << none << int(ContractState::UnpaidNoDueDate);
    QTest::newRow("due tomorrow") << true << false << QDate(2008, 3, 11)
                                  << int(ContractState::NotYetDue);
    // The due day itself already counts as Due. The state makes no difference between a debt due
    // today and one that is weeks old.
    QTest::newRow("due today") << true << false << QDate(2008, 3, 10) << int(ContractState::Due);
    QTest::newRow("overdue") << true << false << QDate(2008, 2, 1) << int(ContractState::Due);
}

void TestContracts::states() {
    QFETCH(bool, finished);
    QFETCH(bool, paid);
    QFETCH(QDate, due);
    QFETCH(int, expected);
    // The due date goes in as a day number, while today stays a QDate, fixed here so that the rows
    // do not depend on the clock.
    QCOMPARE(int(contractState(finished, paid, toDayNumber(due), QDate(2008, 3, 10))), expected);
}

void TestContracts::newContractStoresEveryPart() {
    Shop shop;
    shop.newContract();
    QCOMPARE(shop.contract(QStringLiteral("Cele_jmeno")), QStringLiteral("Petr Svoboda"));
    // Castka holds the price before the discount, 401, and not the 351 the customer pays; the
    // discount is kept beside it in Sleva.
    QCOMPARE(shop.contract(QStringLiteral("Castka")), QStringLiteral("401"));
    QCOMPARE(shop.contract(QStringLiteral("Sleva")), QStringLiteral("-50"));
    QCOMPARE(shop.contract(QStringLiteral("Kauce")), QStringLiteral("500"));
    QCOMPARE(shop.contract(QStringLiteral("Sazba_den")), QStringLiteral("200,65"));
    QCOMPARE(shop.contract(QStringLiteral("Vystavil_smlouvu")), kUser);
    QCOMPARE(shop.contract(QStringLiteral("Ukoncena")), QStringLiteral("False"));
    QCOMPARE(shop.contract(QStringLiteral("Pou_sazba")), QStringLiteral("N"));
    // The number is stored as a number, so the "2,0" of the document comes back as "2".
    QCOMPARE(shop.contract(QStringLiteral("Doba_pron")), QStringLiteral("2"));
    QCOMPARE(shop.contract(QStringLiteral("Cislo_faktury")), QString());
    // Storing a contract also marks the goods as lent and copies the term of the contract to them.
    QCOMPARE(shop.goods(QStringLiteral("Poloha")), QStringLiteral("Zapůjčeno"));
    QCOMPARE(shop.goods(QStringLiteral("Pujceno_od")), QStringLiteral("10.03.2008 10:00:00"));
    QCOMPARE(shop.goods(QStringLiteral("Pujceno_do")), QStringLiteral("12.03.2008 10:00:00"));
    // A contract changes no counter; those grow with the invoice.
    QCOMPARE(shop.goods(QStringLiteral("Pujcek")), QStringLiteral("3"));
    // The deposit is the only cash movement at this point. It is booked under the contract number,
    // with an empty note and a VAT of 0.
    QCOMPARE(shop.cash(), QStringList{QStringLiteral("Přijatá kauce|100308/S001|500||0")});
}

// The first column is a key that the test turns into one change of the document or the data; the
// second is the full text of the refusal.
void TestContracts::refusedContractsStoreNothing_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no goods") << "goods"
                              << "Není vybráno žádné zboží!";
    QTest::newRow("no customer nor company") << "parties"
                                             << "Není zadán zákazník ani firma!!";
    // The text has the letter O in place of the zeros, which is easy to overlook both here and on
    // a form.
    QTest::newRow("deposit not a number") << "deposit"
                                          << "Pole „Kauce“ neobsahuje platnou "
                                             "částku: „5OO“.";
    QTest::newRow("negative deposit") << "negative"
                                      << "Kauce nesmí být záporná.";
    QTest::newRow("discount not a number") << "discount"
                                           << "Pole „Sleva / přirážka“ neobsahuje platnou "
                                              "částku: „x“.";
    QTest::newRow("end before start") << "end"
                                      << "Konec pronájmu nesmí být před jeho začátkem.";
    // This refusal and the one for a used number carry a general first line, separated by a
    // carriage return from the actual reason.
    QTest::newRow("goods not on stock") << "stock"
                                        << "Chyba při ukládání smlouvy do databáze!\rZboží "
                                           "„Vrtačka“ už není na skladě (mezitím je zapůjčil "
                                           "jiný uživatel) - nelze je tedy zapůjčit!";
    QTest::newRow("day rate empty") << "day rate"
                                    << "Sazba „Sazba/den“ není vyplněna a způsob účtování "
                                       "„standartní účtování“ ji používá - doplňte ji, nebo "
                                       "zvolte jiný způsob účtování!";
    QTest::newRow("number already used") << "number"
                                         << "Chyba při ukládání smlouvy do databáze!\r"
                                            "Zjištěna duplicita smluv v tabulce!";
}

void TestContracts::refusedContractsStoreNothing() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    Shop shop;
    // The document is valid as it stands, so the single change made below is the only possible
    // cause of the refusal.
    ContractDocument d = shop.document(true, false);
    if (change == u"goods")
        d.goodsCode.clear();
    if (change == u"parties") {
        // The name is set to blanks and not to an empty string, so the check has to trim it before
        // deciding that no customer was given.
        d.customerName = QStringLiteral("  ");
        d.customerId.clear();
    }
    if (change == u"deposit")
        d.deposit = QStringLiteral("5OO");
    if (change == u"negative")
        d.deposit = QStringLiteral("-1");
    if (change == u"discount")
        d.discount = QStringLiteral("x");
    // One minute before the start is enough; the comparison uses the time and not just the day.
    if (change == u"end")
        d.end = d.start.addSecs(-60);
    // A single space has to count as not filled in. The document is billed in mode N, which needs
    // the day rate.
    if (change == u"day rate")
        d.rateDay = QStringLiteral(" ");
    if (change == u"stock") {
        // There is no WHERE clause, but the shop holds a single item. Any position other than "Na
        // skladě" makes it unavailable, not just an item lent out.
        QSqlQuery q = shop.db.run(QStringLiteral("UPDATE %1 SET %2 = ?")
                                      .arg(Database::quoted(QStringLiteral("Sklad")),
                                           Database::quoted(QStringLiteral("Poloha"))),
                                  {QStringLiteral("V opravě")});
    }
    if (change == u"number") {
        // Storing the first contract lends out the item. It is put back on stock right afterwards,
        // since otherwise the refusal would be about the goods and the duplicate number would
        // never be reached.
        shop.newContract();
        shop.db.run(QStringLiteral("UPDATE %1 SET %2 = ?")
                        .arg(Database::quoted(QStringLiteral("Sklad")),
                             Database::quoted(QStringLiteral("Poloha"))),
                    {QStringLiteral("Na skladě")});
    }
    // Taken after the change was applied, because the row with the used number already has one
    // contract and one deposit at this point.
    const qint64 contracts = shop.count(QStringLiteral("Smlouvy"));
    const QStringList cash = shop.cash();
    const QString position = shop.goods(QStringLiteral("Poloha"));
    try {
        storeNewContract(shop.db, kNo, d, kUser, kStart);
        QFAIL("the contract was stored");
    } catch (const Error& e) {
        QCOMPARE(e.message(), message);
    }
    // The number of contracts, the cash book and the position of the goods must all be as before,
    // whichever rule refused the contract.
    QCOMPARE(shop.count(QStringLiteral("Smlouvy")), contracts);
    QCOMPARE(shop.cash(), cash);
    QCOMPARE(shop.goods(QStringLiteral("Poloha")), position);
}

void TestContracts::goodsRentedMeanwhileAreRefused() {
    // Two workstations chose the same item; the second to save is refused as a whole.
    Shop shop;
    // A second Database on the same data directory plays the other workstation, so the two see
    // each other's work only through what is stored.
    Database other(shop.dir.path() + QStringLiteral("/DATA/"));
    storeNewContract(other, QStringLiteral("100308/S002"), shop.document(true, false), kUser,
                     kStart);
    // The document still describes the goods as chosen earlier; the refusal therefore has to come
    // from the stored position at the time of saving.
    QVERIFY_THROWS_EXCEPTION(Error, shop.newContract());
    QCOMPARE(shop.count(QStringLiteral("Smlouvy")), 1);
    QCOMPARE(shop.cash().size(), 1);
    // The one contract left is 100308/S002; the refused number must not exist in any form.
    QCOMPARE(shop.contract(QStringLiteral("Cislo_smlouvy")), QStringLiteral("<none>"));
}

void TestContracts::invoices_data() {
    QTest::addColumn<bool>("withCompany");
    QTest::addColumn<int>("dueDays");
    // Zero due days mean payment in cash, which settles the invoice at once; any other number is a
    // transfer that is still to be paid.
    QTest::newRow("customer, cash") << false << 0;
    QTest::newRow("customer, transfer") << false << 14;
    QTest::newRow("company, cash") << true << 0;
    QTest::newRow("company, transfer") << true << 14;
}

void TestContracts::invoices() {
    QFETCH(bool, withCompany);
    QFETCH(int, dueDays);
    Shop shop;
    shop.newContract(true, withCompany);

    // Returned after three days and a bit: the price of the real length.
    ContractDocument d = shop.document(true, withCompany);
    // From 10 March 10:00 to 13 March 16:30 is three days and six and a half hours, which is
    // billed as four days.
    d.end = QDateTime(QDate(2008, 3, 13), QTime(16, 30));
    d.billableDays = QStringLiteral("4,0");
    d.price = QStringLiteral("751,5");
    // Worked out again for the new price: 751,5 - (-50) gives 801,5, the amount expected in Castka
    // below.
    d.priceBeforeDiscount = priceBeforeDiscountText(d.price, d.discount);
    d.invoiceNote = QStringLiteral("děkujeme");
    const InvoiceResult r =
        issueInvoice(shop.db, kNo, d, dueDays, QStringLiteral("Eva Malá"), QDateTime(d.end));
    QCOMPARE(r.invoiceNumber, QStringLiteral("100308/F001"));
    QCOMPARE(r.cash, dueDays == 0);
    QCOMPARE(r.withCompany, withCompany);
    // A warning would mean that the invoice was stored but some part of the work beside it was not
    // done, so the list has to be empty.
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(u'\n')));

    QCOMPARE(shop.contract(QStringLiteral("Cislo_faktury")), QStringLiteral("100308/F001"));
    // The planned end from the contract is replaced by the real time of return.
    QCOMPARE(shop.contract(QStringLiteral("Konec")), QStringLiteral("13.03.2008 16:30:00"));
    QCOMPARE(shop.contract(QStringLiteral("Castka")), QStringLiteral("801,5"));
    QCOMPARE(shop.contract(QStringLiteral("Ukoncena")), QStringLiteral("True"));
    QCOMPARE(shop.contract(QStringLiteral("Vystavil_fakturu")), QStringLiteral("Eva Malá"));
    // The person who issued the contract stays, although another one issued the invoice.
    QCOMPARE(shop.contract(QStringLiteral("Vystavil_smlouvu")), kUser);
    QCOMPARE(shop.contract(QStringLiteral("Poznamka_fakt")), QStringLiteral("děkujeme"));
    QCOMPARE(shop.contract(QStringLiteral("Doba_pron")), QStringLiteral("4"));
    QCOMPARE(shop.contract(QStringLiteral("Zaplacena")),
             dueDays == 0 ? QStringLiteral("True") : QStringLiteral("False"));
    // The due date counts from the day of issue: 13 March plus 14 days is 27 March. A cash invoice
    // has none and keeps the empty date of 1900.
    QCOMPARE(shop.contract(QStringLiteral("Splatnost")), QString::number(dueDays));
    QCOMPARE(shop.contract(QStringLiteral("Splatna_dne")),
             dueDays == 0 ? QStringLiteral("01.01.1900") : QStringLiteral("27.03.2008"));
    // The time of payment stays empty even for a cash invoice, which is marked as paid without it;
    // only markInvoicePaid is seen to fill it in.
    QCOMPARE(shop.contract(QStringLiteral("Zaplacena_dne")), QString());

    QCOMPARE(shop.goods(QStringLiteral("Poloha")), QStringLiteral("Na skladě"));
    QCOMPARE(shop.goods(QStringLiteral("Pujceno_od")), QStringLiteral("01.01.1900"));
    // The goods gain one rental and the price after the discount: 3 + 1 = 4 and 1000 + 751,5 =
    // 1751,5.
    QCOMPARE(shop.goods(QStringLiteral("Pujcek")), QStringLiteral("4"));
    QCOMPARE(shop.goods(QStringLiteral("Zisk")), QStringLiteral("1751,5"));

    // The deposit goes back with any invoice, as a negative amount under the contract number.
    QStringList cash{QStringLiteral("Přijatá kauce|100308/S001|500||0"),
                     QStringLiteral("Vrácená kauce|100308/S001|-500||0")};
    // Revenue is booked now only for cash. It runs under the invoice number, with the contract
    // number in the note and the VAT rate at the end.
    if (dueDays == 0)
        cash << QStringLiteral("Tržba|100308/F001|751,5|100308/S001|21");
    QCOMPARE(shop.cash(), cash);

    // With a company only the company counts the rental, even when a customer is named.
    const QString company = shop.get(QStringLiteral("Firmy"), QStringLiteral("ID"), shop.companyId,
                                     QStringLiteral("Zapujcek"));
    // For a company rental this looks at the customer named in the contract, Ivan Adámek, to show
    // that nothing was added to him.
    const QString customer =
        shop.get(QStringLiteral("Zakaznici"), QStringLiteral("ID"),
                 withCompany ? shop.companyCustomerA : shop.customerId, QStringLiteral("Trzba"));
    QCOMPARE(company, withCompany ? QStringLiteral("1") : QString());
    QCOMPARE(customer, withCompany ? QString() : QStringLiteral("751,5"));
}

void TestContracts::failingCashWriteUndoesTheInvoice() {
    // The contract and the goods are written before the cash book; a cash book that refuses
    // the record must leave both as they were.
    Shop shop;
    shop.newContract();
    const QString table = Database::quoted(QStringLiteral("Pokladna"));
    // The trigger needs two forms: on the server it calls a separate PL/pgSQL function, while
    // SQLite raises the error inside the trigger itself. Both refuse any insert into the cash
    // book.
    if (testengine::serverRun()) {
        shop.db.execSql(QStringLiteral("CREATE FUNCTION vrn_refuse() RETURNS trigger AS $$ BEGIN "
                                       "RAISE EXCEPTION 'disk full'; END $$ LANGUAGE plpgsql"));
        shop.db.execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                       "EXECUTE FUNCTION vrn_refuse()")
                            .arg(table));
    } else {
        shop.db.execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN "
                                       "SELECT RAISE(ABORT, 'disk full'); END")
                            .arg(table));
    }
    ContractDocument d = shop.document(true, false);
    try {
        issueInvoice(shop.db, kNo, d, 0, kUser, kEnd);
        QFAIL("the invoice was stored");
    } catch (const Error& e) {
        // Only the beginning is compared, because what follows it may depend on the database that
        // reported the failure.
        QVERIFY2(
            e.message().startsWith(QStringLiteral("Faktura nebyla uložena, nic se nezměnilo.")),
            qPrintable(e.message()));
    }
    // Had the earlier writes been kept, the contract would now be finished and the item back on
    // stock with 4 rentals.
    QCOMPARE(shop.contract(QStringLiteral("Ukoncena")), QStringLiteral("False"));
    QCOMPARE(shop.contract(QStringLiteral("Cislo_faktury")), QString());
    QCOMPARE(shop.goods(QStringLiteral("Poloha")), QStringLiteral("Zapůjčeno"));
    QCOMPARE(shop.goods(QStringLiteral("Pujcek")), QStringLiteral("3"));
    QCOMPARE(shop.goods(QStringLiteral("Zisk")), QStringLiteral("1000"));
    QCOMPARE(shop.cash().size(), 1);
    // The connection is usable afterwards: the same invoice goes through once the cause is gone.
    shop.db.execSql(QStringLiteral("DROP TRIGGER refuse%1")
                        .arg(testengine::serverRun() ? QStringLiteral(" ON ") + table : QString()));
    // The same document is used unchanged, so a success here shows that the refusal came from the
    // trigger and that no transaction was left open.
    issueInvoice(shop.db, kNo, d, 0, kUser, kEnd);
    QCOMPARE(shop.contract(QStringLiteral("Ukoncena")), QStringLiteral("True"));
    // The three records are the deposit received, the deposit returned and the revenue.
    QCOMPARE(shop.cash().size(), 3);
}

void TestContracts::invoiceRefusals() {
    Shop shop;
    shop.newContract();
    const ContractDocument d = shop.document(true, false);
    // The first invoice is a transfer and the second attempt a cash one, so a second invoice that
    // slipped through would show up as a new revenue record.
    issueInvoice(shop.db, kNo, d, 14, kUser, kEnd);
    const QStringList cash = shop.cash();
    // A second invoice of one contract.
    try {
        issueInvoice(shop.db, kNo, d, 0, kUser, kEnd);
        QFAIL("second invoice stored");
    } catch (const Error& e) {
        QVERIFY(e.message().endsWith(QStringLiteral("Tato smlouva již byla ukončena.")));
    }
    QCOMPARE(shop.cash(), cash);
    // One invoice raised the counter from 3 to 4; the refused one must not count the rental again.
    QCOMPARE(shop.goods(QStringLiteral("Pujcek")), QStringLiteral("4"));

    // Due days out of range and a number without S, each on an open contract that would
    // otherwise be invoiced, so only the rule named can refuse it; then a cancelled contract.
    Shop other;
    other.newContract();
    const QStringList openCash = other.cash();
    // Expects the call to fail with a message ending in the given reason, which leaves room for a
    // general sentence in front of it. The return in the handler is what keeps a proper refusal
    // from reaching the QFAIL below.
    const auto refused = [&](const QString& number, int dueDays, const QString& why) {
        try {
            issueInvoice(other.db, number, d, dueDays, kUser, kEnd);
        } catch (const Error& e) {
            QVERIFY2(e.message().endsWith(why), qPrintable(e.message()));
            return;
        }
        QFAIL(qPrintable(QStringLiteral("invoice stored: ") + why));
    };
    // 1000 and -1 lie just outside the permitted range on either side.
    refused(kNo, 1000, QStringLiteral("Je třeba zadat platné celé číslo v rozsahu 0-999 dní!"));
    refused(kNo, -1, QStringLiteral("Je třeba zadat platné celé číslo v rozsahu 0-999 dní!"));
    // No contract is stored under this number, yet the expected reason is the form of the number,
    // so that has to be reported ahead of a missing contract.
    refused(QStringLiteral("100308/X001"), 0,
            QStringLiteral("Chyba při úpravě čísla faktury, nebude se pokračovat v tisku!"));
    QCOMPARE(other.contract(QStringLiteral("Ukoncena")), QStringLiteral("False"));
    QCOMPARE(other.cash(), openCash);
    // Comes last in this shop, since a cancelled contract would be refused for that reason
    // whatever else was wrong.
    cancelContract(other.db, kNo, kUser);
    refused(kNo, 0, QStringLiteral("Tato smlouva byla stornována - nelze vystavit fakturu!"));
    // Cancelling does not finish a contract: it stays unfinished and is recognised as cancelled by
    // other means, see the check of DPH in storno.
    QCOMPARE(other.contract(QStringLiteral("Ukoncena")), QStringLiteral("False"));

    // A rate the billing mode needs, left empty: refused by name, nothing stored.
    Shop third;
    third.newContract();
    ContractDocument special = d;
    // Mode S charges by the first special rate, which Shop::document leaves empty.
    special.billingMode = QLatin1Char('S');
    try {
        issueInvoice(third.db, kNo, special, 0, kUser, kEnd);
        QFAIL("invoice without its rate stored");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Sazba „Speciál 1“ není vyplněna")),
                 qPrintable(e.message()));
    }
    QCOMPARE(third.contract(QStringLiteral("Ukoncena")), QStringLiteral("False"));
    QCOMPARE(third.cash().size(), 1);
}

void TestContracts::paymentBooksTheNetPrice() {
    Shop shop;
    shop.newContract();
    ContractDocument d = shop.document(true, false);
    // With a discount of -100 the price before the discount is 1200. The two amounts differ so
    // that the check below can tell which of them was booked.
    d.price = QStringLiteral("1100");
    d.discount = QStringLiteral("-100");
    d.priceBeforeDiscount = priceBeforeDiscountText(d.price, d.discount);
    issueInvoice(shop.db, kNo, d, 14, kUser, kEnd);
    const QDateTime paid(QDate(2008, 3, 20), QTime(9, 30));
    // The payment comes eight days after the invoice, with its own time and its own user.
    markInvoicePaid(shop.db, kNo, QStringLiteral("Eva Malá"), paid);
    // A transfer gets its own type of record, and the amount is the 1100 actually paid.
    QCOMPARE(shop.cash().last(), QStringLiteral("Tržba převod|100308/F001|1100|100308/S001|21"));
    QCOMPARE(shop.contract(QStringLiteral("Zaplacena")), QStringLiteral("True"));
    QCOMPARE(shop.contract(QStringLiteral("Zaplacena_dne")), QStringLiteral("20.03.2008 09:30:00"));
    // Paid twice: refused, nothing booked again.
    QVERIFY_THROWS_EXCEPTION(Error, markInvoicePaid(shop.db, kNo, kUser, paid));
    // Deposit received, deposit returned and a single payment.
    QCOMPARE(shop.cash().size(), 3);
}

void TestContracts::storno_data() {
    QTest::addColumn<int>("dueDays"); // -1: still open
    QTest::addColumn<QStringList>("cash");
    // Cancelling an open contract sets the deposit already booked to 0 and adds a returned deposit
    // that is also 0, both with the note STORNO!.
    QTest::newRow("open contract")
        << -1
        << QStringList{QStringLiteral("Přijatá kauce|100308/S001|0|STORNO! |0"),
                       QStringLiteral("Vrácená kauce|100308/S001|0|STORNO! |0")};
    // After an invoice the two deposit records already balance and stay untouched; only the
    // revenue is cancelled. Its 351 is the amount before cancelling, which the test replaces by 0.
    QTest::newRow("cash invoice")
        << 0
        << QStringList{QStringLiteral("Přijatá kauce|100308/S001|500||0"),
                       QStringLiteral("Vrácená kauce|100308/S001|-500||0"),
                       QStringLiteral("Tržba|100308/F001|351|STORNO! 100308/S001|21")};
    // An unpaid transfer has no revenue in the cash book yet, so cancelling it changes no record
    // there.
    QTest::newRow("transfer invoice")
        << 14
        << QStringList{QStringLiteral("Přijatá kauce|100308/S001|500||0"),
                       QStringLiteral("Vrácená kauce|100308/S001|-500||0")};
}

void TestContracts::storno() {
    QFETCH(int, dueDays);
    QFETCH(QStringList, cash);
    Shop shop;
    shop.newContract();
    // The row with -1 skips the invoice and leaves the contract open.
    if (dueDays >= 0)
        issueInvoice(shop.db, kNo, shop.document(true, false), dueDays, kUser, kEnd);
    // Read before cancelling, because the value depends on the row: the goods are still lent out
    // in an open contract and back on stock after an invoice.
    const QString position = shop.goods(QStringLiteral("Poloha"));
    cancelContract(shop.db, kNo, kUser);
    // A VAT rate of -1 is the mark of a cancelled contract; the rate of 21 from the document is
    // overwritten.
    QCOMPARE(shop.contract(QStringLiteral("DPH")), QStringLiteral("-1"));
    // The revenue row keeps its amount column as typed; only the neutralised record reads 0.
    QStringList expected = cash;
    if (dueDays == 0)
        expected.last() = QStringLiteral("Tržba|100308/F001|0|STORNO! 100308/S001|21");
    QCOMPARE(shop.cash(), expected);
    QCOMPARE(shop.goods(QStringLiteral("Poloha")), position);
    // The returned deposit of a cancelled open contract carries the deposit's time stamp.
    if (dueDays < 0) {
        // The book holds just the two deposit records here, so a single distinct time means that
        // both share it.
        QSqlQuery q = shop.db.run(QStringLiteral("SELECT count(DISTINCT %1) FROM %2")
                                      .arg(Database::quoted(QStringLiteral("Datum_cas")),
                                           Database::quoted(QStringLiteral("Pokladna"))),
                                  {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 1);
    }
    try {
        cancelContract(shop.db, kNo, kUser);
        QFAIL("cancelled twice");
    } catch (const Error& e) {
        QVERIFY(e.message().endsWith(QStringLiteral("Tato smlouva již byla stornována!")));
    }
    // A refused second attempt must not put another STORNO! in front of the notes or add records.
    QCOMPARE(shop.cash(), expected);
}

void TestContracts::changeOfCompanyTakesItsFirstCustomer() {
    Shop shop;
    shop.newContract();
    QVERIFY(changeContractCompany(shop.db, kNo, shop.companyId));
    QCOMPARE(shop.contract(QStringLiteral("Nazev_firmy")), QStringLiteral("Stavby Brno s.r.o."));
    QCOMPARE(shop.contract(QStringLiteral("DIC")), QStringLiteral("CZ25596641"));
    // Adámek comes before Zelená in the customers' order, though inserted after her.
    QCOMPARE(shop.contract(QStringLiteral("Cele_jmeno")), QStringLiteral("Ivan Adámek"));
    // Adámek was inserted later, so picking the first customer in the order of insertion would
    // give Zelená and fail here.
    QCOMPARE(shop.contract(QStringLiteral("ID_zakaznika")), QString::number(shop.companyCustomerA));

    // Without a company in the last argument only the customer changes. The contract keeps its
    // company even though Petr Svoboda does not belong to it.
    changeContractCustomer(shop.db, kNo, shop.customerId, std::nullopt);
    QCOMPARE(shop.contract(QStringLiteral("Cele_jmeno")), QStringLiteral("Petr Svoboda"));
    QCOMPARE(shop.contract(QStringLiteral("Nazev_firmy")), QStringLiteral("Stavby Brno s.r.o."));
    // The discount and price stay.
    QCOMPARE(shop.contract(QStringLiteral("Sleva")), QStringLiteral("-50"));
    // No customer has this ID. The call has to fail before it writes, so the name checked next is
    // still that of the previous change.
    QVERIFY_THROWS_EXCEPTION(Error, changeContractCustomer(shop.db, kNo, 9999, std::nullopt));
    QCOMPARE(shop.contract(QStringLiteral("Cele_jmeno")), QStringLiteral("Petr Svoboda"));
}

void TestContracts::overdueCount() {
    Shop shop;
    shop.newContract(); // planned end 12.03.2008 10:00
    // One second before the planned end the contract is not overdue, and one second after it is;
    // the exact moment of the end is not covered here.
    QCOMPARE(countOverdueContracts(shop.db, kEnd.addSecs(-1)), 0);
    QCOMPARE(countOverdueContracts(shop.db, kEnd.addSecs(1)), 1);
    cancelContract(shop.db, kNo, kUser);
    // The same moment that counted one contract above now counts none, because a cancelled
    // contract no longer waits for its goods.
    QCOMPARE(countOverdueContracts(shop.db, kEnd.addSecs(1)), 0);
}

// Contract numbers run day-month-year, so their alphabetical order is no order of time; the
// register shows the order of creation, the newest contract last.
void TestContracts::registerOpensInCreationOrder() {
    Shop shop;
    // Inserted in the order of time, 31 December 2007 before 5 March 2008, which is the reverse of
    // what the alphabet makes of the numbers.
    for (const char* number : {"311207/S008", "050308/S001", "050308/S002"})
        shop.add(QStringLiteral("Smlouvy"), {{"Cislo_smlouvy", QString::fromLatin1(number)}});
    Table t(shop.db, *findTableDef(QStringLiteral("Smlouvy")));
    t.open();
    t.last();
    // A freshly opened table runs by contract number, so the oldest contract comes last, as "3"
    // sorts after "0".
    QCOMPARE(t.field(QStringLiteral("Cislo_smlouvy")).asString(), QStringLiteral("311207/S008"));
    // The title of the number column leads to an order other than that of the number, and the ends
    // of the list change places.
    t.setIndexName(contractRegisterIndex(QStringLiteral("Cislo_smlouvy")));
    t.last();
    QCOMPARE(t.field(QStringLiteral("Cislo_smlouvy")).asString(), QStringLiteral("050308/S002"));
    t.first();
    QCOMPARE(t.field(QStringLiteral("Cislo_smlouvy")).asString(), QStringLiteral("311207/S008"));
    // The other titles keep their indexes, compared without regard to case.
    QCOMPARE(contractRegisterIndex(QStringLiteral("cislo_faktury")), QString());
    QCOMPARE(contractRegisterIndex(QStringLiteral("CASTKA")), QStringLiteral("Castka"));
    // The title clicked is a field name, but the result is an index name, and the two need not
    // match: Cele_jmeno is sorted by Osoba and Ukoncena by Stav.
    QCOMPARE(contractRegisterIndex(QStringLiteral("Cele_jmeno")), QStringLiteral("Osoba"));
    QCOMPARE(contractRegisterIndex(QStringLiteral("Nazev_firmy")), QStringLiteral("Firma"));
    QCOMPARE(contractRegisterIndex(QStringLiteral("Ukoncena")), QStringLiteral("Stav"));
    // A column without an index of its own gives an empty name, which means the order of
    // insertion.
    QCOMPARE(contractRegisterIndex(QStringLiteral("Popis")), QString());
}

void TestContracts::questionsNameTheDocument() {
    // The spaces around the number are trimmed, and an empty line separates the question from the
    // document it concerns.
    QCOMPARE(documentQuestion(QStringLiteral("Opravdu stornovat vybraný doklad?"),
                              QStringLiteral(" 050308/S001 ")),
             QStringLiteral("Opravdu stornovat vybraný doklad?\r\rSmlouva: 050308/S001"));
    // Once there is an invoice, its number leads and the contract number follows in brackets.
    QCOMPARE(documentQuestion(QStringLiteral("Opravdu stornovat vybraný doklad?"),
                              QStringLiteral("050308/S001"), QStringLiteral("050308/F001")),
             QStringLiteral("Opravdu stornovat vybraný doklad?\r\rFaktura: 050308/F001 "
                            "(smlouva 050308/S001)"));
}

// Each row empties one input of an otherwise complete price: the price when the billing mode
// does without it, or the refusal naming it.
void TestContracts::emptyRates_data() {
    // The last column serves two purposes: a text with a decimal comma is a price, one without is
    // the name of the rate that the refusal must mention. A new row has to keep to this.
    QTest::addColumn<QChar>("mode");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("price"); // or the rate named by the refusal
    const QChar N = QLatin1Char('N'), S = QLatin1Char('S'), s = QLatin1Char('s'),
                V = QLatin1Char('V');
    QTest::newRow("1 day without special 2") << N << 1 << "rateSpecial2"
                                             << "200,0";
    // Two days cost 2 x 200 = 400, so the rates that start on the third and fifth day are not
    // needed.
    QTest::newRow("2 days without 3rd and 5th") << N << 2 << "rate3d rate5d"
                                                << "400,0";
    // The third day is charged at its own rate: 200 + 200 + 150 = 550. The rate from the fifth day
    // is still out of reach.
    QTest::newRow("3 days without 5th") << N << 3 << "rate5d"
                                        << "550,0";
    QTest::newRow("3 days without 3rd") << N << 3 << "rate3d"
                                        << "Sazba od 3. dne";
    QTest::newRow("5 days without 5th") << N << 5 << "rate5d"
                                        << "Sazba od 5. dne";
    QTest::newRow("1 day without day rate") << N << 1 << "rateDay"
                                            << "Sazba/den";
    // The weekend rate is a flat price: 450 for the whole term and not for each of the three days.
    QTest::newRow("weekend without day rates")
        << V << 3 << "rateDay rate3d rate5d rateSpecial1 rateSpecial2"
        << "450,0";
    QTest::newRow("weekend without its rate") << V << 3 << "rateWeekend"
                                              << "Sazba/víkend";
    // A special rate replaces the day rate on all days: 2 x 120 = 240.
    QTest::newRow("special 1 without the others") << S << 2 << "rateDay rateWeekend rateSpecial2"
                                                  << "240,0";
    QTest::newRow("special 1 without its rate") << S << 2 << "rateSpecial1"
                                                << "Speciál 1";
    QTest::newRow("special 2 without its rate") << s << 2 << "rateSpecial2"
                                                << "Speciál 2";
}

void TestContracts::emptyRates() {
    QFETCH(QChar, mode);
    QFETCH(int, days);
    QFETCH(QString, empty);
    QFETCH(QString, price);
    ContractDocument d;
    // All six rates differ, so a price taken from the wrong one would not match the row.
    d.rateDay = QStringLiteral("200");
    d.rateWeekend = QStringLiteral("450");
    d.rate3d = QStringLiteral("150");
    d.rate5d = QStringLiteral("100");
    d.rateSpecial1 = QStringLiteral("120");
    d.rateSpecial2 = QStringLiteral("90");
    d.accessoryRate = QStringLiteral("0");
    d.discount = QStringLiteral("0");
    d.vatRate = QStringLiteral("21");
    d.billingMode = mode;
    d.start = kStart;
    // Whole days from the start, so the number of days billed equals the number in the row.
    d.end = kStart.addDays(days);
    // Pairs each name used in the rows with a pointer to the member, so a row can say in plain
    // text which fields to empty.
    const std::pair<const char*, QString ContractDocument::*> inputs[] = {
        {"rateDay", &ContractDocument::rateDay},
        {"rateWeekend", &ContractDocument::rateWeekend},
        {"rate3d", &ContractDocument::rate3d},
        {"rate5d", &ContractDocument::rate5d},
        {"rateSpecial1", &ContractDocument::rateSpecial1},
        {"rateSpecial2", &ContractDocument::rateSpecial2}};
    // A row may list several names separated by spaces; a name that is not in the table above
    // would empty nothing.
    for (const QString& name : empty.split(QLatin1Char(' ')))
        for (const auto& [n, member] : inputs)
            if (name == QLatin1String(n))
                d.*member = QString();
    const bool refused = !price.contains(QLatin1Char(','));
    try {
        // If a rate is missing, documentPrice throws and the handler takes over. Should it return
        // a price after all, the comparison with the name of a rate fails.
        QCOMPARE(documentPrice(d).PriceText, price);
        QVERIFY(!refused);
        // checkRatesUsed reports the same rule as text without throwing: empty when all needed
        // rates are there, otherwise word for word the message of the exception.
        QCOMPARE(checkRatesUsed(d), QString());
    } catch (const Error& e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("Sazba „%1“ není vyplněna").arg(price)),
                 qPrintable(e.message()));
        QCOMPARE(checkRatesUsed(d), e.message());
    }
}

// A contract whose rental starts after the proposed end (later today) has nothing to invoice.
void TestContracts::invoiceOfARentalNotBegun_data() {
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("message");
    const QDate d(2008, 3, 10);
    QTest::newRow("starts later today")
        << QDateTime(d, QTime(15, 30)) << QDateTime(d, QTime(8, 0))
        << "Smlouva 100308/S001 začíná až 10.03.2008 v 15:30 - fakturu lze vystavit až od "
           "začátku pronájmu!";
    // The message states the start to the minute, and one minute is enough to refuse.
    QTest::newRow("starts a minute later")
        << QDateTime(d, QTime(8, 1)) << QDateTime(d, QTime(8, 0))
        << "Smlouva 100308/S001 začíná až 10.03.2008 v 08:01 - fakturu lze vystavit až od "
           "začátku pronájmu!";
    // Start and end at the same moment are accepted; an empty message means that the invoice may
    // be issued.
    QTest::newRow("starts at the end")
        << QDateTime(d, QTime(8, 0)) << QDateTime(d, QTime(8, 0)) << "";
    QTest::newRow("started before")
        << QDateTime(d.addDays(-1), QTime(16, 0)) << QDateTime(d, QTime(8, 0)) << "";
}

void TestContracts::invoiceOfARentalNotBegun() {
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    // The check returns its message instead of throwing and needs only the number and the two
    // times, so no Shop is created here.
    QTEST(checkInvoiceStart(kNo, start, end), "message");
}

QTEST_GUILESS_MAIN(TestContracts)
#include "test_contracts.moc"
