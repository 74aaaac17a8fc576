/*
 * Checks the conversion between Czech date texts, QDateTime and day numbers, doubles that count
 * days from 30.12.1899 with the time as the fraction. Two tables drive the parser and the round
 * trip, and the remaining slots cover rounding, formatting and a local time that a clock change
 * skips. The last slot changes the process-wide TZ variable and puts it back at its end.
 */
#include "base/DateTimeText.h"

#include <QTest>

#include <ctime>

using namespace vrn;

class TestDateTimeText : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void roundTrip_data();
    void roundTrip();
    void fromValueRoundsToMillisecond();
    void texts();
    void daylightSavingGapKeepsValue();
};

void TestDateTimeText::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("epoch") << QStringLiteral("30.12.1899") << true << 0.0;
    QTest::newRow("empty date") << QStringLiteral("01.01.1900") << true << 2.0;
    QTest::newRow("empty date with time") << QStringLiteral("01.01.1900 00:00:00") << true << 2.0;
    QTest::newRow("date") << QStringLiteral("05.03.2008") << true << 39512.0;
    QTest::newRow("short date") << QStringLiteral("5.3.2008") << true << 39512.0;
    // 18:00 is three quarters of a day, hence .75 after the day number 39512.
    QTest::newRow("minutes") << QStringLiteral("05.03.2008 18:00") << true << 39512.75;
    // 6 hours and 36 seconds are 21636 seconds, divided by the 86400 of a day.
    QTest::newRow("seconds") << QStringLiteral("5.3.2008 6:00:36") << true
                             << 39512 + 21636.0 / 86400;
    QTest::newRow("blanks around") << QStringLiteral(" 05.03.2008  12:00 ") << true << 39512.5;
    QTest::newRow("leap day") << QStringLiteral("29.02.2008") << true << 39507.0;
    QTest::newRow("no leap day") << QStringLiteral("29.02.2007") << false << 0.0;
    QTest::newRow("month 13") << QStringLiteral("01.13.2008") << false << 0.0;
    QTest::newRow("hour 24") << QStringLiteral("01.01.2008 24:00") << false << 0.0;
    QTest::newRow("minute 60") << QStringLiteral("01.01.2008 10:60") << false << 0.0;
    QTest::newRow("two-digit year") << QStringLiteral("01.01.08") << false << 0.0;
    QTest::newRow("iso") << QStringLiteral("2008-03-05") << false << 0.0;
    QTest::newRow("trailing text") << QStringLiteral("05.03.2008 10:00 x") << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
}

void TestDateTimeText::parse() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The preset value must survive a refused text, which proves that the parser writes its output
    // only on success.
    double out = -1;
    QCOMPARE(parseCzechDateTime(text, out), ok);
    if (ok)
        QCOMPARE(out, value);
    else
        QCOMPARE(out, -1.0);
}

void TestDateTimeText::roundTrip_data() {
    QTest::addColumn<QDateTime>("dt");
    QTest::newRow("afternoon") << QDateTime(QDate(2008, 3, 5), QTime(13, 59, 59));
    QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    // The last millisecond is the closest case to the next day; rounding coarser than a
    // millisecond would change the date.
    QTest::newRow("last ms of a day") << QDateTime(QDate(2011, 7, 1), QTime(23, 59, 59, 999));
    QTest::newRow("before the epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
}

void TestDateTimeText::roundTrip() {
    QFETCH(QDateTime, dt);
    const double value = toDayNumber(dt);
    QCOMPARE(fromDayNumber(value), dt);
    // The overload taking date and time separately must give the identical double, so callers can
    // mix the two forms.
    QCOMPARE(toDayNumber(dt.date(), dt.time()), value);
}

void TestDateTimeText::fromValueRoundsToMillisecond() {
    // 10:00 is not exact in binary; its value must still give 10:00:00.000, not 09:59:59.999.
    const double tenOClock = 39512 + 10.0 / 24;
    QCOMPARE(fromDayNumber(tenOClock), QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
    // Within half a millisecond before midnight rounds into the next day.
    QCOMPARE(fromDayNumber(39513 - 0.0004 / 86400), QDateTime(QDate(2008, 3, 6), QTime(0, 0)));
    // The continuous scale: 06:00 on the day before the epoch is -0.75.
    QCOMPARE(toDayNumber(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -0.75);
    // NaN has no date and gives an invalid QDateTime, which callers can detect with isValid.
    QVERIFY(!fromDayNumber(qQNaN()).isValid());
}

void TestDateTimeText::texts() {
    double v = 0;
    QVERIFY(parseCzechDateTime(QStringLiteral("1.3.2008 0:00:00"), v));
    QCOMPARE(formatCzechDateTime(v), QStringLiteral("01.03.2008 00:00:00"));
    // Formatting a date cuts the time off: 0.99 of a day later is still 1 March, where rounding
    // would give 2 March.
    QCOMPARE(formatCzechDate(v + 0.99), QStringLiteral("01.03.2008"));
    QCOMPARE(formatCzechDateTime(39512 + 10.0 / 24 + 59.0 / 1440),
             QStringLiteral("05.03.2008 10:59:00"));
    QCOMPARE(formatCzechDateTime(2), QStringLiteral("01.01.1900 00:00:00"));
}

void TestDateTimeText::daylightSavingGapKeepsValue() {
    // 30.3.2008 02:30 does not exist in Prague; the stored value must survive a round trip.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Prague");
    // The C library takes over a changed TZ when tzset is called, so the call has to precede the
    // conversions.
    tzset();
    double value = 0;
    QVERIFY(parseCzechDateTime(QStringLiteral("30.03.2008 02:30"), value));
    const QDateTime dt = fromDayNumber(value);
    QCOMPARE(dt.date(), QDate(2008, 3, 30));
    // A time pushed out of the gap to 03:30 would fail here, and the value computed from it below
    // would differ.
    QCOMPARE(dt.time(), QTime(2, 30));
    QCOMPARE(toDayNumber(dt), value);
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. Testing isNull restores the right one of the two states.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

QTEST_GUILESS_MAIN(TestDateTimeText)
#include "test_money_datetime.moc"
