#pragma once

#include "report/ReportGenerator.h"

#include <QPainter>
#include <QPicture>

#include <memory>
#include <vector>

namespace vrn {

// The pages of one generation, in order; owns them.
class TVexoPageList {
public:
    int count() const { return static_cast<int>(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    // Page n (1-based) is entry n - 1.
    const QPicture& page(int index) const { return *m_pages.at(static_cast<size_t>(index)); }
    // Every page has the sheet's pixel size.
    QSize pageSize() const { return m_size; }

    // Replays a page stretched into a rectangle of any drawing surface (screen, printer,
    // image): the recording is in sheet pixels, the painter's transform does the rest.
    void drawPage(QPainter& painter, int index, const QRectF& target) const;

private:
    friend class TVexoWMFGenerator;
    std::vector<std::unique_ptr<QPicture>> m_pages;
    QSize m_size;
};

// Draws the report onto page pictures: paging, columns, page headers and footers.
class TVexoWMFGenerator : public TTiskoveSestavyGenerator {
public:
    TVexoWMFGenerator();
    ~TVexoWMFGenerator() override;

    const TVexoPageList& pages() const { return m_pages; }
    TVexoPageList takePages() { return std::move(m_pages); }
    int PageNo() const { return m_pageNo; }

protected:
    // The paging cursor (X, Y) in sheet pixels.
    QPoint cursor() const { return {m_x, m_y}; }

    void OutputText(TPruhReportu& band, ReportItem& item) override;
    void OutputImage(TPruhReportu& band, TImage& item) override;
    void OutputDataImage(TPruhReportu& band, TDBImage& item) override;
    void OutputShape(TPruhReportu& band, TShape& item) override;
    void OutputMemo(TPruhReportu& band, TMemo& item) override;
    void PrepareBand(TPruhReportu& band) override;
    void EndBandBody(TPruhReportu& band) override;
    void BeginBandBody(TPruhReportu& band) override;
    void StartPage() override;
    void StartReport() override;
    void FinishReport() override;
    void OpenRow(TPruhReportu& band) override;
    int pagesBegun() const override { return m_pages.count(); }

private:
    void pageBreak(TPruhReportu& band);
    void closePage();
    void drawPicture(const QImage& image, const QRect& r, bool stretch);
    int bodyTop() const;

    TVexoPageList m_pages;
    QPainter m_painter;
    int m_column = 0;
    int m_headerTotal = 0;
    int m_footerTotal = 0;
    int m_pageNo = 0;
    int m_x = 0;
    int m_y = 0;
    bool m_inStartPage = false;
    bool m_columnEmpty = true;
    QStringList m_lines; // reused for the line splitting of text items

    // Fills that cannot change a pixel are left out of the recording (smaller, faster pages):
    // a white band on untouched paper, an item filled in its band's colour over nothing.
    void ink(const QRect& r);
    bool pageUntouched(const QRect& r) const;
    bool fillNeeded(const QRect& r, const QColor& c) const;
    std::vector<QRect> m_pageInk;
    std::vector<QRect> m_bandInk;
    QRect m_bandRect;
    QColor m_bandFill; // invalid: the band's area is not known to be one colour
};

// Splits and wraps a text for a rectangle of the given width as text items are drawn:
// carriage returns dropped, cut at line feeds, over-long lines broken at the last blank that
// fits. A line always keeps at least one character, so a narrow item still terminates.
void wrapTextLines(const QString& text, const FontCache::Entry& font, int width,
                   QStringList& lines);

} // namespace vrn
