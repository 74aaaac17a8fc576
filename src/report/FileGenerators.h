#pragma once

#include "report/ReportGenerator.h"

#include <QStringList>

#include <memory>

namespace vrn {

class TFreeExcelS;

// Lays the report out on a grid of characters (text export, fast printing). Margins and the
// column gap count as characters and lines here.
class TVexoTextGenerator : public TTiskoveSestavyGenerator {
public:
    // Pixels per character and per line; when left at 0 they are taken from the sheet as
    // sheet width div Sirka_sloupce and sheet height div Vyska_sloupce.
    int ColPx = 0;
    int RowPx = 0;

    const QStringList& lines() const { return m_lines; }
    int PageCount() const { return m_pageCount; }

    // The text of an item padded or cut to w characters as the alignment says.
    static QString fieldText(const QString& text, int w, TAlignment alignment);

protected:
    void OutputText(TPruhReportu& band, ReportItem& item) override;
    void OutputMemo(TPruhReportu& band, TMemo& item) override;
    void BeginBandBody(TPruhReportu& band) override;
    void EndBandBody(TPruhReportu& band) override;
    void StartPage() override;
    void StartReport() override;
    void FinishReport() override;

private:
    QString& lineAt(int y);
    void put(int y, int position, const QString& text);
    // Ends the current column; after the last column the page gets its footers at its end
    // and a new page starts.
    void nextColumn();
    // The page footer bands on the last lines of the current page, above the bottom margin.
    void finishPage();
    // Lines a band instance takes: its height in lines, at least one, and at least enough for
    // the lowest of its texts (a band that shows two rows of texts gets two lines).
    int bandLines(const TPruhReportu& band) const;
    // The line of an item within its band: the line its vertical centre falls on.
    int itemRow(const ReportItem& item) const;
    static QStringList memoLines(const TMemo& item, const QString& text);

    QStringList m_lines;
    int m_colPx = 1;
    int m_rowPx = 1;
    int m_L = 55;
    int m_C = 80;
    int m_column = 0;
    int m_headerRows = 0;
    int m_footerRows = 0;
    int m_top = 0;       // top margin in lines
    int m_bottom = 0;    // bottom margin in lines
    int m_bodyStart = 0; // first body line of a page
    int m_bodyEnd = 0;   // first line of the page footers
    int m_pageCount = 0;
    int m_x = 0;
    int m_y = 0;
    int m_need = 0;    // lines of the band instance being written; -1 for a grid
    int m_memoEnd = 0; // the line below the last memo of the band instance
    bool m_inPageBand = false;
    bool m_footerDone = false;
};

// Writes an HTML document: one table per band instance.
class TVexoHTMLGenerator : public TTiskoveSestavyGenerator {
public:
    QString FileBase; // path without extension; pictures are FileBase + counter + ".JPG"
    QString Title;

    const QStringList& lines() const { return m_lines; }

    static QString colorText(const QColor& c);
    static QString fontStart(const ReportFont& f);
    static QString fontEnd(const ReportFont& f);

protected:
    void OutputText(TPruhReportu& band, ReportItem& item) override;
    void OutputMemo(TPruhReportu& band, TMemo& item) override;
    void OutputImage(TPruhReportu& band, TImage& item) override;
    void OutputDataImage(TPruhReportu& band, TDBImage& item) override;
    void StartReport() override;
    void FinishReport() override;
    void OpenRow(TPruhReportu& band) override;
    void CloseRow(TPruhReportu& band) override;

private:
    void cell(TAlignment align, const QColor& color, const QString& text, const ReportFont& font,
              int width);
    void picture(const QImage& image);

    QStringList m_lines;
    int m_pictureCounter = 0;
};

// Writes a SYLK spreadsheet file through the spreadsheet writer.
class TVexoSLKGenerator : public TTiskoveSestavyGenerator {
public:
    TVexoSLKGenerator();
    ~TVexoSLKGenerator() override;

    QString FileName;

    static int fontFamily(const QString& fontName);
    static int colorCode(const QColor& c);

protected:
    void OutputText(TPruhReportu& band, ReportItem& item) override;
    void OutputMemo(TPruhReportu& band, TMemo& item) override;
    void StartReport() override;
    void FinishReport() override;
    void OpenRow(TPruhReportu& band) override;
    void CloseRow(TPruhReportu& band) override;

private:
    void output(TPruhReportu& band, ReportItem& item);

    std::unique_ptr<TFreeExcelS> m_writer;
    int m_row = 1;
    int m_col = 1;
    bool m_widthsFixed = false;
    int m_widthsSet = 0;
};

// Saves lines as Windows-1250 text, CR LF after every line; a file that cannot be written
// raises vrn::Error with a Czech message and leaves no half file.
void saveReportLines(const QStringList& lines, const QString& fileName);

// Rounds halves to even, as the text and spreadsheet layouts do.
int roundHalfEven(double v);

} // namespace vrn
