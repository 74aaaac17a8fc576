/*
 * Checks how a chosen period, date basis and kind of contract turn into the text of a filter
 * condition, without touching a database. A quick period first becomes a pair of date texts, and
 * the kind becomes a condition of its own; contractFilterText then joins that condition with the
 * range. Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for
 * each row. Enumerations travel through the rows as int and are cast back in the test, so no
 * metatype has to be declared for them.
 */
#include "base/Error.h"
#include "contracts/ContractFilter.h"

#include <QtTest>

using namespace vrn;

class TestContractFilter : public QObject {
    Q_OBJECT
private slots:
    void quickPeriods_data();
    void quickPeriods();
    void typedAndNoDateLeaveTheFields();
    void filterText_data();
    void filterText();
    void overdueInvoicesAreThoseDueBeforeToday();
    void rangeThatIsNoDateNamesTheField_data();
    void rangeThatIsNoDateNamesTheField();
};

void TestContractFilter::quickPeriods_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    const int today = int(ContractPeriod::Today);
    const int working = int(ContractPeriod::LastWorkingDay);
    const int month = int(ContractPeriod::ThisMonth);
    QTest::newRow("today") << today << QDate(2008, 3, 10) << "10.03.2008 00:00:00"
                           << "10.03.2008 23:59:59";
    // 10 March 2008 is a Monday, so the last working day lies three days back, on Friday 7 March.
    // The Sunday row below reaches the same Friday by going back two days.
    QTest::newRow("monday gives friday") << working << QDate(2008, 3, 10) << "07.03.2008 00:00:00"
                                         << "07.03.2008 23:59:59";
    QTest::newRow("sunday gives friday") << working << QDate(2008, 3, 9) << "07.03.2008 00:00:00"
                                         << "07.03.2008 23:59:59";
    QTest::newRow("tuesday gives monday") << working << QDate(2008, 3, 11) << "10.03.2008 00:00:00"
                                          << "10.03.2008 23:59:59";
    // 29 December 2008 is a Monday as well. The step goes back over the weekend alone and stops at
    // Friday 26 December, although that day is a public holiday.
    QTest::newRow("new year's day back over the weekend")
        << working << QDate(2008, 12, 29) << "26.12.2008 00:00:00"
        << "26.12.2008 23:59:59";
    // The month always runs to its real last day, whatever day today is: 10 February 2008 gives
    // the 29th, while the row for 2009 gives the 28th.
    QTest::newRow("leap february") << month << QDate(2008, 2, 10) << "01.02.2008 00:00:00"
                                   << "29.02.2008 23:59:59";
    QTest::newRow("plain february") << month << QDate(2009, 2, 28) << "01.02.2009 00:00:00"
                                    << "28.02.2009 23:59:59";
    QTest::newRow("december") << month << QDate(2008, 12, 31) << "01.12.2008 00:00:00"
                              << "31.12.2008 23:59:59";
}

void TestContractFilter::quickPeriods() {
    QFETCH(int, period);
    QFETCH(QDate, today);
    const auto range = contractPeriodRange(ContractPeriod(period), today);
    // The result is optional, so it has to be checked before the two lines below dereference it.
    QVERIFY(range);
    QTEST(range->from, "from");
    QTEST(range->to, "to");
}

void TestContractFilter::typedAndNoDateLeaveTheFields() {
    // These two choices yield no range at all instead of an empty one, which lets a caller tell
    // that the typed fields are to be left alone.
    QVERIFY(!contractPeriodRange(ContractPeriod::Typed, QDate(2008, 3, 10)));
    QVERIFY(!contractPeriodRange(ContractPeriod::NoDate, QDate(2008, 3, 10)));
}

void TestContractFilter::filterText_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("basis");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const int typed = int(ContractPeriod::Typed);
    const int noDate = int(ContractPeriod::NoDate);
    // The last second belongs to the range whole.
    const QString start = "Pocatek>='01.03.2008 00:00:00' AND Pocatek<'05.03.2008 08:30:01'";
    // The upper bound is exclusive and one second past the typed end: 8:30 becomes 08:30:01, so a
    // contract ending at 08:30:00 exactly is still found.
    const QString end = "Konec>='01.03.2008 00:00:00' AND Konec<'05.03.2008 08:30:01'";
    // The test passes typed dates in this row too; with NoDate they must leave no trace, and only
    // the condition of the kind remains.
    QTest::newRow("invoices, no date")
        << noDate << int(ContractDateBasis::Both) << int(ContractKind::Invoices) << "Ukoncena=True";
    QTest::newRow("all, no date") << noDate << int(ContractDateBasis::Both)
                                  << int(ContractKind::All) << "";
    QTest::newRow("contracts by start")
        << typed << int(ContractDateBasis::Start) << int(ContractKind::Contracts)
        << "(" + start + ") AND Ukoncena=False";
    QTest::newRow("invoices by end")
        << typed << int(ContractDateBasis::End) << int(ContractKind::Invoices)
        << "(" + end + ") AND Ukoncena=True";
    // The outer parentheses keep the OR together. In the next row AND follows, which binds tighter
    // and would otherwise apply to the range of Konec alone.
    QTest::newRow("both dates, all kinds")
        << typed << int(ContractDateBasis::Both) << int(ContractKind::All)
        << "((" + start + ") OR (" + end + "))";
    QTest::newRow("unpaid by both")
        << typed << int(ContractDateBasis::Both) << int(ContractKind::Unpaid)
        << "((" + start + ") OR (" + end + ")) AND Ukoncena=True AND Zaplacena=False";
}

void TestContractFilter::filterText() {
    QFETCH(int, period);
    QFETCH(int, basis);
    QFETCH(int, kind);
    // The kind's condition is built first and handed over as finished text. No row uses Overdue,
    // the kind whose condition contains the day given here.
    const QString condition = contractTypeCondition(ContractKind(kind), QDate(2008, 3, 10));
    // A shortened time is written back in full.
    QTEST(contractFilterText(ContractPeriod(period), ContractDateBasis(basis), condition,
                             QStringLiteral("01.03.2008 00:00:00"),
                             QStringLiteral("5.3.2008 8:30")),
          "expected");
}

void TestContractFilter::overdueInvoicesAreThoseDueBeforeToday() {
    QCOMPARE(contractTypeCondition(ContractKind::Overdue, QDate(2008, 3, 10)),
             QStringLiteral("Ukoncena=True AND Zaplacena=False AND Splatna_dne<'10.03.2008'"));
}

void TestContractFilter::rangeThatIsNoDateNamesTheField_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("field");
    // This is what an input mask leaves when nothing was typed: separators and spaces, so a plain
    // test for an empty string would not catch it.
    QTest::newRow("empty mask") << "  .  .       :  :  "
                                << "05.03.2008 00:00:00"
                                << "Od data:";
    // The start is valid here, so the message has to name the second field.
    QTest::newRow("no such day") << "01.03.2008 00:00:00"
                                 << "30.02.2008 00:00:00"
                                 << "Do data:";
    QTest::newRow("hour 25") << "01.03.2008 25:00:00"
                             << "05.03.2008 00:00:00"
                             << "Od data:";
}

void TestContractFilter::rangeThatIsNoDateNamesTheField() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, field);
    try {
        // The date texts are parsed only for a Typed period with a range to build, and a bad one
        // must raise Error instead of giving a wider filter.
        contractFilterText(ContractPeriod::Typed, ContractDateBasis::Both, {}, from, to);
        QFAIL("a range that is no date was accepted");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("„") + field + QStringLiteral("“")),
                 qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestContractFilter)
#include "test_contractfilter.moc"
