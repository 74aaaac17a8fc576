#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;
class QImage;
class QPainter;

namespace vrn {

class Clock;
class Dialogs;
class TTiskarna;
class TTiskoveSestavy;

// Everything a report sends to files, ports and paper, callable without a window: the viewer,
// the command-line tool and the printing windows share it.

// Progress of a long output: position out of maximum; may let pending events run.
using OutputProgress = std::function<void(int position, int maximum)>;

// The paper a sheet asks for, as a printer or a PDF writer takes it.
struct ReportPaper {
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};
ReportPaper reportPaper(const TTiskarna& printer);

// The device behind a printer port name: the old parallel ports LPT1..LPT9 and PRN name the
// line printer devices; anything else is taken as a path.
QString portDevice(const QString& port);

// Pages first..last (1-based) of count pages; empty when nothing is left after clipping.
struct PageSpan {
    int first = 1;
    int last = 0;
    bool isEmpty() const { return first > last; }
};
PageSpan clipPages(int first, int last, int count);
// The lines of pages first..last of a text laid out perPage lines to a page.
QStringList linesOfPages(const QStringList& lines, int perPage, PageSpan pages);

// Replays a page picture stretched into a rectangle of any painter (screen, printer, picture).
void drawReportPage(QPainter& painter, const QPicture& page, QSize sheet, const QRectF& target);

// The report laid out as characters (text export, fast printing) and as HTML.
QStringList reportTextLines(TTiskoveSestavy& report, const Clock* clock);
QStringList reportHtmlLines(TTiskoveSestavy& report, const Clock* clock, const QString& fileBase);
// Writes the report as a SYLK spreadsheet file; throws vrn::Error.
void writeReportSylk(TTiskoveSestavy& report, const Clock* clock, const QString& fileName);
// Export file base: folder (home when empty) + "/" + name ("Vexo Report" when empty).
QString reportExportBase(const QString& folder, const QString& name);

// Sends text lines to a printer port, Windows-1250, CR LF after each; throws vrn::Error.
// step is called after every line with its number.
void writeLinesToPort(const QStringList& lines, const QString& port,
                      const std::function<void(int line)>& step = {});

// Writes an image as a 16-bit (5-5-5) Windows bitmap; false with the reason in *error.
bool writeBitmap16(const QImage& image, QIODevice& out, QString* error = nullptr);

// Pages as pictures: all in one picture, or one per page named <name>_00001<ext> and so on.
// The extension chooses the format (.bmp, .jpg, .png); any other writes nothing. A JPEG that
// cannot be encoded is saved as PNG under the same name after a warning through dialogs.
// Throws vrn::Error with the reason.
void exportPageImages(const std::vector<QPicture>& pages, QSize sheet, const QString& fileName,
                      bool oneFile, Dialogs& dialogs, const OutputProgress& progress = {});

} // namespace vrn
