#include "TempDatabase.h"

#include "base/Error.h"
#include "data/Table.h"
#include "tools/RecordFilter.h"

#include <QtTest>

using namespace vrn;

namespace {
const TableDef& contracts() {
    return *findTableDef(QStringLiteral("Smlouvy"));
}
const FieldDef& field(const char* name) {
    return contracts().fields[contracts().fieldIndex(QString::fromLatin1(name))];
}
} // namespace

class TestRecordFilter : public QObject {
    Q_OBJECT
private slots:
    void fitText_data();
    void fitText();
    void linesOfTwoConditions();
    void removingTheFirstDropsTheConnector();
    void quoteInAValueStaysOneLiteral();
};

void TestRecordFilter::fitText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("35 to 30") << QStringLiteral("Celkem vč. DPH zaokrouhlené na celé") << 30
                              << QStringLiteral("Celkem vč. DPH zaokrouhlené ..");
    QTest::newRow("padded") << QStringLiteral("=") << 2 << QStringLiteral("= ");
    QTest::newRow("exact") << QStringLiteral("<>") << 2 << QStringLiteral("<>");
}

void TestRecordFilter::fitText() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, fitted);
    QCOMPARE(vrn::fitText(text, width), fitted);
}

void TestRecordFilter::linesOfTwoConditions() {
    FilterConditions c;
    c.add(FilterRelation::First, field("Castka"), QStringLiteral(">"), QStringLiteral("1000"));
    c.add(FilterRelation::And, field("Cele_jmeno"), QStringLiteral("="), QStringLiteral("Novák"));
    QCOMPARE(c.expression(), QStringList({"Castka>1000", "AND Cele_jmeno='Novák'"}));
    QCOMPARE(c.shown().at(0), QStringLiteral("     ") +
                                  vrn::fitText(QStringLiteral("Částka:"), 30) +
                                  QStringLiteral(" >  1000"));
    QCOMPARE(c.shown().at(1), QStringLiteral("   A ") +
                                  vrn::fitText(QStringLiteral("Jméno zákazníka:"), 30) +
                                  QStringLiteral(" =  'Novák'"));
    c.add(FilterRelation::Or, field("Pocatek"), QStringLiteral(">="), QStringLiteral("01.03.2008"));
    QCOMPARE(c.expression().at(2), QStringLiteral("OR  Pocatek>='01.03.2008'"));
    QVERIFY(c.shown().at(2).startsWith(QStringLiteral("NEBO ")));
    QCOMPARE(c.filterText(),
             QStringLiteral("Castka>1000\nAND Cele_jmeno='Novák'\nOR  Pocatek>='01.03.2008'"));
}

void TestRecordFilter::removingTheFirstDropsTheConnector() {
    FilterConditions c;
    c.add(FilterRelation::First, field("Castka"), QStringLiteral(">"), QStringLiteral("1"));
    c.add(FilterRelation::Or, field("Kauce"), QStringLiteral("<"), QStringLiteral("2"));
    c.add(FilterRelation::And, field("Sleva"), QStringLiteral("="), QStringLiteral("3"));
    c.removeAt(0);
    QCOMPARE(c.expression(), QStringList({"Kauce<2", "AND Sleva=3"}));
    QVERIFY(c.shown().at(0).startsWith(QStringLiteral("     Kauce:")));
    QVERIFY(c.shown().at(1).startsWith(QStringLiteral("   A Sleva:")));
    c.removeAt(1);
    c.removeAt(0);
    QCOMPARE(c.size(), 0);
}

void TestRecordFilter::quoteInAValueStaysOneLiteral() {
    TempDatabase tmp;
    Table t(tmp.db, contracts());
    t.open();
    for (const char* name : {"O'Brien", "Obrien"}) {
        t.insert();
        t.field(QStringLiteral("Cele_jmeno")).setAsString(QString::fromLatin1(name));
        t.post();
    }
    FilterConditions c;
    c.add(FilterRelation::First, field("Cele_jmeno"), QStringLiteral("="),
          QStringLiteral("O'Brien"));
    QVERIFY(c.shown().at(0).endsWith(QStringLiteral("'O'Brien'")));
    applyFilter(t, c.filterText(), false, false);
    QVERIFY(t.filtered());
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.field(QStringLiteral("Cele_jmeno")).asString(), QStringLiteral("O'Brien"));
    // A refused expression leaves the table unfiltered.
    QVERIFY_THROWS_EXCEPTION(Error, applyFilter(t, QStringLiteral("Castka>abc"), false, false));
    QVERIFY(!t.filtered());
    QCOMPARE(t.recordCount(), 2);
}

QTEST_GUILESS_MAIN(TestRecordFilter)
#include "test_recordfilter.moc"
