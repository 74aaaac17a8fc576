#pragma once

#include "report/ReportGenerator.h"
#include "report/ReportOutput.h"

#include <QPicture>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPrinter;
class QProgressBar;

namespace vrn {

class Clock;
class Dialogs;
class TTiskoveSestavy;
class TVexoWMFGenerator;

// Where the current page goes inside the page display at a given zoom.
struct PageGeometry {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QSize display; // size of the page display
};

// The report viewer: generates the pages of a sheet, shows one page at a time with zoom,
// prints them and exports them as text, HTML, a spreadsheet or pictures.
class TZobrazeniReportu : public QScrollArea {
    Q_OBJECT
public:
    using TReportEvent = std::function<void(TZobrazeniReportu* sender, int newPage)>;
    using TZoomEvent = std::function<void(TZobrazeniReportu* sender, int zoom)>;
    using MouseEvent = std::function<void(TZobrazeniReportu* sender, Qt::MouseButton button)>;

    static constexpr int MinZoom = 25;
    static constexpr int MaxZoom = 400;

    explicit TZobrazeniReportu(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TZobrazeniReportu() override;

    TTiskoveSestavy* Report = nullptr;
    QString ReportName;
    QString ReportDirectory;
    QPointer<QProgressBar> ProgressBar;

    TReportEvent OnPageChange;
    TZoomEvent OnZoomChange;
    TReportEvent OnBeforePrint;
    TReportEvent OnPrint;
    TReportEvent OnAfterPrint;
    // Called while PreparePages generates the report: after every record and at every page.
    std::function<void(const TTiskoveSestavyGenerator::Progress&)> OnGenerate;
    // A mouse press on the viewer's own area beside the page display.
    MouseEvent OnMouseDown;

    // "Now" for the date and time items of the report; the system clock when not set.
    void setClock(const Clock* clock) { m_clock = clock; }

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    int Zoom() const { return m_zoom; }
    int currentPage() const { return m_current; }

    // Generates the sheet's pages and shows the first; generation errors (vrn::Error) reach
    // the caller.
    void PreparePages();
    // Shows pages drawn elsewhere (each recorded at sheetSize); the same as the end of
    // PreparePages.
    void setPages(std::vector<QPicture> pages, QSize sheetSize);
    const QPicture& page(int n) const { return m_pages.at(static_cast<size_t>(n - 1)); }
    QSize sheetSize() const { return m_sheetSize; }

    void ShowPage(int n);
    void FirstPage();
    void LastPage();
    void NextPage();
    void PriorPage();
    void SetZoom(int zoom);

    void PrinterSetup();
    // Throws vrn::Error when the job cannot be done; OnAfterPrint has fired by then.
    void PrintReport();
    // The printer the print dialogs work on; kept between jobs.
    QPrinter& printer();

    // Text and HTML exports; the lines go to *lines when given, the file is written when save
    // is set. Failures are shown as error messages; false then.
    bool ExportText(QStringList* lines, bool save);
    bool ExportHtml(QStringList* lines, bool save);
    bool ExportSylk();
    // All pages in one picture, or one picture per page named <name>_00001<ext> and so on.
    // The extension chooses the format (.bmp, .jpg, .png); any other writes nothing.
    void ExportImages(const QString& fileName, bool oneFile);

    // Draws the current page as the page display shows it.
    void PaintPage(QPainter& painter);
    QWidget* pageDisplay() const;

    static PageGeometry pageGeometry(QSize sheet, int zoom, QSize viewer);
    // Replays a page picture stretched into a rectangle of any painter.
    static void drawPage(QPainter& painter, const QPicture& page, QSize sheet,
                         const QRectF& target);
    // Export file base: folder (no trailing separator) + separator + name.
    QString exportBase() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageDisplay;

    void layoutDisplay();
    void setBackground(const QColor& colour);
    void showProgress(int maximum);
    void stepProgress(int position);
    void hideProgress();
    QStringList textLines();
    void printPages(PageSpan span);
    void printText(const QStringList& lines, PageSpan span);

    Dialogs& m_dialogs;
    const Clock* m_clock = nullptr;
    PageDisplay* m_display = nullptr;
    std::unique_ptr<TVexoWMFGenerator> m_generator;
    std::vector<QPicture> m_pages;
    QSize m_sheetSize{793, 1121};
    int m_current = 0;
    int m_zoom = 100;
    bool m_busy = false; // printing or exporting pictures
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace vrn
