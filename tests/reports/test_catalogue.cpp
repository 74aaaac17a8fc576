// The catalogue's sheets generated over a small database without any window: layouts, the
// running totals of the two lists, the opening hours and the documents' bindings.
#include "PrintedRuns.h"
#include "ReportsFixture.h"

#include "base/CzechText.h"
#include "base/Error.h"
#include "report/ReportDataSet.h"
#include "report/ReportModel.h"
#include "report/ReportOutput.h"
#include "reports/Catalogue.h"
#include "reports/Documents.h"
#include "reports/ReportFiles.h"

#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QtTest>

using namespace vrn;

namespace {

// Joins the prints with line breaks in print order, so a check can also prove that two texts are
// printed one right after the other, as contractForm does. The sheet pointer is dereferenced
// unchecked: the name must be one the catalogue knows.
QString textOf(ReportCatalogue& c, const QString& sheet, const Clock* clock) {
    return printedTexts(*c.sheet(sheet), clock).join(QLatin1Char('\n'));
}

QString caption(ReportCatalogue& c, const QString& sheet, const QString& item) {
    const ReportItem* i = c.sheet(sheet)->findItem(item);
    return i ? static_cast<const TLabel*>(i)->Caption : QStringLiteral("<none>");
}

// A small shop: two codes with three goods, a customer, a company, the own company.
struct Shop : ReportsFixture {
    // Record IDs as the tables assigned them. contract() takes 0 in their place to mean that the
    // contract does not name that party.
    qint64 customer = 0;
    qint64 otherCustomer = 0;
    qint64 company = 0;
    // The opening hours have to go through the base constructor, because the fixture writes them
    // to disk before it creates the data module. A null array writes no file at all, while an
    // empty but non-null one would write an empty file.
    explicit Shop(const QByteArray& hours = {}) : ReportsFixture(hours) {
        add(*dm->tabKody, {{"Kod", QStringLiteral("1")}, {"Popis", QStringLiteral("Vrtačky")}});
        add(*dm->tabKody, {{"Kod", QStringLiteral("2")}, {"Popis", QStringLiteral("Pily")}});
        // The goods of code 1 are stored on both sides of the one of code 2. A list that only
        // followed the storing order would therefore mix the groups, which goodsGroupedByCode
        // would notice.
        for (auto [kod, ev, popis] :
             {std::tuple{"1", "1", "Vrtačka Bosch"}, std::tuple{"2", "1", "Pila Makita"},
              std::tuple{"1", "2", "Vrtačka Narex"}})
            add(*dm->tabSklad, {{"Kod", QString::fromUtf8(kod)},
                                {"Ev_cislo", QString::fromUtf8(ev)},
                                {"Popis", QString::fromUtf8(popis)},
                                {"Poloha", QStringLiteral("Na skladě")}});
        // The two customers differ in their names only, so the tests tell them apart by surname:
        // Novák is the one put on contracts, and Svoboda must stay off documents that are not his.
        customer = person(QStringLiteral("Jan"), QStringLiteral("Novák"));
        otherCustomer = person(QStringLiteral("Petr"), QStringLiteral("Svoboda"));
        company = addWithId(*dm->tabFirmy, {{"Nazev", QStringLiteral("Stavby Brno s.r.o.")},
                                            {"IC", QStringLiteral("12345678")},
                                            {"DIC", QStringLiteral("CZ12345678")},
                                            {"Ulice_CP", QStringLiteral("Dlouhá 5")},
                                            {"Obec", QStringLiteral("Brno")},
                                            {"PSC", QStringLiteral("60200")}});
        // The own company's VAT rate is 19 on purpose different from the rates given to the
        // contracts in invoiceVatRate, so a 19% on an invoice there can only come from this
        // record.
        setSystem({{"Nazev", QStringLiteral("Půjčovna Test")},
                   {"Ulice_CP", QStringLiteral("Krátká 1")},
                   {"Obec", QStringLiteral("Brno")},
                   {"Banka", QStringLiteral("Testovací banka")},
                   {"Ucet", QStringLiteral("19-2000145399/0800")},
                   {"Vych_DPH", QStringLiteral("19")}});
    }
    // Stores a customer and returns the ID to link contracts with. All details but the two names
    // are the same for everyone.
    qint64 person(const QString& jmeno, const QString& prijmeni) {
        return addWithId(*dm->tabZakaznici, {{"Jmeno", jmeno},
                                             {"Prijmeni", prijmeni},
                                             {"Rodne_c", QStringLiteral("800101/1234")},
                                             {"Cislo_OP", QStringLiteral("AB123")},
                                             {"Ulice_CP", QStringLiteral("Nová 3")},
                                             {"Obec", QStringLiteral("Brno")},
                                             {"PSC", QStringLiteral("60300")}});
    }
    // Stores one cash record dated the day before the fixture's clock. The sum is Czech text with
    // a decimal comma, such as "120,5", and the type must be spelled as the cash list's totals
    // expect it.
    void cash(const char* type, const char* sum) {
        add(*dm->tabKasa, {{"Datum_cas", QStringLiteral("04.03.2008 09:00")},
                           {"Typ_transakce", QString::fromUtf8(type)},
                           {"Suma", QString::fromUtf8(sum)},
                           {"DPH", QStringLiteral("0")}});
    }
    // A contract; finished ones get an invoice number.
    void contract(const QString& number, qint64 customerId, qint64 companyId, const char* deposit,
                  const char* price, bool finished, const char* dueDays = "0",
                  const char* vat = "0") {
        // The insert, the party links and the post are spelled out instead of calling add(),
        // because the invoice number and the IDs are set only under conditions and must be in the
        // record before it is posted.
        Table& t = *dm->tabSmlouvy;
        t.insert();
        // The texts are parsed as if typed into a window, while the bool of Ukoncena is stored as
        // it is. The due date is 17.03.2008 for every contract, 14 days after the end of the
        // rental, even when dueDays is "0".
        put(t, {{"Cislo_smlouvy", number},
                {"Pocatek", QStringLiteral("01.03.2008 08:00")},
                {"Konec", QStringLiteral("03.03.2008 08:00")},
                {"Kauce", QString::fromUtf8(deposit)},
                {"Castka", QString::fromUtf8(price)},
                {"Sleva", QStringLiteral("0")},
                {"DPH", QString::fromUtf8(vat)},
                {"Kod", QStringLiteral("1")},
                {"Ev_cislo", QStringLiteral("1")},
                {"Popis", QStringLiteral("Vrtačka Bosch")},
                {"Ukoncena", finished},
                {"Splatnost", QString::fromUtf8(dueDays)},
                {"Splatna_dne", QStringLiteral("17.03.2008")}});
        // The invoice number is the contract number with the letter at index 7 exchanged:
        // "010308/S002" becomes "010308/F002". The number must keep this shape of six digits, a
        // slash and a letter. replace() changes its string in place, hence the copy.
        if (finished)
            t.field(QStringLiteral("Cislo_faktury"))
                .setAsString(QString(number).replace(7, 1, 'F'));
        // With 0 the field is left untouched, so the record has no customer link instead of a link
        // to an ID 0. The company below is handled the same way.
        if (customerId)
            t.field(QStringLiteral("ID_zakaznika")).setValue(customerId);
        if (companyId)
            t.field(QStringLiteral("ID_firmy")).setValue(companyId);
        t.post();
    }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and the ending _data, once per row. Tests that need records build their own fixture over a new
// temporary directory, so none depends on what another one stored or on the order they run in.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void sheetsAndCommonSettings();
    void formatTotal_data();
    void formatTotal();
    void cashListTotals();
    void emptyCashListShowsZeros();
    void contractListTotals();
    void everyListGenerates_data();
    void everyListGenerates();
    void goodsGroupedByCode();
    void codesFlowInTwoColumns();
    void openingHours();
    void contractForm();
    void invoiceFormChoice_data();
    void invoiceFormChoice();
    void invoiceForms();
    void invoiceVatRate_data();
    void invoiceVatRate();
    void cashStateLabels();
    void noCaptionUnderAShape_data();
    void noCaptionUnderAShape();
    void dueDateCaptionOnThePage_data();
    void dueDateCaptionOnThePage();
    void everySheetExportsToText_data();
    void everySheetExportsToText();
    void captionsFitOnPaper_data();
    void captionsFitOnPaper();
    void proportionalCaptionsFitOnPaper_data();
    void proportionalCaptionsFitOnPaper();
    void documentPdfHasEveryCaption_data();
    void documentPdfHasEveryCaption();
};

// Walks through every sheet the catalogue names and checks paper, margins, columns and data
// bindings without generating anything. A new sheet has to be counted here, and one with its own
// margins or columns needs its own case in the loop.
void TestCatalogue::sheetsAndCommonSettings() {
    ReportsFixture f;
    ReportCatalogue c(*f.dm);
    QCOMPARE(ReportCatalogue::sheetNames().size(), 16);
    for (const QString& name : ReportCatalogue::sheetNames()) {
        TTiskoveSestavy* s = c.sheet(name);
        QVERIFY2(s, qPrintable(name));
        // Sizes are in layout pixels at about 96 per inch: 210 mm of A4 width come to 793 whole
        // pixels.
        QCOMPARE(s->Tiskarna.Velikost_Listu(), TVexoPageSize::A4);
        QCOMPARE(s->Width(), 793);
        QCOMPARE(s->Height(), 1121);
        QVERIFY(!s->bands().empty());
        // Every data text is bound to a field its table has.
        for (const auto& band : s->bands())
            for (const auto& item : band->items())
                if (item->kind() == ItemKind::DBText) {
                    // The cast is valid because the kind was checked just before. A text with no
                    // source, or with a field name its table lacks, would otherwise show up only
                    // when the sheet is generated, so the message names the sheet and the item or
                    // field.
                    const auto* t = static_cast<const TDBText*>(item.get());
                    QVERIFY2(t->DataSource, qPrintable(name + QLatin1Char(' ') + t->Name));
                    QVERIFY2(t->DataSource->fieldIndex(t->DataField) >= 0,
                             qPrintable(name + QLatin1Char(' ') + t->DataField));
                }
        // At 96 pixels per inch 70 mm are 264 pixels and 37 mm are 140. Three labels take 792 of
        // the 793 pixels of width and eight take 1120 of the 1121 of height, which works only with
        // zero margins. The common margin checks below do not apply, hence the continue.
        if (name == QLatin1String("Sest_StitkyZbozi")) {
            // Labels of 70 × 37 mm, three by eight, edge to edge.
            QCOMPARE(s->Okraje.Sloupce(), 3);
            QCOMPARE(s->Okraje.Levy(), 0);
            QCOMPARE(s->Okraje.Horni(), 0);
            QCOMPARE(s->bands().front()->Width(), 264);
            QCOMPARE(s->bands().front()->Height(), 140);
            continue;
        }
        // The two lists of short records run in two columns. Each column then gets 40 instead of
        // 80 in Sirka_sloupce, so both layouts add up to the same total width.
        const bool two =
            name == QLatin1String("Sest_kategorieZb") || name == QLatin1String("Sest_Obory");
        QCOMPARE(s->Okraje.Sloupce(), two ? 2 : 1);
        QCOMPARE(s->Tiskarna.Sirka_sloupce, two ? 40 : 80);
        // Margins are in millimetres; dueDateCaptionOnThePage converts them with mmToPx. The list
        // of closings has a narrower left margin than the others.
        QCOMPARE(s->Okraje.Levy(), name == QLatin1String("Sest_SeznamUzaverek") ? 10 : 15);
        QCOMPARE(s->Okraje.Horni(), 10);
    }
    QCOMPARE(c.sheet(QStringLiteral("Sest_Smlouva"))->Tiskarna.Nadpis,
             QStringLiteral("Smlouva o pronájmu zboží..."));
    QCOMPARE(c.sheet(QStringLiteral("Sest_kategorieZb"))->Tiskarna.Nadpis,
             QStringLiteral("Kategorie zboží"));
    // The variants keep the base's items but lose the removed ones.
    TTiskoveSestavy* firm = c.sheet(QStringLiteral("Sest_FakturaFirma_Prev"));
    QVERIFY(!firm->findItem(QStringLiteral("DBText38")));
    QVERIFY(!firm->findItem(QStringLiteral("Label73")));
    QVERIFY(firm->findItem(QStringLiteral("DBText241")));
    QVERIFY(firm->findItem(QStringLiteral("DBText61")));
    QCOMPARE(firm->bands().front()->Name, QStringLiteral("PruhReportu25"));
    // Only the beginning of the printed-by line is compared, so the caption may go on after it.
    QVERIFY(caption(c, QStringLiteral("Sest_SeznamFirem"), QStringLiteral("Label138"))
                .startsWith(QStringLiteral("Vytištěno programem VRN.")));
}

// Amounts are given as stored, in ten-thousandths: 12.34 is 123400. A total is rounded to one
// decimal place but printed with two, so 12.34 gives "12,30" and -250.50 keeps its "-250,50".
void TestCatalogue::formatTotal_data() {
    QTest::addColumn<qint64>("tenThousandths");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.34") << qint64(123400) << QStringLiteral("12,30");
    QTest::newRow("1500") << qint64(15000000) << QStringLiteral("1500,00");
    // The half case goes up: 12.35 lies midway between 12.3 and 12.4 and prints as "12,40".
    QTest::newRow("12.35 half up") << qint64(123500) << QStringLiteral("12,40");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0,00");
    QTest::newRow("negative") << qint64(-2505000) << QStringLiteral("-250,50");
    // -100 is -0.01, which rounds to zero. The minus sign must go with it, or the list would print
    // "-0,00".
    QTest::newRow("tiny negative") << qint64(-100) << QStringLiteral("0,00");
}

void TestCatalogue::formatTotal() {
    QFETCH(qint64, tenThousandths);
    QFETCH(QString, text);
    // totalText() gives the bare number; the " Kč" seen in the list tests is added elsewhere.
    QCOMPARE(vrn::Money::fromStored(tenThousandths).totalText(), text);
}

// One record of each transaction type goes through the list, and the sums are then read from the
// label captions, from the text output and from the HTML export. Each of the three comes from a
// generation of its own over the same catalogue.
void TestCatalogue::cashListTotals() {
    Shop s;
    s.cash("Vklad", "1000");
    s.cash("Výběr", "200");
    s.cash("Prodej", "150");
    s.cash("Přijatá kauce", "500");
    s.cash("Vrácená kauce", "300");
    s.cash("Tržba", "250");
    s.cash("Tržba převod", "120,5");
    ReportCatalogue c(*s.dm);
    c.resetTotals();
    const QString sheet = QStringLiteral("Sest_SeznamTransakci");
    // Generating the pages also writes the sums into the sheet's labels, so this has to run before
    // the captions are read below.
    const GeneratedPages pages = generateReportPages(*c.sheet(sheet), &s.clock);
    QCOMPARE(int(pages.pages.size()), 1);
    // The grand total adds all seven sums as they are stored, withdrawals and returned deposits
    // included: 1000 + 200 + 150 + 500 + 300 + 250 + 120,50 = 2520,50. The takings join both kinds
    // of Tržba, cash and transfer: 250 + 120,50 = 370,50.
    const QList<std::pair<const char*, const char*>> expected = {
        {"SPOCELKEM", "2520,50 Kč"}, {"SPOKAUCEP", "500,00 Kč"},  {"SPOKAUCEV", "300,00 Kč"},
        {"SPOTRZBY", "370,50 Kč"},   {"SPOPRODEJE", "150,00 Kč"}, {"SPOVKLADY", "1000,00 Kč"},
        {"SPOVYBERY", "200,00 Kč"}};
    for (const auto& [label, text] : expected)
        QCOMPARE(caption(c, sheet, QString::fromLatin1(label)), QString::fromUtf8(text));
    // Every generation starts from zero: a text export made after the preview shows the same
    // sums, not doubled ones.
    QCOMPARE(c.totals.grandTotal, vrn::Money());
    const QString text = textOf(c, sheet, &s.clock);
    QVERIFY2(text.contains(QStringLiteral("2520,50 Kč")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("370,50 Kč")));
    QVERIFY(text.contains(QStringLiteral("Tržba převod")));
    QVERIFY(text.contains(QStringLiteral("Přehled pokladních transakcí ke dni: 05.03.2008")));
    // The HTML export is the third generation on this catalogue. Sums carried over from one
    // earlier run would show as 5041,00, twice 2520,50, so that text must be absent.
    const QString html =
        reportHtmlLines(*c.sheet(sheet), &s.clock, s.dir + QStringLiteral("x")).join(QString());
    QVERIFY(html.contains(QStringLiteral("2520,50 Kč")));
    QVERIFY(!html.contains(QStringLiteral("5041,00 Kč")));
}

// With no records the seven sum labels must still be filled in. resetTotals() is not called here,
// so the zeros have to come from the generation itself.
void TestCatalogue::emptyCashListShowsZeros() {
    ReportsFixture f;
    ReportCatalogue c(*f.dm);
    const QString sheet = QStringLiteral("Sest_SeznamTransakci");
    const QString text = textOf(c, sheet, &f.clock);
    // An exact count of seven, one for each sum label, also shows that no other amount of this
    // form is printed, for instance in an empty record row.
    QCOMPARE(int(text.count(QStringLiteral("0,00 Kč"))), 7);
    QVERIFY(text.contains(QStringLiteral("Datum a čas:")));
    QVERIFY(text.contains(QStringLiteral("Součet výběrů:")));
}

// The open contract contributes a price of 500 and a deposit of 1000, the finished one 1000 and
// 2000. Takings are 500 + 1000 = 1500 and received deposits 1000 + 2000 = 3000, whether the
// contract is finished or not.
void TestCatalogue::contractListTotals() {
    Shop s;
    s.contract(QStringLiteral("010308/S001"), s.customer, 0, "1000", "500", false);
    s.contract(QStringLiteral("010308/S002"), 0, s.company, "2000", "1000", true);
    ReportCatalogue c(*s.dm);
    c.resetTotals();
    const QString sheet = QStringLiteral("Sest_SeznamSmluv");
    const QString text = textOf(c, sheet, &s.clock);
    QCOMPARE(caption(c, sheet, QStringLiteral("SSMLTRZBY")), QStringLiteral("1500,00 Kč"));
    QCOMPARE(caption(c, sheet, QStringLiteral("SSMLPRKAUCE")), QStringLiteral("3000,00 Kč"));
    // The finished contract's deposit went back: counted as received and as returned.
    QCOMPARE(caption(c, sheet, QStringLiteral("SSMLVRKAUCE")), QStringLiteral("2000,00 Kč"));
    // The balance is takings plus received deposits less returned ones: 1500 + 3000 - 2000 = 2500.
    QCOMPARE(caption(c, sheet, QStringLiteral("SSMLSOUCET")), QStringLiteral("2500,00 Kč"));
    QVERIFY(text.contains(QStringLiteral("010308/S001")));
    // A finished contract is listed under its invoice number, the open one above under its
    // contract number.
    QVERIFY(text.contains(QStringLiteral("010308/F002")));
    QVERIFY(text.contains(QStringLiteral("Seznam smluv a faktur:")));
}

// Each row names a list and texts it must print: its heading and, where the shop has records for
// it, some of their values. The shop adds no closings and no fields, so those two rows ask for
// headings only.
void TestCatalogue::everyListGenerates_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("goods") << QStringLiteral("Sest_SeznamZB1")
                           << QStringList{QStringLiteral("Seznam zboží ke dni: 05.03.2008"),
                                          QStringLiteral("Vrtačka Narex"),
                                          QStringLiteral("Na skladě")};
    QTest::newRow("codes") << QStringLiteral("Sest_kategorieZb")
                           << QStringList{QStringLiteral("Kategorie zboží ke dni:"),
                                          QStringLiteral("Vrtačky"), QStringLiteral("Pily")};
    // This heading has no space between the colon and the date, unlike that of the goods list.
    QTest::newRow("customers") << QStringLiteral("Sest_Zakaznici")
                               << QStringList{QStringLiteral("Seznam zákazníků ke dni:05.03.2008"),
                                              QStringLiteral("Rodné číslo:"),
                                              QStringLiteral("800101/1234"),
                                              QStringLiteral("AB123")};
    QTest::newRow("companies") << QStringLiteral("Sest_SeznamFirem")
                               << QStringList{QStringLiteral("Seznam firem ke dni:"),
                                              QStringLiteral("Stavby Brno s.r.o."),
                                              QStringLiteral("CZ12345678")};
    QTest::newRow("closings") << QStringLiteral("Sest_SeznamUzaverek")
                              << QStringList{QStringLiteral("Výsledek:"),
                                             QStringLiteral("Počáteční")};
    QTest::newRow("fields") << QStringLiteral("Sest_Obory")
                            << QStringList{QStringLiteral("Seznam definovaných oborů ke dni:")};
}

// Every list must print its expected texts and the printed-by line, and the few records of the
// shop must fit on one page. A failure prints the whole text, because a missing word alone would
// not show what was generated instead.
void TestCatalogue::everyListGenerates() {
    QFETCH(QString, sheet);
    QFETCH(QStringList, texts);
    Shop s;
    ReportCatalogue c(*s.dm);
    const QString text = textOf(c, sheet, &s.clock);
    for (const QString& t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + text));
    QVERIFY(text.contains(QStringLiteral("Vytištěno programem VRN.")));
    QCOMPARE(int(generateReportPages(*c.sheet(sheet), &s.clock).pages.size()), 1);
}

// Compares positions in the print order: the code's own line has to come before its goods, and the
// next code's line after them.
void TestCatalogue::goodsGroupedByCode() {
    Shop s;
    ReportCatalogue c(*s.dm);
    const QStringList lines = printedTexts(*c.sheet(QStringLiteral("Sest_SeznamZB")), &s.clock);
    // Gives the index of the first print containing the text, or -1 if there is none. "Vrtačky",
    // the code, is not contained in "Vrtačka Bosch", so goods are not taken for their heading.
    const auto lineOf = [&](const QString& text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return -1;
    };
    const int drills = lineOf(QStringLiteral("Vrtačky"));
    const int saws = lineOf(QStringLiteral("Pily"));
    QVERIFY(drills >= 0 && saws > drills);
    // Each code lists only its own goods, under its own headings.
    QVERIFY(lineOf(QStringLiteral("Vrtačka Bosch")) > drills);
    // Narex was stored after the saw, so finding it before the saws' line shows that the sheet
    // collects goods by code and does not follow the storing order.
    QVERIFY(lineOf(QStringLiteral("Vrtačka Narex")) < saws);
    QVERIFY(lineOf(QStringLiteral("Pila Makita")) > saws);
    // The column headings are printed once for each of the two codes, not once for the page and
    // not once for each of the three goods.
    QCOMPARE(int(lines.join(QLatin1Char('\n')).count(QStringLiteral("Popis zboží:"))), 2);
}

// 50 codes take 950 of the 961 pixels and a 51st would need 969, so 120 codes fill one page and
// put 20 on the second. If the sheet ran in a single column, they would need three pages, which is
// how the page count proves the two columns.
void TestCatalogue::codesFlowInTwoColumns() {
    ReportsFixture f;
    for (int i = 1; i <= 120; ++i)
        ReportsFixture::add(*f.dm->tabKody, {{"Kod", QString::number(i)},
                                             {"Popis", QStringLiteral("Kategorie %1").arg(i)}});
    ReportCatalogue c(*f.dm);
    // 961 pixels of body a page, 19 a code: 50 codes a column, 100 a page.
    const GeneratedPages pages =
        generateReportPages(*c.sheet(QStringLiteral("Sest_kategorieZb")), &f.clock);
    QCOMPARE(int(pages.pages.size()), 2);
}

// The same four texts, a heading and three rows, appear on the contract and on the invoices under
// different label names. The checks take a different sheet for each text to show that all these
// forms are filled from the file.
void TestCatalogue::openingHours() {
    // The second row, "Řádek 2", is left out on purpose so that its default can be checked next to
    // rows that were read.
    const QString section = QStringLiteral("[Otevírací doba]\r\nNadpis=Otevřeno:\r\n"
                                           "Řádek 1=Po - Pá 9:00-17:00\r\nŘádek 3=Ne: zavřeno\r\n");
    {
        // The file is encoded in Windows-1250, not in UTF-8, so the accented key and section names
        // only match if the reader decodes them that way.
        Shop s(toWindows1250(section));
        ReportCatalogue c(*s.dm);
        QCOMPARE(caption(c, QStringLiteral("Sest_Smlouva"), QStringLiteral("Label13")),
                 QStringLiteral("Otevřeno:"));
        QCOMPARE(caption(c, QStringLiteral("Sest_FakturaFirma"), QStringLiteral("Label91")),
                 QStringLiteral("Po - Pá 9:00-17:00"));
        // A key the file leaves out keeps its default.
        QCOMPARE(caption(c, QStringLiteral("Sest_FakturaOsoba_Prev"), QStringLiteral("Label210")),
                 QStringLiteral("So     : Zavřeno"));
        QCOMPARE(caption(c, QStringLiteral("Sest_FakturaFirma_Prev"), QStringLiteral("Label250")),
                 QStringLiteral("Ne: zavřeno"));
    }
    // The null array stands for a program directory without the file, the other for a file that
    // cannot be parsed. The length is passed explicitly because the bytes contain a zero, at which
    // the constructor would otherwise stop. Both cases must give the defaults.
    for (const QByteArray& broken : {QByteArray(), QByteArray("\xff\xfe\x00[[[=\n\x01", 10)}) {
        Shop s(broken);
        ReportCatalogue c(*s.dm);
        QCOMPARE(caption(c, QStringLiteral("Sest_FakturaOsoba"), QStringLiteral("Label55")),
                 QStringLiteral("Otevírací doba:"));
        QCOMPARE(caption(c, QStringLiteral("Sest_FakturaOsoba"), QStringLiteral("Label56")),
                 QStringLiteral("Po - Pá: 8:00-12:00 13:00-16:30"));
        QCOMPARE(caption(c, QStringLiteral("Sest_FakturaOsoba"), QStringLiteral("Label58")),
                 QString());
    }
}

// Shows the order every document needs: move to the contract, narrow the party tables to the
// people it names, generate, then clear the filters. Two contracts are printed from one catalogue
// to show that the second print keeps nothing of the first.
void TestCatalogue::contractForm() {
    Shop s;
    s.contract(QStringLiteral("010308/S001"), s.customer, 0, "1000", "500", false);
    s.contract(QStringLiteral("010308/S002"), 0, s.company, "700", "500", false);
    ReportCatalogue c(*s.dm);
    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S001")));
    // Without this the form could print the details of any customer in the table. Svoboda is there
    // to show it: he is stored, but is no party to the contract.
    narrowToContractParties(*s.dm);
    QString text = textOf(c, QStringLiteral("Sest_Smlouva"), &s.clock);
    // The line break in the expected text comes from textOf(), so this asks for the number to be
    // printed right after the title.
    QVERIFY2(text.contains(QStringLiteral("Smlouva o pronájmu zboží číslo\n010308/S001")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Novák")));
    QVERIFY(!text.contains(QStringLiteral("Svoboda")));
    QVERIFY(text.contains(QStringLiteral("Půjčovna Test")));
    // The deposit twice: among the rates and as the sum paid.
    QCOMPARE(int(text.count(QStringLiteral("000,00 Kč"))), 2);
    QCOMPARE(
        int(generateReportPages(*c.sheet(QStringLiteral("Sest_Smlouva")), &s.clock).pages.size()),
        1);
    // The filters sit on the data module's shared tables and outlive the generation, so they are
    // removed before the next contract is chosen.
    clearDocumentFilters(*s.dm);

    // A contract with a company only has no recipient on the contract form.
    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S002")));
    // The result tells apart which parties the contract names and how many records were found for
    // them. Here no customer is named and none is left, so the form must print no customer instead
    // of the first one in the table.
    const PartyRecords r = narrowToContractParties(*s.dm);
    QVERIFY(r.companyNamed && !r.customerNamed);
    QCOMPARE(r.customers, 0);
    text = textOf(c, QStringLiteral("Sest_Smlouva"), &s.clock);
    QVERIFY(text.contains(QStringLiteral("010308/S002")));
    QVERIFY(!text.contains(QStringLiteral("Novák")));
    QVERIFY(!text.contains(QStringLiteral("Svoboda")));
    clearDocumentFilters(*s.dm);
}

// Two properties of the contract choose the form: whether it names a company, and whether the due
// days are zero (paid in cash) or not (paid by transfer).
void TestCatalogue::invoiceFormChoice_data() {
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("dueDays");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("person cash") << false << "0"
                                 << "Sest_FakturaOsoba";
    QTest::newRow("person transfer") << false << "14"
                                     << "Sest_FakturaOsoba_Prev";
    QTest::newRow("company cash") << true << "0"
                                  << "Sest_FakturaFirma";
    QTest::newRow("company transfer") << true << "14"
                                      << "Sest_FakturaFirma_Prev";
}

void TestCatalogue::invoiceFormChoice() {
    QFETCH(bool, company);
    QFETCH(QString, dueDays);
    QFETCH(QString, sheet);
    Shop s;
    // The customer is always set, so the company rows also show that a company decides the form
    // even when the contract names a person too.
    s.contract(QStringLiteral("010308/S001"), s.customer, company ? s.company : 0, "100", "50",
               true, dueDays.toUtf8().constData());
    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S001")));
    // invoiceSheetName() reads the table's current record, so the contract has to be located
    // first.
    QCOMPARE(invoiceSheetName(*s.dm->tabSmlouvy), sheet);
}

// Prints a transfer invoice for a company and then a cash invoice for a person from the same
// catalogue. Each must carry its own payment wording and must not show the wording of the other.
void TestCatalogue::invoiceForms() {
    Shop s;
    s.contract(QStringLiteral("010308/S001"), s.customer, s.company, "1000", "500", true, "14");
    s.contract(QStringLiteral("010308/S002"), s.customer, 0, "1000", "500", true, "0");
    ReportCatalogue c(*s.dm);

    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S001")));
    narrowToContractParties(*s.dm);
    QString text = textOf(c, invoiceSheetName(*s.dm->tabSmlouvy), &s.clock);
    QVERIFY2(text.contains(QStringLiteral("010308/F001")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Stavby Brno s.r.o.")));
    QVERIFY(text.contains(QStringLiteral("CZ12345678")));
    // The contract names both Novák and the company, but the invoice goes to the company, so the
    // person must not appear on it.
    QVERIFY(!text.contains(QStringLiteral("Novák")));
    QVERIFY(text.contains(QStringLiteral("k úhradě")));
    QVERIFY(text.contains(QStringLiteral("17.03.2008")));
    QVERIFY(text.contains(QStringLiteral("19-2000145399/0800")));
    QVERIFY(!text.contains(QStringLiteral("placená hotově")));
    clearDocumentFilters(*s.dm);

    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S002")));
    narrowToContractParties(*s.dm);
    text = textOf(c, invoiceSheetName(*s.dm->tabSmlouvy), &s.clock);
    QVERIFY(text.contains(QStringLiteral("010308/F002")));
    QVERIFY(text.contains(QStringLiteral("Novák")));
    QVERIFY(text.contains(QStringLiteral("placená hotově")));
    QVERIFY(!text.contains(QStringLiteral("k úhradě")));
    // The issue date, the end of the rental, stands for all three dates.
    QCOMPARE(int(text.count(QStringLiteral("03.03.2008"))) >= 3, true);
    clearDocumentFilters(*s.dm);
}

// The rows cover all four invoice forms. A rate of 0 is a real rate and is printed as "0%", while
// -1 marks a cancelled rate, and the caption then leaves out the number and the percent sign.
void TestCatalogue::invoiceVatRate_data() {
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("dueDays");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("caption");
    // The shop's default rate is 19 %: none of these may print it.
    QTest::newRow("21 % person cash") << false << "0"
                                      << "21"
                                      << "Základ DPH 21%:";
    QTest::newRow("12 % company transfer") << true << "14"
                                           << "12"
                                           << "Základ DPH 12%:";
    QTest::newRow("0 % person transfer") << false << "14"
                                         << "0"
                                         << "Základ DPH 0%:";
    QTest::newRow("12 % company cash") << true << "0"
                                       << "12"
                                       << "Základ DPH 12%:";
    QTest::newRow("cancelled") << false << "0"
                               << "-1"
                               << "Základ DPH:";
}

void TestCatalogue::invoiceVatRate() {
    QFETCH(bool, company);
    QFETCH(QString, dueDays);
    QFETCH(QString, vat);
    QFETCH(QString, caption);
    Shop s;
    s.contract(QStringLiteral("010308/S001"), s.customer, company ? s.company : 0, "100", "500",
               true, dueDays.toUtf8().constData(), vat.toUtf8().constData());
    // A second invoice at another rate: each print reads its own invoice's rate.
    s.contract(QStringLiteral("010308/S002"), s.customer, 0, "100", "500", true, "0", "21");
    ReportCatalogue c(*s.dm);
    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S001")));
    narrowToContractParties(*s.dm);
    const QString text = textOf(c, invoiceSheetName(*s.dm->tabSmlouvy), &s.clock);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The list is searched for a whole line, not for a part of one. "Základ DPH:" is therefore
    // matched only by the caption without a rate.
    QVERIFY2(lines.contains(caption), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("XX")));
    QVERIFY(!text.contains(QStringLiteral("19%")));
    // No data text lies over the caption any more.
    for (const QString& sheet :
         {QStringLiteral("Sest_FakturaOsoba"), QStringLiteral("Sest_FakturaFirma"),
          QStringLiteral("Sest_FakturaOsoba_Prev"), QStringLiteral("Sest_FakturaFirma_Prev")}) {
        const ReportItem* label = c.sheet(sheet)->findItem(QStringLiteral("Label71"));
        QVERIFY(label);
        // Item positions are relative to their band. The label is compared with the items of the
        // first band only, where both rectangles share the same origin.
        const QRect r(label->Left, label->Top, label->Width, label->Height);
        for (const auto& item : c.sheet(sheet)->bands().front()->items())
            if (item->kind() == ItemKind::DBText)
                QVERIFY2(!r.intersects(QRect(item->Left, item->Top, item->Width, item->Height)),
                         qPrintable(sheet + QLatin1Char(' ') + item->Name));
    }
    clearDocumentFilters(*s.dm);
}

// The two labels get their texts from the caller through setLabel() and must keep them through the
// generation. An unknown label name is reported by the return value and changes nothing the test
// relies on.
void TestCatalogue::cashStateLabels() {
    ReportsFixture f;
    ReportCatalogue c(*f.dm);
    const QString sheet = QStringLiteral("Sest_StavKasy");
    QVERIFY(
        c.setLabel(sheet, QStringLiteral("Sest_StavKasy_Souhrn"), QStringLiteral("1234,50 Kč")));
    QVERIFY(c.setLabel(sheet, QStringLiteral("Sest_StavKasy_OdDo"),
                       QStringLiteral("Od 01.03.2008 do 05.03.2008")));
    QVERIFY(!c.setLabel(sheet, QStringLiteral("NoSuchLabel"), QStringLiteral("x")));
    const QString text = textOf(c, sheet, &f.clock);
    QVERIFY(text.contains(QStringLiteral("1234,50 Kč")));
    QVERIFY(text.contains(QStringLiteral("Od 01.03.2008 do 05.03.2008")));
    QVERIFY(text.contains(QStringLiteral("Mezisoučet kaucí:")));
}

// QTEST_MAIN supplies the program's main(). The class with Q_OBJECT is declared in a .cpp file, so
// its moc output must be included here, after the declaration. The slots defined further down
// still belong to the same test run.
QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"

void TestCatalogue::noCaptionUnderAShape_data() {
    QTest::addColumn<QString>("sheet");
    for (const QString& name : ReportCatalogue::sheetNames())
        QTest::newRow(qPrintable(name)) << name;
}

// Items are drawn in child order and shapes fill their inside: a text item followed by a shape
// that reaches into it would be hidden on every page.
void TestCatalogue::noCaptionUnderAShape() {
    // Checks the layout alone, with no records and no generation. It has to look at each pair of a
    // text and a later shape within a band, as positions in different bands cannot be compared.
    QFETCH(QString, sheet);
    ReportsFixture f;
    ReportCatalogue c(*f.dm);
    for (const auto& band : c.sheet(sheet)->bands()) {
        const auto& items = band->items();
        for (size_t i = 0; i < items.size(); ++i) {
            const ItemKind k = items[i]->kind();
            if (k != ItemKind::Label && k != ItemKind::DBText && k != ItemKind::SystemData)
                continue;
            const QRect text(items[i]->Left, items[i]->Top, items[i]->Width, items[i]->Height);
            // Starts after the text itself: a shape that comes earlier in the list is drawn first
            // and lies beneath the text, where it hides nothing.
            for (size_t j = i + 1; j < items.size(); ++j) {
                if (items[j]->kind() != ItemKind::Shape)
                    continue;
                const auto& shape = static_cast<const TShape&>(*items[j]);
                // The frame is taken off on every side, so a text may touch the line but not the
                // filled inside. A shape of 100 × 20 pixels with a pen of 1 has an inside of 98 ×
                // 18.
                const int pen = shape.Pen.width();
                const QRect inside = QRect(shape.Left, shape.Top, shape.Width, shape.Height)
                                         .adjusted(pen, pen, -pen, -pen);
                QVERIFY2(!inside.intersects(text),
                         qPrintable(band->Name + QStringLiteral(": ") + items[i]->Name +
                                    QStringLiteral(" under ") + shape.Name));
            }
        }
    }
}

void TestCatalogue::dueDateCaptionOnThePage_data() {
    QTest::addColumn<bool>("company");
    QTest::newRow("person") << false;
    QTest::newRow("company") << true;
}

// The caption of the due date on a transfer invoice, as the printed page shows it.
void TestCatalogue::dueDateCaptionOnThePage() {
    QFETCH(bool, company);
    Shop s;
    s.contract(QStringLiteral("010308/S001"), s.customer, company ? s.company : 0, "100", "500",
               true, "14", "21");
    ReportCatalogue c(*s.dm);
    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S001")));
    narrowToContractParties(*s.dm);
    TTiskoveSestavy& sheet = *c.sheet(invoiceSheetName(*s.dm->tabSmlouvy));
    QCOMPARE(sheet.Name, company ? QStringLiteral("Sest_FakturaFirma_Prev")
                                 : QStringLiteral("Sest_FakturaOsoba_Prev"));
    const GeneratedPages pages = generateReportPages(sheet, &s.clock);
    QCOMPARE(int(pages.pages.size()), 1);
    // The image has the sheet's own pixel size and the page is drawn into a rectangle of that
    // size, so a layout pixel is an image pixel and the label's position needs no scaling.
    QImage page(sheet.Width(), sheet.Height(), QImage::Format_RGB32);
    // A new QImage has undefined content, and leftover dark pixels would be counted as ink.
    page.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&page);
        drawReportPage(p, pages.pages.front(), QSize(sheet.Width(), sheet.Height()),
                       QRectF(0, 0, sheet.Width(), sheet.Height()));
    }
    const ReportItem* label = sheet.findItem(QStringLiteral("Label70"));
    QVERIFY(label);
    // The label's position is relative to its band, and the page starts outside the margins.
    // Adding the left and top margins gives the place on the image, provided the band is the first
    // on the page.
    const QRect r(mmToPx(sheet.Okraje.Levy()) + label->Left,
                  mmToPx(sheet.Okraje.Horni()) + label->Top, label->Width, label->Height);
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qGray(page.pixel(x, y)) < 96;
    // "Datum splatnosti:" in 15-pixel bold leaves hundreds of dark pixels; a hidden one none.
    QVERIFY2(ink > 150, qPrintable(QString::number(ink)));
    clearDocumentFilters(*s.dm);
}

void TestCatalogue::everySheetExportsToText_data() {
    QTest::addColumn<QString>("sheet");
    for (const QString& name : ReportCatalogue::sheetNames())
        QTest::newRow(qPrintable(name)) << name;
}

// The text export of every sheet, the one-page documents included; the printed-by line is
// the page's foot, below everything else.
void TestCatalogue::everySheetExportsToText() {
    QFETCH(QString, sheet);
    Shop s;
    s.contract(QStringLiteral("010308/S001"), s.customer, s.company, "1000", "500", true, "14",
               "21");
    for (int i = 0; i < 3; ++i)
        s.cash("Vklad", "100");
    ReportCatalogue c(*s.dm);
    QVERIFY(locateContract(*s.dm, QStringLiteral("010308/S001")));
    narrowToContractParties(*s.dm);
    QStringList lines;
    // An export that cannot place its texts reports it with an exception. Catching it here puts
    // the message into the test's result under the sheet's name.
    try {
        lines = reportTextLines(*c.sheet(sheet), &s.clock);
    } catch (const Error& e) {
        QFAIL(qPrintable(e.message()));
    }
    clearDocumentFilters(*s.dm);
    // The number of text lines on a page. The export fills every page up to it, so the total must
    // be a whole multiple, and the pages can be cut apart by counting lines.
    const int perPage = c.sheet(sheet)->Tiskarna.Vyska_sloupce;
    QVERIFY(!lines.isEmpty());
    QCOMPARE(int(lines.size()) % perPage, 0);
    // The rest is about the printed-by line, so a sheet that does not print one is done here.
    if (!lines.join(QString()).contains(QStringLiteral("Vytištěno")))
        return;
    for (int page = 0; page < int(lines.size()) / perPage; ++page) {
        const QStringList p = lines.mid(page * perPage, perPage);
        QCOMPARE(int(p.filter(QStringLiteral("Vytištěno")).size()), 1);
        // Skips the blank lines that fill up the page to find the last one with text. The loop
        // stops at index 0, so a blank page cannot run past its beginning.
        int last = int(p.size()) - 1;
        while (last > 0 && p.at(last).trimmed().isEmpty())
            --last;
        QVERIFY2(p.at(last).contains(QStringLiteral("Vytištěno")), qPrintable(p.join('\n')));
    }
    // A single band of 1047 pixels fills a page's body and marks a one-page document. Only the
    // prefix of the number is searched for, because the contract form and the invoice print it
    // with different letters.
    if (c.sheet(sheet)->bands().size() == 1 && c.sheet(sheet)->bands().front()->Height() == 1047)
        QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("010308/")));
}

namespace {

// A shop with one finished contract of each kind of invoice and a few cash records, the
// contract numbered "010308/S00n" and chosen for the documents.
struct DocumentShop : Shop {
    // The contracts combine a person or a company with 0 or 14 due days, one for each invoice
    // form. Those for a company name the customer as well.
    DocumentShop() {
        contract(QStringLiteral("010308/S001"), customer, 0, "1000", "500", true, "0", "21");
        contract(QStringLiteral("010308/S002"), customer, 0, "1000", "500", true, "14", "21");
        contract(QStringLiteral("010308/S003"), customer, company, "1000", "500", true, "0", "21");
        contract(QStringLiteral("010308/S004"), customer, company, "1000", "500", true, "14", "21");
        for (int i = 0; i < 3; ++i)
            cash("Vklad", "100");
    }
    // The contract whose invoice (or contract form) the sheet prints.
    QString contractFor(const QString& sheet) const {
        // Has to agree with the order of contracts in the constructor and with the choice
        // invoiceSheetName() makes. The table is built on the first call and shared by all later
        // ones.
        static const QHash<QString, QString> numbers = {
            {QStringLiteral("Sest_FakturaOsoba"), QStringLiteral("010308/S001")},
            {QStringLiteral("Sest_FakturaOsoba_Prev"), QStringLiteral("010308/S002")},
            {QStringLiteral("Sest_FakturaFirma"), QStringLiteral("010308/S003")},
            {QStringLiteral("Sest_FakturaFirma_Prev"), QStringLiteral("010308/S004")},
        };
        // Sheets not in the table, the contract form and the lists, get the last contract, which
        // names both a customer and a company and so fills the most fields.
        return numbers.value(sheet, QStringLiteral("010308/S004"));
    }
    // Leaves the filters on the party tables, so the caller has to clear them after generating. It
    // returns nothing because QVERIFY leaves the function with a plain return when it fails.
    void choose(const QString& sheet) {
        QVERIFY(locateContract(*dm, contractFor(sheet)));
        narrowToContractParties(*dm);
    }
};

} // namespace

// Each sheet is tried at two printer resolutions, because character widths round differently at
// each and a caption may fit at one and not at the other.
void TestCatalogue::captionsFitOnPaper_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("dpi");
    for (const QString& name : ReportCatalogue::sheetNames()) {
        QTest::newRow(qPrintable(name + QStringLiteral(" 600 dpi"))) << name << 600;
        QTest::newRow(qPrintable(name + QStringLiteral(" 1200 dpi"))) << name << 1200;
    }
}

// The layouts give each label the width of its caption in whole-pixel character advances;
// on paper every caption prints whole, on one line unless the label wraps, inside its label.
void TestCatalogue::captionsFitOnPaper() {
    QFETCH(QString, sheet);
    QFETCH(int, dpi);
    DocumentShop s;
    s.choose(sheet);
    ReportCatalogue c(*s.dm);
    // Receives how many captions were compared. An empty list of cut captions means nothing if
    // none was looked at, so the count must be above zero.
    int checked = 0;
    const QStringList cut = cutCaptions(*c.sheet(sheet), &s.clock, dpi, &checked);
    // Cleared before the checks, since a failing QVERIFY returns from the test at once.
    clearDocumentFilters(*s.dm);
    QVERIFY(checked > 0);
    QVERIFY2(cut.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 cut:\n").arg(cut.size()).arg(checked) +
                        cut.join(QLatin1Char('\n'))));
}

// Five faces, six sizes and two weights give 60 rows, each with its own label widths computed from
// the font.
void TestCatalogue::proportionalCaptionsFitOnPaper_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    for (const char* face : {"Arial", "MS Sans Serif", "Tahoma", "Times New Roman", "Courier New"})
        for (int px : {9, 11, 12, 13, 15, 16})
            for (bool bold : {false, true})
                QTest::addRow("%s %d px%s", face, px, bold ? " bold" : "")
                    << QString::fromLatin1(face) << px << bold;
}

// Labels measured as the layouts' platform measured them (each character's advance rounded to
// whole pixels at the font's size) print whole in every face the layouts name.
void TestCatalogue::proportionalCaptionsFitOnPaper() {
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    // No fixture is built in this test, so the substitutes for the faces' names have to be
    // installed here before the first QFont is resolved.
    installFontSubstitutes();
    const QStringList captions = {QStringLiteral("Počátek a konec pronájmu:"),
                                  QStringLiteral("Celková doba pronájmu:"),
                                  QStringLiteral("Fakturováno dní:"),
                                  QStringLiteral("Razítko a podpis zástupce půjčovny"),
                                  QStringLiteral("Vrácené kauce:"),
                                  QStringLiteral("Smlouva o pronájmu zboží číslo"),
                                  QStringLiteral("Základ DPH 21%:"),
                                  QStringLiteral("Datum splatnosti:"),
                                  QStringLiteral("ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"),
                                  QStringLiteral("Míle, illi, wolf W")};
    // The oracle, as a TrueType scaler works: each advance in font units scaled to 1/64 pixel,
    // then rounded to a whole pixel.
    QFont design(face);
    design.setPixelSize(pixels);
    design.setBold(bold);
    QRawFont raw = QRawFont::fromFont(design);
    QVERIFY(raw.isValid());
    const qreal units = raw.unitsPerEm();
    // At a pixel size equal to the units per em one pixel is one font unit, so the advances read
    // below are the font's own design values, not yet rounded for any size.
    raw.setPixelSize(units);
    auto advance = [&](QChar ch) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(ch));
        const QList<QPointF> a = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        // An advance of 1139 units in a font of 2048 per em gives, at 15 pixels, 1139 × 15 × 64 /
        // 2048 = 534 sixty-fourths. Adding 32 and dividing by 64 rounds that to 8 pixels, and 544,
        // exactly 8.5, goes up to 9. A character without a glyph counts as zero.
        const qint64 sixtyFourths = qRound64(a.value(0).x() * pixels * 64 / units);
        return int((sixtyFourths + 32) / 64);
    };
    TTiskoveSestavy sheet;
    // Every caption gets a strip of 40 pixels. With the first label at 5 and the tallest being 16
    // + 6 = 22 pixels high, labels neither touch each other nor leave the band.
    TPruhReportu* band =
        sheet.addBand(rbZahlaviStranky, 40 * int(captions.size()), QStringLiteral("B"));
    int top = 5;
    for (const QString& caption : captions) {
        // Characters are measured one by one and added up, so kerning between pairs plays no part
        // in the width.
        int width = 0;
        for (const QChar ch : caption)
            width += advance(ch);
        auto* label = band->add<TLabel>();
        label->Name = caption;
        label->Caption = caption;
        label->Font = ReportFont(face, pixels, bold);
        label->Left = 10;
        label->Top = top;
        label->Width = width;
        label->Height = pixels + 6;
        top += 40;
    }
    const FixedClock clock(QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
    const QStringList cut = cutCaptions(sheet, &clock, 600);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestCatalogue::documentPdfHasEveryCaption_data() {
    // Only the five documents, the contract and the four invoice forms, are checked through a PDF;
    // the lists are covered by captionsFitOnPaper.
    QTest::addColumn<QString>("sheet");
    for (const char* name : {"Sest_Smlouva", "Sest_FakturaOsoba", "Sest_FakturaOsoba_Prev",
                             "Sest_FakturaFirma", "Sest_FakturaFirma_Prev"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The text of a document's PDF, as a reader extracts it, holds every caption of the document
// whole: the cut ones lost their last words.
void TestCatalogue::documentPdfHasEveryCaption() {
    QFETCH(QString, sheet);
    // The text is read back by an outside program. Where it is not installed the test is skipped,
    // not failed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    DocumentShop s;
    s.choose(sheet);
    ReportCatalogue c(*s.dm);
    TTiskoveSestavy& form = *c.sheet(sheet);
    // The generated pages already hold the document's contents, so the filters can be cleared
    // before the PDF is written from them.
    const GeneratedPages pages = generateReportPages(form, &s.clock);
    clearDocumentFilters(*s.dm);
    const QString file = s.dir + QStringLiteral("doc.pdf");
    writeReportPdf(pages.pages, pages.sheetSize, reportPaper(form.Tiskarna), sheet, file);
    QProcess p;
    // The -raw option keeps the text in the order it was written to the file, which stops
    // neighbouring columns from being mixed into a caption. The final dash sends the result to
    // standard output.
    p.start(pdftotext, {QStringLiteral("-raw"), file, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // Runs of spaces and line breaks become single spaces here and in the captions below, so a
    // caption wrapped over two lines is still found whole.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();

    QStringList missing;
    int captions = 0;
    for (const auto& band : form.bands())
        for (const auto& item : band->items()) {
            if (item->kind() != ItemKind::Label)
                continue;
            // Captions are read after the generation, which can change them, so they are compared
            // as they were printed.
            const QString caption = static_cast<const TLabel&>(*item).Caption.simplified();
            // An empty caption is contained in any text and would only raise the count without
            // proving anything.
            if (caption.isEmpty())
                continue;
            ++captions;
            if (!text.contains(caption))
                missing << caption;
        }
    // Makes sure that the loop really found the form's labels, since a form with hardly any would
    // have nothing missing.
    QVERIFY(captions > 30);
    QVERIFY2(missing.isEmpty(),
             qPrintable(missing.join(QLatin1Char('\n')) + QStringLiteral("\n---\n") + text));
}
