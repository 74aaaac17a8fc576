// The Code 128 encoder of the goods labels and the goods barcode text it is fed with.
#include "registers/GoodsBarcode.h"
#include "reports/Code128.h"

#include <QPainter>
#include <QtTest>

#include <set>

using namespace vrn;

using Values = std::vector<int>;
Q_DECLARE_METATYPE(Values)

class TestCode128 : public QObject {
    Q_OBJECT
private slots:
    void patternTable();
    void symbolValues_data();
    void symbolValues();
    void refusesWhatItCannotEncode();
    void pictureIsBarsOnly();
    void goodsText_data();
    void goodsText();
};

// Every symbol is three bars and three spaces over eleven modules (the stop: four bars over
// thirteen) with an even number of bar modules; no two symbols are alike. A mistyped digit
// in the table breaks one of these.
void TestCode128::patternTable() {
    std::set<QByteArray> seen;
    for (int v = 0; v <= Code128::Stop; ++v) {
        const QByteArray p(Code128::pattern(v));
        QCOMPARE(p.size(), v == Code128::Stop ? 7 : 6);
        int bars = 0, spaces = 0;
        for (int i = 0; i < p.size(); ++i) {
            const int w = p.at(i) - '0';
            QVERIFY2(w >= 1 && w <= 4, p.constData());
            (i % 2 == 0 ? bars : spaces) += w;
        }
        QCOMPARE(bars + spaces, v == Code128::Stop ? 13 : 11);
        QVERIFY2(bars % 2 == 0, qPrintable(QString::number(v)));
        QVERIFY2(seen.insert(p).second, qPrintable(QString::number(v)));
    }
    QCOMPARE(QByteArray(Code128::pattern(Code128::Stop + 1)), QByteArray());
}

// Expected values worked out by hand: B characters are ASCII - 32, C symbols digit pairs, the
// check is (start + sum of position × value) mod 103.
void TestCode128::symbolValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Values>("values");
    // 104 + 17 + 2·18 + 3·13 + 4·19 + 5·20 + 6·21 = 498 ≡ 86
    QTest::newRow("goods code in B")
        << QStringLiteral("12-345") << Values{104, 17, 18, 13, 19, 20, 21, 86, 106};
    QTest::newRow("two digits alone in C") << QStringLiteral("12") << Values{105, 12, 14, 106};
    QTest::newRow("three digits stay in B")
        << QStringLiteral("123") << Values{104, 17, 18, 19, 8, 106};
    QTest::newRow("four digits in C") << QStringLiteral("1234") << Values{105, 12, 34, 82, 106};
    // An odd leading run: pairs in C, the last digit after a switch to B.
    QTest::newRow("odd run at start")
        << QStringLiteral("12345") << Values{105, 12, 34, 100, 21, 54, 106};
    // Six digits inside the text are worth a switch to C.
    QTest::newRow("long number after the dash")
        << QStringLiteral("7-123456") << Values{104, 23, 13, 99, 12, 34, 56, 77, 106};
    // An odd run at the end: its first digit in B, the rest in pairs.
    QTest::newRow("odd run at end")
        << QStringLiteral("A-12345") << Values{104, 33, 13, 17, 99, 23, 45, 68, 106};
    // Four digits in the middle are not worth two switches.
    QTest::newRow("short run inside")
        << QStringLiteral("1-2345-6") << Values{104, 17, 13, 18, 19, 20, 21, 13, 22, 49, 106};
}

void TestCode128::symbolValues() {
    QFETCH(QString, text);
    QFETCH(Values, values);
    const Code128 code = Code128::encode(text);
    QCOMPARE(code.values(), values);
    QCOMPARE(code.checkValue(), values.at(values.size() - 2));
    // Eleven modules a symbol, thirteen for the stop, bar and space alternating.
    const std::vector<int> widths = code.widths();
    QCOMPARE(static_cast<int>(widths.size()), 6 * (static_cast<int>(values.size()) - 1) + 7);
    QCOMPARE(code.modules(), 11 * (static_cast<int>(values.size()) - 1) + 13);
}

void TestCode128::refusesWhatItCannotEncode() {
    QVERIFY(Code128::encode(QString()).isEmpty());
    QVERIFY(Code128::encode(QStringLiteral("12-ě")).isEmpty());
    QVERIFY(Code128::encode(QStringLiteral("a\tb")).isEmpty());
    QCOMPARE(Code128::encode(QStringLiteral("12-ě")).checkValue(), -1);
    QVERIFY(code128Picture(Code128(), 100).isNull());
}

// The picture is the quiet zones and the bars at `unit` units a module: ten modules of white
// either side, the bars' modules in between.
void TestCode128::pictureIsBarsOnly() {
    const Code128 code = Code128::encode(QStringLiteral("12-345"));
    const QPicture picture = code128Picture(code, 50, 4);
    QCOMPARE(picture.boundingRect(), QRect(0, 0, (code.modules() + 20) * 4, 50));
    QImage image(picture.boundingRect().size(), QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    const_cast<QPicture&>(picture).play(&p);
    p.end();
    // One scan line read back into runs: the quiet zones, then exactly the encoder's widths.
    std::vector<int> runs;
    bool dark = false;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb px = image.pixel(x, 25);
        QVERIFY(px == qRgb(0, 0, 0) || px == qRgb(255, 255, 255));
        const bool d = px == qRgb(0, 0, 0);
        if (d != dark) {
            runs.push_back(run);
            run = 0;
            dark = d;
        }
        ++run;
    }
    runs.push_back(run);
    QCOMPARE(runs.front(), 40);
    QCOMPARE(runs.back(), 40);
    std::vector<int> modules;
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        QCOMPARE(runs[i] % 4, 0);
        modules.push_back(runs[i] / 4);
    }
    QCOMPARE(modules, code.widths());
}

void TestCode128::goodsText_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << qint64(1) << qint64(1) << QStringLiteral("1-1");
    QTest::newRow("usual") << qint64(12) << qint64(345) << QStringLiteral("12-345");
    QTest::newRow("zero") << qint64(0) << qint64(7) << QStringLiteral("0-7");
    QTest::newRow("negative") << qint64(-3) << qint64(-40) << QStringLiteral("-3--40");
    QTest::newRow("large") << qint64(2147483647) << qint64(999999)
                           << QStringLiteral("2147483647-999999");
}

// The text is computed from the two numbers and read back to exactly them.
void TestCode128::goodsText() {
    QFETCH(qint64, code);
    QFETCH(qint64, number);
    QFETCH(QString, text);
    const GoodsBarcode key{code, number};
    QCOMPARE(key.text(), text);
    QCOMPARE(GoodsBarcode::parse(text), std::optional<GoodsBarcode>(key));
    QCOMPARE(GoodsBarcode::parse(QLatin1Char(' ') + text + QLatin1Char('\n')),
             std::optional<GoodsBarcode>(key));
    QVERIFY(!Code128::encode(text).isEmpty());
    // Nothing else reads as an item.
    for (const char* other : {"", "12", "12-", "-12", "12-3-4", "12 345", "12-34a", "a-1", "12--",
                              "1234567890123456789-1", "12=345"})
        QVERIFY2(!GoodsBarcode::parse(QString::fromLatin1(other)), other);
    QCOMPARE(GoodsBarcode::parse(QStringLiteral("007-010")),
             std::optional<GoodsBarcode>(GoodsBarcode{7, 10}));
}

QTEST_GUILESS_MAIN(TestCode128)
#include "test_code128.moc"
