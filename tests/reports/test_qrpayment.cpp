// The QR payment of the transfer invoices: the IBAN of a Czech account, the payment text byte
// for byte, its place on the two forms, and the printed code read back by a barcode reader.
#include "ReportsFixture.h"

#include "report/ReportModel.h"
#include "reports/Catalogue.h"
#include "reports/Documents.h"
#include "reports/QrPayment.h"
#include "reports/ReportFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace vrn;

namespace {

// The asterisk separates fields, so the invoice data nested in X-INV writes its own separators as
// %2A; a bare one would end the field early. AM and the variable symbol are not repeated inside,
// as the outer text has them already. X-VS is the digits of the invoice number: 010308/F001 gives
// 010308001. 20080303 is the day the fixture's contract ends, 20080317 its Splatna_dne.
const QString kPayment =
    QStringLiteral("SPD*1.0*ACC:CZ6508000000192000145399*AM:1234.50*CC:CZK*X-VS:010308001*"
                   "DT:20080317*MSG:Faktura 010308/F001*X-INV:SID%2A1.0%2AID:010308/F001%2A"
                   "DD:20080303%2ATP:0%2ADUZP:20080303%2ADT:20080317%2ANTB:1234.50%2ACC:CZK");
// A cash invoice's code: the invoice data alone.
const QString kCashInvoice =
    QStringLiteral("SID*1.0*ID:010308/F001*DD:20080303*TP:0*AM:1234.50*VS:010308001*"
                   "DUZP:20080303*DT:20080303*NTB:1234.50*CC:CZK");

// The own company, a customer and one finished contract invoiced by transfer (or in cash).
struct Invoiced : ReportsFixture {
    // The days until due decide the kind of invoice: the default 14 makes a transfer, "0" a cash
    // one. The account is a parameter so that a test can pass one that fails the bank's number
    // check.
    explicit Invoiced(const QString& account, const char* dueDays = "14") {
        setSystem({{"Nazev", QStringLiteral("Půjčovna Test")},
                   {"Banka", QStringLiteral("Testovací banka")},
                   {"Ucet", account}});
        const qint64 customer = addWithId(*dm->tabZakaznici, {{"Jmeno", QStringLiteral("Jan")},
                                                              {"Prijmeni", QStringLiteral("Novák")},
                                                              {"Rodne_c", QStringLiteral("1")},
                                                              {"Cislo_OP", QStringLiteral("2")},
                                                              {"Ulice_CP", QStringLiteral("A 1")},
                                                              {"Obec", QStringLiteral("Brno")},
                                                              {"PSC", QStringLiteral("60200")}});
        // The record is built by hand between insert and post. With Sleva and DPH at 0 the payable
        // amount is Castka itself: 1234,5 appears in the code as 1234.50, and the Kauce of 1000
        // does not change it.
        Table& t = *dm->tabSmlouvy;
        t.insert();
        put(t, {{"Cislo_smlouvy", QStringLiteral("010308/S001")},
                {"Cislo_faktury", QStringLiteral("010308/F001")},
                {"Pocatek", QStringLiteral("01.03.2008 08:00")},
                {"Konec", QStringLiteral("03.03.2008 08:00")},
                {"Kauce", QStringLiteral("1000")},
                {"Castka", QStringLiteral("1234,5")},
                {"Sleva", QStringLiteral("0")},
                {"DPH", QStringLiteral("0")},
                {"Ukoncena", true},
                {"Splatnost", QString::fromLatin1(dueDays)},
                {"Splatna_dne", QStringLiteral("17.03.2008")}});
        // The key of the customer added above; it has to be set before post, while the record is
        // still being edited.
        t.field(QStringLiteral("ID_zakaznika")).setValue(customer);
        t.post();
    }
    // The invoice form as the contract window prints it.
    QString prepare() {
        // The order matters: the sheet name is worked out from the current contract, so the
        // contract must be located first, and the customer and company records have to be in place
        // before the form or its code is read.
        locateContract(*dm, QStringLiteral("010308/S001"));
        narrowToContractParties(*dm);
        dm->tabSystem->first();
        return invoiceSheetName(*dm->tabSmlouvy);
    }
    // A log that is missing or can't be opened reads as empty, so an empty result means that
    // nothing was noted. Latin-1 maps each byte to one character, which is enough for the plain
    // ASCII texts searched here.
    QString errorLog() const {
        QFile f(dir + QStringLiteral("Error.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// Standard output of a program, or a note of its failure.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    // False for a program that could not be started as well as for one still running after 60
    // seconds. The caller then gets whatever output there was, and its comparison fails on that.
    const bool done = p.waitForFinished(60000);
    if (exitCode)
        *exitCode = done ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration; a slot ending in _data
// supplies the rows for the slot of the same name and is not run as a test.
class TestQrPayment : public QObject {
    Q_OBJECT
private slots:
    void iban_data();
    void iban();
    void spaydText_data();
    void spaydText();
    void transferInvoicesCarryTheCode();
    void codeSitsInFreeSpace();
    void invalidAccountPrintsNoCodeAndIsNoted();
    void printedCodeDecodes();
};

// The IBAN is CZ, two check digits, the bank code, the prefix padded to six digits and the number
// padded to ten: 19-2000145399/0800 gives CZ65 0800 000019 2000145399. Rows with a null IBAN must
// be refused.
void TestQrPayment::iban_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("iban");
    // Published examples, one with a prefix; then a made-up number that passes the checks.
    QTest::newRow("prefix") << "19-2000145399/0800"
                            << "CZ6508000000192000145399";
    QTest::newRow("nine digits") << "810883001/5500"
                                 << "CZ9555000000000810883001";
    // Short numbers are padded with zeros from the left: 222885 becomes 0000222885 after six zeros
    // for the missing prefix.
    QTest::newRow("six digits") << "222885/5500"
                                << "CZ1355000000000000222885";
    QTest::newRow("spaces around") << " 1234567004/0100 "
                                   << "CZ1001000000001234567004";
    // The digits, weighted 6, 3, 7, 9, 10, 5, 8, 4, 2, 1 over ten places, must sum to a multiple
    // of 11. Here 0123456789 gives 210, which leaves 1; the accepted 2000145399 gives 121.
    QTest::newRow("number check fails") << "123456789/0100" << QString();
    // The number is the good one from the first row, so only the prefix can cause the refusal: 12
    // weighs 1*2 + 2 = 4, while 19 weighs 1*2 + 9 = 11.
    QTest::newRow("prefix check fails") << "12-2000145399/0800" << QString();
    QTest::newRow("no bank code") << "2000145399" << QString();
    QTest::newRow("short bank code") << "2000145399/080" << QString();
    QTest::newRow("prefix too long") << "1234567-2000145399/0800" << QString();
    // Eleven digits, one more than the number's place in the IBAN can hold; the row above does the
    // same to the six places of the prefix.
    QTest::newRow("number too long") << "12000145399/0800" << QString();
    QTest::newRow("letters") << "2000I45399/0800" << QString();
    // Zeros sum to 0, which is divisible by 11, so the weighted check alone would accept this
    // account; it needs a refusal of its own.
    QTest::newRow("all zeros") << "0000000000/0800" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestQrPayment::iban() {
    QFETCH(QString, account);
    QFETCH(QString, iban);
    const IbanResult r = czechAccountIban(account);
    QCOMPARE(r.iban, iban);
    // Success and error text exclude each other: a refused account has an empty IBAN and a reason,
    // an accepted one has an IBAN and no reason.
    QCOMPARE(r.ok(), !iban.isEmpty());
    QCOMPARE(r.error.isEmpty(), r.ok());
}

void TestQrPayment::spaydText_data() {
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QByteArray>("text");
    // Ends at the amount's key, so each row goes on with its own amount.
    const QByteArray head = "SPD*1.0*ACC:CZ6508000000192000145399*AM:";
    // Whole cents are written with a decimal point and two places: 123450 becomes 1234.50.
    QTest::newRow("full") << qint64(123450) << QDate(2008, 3, 17) << "010308/F001"
                          << head + "1234.50*CC:CZK*X-VS:010308001*DT:20080317*"
                                    "MSG:Faktura 010308/F001";
    // An amount below one crown keeps its leading zero, and an invalid date drops the DT field
    // altogether rather than leaving it empty.
    QTest::newRow("cents, no due date") << qint64(5) << QDate() << "010308/F001"
                                        << head + "0.05*CC:CZK*X-VS:010308001*"
                                                  "MSG:Faktura 010308/F001";
    // Without a digit in the number there is no X-VS field. The asterisk in the message must be
    // escaped, or a reader would take it for the end of the field.
    QTest::newRow("no digits, separator escaped")
        << qint64(100) << QDate(2008, 12, 1) << "A*B"
        << head + "1.00*CC:CZK*DT:20081201*MSG:Faktura A%2AB";
    // Twelve digits are too many for a variable symbol, so the last ten stay: 123456789012 gives
    // 3456789012. The tab disappears from the message and nothing replaces it.
    QTest::newRow("last ten digits, control dropped")
        << qint64(99999) << QDate(2008, 1, 2) << "123456789012\t/F"
        << head + "999.99*CC:CZK*X-VS:3456789012*DT:20080102*MSG:Faktura 123456789012/F";
    // The limit counts the whole message: "Faktura " takes 8 characters, which leaves room for 52
    // of the 60 letters.
    QTest::newRow("message cut to sixty")
        << qint64(100) << QDate() << QString(60, QLatin1Char('x'))
        << head + "1.00*CC:CZK*MSG:Faktura " + QByteArray(52, 'x');
    // The letter stays as its two UTF-8 bytes C4 8D and is not percent-encoded like the separator.
    QTest::newRow("Czech letters stay as UTF-8")
        << qint64(100) << QDate() << QStringLiteral("č.1")
        << head + "1.00*CC:CZK*X-VS:1*MSG:Faktura \xc4\x8d.1";
}

void TestQrPayment::spaydText() {
    QFETCH(qint64, cents);
    QFETCH(QDate, due);
    QFETCH(QString, number);
    QFETCH(QByteArray, text);
    // Only the payment's own fields are set, so the expected texts end with MSG and have no X-INV.
    QrPaymentData p;
    p.iban = QStringLiteral("CZ6508000000192000145399");
    p.amountCents = cents;
    p.due = due;
    p.invoiceNumber = number;
    // The qualifier is needed: inside the class the plain name finds the test slot and hides the
    // function. Comparing UTF-8 bytes checks the text as the code carries it.
    QCOMPARE(vrn::spaydText(p).toUtf8(), text);
}

void TestQrPayment::transferInvoicesCarryTheCode() {
    Invoiced shop(QStringLiteral("19-2000145399/0800"));
    ReportCatalogue c(*shop.dm);
    // Must come before currentQrPayment, which builds the text from the records made current here.
    const QString form = shop.prepare();
    QCOMPARE(form, QStringLiteral("Sest_FakturaOsoba_Prev"));
    QCOMPARE(c.currentQrPayment(), kPayment);
    TTiskoveSestavy& sheet = *c.sheet(form);
    QVERIFY(printedTexts(sheet, &shop.clock).contains(QStringLiteral("QR Platba+F")));
    const auto* code = static_cast<const TImage*>(sheet.findItem(QStringLiteral("ImgQrPlatba")));
    // The cast of a null pointer stays null, so a form without the item fails here and not at the
    // first access below.
    QVERIFY(code);
    // A metafile keeps drawing commands instead of pixels; the bounding rectangle checked next is
    // empty if nothing was drawn into it.
    QCOMPARE(code->Picture.kind, ReportPicture::Metafile);
    QVERIFY(!code->Picture.picture.boundingRect().isEmpty());
    // Every invoice form has the code's place; the contract has none.
    for (const char* other : {"Sest_FakturaOsoba", "Sest_FakturaFirma", "Sest_FakturaFirma_Prev"})
        QVERIFY(c.sheet(QString::fromLatin1(other))->findItem(QStringLiteral("ImgQrPlatba")));
    QVERIFY(!c.sheet(QStringLiteral("Sest_Smlouva"))->findItem(QStringLiteral("ImgQrPlatba")));
    QVERIFY(shop.errorLog().isEmpty());
}

void TestQrPayment::codeSitsInFreeSpace() {
    ReportsFixture f;
    ReportCatalogue c(*f.dm);
    for (const char* name : {"Sest_FakturaOsoba_Prev", "Sest_FakturaFirma_Prev",
                             "Sest_FakturaOsoba", "Sest_FakturaFirma"}) {
        // The layout alone is tested, with no invoice in the tables; the code and its neighbours
        // are looked for in the first band of each form.
        const TPruhReportu& band = *c.sheet(QString::fromLatin1(name))->bands().front();
        // Grows into the rectangle around all items whose names end in QrPlatba; uniting with an
        // empty rectangle gives the other one, so the first item needs no special case.
        QRect taken;
        for (const auto& item : band.items())
            if (item->Name.endsWith(QLatin1String("QrPlatba")))
                taken |= QRect(item->Left, item->Top, item->Width, item->Height);
        // Without this check a form with no such item would pass: an empty rectangle intersects
        // nothing.
        QVERIFY(!taken.isEmpty());
        QVERIFY(QRect(0, 0, band.Width(), band.Height()).contains(taken));
        for (const auto& item : band.items()) {
            // Touching is allowed, sharing a point is not: an item with Left 10 and Width 20
            // covers 10 to 29, so a neighbour may start at 30.
            const QRect r(item->Left, item->Top, item->Width, item->Height);
            if (!item->Name.endsWith(QLatin1String("QrPlatba")))
                QVERIFY2(!r.intersects(taken), qPrintable(item->Name));
        }
    }
}

void TestQrPayment::invalidAccountPrintsNoCodeAndIsNoted() {
    Invoiced shop(QStringLiteral("123456789/0100"));
    ReportCatalogue c(*shop.dm);
    // The note in the log takes its time from this clock, which makes the 05.03.2008 10:00:00
    // checked below predictable.
    c.setClock(&shop.clock);
    TTiskoveSestavy& sheet = *c.sheet(shop.prepare());
    // The bad account is met here and again in the two printings that follow, yet the log may hold
    // a single note.
    QCOMPARE(c.currentQrPayment(), QString());
    const QStringList texts = printedTexts(sheet, &shop.clock);
    printedTexts(sheet, &shop.clock);
    QVERIFY(!texts.contains(QStringLiteral("QR Platba+F")));
    const auto* code = static_cast<const TImage*>(sheet.findItem(QStringLiteral("ImgQrPlatba")));
    QVERIFY(code->Picture.isEmpty());
    // One note, however often the form is generated.
    const QString log = shop.errorLog();
    QCOMPARE(log.count(QStringLiteral("QR Platba")), 1);
    QVERIFY2(log.contains(QStringLiteral("05.03.2008 10:00:00")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("123456789/0100")));
}

void TestQrPayment::printedCodeDecodes() {
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The reader is an outside program, so a machine without it skips the test instead of failing.
    if (zbar.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    Invoiced shop(QStringLiteral("19-2000145399/0800"));
    ReportCatalogue c(*shop.dm);
    TTiskoveSestavy& sheet = *c.sheet(shop.prepare());
    const QString png = shop.dir + QStringLiteral("faktura.png");
    const QString pdf = shop.dir + QStringLiteral("faktura.pdf");
    writeReportFile(sheet, ReportFormat::Png, png, QStringLiteral("Faktura"), &shop.clock,
                    shop.dialogs);
    writeReportFile(sheet, ReportFormat::Pdf, pdf, QStringLiteral("Faktura"), &shop.clock,
                    shop.dialogs);
    // With --raw the reader prints the bare content without the name of the code type, and -q
    // leaves out its summary; trimmed() then removes the final line break.
    const QStringList quiet{QStringLiteral("--raw"), QStringLiteral("-q")};
    QCOMPARE(run(zbar, quiet + QStringList{png}).trimmed(), kPayment);

    // The PDF draws the code as shapes, not as a picture, and it reads at print resolution.
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QCOMPARE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2); // headings only
    // Renders the pages at 300 dots per inch into files named after the given root; the first page
    // of a short document becomes tisk-1.png.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
         shop.dir + QStringLiteral("tisk")});
    const QString printed = shop.dir + QStringLiteral("tisk-1.png");
    QVERIFY(QFile::exists(printed));
    QCOMPARE(run(zbar, quiet + QStringList{printed}).trimmed(), kPayment);

    // A cash invoice's code reads as the invoice data alone.
    Invoiced cash(QStringLiteral("19-2000145399/0800"), "0");
    ReportCatalogue cc(*cash.dm);
    TTiskoveSestavy& cashSheet = *cc.sheet(cash.prepare());
    QVERIFY(printedTexts(cashSheet, &cash.clock).contains(QStringLiteral("QR Faktura")));
    const QString cashPng = cash.dir + QStringLiteral("hotove.png");
    writeReportFile(cashSheet, ReportFormat::Png, cashPng, QString(), &cash.clock, cash.dialogs);
    QCOMPARE(run(zbar, quiet + QStringList{cashPng}).trimmed(), kCashInvoice);
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it, or the test would not link.
QTEST_MAIN(TestQrPayment)
#include "test_qrpayment.moc"
