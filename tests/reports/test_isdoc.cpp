// The ISDOC document of an invoice: valid against the format's schema for every kind of invoice,
// its amounts equal to the printed form's, the rules the schema cannot check, a stable UUID, the
// refusals; and the invoice data of the QR code, byte for byte.
#include "IsdocFixture.h"

#include "report/ReportModel.h"
#include "reports/Catalogue.h"
#include "reports/InvoiceData.h"
#include "reports/Isdoc.h"
#include "reports/QrPayment.h"
#include "reports/ReportFiles.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace vrn;

namespace {

// The printed texts of a sheet's data items, by their field.
class FieldTexts final : public TTiskoveSestavyGenerator {
public:
    // QHash::insert replaces an earlier value, so a field printed more than once keeps the text of
    // its last item.
    QHash<QString, QString> byField;

protected:
    // Generate reaches this override for the items it prints, and only the DBText ones are kept.
    // The kind check has to come before the cast, because DataField is read through a static_cast
    // that verifies nothing at run time.
    void OutputText(TPruhReportu&, ReportItem& item) override {
        if (item.kind() == ItemKind::DBText)
            byField.insert(static_cast<TDBText&>(item).DataField, itemText(item));
    }
};

// "1 088,00 Kč" or "-0,21 Kč" as haléře.
Money printedMoney(QString text) {
    // The currency goes first, together with the space before it, then the spaces that group the
    // thousands: "1 088,00 Kč" becomes "1 088,00" and then "1088,00", which the comma syntax
    // reads.
    text.remove(QStringLiteral(" Kč"));
    text.remove(QLatin1Char(' '));
    // Text that does not parse becomes -9999,99, a value no row expects as its total, so a failed
    // parse cannot pass for the right amount to pay.
    return Money::parse(text, AmountSyntax::CommaOnly).value_or(Money::fromHalere(-999999));
}

// The first value of an element of that name.
QString element(const QByteArray& xml, const QString& path) {
    // The stack holds the names of the open elements from the root down, so a path has to be
    // complete, such as "Invoice/UUID". The same name under another parent does not match.
    QXmlStreamReader r(xml);
    QStringList at;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // name() is the local name without a namespace prefix, so paths are written without
            // prefixes.
            at << r.name().toString();
            if (at.join(QLatin1Char('/')) == path)
                return r.readElementText();
        } else if (r.isEndElement()) {
            // The reader reports an end element only for one that was opened, so the stack is
            // never empty here. Malformed XML puts the reader into its error state, which also
            // ends the loop.
            at.removeLast();
        }
    }
    // An element that is present but empty gives an empty string, while a path that is not found
    // gives this marker. The customer checks in documents() depend on telling the two apart.
    return QStringLiteral("<none>");
}

// The document writes amounts with a decimal point, the form with a comma, hence the other syntax
// than in printedMoney(). An element that is missing or not a number ends as -9999.99.
Money amountOf(const QByteArray& xml, const QString& path) {
    return Money::parse(element(xml, path), AmountSyntax::Decimal)
        .value_or(Money::fromHalere(-999999));
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a _data twin runs once for each row of it,
// and each of those runs builds its own Shop, so no row sees the contracts of another.
class TestIsdoc : public QObject {
    Q_OBJECT
private slots:
    void documents_data();
    void documents();
    void refusals();
    void uuidIsStable();
    void brokenRulesAreFound_data();
    void brokenRulesAreFound();
    void sidText_data();
    void sidText();
};

// The rows vary the customer, the way of paying, the rate and the rounding. Amount and discount
// are typed with a decimal comma, while the total is written with a point, because documents()
// parses it with the Decimal syntax.
void TestIsdoc::documents_data() {
    QTest::addColumn<QString>("amount");
    // The discount carries its own sign and is added to the amount: 1000 with "-100,1" leaves
    // 899,90 as the base.
    QTest::addColumn<QString>("discount");
    QTest::addColumn<int>("rate");
    // Zero days means cash and anything else a bank transfer. The tests branch on this number
    // alone.
    QTest::addColumn<int>("dueDays");
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("companyDic");
    QTest::addColumn<QString>("vatPayer");
    QTest::addColumn<QString>("total"); // the amount to pay, worked out by hand
    // The four kinds.
    QTest::newRow("cash, person, 21 %") << "1000"
                                        << "0" << 21 << 0 << false << "CZ12345679"
                                        << "plátce DPH"
                                        << "1210.00";
    // The sums are those of the first row, 1000 + 210 of VAT. What differs is the customer, who
    // now needs an ID and a tax number in the document.
    QTest::newRow("cash, company with DIČ, 21 %") << "1000"
                                                  << "0" << 21 << 0 << true << "CZ12345679"
                                                  << "plátce DPH"
                                                  << "1210.00";
    QTest::newRow("transfer, person, 21 %") << "1000"
                                            << "0" << 21 << 14 << false << "CZ12345679"
                                            << "plátce DPH"
                                            << "1210.00";
    // A company whose DIČ is empty must have no PartyTaxScheme/CompanyID at all, though its
    // identification number is still written.
    QTest::newRow("transfer, company without DIČ, 21 %") << "1000"
                                                         << "0" << 21 << 14 << true << ""
                                                         << "plátce DPH"
                                                         << "1210.00";
    // The other rates and a shop outside VAT.
    QTest::newRow("12 %, rounded down") << "333,33"
                                        << "0" << 12 << 14 << true << "CZ12345679"
                                        << "plátce DPH"
                                        << "373.00";
    // There is no VAT to add, so the rounding alone turns 99.99 into 100.00.
    QTest::newRow("0 %, rounded up to a crown") << "99,99"
                                                << "0" << 0 << 0 << false << ""
                                                << "plátce DPH"
                                                << "100.00";
    // The rate is 0 as in the row above, but here the shop itself is outside VAT, so VATApplicable
    // has to be false. The zero rate alone must not cause that.
    QTest::newRow("not a VAT payer, 0 %") << "250"
                                          << "0" << 0 << 14 << true << ""
                                          << "neplátce DPH"
                                          << "250.00";
    // The rounding's edges: a product on the half haléř, a tenths digit just below and above a
    // step, a discount.
    QTest::newRow("half haléř in the product") << "10,5"
                                               << "0" << 21 << 0 << false << ""
                                               << "plátce DPH"
                                               << "12.50";
    // 100.30 × 1.21 = 121.363, which goes down to 121.00. The row above has 10.50 × 1.21 = 12.705
    // and ends at 12.50, so the steps are half crowns.
    QTest::newRow("tenths 3 stays down") << "100,3"
                                         << "0" << 21 << 14 << false << ""
                                         << "plátce DPH"
                                         << "121.00";
    // The base is 1000 - 100.10 = 899.90, and 899.90 × 1.21 = 1088.879. With 8 as the tenths digit
    // the total goes up to 1089.00 and not back to 1088.50.
    QTest::newRow("tenths 8 goes to the next crown") << "1000"
                                                     << "-100,1" << 21 << 14 << true << "CZ12345679"
                                                     << "plátce DPH"
                                                     << "1089.00";
}

// The same contract goes through two independent outputs, the ISDOC file and the printed sheet,
// and their amounts are compared. Only the total is also checked against a hand-worked figure,
// which keeps both outputs from being wrong in the same way.
void TestIsdoc::documents() {
    QFETCH(QString, amount);
    QFETCH(QString, discount);
    QFETCH(int, rate);
    QFETCH(int, dueDays);
    QFETCH(bool, company);
    QFETCH(QString, companyDic);
    QFETCH(QString, vatPayer);
    QFETCH(QString, total);
    Shop shop(companyDic, vatPayer);
    shop.contract(QStringLiteral("001"), amount, discount, rate, dueDays, company);

    QString error;
    // writeCurrentIsdoc() is given no contract number. It works on the contract the data module
    // stands on, so the contract has to be located first.
    QVERIFY(locateContract(*shop.dm, QStringLiteral("010308/S001")));
    const QString file = shop.dir + QStringLiteral("faktura.isdoc");
    QVERIFY2(writeCurrentIsdoc(*shop.dm, file, error), qPrintable(error));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The schema check reads the file from disk and the rule check takes the bytes. Both give an
    // empty result when they find nothing, and otherwise their text becomes the failure message.
    const QString invalid = schemaErrors(file);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    const QStringList broken = isdocRuleViolations(xml);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));

    // The amounts are the printed form's, to the haléř.
    ReportCatalogue catalogue(*shop.dm);
    // The sheet prints from the current rows of the tables, so the position is set up anew: the
    // contract first, then the parties narrowed to it, then the first row of tabSystem.
    QVERIFY(locateContract(*shop.dm, QStringLiteral("010308/S001")));
    narrowToContractParties(*shop.dm);
    shop.dm->tabSystem->first();
    // The form's name is derived from the current contract row, so this line too needs the
    // contract to be located already.
    const QString form = invoiceSheetName(*shop.dm->tabSmlouvy);
    FieldTexts printed;
    printed.Generate(*catalogue.sheet(form));
    const auto& p = printed.byField;
    // value() on a missing key returns an empty string, which would only show up as a strange
    // amount. This check names the real cause, a sheet that printed no such field.
    QVERIFY(p.contains(QStringLiteral("Kon_castka")));
    const Money net = printedMoney(p.value(QStringLiteral("Kon_castka")));
    const Money vat = printedMoney(p.value(QStringLiteral("Kon_DPH")));
    const Money gross = printedMoney(p.value(QStringLiteral("Kon_Castka_VC_DPH")));
    // The parsed total is dereferenced without a check, so each total in the data table must be a
    // valid amount with a decimal point.
    QCOMPARE(gross, *Money::parse(total, AmountSyntax::Decimal));
    // PayableAmount is the rounded amount to pay. The three base amounts below, of the whole
    // document, of the tax subtotal and of the single line, must all equal the one printed base.
    QCOMPARE(amountOf(xml, QStringLiteral("Invoice/LegalMonetaryTotal/PayableAmount")), gross);
    QCOMPARE(amountOf(xml, QStringLiteral("Invoice/LegalMonetaryTotal/TaxExclusiveAmount")), net);
    QCOMPARE(amountOf(xml, QStringLiteral("Invoice/TaxTotal/TaxSubTotal/TaxableAmount")), net);
    QCOMPARE(amountOf(xml, QStringLiteral("Invoice/TaxTotal/TaxAmount")), vat);
    QCOMPARE(amountOf(xml, QStringLiteral("Invoice/InvoiceLines/InvoiceLine/LineExtensionAmount")),
             net);
    QCOMPARE(amountOf(xml, QStringLiteral("Invoice/PaymentMeans/Payment/PaidAmount")), gross);

    // What the kind decides.
    QCOMPARE(element(xml, QStringLiteral("Invoice/PaymentMeans/Payment/PaymentMeansCode")),
             dueDays ? QStringLiteral("42") : QStringLiteral("10"));
    // The two ways of paying fill Details differently: a transfer has the account, the variable
    // symbol and the due date, cash has the day of issue. Invoice 010308/F001 gives the symbol
    // 010308001, and 3 March plus 14 days gives 17 March.
    if (dueDays) {
        QCOMPARE(element(xml, QStringLiteral("Invoice/PaymentMeans/Payment/Details/IBAN")),
                 QStringLiteral("CZ6508000000192000145399"));
        QCOMPARE(element(xml, QStringLiteral("Invoice/PaymentMeans/Payment/Details/"
                                             "VariableSymbol")),
                 QStringLiteral("010308001"));
        QCOMPARE(element(xml, QStringLiteral("Invoice/PaymentMeans/Payment/Details/"
                                             "PaymentDueDate")),
                 QStringLiteral("2008-03-17"));
    } else {
        QCOMPARE(element(xml, QStringLiteral("Invoice/PaymentMeans/Payment/Details/IssueDate")),
                 QStringLiteral("2008-03-03"));
    }
    // The company's name contains an ampersand, so the comparison also shows that the text is
    // escaped on writing and comes back unchanged on reading.
    const QString customer = QStringLiteral("Invoice/AccountingCustomerParty/Party/");
    QCOMPARE(element(xml, customer + QStringLiteral("PartyName/Name")),
             company ? QStringLiteral("Stavby & syn a.s.") : QStringLiteral("Jan Novák"));
    QCOMPARE(element(xml, customer + QStringLiteral("PartyIdentification/ID")),
             company ? QStringLiteral("12345679") : QString());
    // The tax number is expected only for a company that has one. For a person it must be absent
    // even when the row gives a DIČ, as the first row does.
    QCOMPARE(element(xml, customer + QStringLiteral("PartyTaxScheme/CompanyID")),
             company && !companyDic.isEmpty() ? companyDic : QStringLiteral("<none>"));
    QCOMPARE(element(xml, QStringLiteral("Invoice/VATApplicable")),
             vatPayer == QStringLiteral("plátce DPH") ? QStringLiteral("true")
                                                      : QStringLiteral("false"));
    // The percentage is compared as text, so it has to be written as "21" and not as "21.00".
    QCOMPARE(element(xml, QStringLiteral("Invoice/TaxTotal/TaxSubTotal/TaxCategory/Percent")),
             QString::number(rate));
}

// Contract 001 has no closing invoice and 002 has an invoice that was cancelled. Each must be
// refused with its own message, word for word.
void TestIsdoc::refusals() {
    Shop shop;
    shop.contract(QStringLiteral("001"), QStringLiteral("100"), QStringLiteral("0"), 21, 0, false,
                  false);
    shop.contract(QStringLiteral("002"), QStringLiteral("100"), QStringLiteral("0"), 21, 14, false,
                  true, true);
    struct Case {
        const char* contract;
        QString error;
    };
    const Case cases[] = {
        {"010308/S001",
         QStringLiteral("Smlouva 010308/S001 není ukončena fakturou - doklad ISDOC nelze "
                        "vytvořit!")},
        {"010308/S002",
         QStringLiteral("Doklad 010308/F002 byl stornován - doklad ISDOC se nevytváří!")}};
    // Both cases use the same file name, so a file left behind by the first refusal would also be
    // noticed in the second.
    for (const Case& c : cases) {
        QVERIFY(locateContract(*shop.dm, QString::fromLatin1(c.contract)));
        QString error;
        const QString file = shop.dir + QStringLiteral("x.isdoc");
        QVERIFY(!writeCurrentIsdoc(*shop.dm, file, error));
        QCOMPARE(error, c.error);
        // A refusal must come before anything is written, so that no empty or partial document
        // remains.
        QVERIFY(!QFile::exists(file));
    }
    // readInvoice() takes the number itself and reports failure in its result, so an unknown
    // invoice needs no located contract.
    QCOMPARE(readInvoice(*shop.dm, QStringLiteral("010308/F009")).error,
             QStringLiteral("Faktura 010308/F009 neexistuje!"));
}

// The UUID is derived from the invoice's data, so exporting the same invoice twice must give the
// same one. The two contracts are entered alike, which leaves the invoice number as what has to
// tell them apart.
void TestIsdoc::uuidIsStable() {
    Shop shop;
    shop.contract(QStringLiteral("001"), QStringLiteral("100"), QStringLiteral("0"), 21, 0, true);
    shop.contract(QStringLiteral("002"), QStringLiteral("100"), QStringLiteral("0"), 21, 0, true);
    const InvoiceReading a = readInvoice(*shop.dm, QStringLiteral("010308/F001"));
    const InvoiceReading again = readInvoice(*shop.dm, QStringLiteral("010308/F001"));
    const InvoiceReading b = readInvoice(*shop.dm, QStringLiteral("010308/F002"));
    QVERIFY(a.invoice && again.invoice && b.invoice);
    const QUuid uuid = isdocUuid(*a.invoice);
    QVERIFY(!uuid.isNull());
    // Version 5 is the name-based kind hashed with SHA-1: equal input gives an equal UUID, which a
    // random one would not.
    QCOMPARE(uuid.version(), QUuid::Sha1);
    QCOMPARE(isdocUuid(*again.invoice), uuid);
    QVERIFY(isdocUuid(*b.invoice) != uuid);
    // The same number issued on another day is another invoice.
    InvoiceData later = *a.invoice;
    // The change is made on a copy, because the invoice as it was read is still needed for the
    // document below.
    later.issueDate = later.issueDate.addDays(1);
    QVERIFY(isdocUuid(later) != uuid);
    // The document carries the UUID in capitals and without the braces that QUuid adds by default.
    QCOMPARE(element(isdocDocument(*a.invoice), QStringLiteral("Invoice/UUID")),
             uuid.toString(QUuid::WithoutBraces).toUpper());
}

// Each row damages one place of a correct document. "from" must match the bytes exactly as
// isdocDocument() writes them, and "rule" is only a part of the expected message.
void TestIsdoc::brokenRulesAreFound_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("rule");
    QTest::newRow("amount to pay")
        << QByteArray("<PayableAmount>1210.00<") << QByteArray("<PayableAmount>1210.01<")
        << "Částka k úhradě se nerovná";
    // The search text runs on into the next line, so that only the TaxInclusiveAmount standing
    // directly before AlreadyClaimed... is changed. That ties the row to the line break and
    // indentation of the output. The broken sum is 1000 + 210 against 1211.
    QTest::newRow("subtotal tax") << QByteArray("<TaxInclusiveAmount>1210.00</TaxInclusiveAmount>"
                                                "\n   <AlreadyClaimed")
                                  << QByteArray("<TaxInclusiveAmount>1211.00</TaxInclusiveAmount>"
                                                "\n   <AlreadyClaimed")
                                  << "TaxableAmount + TaxAmount se nerovná";
    // The inserted amount is zero and still counts as a violation: in an invoice in crowns the
    // mere presence of a foreign currency amount is wrong.
    QTest::newRow("foreign amount") << QByteArray("<PaidDepositsAmount>")
                                    << QByteArray("<PaidDepositsAmountCurr>0</"
                                                  "PaidDepositsAmountCurr><PaidDepositsAmount>")
                                    << "cizí měně";
    QTest::newRow("rate") << QByteArray("<CurrRate>1<") << QByteArray("<CurrRate>25.5<")
                          << "CurrRate dokladu v CZK není 1.";
    // 999 + 210 no longer gives the 1210 of the line. The message has to name the line by its
    // number.
    QTest::newRow("line") << QByteArray("<LineExtensionAmount>1000.00<")
                          << QByteArray("<LineExtensionAmount>999.00<")
                          << "Řádek 1: základ a DPH se nerovnají";
    // The element is not empty here. The X in front makes the value unreadable as a UUID, and one
    // message covers both cases.
    QTest::newRow("empty UUID") << QByteArray("<UUID>") << QByteArray("<UUID>X")
                                << "UUID dokladu je prázdné nebo neplatné.";
}

// The contract is 1000 at 21 % for a company paying by transfer, since the rows search for its
// amounts 1000.00 and 1210.00. Other values here would leave the searches without a match.
void TestIsdoc::brokenRulesAreFound() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, rule);
    Shop shop;
    shop.contract(QStringLiteral("001"), QStringLiteral("1000"), QStringLiteral("0"), 21, 14, true);
    const InvoiceReading r = readInvoice(*shop.dm, QStringLiteral("010308/F001"));
    QVERIFY(r.invoice);
    QByteArray xml = isdocDocument(*r.invoice);
    // The untouched document has to pass first, otherwise a violation found later could not be put
    // down to the change.
    QVERIFY(isdocRuleViolations(xml).isEmpty());
    // replace() does nothing when the text is not found. This check shows the document when a row
    // no longer fits its layout.
    QVERIFY2(xml.contains(from), xml.constData());
    xml.replace(from, to);
    const QStringList broken = isdocRuleViolations(xml);
    // One change may break several rules at once, so the expected message only has to be among
    // those found.
    QVERIFY2(broken.join(QLatin1Char('\n')).contains(rule),
             qPrintable(broken.join(QLatin1Char('\n'))));
}

// "invoice" is the invoice data alone and "code" the whole text of the printed QR code. The rate
// decides the amount fields: 21 % gives TB0 and T0, 12 % gives TB1 and T1, and 0 % gives NTB with
// no tax field.
void TestIsdoc::sidText_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("dueDays");
    QTest::addColumn<bool>("company");
    QTest::addColumn<QByteArray>("invoice");
    QTest::addColumn<QByteArray>("code");
    // The common start ends with "AM:", so each transfer row continues it directly with its
    // amount.
    const QByteArray iban = "SPD*1.0*ACC:CZ6508000000192000145399*AM:";
    // Inside the payment code the invoice data is one value, X-INV. The asterisk separates the
    // fields of the outer text, so each one within the value is written as %2A.
    QTest::newRow("transfer, company, 21 %")
        << 21 << 14 << true
        << QByteArray("SID*1.0*ID:010308/F001*DD:20080303*TP:0*VII:CZ25596641*INI:25596641*"
                      "VIR:CZ12345679*INR:12345679*DUZP:20080303*DT:20080317*TB0:1000.00*"
                      "T0:210.00*CC:CZK")
        << iban + "1210.00*CC:CZK*X-VS:010308001*DT:20080317*MSG:Faktura 010308/F001*"
                  "X-INV:SID%2A1.0%2AID:010308/F001%2ADD:20080303%2ATP:0%2AVII:CZ25596641%2A"
                  "INI:25596641%2AVIR:CZ12345679%2AINR:12345679%2ADUZP:20080303%2A"
                  "DT:20080317%2ATB0:1000.00%2AT0:210.00%2ACC:CZK";
    // A person has neither VIR nor INR, so these fields are left out and not written empty. The
    // amounts are 1000.00 + 120.00 = 1120.00.
    QTest::newRow("transfer, person, 12 %")
        << 12 << 14 << false
        << QByteArray("SID*1.0*ID:010308/F001*DD:20080303*TP:0*VII:CZ25596641*INI:25596641*"
                      "DUZP:20080303*DT:20080317*TB1:1000.00*T1:120.00*CC:CZK")
        << iban + "1120.00*CC:CZK*X-VS:010308001*DT:20080317*MSG:Faktura 010308/F001*"
                  "X-INV:SID%2A1.0%2AID:010308/F001%2ADD:20080303%2ATP:0%2AVII:CZ25596641%2A"
                  "INI:25596641%2ADUZP:20080303%2ADT:20080317%2ATB1:1000.00%2AT1:120.00%2A"
                  "CC:CZK";
    // Cash needs no payment order, so the code holds the invoice data itself, and AM and VS are
    // added to it because no outer payment text carries them. The due date equals the day of
    // issue.
    QTest::newRow("cash, person, 0 %: the invoice data alone")
        << 0 << 0 << false
        << QByteArray("SID*1.0*ID:010308/F001*DD:20080303*TP:0*VII:CZ25596641*INI:25596641*"
                      "DUZP:20080303*DT:20080303*NTB:1000.00*CC:CZK")
        << QByteArray("SID*1.0*ID:010308/F001*DD:20080303*TP:0*AM:1000.00*VS:010308001*"
                      "VII:CZ25596641*INI:25596641*DUZP:20080303*DT:20080303*NTB:1000.00*"
                      "CC:CZK");
}

void TestIsdoc::sidText() {
    QFETCH(int, rate);
    QFETCH(int, dueDays);
    QFETCH(bool, company);
    QFETCH(QByteArray, invoice);
    QFETCH(QByteArray, code);
    Shop shop;
    shop.contract(QStringLiteral("001"), QStringLiteral("1000"), QStringLiteral("0"), rate, dueDays,
                  company);
    const InvoiceReading r = readInvoice(*shop.dm, QStringLiteral("010308/F001"));
    QVERIFY(r.invoice);
    // The namespace is spelled out because the test slot of the same name hides the function
    // inside this class. With false the text comes without AM and VS.
    QCOMPARE(vrn::sidText(*r.invoice, false).toUtf8(), invoice);
    // What the printed form's code carries.
    ReportCatalogue catalogue(*shop.dm);
    narrowToContractParties(*shop.dm);
    const QString text = dueDays ? catalogue.currentQrPayment() : catalogue.currentQrInvoice();
    QCOMPARE(text.toUtf8(), code);

    // The printed code reads back as that text from a page picture.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The text comparisons above have already run at this point, so a machine without the reader
    // skips only the check of the picture.
    if (zbar.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    shop.dm->tabSystem->first();
    const QString png = shop.dir + QStringLiteral("faktura.png");
    writeReportFile(*catalogue.sheet(invoiceSheetName(*shop.dm->tabSmlouvy)), ReportFormat::Png,
                    png, QStringLiteral("Faktura"), &shop.clock, shop.dialogs);
    QProcess reader;
    // With --raw the reader prints the bare content without the name of the code type, and -q
    // keeps its statistics out of the output.
    reader.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    QVERIFY(reader.waitForFinished(60000));
    // The reader ends its output with a line break, which trimmed() removes before the comparison
    // byte for byte.
    QCOMPARE(reader.readAllStandardOutput().trimmed(), code);
}

// QTEST_MAIN supplies main() with the application object. The class is declared in a .cpp file, so
// its moc output has to be included below.
QTEST_MAIN(TestIsdoc)
#include "test_isdoc.moc"
