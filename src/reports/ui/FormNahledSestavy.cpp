/*
 * Shows a generated report in a window of its own, with zooming, paging, printing, export and
 * e-mailing. ShowReport is the entry: it hands the sheet to the viewer RV, generates the pages
 * under a busy pointer and opens the window only if that worked. The buttons then act on RV, and
 * RV's callbacks bring page and zoom changes back to the labels and buttons. RV also holds the
 * folder and name used by exports, so choosing a file changes what later actions see. An event
 * filter on the application, active while the window is shown, feeds the hint panel.
 */
#include "reports/ui/FormNahledSestavy.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "report/ReportModel.h"
#include "report/ReportOutput.h"
#include "reports/ReportFiles.h"
#include "reports/ui/FormOdesliReport.h"
#include "widgets/AppWindows.h"
#include "widgets/FormInfo.h"
#include "widgets/ZobrazeniReportu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vrn {

namespace {

const QString kExportCaption = QStringLiteral("Výběr umístění a názvu exportu....");

// Restores the pointer however the generation ends.
struct BusyCursor {
    // Qt stacks override pointers, so each one set needs exactly one restore; nested use works for
    // the same reason.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the pointer a second time, hence no copying.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// The dialogs and the clock are kept by reference and must outlive the window; windows may be
// null. The labels and buttons have to exist before the two refresh calls at the end, which write
// to them.
TFormNahledSestavy::TFormNahledSestavy(Dialogs& dialogs, const Clock& clock,
                                       const QString& programDir, AppWindows* windows,
                                       QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_clock(clock), m_programDir(programDir),
      m_windows(windows) {
    setObjectName(QStringLiteral("FormNahledSestavy"));
    setWindowTitle(QStringLiteral("Náhled před tiskem..."));
    setAccessibleName(windowTitle());
    // Qt::Window makes this a separate top-level window even with a parent. The listed buttons
    // leave out minimizing.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    // Makes a button and connects its click to the given method. The accessible name drops the '&'
    // of the shortcut, so "&Tisk" is announced as "Tisk". Focus comes by the Tab key only, so a
    // mouse click does not take it from the current widget.
    const auto button = [this](const char* name, const QString& text, const QString& hint,
                               void (TFormNahledSestavy::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        if (!hint.isEmpty())
            b->setToolTip(hint);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    SpeedButton2 = button("SpeedButton2", QStringLiteral("Zmenšit"), {},
                          &TFormNahledSestavy::SpeedButton2Click);
    SpeedButton1 = button("SpeedButton1", QStringLiteral("Zvětšit"), {},
                          &TFormNahledSestavy::SpeedButton1Click);
    SBNastaveniTisku =
        button("SBNastaveniTisku", QStringLiteral("Tiskárna"),
               QStringLiteral("Nastavení tiskárny..."), &TFormNahledSestavy::SBNastaveniTiskuClick);
    SBTisk = button("SBTisk", QStringLiteral("&Tisk"), QStringLiteral("Tisk aktuálního reportu..."),
                    &TFormNahledSestavy::SBTiskClick);
    SBExportTXT = button("SBExportTXT", QStringLiteral("Text"),
                         QStringLiteral("Exportovat do jednoduchého textového souboru"),
                         &TFormNahledSestavy::SBExportTXTClick);
    SBHtmlExport =
        button("SBHtmlExport", QStringLiteral("HTML"), QStringLiteral("Exportovat do HTML souboru"),
               &TFormNahledSestavy::SBHtmlExportClick);
    SBExcelExport = button("SBExcelExport", QStringLiteral("Excel"),
                           QStringLiteral("Exportovat report do Excelu"),
                           &TFormNahledSestavy::SBExcelExportClick);
    SBPdfExport = button("SBPdfExport", QStringLiteral("PDF"),
                         QStringLiteral("Exportovat report do dokumentu PDF"),
                         &TFormNahledSestavy::SBPdfExportClick);
    SBImage = button("SBImage", QStringLiteral("Obrázek"),
                     QStringLiteral("Exportovat report do bitmapového obrázku (PNG, JPG, BMP)"),
                     &TFormNahledSestavy::SBImageClick);
    SBImages = button("SBImages", QStringLiteral("Obrázky"),
                      QStringLiteral("Exportovat report do bitmapových obrázků  (PNG, JPG, BMP)"),
                      &TFormNahledSestavy::SBImagesClick);
    SBMailuj = button("SBMailuj", QStringLiteral("E-mail"),
                      QStringLiteral("Odeslat report e-mailem pomocí MAPI.."),
                      &TFormNahledSestavy::SBMailujClick);
    SBClose =
        button("SBClose", QStringLiteral("&Zavřít"), QStringLiteral("Uzavření tiskového náhledu"),
               &TFormNahledSestavy::SBCloseClick);
    // The order of this list is the order on the screen; the stretch after it pushes the closing
    // button to the far edge.
    for (QPushButton* b : {SpeedButton2, SpeedButton1, SBNastaveniTisku, SBTisk, SBExportTXT,
                           SBHtmlExport, SBExcelExport, SBPdfExport, SBImage, SBImages, SBMailuj})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(SBClose);

    RV = new TZobrazeniReportu(dialogs, this);
    RV->setObjectName(QStringLiteral("RV"));
    RV->setClock(&clock);
    RV->ReportName = QStringLiteral("Objednávka...");
    RV->setAccessibleName(QStringLiteral("Stránka 0 / 0"));
    // The callbacks drop the sender argument, since the window has a single viewer.
    RV->OnPageChange = [this](TZobrazeniReportu*, int page) { RVPageChange(page); };
    RV->OnZoomChange = [this](TZobrazeniReportu*, int zoom) { RVZoomChange(zoom); };
    RV->OnMouseDown = [this](TZobrazeniReportu*, Qt::MouseButton b) { RVMouseDown(b); };

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    sbPrvniStrana =
        button("sbPrvniStrana", QStringLiteral("První"), QStringLiteral("Jdi ma 1. stránku"),
               &TFormNahledSestavy::sbPrvniStranaClick);
    sbMinulaStrana =
        button("sbMinulaStrana", QStringLiteral("Předchozí"),
               QStringLiteral("Jdi na minulou stránku"), &TFormNahledSestavy::sbMinulaStranaClick);
    sbDalsiStrana =
        button("sbDalsiStrana", QStringLiteral("Další"), QStringLiteral("Jdi na další stránku"),
               &TFormNahledSestavy::sbDalsiStranaClick);
    sbPosledniStrana = button("sbPosledniStrana", QStringLiteral("Poslední"),
                              QStringLiteral("Jdi na poslední stránku"),
                              &TFormNahledSestavy::sbPosledniStranaClick);
    SPJdiNaStranu =
        button("SPJdiNaStranu", QStringLiteral("Na stránku..."),
               QStringLiteral("Jdi na stránku číslo..."), &TFormNahledSestavy::SPJdiNaStranuClick);
    CurPageLabel = new QLabel(QStringLiteral("0/0"), this);
    CurPageLabel->setObjectName(QStringLiteral("CurPageLabel"));
    CurPageLabel->setToolTip(QStringLiteral("Aktuálně zobrazená stránka dokumentu"));
    CurPageLabel->setAccessibleName(CurPageLabel->toolTip());
    ZoomLabel = new QLabel(QStringLiteral("100%"), this);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomLabel->setToolTip(QStringLiteral("Aktuální zvětšení dokumentu"));
    ZoomLabel->setAccessibleName(ZoomLabel->toolTip());
    Ukazatel = new QProgressBar(this);
    Ukazatel->setObjectName(QStringLiteral("Ukazatel"));
    Ukazatel->setToolTip(QStringLiteral("Ukazatel průběhu..."));
    Ukazatel->setAccessibleName(Ukazatel->toolTip());
    Ukazatel->setMaximumWidth(200);
    Ukazatel->setVisible(false);
    RV->ProgressBar = Ukazatel;
    HintLabel = new QLabel(QStringLiteral("...................."), this);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    HintLabel->setToolTip(QStringLiteral("Panel s nápovědnými texty (hinty)"));
    HintLabel->setAccessibleName(HintLabel->toolTip());
    for (QWidget* w : std::initializer_list<QWidget*>{sbPrvniStrana, sbMinulaStrana, sbDalsiStrana,
                                                      sbPosledniStrana, SPJdiNaStranu, CurPageLabel,
                                                      ZoomLabel, Ukazatel})
        status->addWidget(w);
    // The stretch factor gives the hint whatever width the other status widgets leave.
    status->addWidget(HintLabel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(RV, 1);
    layout->addWidget(status);

    // Called by hand once so that the labels and buttons match the viewer before the first report
    // arrives.
    RVPageChange(0);
    RVZoomChange(RV->Zoom());
}

// hideEvent normally has removed the filter by now; this covers a window destroyed while still
// shown.
TFormNahledSestavy::~TFormNahledSestavy() {
    if (m_hintsInstalled)
        qApp->removeEventFilter(this);
}

// A window set here takes precedence over the one from m_windows; null returns to that lookup.
void TFormNahledSestavy::setMailWindow(TformOdesliReport* window) {
    m_mail = window;
}

// With null, ShowReport uses a progress window of its own. The delay is how long a generation must
// run before the window appears; with 0 it appears at the first progress report.
void TFormNahledSestavy::setProgressWindow(InfoWindow* window, int delayMs) {
    m_progress = window;
    m_progressDelayMs = delayMs;
}

// Call this after ShowReport, which clears both values. The name is relative to the program
// directory, and FormClose deletes the file of that name there.
void TFormNahledSestavy::setMailDocument(const QString& fileName, const QByteArray& bytes) {
    m_mailDocumentName = fileName;
    m_mailDocument = bytes;
}

// Returns false once the error has been shown to the user. The sheet is not copied: RV keeps the
// pointer and the PDF export reads it later, so the sheet must live as long as the window works
// with it.
bool TFormNahledSestavy::ShowReport(TTiskoveSestavy* sheet, const QString& title) {
    // A document left from the previous report must not stay attached to this one.
    setMailDocument(QString(), QByteArray());
    RV->Report = sheet;
    RV->ReportName = title;
    // Kept apart from RV->ReportName, which chooseExport overwrites with the name of the chosen
    // file.
    m_title = title;
    bool ok = true;
    {
        // The block bounds the busy pointer: it is restored before the window is opened below.
        const BusyCursor busy;
        // Past a moment the information window says how far the work is. Events are handled
        // between its updates (the window must paint), but user input waits, so no second
        // action can start meanwhile.
        InfoWindow* info = m_progress;
        // A window supplied from outside wins. Otherwise one is created at first need and reused
        // by later reports; as a child it is deleted with this window.
        if (!info) {
            if (!m_ownProgress)
                m_ownProgress = new TFormInfo(this);
            info = m_ownProgress;
        }
        QElapsedTimer started;
        started.start();
        // -1 means the information window has not been opened yet; later it holds the time of the
        // last update.
        qint64 shownAt = -1;
        RV->OnGenerate = [&](const TTiskoveSestavyGenerator::Progress& p) {
            const qint64 now = started.elapsed();
            // Skips reports before the delay and those less than 100 ms after the last update.
            // With a delay of 500 ms, a report at 200 is ignored, 510 opens the window, 560 is
            // dropped and 620 updates the text.
            if (now < m_progressDelayMs || (shownAt >= 0 && now - shownAt < 100))
                return;
            const QString text = QStringLiteral("Vytváření sestavy... strana %1").arg(p.pages);
            if (shownAt < 0)
                info->showMessage(text);
            else
                info->setMessage(text);
            if (p.recordCount > 0)
                info->setProgress(0, p.recordCount, p.records);
            else
                info->setProgress(0, 0, 0); // a busy bar
            shownAt = now;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        // The progress callback refers to local variables of this call, so it must be detached
        // before they go out of scope. The guard does that on every way out of the block,
        // including an exception not caught below, and closes the information window if it was
        // opened.
        const auto done = qScopeGuard([&] {
            RV->OnGenerate = nullptr;
            if (shownAt >= 0)
                info->closeWindow();
        });
        try {
            RV->PreparePages();
        } catch (const Error& e) {
            ok = false;
            m_dialogs.error(QStringLiteral("Sestavu nelze vytvořit:\r\n") + e.message());
        }
        // Refreshed after a failure too, so the labels and buttons agree with whatever RV holds by
        // then.
        RVPageChange(RV->currentPage());
        RVZoomChange(RV->Zoom());
    }
    if (!ok)
        return false;
    showMaximized();
    raise();
    activateWindow();
    // Lets the window paint itself before the caller continues.
    QCoreApplication::processEvents();
    return true;
}

// Zoom changes in steps of 25 percentage points; the label is written in RVZoomChange, not here.
void TFormNahledSestavy::SpeedButton1Click() {
    RV->SetZoom(RV->Zoom() + 25);
}

void TFormNahledSestavy::SpeedButton2Click() {
    RV->SetZoom(RV->Zoom() - 25);
}

// Clicking the page zooms without the toolbar, in the same steps: left makes it smaller, right
// larger, and the middle button returns to 100 %.
void TFormNahledSestavy::RVMouseDown(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        RV->SetZoom(RV->Zoom() - 25);
        break;
    case Qt::RightButton:
        RV->SetZoom(RV->Zoom() + 25);
        break;
    case Qt::MiddleButton:
        RV->SetZoom(100);
        break;
    default:
        break;
    }
}

void TFormNahledSestavy::sbPrvniStranaClick() {
    RV->FirstPage();
}

void TFormNahledSestavy::sbMinulaStranaClick() {
    RV->PriorPage();
}

void TFormNahledSestavy::sbDalsiStranaClick() {
    RV->NextPage();
}

void TFormNahledSestavy::sbPosledniStranaClick() {
    RV->LastPage();
}

// The buttons follow newPage while the texts read RV, so callers must pass the page RV currently
// shows. On page 1 of 3 only the forward buttons and the jump are enabled. With no pages and
// newPage 0 every comparison fails and all five are disabled.
void TFormNahledSestavy::RVPageChange(int newPage) {
    const int count = RV->PageCount();
    CurPageLabel->setText(QStringLiteral("%1 / %2").arg(RV->currentPage()).arg(count));
    RV->setAccessibleName(QStringLiteral("Stránka %1 / %2").arg(RV->currentPage()).arg(count));
    sbPrvniStrana->setEnabled(newPage > 1);
    sbMinulaStrana->setEnabled(newPage > 1);
    sbDalsiStrana->setEnabled(newPage < count);
    sbPosledniStrana->setEnabled(newPage < count);
    SPJdiNaStranu->setEnabled(count > 1);
}

// At exactly 100 the label says in words that this is the actual size; other values are shown as a
// percentage.
void TFormNahledSestavy::RVZoomChange(int zoom) {
    ZoomLabel->setText(zoom == 100 ? QStringLiteral("Aktuální velikost")
                                   : QStringLiteral("Zoom %1%").arg(zoom));
}

void TFormNahledSestavy::SPJdiNaStranuClick() {
    // The box opens with the current page filled in, and cancelling it changes nothing.
    QString answer = QString::number(RV->currentPage());
    if (!m_dialogs.inputBox(QStringLiteral("Změna zobrazené strany"),
                            QStringLiteral("Skočit na stranu číslo:"), answer))
        return;
    bool ok = false;
    const int n = answer.trimmed().toInt(&ok);
    // Text that is no whole number gets a different message from a number outside the range, so
    // the user learns which mistake it was.
    if (!ok) {
        m_dialogs.error(QStringLiteral("Číslo strany musí být platné celé číslo!"));
        return;
    }
    if (n >= 1 && n <= RV->PageCount()) {
        RV->ShowPage(n);
        // Refreshes the labels and buttons directly, without depending on ShowPage to call
        // OnPageChange.
        RVPageChange(n);
        return;
    }
    m_dialogs.error(QStringLiteral("Číslo strany musí být v rozsahu 1-%1!").arg(RV->PageCount()));
}

void TFormNahledSestavy::SBNastaveniTiskuClick() {
    RV->PrinterSetup();
}

void TFormNahledSestavy::SBTiskClick() {
    // Qt does not support exceptions leaving a slot, so an Error has to become a message here.
    try {
        RV->PrintReport();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

// Asks for the target and stores its folder and name in RV; "C:/out/list.v2.html" gives "C:/out"
// and "list.v2". The export calls get no file name, so callers use the returned path just to
// notice a cancelled dialog, for which it is empty. The next dialog opens in the folder chosen
// last.
QString TFormNahledSestavy::chooseExport(const QString& filter) {
    QString file = m_dialogs.saveFileName(kExportCaption, RV->ReportDirectory, filter);
    if (file.isEmpty())
        return {};
    const QFileInfo fi(file);
    RV->ReportDirectory = fi.absolutePath();
    RV->ReportName = fi.completeBaseName();
    return file;
}

void TFormNahledSestavy::SBHtmlExportClick() {
    if (chooseExport(QStringLiteral("HTML soubory (*.html)")).isEmpty())
        return;
    // No path is passed: the choice reaches the export through the folder and name that
    // chooseExport stored in RV.
    RV->ExportHtml(nullptr, true);
}

void TFormNahledSestavy::SBExportTXTClick() {
    if (chooseExport(QStringLiteral("Textové soubory (*.txt)")).isEmpty())
        return;
    RV->ExportText(nullptr, true);
}

void TFormNahledSestavy::SBExcelExportClick() {
    if (chooseExport(QStringLiteral("Soubory SYLK (*.slk)")).isEmpty())
        return;
    RV->ExportSylk();
}

void TFormNahledSestavy::SBPdfExportClick() {
    // Without a sheet there is no printer setting to take the paper from further down.
    if (!RV->Report)
        return;
    const QString file = chooseExport(QStringLiteral("Dokumenty PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    // Built from RV's base name, so the file ends in ".pdf" whatever extension was typed.
    const QString target = RV->exportBase() + QStringLiteral(".pdf");
    std::vector<QPicture> pages;
    // Takes the pages already generated for the preview, numbered from 1, so the document matches
    // the screen and nothing is generated again.
    for (int p = 1; p <= RV->PageCount(); ++p)
        pages.push_back(RV->page(p));
    try {
        const BusyCursor busy;
        // The document's title is m_title, because chooseExport has just replaced RV->ReportName
        // with the file's name.
        writeReportPdf(pages, RV->sheetSize(), reportPaper(RV->Report->Tiskarna), m_title, target);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

// oneFile selects the wording of the filter and is passed on to ExportImages. Unlike chooseExport,
// this leaves RV's folder and name as they were.
void TFormNahledSestavy::imageExport(bool oneFile) {
    const QString filter =
        oneFile ? QStringLiteral("Obrázek PNG (doporučeno) (*.png);;Obrázek JPEG (*.jpg);;"
                                 "Obrázek BMP (veliká velikost) (*.bmp)")
                : QStringLiteral("Obrázky PNG (doporučeno) (*.png);;Obrázky JPEG (*.jpg);;"
                                 "Obrázky BMP (veliká velikost) (*.bmp)");
    const QString chosen = m_dialogs.saveFileName(kExportCaption, RV->ReportDirectory, filter);
    if (chosen.isEmpty())
        return;
    // The picture type follows the name's extension; PNG, the recommended one, otherwise.
    const QFileInfo fi(chosen);
    const QString suffix = fi.suffix().toLower();
    QString ext = QStringLiteral(".png");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        ext = QStringLiteral(".jpg");
    else if (suffix == QLatin1String("bmp"))
        ext = QStringLiteral(".bmp");
    const bool known = suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
                       suffix == QLatin1String("jpeg") || suffix == QLatin1String("bmp");
    // Only a known picture extension is cut off and replaced by the normalized one: "list.jpeg"
    // becomes "list.jpg". In "list.v2" the ending belongs to the name, so the result is
    // "list.v2.png".
    const QString base = known ? fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName()
                               : fi.absoluteFilePath();
    RV->ExportImages(base + ext, oneFile);
}

void TFormNahledSestavy::SBImageClick() {
    imageExport(true);
}

void TFormNahledSestavy::SBImagesClick() {
    imageExport(false);
}

// Uses the window from setMailWindow, or else asks m_windows for one; with neither, the click does
// nothing. The name passed on is RV's current one, which an earlier export may have changed.
void TFormNahledSestavy::SBMailujClick() {
    TformOdesliReport* mail = m_mail;
    if (!mail && m_windows)
        mail = m_windows->get<TformOdesliReport>();
    if (!mail)
        return;
    mail->prepare(this, RV->ReportName);
    m_dialogs.showModal(mail);
}

void TFormNahledSestavy::SBCloseClick() {
    close();
}

// Deletes the temporary files in the program directory. The names are appended directly to
// m_programDir, so it must end with a separator.
void TFormNahledSestavy::FormClose() {
    // The picture left by e-mailing; a failure to delete it does not matter.
    QFile::remove(m_programDir + QStringLiteral("temp.png"));
    // With an empty name the path would be the directory itself, so the deletion is skipped.
    if (!m_mailDocumentName.isEmpty())
        QFile::remove(m_programDir + m_mailDocumentName);
}

// The filter sees the events of the whole application, so it is installed just while the window is
// shown. The flag keeps it paired with the removal in hideEvent.
void TFormNahledSestavy::showEvent(QShowEvent* event) {
    if (!m_hintsInstalled) {
        qApp->installEventFilter(this);
        m_hintsInstalled = true;
    }
    QWidget::showEvent(event);
}

void TFormNahledSestavy::hideEvent(QHideEvent* event) {
    if (m_hintsInstalled) {
        qApp->removeEventFilter(this);
        m_hintsInstalled = false;
    }
    QWidget::hideEvent(event);
}

// The clean-up runs when the window is closed, not when it is merely hidden.
void TFormNahledSestavy::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TFormNahledSestavy::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Requests a repaint of the whole page area, not just the parts a resize uncovers.
    RV->viewport()->update();
}

// Shows the tooltip of the widget the pointer enters. Events of other windows also arrive here, so
// the widget must be this window or lie inside it. A widget without a tooltip leaves the last hint
// standing. The event is then passed to the base class, so this never swallows it.
bool TFormNahledSestavy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && !w->toolTip().isEmpty())
            HintLabel->setText(w->toolTip());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vrn
