/*
 * Generates the pages of a sheet and writes the sheet to a file in one of five formats, without
 * needing a preview window. writeReportFile is the entry that picks the format: text, HTML and
 * SYLK go from the sheet straight to their writers, while PNG and PDF first pass through
 * generateReportPages. Nothing is kept between calls, and the failures detected here are thrown as
 * Error with a Czech message.
 */
#include "reports/ReportFiles.h"

#include "base/Error.h"
#include "base/SafeFile.h"
#include "report/FileGenerators.h"
#include "report/PageGenerator.h"
#include "report/ReportModel.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace vrn {

// The generator lives only for this call, so its pages are collected into the result together with
// the sheet's size, which the drawing and image code needs beside them.
GeneratedPages generateReportPages(TTiskoveSestavy& sheet, const Clock* clock) {
    TVexoWMFGenerator gen;
    gen.setClock(clock);
    gen.Generate(sheet);
    const TVexoPageList& list = gen.pages();
    GeneratedPages out;
    out.pages.reserve(static_cast<size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i)
        out.pages.push_back(list.page(i));
    out.sheetSize = QSize(sheet.Width(), sheet.Height());
    return out;
}

void writeReportPdf(const std::vector<QPicture>& pages, QSize sheetSize, const ReportPaper& paper,
                    const QString& title, const QString& fileName) {
    // Built in memory and written in one checked piece, so a failure leaves no half file.
    QByteArray bytes;
    {
        // The inner block ends the life of the painter, the writer and the buffer, in that order,
        // before the bytes are saved.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("VRN"));
        // With zero margins the writer's width and height span the whole paper, and the drawing
        // area below is taken from them.
        pdf.setPageLayout(QPageLayout(paper.size, paper.orientation, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw Error(QStringLiteral("Dokument PDF nelze vytvořit."));
        const QRectF area(0, 0, pdf.width(), pdf.height());
        for (size_t p = 0; p < pages.size(); ++p) {
            // The writer already starts on a first page, so a break is needed only between pages:
            // three pages take two calls.
            if (p > 0)
                pdf.newPage();
            drawReportPage(painter, pages[p], sheetSize, area);
        }
        // Ending the painter completes the document, so its result is checked before anything
        // reaches the disk.
        if (!painter.end())
            throw Error(QStringLiteral("Dokument PDF nelze dokončit."));
    }
    QString why;
    if (!saveFileContents(fileName, bytes, &why))
        throw Error(QStringLiteral("Soubor PDF \"%1\" nelze uložit: %2").arg(fileName, why));
}

// Surrounding spaces are ignored, so " PDF " is accepted. On false the caller's format keeps its
// former value.
bool parseReportFormat(const QString& text, ReportFormat& format) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("txt"))
        format = ReportFormat::Text;
    else if (t == QLatin1String("html"))
        format = ReportFormat::Html;
    else if (t == QLatin1String("slk"))
        format = ReportFormat::Sylk;
    else if (t == QLatin1String("png"))
        format = ReportFormat::Png;
    else if (t == QLatin1String("pdf"))
        format = ReportFormat::Pdf;
    else
        return false;
    return true;
}

void writeReportFile(TTiskoveSestavy& sheet, ReportFormat format, const QString& fileName,
                     const QString& title, const Clock* clock, Dialogs& dialogs) {
    const QFileInfo fi(fileName);
    switch (format) {
    case ReportFormat::Text:
        saveReportLines(reportTextLines(sheet, clock), fileName);
        return;
    case ReportFormat::Html:
        // The HTML writer also gets the target's path without its last extension:
        // "out/list.v2.html" gives "out/list.v2".
        saveReportLines(
            reportHtmlLines(sheet, clock, fi.path() + QLatin1Char('/') + fi.completeBaseName()),
            fileName);
        return;
    case ReportFormat::Sylk:
        writeReportSylk(sheet, clock, fileName);
        return;
    case ReportFormat::Png: {
        // The extension is checked before the pages are generated, so a wrong name is refused
        // without that work.
        if (fi.suffix().toLower() != QLatin1String("png"))
            throw Error(QStringLiteral("Obrázek PNG musí mít příponu .png: \"%1\".").arg(fileName));
        const GeneratedPages g = generateReportPages(sheet, clock);
        exportPageImages(g.pages, g.sheetSize, fileName, true, dialogs);
        return;
    }
    case ReportFormat::Pdf: {
        const GeneratedPages g = generateReportPages(sheet, clock);
        writeReportPdf(g.pages, g.sheetSize, reportPaper(sheet.Tiskarna), title, fileName);
        return;
    }
    }
}

} // namespace vrn
