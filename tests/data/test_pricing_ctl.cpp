#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// Runs the built "vrnctl price" as an administrator or a script would.
class TestPricingCtl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void workedExample();
    void decimalPointAndHalfDay();
    void badInput_data();
    void badInput();

private:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };
    Result run(const QStringList& args);
    QString m_program;
};

TestPricingCtl::Result TestPricingCtl::run(const QStringList& args) {
    QProcess p;
    p.start(m_program, QStringList{QStringLiteral("price")} + args);
    Result r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestPricingCtl::initTestCase() {
    const QByteArray dir = qgetenv("VRN_BIN_DIR");
    QVERIFY2(!dir.isEmpty(), "VRN_BIN_DIR must point at the built programs");
    m_program = QString::fromLocal8Bit(dir) + QStringLiteral("/vrnctl");
    QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
}

void TestPricingCtl::workedExample() {
    const Result r = run({"--mode", "N", "--start", "05.03.2008 10:00", "--end",
                          "10.03.2008 10:00:00", "--day", "200", "--day3", "150", "--day5", "100",
                          "--accessory", "20", "--discount", "-50", "--vat", "19"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QJsonParseError error{};
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.size(), 14);
    QCOMPARE(o["WeekendPart"].toDouble(-1), 0.0);
    QCOMPARE(o["DayPart"].toDouble(), 400.0);
    QCOMPARE(o["ThirdDayPart"].toDouble(), 300.0);
    QCOMPARE(o["FifthDayPart"].toDouble(), 100.0);
    QCOMPARE(o["Special1Part"].toDouble(-1), 0.0);
    QCOMPARE(o["Special2Part"].toDouble(-1), 0.0);
    QCOMPARE(o["AccessoryPart"].toDouble(), 100.0);
    QCOMPARE(o["Total"].toDouble(), 850.0);
    QCOMPARE(o["PriceText"].toString(), QStringLiteral("850,0"));
    QCOMPARE(o["RoundingText"].toString(), QStringLiteral("0,0"));
    QCOMPARE(o["PriceWithVatText"].toString(), QStringLiteral("1011,5"));
    QCOMPARE(o["BillableDays"].toDouble(), 5.0);
    QCOMPARE(o["FormatDays"].toString(), QStringLiteral("5,000"));
    QCOMPARE(o["FormatDuration"].toString(), QStringLiteral("5 dní, 0 hodin a 0 minut"));
}

void TestPricingCtl::decimalPointAndHalfDay() {
    // Amounts with a decimal point or comma; missing amounts and mode count as 0 and N.
    const Result r = run({"--start", "5.3.2008 10:00", "--end", "5.3.2008 13:07", "--day", "200.65",
                          "--accessory", "20,5", "--vat", "20"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o["BillableDays"].toDouble(), 0.5);
    QCOMPARE(o["DayPart"].toDouble(), 100.325);
    QCOMPARE(o["AccessoryPart"].toDouble(), 10.25);
    QCOMPARE(o["PriceText"].toString(), QStringLiteral("110,5"));
    QCOMPARE(o["RoundingText"].toString(), QStringLiteral("-0,1"));
    QCOMPARE(o["PriceWithVatText"].toString(), QStringLiteral("132,5"));
    QCOMPARE(o["FormatDuration"].toString(), QStringLiteral("0 dní, 3 hodin a 7 minut"));
    QCOMPARE(o["FormatDays"].toString(), QStringLiteral("0,130"));
}

void TestPricingCtl::badInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    const QStringList dates{"--start", "05.03.2008 10:00", "--end", "06.03.2008 10:00"};
    QTest::newRow("amount") << dates + QStringList{"--day", "abc"}
                            << QStringLiteral("Nesprávně zadané číslo u --day");
    QTest::newRow("vat") << dates + QStringList{"--vat", "19,5"}
                         << QStringLiteral("Sazba DPH \u201e19,5\u201c není celé číslo.");
    QTest::newRow("mode") << dates + QStringList{"--mode", "X"}
                          << QStringLiteral("Neznámý způsob účtování");
    QTest::newRow("date") << QStringList{"--start", "31.02.2008 10:00", "--end", "06.03.2008 10:00"}
                          << QStringLiteral("Nesprávně zadané datum a čas u --start");
    QTest::newRow("missing end") << QStringList{"--start", "05.03.2008 10:00"}
                                 << QStringLiteral("Chybí konec pronájmu");
    QTest::newRow("unknown option")
        << dates + QStringList{"--dayz", "5"} << QStringLiteral("Neznámý parametr: --dayz");
}

void TestPricingCtl::badInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Result r = run(args);
    QVERIFY2(r.exitCode > 0, qPrintable(QString::number(r.exitCode)));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestPricingCtl)
#include "test_pricing_ctl.moc"
