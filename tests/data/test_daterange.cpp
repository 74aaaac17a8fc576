// Both filters read their "Od data:" / "Do data:" fields by one rule: a field that is no date is
// named, an end before the start is refused, and the last second belongs to the range.
#include "base/DateRange.h"
#include "base/Error.h"
#include "cash/CashFilter.h"
#include "contracts/ContractFilter.h"

#include <QtTest>

using namespace vrn;

// Runs typed date ranges and ready-made periods through the cash filter and the contract filter
// and compares the texts they produce. QtTest calls each test slot once per row of the slot with
// the same name plus "_data", and QFETCH picks the values up by column name, so the column names
// and the fetched variables must match. The current day is passed in as a value, so no result
// depends on the clock. The rows share no state and can run in any order.
class TestDateRange : public QObject {
    Q_OBJECT
private slots:
    void bothFilters_data();
    void bothFilters();
    void quickPeriods_data();
    void quickPeriods();
};

void TestDateRange::bothFilters_data() {
    QTest::addColumn<bool>("cash");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("clause"); // the date clause, or the refusal's message
    const QString reversed =
        "Konec období (01.03.2008 23:59:59) je před jeho počátkem (02.03.2008 00:00:00).";
    const QString noDay = "Pole „Do data:“ neobsahuje platné datum a čas (30.02.2008). Zadejte "
                          "je ve tvaru DD.MM.RRRR HH:MM:SS.";
    // Four input pairs run once per filter, which gives eight rows; the expected clauses differ
    // only in the column name.
    for (const bool cash : {true, false}) {
        const QString column = cash ? "Datum_cas" : "Pocatek";
        const QString tag = cash ? "cash: " : "contracts: ";
        QTest::newRow(qPrintable(tag + "reversed")) << cash << "02.03.2008 00:00:00"
                                                    << "01.03.2008 23:59:59" << reversed;
        // 30.02.2008 has the right shape but is no calendar day, and the message must quote it as
        // typed.
        QTest::newRow(qPrintable(tag + "no such day")) << cash << "01.03.2008 00:00:00"
                                                       << "30.02.2008" << noDay;
        // The upper bound is exclusive and one second past the typed end, so equal ends of
        // 08:00:00 still select that second: >= 08:00:00 and < 08:00:01.
        QTest::newRow(qPrintable(tag + "one moment"))
            << cash << "1.3.2008 8:00"
            << "01.03.2008 08:00:00"
            << column + ">='01.03.2008 08:00:00' AND " + column + "<'01.03.2008 08:00:01'";
        // The added second carries through day, month and year: 31.12.2008 23:59:59 becomes
        // 01.01.2009 00:00:00.
        QTest::newRow(qPrintable(tag + "last second of a year"))
            << cash << "31.12.2008 00:00:00"
            << "31.12.2008 23:59:59"
            << column + ">='31.12.2008 00:00:00' AND " + column + "<'01.01.2009 00:00:00'";
    }
}

void TestDateRange::bothFilters() {
    QFETCH(bool, cash);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, clause);
    QString text;
    // A refusal arrives as an exception; its message lands in the same variable as a clause, so
    // one comparison serves both kinds of row.
    try {
        text = cash ? cashFilterExpression(CashTimeView::Typed, CashTypeView::NoFilter, from, to)
                    : contractFilterText(ContractPeriod::Typed, ContractDateBasis::Start, {}, from,
                                         to);
    } catch (const Error& e) {
        text = e.message();
    }
    if (!cash && text.startsWith(u'('))
        text = text.mid(1, text.size() - 2); // the contract filter brackets its date clause
    QCOMPARE(text, clause);
}

void TestDateRange::quickPeriods_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("lastWorkingDay");
    QTest::addColumn<QString>("month");
    // 10 March 2008 is a Monday, so the last working day skips the weekend back to Friday the 7th.
    QTest::newRow("Monday") << QDate(2008, 3, 10) << QDate(2008, 3, 7)
                            << "01.03.2008 00:00:00 … 31.03.2008 23:59:59";
    QTest::newRow("Sunday") << QDate(2008, 3, 9) << QDate(2008, 3, 7)
                            << "01.03.2008 00:00:00 … 31.03.2008 23:59:59";
    QTest::newRow("Tuesday, leap February")
        << QDate(2008, 2, 12) << QDate(2008, 2, 11) << "01.02.2008 00:00:00 … 29.02.2008 23:59:59";
    // The working day falls in the old year while the month is still taken from today.
    QTest::newRow("New Year's Day")
        << QDate(2009, 1, 1) << QDate(2008, 12, 31) << "01.01.2009 00:00:00 … 31.01.2009 23:59:59";
}

void TestDateRange::quickPeriods() {
    QFETCH(QDate, today);
    QFETCH(QDate, lastWorkingDay);
    QFETCH(QString, month);
    // The qualifier is needed because the fetched local variable hides the function of the same
    // name.
    QCOMPARE(vrn::lastWorkingDay(today), lastWorkingDay);
    const DateRangeText m = monthRange(today);
    QCOMPARE(m.from + QStringLiteral(" … ") + m.to, month);
    // Both filters offer the same periods.
    const auto cashMonth =
        cashViewRange(CashTimeView::ThisMonth, QDateTime(today, QTime(9, 0)), {});
    const auto contractMonth = contractPeriodRange(ContractPeriod::ThisMonth, today);
    // A failed QVERIFY leaves the slot, so the dereferences below are not reached with an empty
    // result.
    QVERIFY(cashMonth && contractMonth);
    QCOMPARE(cashMonth->from + QStringLiteral(" … ") + cashMonth->to, month);
    QCOMPARE(contractMonth->from + QStringLiteral(" … ") + contractMonth->to, month);
}

QTEST_GUILESS_MAIN(TestDateRange)
#include "test_daterange.moc"
