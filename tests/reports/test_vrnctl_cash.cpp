// The cash state since the last closing without a window: "vrnctl cash" and the cash-state
// sheet print the same figures a closing at that moment would store.
#include "ReportsFixture.h"

#include "cash/CashState.h"
#include "reports/Catalogue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace vrn;

namespace {

// The -1 stays when the program did not start or did not finish in time, -2 marks a crash; neither
// can be mistaken for the 0 of a success.
struct Run {
    int rc = -1;
    QString out;
    QString err;
};

Run vrnctl(const QStringList& args) {
    QProcess p;
    // VRN_BIN_DIR has to be set by whoever starts the test; without it the path would be /vrnctl
    // in the root directory.
    p.start(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"), args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    // The exit code has a meaning only after a normal exit, so the way the program ended is asked
    // first.
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString pdfText(const QString& file) {
    QProcess p;
    // -layout keeps the printed columns side by side, and "-" sends the text to standard output
    // instead of a file. If the program fails the text is empty, and the searches in it fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A closing at 01.03.2008 18:00:00 with the result 300; a record before it and one at its very
// moment belong to it. After it: the book of one day of every kind.
struct Till : ReportsFixture {
    Till() {
        // Amount and VAT rate go in separately; the state counts them together, so 100 at 19 % is
        // 119,00 and 50 at 9 % is 54,50.
        const auto cash = [this](const char* when, const char* type, const char* amount,
                                 const char* vat) {
            add(*dm->tabKasa, {{"Datum_cas", QString::fromUtf8(when)},
                               {"Typ_transakce", QString::fromUtf8(type)},
                               {"Suma", QString::fromUtf8(amount)},
                               {"DPH", QString::fromUtf8(vat)}});
        };
        cash("01.03.2008 09:00:00", "Vklad", "300", "0");
        // The boundary case: only records later than the closing count. If this one did, the
        // deposits would be 6.000,00 instead of 1.000,00.
        cash("01.03.2008 18:00:00", "Vklad", "5000", "0");
        // Its Vysledek becomes the opening state of the new period: 300 + 1000 - 200 + 119 + 54.50
        // + 500 - 500 = 1273.50.
        add(*dm->tabUzaverky, {{"Datum_cas", QStringLiteral("01.03.2008 18:00:00")},
                               {"Poc_stav", QStringLiteral("0")},
                               {"Vysledek", QStringLiteral("300")}});
        cash("02.03.2008 08:00:00", "Vklad", "1000", "0");
        // Money going out is stored with a minus sign but reported as a positive total, here
        // 200,00; the same holds for the returned deposit below.
        cash("02.03.2008 09:00:00", "Výběr", "-200", "0");
        cash("02.03.2008 10:00:00", "Přijatá kauce", "500", "0");
        cash("02.03.2008 11:00:00", "Vrácená kauce", "-500", "0");
        cash("02.03.2008 12:00:00", "Tržba", "100", "19");
        cash("02.03.2008 13:00:00", "Prodej", "50", "9");
        // Comes after the last record: from here on the directory is read by vrnctl, a separate
        // process, and the tests no longer use this data module.
        dm->DMDestroy();
    }
};

} // namespace

// Most of the tests run vrnctl on a prepared directory; the last one asks the catalogue directly
// within the test process.
class TestVrnctlCash : public QObject {
    Q_OBJECT
private slots:
    void textFigures();
    void jsonFigures();
    void emptyBook();
    void sheetPrintsFigures();
    void sheetWithoutFiguresIsMarked();
};

void TestVrnctlCash::textFigures() {
    Till t;
    const Run r = vrnctl({QStringLiteral("cash"), t.dir});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // The number in brackets is the count of records behind a total. The lines ending in a line
    // break are computed sums and carry no count. The spaces are part of the check, as they align
    // the amounts in one column.
    const QStringList expected{
        QStringLiteral("01.03.2008 18:00:00 - "),
        QStringLiteral("Vklady:                      1.000,00  (1)"),
        QStringLiteral("Výběry:                        200,00  (1)"),
        QStringLiteral("Tržby:                         119,00  (1)"),
        QStringLiteral("Prodeje:                        54,50  (1)"),
        QStringLiteral("Přijaté kauce:                 500,00  (1)"),
        QStringLiteral("Vrácené kauce:                 500,00  (1)"),
        QStringLiteral("Mezisoučet kaucí:                0,00\n"),
        QStringLiteral("Počáteční stav:                300,00\n"),
        QStringLiteral("STAV POKLADNY:               1.273,50\n"),
    };
    // Each line is searched for on its own, so their order is not tested; a failure prints the
    // wanted line and the whole output.
    for (const QString& line : expected)
        QVERIFY2(r.out.contains(line), qPrintable(line + QStringLiteral(" v:\n") + r.out));
}

void TestVrnctlCash::jsonFigures() {
    Till t;
    const Run r = vrnctl({QStringLiteral("cash"), t.dir, QStringLiteral("--json")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QJsonParseError error{};
    // Invalid JSON gives an empty object, whose values would all read as 0; the parse error is
    // therefore checked before the figures.
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value(QStringLiteral("Od")).toString(), QStringLiteral("01.03.2008 18:00:00"));
    QCOMPARE(o.value(QStringLiteral("Vklady")).toDouble(), 1000.0);
    QCOMPARE(o.value(QStringLiteral("Vkladu")).toInt(), 1);
    QCOMPARE(o.value(QStringLiteral("Vybery")).toDouble(), 200.0);
    QCOMPARE(o.value(QStringLiteral("Trzby")).toDouble(), 119.0);
    QCOMPARE(o.value(QStringLiteral("Prodeje")).toDouble(), 54.5);
    QCOMPARE(o.value(QStringLiteral("Kauce_pr")).toDouble(), 500.0);
    QCOMPARE(o.value(QStringLiteral("Kauce_vr")).toDouble(), 500.0);
    // Deposits taken less deposits returned: 500 - 500.
    QCOMPARE(o.value(QStringLiteral("Mezisoucet_kauci")).toDouble(), 0.0);
    QCOMPARE(o.value(QStringLiteral("Poc_stav")).toDouble(), 300.0);
    QCOMPARE(o.value(QStringLiteral("Vysledek")).toDouble(), 1273.5);
    // The six records after the closing; the two of 1 March are not counted.
    QCOMPARE(o.value(QStringLiteral("Transakci")).toInt(), 6);
}

void TestVrnctlCash::emptyBook() {
    ReportsFixture f;
    // No closing and no cash record were added, so both the result and the number of transactions
    // must be 0, and the program must still end with success.
    f.dm->DMDestroy();
    const Run r = vrnctl({QStringLiteral("cash"), f.dir, QStringLiteral("--json")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value(QStringLiteral("Vysledek")).toDouble(), 0.0);
    QCOMPARE(o.value(QStringLiteral("Transakci")).toInt(), 0);

    // No program directory: refused, nothing created.
    const QString missing = f.dir + QStringLiteral("nic");
    const Run m = vrnctl({QStringLiteral("cash"), missing});
    QVERIFY(m.rc != 0);
    QVERIFY(!m.err.trimmed().isEmpty());
    // The program may not create the directory it was asked to read, or a mistyped path would look
    // like an empty book.
    QVERIFY(!QFileInfo::exists(missing));
}

void TestVrnctlCash::sheetPrintsFigures() {
    Till t;
    const QString out = t.dir + QStringLiteral("stav.pdf");
    const Run r =
        vrnctl({QStringLiteral("report"), t.dir, QStringLiteral("Sest_StavKasy"),
                QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), out});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString text = pdfText(out);
    // The last text is the start of the period with its end left open: it begins at the time of
    // the closing.
    for (const char* figure :
         {"1.000,00", "200,00", "119,00", "54,50", "500,00", "1.273,50", "01.03.2008 18:00:00 - "})
        QVERIFY2(text.contains(QString::fromUtf8(figure)), qPrintable(text));
    // These two texts may not appear on the sheet next to the figures.
    QVERIFY2(!text.contains(QStringLiteral("SouhrnSestPokladniTr")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("SPOCELKEM")), qPrintable(text));
}

void TestVrnctlCash::sheetWithoutFiguresIsMarked() {
    ReportsFixture f;
    ReportCatalogue c(*f.dm);
    // Only the cash state needs figures from its caller; the lists read their tables.
    QCOMPARE(c.missingFigures(QStringLiteral("Sest_StavKasy")).size(), 9);
    // Goes through all the sheet names the catalogue knows, so a new sheet that needs figures from
    // its caller will fail here.
    for (const QString& name : ReportCatalogue::sheetNames())
        if (name != QLatin1String("Sest_StavKasy"))
            QVERIFY2(c.missingFigures(name).isEmpty(), qPrintable(name));
    // Totals of zero are figures too: after they are filled in nothing is missing, which tells an
    // empty book from a sheet nobody filled.
    c.fillCashState(cashStateFigures(CashTotals{}, QStringLiteral("x"), QStringLiteral("0,00")));
    QVERIFY(c.missingFigures(QStringLiteral("Sest_StavKasy")).isEmpty());
}

QTEST_MAIN(TestVrnctlCash)
#include "test_vrnctl_cash.moc"
