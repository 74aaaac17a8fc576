/*
 * Shows a report as zoomable pages in a scroll area and sends it to a printer or to files.
 * PreparePages() records the report as pictures, setPages() stores them and builds a new display,
 * and PaintPage() draws the current one. Layout and painting both take their numbers from
 * pageGeometry(). Page printing and image export work on copies of the pages, while fast printing
 * and the text, HTML and SYLK exports are made from Report again. Printing and image export handle
 * events as they go, and m_busy keeps one from starting inside the other.
 */
#include "widgets/ZobrazeniReportu.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "report/FileGenerators.h"
#include "report/PageGenerator.h"
#include "report/ReportModel.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScrollBar>

#include <cmath>

namespace vrn {

namespace {

// A magnifying glass, drawn once; the hot spot is the centre of the lens.
QCursor magnifierCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The wide white strokes lie under the black ones and leave a light rim, so the cursor shows
    // on dark areas too.
    p.setPen(QPen(Qt::white, 5));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.end();
    return QCursor(pm, 12, 12);
}

// Restores the pointer whatever way the export ends.
struct BusyCursor {
    // Override cursors are stacked, so each one set needs exactly one restore.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// The child drawing area that shows the current page and zooms on clicks.
class TZobrazeniReportu::PageDisplay final : public QWidget {
public:
    explicit PageDisplay(TZobrazeniReportu* viewer) : QWidget(nullptr), m_viewer(viewer) {
        setObjectName(QStringLiteral("PageDisplay"));
        setCursor(magnifierCursor());
        // Qt does not clear the widget before painting, so paintEvent() has to fill the whole area
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_viewer->viewport()->palette().color(QPalette::Window));
        m_viewer->PaintPage(p);
    }
    void mousePressEvent(QMouseEvent* e) override {
        switch (e->button()) {
        case Qt::LeftButton:
            // SetZoom() ignores a value outside its limits, so a click that would pass them
            // changes nothing.
            m_viewer->SetZoom(m_viewer->Zoom() + 25);
            break;
        case Qt::RightButton:
            m_viewer->SetZoom(m_viewer->Zoom() - 25);
            break;
        case Qt::MiddleButton:
            m_viewer->SetZoom(100);
            break;
        default:
            break;
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

private:
    TZobrazeniReportu* m_viewer;
};

TZobrazeniReportu::TZobrazeniReportu(Dialogs& dialogs, QWidget* parent)
    : QScrollArea(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("RV"));
    setFrameShape(QFrame::NoFrame);
    // The size of the display comes from layoutDisplay(), not from the scroll area.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackground(Qt::white);
    viewport()->installEventFilter(this);
    // Exports go to the user's home folder until a caller chooses one.
    ReportDirectory = QDir::homePath();
}

TZobrazeniReportu::~TZobrazeniReportu() = default;

QWidget* TZobrazeniReportu::pageDisplay() const {
    return m_display;
}

// The colour is kept in the viewport's palette, where the display reads it while painting; hence
// the repaint request.
void TZobrazeniReportu::setBackground(const QColor& colour) {
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, colour);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    if (m_display)
        m_display->update();
}

// Replaces all pages and goes back to page 1 while keeping the zoom. One sheet size holds for
// every page.
void TZobrazeniReportu::setPages(std::vector<QPicture> pages, QSize sheetSize) {
    hideProgress();
    m_pages = std::move(pages);
    m_sheetSize = sheetSize;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);

    // A fresh display for the new report; the old one may be inside its own event handler.
    if (QWidget* old = takeWidget())
        old->deleteLater();
    m_display = new PageDisplay(this);
    m_display->resize(viewport()->size());
    setWidget(m_display);

    // With no pages ShowPage(1) returns at once and the number stays 0, which PaintPage() takes as
    // nothing to draw.
    m_current = 0;
    ShowPage(1);
    setBackground(palette().color(QPalette::Button));
    layoutDisplay();
}

// Ignores a number outside 1 to PageCount(). It does not call OnPageChange; the four stepping
// methods below do that after a real move.
void TZobrazeniReportu::ShowPage(int n) {
    if (n < 1 || n > PageCount())
        return;
    m_current = n;
    layoutDisplay();
    if (m_display)
        m_display->update();
}

void TZobrazeniReportu::FirstPage() {
    // Without pages m_current is 0 after setPages(), so the test for page 1 alone would let the
    // callback run.
    if (m_current == 1 || PageCount() == 0)
        return;
    ShowPage(1);
    if (OnPageChange)
        OnPageChange(this, m_current);
}

void TZobrazeniReportu::LastPage() {
    // Covers the empty viewer as well, where both numbers are 0.
    if (m_current == PageCount())
        return;
    ShowPage(PageCount());
    if (OnPageChange)
        OnPageChange(this, m_current);
}

void TZobrazeniReportu::NextPage() {
    if (m_current >= PageCount())
        return;
    ShowPage(m_current + 1);
    if (OnPageChange)
        OnPageChange(this, m_current);
}

void TZobrazeniReportu::PriorPage() {
    if (m_current < 2)
        return;
    ShowPage(m_current - 1);
    if (OnPageChange)
        OnPageChange(this, m_current);
}

// The zoom is in percent and both limits are allowed. The same or a refused value causes neither a
// repaint nor a callback.
void TZobrazeniReportu::SetZoom(int zoom) {
    if (zoom == m_zoom || zoom < MinZoom || zoom > MaxZoom)
        return;
    m_zoom = zoom;
    layoutDisplay();
    if (m_display)
        m_display->update();
    if (OnZoomChange)
        OnZoomChange(this, m_zoom);
}

// Centres a page smaller than the viewer and puts a larger one 3 pixels from the edge, for each
// direction separately. A sheet of 800 x 1000 at 50 % in a viewer of 1000 x 600 becomes 400 x 500,
// with left 300, right 700, top 48, bottom 550 and a display of 1000 x 600. At 100 % it has left
// 100, right 900, top 3, bottom 1003 and a display of 1000 x 1015.
PageGeometry TZobrazeniReportu::pageGeometry(QSize sheet, int zoom, QSize viewer) {
    PageGeometry g;
    const int w = sheet.width() * zoom / 100;
    const int h = sheet.height() * zoom / 100;
    // Halves go to the even number in the default rounding mode: a viewer of 801 and a page of 400
    // give 200.5, so 200.
    if (w < viewer.width())
        g.left = static_cast<int>(std::nearbyint(viewer.width() / 2.0 - w / 2.0));
    else
        g.left = 3;
    g.right = g.left + w;
    if (h < viewer.height()) {
        g.top = viewer.height() / 2 - h / 2 - 2;
        g.bottom = g.top + h + 2;
    } else {
        g.top = 3;
        g.bottom = h + 3;
    }
    // Never smaller than the viewer, so the display covers it completely. The 15 extra pixels hold
    // the offset and the frame of a large page.
    g.display = QSize(w + 15 > viewer.width() ? w + 15 : viewer.width(),
                      h + 15 > viewer.height() ? h + 15 : viewer.height());
    return g;
}

// Has to run after each change of sheet size, zoom or viewport size, or the scroll range no longer
// matches the page.
void TZobrazeniReportu::layoutDisplay() {
    if (!m_display)
        return;
    const PageGeometry g = pageGeometry(m_sheetSize, m_zoom, viewport()->size());
    // Resizing can show or hide scroll bars, which changes the viewport and leads back here
    // through resizeEvent(). The comparison avoids setting the same size again.
    if (m_display->size() != g.display)
        m_display->resize(g.display);
}

void TZobrazeniReportu::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutDisplay();
}

// Only reports the press; the event then goes on to the scroll area as usual.
bool TZobrazeniReportu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::MouseButtonPress && OnMouseDown)
        OnMouseDown(this, static_cast<QMouseEvent*>(event)->button());
    return QScrollArea::eventFilter(watched, event);
}

void TZobrazeniReportu::drawPage(QPainter& painter, const QPicture& page, QSize sheet,
                                 const QRectF& target) {
    drawReportPage(painter, page, sheet, target);
}

void TZobrazeniReportu::PaintPage(QPainter& painter) {
    if (m_current < 1 || m_current > PageCount())
        return;
    const PageGeometry g = pageGeometry(m_sheetSize, m_zoom, viewport()->size());
    // Both corner points belong to the rectangle: left 300 and right 700 give a frame from 299 to
    // 702.
    const QRect frame(QPoint(g.left - 1, g.top - 1), QPoint(g.right + 2, g.bottom + 2));
    painter.fillRect(frame, Qt::white);
    painter.save();
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.restore();
    drawPage(painter, page(m_current), m_sheetSize,
             QRectF(g.left, g.top, g.right - g.left, g.bottom - g.top));
    // Called at each repaint on the screen as well as during printing, so a handler cannot take it
    // as proof that a page was printed.
    if (OnPrint)
        OnPrint(this, m_current);
}

// Created at first use and then kept, so what the user sets in PrinterSetup() is still there for
// the next print.
QPrinter& TZobrazeniReportu::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TZobrazeniReportu::PrinterSetup() {
    m_dialogs.printDialog(&printer(), true);
}

// The bar is optional; without one the three progress methods do nothing. A maximum of 0 makes
// QProgressBar show a busy indicator instead of a percentage.
void TZobrazeniReportu::showProgress(int maximum) {
    if (!ProgressBar)
        return;
    ProgressBar->setRange(0, qMax(0, maximum));
    ProgressBar->setValue(0);
    ProgressBar->show();
}

void TZobrazeniReportu::stepProgress(int position) {
    if (ProgressBar)
        ProgressBar->setValue(position);
}

void TZobrazeniReportu::hideProgress() {
    if (!ProgressBar)
        return;
    ProgressBar->hide();
    ProgressBar->setValue(ProgressBar->minimum());
}

// Calls OnBeforePrint, asks the user, works out the pages and prints them as text or as pictures.
// Once past the busy test, OnAfterPrint follows on each way out, so also after Cancel or an empty
// range.
void TZobrazeniReportu::PrintReport() {
    // Pending events run between pages; a second job started from them would share the printer.
    if (m_busy)
        return;
    m_busy = true;
    // Fires whatever happens, before an error reaches the caller.
    auto after = qScopeGuard([this] {
        // Cleared before the callback, so a handler of OnAfterPrint may start another job.
        m_busy = false;
        hideProgress();
        if (OnAfterPrint)
            OnAfterPrint(this, PageCount());
    });
    if (OnBeforePrint)
        OnBeforePrint(this, 0);

    QPrinter& pr = printer();
    // Counted after OnBeforePrint, whose handler may have prepared new pages.
    const int count = PageCount();
    if (count > 0)
        pr.setFromTo(1, count);
    // The printer object is reused, so the range chosen for the previous job has to be reset.
    pr.setPrintRange(QPrinter::AllPages);
    pr.setCopyCount(Report ? qMax(1, Report->Tiskarna.Kopii) : 1);
    if (Report) {
        // Offer the report's own paper: a page stretched onto other paper would be distorted.
        const ReportPaper paper = reportPaper(Report->Tiskarna);
        if (paper.size.isValid())
            pr.setPageSize(paper.size);
        pr.setPageOrientation(paper.orientation);
    }
    if (!m_dialogs.printDialog(&pr, false))
        return;

    int first = 1;
    int last = count;
    switch (pr.printRange()) {
    case QPrinter::AllPages:
        break;
    // The viewer has no selection of its own, so this choice also means the page on display.
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        first = last = m_current;
        break;
    case QPrinter::PageRange:
        // A first page of 0 means that no range was given, and everything is printed. A missing
        // last page means up to the end: from 3 to 0 of 7 pages prints 3 to 7.
        if (pr.fromPage() > 0) {
            first = pr.fromPage();
            last = pr.toPage() > 0 ? pr.toPage() : count;
        }
        break;
    }
    const PageSpan span = clipPages(first, last, count);
    if (span.isEmpty())
        return;

    pr.setDocName(Report ? Report->Tiskarna.Nadpis : QString());
    // The fast mode sends lines of text to the port and does not use the page pictures.
    // printText() reads Report without a test of its own, so it may only be called with a report
    // set.
    if (Report && Report->Tiskarna.Mod_tisku == prRychly)
        printText(textLines(), span);
    else
        printPages(span);
}

// Pages count from 1 and the span must lie within the stored pages; otherwise at() throws.
void TZobrazeniReportu::printPages(PageSpan span) {
    const int first = span.first;
    const int last = span.last;
    QPrinter& pr = printer();
    // Own copies: the pages stay whole even if a new report is prepared meanwhile.
    const std::vector<QPicture> pages = m_pages;
    const QSize sheet = m_sheetSize;

    // The sheet carries its own margins: it goes onto the whole paper at its own scale, not
    // shrunk into the printer's printable area.
    pr.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&pr)) {
        // Names the output file when printing goes to one, and the printer otherwise.
        throw Error(
            QStringLiteral("Tisk nelze zahájit - tiskárna \"%1\" není dostupná.")
                .arg(pr.outputFileName().isEmpty() ? pr.printerName() : pr.outputFileName()));
    }
    showProgress(last - first + 1);
    // The whole paper in the printer's pixels; A4 at 600 dpi is about 4960 x 7016.
    const QRect area = pr.pageLayout().fullRectPixels(pr.resolution());
    for (int p = first; p <= last; ++p) {
        drawPage(painter, pages.at(static_cast<size_t>(p - 1)), sheet,
                 QRectF(0, 0, area.width(), area.height()));
        stepProgress(p - first + 1);
        // Lets the progress bar repaint. Handlers run here too, which is why the loop uses no
        // member that a new report would replace.
        QCoreApplication::processEvents();
        if (OnPrint)
            OnPrint(this, p);
        // Only between pages, or an empty sheet would follow the last one.
        if (p < last)
            pr.newPage();
    }
    // Ended by hand because the destructor of QPainter would drop the result, and a failure at the
    // end of the job would go unnoticed.
    if (!painter.end() || pr.printerState() == QPrinter::Error)
        throw Error(QStringLiteral("Tisk se nepodařilo dokončit."));
}

void TZobrazeniReportu::printText(const QStringList& lines, PageSpan span) {
    const QStringList part = linesOfPages(lines, Report->Tiskarna.Vyska_sloupce, span);
    const int offset = (span.first - 1) * qMax(1, Report->Tiskarna.Vyska_sloupce);
    showProgress(static_cast<int>(part.size()));
    writeLinesToPort(part, portDevice(Report->Tiskarna.Port), [&](int line) {
        stepProgress(line + 1);
        QCoreApplication::processEvents();
        if (OnPrint)
            OnPrint(this, offset + line);
    });
    if (OnPrint)
        OnPrint(this, 0);
}

// Builds the pages from Report and shows them. If generating fails, the viewer is emptied and the
// error goes on to the caller. Without a report the viewer is emptied too and the old sheet size
// stays.
void TZobrazeniReportu::PreparePages() {
    hideProgress();
    m_generator.reset();
    std::vector<QPicture> pages;
    QSize size = m_sheetSize;
    if (Report) {
        auto gen = std::make_unique<TVexoWMFGenerator>();
        gen->setClock(m_clock);
        gen->onProgress = OnGenerate;
        try {
            gen->Generate(*Report);
        } catch (...) {
            // The old pages went with the old generator; show none rather than stale ones.
            setPages({}, size);
            throw;
        }
        const TVexoPageList& list = gen->pages();
        pages.reserve(static_cast<size_t>(list.count()));
        for (int i = 0; i < list.count(); ++i)
            pages.push_back(list.page(i)); // shared, not copied
        size = QSize(Report->Width(), Report->Height());
        m_generator = std::move(gen);
    }
    setPages(std::move(pages), size);
}

QStringList TZobrazeniReportu::textLines() {
    return Report ? reportTextLines(*Report, m_clock) : QStringList();
}

// Filling lines and saving are independent of each other. The lines are handed over first, so they
// are set even when saving then fails and the result is false. Without a report the text is simply
// empty.
bool TZobrazeniReportu::ExportText(QStringList* lines, bool save) {
    try {
        const QStringList result = textLines();
        if (lines)
            *lines = result;
        if (save)
            saveReportLines(result, exportBase() + QStringLiteral(".txt"));
        return true;
    } catch (const Error& e) {
        m_dialogs.error(e.message(), e.detail());
        return false;
    }
}

bool TZobrazeniReportu::ExportHtml(QStringList* lines, bool save) {
    if (!Report)
        return false;
    try {
        const QStringList html = reportHtmlLines(*Report, m_clock, exportBase());
        if (lines)
            *lines = html;
        if (save)
            saveReportLines(html, exportBase() + QStringLiteral(".HTML"));
        return true;
    } catch (const Error& e) {
        m_dialogs.error(e.message(), e.detail());
        return false;
    }
}

bool TZobrazeniReportu::ExportSylk() {
    if (!Report)
        return false;
    try {
        writeReportSylk(*Report, m_clock, exportBase() + QStringLiteral(".slk"));
        return true;
    } catch (const Error& e) {
        m_dialogs.error(e.message(), e.detail());
        return false;
    }
}

// Common path of the text, HTML and SYLK files; each export adds its own extension.
QString TZobrazeniReportu::exportBase() const {
    return reportExportBase(ReportDirectory, ReportName);
}

// Returns nothing: a failure is shown to the user here and does not reach the caller. A call
// during another job is ignored.
void TZobrazeniReportu::ExportImages(const QString& fileName, bool oneFile) {
    if (m_busy)
        return;
    m_busy = true;
    // Locals are destroyed in reverse order, so the bar is hidden and the pointer restored before
    // another job may start.
    auto idle = qScopeGuard([this] { m_busy = false; });
    BusyCursor busy;
    // Own copies: the pages stay whole even if a new report is prepared meanwhile.
    const std::vector<QPicture> pages = m_pages;
    const QSize sheet = m_sheetSize;
    auto done = qScopeGuard([this] { hideProgress(); });
    try {
        exportPageImages(pages, sheet, fileName, oneFile, m_dialogs, [this](int p, int count) {
            // The total becomes known with the first call, so the bar appears only then.
            if (p == 1)
                showProgress(count);
            stepProgress(p);
            QCoreApplication::processEvents();
        });
    } catch (const Error& e) {
        m_dialogs.error(QStringLiteral("Došlo k chybě při exportu obrázku!\rChybová zpráva:") +
                            e.message(),
                        e.detail());
    } catch (const std::exception& e) {
        // The library's words (English) are for the details only.
        m_dialogs.error(QStringLiteral("Došlo k chybě při exportu obrázku!"),
                        QString::fromLocal8Bit(e.what()));
    }
}

} // namespace vrn
