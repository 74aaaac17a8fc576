#include "TempDatabase.h"

#include "base/IniFile.h"
#include "data/Table.h"
#include "tools/RecordSearch.h"

#include <QtTest>

using namespace vrn;

namespace {

const TableDef& contracts() {
    return *findTableDef(QStringLiteral("Smlouvy"));
}

// Appends a contract with the given texts; returns nothing, the table stays where it was put.
void addContract(Table& t, const QString& number, const QString& name, const QString& note,
                 const QString& goods = {}) {
    t.insert();
    t.field(QStringLiteral("Cislo_smlouvy")).setAsString(number);
    t.field(QStringLiteral("Cele_jmeno")).setAsString(name);
    t.field(QStringLiteral("Poznamka")).setAsString(note);
    t.field(QStringLiteral("Popis")).setAsString(goods);
    t.post();
}

QString current(Table& t) {
    return t.field(QStringLiteral("Cislo_smlouvy")).asString();
}

} // namespace

class TestRecordSearch : public QObject {
    Q_OBJECT
private slots:
    void continuesAndWrapsAround_data();
    void continuesAndWrapsAround();
    void followsTheOrderAndFilterOfTheTable();
    void emptyTextNeverMatches();
    void numbersAndDatesMatchByTheirText();
    void settingsDefaultAndRoundTrip();
    void oneFieldByBeginning();
};

void TestRecordSearch::continuesAndWrapsAround_data() {
    QTest::addColumn<int>("fillers");
    // Few matching records are visited one by one, many are read in blocks.
    QTest::newRow("few candidates") << 2;
    QTest::newRow("many candidates") << 120;
}

void TestRecordSearch::continuesAndWrapsAround() {
    QFETCH(int, fillers);
    TempDatabase tmp;
    Table t(tmp.db, contracts());
    t.open();
    addContract(t, QStringLiteral("A1"), QStringLiteral("Jana Malá"), QString());
    addContract(t, QStringLiteral("A2"), QStringLiteral("Petr Novák"),
                QStringLiteral("volal pan NOVÁK"));
    addContract(t, QStringLiteral("A3"), QStringLiteral("Eva Nová"), QString());
    QStringList expected{"A2 Cele_jmeno", "A2 Poznamka"};
    for (int i = 0; i < fillers; ++i) {
        const QString n = QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
        addContract(t, n, QStringLiteral("Karel"), QString(), QStringLiteral("Novákova pila"));
        expected << n + QStringLiteral(" Popis");
    }
    t.setIndexName(QStringLiteral("Smlouva"));
    t.first();
    AllFieldsSearch search(t);
    QStringList hits;
    for (int i = 0; i < expected.size(); ++i) {
        const int f = search.findNext(QStringLiteral("novák"));
        QVERIFY2(f >= 0, qPrintable(QStringLiteral("hit %1 missing").arg(i)));
        hits << current(t) + u' ' + t.field(f).name();
    }
    QCOMPARE(hits, expected);
    // After the last hit: nothing, back on the first record; then from the top again.
    t.last();
    QCOMPARE(search.findNext(QStringLiteral("Novák")), -1);
    QCOMPARE(current(t), QStringLiteral("A1"));
    QCOMPARE(search.positionRecord(), 0);
    const int f = search.findNext(QStringLiteral("NOVÁK"));
    QCOMPARE(current(t), QStringLiteral("A2"));
    QCOMPARE(t.field(f).name(), QStringLiteral("Cele_jmeno"));
}

void TestRecordSearch::followsTheOrderAndFilterOfTheTable() {
    TempDatabase tmp;
    Table t(tmp.db, contracts());
    t.open();
    addContract(t, QStringLiteral("C"), QStringLiteral("Novák"), QString());
    addContract(t, QStringLiteral("A"), QStringLiteral("Novák"), QString());
    addContract(t, QStringLiteral("B"), QStringLiteral("Novák"), QStringLiteral("skrýt"));
    t.setIndexName(QStringLiteral("Smlouva"));
    t.setFilter(QStringLiteral("Poznamka<>'skrýt'"));
    t.setFiltered(true);
    AllFieldsSearch search(t);
    QVERIFY(search.findNext(QStringLiteral("novák")) >= 0);
    QCOMPARE(current(t), QStringLiteral("A"));
    QVERIFY(search.findNext(QStringLiteral("novák")) >= 0);
    QCOMPARE(current(t), QStringLiteral("C")); // B lies outside the filter
    QCOMPARE(search.findNext(QStringLiteral("novák")), -1);
    QCOMPARE(current(t), QStringLiteral("A"));
}

void TestRecordSearch::emptyTextNeverMatches() {
    TempDatabase tmp;
    Table t(tmp.db, contracts());
    t.open();
    AllFieldsSearch empty(t);
    QCOMPARE(empty.findNext(QStringLiteral("x")), -1); // no records at all
    addContract(t, QStringLiteral("A"), QString(), QString());
    addContract(t, QStringLiteral("B"), QString(), QString());
    t.last();
    AllFieldsSearch search(t);
    QCOMPARE(search.findNext(QString()), -1);
    QCOMPARE(current(t), QStringLiteral("A"));
    // Pattern characters of SQL are plain text here.
    QCOMPARE(search.findNext(QStringLiteral("%")), -1);
    QCOMPARE(search.findNext(QStringLiteral("_")), -1);
}

void TestRecordSearch::numbersAndDatesMatchByTheirText() {
    TempDatabase tmp;
    Table t(tmp.db, contracts());
    t.open();
    addContract(t, QStringLiteral("A"), QStringLiteral("x"), QString());
    t.insert();
    t.field(QStringLiteral("Cislo_smlouvy")).setAsString(QStringLiteral("B"));
    t.field(QStringLiteral("Castka")).setAsString(QStringLiteral("1234,5"));
    t.field(QStringLiteral("DPH")).setValue(19);
    t.field(QStringLiteral("Pocatek")).setAsString(QStringLiteral("05.03.2008 10:15"));
    t.field(QStringLiteral("Zaplacena")).setValue(true);
    t.post();
    const int castka = t.def().fieldIndex(QStringLiteral("Castka"));
    const int dph = t.def().fieldIndex(QStringLiteral("DPH"));
    const int pocatek = t.def().fieldIndex(QStringLiteral("Pocatek"));
    const int zaplacena = t.def().fieldIndex(QStringLiteral("Zaplacena"));
    t.locate(QStringLiteral("Cislo_smlouvy"), QStringLiteral("B"));
    const QString castkaText = t.field(castka).asString();
    QVERIFY(castkaText.startsWith(QStringLiteral("1234")));
    struct Case {
        QString text;
        int field;
    };
    const QList<Case> cases{{castkaText, castka},
                            {QStringLiteral("19"), dph},
                            {QStringLiteral("05.03.2008"), pocatek},
                            {t.field(zaplacena).asString().toUpper(), zaplacena}};
    for (const Case& c : cases) {
        AllFieldsSearch search(t);
        QCOMPARE(search.findNext(c.text), c.field);
        QCOMPARE(current(t), QStringLiteral("B"));
    }
    // Letters cannot be part of a number: no candidate at all.
    AllFieldsSearch search(t);
    QCOMPARE(search.findNext(QStringLiteral("1234a")), -1);
}

void TestRecordSearch::settingsDefaultAndRoundTrip() {
    QTemporaryDir dir;
    IniFile ini(dir.path() + QStringLiteral("/HLEDANI.ini"));
    const SearchSettings d = readSearchSettings(ini, QStringLiteral("Smlouvy"));
    QCOMPARE(d.field, -1);
    QVERIFY(!d.caseSensitive);
    QVERIFY(d.partial);
    QVERIFY(d.allFields);
    QCOMPARE(d.left, 0);
    QCOMPARE(d.top, 150);
    SearchSettings s{3, true, false, false, 40, 60};
    QVERIFY(writeSearchSettings(ini, QStringLiteral("Smlouvy"), s));
    IniFile again(ini.path());
    const SearchSettings r = readSearchSettings(again, QStringLiteral("Smlouvy"));
    QCOMPARE(r.field, 3);
    QVERIFY(r.caseSensitive);
    QVERIFY(!r.partial);
    QVERIFY(!r.allFields);
    QCOMPARE(r.left, 40);
    QCOMPARE(r.top, 60);
    QCOMPARE(
        again.readString(QStringLiteral("Smlouvy"), QStringLiteral("Rozlišovat malá / velká"), {}),
        QStringLiteral("1"));
    // Another table keeps its defaults.
    QCOMPARE(readSearchSettings(again, QStringLiteral("Kody")).top, 150);
}

void TestRecordSearch::oneFieldByBeginning() {
    TempDatabase tmp;
    Table t(tmp.db, contracts());
    t.open();
    addContract(t, QStringLiteral("1"), QStringLiteral("Jana Malá"), QString());
    addContract(t, QStringLiteral("2"), QStringLiteral("ČENĚK Novák"), QString());
    addContract(t, QStringLiteral("3"), QStringLiteral("čeněk Malý"), QString());
    t.setIndexName(QStringLiteral("Smlouva"));
    const int name = t.def().fieldIndex(QStringLiteral("Cele_jmeno"));
    t.first();
    QVERIFY(findInField(t, name, QStringLiteral("čEn"), false, true));
    QCOMPARE(current(t), QStringLiteral("2"));
    QVERIFY(findInField(t, name, QStringLiteral("čen"), true, true));
    QCOMPARE(current(t), QStringLiteral("3"));
    // Not found: the record stays.
    QVERIFY(!findInField(t, name, QStringLiteral("Čeněk"), true, true));
    QVERIFY(!findInField(t, name, QStringLiteral("x%"), false, true));
    QCOMPARE(current(t), QStringLiteral("3"));
    QVERIFY(findInField(t, name, QStringLiteral("jana malá"), false, false));
    QCOMPARE(current(t), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestRecordSearch)
#include "test_recordsearch.moc"
