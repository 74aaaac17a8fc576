// The preview window and the e-mail window driven offscreen with scripted dialogs: paging,
// zoom, the exports, e-mail through the mail hand-over, and the print calls of the windows.
#include "ReportsFixture.h"

#include "base/UiHooks.h"
#include "cash/CashState.h"
#include "report/ReportModel.h"
#include "reports/Catalogue.h"
#include "reports/Isdoc.h"
#include "reports/ui/FormNahledSestavy.h"
#include "reports/ui/FormOdesliReport.h"
#include "reports/ui/FormSestavy.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/AppWindows.h"
#include "widgets/ZobrazeniReportu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace vrn;

namespace {

// The three windows as start-up makes them, over a shop with the given number of goods.
struct Windows : ReportsFixture {
    // Members are built in this order, so the registry exists before the preview receives its
    // address, and it is destroyed after the windows that are entered in it.
    AppWindows registry;
    TFormNahledSestavy preview{dialogs, clock, dir, &registry};
    TformOdesliReport mail{dialogs, nullptr};
    // Filled in the constructor body rather than here, because the goods rows are added to the
    // data module first.
    std::unique_ptr<TFormSestavy> holder;
    // What the mail window passed to the hand-over at its latest call; `calls` alone counts across
    // calls.
    struct Sent {
        int calls = 0;
        QString to, subject, body;
        QStringList attachments;
        bool attachmentsExisted = false;
    } sent;
    // Returned by the scripted hand-over and read at the moment of the call, so a test may set it
    // after construction. With 0 the mail window finishes with modal result 1; with -1 it reports
    // that no mail program is present.
    int handoverResult = 0;

    // Adds one goods code, 1, and `goods` items numbered from 1 under it. The tests steer the page
    // count of the goods list through this number: 3 items give one page, 60 give two, 250 give
    // five.
    explicit Windows(int goods) {
        add(*dm->tabKody, {{"Kod", QStringLiteral("1")}, {"Popis", QStringLiteral("Nářadí")}});
        for (int i = 1; i <= goods; ++i)
            add(*dm->tabSklad, {{"Kod", QStringLiteral("1")},
                                {"Ev_cislo", QString::number(i)},
                                {"Popis", QStringLiteral("Zboží %1").arg(i)},
                                {"Poloha", QStringLiteral("Na skladě")}});
        holder = std::make_unique<TFormSestavy>(*dm);
        registry.add(&preview);
        registry.add(&mail);
        registry.add(holder.get());
        // Stands in for the mail program: nothing is sent, the arguments are only recorded. The
        // lambda holds `this`, so it is valid only as long as this object lives.
        mail.setHandover([this](const QString& to, const QString& subject, const QString& body,
                                const QStringList& attachments) {
            ++sent.calls;
            // Starting from the list being non-empty makes a mail without attachments count as
            // false; the loop alone would leave it true.
            bool existed = !attachments.isEmpty();
            for (const QString& a : attachments)
                existed = existed && QFile::exists(a);
            // The whole record is replaced, so the raised counter is passed back in; left out, it
            // would fall back to 0. Existence of the files is stored now because closing the
            // preview deletes them.
            sent = {sent.calls, to, subject, body, attachments, existed};
            return handoverResult;
        });
    }
    // Runs before any member is destroyed, so the preview is already hidden when the windows, the
    // registry and the fixture's data go.
    ~Windows() { preview.hide(); }
    // A contract for goods 1/1 of the given customer, finished with an invoice when dueDays
    // is given.
    void contract(const QString& number, qint64 customer, const char* dueDays = nullptr) {
        // Goes through insert and post on the shared contracts table, so the current record moves;
        // tests locate the contract they want before a print call.
        Table& t = *dm->tabSmlouvy;
        t.insert();
        // A null `dueDays` and "0" both store a Splatnost of 0. They differ in Ukoncena and in the
        // invoice number: null leaves the contract open, "0" makes a finished one with no days to
        // pay.
        put(t, {{"Cislo_smlouvy", number},
                {"Pocatek", QStringLiteral("01.03.2008 08:00")},
                {"Konec", QStringLiteral("03.03.2008 08:00")},
                {"Kauce", QStringLiteral("500")},
                {"Castka", QStringLiteral("300")},
                {"DPH", QStringLiteral("0")},
                {"Kod", QStringLiteral("1")},
                {"Ev_cislo", QStringLiteral("1")},
                {"Ukoncena", dueDays != nullptr},
                {"Splatnost", QString::fromLatin1(dueDays ? dueDays : "0")}});
        // The invoice number is the contract number with the letter at index 7 swapped:
        // 010308/S001 becomes 010308/F001. The number must therefore have the form of six digits,
        // a slash and a letter.
        if (dueDays)
            t.field(QStringLiteral("Cislo_faktury"))
                .setAsString(QString(number).replace(7, 1, 'F'));
        // A customer of 0 leaves the field unset, giving a contract with no customer attached.
        if (customer)
            t.field(QStringLiteral("ID_zakaznika")).setValue(customer);
        t.post();
    }
    // Adds a new record at each call and returns its ID, so a test that needs several contracts of
    // one customer calls it once and keeps the result.
    qint64 customer() {
        return addWithId(*dm->tabZakaznici, {{"Jmeno", QStringLiteral("Jan")},
                                             {"Prijmeni", QStringLiteral("Novák")},
                                             {"Rodne_c", QStringLiteral("1")},
                                             {"Cislo_OP", QStringLiteral("2")},
                                             {"Ulice_CP", QStringLiteral("A 1")},
                                             {"Obec", QStringLiteral("Brno")},
                                             {"PSC", QStringLiteral("60200")}});
    }
    // Empty when the viewer holds no report, so a comparison with a sheet name fails instead of
    // reading through a null pointer.
    QString shownSheet() const { return preview.RV->Report ? preview.RV->Report->Name : QString(); }
    // A print call may filter these tables for its report, and a filter left behind would hide
    // records from the rest of the program. The copy tests check this after a printed copy and
    // after a refused one.
    bool filtersRemoved() const {
        return !dm->tabSmlouvy->filtered() && !dm->tabSklad->filtered() &&
               !dm->tabZakaznici->filtered() && !dm->tabFirmy->filtered();
    }
    QString page() const { return preview.CurPageLabel->text(); }
    // Compares all four buttons with the expected state, so a button wrongly enabled fails the
    // check just like one wrongly disabled.
    bool navigation(bool first, bool prior, bool next, bool last) const {
        return preview.sbPrvniStrana->isEnabled() == first &&
               preview.sbMinulaStrana->isEnabled() == prior &&
               preview.sbDalsiStrana->isEnabled() == next &&
               preview.sbPosledniStrana->isEnabled() == last;
    }
};

} // namespace

// Each test builds its own Windows, so no records, zoom or open report carry over between tests.
// Expected dialogs are queued before the click that raises them, and `dialogs.verify()` closes the
// script at the end.
class TestFormNahledSestavy : public QObject {
    Q_OBJECT
private slots:
    void onePageDisablesNavigation();
    void goToPage();
    void zoomPanel();
    void exports();
    void longReportShowsProgress();
    // Qt Test pairs this with the slot of the same name without the suffix and runs that slot once
    // for each row.
    void exportFailureIsReported_data();
    void exportFailureIsReported();
    void mail();
    void mailWithoutMailProgram();
    void mailOfAnInvoiceCarriesItsDocument();
    void accessibleNames();
    void contractCopies();
    void invoiceCopies();
    void listsResetTheirTotals();
};

void TestFormNahledSestavy::onePageDisablesNavigation() {
    Windows w(3);
    // The call gets only the registry, so it finds the windows it needs there; the preview is
    // visible once it returns.
    QVERIFY(print::goodsList(w.registry, false));
    QVERIFY(w.preview.isVisible());
    QCOMPARE(w.page(), QStringLiteral("1 / 1"));
    QVERIFY(w.navigation(false, false, false, false));
    // With a single page there is nowhere to jump to, so the jump button is off together with the
    // four arrows.
    QVERIFY(!w.preview.SPJdiNaStranu->isEnabled());
    QCOMPARE(w.preview.RV->ReportName, QStringLiteral("Seznam zboží..."));
    QCOMPARE(w.preview.RV->accessibleName(), QStringLiteral("Stránka 1 / 1"));
}

void TestFormNahledSestavy::goToPage() {
    Windows w(250);
    QVERIFY(print::goodsList(w.registry, false));
    // The steps below name pages 3, 4 and 5 and the range 1-5, so the number of goods has to give
    // exactly five pages.
    QCOMPARE(w.preview.RV->PageCount(), 5);
    QCOMPARE(w.page(), QStringLiteral("1 / 5"));
    QVERIFY(w.navigation(false, false, true, true));

    w.dialogs.expectInput(QStringLiteral("Skočit na stranu číslo:"), QStringLiteral("3"));
    w.preview.SPJdiNaStranuClick();
    QCOMPARE(w.page(), QStringLiteral("3 / 5"));
    QVERIFY(w.navigation(true, true, true, true));

    // Three clicks use up this script, one question each: text that is no number, a number below
    // the range, and a valid 2 in a dialog that is cancelled. Only the first two bring an error
    // box.
    w.dialogs.expectInput(QStringLiteral("Skočit na stranu číslo:"), QStringLiteral("abc"))
        .expectMessage(MessageKind::Error,
                       QStringLiteral("Číslo strany musí být platné celé číslo!"))
        .expectInput(QStringLiteral("Skočit na stranu číslo:"), QStringLiteral("0"))
        .expectMessage(MessageKind::Error, QStringLiteral("Číslo strany musí být v rozsahu 1-5!"))
        .expectInput(QStringLiteral("Skočit na stranu číslo:"), QStringLiteral("2"), false);
    w.preview.SPJdiNaStranuClick();
    w.preview.SPJdiNaStranuClick();
    w.preview.SPJdiNaStranuClick();
    // Neither the refused entries nor the cancelled 2 moved the view from page 3.
    QCOMPARE(w.page(), QStringLiteral("3 / 5"));

    w.preview.sbPosledniStranaClick();
    QCOMPARE(w.page(), QStringLiteral("5 / 5"));
    QVERIFY(w.navigation(true, true, false, false));
    // Steps back from the last page, 5 to 4; the jump to the first page then starts from the
    // middle of the report.
    w.preview.sbMinulaStranaClick();
    QCOMPARE(w.page(), QStringLiteral("4 / 5"));
    w.preview.sbPrvniStranaClick();
    QCOMPARE(w.page(), QStringLiteral("1 / 5"));
    w.dialogs.verify();
}

void TestFormNahledSestavy::zoomPanel() {
    Windows w(3);
    QVERIFY(print::goodsList(w.registry, false));
    QCOMPARE(w.preview.ZoomLabel->text(), QStringLiteral("Aktuální velikost"));
    w.preview.SpeedButton1Click();
    QCOMPARE(w.preview.ZoomLabel->text(), QStringLiteral("Zoom 125%"));
    // The left button makes the picture smaller: two clicks take it from 125% to 75%, passing the
    // actual size on the way.
    w.preview.RVMouseDown(Qt::LeftButton);
    w.preview.RVMouseDown(Qt::LeftButton);
    QCOMPARE(w.preview.ZoomLabel->text(), QStringLiteral("Zoom 75%"));
    // The middle button returns to the actual size from whatever zoom is set, here 75%.
    w.preview.RVMouseDown(Qt::MiddleButton);
    QCOMPARE(w.preview.ZoomLabel->text(), QStringLiteral("Aktuální velikost"));
    // The zoom of the previous preview stays in force.
    w.preview.SpeedButton2Click();
    // A second report opens in the same preview window and must not reset the 75% just chosen.
    QVERIFY(print::goodsCodes(w.registry));
    QCOMPARE(w.preview.ZoomLabel->text(), QStringLiteral("Zoom 75%"));
}

void TestFormNahledSestavy::exports() {
    Windows w(60);
    QVERIFY(print::goodsList(w.registry, false));
    QCOMPARE(w.preview.RV->PageCount(), 2);
    const QString caption = QStringLiteral("Výběr umístění a názvu exportu....");
    // The answers are used up in the order of the clicks below: HTML, text, SLK, PDF, one image,
    // separate images, and an empty name standing for a cancelled dialog. Moving a click means
    // moving its answer too.
    w.dialogs.expectSaveFile(w.dir + QStringLiteral("x.html"))
        .expectSaveFile(w.dir + QStringLiteral("t.txt"))
        .expectSaveFile(w.dir + QStringLiteral("s.slk"))
        .expectSaveFile(w.dir + QStringLiteral("d.pdf"))
        .expectSaveFile(w.dir + QStringLiteral("plan.jpg"))
        .expectSaveFile(w.dir + QStringLiteral("obr"))
        .expectSaveFile(QString());
    w.preview.SBHtmlExportClick();
    // The dialog answered x.html, yet the file is looked for as x.HTML; on a case-sensitive file
    // system these are two names, so the case of the extension matters.
    QVERIFY(QFile::exists(w.dir + QStringLiteral("x.HTML")));
    // An export renames the report: a later e-mail takes the file's name as its subject.
    QCOMPARE(w.preview.RV->ReportName, QStringLiteral("x"));
    w.preview.SBExportTXTClick();
    QVERIFY(QFile::exists(w.dir + QStringLiteral("t.txt")));
    w.preview.SBExcelExportClick();
    QVERIFY(QFile::exists(w.dir + QStringLiteral("s.slk")));
    w.preview.SBPdfExportClick();
    QFile pdf(w.dir + QStringLiteral("d.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Searches the raw bytes for the title entry of the document information; the PDF is not
    // parsed.
    QVERIFY(pdf.readAll().contains("/Title"));
    w.preview.SBImageClick();
    // Both pages go into one picture, one under the other at 1121 pixels each, so 2242 in all. A
    // missing or unreadable file loads as a null image of height 0 and fails here as well.
    QVERIFY(QImage(w.dir + QStringLiteral("plan.jpg")).height() == 2 * 1121);
    w.preview.SBImagesClick();
    // The chosen name serves as a stem: each page gets its own PNG with an underscore and a
    // five-digit page number counted from 1.
    QVERIFY(QFile::exists(w.dir + QStringLiteral("obr_00001.png")));
    QVERIFY(QFile::exists(w.dir + QStringLiteral("obr_00002.png")));
    w.preview.SBHtmlExportClick(); // cancelled: nothing happens
    w.dialogs.verify();
}

// A report of many pages says how far it is in the information window, which closes at the end.
void TestFormNahledSestavy::longReportShowsProgress() {
    Windows w(150);
    // Keeps the texts it is given, so they can still be checked after the window has closed.
    RecordingInfoWindow info;
    w.preview.setProgressWindow(&info, 0);
    QVERIFY(print::goodsList(w.registry, false));
    // Guards the premise of the test: were the report to shrink below three pages, this fails with
    // the actual count rather than leaving the progress checks to mislead.
    QVERIFY2(w.preview.RV->PageCount() >= 3,
             qPrintable(QString::number(w.preview.RV->PageCount())));
    QVERIFY(!info.messages().isEmpty());
    QCOMPARE(info.messages().first(), QStringLiteral("Vytváření sestavy... strana 1"));
    QVERIFY(!info.isVisible());
    QVERIFY(w.preview.isVisible());
}

void TestFormNahledSestavy::exportFailureIsReported_data() {
    // Chooses between the two exports because they word their error boxes differently.
    QTest::addColumn<bool>("image");
    QTest::newRow("text") << false;
    QTest::newRow("image") << true;
}

// The box says in Czech what failed and why; the system's own words are only in its details.
void TestFormNahledSestavy::exportFailureIsReported() {
    QFETCH(bool, image);
    Windows w(3);
    QVERIFY(print::goodsList(w.registry, false));
    // This folder is never created, so opening the target for writing fails while the rest of the
    // test directory stays usable.
    const QString folder = w.dir + QStringLiteral("chybi");
    const QString target = folder + (image ? QStringLiteral("/x.png") : QStringLiteral("/x.txt"));
    const QString why = QStringLiteral("Složka „%1“ neexistuje.").arg(folder);
    // The reason is the same sentence in both boxes. The image export puts it after a fixed
    // heading, the text export after a sentence naming the target file.
    w.dialogs.expectSaveFile(target).expectMessage(
        MessageKind::Error,
        image ? QStringLiteral("Došlo k chybě při exportu obrázku!\rChybová zpráva:") + why
              : QStringLiteral("Soubor „%1“ nelze uložit.\r%2").arg(target, why));
    if (image)
        w.preview.SBImageClick();
    else
        w.preview.SBExportTXTClick();
    QVERIFY(!QFile::exists(target));
    // One failure must leave exactly one set of details. The English system text is looked for
    // there, while the box itself was matched in full against the Czech wording above.
    QCOMPARE(w.dialogs.details().size(), 1);
    QVERIFY2(w.dialogs.details().first().contains(QStringLiteral("No such file")),
             qPrintable(w.dialogs.details().first()));
    w.dialogs.verify();
}

void TestFormNahledSestavy::mail() {
    Windows w(3);
    QVERIFY(print::goodsList(w.registry, false));
    // The scripted modal returns at once instead of waiting for the user, which lets the test fill
    // in the mail window and press its send button after the click below.
    w.dialogs.expectModal(QStringLiteral("formOdesliReport"));
    w.preview.SBMailujClick();
    // The subject is taken from the name of the report on show, and the recipient starts empty.
    QCOMPARE(w.mail.edPredmetEmailu->text(), QStringLiteral("Seznam zboží..."));
    QVERIFY(w.mail.edPrijemcelEmailu_Email->text().isEmpty());
    w.mail.edPrijemcelEmailu_Email->setText(QStringLiteral("zakaznik@example.org"));
    w.mail.edTextZpravy->setPlainText(QStringLiteral("Dobrý den"));
    w.mail.SBPosliZpravuClick();
    QCOMPARE(w.sent.calls, 1);
    QCOMPARE(w.sent.to, QStringLiteral("zakaznik@example.org"));
    QCOMPARE(w.sent.subject, QStringLiteral("Seznam zboží..."));
    QCOMPARE(w.sent.body, QStringLiteral("Dobrý den"));
    // The report travels as a picture written to the fixture's directory under a fixed name.
    QCOMPARE(w.sent.attachments, QStringList{w.dir + QStringLiteral("temp.png")});
    QVERIFY(w.sent.attachmentsExisted);
    // The result 1 is left in the window's property, as the modal call that would normally return
    // it is already over.
    QCOMPARE(w.mail.property("modalResult").toInt(), 1);
    // Closing the preview removes the picture.
    w.preview.SBCloseClick();
    QVERIFY(!w.preview.isVisible());
    QVERIFY(!QFile::exists(w.dir + QStringLiteral("temp.png")));
    w.dialogs.verify();
}

void TestFormNahledSestavy::mailWithoutMailProgram() {
    Windows w(3);
    // Must be set before the send button is pressed, since the hand-over reads it then.
    w.handoverResult = -1;
    QVERIFY(print::goodsList(w.registry, false));
    w.dialogs.expectModal(QStringLiteral("formOdesliReport"))
        .expectMessage(MessageKind::Error,
                       QStringLiteral("Report nelze odeslat: v systému není poštovní program, "
                                      "kterému by bylo možné zprávu předat."));
    w.preview.SBMailujClick();
    w.mail.SBPosliZpravuClick();
    // The hand-over was tried once and the error box follows from its result. The empty recipient
    // did not stop the attempt.
    QCOMPARE(w.sent.calls, 1);
    QVERIFY(w.sent.to.isEmpty());
    w.dialogs.verify();
}

void TestFormNahledSestavy::accessibleNames() {
    Windows w(3);
    QCOMPARE(w.preview.accessibleName(), QStringLiteral("Náhled před tiskem..."));
    QCOMPARE(w.mail.accessibleName(), QStringLiteral("Odeslání reportu e-mailem..."));
    // The casts give both list entries one type, which the braced list needs. The loop catches a
    // button added later without an accessible name and reports its object name.
    for (QWidget* window : {static_cast<QWidget*>(&w.preview), static_cast<QWidget*>(&w.mail)})
        for (QPushButton* b : window->findChildren<QPushButton*>())
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
    QCOMPARE(w.preview.SBTisk->accessibleName(), QStringLiteral("Tisk"));
    QCOMPARE(w.preview.SBTisk->toolTip(), QStringLiteral("Tisk aktuálního reportu..."));
    QCOMPARE(w.mail.edPrijemcelEmailu_Email->accessibleName(), QStringLiteral("E-mail příjemce:"));
    QCOMPARE(w.mail.edPredmetEmailu->accessibleName(), QStringLiteral("Předmět (nadpis zprávy):"));
    QCOMPARE(w.mail.edTextZpravy->accessibleName(), QStringLiteral("Text zprávy:"));
}

void TestFormNahledSestavy::contractCopies() {
    Windows w(3);
    // The contracts table is still empty here, so the copy is refused before a report is shown.
    w.dialogs.expectMessage(MessageKind::Error,
                            QStringLiteral("V seznamu není žádná smlouva pro zkopírování!"));
    QVERIFY(!print::contractCopy(w.registry));
    w.dialogs.verify();

    const qint64 customer = w.customer();
    // Left open on purpose: a finished contract would bring up a question before the copy, as
    // invoiceCopies checks.
    w.contract(QStringLiteral("010308/S001"), customer);
    QVERIFY(print::contractCopy(w.registry));
    QCOMPARE(w.shownSheet(), QStringLiteral("Sest_Smlouva"));
    QVERIFY(w.filtersRemoved());

    // The goods must still exist for a copy.
    w.dm->tabSklad->first();
    // Goods 1/1, the item the contract refers to, were added first, so the first record is the one
    // to delete.
    w.dm->tabSklad->remove();
    // Hidden so that the visibility check below proves the refused copy did not open the preview;
    // it is still up from the successful one.
    w.preview.hide();
    // The print call is given no contract number and works on the current record, so the contract
    // is made current again first.
    QVERIFY(
        w.dm->tabSmlouvy->locate(QStringLiteral("Cislo_smlouvy"), QStringLiteral("010308/S001")));
    w.dialogs.expectMessage(MessageKind::Error,
                            QStringLiteral("Nenalezeno zboží - nelze tisknout kopii!"));
    QVERIFY(!print::contractCopy(w.registry));
    QVERIFY(!w.preview.isVisible());
    QVERIFY(w.filtersRemoved());
    w.dialogs.verify();
}

void TestFormNahledSestavy::invoiceCopies() {
    Windows w(3);
    const qint64 customer = w.customer();
    // Three cases of one customer: S001 open, S002 finished with 14 days to pay, S003 finished
    // with 0 days.
    w.contract(QStringLiteral("010308/S001"), customer);
    w.contract(QStringLiteral("010308/S002"), customer, "14");
    w.contract(QStringLiteral("010308/S003"), customer, "0");
    Table& c = *w.dm->tabSmlouvy;

    // An open contract has no invoice: the finished ones are offered.
    QVERIFY(c.locate(QStringLiteral("Cislo_smlouvy"), QStringLiteral("010308/S001")));
    w.dialogs.expectMessage(MessageKind::Warning,
                            QStringLiteral("Tato smlouva ještě nebyla ukončena - vyfiltrovat "
                                           "ukončené?"),
                            Yes);
    // Answering Yes only filters the list, so the call returns false and prints nothing. Of the
    // three contracts, S002 and S003 remain.
    QVERIFY(!print::invoiceCopy(w.registry));
    QVERIFY(c.filtered());
    QCOMPARE(c.recordCount(), 2);
    // The filter from the Yes answer stays on for the user to choose from, so the test takes it
    // off before looking for the next contract.
    c.setFiltered(false);

    QVERIFY(c.locate(QStringLiteral("Cislo_smlouvy"), QStringLiteral("010308/S002")));
    QVERIFY(print::invoiceCopy(w.registry));
    // The days to pay choose the sheet: 14 leads to the _Prev form, while 0 on S003 below leads to
    // the plain one.
    QCOMPARE(w.shownSheet(), QStringLiteral("Sest_FakturaOsoba_Prev"));
    QVERIFY(w.filtersRemoved());
    QVERIFY(c.locate(QStringLiteral("Cislo_smlouvy"), QStringLiteral("010308/S003")));
    QVERIFY(print::invoiceCopy(w.registry));
    QCOMPARE(w.shownSheet(), QStringLiteral("Sest_FakturaOsoba"));

    // A finished contract asks before a copy of the contract form.
    w.dialogs.expectMessage(MessageKind::Warning,
                            QStringLiteral("Tato smlouva již byla ukončena - opravdu tisknout "
                                           "kopii?"),
                            No);
    // Answering No makes the call return false without printing a copy.
    QVERIFY(!print::contractCopy(w.registry));
    w.dialogs.verify();
}

void TestFormNahledSestavy::mailOfAnInvoiceCarriesItsDocument() {
    Windows w(1);
    // Being finished, the contract gets the invoice number 010308/F001, which the document's file
    // name and its ID are checked against below.
    w.contract(QStringLiteral("010308/S001"), w.customer(), "14");
    QVERIFY(
        w.dm->tabSmlouvy->locate(QStringLiteral("Cislo_smlouvy"), QStringLiteral("010308/S001")));
    QVERIFY(print::invoiceCopy(w.registry));
    w.dialogs.expectModal(QStringLiteral("formOdesliReport"));
    w.preview.SBMailujClick();
    w.mail.SBPosliZpravuClick();
    // The slash of the invoice number would read as a folder separator, so the file name has a
    // dash instead; inside the document the number keeps its slash.
    const QString document = w.dir + QStringLiteral("010308-F001.isdoc");
    // The order counts: the picture comes first, the document second.
    QCOMPARE(w.sent.attachments, (QStringList{w.dir + QStringLiteral("temp.png"), document}));
    QVERIFY(w.sent.attachmentsExisted);
    QFile f(document);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.contains("<ID>010308/F001</ID>"));
    QVERIFY(isdocRuleViolations(xml).isEmpty());
    // Closing the preview removes both; the next report, a list, goes as the picture alone.
    w.preview.SBCloseClick();
    QVERIFY(!QFile::exists(document));
    // A list has no invoice document, so this shows that the attachment of the previous report is
    // not carried over into the next mail.
    QVERIFY(print::goodsList(w.registry, false));
    w.dialogs.expectModal(QStringLiteral("formOdesliReport"));
    w.preview.SBMailujClick();
    w.mail.SBPosliZpravuClick();
    QCOMPARE(w.sent.attachments, QStringList{w.dir + QStringLiteral("temp.png")});
    w.dialogs.verify();
}

void TestFormNahledSestavy::listsResetTheirTotals() {
    Windows w(3);
    ReportsFixture::add(*w.dm->tabKasa, {{"Datum_cas", QStringLiteral("04.03.2008 09:00")},
                                         {"Typ_transakce", QStringLiteral("Vklad")},
                                         {"Suma", QStringLiteral("1000")},
                                         {"DPH", QStringLiteral("0")}});
    ReportCatalogue& c = w.holder->catalogue();
    c.totals.cashDeposits = Money::fromCrowns(9999); // left over from an aborted run
    QVERIFY(print::cashTransactions(w.registry));
    // The cast is unchecked, so SPOVKLADY has to be a label on that sheet.
    const auto* label = static_cast<const TLabel*>(
        c.sheet(QStringLiteral("Sest_SeznamTransakci"))->findItem(QStringLiteral("SPOVKLADY")));
    // The single deposit of 1000 is the whole total. Had the leftover 9999 been kept, the label
    // would show 10999.
    QCOMPARE(label->Caption, QStringLiteral("1000,00 Kč"));

    CashStateFigures texts;
    // Only this text is filled in; it has to reach the summary label unchanged, not be computed
    // from the cash records.
    texts.state = QStringLiteral("777,00 Kč");
    QVERIFY(print::cashState(w.registry, texts));
    QCOMPARE(w.shownSheet(), QStringLiteral("Sest_StavKasy"));
    QCOMPARE(static_cast<const TLabel*>(c.sheet(QStringLiteral("Sest_StavKasy"))
                                            ->findItem(QStringLiteral("Sest_StavKasy_Souhrn")))
                 ->Caption,
             QStringLiteral("777,00 Kč"));
}

// Creates a full QApplication, which these tests need because they build real widgets.
QTEST_MAIN(TestFormNahledSestavy)
#include "test_formnahledsestavy.moc"
