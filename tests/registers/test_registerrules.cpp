/*
 * Tests the register rules on tables in a temporary database and on plain texts. A database test
 * makes its own TempDatabase and opens a Table on it, so no rows pass from one test to the next.
 * Where calculated fields are checked, their rules are installed before open(), a row is posted,
 * and first() puts the cursor on it before the fields are read. The revision rules get today's
 * date as an argument, so the results don't depend on the day of the run.
 */
#include "TempDatabase.h"

#include "base/DateTimeText.h"
#include "data/Table.h"
#include "registers/RegisterRules.h"

#include <QtTest>

using namespace vrn;

namespace {

// One goods row as the tests vary it. Dates and interval are texts because addGoods() stores them
// with setAsString(). The tests fill it by position, so the order of the fields matters.
struct Goods {
    int kod;
    int ev;
    QString poloha;
    QString lastRevision; // empty: left empty
    QString interval;
};

// Inserts and posts one row through the table's own cursor. Popis is fixed because no test here
// looks at it. An empty text goes through setAsString() like the others, which is how rows without
// a date or an interval are made.
void addGoods(Table& t, const Goods& g) {
    t.insert();
    t.field(QStringLiteral("Kod")).setValue(g.kod);
    t.field(QStringLiteral("Ev_cislo")).setValue(g.ev);
    t.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačka"));
    t.field(QStringLiteral("Poloha")).setAsString(g.poloha);
    t.field(QStringLiteral("Posledni_revize")).setAsString(g.lastRevision);
    t.field(QStringLiteral("Interval_revize")).setAsString(g.interval);
    t.post();
}

} // namespace

class TestRegisterRules : public QObject {
    Q_OBJECT
private slots:
    void goodsCalculatedFields_data();
    void goodsCalculatedFields();
    void nextRevisionWhileTyping_data();
    void nextRevisionWhileTyping();
    void revisionDueCountMatchesRowTest();
    void duplicateGoodsFoundWithoutMovingTheCursor();
    void customerAndCompanyNames();
    void links_data();
    void links();
};

void TestRegisterRules::goodsCalculatedFields_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("days");
    // 3 hours 15 minutes are 195 of 1440 minutes, 0.1354 of a day, hence 2,135 with three decimals
    // and a decimal comma.
    QTest::newRow("2 days 3:15") << QStringLiteral("01.03.2008 08:00")
                                 << QStringLiteral("03.03.2008 11:15")
                                 << QStringLiteral("2 dní, 3 hodin a 15 minut")
                                 << QStringLiteral("2,135");
    // Equal ends give a zero difference, and the day count is then a bare 0 without decimals.
    QTest::newRow("both empty") << QStringLiteral("01.01.1900 00:00")
                                << QStringLiteral("01.01.1900 00:00")
                                << QStringLiteral("0 dní, 0 hodin a 0 minut")
                                << QStringLiteral("0");
    // 2008 is a leap year, so 29.02. is followed directly by 01.03. The calendar day changes but
    // no full day passes: 45 / 1440 = 0.031.
    QTest::newRow("across a month end")
        << QStringLiteral("29.02.2008 23:30") << QStringLiteral("01.03.2008 00:15")
        << QStringLiteral("0 dní, 0 hodin a 45 minut") << QStringLiteral("0,031");
}

void TestRegisterRules::goodsCalculatedFields() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, duration);
    QFETCH(QString, days);
    TempDatabase tmp;
    Table t(tmp.db, *findTableDef(QStringLiteral("Sklad")));
    // The arguments are the goods, customers and companies tables in that order; null stands for a
    // table this test does not use.
    installRegisterCalcFields(&t, nullptr, nullptr);
    t.open();
    // 01.01.1900 serves as the empty date, and 30 days after it is the 31.01.1900 expected at the
    // end.
    addGoods(
        t, {1, 1, QStringLiteral("Na skladě"), QStringLiteral("01.01.1900"), QStringLiteral("30")});
    t.first();
    t.edit();
    t.field(QStringLiteral("Pujceno_od")).setAsString(from);
    t.field(QStringLiteral("Pujceno_do")).setAsString(to);
    t.post();
    // The reload comes between the post and the checks, so the calculated fields are compared on
    // the reloaded row.
    t.refresh();
    QCOMPARE(t.field(QStringLiteral("DobaPron")).asString(), duration);
    QCOMPARE(t.field(QStringLiteral("DobaPronR")).asString(), days);
    // The empty last revision plus the interval.
    QCOMPARE(formatCzechDate(t.field(QStringLiteral("Pristi_revize")).asFloat()),
             QStringLiteral("31.01.1900"));
}

// Half-typed input still has to give a date: an interval that is no number counts as 0 days, and a
// last revision that is no date is replaced by today.
void TestRegisterRules::nextRevisionWhileTyping_data() {
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("next");
    // Today is 05.03.2008.
    QTest::newRow("letters in the interval")
        << QStringLiteral("3x") << QStringLiteral("10.01.2008") << QStringLiteral("10.01.2008");
    // Today stands in for the date: 05.03. plus 26 days is 31.03., and 4 more make 04.04.2008.
    QTest::newRow("empty last revision")
        << QStringLiteral("30") << QStringLiteral("..") << QStringLiteral("04.04.2008");
    // 31 February is not rolled over into March 2024. It counts as no date, so the result is today
    // plus 1 day.
    QTest::newRow("impossible date")
        << QStringLiteral("1") << QStringLiteral("31.02.2024") << QStringLiteral("06.03.2008");
    // The leap year has 366 days, so 365 days after 1 January is still the same year.
    QTest::newRow("year end") << QStringLiteral("365") << QStringLiteral("01.01.2008")
                              << QStringLiteral("31.12.2008");
}

void TestRegisterRules::nextRevisionWhileTyping() {
    QFETCH(QString, interval);
    QFETCH(QString, last);
    QFETCH(QString, next);
    QCOMPARE(nextRevisionText(interval, last, QDate(2008, 3, 5)), next);
}

// The due rule can be asked in two ways, as a count over the database and as a test of one row.
// Both go over the same seven rows and must agree. A row is due when last revision plus interval
// is today or earlier.
void TestRegisterRules::revisionDueCountMatchesRowTest() {
    TempDatabase tmp;
    Table t(tmp.db, *findTableDef(QStringLiteral("Sklad")));
    t.open();
    const QString onStock = QStringLiteral("Na skladě");
    addGoods(t, {1, 1, onStock, QStringLiteral("01.02.2008"), QStringLiteral("30")}); // 02.03.
    // Lent goods count too, and the due day itself is included: 04.02. plus 30 days, over a
    // February of 29 days, is 05.03.
    addGoods(t, {1, 2, QStringLiteral("Zapůjčeno"), QStringLiteral("04.02.2008"),
                 QStringLiteral("30")});                                              // today
    addGoods(t, {1, 3, onStock, QStringLiteral("05.02.2008"), QStringLiteral("30")}); // 06.03.
    // An interval of 0 means no revisions, however old the last one is.
    addGoods(t, {1, 4, onStock, QStringLiteral("01.01.2000"), QStringLiteral("0")});  // no interval
    addGoods(t, {1, 5, QStringLiteral("Vyřazeno"), QStringLiteral("01.01.2000"),
                 QStringLiteral("30")});                                   // discarded
    // The empty date must not be reckoned as 01.01.1900, or this row would be long overdue.
    addGoods(t, {1, 6, onStock, QString(), QStringLiteral("30")});         // never revised
    // Has the same date as item 2, so the missing interval alone keeps it out.
    addGoods(t, {1, 7, onStock, QStringLiteral("04.02.2008"), QString()}); // no interval at all
    const QDate today(2008, 3, 5);
    QCOMPARE(countRevisionDue(tmp.db, today), 2);
    // Collecting Ev_cislo shows which rows matched; the right number of wrong rows would not pass.
    // The limit of 100 is far above the seven rows.
    QStringList due;
    for (const TableRow& row : t.readRows(nullptr, 100))
        if (isRevisionDue(t.def(), row, today))
            due << row.values.at(t.def().fieldIndex(QStringLiteral("Ev_cislo"))).toString();
    QCOMPARE(due, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // A day later the third item is due as well.
    QCOMPARE(countRevisionDue(tmp.db, today.addDays(1)), 3);
}

// The lookup takes the database and not the open table, so the table's bookmark has to be the same
// before and after it.
void TestRegisterRules::duplicateGoodsFoundWithoutMovingTheCursor() {
    TempDatabase tmp;
    Table t(tmp.db, *findTableDef(QStringLiteral("Sklad")));
    t.open();
    addGoods(t, {12, 1, QStringLiteral("Na skladě"), {}, {}});
    addGoods(t, {12, 2, QStringLiteral("Na skladě"), {}, {}});
    t.first();
    const qint64 before = t.bookmark();
    QVERIFY(goodsExists(tmp.db, 12, 2));
    QVERIFY(!goodsExists(tmp.db, 12, 3));
    // The stored pair with its numbers swapped: this would be found if Kod and Ev_cislo were mixed
    // up.
    QVERIFY(!goodsExists(tmp.db, 2, 12));
    QCOMPARE(t.bookmark(), before);
}

void TestRegisterRules::customerAndCompanyNames() {
    TempDatabase tmp;
    Table z(tmp.db, *findTableDef(QStringLiteral("Zakaznici")));
    Table f(tmp.db, *findTableDef(QStringLiteral("Firmy")));
    installRegisterCalcFields(nullptr, &z, &f);
    z.open();
    f.open();
    z.insert();
    // The lengths overshoot the full-name field by exactly one character, so a cut at the wrong
    // place shows.
    const QString surname = QString(30, QLatin1Char('P'));
    const QString name = QString(20, QLatin1Char('J'));
    // The first pair fixes the element type as field name and QString; the braced pairs after it
    // are converted to that type.
    for (const auto& [field, value] : {std::pair{"Jmeno", name},
                                       {"Prijmeni", surname},
                                       {"Rodne_c", QStringLiteral("1")},
                                       {"Cislo_OP", QStringLiteral("2")},
                                       {"Ulice_CP", QStringLiteral("Dlouhá 5")},
                                       {"Obec", QStringLiteral("Brno")},
                                       {"PSC", QStringLiteral("60200")}})
        z.field(QString::fromLatin1(field)).setAsString(value);
    z.post();
    z.first();
    // Surname, a space and the first name make 51 characters: cut to the field's 50.
    QCOMPARE(z.field(QStringLiteral("CeleJmeno")).asString(),
             (surname + QLatin1Char(' ') + name).left(50));
    QCOMPARE(z.field(QStringLiteral("CelaAdresa")).asString(),
             QStringLiteral("Dlouhá 5, Brno 60200"));
    f.insert();
    f.field(QStringLiteral("Nazev")).setAsString(QStringLiteral("Stavby s.r.o."));
    f.field(QStringLiteral("Ulice_CP")).setAsString(QStringLiteral("Krátká 1"));
    f.field(QStringLiteral("Obec")).setAsString(QStringLiteral("Zlín"));
    f.field(QStringLiteral("PSC")).setAsString(QStringLiteral("76001"));
    f.post();
    f.first();
    QCOMPARE(f.field(QStringLiteral("CelaAdresa")).asString(),
             QStringLiteral("Krátká 1, Zlín 76001"));
}

// The first two columns are typed input, the last two the expected links. An empty expected text
// means that no link is made.
void TestRegisterRules::links_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << QStringLiteral(" info@firma.cz ") << QStringLiteral(" www.firma.cz ")
                           << QStringLiteral("mailto:info@firma.cz")
                           << QStringLiteral("http://www.firma.cz");
    // Without an @ there is no mail link. The scheme is recognised in capitals, so no second one
    // is added, and scheme and host come out in small letters.
    QTest::newRow("no @, scheme in capitals")
        << QStringLiteral("firma.cz") << QStringLiteral("HTTP://Firma.cz") << QString()
        << QStringLiteral("http://firma.cz");
    QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("  ") << QString()
                           << QString();
}

void TestRegisterRules::links() {
    QFETCH(QString, email);
    QFETCH(QString, web);
    QFETCH(QString, mail);
    QFETCH(QString, url);
    QCOMPARE(mailLink(email).toString(), mail);
    QCOMPARE(webLink(web).toString(), url);
}

// Runs on a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRegisterRules)
#include "test_registerrules.moc"
