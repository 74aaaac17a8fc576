// vrnctl isdoc: one invoice or the invoices of a period written as ISDOC documents, the refusals
// with their Czech messages and no file left behind.
#include "IsdocFixture.h"

#include <QDir>
#include <QtTest>

using namespace vrn;

namespace {

struct Run {
    int rc = -1;
    QString out;
    QString err;
};

// Puts the isdoc command before the arguments, so the tests pass only what follows it. The program
// is found through VRN_BIN_DIR, and a crash is returned as -1.
Run vrnctl(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"),
            QStringList{QStringLiteral("isdoc")} + args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Invoices 001 (cash, person) and 002 (transfer, company), the open contract 003 and the
// cancelled invoice 004, all issued on 3 March 2008.
struct Invoices : Shop {
    Invoices() {
        // After the amount come a further amount of 0, the VAT rate, the days until due and
        // whether the customer is a company; 0 days make the invoice a cash one.
        contract(QStringLiteral("001"), QStringLiteral("1000"), QStringLiteral("0"), 21, 0, false);
        // An amount that needs rounding: 333.33 with 12 % VAT is 373.3296, and the document asks
        // for 373.00.
        contract(QStringLiteral("002"), QStringLiteral("333,33"), QStringLiteral("0"), 12, 14,
                 true);
        // The last false leaves the contract open, so it has no place among the invoices of a
        // period.
        contract(QStringLiteral("003"), QStringLiteral("100"), QStringLiteral("0"), 21, 0, false,
                 false);
        // Finished and then cancelled: asked for by its number it is refused, within a period it
        // is skipped and counted.
        contract(QStringLiteral("004"), QStringLiteral("100"), QStringLiteral("0"), 21, 14, true,
                 true, true);
        // All records must be in place by now, as the tests hand the directory over to a separate
        // process.
        dm->DMDestroy();
    }
};

} // namespace

class TestVrnctlIsdoc : public QObject {
    Q_OBJECT
private slots:
    void oneInvoice();
    void refusals_data();
    void refusals();
    void period();
};

void TestVrnctlIsdoc::oneInvoice() {
    Invoices shop;
    const QString file = shop.dir + QStringLiteral("F002.isdoc");
    const Run r = vrnctl({shop.dir, QStringLiteral("--invoice"), QStringLiteral("010308/F002"),
                          QStringLiteral("--out"), file});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // The whole output is compared, so an additional line or warning on standard output would fail
    // the test.
    QCOMPARE(r.out, QStringLiteral("Faktura 010308/F002: soubor %1\n").arg(file));
    // An empty text means that the document fits the schema; otherwise it holds the errors, which
    // the next line prints. The values are looked at only after that.
    const QString invalid = schemaErrors(file);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.contains("<ID>010308/F002</ID>"));
    QVERIFY(xml.contains("<PayableAmount>373.00</PayableAmount>"));
}

// Exit code 1 stands for an invoice that can't be written, 2 for wrong arguments. The rows give
// "--out" without a value, because the directory of the file exists only once the test has built
// its fixture.
void TestVrnctlIsdoc::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("message");
    const QString out = QStringLiteral("--out");
    const QString invoice = QStringLiteral("--invoice");
    QTest::newRow("unknown number") << QStringList{invoice, QStringLiteral("010308/F009"), out} << 1
                                    << "Faktura 010308/F009 neexistuje!\n";
    QTest::newRow("cancelled") << QStringList{invoice, QStringLiteral("010308/F004"), out} << 1
                               << "Doklad 010308/F004 byl stornován - doklad ISDOC se "
                                  "nevytváří!\n";
    // One invoice and a whole period exclude each other, so naming both ends with the usage text.
    QTest::newRow("both forms") << QStringList{invoice, QStringLiteral("010308/F001"), out,
                                               QStringLiteral("--all")}
                                << 2 << "Použití: vrnctl isdoc";
    // The day and month have one digit and the year two, so the date does not fit the required
    // form.
    QTest::newRow("bad period") << QStringList{QStringLiteral("--all"),
                                               QStringLiteral("--from"),
                                               QStringLiteral("1.3.08"),
                                               QStringLiteral("--to"),
                                               QStringLiteral("31.03.2008"),
                                               QStringLiteral("--out-dir"),
                                               QStringLiteral(".")}
                                << 2 << "Období se zadává jako dd.mm.yyyy";
}

void TestVrnctlIsdoc::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, message);
    Invoices shop;
    const QString file = shop.dir + QStringLiteral("x.isdoc");
    // The output file follows "--out".
    const qsizetype at = args.indexOf(QStringLiteral("--out"));
    // Inserts right after the option, not at the end: in the row with both forms "--all" follows
    // and would otherwise be taken for the file name.
    if (at >= 0)
        args.insert(at + 1, file);
    const Run r = vrnctl(QStringList{shop.dir} + args);
    QCOMPARE(r.rc, rc);
    // Only the beginning is compared, as the usage text and the note on the period go on after the
    // part given in the row.
    QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(file));
}

void TestVrnctlIsdoc::period() {
    Invoices shop;
    const QString out = shop.dir + QStringLiteral("ucetni");
    // The target directory is made beforehand, so the test does not depend on the program creating
    // it.
    QVERIFY(QDir().mkpath(out));
    // The last day belongs to the period: all the invoices were issued on 03.03.2008, the very day
    // given as its end.
    const QStringList period{QStringLiteral("--all"),
                             QStringLiteral("--from"),
                             QStringLiteral("01.03.2008"),
                             QStringLiteral("--to"),
                             QStringLiteral("03.03.2008"),
                             QStringLiteral("--out-dir"),
                             out};
    const Run r = vrnctl(QStringList{shop.dir} + period);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // F001 and F002 are written and F004 is left out as cancelled; the open contract 003 appears
    // in neither number.
    QCOMPARE(r.out, QStringLiteral("Dokladů ISDOC: 2, stornovaných faktur vynecháno: 1, "
                                   "adresář %1\n")
                        .arg(out));
    // A slash can't be part of a file name, so 010308/F001 becomes 010308-F001.isdoc. entryList
    // sorts by name, which makes the order of the comparison fixed.
    QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{QStringLiteral("010308-F001.isdoc"),
                                                            QStringLiteral("010308-F002.isdoc")}));
    for (const QString& name : QDir(out).entryList(QDir::Files)) {
        const QString invalid = schemaErrors(QDir(out).filePath(name));
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    }
    // A period before the invoices writes nothing.
    const QString empty = shop.dir + QStringLiteral("prazdny");
    QVERIFY(QDir().mkpath(empty));
    // The period ends one day before the invoices were issued. Finding none is not an error: the
    // exit code is 0 and the directory stays empty.
    const Run none = vrnctl({shop.dir, QStringLiteral("--all"), QStringLiteral("--from"),
                             QStringLiteral("01.02.2008"), QStringLiteral("--to"),
                             QStringLiteral("02.03.2008"), QStringLiteral("--out-dir"), empty});
    QCOMPARE(none.rc, 0);
    QVERIFY(QDir(empty).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(TestVrnctlIsdoc)
#include "test_vrnctl_isdoc.moc"
