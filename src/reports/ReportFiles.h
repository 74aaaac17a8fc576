#pragma once

#include "report/ReportOutput.h"

#include <QPicture>
#include <QSize>
#include <QString>

#include <vector>

namespace vrn {

class Clock;
class Dialogs;
class TTiskoveSestavy;

// The pages of one generation of a sheet, ready for the screen, paper or a file.
struct GeneratedPages {
    std::vector<QPicture> pages;
    QSize sheetSize;
};
// Throws vrn::Error (ReportDesignError for a layout that fits on no page).
GeneratedPages generateReportPages(TTiskoveSestavy& sheet, const Clock* clock);

// Writes the pages as a PDF document: vector text with the fonts embedded, one PDF page per
// report page on the sheet's paper, the title as the document's title. The file is written
// whole or not at all; throws vrn::Error with a Czech message.
void writeReportPdf(const std::vector<QPicture>& pages, QSize sheetSize, const ReportPaper& paper,
                    const QString& title, const QString& fileName);

// The output formats a sheet can be written to without a window.
enum class ReportFormat { Text, Html, Sylk, Png, Pdf };
// "txt", "html", "slk", "png", "pdf" (any case); false for anything else.
bool parseReportFormat(const QString& text, ReportFormat& format);

// Generates the sheet and writes it to fileName in the format; the title names the PDF
// document. Throws vrn::Error; no half-written file is left behind.
void writeReportFile(TTiskoveSestavy& sheet, ReportFormat format, const QString& fileName,
                     const QString& title, const Clock* clock, Dialogs& dialogs);

} // namespace vrn
