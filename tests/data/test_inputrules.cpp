// The rules every window applies to typed amounts, counts, postcodes and texts before storing.
#include "base/InputRules.h"

#include <QtTest>

using namespace vrn;

// Holds the input checks to a fixed contract: a check returns an empty string for accepted text
// and a Czech message naming the field for refused text. Qt Test fills a table from the slot
// ending in _data, then runs the slot of the same name once per row, where QFETCH reads the
// columns by name. The checks get the raw text as typed, so blanks, signs and decimal marks are
// part of what the rows probe. No state is shared between the tests, so their order does not
// matter.
class TestInputRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void money_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sign");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("problem"); // empty: accepted
        const QString notAmount =
            QStringLiteral("Pole „Kauce“ neobsahuje platnou částku v Kč (zadejte např. 1250,50).");
        const QString decimals =
            QStringLiteral("Částka v poli „Kauce“ smí mít nejvýše dvě desetinná místa.");
        const QString negative = QStringLiteral("Částka v poli „Kauce“ nesmí být záporná.");
        // The sign rule travels through the table as a plain int and is cast back to Sign in
        // money(), so the enum needs no metatype declaration for QFETCH.
        const int any = int(Sign::Any), notNeg = int(Sign::NotNegative), pos = int(Sign::Positive);
        QTest::newRow("whole") << "500" << notNeg << false << "";
        // Blanks around an amount are tolerated, while the blank inside "1 000" below makes it
        // unreadable.
        QTest::newRow("two decimals") << " 12,34 " << notNeg << false << "";
        QTest::newRow("decimal point") << "12.5" << notNeg << false << "";
        QTest::newRow("comma only") << ",5" << notNeg << false << "";
        QTest::newRow("three decimals") << "12,345" << any << false << decimals;
        // Decimals are judged by value, not by length: the third digit of 12,300 is a zero and
        // loses nothing, while 12,001 would lose a thousandth and is refused.
        QTest::newRow("trailing zero decimals") << "12,300" << any << false << "";
        QTest::newRow("third decimal after zeros") << "12,001" << any << false << decimals;
        QTest::newRow("negative, any sign") << "-50" << any << false << "";
        QTest::newRow("negative deposit") << "-500" << notNeg << false << negative;
        // The minus character alone does not make an amount negative; the value is zero, which
        // NotNegative admits.
        QTest::newRow("minus zero") << "-0" << notNeg << false << "";
        QTest::newRow("zero where positive")
            << "0,00" << pos << false << "Částka v poli „Kauce“ musí být větší než nula.";
        QTest::newRow("doubled sign") << "--200" << any << false << notAmount;
        QTest::newRow("letters") << "abc" << any << false << notAmount;
        QTest::newRow("thousands blank") << "1 000" << any << false << notAmount;
        QTest::newRow("sign only") << "-" << any << false << notAmount;
        QTest::newRow("thirteen digits") << "1234567890123" << any << false << notAmount;
        // Text of blanks only counts as empty, and an empty field is a fault only when required is
        // set.
        QTest::newRow("empty") << "  " << notNeg << false << "";
        QTest::newRow("empty, required") << "" << notNeg << true << "Vyplňte pole „Kauce“.";
    }
    void money() {
        QFETCH(QString, text);
        QFETCH(int, sign);
        QFETCH(bool, required);
        QFETCH(QString, problem);
        // Compares the whole message, so a change of wording in the rule must be repeated in the
        // expected texts above.
        QCOMPARE(checkMoney(QStringLiteral("Kauce"), text, Sign(sign), required), problem);
    }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("top") << "99999" << true;
        QTest::newRow("above") << "100000" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("decimal") << "5,5" << false;
        QTest::newRow("plus") << "+5" << true;
        // Too large for a 64-bit integer; it must be refused as out of range, not wrapped into
        // some accepted number.
        QTest::newRow("huge") << "99999999999999999999999" << false;
        QTest::newRow("empty") << "" << true;
    }
    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Both bounds are inclusive: 0 and 99999 pass, -5 and 100000 do not.
        const QString why = checkWholeNumber(QStringLiteral("Interval revize"), text, 0, 99999);
        QCOMPARE(why.isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(why, QStringLiteral("Pole „Interval revize“ musí obsahovat celé číslo od 0 do "
                                         "99999."));
    }

    void postcodes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("five digits") << "11000" << true;
        QTest::newRow("with blank") << "110 00" << true;
        // The inner blank is allowed only after the third digit and only once; outer blanks do not
        // count.
        QTest::newRow("blanks around") << " 110 00 " << true;
        QTest::newRow("letters") << "abcdef" << false;
        QTest::newRow("four digits") << "1100" << false;
        QTest::newRow("blank misplaced") << "11 000" << false;
        QTest::newRow("two blanks") << "110  00" << false;
        QTest::newRow("six digits") << "110000" << false;
    }
    void postcodes() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(checkPostcode(QStringLiteral("PSČ"), text).isEmpty(), accepted);
    }

    void discounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hellers");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("discount") << "-50" << false << true;
        QTest::newRow("surcharge") << "+120" << false << true;
        QTest::newRow("bottom") << "-999" << false << true;
        QTest::newRow("top") << "999" << false << true;
        QTest::newRow("9999") << "9999" << false << false;
        QTest::newRow("-1000") << "-1000" << false << false;
        QTest::newRow("hellers in a register") << "10,5" << false << false;
        // Without hellers the decimal part itself is refused, even when it is zero and the value
        // is a whole 10.
        QTest::newRow("zero hellers in a register") << "10,00" << false << false;
        QTest::newRow("trailing zero in a contract") << "10,500" << true << true;
        QTest::newRow("hellers in a contract") << "-10,50" << true << true;
        // The limit of 999 applies to the full value, so one heller above it is already too much.
        QTest::newRow("just above in a contract") << "999,01" << true << false;
        QTest::newRow("three decimals in a contract") << "1,005" << true << false;
        QTest::newRow("letters") << "sleva" << false << false;
        QTest::newRow("empty") << "" << false << true;
    }
    void discounts() {
        QFETCH(QString, text);
        QFETCH(bool, hellers);
        QFETCH(bool, accepted);
        const QString why = checkDiscount(QStringLiteral("Sleva / přirážka"), text, hellers);
        QVERIFY2(why.isEmpty() == accepted, qPrintable(why));
        // Only the start of the message is fixed here; the remaining wording may differ between
        // the two modes.
        if (!accepted)
            QVERIFY(why.startsWith(QStringLiteral("Pole „Sleva / přirážka“ musí obsahovat")));
    }

    void lengths() {
        // Exactly 50 characters still fit. The letter ř takes two bytes in UTF-8, so a check that
        // counted bytes would see 100 and refuse.
        QVERIFY(checkLength(QStringLiteral("Poznámka"), QString(50, u'ř'), 50).isEmpty());
        QCOMPARE(checkLength(QStringLiteral("Poznámka"), QString(10000, u'a'), 50),
                 QStringLiteral("Text v poli „Poznámka“ je příliš dlouhý (10000 znaků); vejde se "
                                "nejvýše 50 znaků."));
    }
};

QTEST_GUILESS_MAIN(TestInputRules)
#include "test_inputrules.moc"
