/*
 * Pins down Czech ordering, case folding and Windows-1250 conversion. Ordering has a QString form
 * and a UTF-8 form that must give the same answer, so pairs are compared through both and in both
 * directions. A table of hand-picked pairs fixes the rules, a shuffled list shows that they
 * combine into one order, and random texts look for contradictions that an index could not
 * tolerate. The tests are independent of one another and need no files or database.
 */
#include "base/CzechText.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace vrn;

namespace {

// The comparisons are held to their sign, not their size, so results are reduced to -1, 0 or 1:
// for -7 this is 0 - 1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// Lengths are in bytes, so čaj counts 4. The named arrays keep the buffers alive while the
// pointers into them are in use.
int compareUtf8(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return czechCompareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

} // namespace

class TestCzechText : public QObject {
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void sortedList();
    void collationCallbackAndInvalidUtf8();
    void consistentOrderOnRandomTexts();
    void fold();
    void windows1250RoundTrip();
    void windows1250Replacement();
};

void TestCzechText::order_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    // č is a letter of its own, so cukr comes first although u sorts after a.
    QTest::newRow("c < č") << QStringLiteral("cukr") << QStringLiteral("čaj") << -1;
    QTest::newRow("č < d") << QStringLiteral("čaj") << QStringLiteral("dům") << -1;
    QTest::newRow("h < ch") << QStringLiteral("hrad") << QStringLiteral("chata") << -1;
    QTest::newRow("ch < i") << QStringLiteral("chata") << QStringLiteral("iglú") << -1;
    // ch is a single letter placed after h. Here c meets ch in first place, so the z that follows
    // no longer counts.
    QTest::newRow("cz < ch") << QStringLiteral("czech") << QStringLiteral("chata") << -1;
    QTest::newRow("c < ch") << QStringLiteral("c") << QStringLiteral("ch") << -1;
    QTest::newRow("CH capital") << QStringLiteral("CHATA") << QStringLiteral("hrad") << 1;
    QTest::newRow("Ch mixed") << QStringLiteral("Chata") << QStringLiteral("cHATA") << 0;
    QTest::newRow("r < ř") << QStringLiteral("rum") << QStringLiteral("Řeka") << -1;
    QTest::newRow("ř < s") << QStringLiteral("řeka") << QStringLiteral("sál") << -1;
    QTest::newRow("s < š") << QStringLiteral("Sára") << QStringLiteral("Šárka") << -1;
    QTest::newRow("z < ž") << QStringLiteral("zub") << QStringLiteral("žába") << -1;
    QTest::newRow("ž last") << QStringLiteral("žžž") << QStringLiteral("zzzz") << 1;
    QTest::newRow("case ignored") << QStringLiteral("ABC") << QStringLiteral("abc") << 0;
    QTest::newRow("case ignored, Czech")
        << QStringLiteral("ŽLUŤOUČKÝ") << QStringLiteral("žluťoučký") << 0;
    // Accents other than č ř š ž only break ties.
    QTest::newRow("á ties a") << QStringLiteral("máma") << QStringLiteral("mama") << 1;
    // The accent in second place would put máma later, but the last letters a and b differ, and a
    // letter difference outranks an accent.
    QTest::newRow("á primary equal") << QStringLiteral("máma") << QStringLiteral("mamb") << -1;
    QTest::newRow("ě after e") << QStringLiteral("Děti") << QStringLiteral("deti") << 1;
    QTest::newRow("ď primary d") << QStringLiteral("ďas") << QStringLiteral("dbát") << -1;
    QTest::newRow("ů primary u") << QStringLiteral("dům") << QStringLiteral("dun") << -1;
    QTest::newRow("ú < ů") << QStringLiteral("úl") << QStringLiteral("ůl") << -1;
    // The letters are equal, so accents decide from the left: ó against o in second place comes
    // before a against á in fourth.
    QTest::newRow("first accent decides") << QStringLiteral("kóta") << QStringLiteral("kotá") << 1;
    QTest::newRow("primary beats accent") << QStringLiteral("ábc") << QStringLiteral("abd") << -1;
    QTest::newRow("prefix shorter") << QStringLiteral("Nov") << QStringLiteral("Nováková") << -1;
    QTest::newRow("digits before letters") << QStringLiteral("9") << QStringLiteral("a") << -1;
    // Digits are compared one by one, not as a number: 1 is before 9.
    QTest::newRow("digits in order") << QStringLiteral("10") << QStringLiteral("9") << -1;
    QTest::newRow("blank before digit") << QStringLiteral(" 1") << QStringLiteral("0") << -1;
    QTest::newRow("punctuation before digit") << QStringLiteral("-5") << QStringLiteral("0") << -1;
    // The blank takes part in the comparison: in second place it stands against b and is lower.
    QTest::newRow("blank before letter") << QStringLiteral("a b") << QStringLiteral("ab") << -1;
    QTest::newRow("empty") << QString() << QStringLiteral("a") << -1;
    QTest::newRow("both empty") << QString() << QString() << 0;
    QTest::newRow("other script after z") << QStringLiteral("ж") << QStringLiteral("žžž") << 1;
    // One emoji is two UTF-16 units but four UTF-8 bytes, so this also checks that both forms rank
    // it alike.
    QTest::newRow("emoji after letters")
        << QStringLiteral("\U0001F600") << QStringLiteral("ž") << 1;
}

void TestCzechText::order() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(sign(czechCompare(a, b)), expected);
    // Swapping the arguments has to flip the sign, and an expected 0 stays 0.
    QCOMPARE(sign(czechCompare(b, a)), -expected);
    QCOMPARE(sign(compareUtf8(a, b)), expected);
    QCOMPARE(sign(compareUtf8(b, a)), -expected);
}

void TestCzechText::sortedList() {
    // No two entries compare equal, so there is a single correct result after sorting.
    const QStringList expected = {
        QStringLiteral("  mezera"), QStringLiteral("123"),     QStringLiteral("Ada"),
        QStringLiteral("Áda"),      QStringLiteral("Bára"),    QStringLiteral("cukr"),
        QStringLiteral("čaj"),      QStringLiteral("Čech"),    QStringLiteral("dům"),
        QStringLiteral("Dvořák"),   QStringLiteral("hrad"),    QStringLiteral("Hůrka"),
        QStringLiteral("chata"),    QStringLiteral("Chrudim"), QStringLiteral("iglú"),
        QStringLiteral("Ivan"),     QStringLiteral("rum"),     QStringLiteral("Řeka"),
        QStringLiteral("Sára"),     QStringLiteral("Šárka"),   QStringLiteral("Ťapka"),
        QStringLiteral("tyč"),      QStringLiteral("zub"),     QStringLiteral("žába"),
    };
    QStringList shuffled = expected;
    // The starting order differs from run to run; the result must not depend on it.
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    std::stable_sort(shuffled.begin(), shuffled.end(),
                     [](const QString& a, const QString& b) { return compareUtf8(a, b) < 0; });
    QCOMPARE(shuffled, expected);
}

void TestCzechText::collationCallbackAndInvalidUtf8() {
    const QByteArray a = QStringLiteral("Šárka").toUtf8();
    const QByteArray b = QStringLiteral("Sára").toUtf8();
    QVERIFY(czechCollationCallback(nullptr, int(a.size()), a.constData(), int(b.size()),
                                   b.constData()) > 0);
    // Only the given lengths count, not the terminating zero.
    QCOMPARE(czechCollationCallback(nullptr, 3, "abcX", 3, "ABCY"), 0);
    // Invalid and truncated UTF-8 sort after letters and keep the order antisymmetric.
    const char bad[] = "a\xC4";    // truncated č
    // z is not a hexadecimal digit, so the escape ends at 80 and the array holds a, the stray byte
    // and z.
    const char stray[] = "a\x80z"; // stray continuation byte
    QVERIFY(czechCompareUtf8(bad, 2, "az", 2) > 0);
    QVERIFY(czechCompareUtf8("az", 2, bad, 2) < 0);
    QVERIFY(czechCompareUtf8(stray, 3, bad, 2) < 0);
    QVERIFY(czechCompareUtf8(bad, 2, stray, 3) > 0);
    QCOMPARE(czechCompareUtf8(stray, 3, stray, 3), 0);
}

void TestCzechText::consistentOrderOnRandomTexts() {
    // Texts from letters that meet at the tricky places (c/ch, accents, case, blanks, digits):
    // both entry points must agree and the order must be a total preorder, as an index needs.
    const QString alphabet = QStringLiteral("cChHčáaAzž 1.ěeřr");
    // A fixed seed repeats the same texts in each run, so a failure can be reproduced.
    QRandomGenerator rng(20080305);
    QStringList texts;
    for (int i = 0; i < 300; ++i) {
        QString t;
        // Lengths run from 0 to 5, which lets empty and repeated texts turn up among the 300.
        const int len = rng.bounded(6);
        for (int k = 0; k < len; ++k)
            t += alphabet.at(rng.bounded(int(alphabet.size())));
        texts << t;
    }
    // All 90,000 ordered pairs are tried, including each text with itself; there s must equal -s,
    // so it can only be 0.
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            const int s = sign(czechCompare(a, b));
            QCOMPARE(sign(compareUtf8(a, b)), s);
            QCOMPARE(sign(czechCompare(b, a)), -s);
        }
    }
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return czechCompare(a, b) < 0; });
    // Sorted, every later text compares greater or equal to every earlier one (transitivity).
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Comparing neighbours alone would miss a cycle such as a before b, b before c, c before
        // a.
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (czechCompare(texts[i], texts[j]) > 0)
                QFAIL(qPrintable(texts[i] + QStringLiteral(" > ") + texts[j]));
        }
    }
}

void TestCzechText::fold() {
    QCOMPARE(czechFold(QStringLiteral("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY")),
             QStringLiteral("příliš žluťoučký kůň úpěl ďábelské ódy"));
    // Texts that compare as equal, like this pair in the order table, must also fold to the same
    // text.
    QCOMPARE(czechFold(QStringLiteral("Chata")), czechFold(QStringLiteral("cHATA")));
}

void TestCzechText::windows1250RoundTrip() {
    const QString text = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const QByteArray bytes = toWindows1250(text);
    QCOMPARE(bytes.size(), text.size());
    // A few known code points: ř = 0xF8, ž = 0x9E, ť = 0x9D, ů = 0xF9, ď = 0xEF.
    QCOMPARE(quint8(bytes.at(1)), quint8(0xF8));
    // Příliš fills 0 to 5 and the blank 6, so ž is at 7. The cast is needed where char is signed:
    // 0x9E would read as -98.
    QCOMPARE(quint8(bytes.at(7)), quint8(0x9E));
    QCOMPARE(quint8(bytes.at(10)), quint8(0x9D));
    QCOMPARE(quint8(bytes.at(18)), quint8(0xF9));
    QCOMPARE(quint8(bytes.at(26)), quint8(0xEF));
    QCOMPARE(fromWindows1250(bytes), text);
    const QString upper = text.toUpper() + QStringLiteral(" € „uvozovky“ – §");
    QCOMPARE(fromWindows1250(toWindows1250(upper)), upper);
    QCOMPARE(toWindows1250(QStringLiteral("plain ASCII")), QByteArray("plain ASCII"));
    QCOMPARE(fromWindows1250(QByteArray()), QString());
}

void TestCzechText::windows1250Replacement() {
    // Ж and the emoji have no Windows-1250 code and give one question mark each, although the
    // emoji is two UTF-16 units. é exists as 0xE9.
    QCOMPARE(toWindows1250(QStringLiteral("a\u0416b\U0001F600c\u00e9")), QByteArray("a?b?c\xE9"));
    // 0x98 is not defined in Windows-1250.
    QCOMPARE(fromWindows1250(QByteArray("x\x98y")), QStringLiteral("x\uFFFDy"));
}

QTEST_GUILESS_MAIN(TestCzechText)
#include "test_czechtext.moc"
