/*
 * Feeds tables of numbers to isValidBirthNumber() and isValidCompanyNumber() and compares each
 * verdict with the expected one. Most rejected numbers break a single rule and are right
 * otherwise, so a failing row points to the rule at fault. Neither check needs a window or a
 * database.
 */
#include "registers/CzechIds.h"

#include <QtTest>

using namespace vrn;

class TestCzechIds : public QObject {
    Q_OBJECT
private slots:
    void birthNumbers_data();
    void birthNumbers();
    void companyNumbers_data();
    void companyNumbers();
};

void TestCzechIds::birthNumbers_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("man 1985") << QStringLiteral("850101/1233") << true;
    QTest::newRow("without slash") << QStringLiteral("8501011233") << true;
    QTest::newRow("blanks around the slash") << QStringLiteral("850101 / 1233") << true;
    // 8501011233 is divisible by 11; one more leaves remainder 1.
    QTest::newRow("check digit off by one") << QStringLiteral("850101/1234") << false;
    // Month 51 is January with 50 added.
    QTest::newRow("woman +50") << QStringLiteral("855101/1238") << true;
    QTest::newRow("+20 from 2004 on") << QStringLiteral("052101/1238") << true;
    // The number is divisible by 11, so only month 21 in a year before 2004 can reject it.
    QTest::newRow("+20 before 2004") << QStringLiteral("852101/1235") << false;
    QTest::newRow("woman 2004") << QStringLiteral("045315/1237") << true;
    QTest::newRow("woman +70 in 2004") << QStringLiteral("047315/1239") << true;
    QTest::newRow("woman +70 in 1975") << QStringLiteral("757512/1235") << false;
    // Also divisible by 11, which leaves the impossible date as the reason.
    QTest::newRow("30 February") << QStringLiteral("850230/1236") << false;
    QTest::newRow("nine digits 1953") << QStringLiteral("530101/123") << true;
    QTest::newRow("nine digits 1954") << QStringLiteral("540101/123") << false;
    QTest::newRow("nine digits, bad date") << QStringLiteral("531301/123") << false;
    // The first nine digits, 700101104, leave remainder 10 when divided by 11, and the last digit
    // is 0. The whole number is not divisible by 11, so this passes only by the exception.
    QTest::newRow("remainder 10, last 0, 1970") << QStringLiteral("700101/1040") << true;
    // 100101110 leaves remainder 10 as well, but the exception does not reach 2010.
    QTest::newRow("remainder 10, last 0, 2010") << QStringLiteral("100101/1100") << false;
    QTest::newRow("letters") << QStringLiteral("85010A/1233") << false;
    QTest::newRow("too short") << QStringLiteral("850101/12") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestCzechIds::birthNumbers() {
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(isValidBirthNumber(number), valid);
}

void TestCzechIds::companyNumbers_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << QStringLiteral("25596641") << true;
    // Weights 8 down to 2 on the first seven digits give 158, remainder 4 by 11, and 11 - 4 = 7 is
    // the last digit.
    QTest::newRow("valid 2") << QStringLiteral("45271887") << true;
    QTest::newRow("wrong check digit") << QStringLiteral("25596642") << false;
    // The weighted sum is 8 + 14 = 22, remainder 0, where 11 - 0 would not fit one digit.
    QTest::newRow("remainder 0 gives 1") << QStringLiteral("10000071") << true;
    QTest::newRow("remainder 0, digit 0") << QStringLiteral("10000070") << false;
    // Here the sum is 8 + 4 = 12, remainder 1.
    QTest::newRow("remainder 1 gives 0") << QStringLiteral("10000020") << true;
    QTest::newRow("remainder 1, digit 1") << QStringLiteral("10000021") << false;
    // Read as 00000019: the sum is 2, and 11 - 2 = 9.
    QTest::newRow("short, padded with zeros") << QStringLiteral("19") << true;
    QTest::newRow("blanks around") << QStringLiteral(" 25596641 ") << true;
    QTest::newRow("nine digits") << QStringLiteral("255966410") << false;
    QTest::newRow("letter") << QStringLiteral("2559664A") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestCzechIds::companyNumbers() {
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(isValidCompanyNumber(number), valid);
}

QTEST_GUILESS_MAIN(TestCzechIds)
#include "test_czechids.moc"
