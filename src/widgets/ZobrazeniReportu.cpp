#include "widgets/ZobrazeniReportu.h"

#include "data/CzechText.h"
#include "data/Dialogs.h"
#include "data/Error.h"
#include "report/FileGenerators.h"
#include "report/PageGenerator.h"
#include "report/ReportModel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QtEndian>

#include <cmath>

namespace vrn {

namespace {

// A magnifying glass, drawn once; the hot spot is the centre of the lens.
QCursor magnifierCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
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
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QString withoutTrailingSeparator(QString dir) {
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

} // namespace

// The child drawing area that shows the current page and zooms on clicks.
class TZobrazeniReportu::PageDisplay final : public QWidget {
public:
    explicit PageDisplay(TZobrazeniReportu* viewer) : QWidget(nullptr), m_viewer(viewer) {
        setObjectName(QStringLiteral("PageDisplay"));
        setCursor(magnifierCursor());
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

void TZobrazeniReportu::setBackground(const QColor& colour) {
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, colour);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    if (m_display)
        m_display->update();
}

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

    m_current = 0;
    ShowPage(1);
    setBackground(palette().color(QPalette::Button));
    layoutDisplay();
}

void TZobrazeniReportu::ShowPage(int n) {
    if (n < 1 || n > PageCount())
        return;
    m_current = n;
    layoutDisplay();
    if (m_display)
        m_display->update();
}

void TZobrazeniReportu::FirstPage() {
    if (m_current == 1 || PageCount() == 0)
        return;
    ShowPage(1);
    if (OnPageChange)
        OnPageChange(this, m_current);
}

void TZobrazeniReportu::LastPage() {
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

PageGeometry TZobrazeniReportu::pageGeometry(QSize sheet, int zoom, QSize viewer) {
    PageGeometry g;
    const int w = sheet.width() * zoom / 100;
    const int h = sheet.height() * zoom / 100;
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
    g.display = QSize(w + 15 > viewer.width() ? w + 15 : viewer.width(),
                      h + 15 > viewer.height() ? h + 15 : viewer.height());
    return g;
}

void TZobrazeniReportu::layoutDisplay() {
    if (!m_display)
        return;
    const PageGeometry g = pageGeometry(m_sheetSize, m_zoom, viewport()->size());
    if (m_display->size() != g.display)
        m_display->resize(g.display);
}

void TZobrazeniReportu::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutDisplay();
}

bool TZobrazeniReportu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::MouseButtonPress && OnMouseDown)
        OnMouseDown(this, static_cast<QMouseEvent*>(event)->button());
    return QScrollArea::eventFilter(watched, event);
}

void TZobrazeniReportu::drawPage(QPainter& painter, const QPicture& page, QSize sheet,
                                 const QRectF& target) {
    if (sheet.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.width(), target.height() / sheet.height());
    painter.setClipRect(QRect(QPoint(0, 0), sheet), Qt::IntersectClip);
    // Replaying scales by device resolution / recording resolution on its own (a printer has
    // 1200 dpi); undo that so the target rectangle alone decides the size.
    const QPaintDevice* device = painter.device();
    if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter.scale(qreal(page.logicalDpiX()) / device->logicalDpiX(),
                      qreal(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

void TZobrazeniReportu::PaintPage(QPainter& painter) {
    if (m_current < 1 || m_current > PageCount())
        return;
    const PageGeometry g = pageGeometry(m_sheetSize, m_zoom, viewport()->size());
    const QRect frame(QPoint(g.left - 1, g.top - 1), QPoint(g.right + 2, g.bottom + 2));
    painter.fillRect(frame, Qt::white);
    painter.save();
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.restore();
    drawPage(painter, page(m_current), m_sheetSize,
             QRectF(g.left, g.top, g.right - g.left, g.bottom - g.top));
    if (OnPrint)
        OnPrint(this, m_current);
}

QPrinter& TZobrazeniReportu::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TZobrazeniReportu::PrinterSetup() {
    m_dialogs.printDialog(&printer(), true);
}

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

void TZobrazeniReportu::PrintReport() {
    // Pending events run between pages; a second job started from them would share the printer.
    if (m_busy)
        return;
    m_busy = true;
    // Fires whatever happens, before an error reaches the caller.
    auto after = qScopeGuard([this] {
        m_busy = false;
        hideProgress();
        if (OnAfterPrint)
            OnAfterPrint(this, PageCount());
    });
    if (OnBeforePrint)
        OnBeforePrint(this, 0);

    QPrinter& pr = printer();
    const int count = PageCount();
    if (count > 0)
        pr.setFromTo(1, count);
    pr.setPrintRange(QPrinter::AllPages);
    pr.setCopyCount(Report ? qMax(1, Report->Tiskarna.Kopii) : 1);
    if (Report) {
        // Offer the report's own paper: a page stretched onto other paper would be distorted.
        const TTiskarna& t = Report->Tiskarna;
        const bool landscape = t.Orientace() == poLandscape;
        QPageSize size;
        switch (t.Velikost_Listu()) {
        case TVexoPageSize::A3:
            size = QPageSize(QPageSize::A3);
            break;
        case TVexoPageSize::A4:
            size = QPageSize(QPageSize::A4);
            break;
        case TVexoPageSize::A5:
            size = QPageSize(QPageSize::A5);
            break;
        case TVexoPageSize::B4:
            size = QPageSize(QPageSize::B4);
            break;
        case TVexoPageSize::B5:
            size = QPageSize(QPageSize::B5);
            break;
        case TVexoPageSize::User:
            size =
                QPageSize(landscape ? QSizeF(t.Height(), t.Width()) : QSizeF(t.Width(), t.Height()),
                          QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
            break;
        }
        if (size.isValid())
            pr.setPageSize(size);
        pr.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    if (!m_dialogs.printDialog(&pr, false))
        return;

    int first = 1;
    int last = count;
    switch (pr.printRange()) {
    case QPrinter::AllPages:
        break;
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        first = last = m_current;
        break;
    case QPrinter::PageRange:
        if (pr.fromPage() > 0) {
            first = qMax(1, pr.fromPage());
            last = qMin(count, pr.toPage() > 0 ? pr.toPage() : count);
        }
        break;
    }
    if (count == 0 || first > last)
        return;

    pr.setDocName(Report ? Report->Tiskarna.Nadpis : QString());
    if (Report && Report->Tiskarna.Mod_tisku == prRychly)
        printText(textLines(), first, last);
    else
        printPages(first, last);
}

void TZobrazeniReportu::printPages(int first, int last) {
    QPrinter& pr = printer();
    // Own copies: the pages stay whole even if a new report is prepared meanwhile.
    const std::vector<QPicture> pages = m_pages;
    const QSize sheet = m_sheetSize;

    // The sheet carries its own margins: it goes onto the whole paper at its own scale, not
    // shrunk into the printer's printable area.
    pr.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&pr)) {
        throw Error(
            QStringLiteral("Tisk nelze zahájit - tiskárna \"%1\" není dostupná.")
                .arg(pr.outputFileName().isEmpty() ? pr.printerName() : pr.outputFileName()));
    }
    showProgress(last - first + 1);
    const QRect area = pr.pageLayout().fullRectPixels(pr.resolution());
    for (int p = first; p <= last; ++p) {
        drawPage(painter, pages.at(static_cast<size_t>(p - 1)), sheet,
                 QRectF(0, 0, area.width(), area.height()));
        stepProgress(p - first + 1);
        QCoreApplication::processEvents();
        if (OnPrint)
            OnPrint(this, p);
        if (p < last)
            pr.newPage();
    }
    if (!painter.end() || pr.printerState() == QPrinter::Error)
        throw Error(QStringLiteral("Tisk se nepodařilo dokončit."));
}

void TZobrazeniReportu::printText(const QStringList& lines, int first, int last) {
    const int perPage = qMax(1, Report->Tiskarna.Vyska_sloupce);
    QString portName = Report->Tiskarna.Port;
    // The parallel ports of the old configurations name the line printer devices here.
    static const QRegularExpression lpt(QStringLiteral("^(?:LPT([1-9])|PRN):?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = lpt.match(portName); m.hasMatch())
        portName = QStringLiteral("/dev/lp%1")
                       .arg(m.captured(1).isEmpty() ? 0 : m.captured(1).toInt() - 1);

    QFile port(portName);
    if (!port.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw Error(QStringLiteral("Výstup \"%1\" nelze otevřít pro tisk - chyba:\r\n%2")
                        .arg(portName, port.errorString()));
    }
    const qsizetype from = qsizetype(first - 1) * perPage;
    const qsizetype to = qMin(qsizetype(last) * perPage, lines.size());
    showProgress(static_cast<int>(qMax<qsizetype>(0, to - from)));
    for (qsizetype i = from; i < to; ++i) {
        const QByteArray bytes = toWindows1250(lines.at(i)) + "\r\n";
        if (port.write(bytes) != bytes.size()) {
            throw Error(QStringLiteral("Zápis na výstup \"%1\" se nezdařil - chyba:\r\n%2")
                            .arg(portName, port.errorString()));
        }
        stepProgress(static_cast<int>(i - from + 1));
        QCoreApplication::processEvents();
        if (OnPrint)
            OnPrint(this, static_cast<int>(i));
    }
    port.close();
    if (OnPrint)
        OnPrint(this, 0);
}

void TZobrazeniReportu::PreparePages() {
    hideProgress();
    m_generator.reset();
    std::vector<QPicture> pages;
    QSize size = m_sheetSize;
    if (Report) {
        auto gen = std::make_unique<TVexoWMFGenerator>();
        gen->setClock(m_clock);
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
    if (!Report)
        return {};
    TVexoTextGenerator gen;
    gen.setClock(m_clock);
    const TTiskarna& t = Report->Tiskarna;
    gen.ColPx = t.Sirka_sloupce > 0 ? Report->Width() / t.Sirka_sloupce : 0;
    gen.RowPx = t.Vyska_sloupce > 0 ? Report->Height() / t.Vyska_sloupce : 0;
    gen.Generate(*Report);
    return gen.lines();
}

bool TZobrazeniReportu::ExportText(QStringList* lines, bool save) {
    try {
        const QStringList result = textLines();
        if (lines)
            *lines = result;
        if (save)
            saveReportLines(result, exportBase() + QStringLiteral(".txt"));
        return true;
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return false;
    }
}

bool TZobrazeniReportu::ExportHtml(QStringList* lines, bool save) {
    if (!Report)
        return false;
    try {
        TVexoHTMLGenerator gen;
        gen.setClock(m_clock);
        gen.FileBase = exportBase();
        gen.Title = Report->Tiskarna.Nadpis;
        gen.Generate(*Report);
        if (lines)
            *lines = gen.lines();
        if (save)
            saveReportLines(gen.lines(), exportBase() + QStringLiteral(".HTML"));
        return true;
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return false;
    }
}

bool TZobrazeniReportu::ExportSylk() {
    if (!Report)
        return false;
    try {
        TVexoSLKGenerator gen;
        gen.setClock(m_clock);
        gen.FileName = exportBase() + QStringLiteral(".slk");
        gen.Generate(*Report);
        return true;
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return false;
    }
}

QString TZobrazeniReportu::exportBase() const {
    QString dir = withoutTrailingSeparator(ReportDirectory);
    if (dir.isEmpty())
        dir = QDir::homePath();
    const QString name = ReportName.isEmpty() ? QStringLiteral("Vexo Report") : ReportName;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

bool writeBitmap16(const QImage& image, QIODevice& out, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QImage img = image.convertToFormat(QImage::Format_RGB555);
    if (img.isNull())
        return fail(QStringLiteral("Obrázek nelze převést."));
    const int w = img.width();
    const int h = img.height();
    const int stride = (w * 2 + 3) & ~3;
    const quint32 pixelBytes = static_cast<quint32>(stride) * static_cast<quint32>(h);
    QByteArray head(54, '\0');
    char* d = head.data();
    auto put16 = [d](int at, quint16 v) { qToLittleEndian(v, d + at); };
    auto put32 = [d](int at, quint32 v) { qToLittleEndian(v, d + at); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(w));
    put32(22, static_cast<quint32>(h)); // positive height: rows bottom-up
    put16(26, 1);
    put16(28, 16);
    put32(30, 0); // no bit fields: 5-5-5
    put32(34, pixelBytes);
    put32(38, 3780); // 96 pixels per inch
    put32(42, 3780);
    if (out.write(head) != head.size())
        return fail(out.errorString());
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const auto* src = reinterpret_cast<const quint16*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            qToLittleEndian(static_cast<quint16>(src[x] & 0x7fff), row.data() + 2 * x);
        if (out.write(row) != row.size())
            return fail(out.errorString());
    }
    return true;
}

void TZobrazeniReportu::saveImage(const QImage& image, const QString& path, const QString& ext) {
    // Encoded in memory first, then written in one checked piece: a short write (a full
    // disk) shows only in the count it returns.
    auto write = [&image](const QString& file, const QByteArray& format, int quality) {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QString err;
            if (format == "bmp") {
                if (!writeBitmap16(image, buffer, &err))
                    return err;
            } else {
                QImageWriter w(&buffer, format);
                w.setQuality(quality);
                if (!w.write(image))
                    return w.errorString();
            }
        }
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return f.errorString();
        if (f.write(bytes) != bytes.size()) {
            const QString err = f.error() != QFileDevice::NoError
                                    ? f.errorString()
                                    : QStringLiteral("Na disku není dost místa.");
            f.cancelWriting();
            return err;
        }
        if (!f.commit())
            return f.errorString();
        return QString();
    };

    QString err;
    if (ext == QLatin1String(".bmp")) {
        err = write(path, "bmp", -1);
    } else if (ext == QLatin1String(".jpg")) {
        if (!write(path, "jpeg", 100).isEmpty()) {
            m_dialogs.message(MessageKind::Warning,
                              QStringLiteral("Chyba při kompresi JPG obrázku!\rObrázek bude "
                                             "uložen se stejným jménem, ale ve formátu PNG..."),
                              Ok);
            const QFileInfo fi(path);
            // PNG quality 0 is zlib level 9.
            err =
                write(fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".png"),
                      "png", 0);
        }
    } else if (ext == QLatin1String(".png")) {
        err = write(path, "png", 0);
    }
    if (!err.isEmpty())
        throw Error(err);
}

void TZobrazeniReportu::ExportImages(const QString& fileName, bool oneFile) {
    if (m_busy)
        return;
    m_busy = true;
    auto idle = qScopeGuard([this] { m_busy = false; });
    BusyCursor busy;
    const std::vector<QPicture> pages = m_pages;
    const QSize sheet = m_sheetSize;
    const int count = static_cast<int>(pages.size());
    auto done = qScopeGuard([this] { hideProgress(); });

    try {
        if (count == 0)
            return;
        const QFileInfo fi(fileName);
        const QString folder = fi.path() + QLatin1Char('/');
        const QString name = fi.completeBaseName();
        const QString ext =
            fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix().toLower();

        QImage bitmap(sheet.width(), oneFile ? count * sheet.height() : sheet.height(),
                      QImage::Format_RGB555);
        if (bitmap.isNull())
            throw Error(QStringLiteral("Na obrázek velikosti %1 × %2 bodů nestačí paměť.")
                            .arg(sheet.width())
                            .arg(oneFile ? qint64(count) * sheet.height() : sheet.height()));
        showProgress(count);

        if (oneFile) {
            bitmap.fill(Qt::white);
            QPainter painter(&bitmap);
            for (int p = 1; p <= count; ++p) {
                stepProgress(p);
                QCoreApplication::processEvents();
                drawPage(painter, pages.at(static_cast<size_t>(p - 1)), sheet,
                         QRectF(0, (p - 1) * sheet.height(), bitmap.width(), sheet.height()));
            }
            painter.end();
            saveImage(bitmap, folder + name + ext, ext);
        } else {
            for (int p = 1; p <= count; ++p) {
                stepProgress(p);
                QCoreApplication::processEvents();
                bitmap.fill(Qt::white);
                QPainter painter(&bitmap);
                drawPage(painter, pages.at(static_cast<size_t>(p - 1)), sheet,
                         QRectF(0, 0, bitmap.width(), bitmap.height()));
                painter.end();
                saveImage(bitmap,
                          folder + name + QStringLiteral("_%1").arg(p, 5, 10, QLatin1Char('0')) +
                              ext,
                          ext);
            }
        }
    } catch (const Error& e) {
        m_dialogs.message(MessageKind::Error,
                          QStringLiteral("Došlo k chybě při exportu obrázku!\rChybová zpráva:") +
                              e.message(),
                          Ok);
    } catch (const std::exception& e) {
        m_dialogs.message(MessageKind::Error,
                          QStringLiteral("Došlo k chybě při exportu obrázku!\rChybová zpráva:") +
                              QString::fromLocal8Bit(e.what()),
                          Ok);
    }
}

} // namespace vrn
