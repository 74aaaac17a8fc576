// vrnctl report: a sheet of the catalogue generated into a file without a window; every refusal
// is a Czech message with a non-zero exit and leaves no file.
#include "ReportsFixture.h"

#include <QProcess>
#include <QtTest>

using namespace vrn;

namespace {

// Standard output is not kept, because these tests judge a run by its exit code, its error text
// and the file it wrote.
struct Run {
    int rc = -1;
    QString err;
};

// Unlike a helper tied to one subcommand, this passes args on as they are, so each caller starts
// them with "report". A crash gives -1, which matches none of the expected codes.
Run vrnctl(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// The "-" sends the text to standard output, so no extra file appears in the directory. If the PDF
// cannot be read, the result is empty and the caller's contains check fails.
QString pdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A program directory with one customer contract with a cash invoice, one open company
// contract, and the cash book.
struct Shop : ReportsFixture {
    Shop() {
        // addWithId returns the id of the new record, which ties the contract below to its
        // customer; the company works the same way.
        const qint64 customer = addWithId(*dm->tabZakaznici, {{"Jmeno", QStringLiteral("Jan")},
                                                              {"Prijmeni", QStringLiteral("Novák")},
                                                              {"Rodne_c", QStringLiteral("1")},
                                                              {"Cislo_OP", QStringLiteral("2")},
                                                              {"Ulice_CP", QStringLiteral("A 1")},
                                                              {"Obec", QStringLiteral("Brno")},
                                                              {"PSC", QStringLiteral("60200")}});
        const qint64 company = addWithId(*dm->tabFirmy, {{"Nazev", QStringLiteral("Stavby a.s.")},
                                                         {"Ulice_CP", QStringLiteral("B 2")},
                                                         {"Obec", QStringLiteral("Brno")},
                                                         {"PSC", QStringLiteral("60200")}});
        // The two contracts differ on purpose: S001 has an invoice and a customer, S002 has
        // neither an invoice nor a customer but a company. The refusal rows depend on this split.
        contract(QStringLiteral("010308/S001"), QStringLiteral("010308/F001"), customer, 0);
        contract(QStringLiteral("010308/S002"), QString(), 0, company);
        // The single deposit of 1000 is the amount writesSheets looks for as "1000,00 Kč".
        add(*dm->tabKasa, {{"Datum_cas", QStringLiteral("04.03.2008 09:00")},
                           {"Typ_transakce", QStringLiteral("Vklad")},
                           {"Suma", QStringLiteral("1000")},
                           {"DPH", QStringLiteral("0")}});
        // Comes after the last record, because vrnctl opens the same directory from another
        // process.
        dm->DMDestroy();
    }
    // Callers pass a real id for one party and 0 for the other. An empty invoice number also
    // leaves the contract open, since Ukoncena is true only when there is an invoice.
    void contract(const QString& number, const QString& invoice, qint64 customer, qint64 company) {
        Table& t = *dm->tabSmlouvy;
        // insert starts the new record and post stores it, so all fields, the party's id included,
        // have to be set between the two.
        t.insert();
        put(t, {{"Cislo_smlouvy", number},
                {"Cislo_faktury", invoice},
                {"Pocatek", QStringLiteral("01.03.2008 08:00")},
                {"Konec", QStringLiteral("03.03.2008 08:00")},
                {"Kauce", QStringLiteral("500")},
                {"Castka", QStringLiteral("300")},
                {"DPH", QStringLiteral("0")},
                {"Splatnost", QStringLiteral("0")},
                {"Ukoncena", !invoice.isEmpty()}});
        // 0 means no such party: the field is then left alone instead of being given an id that
        // belongs to nobody.
        if (customer)
            t.field(QStringLiteral("ID_zakaznika")).setValue(customer);
        if (company)
            t.field(QStringLiteral("ID_firmy")).setValue(company);
        t.post();
    }
};

} // namespace

class TestVrnctlReport : public QObject {
    Q_OBJECT
private slots:
    void writesSheets();
    void documentsAsText_data();
    void documentsAsText();
    void refusals_data();
    void refusals();
};

void TestVrnctlReport::writesSheets() {
    Shop s;
    const QString pdf = s.dir + QStringLiteral("kasa.pdf");
    // A list sheet needs no contract; it takes its rows from the table, here the one cash record.
    Run r =
        vrnctl({QStringLiteral("report"), s.dir, QStringLiteral("Sest_SeznamTransakci"),
                QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), pdf});
    QCOMPARE(r.rc, 0);
    QString text = pdfText(pdf);
    // The error output of vrnctl is added to the failure text, so a wrong sheet can be told from a
    // run that complained.
    QVERIFY2(text.contains(QStringLiteral("1000,00 Kč")), qPrintable(text + r.err));

    const QString invoice = s.dir + QStringLiteral("faktura.pdf");
    // A document sheet prints one contract, named by --contract. The invoice number and the
    // surname are not among the arguments, so finding them shows that the linked records were
    // looked up.
    r = vrnctl({QStringLiteral("report"), s.dir, QStringLiteral("Sest_FakturaOsoba"),
                QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), invoice,
                QStringLiteral("--contract"), QStringLiteral("010308/S001")});
    QCOMPARE(r.rc, 0);
    text = pdfText(invoice);
    QVERIFY2(text.contains(QStringLiteral("010308/F001")), qPrintable(text + r.err));
    QVERIFY(text.contains(QStringLiteral("Novák")));

    // The filter narrows the master table: no cash record matches, so only the zeros remain.
    const QString txt = s.dir + QStringLiteral("smlouvy.txt");
    // Ukoncena is true for S001 only, so the filter leaves one of the two contracts. The test asks
    // for success and a written file, not for its content.
    r = vrnctl({QStringLiteral("report"), s.dir, QStringLiteral("Sest_SeznamSmluv"),
                QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--out"), txt,
                QStringLiteral("--filter"), QStringLiteral("Ukoncena=True")});
    QCOMPARE(r.rc, 0);
    QVERIFY(QFile::exists(txt));
}

void TestVrnctlReport::documentsAsText_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("number");
    // For a contract sheet the number to find is the contract number itself, the same text that
    // goes in as the argument.
    QTest::newRow("contract") << "Sest_Smlouva"
                              << "010308/S001"
                              << "010308/S001";
    QTest::newRow("company contract") << "Sest_Smlouva"
                                      << "010308/S002"
                                      << "010308/S002";
    // The expected number differs from the argument: S001 goes in and F001 must come out, so
    // echoing the argument would not be enough.
    QTest::newRow("invoice") << "Sest_FakturaOsoba"
                             << "010308/S001"
                             << "010308/F001";
}

// The one-page documents export to text like every other sheet.
void TestVrnctlReport::documentsAsText() {
    QFETCH(QString, sheet);
    QFETCH(QString, contract);
    QFETCH(QString, number);
    Shop s;
    const QString txt = s.dir + QStringLiteral("doklad.txt");
    const Run r = vrnctl({QStringLiteral("report"), s.dir, sheet, QStringLiteral("--format"),
                          QStringLiteral("txt"), QStringLiteral("--out"), txt,
                          QStringLiteral("--contract"), contract});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // Opened without the Text flag, so Qt leaves the line ends as they are and CR LF can be
    // counted below.
    QFile f(txt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The numbers consist of digits, a slash and plain letters, so their bytes are the same in any
    // ASCII-based code page and the test need not know which one the file uses.
    QVERIFY(bytes.contains(number.toLatin1()));
    // One page of 55 lines, CR LF after each.
    QCOMPARE(int(bytes.count("\r\n")), 55);
}

// Each row holds the arguments from the sheet name on; refusals adds the subcommand and directory
// in front and --out behind. Code 2 goes with a wrong combination of arguments, code 1 with a
// filter or contract that fails against the data.
void TestVrnctlReport::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("message");
    const QString out = QStringLiteral("--out");
    QTest::newRow("unknown sheet")
        << QStringList{"Sest_Nic", "--format", "txt"} << 2 << "Neznámá sestava";
    QTest::newRow("unknown format")
        << QStringList{"Sest_SeznamZB1", "--format", "doc"} << 2 << "Neznámý formát";
    // The doubled sign and the open quote make the expression unreadable. The empty message means
    // that the wording is left open; refusals still asks for some text.
    QTest::newRow("bad filter") << QStringList{"Sest_SeznamZB1", "--format", "txt", "--filter",
                                               "Poloha=='x"}
                                << 1 << "";
    // Well formed, unlike the row above, but it names a field the table does not have.
    QTest::newRow("unknown field")
        << QStringList{"Sest_SeznamZB1", "--format", "txt", "--filter", "Nic='x'"} << 1 << "";
    // A document has to know which contract to print, so the message must name the option that is
    // lacking.
    QTest::newRow("document without contract")
        << QStringList{"Sest_Smlouva", "--format", "pdf"} << 2 << "--contract";
    // The reverse case: the contract exists, but a list sheet has no use for it.
    QTest::newRow("contract on a list")
        << QStringList{"Sest_SeznamZB1", "--format", "pdf", "--contract", "010308/S001"} << 2
        << "--contract";
    // The contract is valid here, so the filter is the only reason left to refuse.
    QTest::newRow("filter on a document")
        << QStringList{"Sest_Smlouva", "--format", "pdf",   "--contract",
                       "010308/S001",  "--filter", "ID='1'"}
        << 2 << "--filter";
    QTest::newRow("unknown contract")
        << QStringList{"Sest_Smlouva", "--format", "pdf", "--contract", "999999/S999"} << 1
        << "neexistuje";
    // S002 belongs to a company, so the form suits it and the missing invoice is the only
    // obstacle.
    QTest::newRow("no invoice") << QStringList{"Sest_FakturaFirma", "--format", "pdf", "--contract",
                                               "010308/S002"}
                                << 1 << "nemá fakturu";
    // S001 belongs to a customer, so the company form does not fit; the message must name the
    // sheet that does.
    QTest::newRow("other invoice form")
        << QStringList{"Sest_FakturaFirma_Prev", "--format", "pdf", "--contract", "010308/S001"}
        << 1 << "Sest_FakturaOsoba";
}

void TestVrnctlReport::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, message);
    Shop s;
    // One name serves all rows, whichever format they ask for.
    const QString file = s.dir + QStringLiteral("vystup.out");
    const Run r = vrnctl(QStringList{QStringLiteral("report"), s.dir} + args +
                         QStringList{QStringLiteral("--out"), file});
    QCOMPARE(r.rc, rc);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Needed for the rows with an empty message, where the contains check above is true for any
    // output, even none.
    QVERIFY(!r.err.trimmed().isEmpty());
    // The directory is new for each row, so a file found here could only come from this run.
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestVrnctlReport)
#include "test_vrnctl_report.moc"
