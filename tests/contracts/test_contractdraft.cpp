/*
 * Checks the life of a rental contract draft without any window: starting it, taking parties and
 * goods from the registers, pricing, storing it as a contract and later invoicing it. Each test
 * that needs records builds its own temporary database with one item, two customers and one
 * company, fills a draft from the register cursors, and compares both the draft's texts and the
 * rows written to the tables. Expected prices are worked out by hand from the item's rates.
 * Invoicing tests first store a contract, then move the contract cursor to it, because the draft
 * loads from the current record.
 */
#include "TempDatabase.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "contracts/ContractDraft.h"
#include "data/Table.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace vrn;

namespace {

// The date part is that of kStart and the letter S marks a contract; the invoice made from it is
// expected as 050308/F001.
const QString kNo = QStringLiteral("050308/S001");
const QString kUser = QStringLiteral("Jan Novák");
// Wednesday 5 March 2008, a quarter past ten.
const QDateTime kStart(QDate(2008, 3, 5), QTime(10, 15));
// The lower rate, the higher rate, and whether the higher one is chosen, so new drafts here start
// with 19 %.
const VatRates kVat{9, 19, true};

// The registers the draft reads, each through its own cursor: item 10/2 on stock, the customer
// Karel Dvořák (discount -50) and the company Stavby Brno (discount -30) with its customer Eva
// Malá (no discount of her own).
struct Shop : TempDatabase {
    // The base class is constructed before these members, so db already exists when the tables
    // take it. The order of the four does not matter among themselves.
    Table sklad{db, *findTableDef(QStringLiteral("Sklad"))};
    Table zakaznici{db, *findTableDef(QStringLiteral("Zakaznici"))};
    Table firmy{db, *findTableDef(QStringLiteral("Firmy"))};
    Table smlouvy{db, *findTableDef(QStringLiteral("Smlouvy"))};
    qint64 karel = 0, eva = 0, company = 0;

    Shop() {
        // All four cursors are opened before the first insert, which needs an open table.
        for (Table* t : {&sklad, &zakaznici, &firmy, &smlouvy})
            t->open();
        insert(sklad, {{"Kod", "10"},
                       {"Ev_cislo", "2"},
                       {"Popis", "Vrtací kladivo"},
                       {"Poloha", "Na skladě"},
                       {"Sazba_den", "200,65"},
                       {"Sazba_vikend", "450"},
                       {"Sazba_3d", "150"},
                       {"Sazba_5d", "100"},
                       {"Sazba_special", "120"},
                       {"Sazba_special1", "90"},
                       {"Kauce", "500"},
                       {"Doplnek", "Sada sekáčů"},
                       {"Sazba_doplnek", "20"},
                       {"Pujcek", "3"},
                       {"Zisk", "1000"}});
        // The company comes before the customers because Eva's record needs its ID.
        company = insert(firmy, {{"Nazev", "Stavby Brno s.r.o."},
                                 {"IC", "12345678"},
                                 {"DIC", "CZ12345678"},
                                 {"Ulice_CP", "Průmyslová 5"},
                                 {"Obec", "Brno"},
                                 {"PSC", "61200"},
                                 {"Sleva_prirazka", "-30"}});
        karel = customer("Karel", "Dvořák", "750101/1234", {}, "-50");
        eva = customer("Eva", "Malá", "805512/4321", QString::number(company), {});
    }

    qint64 customer(const char* first, const char* last, const char* rc, const QString& companyId,
                    const char* discount) {
        return insert(zakaznici, {{"Jmeno", QString::fromUtf8(first)},
                                  {"Prijmeni", QString::fromUtf8(last)},
                                  {"Rodne_c", QString::fromLatin1(rc)},
                                  {"Cislo_OP", "123456"},
                                  {"Ulice_CP", "Hlavní 1"},
                                  {"Obec", "Brno"},
                                  {"PSC", "60200"},
                                  {"ID_firmy", companyId},
                                  {"Sleva_prirazka", QString::fromLatin1(discount)}});
    }

    // Fills a record from text only, so numbers pass through the same conversion as typed values,
    // with a decimal comma. Returns the new ID, or 0 for a table that has no ID field.
    qint64 insert(Table& t, const QList<std::pair<const char*, QString>>& values) {
        t.insert();
        for (const auto& [name, text] : values)
            t.field(QString::fromLatin1(name)).setAsString(text);
        t.post();
        Field* id = t.findField(QStringLiteral("ID"));
        return id ? id->asInteger() : 0;
    }

    // A new contract of item 10/2 for Karel, or for Eva with her company, from kStart to the
    // next day.
    void fill(ContractDraft& draft, bool withCompany) {
        // Starting comes first because it clears parties, goods and discount. Eva has no discount,
        // so it is still 0 when the company is taken and the company's -30 applies; for Karel it
        // is -50 from his own record.
        draft.startNewContract(kStart, kVat);
        QVERIFY(zakaznici.locate(QStringLiteral("ID"), withCompany ? eva : karel));
        draft.takeCustomer(zakaznici);
        if (withCompany) {
            // Moves the company cursor to the company of the customer that is current in
            // zakaznici, so the customer has to be located before this call.
            QVERIFY(ContractDraft::findCustomersCompany(zakaznici, firmy));
            draft.takeCompany(firmy);
        }
        QVERIFY(sklad.locate(QStringLiteral("Ev_cislo"), 2));
        draft.takeGoods(sklad);
    }

    // Stores a contract made by fill() as kNo and makes it current in `smlouvy`.
    void storeContract(bool withCompany) {
        ContractDraft draft;
        fill(draft, withCompany);
        draft.storeContract(db, kNo, kUser, kStart);
        // The contract was written through db, not through this cursor, so the cursor must reread
        // the table before it can find the row.
        smlouvy.refresh();
        QVERIFY(smlouvy.locate(QStringLiteral("Cislo_smlouvy"), kNo));
    }

    QString get(const QString& table, const QString& key, const QVariant& value,
                const QString& field) {
        Table t(db, *findTableDef(table));
        t.open();
        if (!t.locate(key, value))
            return QStringLiteral("<none>");
        return t.field(field).asString();
    }
    QString contract(const char* field) {
        return get(QStringLiteral("Smlouvy"), QStringLiteral("Cislo_smlouvy"), kNo,
                   QString::fromLatin1(field));
    }
    QString goods(const char* field) {
        return get(QStringLiteral("Sklad"), QStringLiteral("Ev_cislo"), 2,
                   QString::fromLatin1(field));
    }
    // The cash book as "type|document|amount|VAT" lines in the order written.
    QStringList cash() {
        Table t(db, *findTableDef(QStringLiteral("Pokladna")));
        t.open();
        // Drops the sort by index, so lines compare in the order they were entered and a test can
        // prove that the deposit came before the takings.
        t.setIndexName(QString());
        QStringList lines;
        for (t.first(); !t.eof(); t.next()) {
            QStringList parts;
            for (const char* f : {"Typ_transakce", "Smlouva", "Suma", "DPH"})
                parts << t.field(QString::fromLatin1(f)).asString();
            lines << parts.join(QLatin1Char('|'));
        }
        return lines;
    }
    qint64 count(const char* table) {
        // An identifier cannot be bound as a query parameter, so the table name is quoted into the
        // text. A query without a row gives -1, which cannot be mistaken for an empty table.
        QSqlQuery q = db.run(QStringLiteral("SELECT count(*) FROM %1")
                                 .arg(Database::quoted(QString::fromLatin1(table))),
                             {});
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    void remove(Table& t, const char* field, const QVariant& value) {
        // When the record is not found, QVERIFY returns here, so remove() does not delete whatever
        // record happens to be current.
        QVERIFY(t.locate(QString::fromLatin1(field), value));
        t.remove();
    }
};

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which Qt Test then runs
// once per row. No state is kept between tests: each builds its own draft and database, so they
// can run singly or in another order.
class TestContractDraft : public QObject {
    Q_OBJECT
private slots:
    void documentMoments_data();
    void documentMoments();
    void vatRatesOfTheSystemRecord();
    void newContractStartsClean_data();
    void newContractStartsClean();
    void priceFollowsEveryChange_data();
    void priceFollowsEveryChange();
    void amountsTypedByHand_data();
    void amountsTypedByHand();
    void newContractIsStored();
    void newContractRefusals_data();
    void newContractRefusals();
    void invoices_data();
    void invoices();
    void invoiceRefusals_data();
    void invoiceRefusals();
    void invoiceOfRecordsGoneFromTheRegisters();
    void invoicedContractKeepsGoodsAndDeposit();
};

void TestContractDraft::documentMoments_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("rounding");
    QTest::addColumn<QDateTime>("expected");
    const QDate d(2008, 3, 5);
    // A time already on the quarter still moves on to the next one: 10:00 gives 10:15. Rounding
    // may also carry into the next date, as 23:50 does.
    QTest::newRow("rounded up") << QDateTime(d, QTime(10, 0)) << true
                                << QDateTime(d, QTime(10, 15));
    QTest::newRow("into the next day")
        << QDateTime(d, QTime(23, 50)) << true << QDateTime(d.addDays(1), QTime(0, 0));
    QTest::newRow("not rounded: milliseconds dropped")
        << QDateTime(d, QTime(10, 7, 33, 250)) << false << QDateTime(d, QTime(10, 7, 33));
}

void TestContractDraft::documentMoments() {
    QFETCH(QDateTime, now);
    QFETCH(bool, rounding);
    QTEST(documentMoment(now, rounding), "expected");
}

void TestContractDraft::vatRatesOfTheSystemRecord() {
    const auto same = [](const VatRates& a, const VatRates& b) {
        return a.lower == b.lower && a.higher == b.higher && a.higherChosen == b.higherChosen;
    };
    // Three states of the system record are covered: no table at all, a table without a record,
    // and a filled record. The first two give the program's own rates 5 and 22 with the lower one
    // chosen.
    QVERIFY(same(readVatRates(nullptr, 5, 22), VatRates{5, 22, false}));
    Shop shop;
    Table system(shop.db, *findTableDef(QStringLiteral("System")));
    system.open();
    QVERIFY(same(readVatRates(&system, 5, 22), VatRates{5, 22, false}));
    // The chosen rate is stored as a number, not as a flag: 19 equals the higher rate 19, so the
    // higher one counts as chosen.
    shop.insert(system, {{"Nizsi_DPH", "9"}, {"Vyzsi_DPH", "19"}, {"Vych_DPH", "19"}});
    QVERIFY(same(readVatRates(&system, 5, 22), VatRates{9, 19, true}));
    // A rate that is no whole number keeps the program's own; the choice follows what is left.
    system.edit();
    // With the higher rate emptied, the program's 22 takes its place while the record's lower 9
    // stays. The stored choice of 22 is compared with that replacement, so the higher rate is
    // chosen again.
    system.field(QStringLiteral("Vyzsi_DPH")).setAsString(QString());
    system.field(QStringLiteral("Vych_DPH")).setAsString(QStringLiteral("22"));
    system.post();
    QVERIFY(same(readVatRates(&system, 5, 22), VatRates{9, 22, true}));
}

void TestContractDraft::newContractStartsClean_data() {
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("higher");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("mode");
    // The proposed end keeps the time of day of the start. From a Wednesday it is one day later;
    // from a Friday it skips to Monday, three days later.
    QTest::newRow("Wednesday: the next day")
        << kStart << true << QDateTime(QDate(2008, 3, 6), QTime(10, 15)) << "19"
        << "standartní účtování";
    // From Friday 13:00 to Monday before 9:00 is a weekend.
    QTest::newRow("Friday afternoon: Monday, a weekend")
        << QDateTime(QDate(2008, 3, 7), QTime(13, 0)) << false
        << QDateTime(QDate(2008, 3, 10), QTime(13, 0)) << "9"
        << "standartní účtování";
    // The jump to Monday goes by the day of the week and not by the hour: a start at midnight on
    // Friday gets it as well. The mode stays standard, since this rental starts before Friday
    // 13:00.
    QTest::newRow("Friday early morning: Monday early morning")
        << QDateTime(QDate(2008, 3, 7), QTime(0, 0)) << true
        << QDateTime(QDate(2008, 3, 10), QTime(0, 0)) << "19"
        << "standartní účtování";
}

void TestContractDraft::newContractStartsClean() {
    QFETCH(QDateTime, start);
    QFETCH(bool, higher);
    Shop shop;
    ContractDraft draft;
    // A previous document, invoiced and left with parties, goods and notes.
    shop.fill(draft, true);
    draft.setNote(QStringLiteral("vrátit čisté"));
    draft.setInvoiceNote(QStringLiteral("děkujeme"));
    // The spy is attached after the draft was filled, so it counts only the signals of the new
    // start. Exactly one is expected, although many fields are reset.
    QSignalSpy changes(&draft, &ContractDraft::changed);
    draft.startNewContract(start, VatRates{9, 19, higher});
    QCOMPARE(changes.size(), 1);
    const ContractDocument& d = draft.document();
    QVERIFY(!draft.InvoiceMode());
    QCOMPARE(d.start, start);
    QTEST(d.end, "end");
    QTEST(draft.vatText(), "vat");
    QTEST(d.vatRate, "vat");
    QTEST(draft.billingModeText(), "mode");
    // The parties, goods, day rate and deposit must come back empty, whereas the discount and the
    // accessory rate below are reset to the text "0".
    for (const QString& text : {d.customerId, d.customerName, d.companyId, d.companyName,
                                d.goodsCode, d.goodsDescription, d.rateDay, d.deposit})
        QCOMPARE(text, QString());
    QCOMPARE(d.discount, QStringLiteral("0"));
    QCOMPARE(d.accessoryRate, QStringLiteral("0"));
    // The notes stay for the next document.
    QCOMPARE(d.note, QStringLiteral("vrátit čisté"));
    QCOMPARE(d.invoiceNote, QStringLiteral("děkujeme"));
    // Without goods the rates are empty: no price yet.
    QCOMPARE(d.price, QStringLiteral("0"));
}

// Each row makes one kind of change to a new contract of item 10/2 for Karel (discount -50),
// one day from Wednesday 10:15, VAT 19 %: every change tells the observers once and leaves the
// length and price of the changed document.
void TestContractDraft::priceFollowsEveryChange_data() {
    // The word in this column selects the branch of the test that makes the change; an empty word
    // means that nothing is changed. The other columns hold what the draft must show afterwards.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("beforeDiscount");
    // The price column is the rounded amount after the discount, and the last column adds the
    // discount back: 170,5 + 50 = 220,5. Rounding ends on a whole or half crown and goes both
    // ways: 180,40 becomes 180,5 and 561,30 becomes 561,0.
    const QString N = QStringLiteral("standartní účtování");
    // 200,65 + 20 - 50 = 170,65 -> 170,5.
    QTest::newRow("as chosen") << ""
                               << "1,0" << N << "170,5"
                               << "220,5";
    // 3 h 45 min: half a day, 100,325 + 10 - 50 = 60,325 -> 60,0.
    QTest::newRow("back the same day") << "end 14:00"
                                       << "0,5" << N << "60,0"
                                       << "110";
    // 2 x 200,65 + 150 + 3 x 20 - 50 = 561,30 -> 561,0.
    QTest::newRow("three days") << "end +2"
                                << "3,0" << N << "561,0"
                                << "611";
    // 2 x 200,65 + 2 x 150 + 100 + 5 x 20 - 50 = 851,30 -> 851,0.
    QTest::newRow("five days") << "end +4"
                               << "5,0" << N << "851,0"
                               << "901";
    // Friday 13:00 to Monday 8:00: the weekend rate and the accessory for three days.
    QTest::newRow("weekend") << "weekend"
                             << "3,0"
                             << "víkendová sazba"
                             << "460,0"
                             << "510";
    // The special rate replaces the day rate, while accessory and discount still count: 120 + 20 -
    // 50 = 90.
    QTest::newRow("special rate by hand") << "mode"
                                          << "1,0"
                                          << "speciální sazba"
                                          << "90,0"
                                          << "140";
    // A typed discount replaces the customer's: 200,65 + 20 - 20 = 200,65, rounded to 200,5. The
    // amount before the discount stays at 220,5.
    QTest::newRow("discount -20") << "discount"
                                  << "1,0" << N << "200,5"
                                  << "220,5";
    // 210,40 + 20 - 50 = 180,40 -> 180,5.
    QTest::newRow("day rate typed with a point") << "day rate"
                                                 << "1,0" << N << "180,5"
                                                 << "230,5";
    // An unusable VAT rate or an empty day rate leaves length and mode as they are but takes the
    // price away, giving "0" in both price columns.
    QTest::newRow("VAT rate no whole number") << "vat"
                                              << "1,0" << N << "0"
                                              << "0";
    QTest::newRow("day rate emptied") << "no day rate"
                                      << "1,0" << N << "0"
                                      << "0";
    // Another customer's discount only replaces a discount of 0: Eva has none, Karel's stays.
    QTest::newRow("another customer") << "customer"
                                      << "1,0" << N << "170,5"
                                      << "220,5";
    // The customer's discount goes with the company cleared, though there was no company.
    QTest::newRow("company cleared") << "no company"
                                     << "1,0" << N << "220,5"
                                     << "220,5";
}

void TestContractDraft::priceFollowsEveryChange() {
    QFETCH(QString, change);
    Shop shop;
    ContractDraft draft;
    shop.fill(draft, false);
    // The draft already has 19 from kVat. The call sits before the spy is attached, so it cannot
    // affect the count of signals.
    draft.setVatRate(QStringLiteral("19"));
    QSignalSpy changes(&draft, &ContractDraft::changed);
    const QDate day = kStart.date();
    // A word without a branch here would change nothing, and the row would then fail on the count
    // of signals below, where every non-empty word must give exactly one.
    if (change == u"end 14:00")
        draft.setDates(kStart, QDateTime(day, QTime(14, 0)));
    else if (change == u"end +2")
        draft.setDates(kStart, kStart.addDays(3));
    else if (change == u"end +4")
        draft.setDates(kStart, kStart.addDays(5));
    else if (change == u"weekend")
        draft.setDates(QDateTime(day.addDays(2), QTime(13, 0)),
                       QDateTime(day.addDays(5), QTime(8, 0)));
    else if (change == u"mode")
        draft.nextBillingMode();
    else if (change == u"discount")
        QCOMPARE(draft.enterAmount(ContractDraft::Amount::Discount, QStringLiteral("-20")),
                 QString());
    else if (change == u"day rate")
        QCOMPARE(draft.enterAmount(ContractDraft::Amount::RateDay, QStringLiteral("210.4")),
                 QString());
    else if (change == u"vat")
        draft.setVatRate(QStringLiteral("19,5"));
    else if (change == u"no day rate")
        draft.setRateDay(QString());
    else if (change == u"no company")
        draft.clearCompany();
    else if (change == u"customer") {
        // Eva has no discount, so Karel's -50 must survive the change of name, and the price stays
        // at 170,5.
        QVERIFY(shop.zakaznici.locate(QStringLiteral("ID"), shop.eva));
        draft.takeCustomer(shop.zakaznici);
        QCOMPARE(draft.document().customerName, QStringLiteral("Eva Malá"));
    }
    QCOMPARE(changes.size(), change.isEmpty() ? 0 : 1);
    const ContractDocument& d = draft.document();
    QTEST(d.billableDays, "days");
    QTEST(draft.billingModeText(), "mode");
    QTEST(d.price, "price");
    QTEST(d.priceBeforeDiscount, "beforeDiscount");
    if (change.isEmpty()) {
        QCOMPARE(draft.rentalLength(), QStringLiteral("1,000 dní, (1 dní, 0 hodin a 0 minut)."));
        QCOMPARE(draft.priceWithVatText(), QStringLiteral("203,0")); // 170,5 x 1,19
    }
    if (change == u"end +2")
        QCOMPARE(draft.roundingText(), QStringLiteral("-0,3"));
    // Covers the rows in which no price can be calculated: the derived texts must fall back to "0"
    // too, and not keep the values of the last valid price.
    if (d.price == u"0") {
        QCOMPARE(draft.roundingText(), QStringLiteral("0"));
        QCOMPARE(draft.priceWithVatText(), QStringLiteral("0"));
    }
    // Setting what is already there changes nothing.
    draft.setDates(d.start, d.end);
    draft.setVatRate(draft.vatText());
    draft.setDiscount(d.discount);
    QCOMPARE(changes.size(), change.isEmpty() ? 0 : 1);
}

// Amounts typed into the editors of the document page: a decimal point counts as the comma;
// rates and the deposit are never negative and keep at most two decimals, the discount stays
// within the registers' range. A refusal leaves the amount and tells nobody.
void TestContractDraft::amountsTypedByHand_data() {
    // The amount travels as an int, which serves twice: it is cast back to the enumeration for the
    // call and used as an index into the texts to compare.
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("why"); // empty: taken
    using A = ContractDraft::Amount;
    const QString bad = QStringLiteral("Nesprávně zadané číslo - zadání bude ignorováno!");
    QTest::newRow("point") << int(A::RateWeekend) << "12.5"
                           << "12,5" << QString();
    QTest::newRow("comma, trimmed") << int(A::Rate3d) << " 80,25 "
                                    << "80,25" << QString();
    QTest::newRow("letters") << int(A::RateDay) << "abc"
                             << "200,65" << bad;
    QTest::newRow("two points") << int(A::RateDay) << "1.2.3"
                                << "200,65" << bad;
    // The whole entry is refused and the old 120 kept; the minus sign is not simply dropped. The
    // special rate that arrives here as RateSpecial1 is the item's Sazba_special column.
    QTest::newRow("negative rate") << int(A::RateSpecial1) << "-120"
                                   << "120"
                                   << bad + QStringLiteral("\n\nČástka v poli „Speciál 1“ nesmí "
                                                           "být záporná.");
    QTest::newRow("deposit with three decimals")
        << int(A::Deposit) << "500,125"
        << "500"
        << bad + QStringLiteral("\n\nČástka v poli „Kauce“ smí mít nejvýše dvě desetinná místa.");
    // The limit itself is still accepted: -999 is taken, while 9999 in the next row is refused and
    // leaves Karel's -50 in place.
    QTest::newRow("negative discount") << int(A::Discount) << "-999"
                                       << "-999" << QString();
    QTest::newRow("discount out of range")
        << int(A::Discount) << "9999"
        << "-50"
        << bad + QStringLiteral("\n\nPole „Sleva / přirážka“ musí obsahovat částku od -999 do "
                                "999 Kč s nejvýše dvěma desetinnými místy (sleva se zadává se "
                                "znaménkem minus).");
}

void TestContractDraft::amountsTypedByHand() {
    QFETCH(int, amount);
    QFETCH(QString, typed);
    QFETCH(QString, why);
    Shop shop;
    ContractDraft draft;
    shop.fill(draft, false);
    QSignalSpy changes(&draft, &ContractDraft::changed);
    // An empty answer means that the amount was taken, otherwise the answer is the full message
    // for the user. The signal must agree with it: one for a taken amount, none for a refused one.
    QCOMPARE(draft.enterAmount(ContractDraft::Amount(amount), typed), why);
    QCOMPARE(changes.size(), why.isEmpty() ? 1 : 0);
    const ContractDocument& d = draft.document();
    // The order must match the values of ContractDraft::Amount, since the number from the row is
    // the index. A value inserted in the enumeration needs its text at the same place here, or the
    // test compares the wrong field.
    const QString* texts[] = {&d.rateDay,       &d.rateWeekend,  &d.rate3d,
                              &d.rate5d,        &d.rateSpecial1, &d.rateSpecial2,
                              &d.accessoryRate, &d.discount,     &d.deposit};
    QTEST(*texts[amount], "kept");
}

void TestContractDraft::newContractIsStored() {
    Shop shop;
    ContractDraft draft;
    shop.fill(draft, false);
    draft.setNote(QStringLiteral("pozn."));
    // An empty refusal means that the draft may be stored; storeContract() makes the same check
    // itself.
    QCOMPARE(draft.refusal(), QString());
    QCOMPARE(draft.saveQuestion(), QStringLiteral("Opravdu uložit a tisknout smlouvu?"));
    draft.storeContract(shop.db, kNo, kUser, kStart);
    QCOMPARE(shop.contract("Cele_jmeno"), QStringLiteral("Karel Dvořák"));
    QCOMPARE(shop.contract("ID_zakaznika"), QString::number(shop.karel));
    QCOMPARE(shop.contract("ID_firmy"), QString());
    QCOMPARE(shop.contract("Pocatek"), QStringLiteral("05.03.2008 10:15:00"));
    QCOMPARE(shop.contract("Konec"), QStringLiteral("06.03.2008 10:15:00"));
    // The amount is stored before the discount, with the discount in a column of its own: 220,5
    // and -50 together give the price 170,5 shown in the draft.
    QCOMPARE(shop.contract("Castka"), QStringLiteral("220,5"));
    QCOMPARE(shop.contract("Sleva"), QStringLiteral("-50"));
    QCOMPARE(shop.contract("DPH"), QStringLiteral("19"));
    QCOMPARE(shop.contract("Pou_sazba"), QStringLiteral("N"));
    QCOMPARE(shop.contract("Doba_pron"), QStringLiteral("1"));
    QCOMPARE(shop.contract("Kod"), QStringLiteral("10"));
    QCOMPARE(shop.contract("Sazba_doplnek"), QStringLiteral("20"));
    QCOMPARE(shop.contract("Poznamka"), QStringLiteral("pozn."));
    // Storing touches three tables: besides the contract row, the item is marked as rented and the
    // received deposit of 500 is entered in the cash book with VAT 0.
    QCOMPARE(shop.goods("Poloha"), QStringLiteral("Zapůjčeno"));
    QCOMPARE(shop.cash(), QStringList{QStringLiteral("Přijatá kauce|050308/S001|500|0")});
}

void TestContractDraft::newContractRefusals_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no goods") << "goods"
                              << "Není vybráno žádné zboží!";
    // Clearing the customer is enough for this row, since Karel's contract names no company;
    // either party alone would do.
    QTest::newRow("no customer nor company") << "customer"
                                             << "Není zadán zákazník ani firma!!";
    QTest::newRow("end before start") << "end"
                                      << "Konec pronájmu nesmí být před jeho začátkem.";
    // Only the rate that the chosen mode uses has to be filled in. The numbers differ by one here:
    // the mode named with 1 uses the rate field labelled with 2.
    QTest::newRow("rate of the mode empty")
        << "special"
        << "Sazba „Speciál 2“ není vyplněna a způsob účtování „speciální sazba 1“ ji používá - "
           "doplňte ji, nebo zvolte jiný způsob účtování!";
}

void TestContractDraft::newContractRefusals() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    Shop shop;
    ContractDraft draft;
    shop.fill(draft, false);
    if (change == u"goods")
        draft.clearGoods();
    if (change == u"customer")
        draft.clearCustomer();
    if (change == u"end")
        draft.setDates(kStart, kStart.addSecs(-60));
    if (change == u"special") {
        draft.setRateSpecial2(QString());
        // Two steps lead from the standard mode past the first special mode to the second, the one
        // that uses the emptied rate.
        draft.nextBillingMode();
        draft.nextBillingMode();
    }
    QCOMPARE(draft.refusal(), message);
    // Storing a refused draft throws, even if the caller did not ask for the refusal first. The
    // checks below make sure that nothing was written before the exception: no contract, no cash
    // line, and the item still on stock.
    QVERIFY_THROWS_EXCEPTION(Error, draft.storeContract(shop.db, kNo, kUser, kStart));
    QCOMPARE(shop.count("Smlouvy"), 0);
    QVERIFY(shop.cash().isEmpty());
    QCOMPARE(shop.goods("Poloha"), QStringLiteral("Na skladě"));
}

// The four kinds of invoice: paid at once or by transfer, of a customer or of a company.
void TestContractDraft::invoices_data() {
    QTest::addColumn<bool>("withCompany");
    // Zero due days mean payment at once in cash; a positive number means a transfer with that
    // many days to pay.
    QTest::addColumn<int>("dueDays");
    QTest::addColumn<QString>("price");
    // The sum of rates and accessory is 781,30 in all four rows. Less 50 it is 731,30, rounded to
    // 731,0; less 30 it is 751,30, rounded to 751,0.
    QTest::newRow("customer, cash") << false << 0 << "731,0";
    QTest::newRow("customer, transfer") << false << 14 << "731,0";
    QTest::newRow("company, cash") << true << 0 << "751,0";
    QTest::newRow("company, transfer") << true << 14 << "751,0";
}

void TestContractDraft::invoices() {
    QFETCH(bool, withCompany);
    QFETCH(int, dueDays);
    QFETCH(QString, price);
    Shop shop;
    shop.storeContract(withCompany);
    // Back on Saturday 14:15: 3 days 4 hours bill 4 days, 2 x 200,65 + 2 x 150 + 4 x 20 and
    // the discount of the customer (-50) or of the company (-30).
    const QDateTime end(QDate(2008, 3, 8), QTime(14, 15));
    // The check is static and reads the current record of the contract table, so it can refuse
    // before any draft is loaded.
    QCOMPARE(ContractDraft::checkInvoiceOf(shop.smlouvy, end).refusal,
             ContractDraft::Refusal::None);
    ContractDraft draft;
    QSignalSpy changes(&draft, &ContractDraft::changed);
    // Loading takes the end passed in and not the one agreed in the contract, which was 6 March.
    // It returns one text for each record that could not be found, hence an empty list here.
    QCOMPARE(draft.loadForInvoice(shop.smlouvy, shop.firmy, shop.zakaznici, shop.sklad, end),
             QStringList());
    QCOMPARE(changes.size(), 1);
    QVERIFY(draft.InvoiceMode());
    QCOMPARE(draft.invoicedContract(), kNo);
    const ContractDocument& d = draft.document();
    QCOMPARE(d.start, kStart);
    QCOMPARE(d.end, end);
    QCOMPARE(d.customerName,
             withCompany ? QStringLiteral("Eva Malá") : QStringLiteral("Karel Dvořák"));
    QCOMPARE(d.companyName, withCompany ? QStringLiteral("Stavby Brno s.r.o.") : QString());
    QCOMPARE(d.discount, withCompany ? QStringLiteral("-30") : QStringLiteral("-50"));
    QCOMPARE(d.deposit, QStringLiteral("500"));
    QCOMPARE(draft.vatText(), QStringLiteral("19"));
    QCOMPARE(d.billableDays, QStringLiteral("4,0"));
    QCOMPARE(d.price, price);
    // The registers' cursors are left on the contract's records.
    QCOMPARE(shop.sklad.field(QStringLiteral("Ev_cislo")).asString(), QStringLiteral("2"));
    QCOMPARE(shop.zakaznici.field(QStringLiteral("ID")).asInteger(),
             withCompany ? shop.eva : shop.karel);

    QCOMPARE(draft.refusal(), QString());
    QCOMPARE(draft.saveQuestion(), QStringLiteral("Opravdu uložit a tisknout fakturu?\r\r"
                                                  "Faktura: 050308/F001 (smlouva 050308/S001)"));
    QCOMPARE(draft.invoiceNumberProblem(), QString());
    const InvoiceResult r = draft.issueInvoice(shop.db, dueDays, QStringLiteral("Eva Malá"), end);
    // The number is that of the contract with F in place of S. It keeps the contract's date part
    // although the invoice is issued on 8 March.
    QCOMPARE(r.invoiceNumber, QStringLiteral("050308/F001"));
    QCOMPARE(r.cash, dueDays == 0);
    QCOMPARE(r.withCompany, withCompany);
    QCOMPARE(r.warnings, QStringList());

    // Issuing rewrites the contract row: it is marked as ended, and the agreed end, amount and
    // length give way to the real ones. The amount is again stored before the discount, 781.
    QCOMPARE(shop.contract("Ukoncena"), QStringLiteral("True"));
    QCOMPARE(shop.contract("Konec"), QStringLiteral("08.03.2008 14:15:00"));
    QCOMPARE(shop.contract("Castka"), QStringLiteral("781"));
    QCOMPARE(shop.contract("Doba_pron"), QStringLiteral("4"));
    QCOMPARE(shop.contract("Zaplacena"),
             dueDays == 0 ? QStringLiteral("True") : QStringLiteral("False"));
    // The due date is the day of issue plus the due days: 8 March + 14 = 22 March. A contract paid
    // in cash holds 01.01.1900 instead.
    QCOMPARE(shop.contract("Splatna_dne"),
             dueDays == 0 ? QStringLiteral("01.01.1900") : QStringLiteral("22.03.2008"));
    QCOMPARE(shop.goods("Poloha"), QStringLiteral("Na skladě"));
    // The item started with a count of 3 rentals, and the count goes up when the invoice is
    // issued.
    QCOMPARE(shop.goods("Pujcek"), QStringLiteral("4"));
    // The deposit is returned as a negative line on the contract's number, so both deposit lines
    // cancel out. Takings are entered on the invoice's number, and only for payment in cash.
    QStringList cash{QStringLiteral("Přijatá kauce|050308/S001|500|0"),
                     QStringLiteral("Vrácená kauce|050308/S001|-500|0")};
    if (dueDays == 0)
        cash << QStringLiteral("Tržba|050308/F001|%1|19").arg(price.chopped(2));
    QCOMPARE(shop.cash(), cash);
    // Only the company counts a company's rental, though its customer is named too.
    const QString party = withCompany ? QStringLiteral("Firmy") : QStringLiteral("Zakaznici");
    const qint64 id = withCompany ? shop.company : shop.karel;
    QCOMPARE(shop.get(party, QStringLiteral("ID"), id, QStringLiteral("Zapujcek")),
             QStringLiteral("1"));
    QCOMPARE(shop.get(party, QStringLiteral("ID"), id, QStringLiteral("Trzba")), price.chopped(2));
    if (withCompany) {
        const QString count = shop.get(QStringLiteral("Zakaznici"), QStringLiteral("ID"), shop.eva,
                                       QStringLiteral("Zapujcek"));
        // The register record was created without this count, so both an empty field and 0 mean
        // that no rental was counted for Eva.
        QVERIFY2(count.isEmpty() || count == u"0", qPrintable(count));
    }
    draft.close();
    QVERIFY(!draft.InvoiceMode());
}

// A contract that cannot be invoiced is refused before anything is loaded.
void TestContractDraft::invoiceRefusals_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("message");
    using R = ContractDraft::Refusal;
    // Each state is one that the test brings about itself before asking; the refusal is compared
    // as a number and the message word for word.
    QTest::newRow("cancelled") << "cancelled" << int(R::Cancelled)
                               << "Tato smlouva byla stornována - nelze vystavit fakturu!";
    QTest::newRow("already invoiced") << "invoiced" << int(R::Finished)
                                      << "Tato smlouva již byla ukončena - vyfiltrovat neukončené?";
    QTest::newRow("not begun") << "early" << int(R::NotBegun)
                               << "Smlouva 050308/S001 začíná až 05.03.2008 v 10:15 - fakturu lze "
                                  "vystavit až od začátku pronájmu!";
    // The start itself is the earliest moment at which an invoice is allowed, while one minute
    // before it is still refused.
    QTest::newRow("begun this minute") << "at start" << int(R::None) << "";
}

void TestContractDraft::invoiceRefusals() {
    QFETCH(QString, state);
    QFETCH(int, refusal);
    Shop shop;
    shop.storeContract(false);
    QDateTime end = kStart.addDays(1);
    if (state == u"cancelled")
        cancelContract(shop.db, kNo, kUser);
    if (state == u"invoiced") {
        // A second draft issues a real invoice, so the contract reaches the finished state in the
        // same way as in the program.
        ContractDraft draft;
        draft.loadForInvoice(shop.smlouvy, shop.firmy, shop.zakaznici, shop.sklad, end);
        draft.issueInvoice(shop.db, 0, kUser, end);
    }
    if (state == u"early")
        end = kStart.addSecs(-60);
    if (state == u"at start")
        end = kStart;
    // Cancelling and invoicing write through db, so the cursor still holds the earlier state.
    // Without the refresh the check would judge the old record.
    shop.smlouvy.refresh();
    QVERIFY(shop.smlouvy.locate(QStringLiteral("Cislo_smlouvy"), kNo));
    const ContractDraft::InvoiceCheck check = ContractDraft::checkInvoiceOf(shop.smlouvy, end);
    QCOMPARE(int(check.refusal), refusal);
    QTEST(check.message, "message");
}

// Goods, customer and company deleted from their registers while rented: the invoice names
// what is missing and keeps the parties the contract recorded.
void TestContractDraft::invoiceOfRecordsGoneFromTheRegisters() {
    Shop shop;
    shop.storeContract(true);
    // The contract is stored first, as it copies names and numbers from the registers; only then
    // are the records removed.
    shop.remove(shop.firmy, "ID", shop.company);
    shop.remove(shop.zakaznici, "ID", shop.eva);
    shop.remove(shop.sklad, "Ev_cislo", 2);
    ContractDraft draft;
    const QStringList problems = draft.loadForInvoice(shop.smlouvy, shop.firmy, shop.zakaznici,
                                                      shop.sklad, kStart.addDays(1));
    // The problems come in a fixed order: company, customer, goods. They do not stop the loading,
    // and the draft is filled from the contract's own columns.
    QCOMPARE(problems,
             (QStringList{QStringLiteral("Nelze nalézt firmu pro vytvoření faktury, zřejmě byla "
                                         "odstraněna z databáze firem!"),
                          QStringLiteral("Nelze nalézt zákazníka pro vytvoření faktury, zřejmě "
                                         "byl odstraněn z databáze zákazníků!"),
                          QStringLiteral("Zapůjčené zboží není ve skladu! Zřejmě bylo "
                                         "odstraněno z databáze skladu!")}));
    const ContractDocument& d = draft.document();
    QCOMPARE(d.customerName, QStringLiteral("Eva Malá"));
    QCOMPARE(d.customerId, QString::number(shop.eva));
    QCOMPARE(d.companyName, QStringLiteral("Stavby Brno s.r.o."));
    QCOMPARE(d.companyDic, QStringLiteral("CZ12345678"));
    QCOMPARE(d.goodsDescription, QStringLiteral("Vrtací kladivo"));
    QCOMPARE(d.price, QStringLiteral("190,5")); // 200,65 + 20 - 30
    const InvoiceResult r = draft.issueInvoice(shop.db, 0, kUser, kStart.addDays(1));
    // The missing records do not prevent the invoice either; what could not be updated is
    // reported, and the contract still ends.
    QCOMPARE(r.warnings.size(), 2); // no goods, no company to count the rental
    QCOMPARE(shop.contract("Ukoncena"), QStringLiteral("True"));
}

// While a contract is invoiced its goods and deposit stay, and every change of its parties is
// asked about first, naming the contract.
void TestContractDraft::invoicedContractKeepsGoodsAndDeposit() {
    Shop shop;
    ContractDraft draft;
    shop.fill(draft, false);
    using P = ContractDraft::PartyChange;
    // An empty question means that the change may go ahead unasked, as it does for a new contract
    // whatever the change.
    for (P change : {P::ChooseCustomer, P::ClearCustomer, P::ChooseCompany, P::ClearCompany})
        QCOMPARE(draft.questionBefore(change), QString());
    QVERIFY(draft.canChangeGoods());
    QVERIFY(draft.canEdit(ContractDraft::Amount::Deposit));
    draft.storeContract(shop.db, kNo, kUser, kStart);
    shop.smlouvy.refresh();
    QVERIFY(shop.smlouvy.locate(QStringLiteral("Cislo_smlouvy"), kNo));

    // The same draft object goes from new contract to invoice here, so the answers below change
    // through loading alone.
    draft.loadForInvoice(shop.smlouvy, shop.firmy, shop.zakaznici, shop.sklad, kStart.addDays(1));
    const QString about = QStringLiteral("\r\rSmlouva: 050308/S001");
    QCOMPARE(draft.questionBefore(P::ChooseCustomer),
             QStringLiteral("Opravdu chcete změnit zákazníka již uzavřené smlouvy?!") + about);
    QCOMPARE(draft.questionBefore(P::ClearCustomer),
             QStringLiteral("Opravdu chcete zrušit zákazníka již uzavřené smlouvy?!") + about);
    QCOMPARE(draft.questionBefore(P::ChooseCompany),
             QStringLiteral("Opravdu chcete změnit firmu již uzavřené smlouvy?!") + about);
    QCOMPARE(draft.questionBefore(P::ClearCompany),
             QStringLiteral("Opravdu chcete zrušit firmu již uzavřené smlouvy?!") + about);
    QVERIFY(!draft.canChangeGoods());
    QVERIFY(!draft.canEdit(ContractDraft::Amount::Deposit));
    QVERIFY(draft.canEdit(ContractDraft::Amount::Discount));
    // The entry is ignored without a message: the answer is empty, yet the deposit stays at 500.
    // An empty answer is therefore no proof of a change while a contract is invoiced, and
    // canEdit() has to be asked first.
    QCOMPARE(draft.enterAmount(ContractDraft::Amount::Deposit, QStringLiteral("900")), QString());
    QCOMPARE(draft.document().deposit, QStringLiteral("500"));
    // Without a customer an invoice is still possible: only a new contract needs a party.
    draft.clearCustomer();
    QCOMPARE(draft.refusal(), QString());
    // Closing ends the invoice mode, and the rules for a new contract apply again: no question
    // before a change of party, and the goods are free to choose.
    draft.close();
    QCOMPARE(draft.questionBefore(P::ClearCompany), QString());
    QVERIFY(draft.canChangeGoods());
}

// Runs with a core application only, since the draft needs no window. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestContractDraft)
#include "test_contractdraft.moc"
