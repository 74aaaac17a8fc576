/*
 * Records each report page into its own QPicture and replays finished pages, scaled, into any
 * painter. StartPage() opens a picture and prints the footer and header bands. The band hooks work
 * at the position m_x, m_y: OpenRow() and PrepareBand() check the space, BeginBandBody() paints
 * the background, the output methods draw items relative to that corner, and EndBandBody() moves
 * down. When space runs out, pageBreak() goes to the next column or starts another page. Lists of
 * areas already drawn let fills that would change nothing be left out.
 */
#include "report/PageGenerator.h"

#include "report/ReportDataSet.h"

#include <algorithm>

namespace vrn {

// An index out of range or an empty sheet draws nothing. An 800 pixel wide sheet recorded at 96
// dpi and drawn 1600 wide on a 192 dpi device gets sx = 2 * 96 / 192 = 1; Qt's replay supplies the
// factor 2.
void TVexoPageList::drawPage(QPainter& painter, int index, const QRectF& target) const {
    if (index < 0 || index >= count() || m_size.isEmpty())
        return;
    const QPicture& pic = *m_pages[static_cast<size_t>(index)];
    double sx = target.width() / m_size.width();
    double sy = target.height() / m_size.height();
    // Replaying scales a picture by the target's resolution over the recording's; undo that,
    // so that the page lands exactly in the target on a printer or a high-resolution image.
    if (const QPaintDevice* dev = painter.device()) {
        sx *= double(pic.logicalDpiX()) / dev->logicalDpiX();
        sy *= double(pic.logicalDpiY()) / dev->logicalDpiY();
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(sx, sy);
    painter.drawPicture(0, 0, pic);
    painter.restore();
}

// Cuts a text first at its own line ends, then wherever a line is wider than width. "a", LF, LF,
// "b" gives three lines with an empty one in the middle, while a line end after the last text adds
// none.
void wrapTextLines(const QString& text, const FontCache::Entry& font, int width,
                   QStringList& lines) {
    lines.clear();
    if (text.isEmpty())
        return;
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        lines.append(text);
    } else {
        // Carriage returns go; line feeds cut; a non-empty rest is the last line.
        const QString plain = QString(text).remove(QLatin1Char('\r'));
        qsizetype start = 0;
        for (;;) {
            const qsizetype lf = plain.indexOf(QLatin1Char('\n'), start);
            if (lf < 0) {
                if (start < plain.size())
                    lines.append(plain.mid(start));
                break;
            }
            lines.append(plain.mid(start, lf - start));
            start = lf + 1;
        }
    }
    // The rest of a split line is inserted right after it and measured in the next round. Each
    // rest is shorter than the line it came from, so the loop ends.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (font.width(t) <= width)
            continue;
        // Longest prefix that fits, found by bisection; at least one character is kept.
        qsizetype lo = 1, hi = t.size() - 1;
        // Rounding mid up is needed: with lo 1 and hi 2, rounding down would give 1 again and the
        // search would never end.
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (font.width(t.left(mid)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        QString kept = t.left(lo);
        if (kept.size() == t.size()) { // a single character wider than the item
            lines[i] = kept;
            continue;
        }
        // Goes back to the last blank so that a word moves on whole: if "ab cd e" is the longest
        // fit of "ab cd ef", "ab cd " stays and "ef" follows. A fit without a blank is cut inside
        // the word.
        if (kept.contains(QLatin1Char(' ')))
            while (!kept.endsWith(QLatin1Char(' ')))
                kept.chop(1);
        const QString rest = t.mid(kept.size()).trimmed();
        lines[i] = kept;
        lines.insert(i + 1, rest);
    }
}

TVexoWMFGenerator::TVexoWMFGenerator() = default;

// An exception from pageBreak() can leave the painter recording, and it must end before its
// picture is destroyed.
TVexoWMFGenerator::~TVexoWMFGenerator() {
    if (m_painter.isActive())
        m_painter.end();
}

// The band list is kept only while the band has a known solid colour, the one case in which
// fillNeeded() reads it.
void TVexoWMFGenerator::ink(const QRect& r) {
    m_pageInk.push_back(r);
    if (m_bandFill.isValid())
        m_bandInk.push_back(r);
}

bool TVexoWMFGenerator::pageUntouched(const QRect& r) const {
    return std::none_of(m_pageInk.begin(), m_pageInk.end(),
                        [&](const QRect& i) { return i.intersects(r); });
}

// A fill may be skipped only if the band already has that solid colour, the item lies wholly
// inside it and nothing has been drawn there since. An item over an earlier text thus still covers
// it.
bool TVexoWMFGenerator::fillNeeded(const QRect& r, const QColor& c) const {
    if (!m_bandFill.isValid() || c != m_bandFill || !m_bandRect.contains(r))
        return true;
    return std::any_of(m_bandInk.begin(), m_bandInk.end(),
                       [&](const QRect& i) { return i.intersects(r); });
}

int TVexoWMFGenerator::bodyTop() const {
    return mmToPx(m_sheet->Okraje.Horni()) + m_headerTotal;
}

// Ends a painter that may still record into a picture the new page list destroys. The heights are
// summed before the first page because StartPage() and the break checks need them.
void TVexoWMFGenerator::StartReport() {
    if (m_painter.isActive())
        m_painter.end();
    m_pages = TVexoPageList();
    m_pages.m_size = QSize(m_sheet->Width(), m_sheet->Height());
    m_pageNo = 0;
    m_headerTotal = 0;
    m_footerTotal = 0;
    for (const auto& b : m_sheet->bands()) {
        if (b->TypPruhu() == rbZapatiStranky)
            m_footerTotal += b->Height();
        else if (b->TypPruhu() == rbZahlaviStranky)
            m_headerTotal += b->Height();
    }
}

void TVexoWMFGenerator::StartPage() {
    auto pic = std::make_unique<QPicture>();
    QPicture* p = pic.get();
    m_pages.m_pages.push_back(std::move(pic));
    m_painter.begin(p);
    const int w = m_sheet->Width();
    const int h = m_sheet->Height();
    // BeginBandBody() counts on this white ground when it leaves out a white band's fill.
    m_painter.fillRect(0, 0, w, h, Qt::white);
    m_pageInk.clear();
    m_bandFill = QColor();
    m_column = 0;
    m_pageNo = m_pages.count();
    reportProgress();

    // While the flag is set, pageBreak() throws instead of calling StartPage() again without end.
    // The guard clears it when an exception passes, so that a later report does not start with it
    // set.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_inStartPage};
    m_inStartPage = true;
    const TOkrajeReportu& o = m_sheet->Okraje;
    // Footers sit right above the bottom margin, where body bands stop (see the break checks),
    // so that a full page never covers them.
    m_x = mmToPx(o.Levy());
    // With a sheet height of 1000, footers of 60 and a bottom margin of 40, footers start at 900,
    // and OpenRow() lets a body band 30 high start at 870 at the latest.
    m_y = h - m_footerTotal - mmToPx(o.Spodni());
    GenerateBandsOfType(rbZapatiStranky);
    m_x = mmToPx(o.Levy());
    m_y = mmToPx(o.Horni());
    GenerateBandsOfType(rbZahlaviStranky);
    m_inStartPage = false;
    // Set after the header bands, because EndBandBody() clears it.
    m_columnEmpty = true;
}

void TVexoWMFGenerator::closePage() {
    if (m_painter.isActive())
        m_painter.end();
    if (m_pages.m_pages.empty())
        return;
    // The recording buffer grows by doubling; a copy of exact size halves what a page keeps.
    auto& page = m_pages.m_pages.back();
    auto exact = std::make_unique<QPicture>();
    exact->setData(page->data(), page->size());
    exact->setBoundingRect(QRect(QPoint(0, 0), m_pages.m_size));
    page = std::move(exact);
}

void TVexoWMFGenerator::FinishReport() {
    closePage();
}

// With two columns the first break moves right and the second starts a page. The step uses the
// width of the band at hand, so columns line up only if the bands share one width.
void TVexoWMFGenerator::pageBreak(TPruhReportu& band) {
    if (m_inStartPage)
        throw ReportDesignError(
            QStringLiteral("Záhlaví a zápatí stránky nenechávají na stránce místo pro pruh "
                           "„%1“; sestavu nelze vytvořit.")
                .arg(band.Name));
    ++m_column;
    if (m_column < m_sheet->Okraje.Sloupce()) {
        m_x += band.Width() + mmToPx(m_sheet->Okraje.Mezi_sloupci());
        m_y = bodyTop();
        m_columnEmpty = true;
    } else {
        closePage();
        StartPage();
    }
}

void TVexoWMFGenerator::OpenRow(TPruhReportu& band) {
    if (band.TypPruhu() == rbZapatiStranky)
        return;
    const int h = m_sheet->Height();
    if (m_y > h - band.Height() - m_footerTotal - mmToPx(m_sheet->Okraje.Spodni())) {
        // At the top of an empty column a break cannot help; check B decides.
        if (m_columnEmpty && !m_inStartPage)
            return;
        pageBreak(band);
    }
}

// Counts only the bottom margin, so that a footer band passes in its own space, which OpenRow()
// keeps free of other bands. A band too tall for an empty column would fail on the next page as
// well, so it throws instead of breaking again.
void TVexoWMFGenerator::PrepareBand(TPruhReportu& band) {
    const int h = m_sheet->Height();
    if (m_y + band.Height() > h - mmToPx(m_sheet->Okraje.Spodni())) {
        if (m_columnEmpty && !m_inStartPage)
            throw ReportDesignError(
                QStringLiteral("Pruh „%1“ (výška %2) se nevejde na žádnou stránku; sestavu "
                               "nelze vytvořit.")
                    .arg(band.Name)
                    .arg(band.Height()));
        pageBreak(band);
    }
}

void TVexoWMFGenerator::BeginBandBody(TPruhReportu& band) {
    const int bw = band.Width();
    const int bh = band.Height();
    const QRect br(m_x, m_y, bw, bh);
    m_bandInk.clear();
    m_bandFill = QColor();
    const bool solid = band.Stetec.style() == Qt::SolidPattern;
    // The page is white from StartPage(), so a white band over an area without ink needs no fill;
    // noting its colour lets white items skip theirs too.
    if (solid && band.Stetec.color() == QColor(Qt::white) && pageUntouched(br)) {
        m_bandFill = Qt::white;
    } else {
        m_painter.fillRect(br, band.Stetec);
        // Entered while m_bandFill is still invalid, so only the page list gets it; in the band
        // list it would make fillNeeded() ask for a fill under the items.
        ink(br);
        if (solid)
            m_bandFill = band.Stetec.color();
    }
    m_bandRect = br;
    const TOramovani& f = band.Oramovani;
    if (!f.any())
        return;
    ink(br);
    // The right and lower lines are set in by the pen width to stay inside the band: with pen 1, a
    // band 100 wide at x 0 has its right line at 99.
    const int w = f.Pero.width();
    m_painter.setPen(f.Pero);
    const int x = m_x, y = m_y;
    if (f.Levy)
        m_painter.drawLine(x, y, x, y + bh - w);
    if (f.Horni)
        m_painter.drawLine(x, y, x + bw - w, y);
    if (f.Spodni)
        m_painter.drawLine(x, y + bh - w, x + bw - w, y + bh - w);
    if (f.Pravy)
        m_painter.drawLine(x + bw - w, y, x + bw - w, y + bh - w);
}

// From here on the column is not empty, so the next band that does not fit causes a break and not
// an error.
void TVexoWMFGenerator::EndBandBody(TPruhReportu& band) {
    m_y += band.Height();
    m_columnEmpty = false;
    m_bandFill = QColor();
}

void TVexoWMFGenerator::OutputText(TPruhReportu&, ReportItem& item) {
    auto& ti = static_cast<TextItem&>(item);
    QString text = itemText(item);
    // The marker in the text is replaced by the page number; without a marker the number is
    // appended.
    if (item.kind() == ItemKind::SystemData &&
        static_cast<TSystemovaData&>(item).SysData == sdAktualniStrana) {
        const QString no = QString::number(m_pageNo);
        const QLatin1String marker(PageNumberMarker);
        if (text.contains(marker))
            text.replace(marker, no);
        else
            text += no;
    }
    const QRect r(m_x + item.Left, m_y + item.Top, item.Width, item.Height);
    if (!ti.Transparent && ti.Color.isValid() && fillNeeded(r, ti.Color)) {
        m_painter.fillRect(r, ti.Color);
        ink(r);
    }
    if (r.left() == 0 || r.top() == 0)
        return;

    const FontCache::Entry& fe = m_fonts.get(ti.Font);
    wrapTextLines(text, fe, r.width(), m_lines);
    if (m_lines.isEmpty())
        return;
    const int h = fe.textHeight;
    const qsizetype n = m_lines.size();
    int firstWidth = fe.width(m_lines[0]);
    int blockW = firstWidth;
    int blockH = h;
    // With WordWrap, 3 lines of height 15 make a block of 46, which centred in an item 60 high
    // starts at 30 - 23 = 7. Without it the block counts as one line, and further lines follow
    // below the centred first.
    if (ti.WordWrap) {
        blockH = static_cast<int>(n) * h + 1;
        for (qsizetype i = 1; i < n; ++i)
            blockW = std::max(blockW, fe.width(m_lines[i]));
    }
    auto hOffset = [&](int w) {
        switch (ti.Alignment) {
        case taRightJustify:
            return r.width() - w;
        case taCenter:
            return r.width() / 2 - w / 2;
        case taLeftJustify:
            break;
        }
        return 0;
    };
    // Database texts are centred vertically whatever their own layout says.
    const TTextLayout layout = item.kind() == ItemKind::DBText ? tlCenter : ti.Layout;
    int voff = 0;
    if (layout == tlCenter)
        voff = r.height() / 2 - blockH / 2;
    else if (layout == tlBottom)
        voff = r.height() - blockH;
    voff = std::max(0, voff);

    m_painter.setFont(fe.font);
    m_painter.setPen(ti.Font.Color.isValid() ? ti.Font.Color : QColor(Qt::black));
    // Text is not clipped; what it may cover, glyph overhangs included, counts as drawn.
    ink(QRect(r.left() - 2, r.top() - 2, r.width() + 4, std::max(r.height(), voff + blockH) + 4));
    // A single line is drawn even if it is taller than the item. Several lines stop before the
    // first that would cross the lower edge.
    if (n == 1) {
        const int hoff = std::max(0, hOffset(blockW));
        m_painter.drawText(QPoint(r.left() + hoff, r.top() + voff + fe.ascent), m_lines[0]);
        return;
    }
    int y = voff;
    for (qsizetype i = 0; i < n; ++i) {
        if (y + h > r.height())
            break;
        const int w = i == 0 ? firstWidth : fe.width(m_lines[i]);
        m_painter.drawText(QPoint(r.left() + hOffset(w), r.top() + y + fe.ascent), m_lines[i]);
        y += h;
    }
}

// Leaves the word wrap to Qt, unlike OutputText(). A memo that reaches too low moves the position
// in the middle of its band: items drawn before it stay where they were, later ones follow it.
void TVexoWMFGenerator::OutputMemo(TPruhReportu& band, TMemo& item) {
    const int limitRight =
        m_sheet->Width() - mmToPx(m_sheet->Okraje.Levy() + m_sheet->Okraje.Pravy());
    const int limitBottom =
        m_sheet->Height() - mmToPx(m_sheet->Okraje.Horni() + m_sheet->Okraje.Spodni());
    auto rect = [&] {
        QRect r(m_x + item.Left, m_y + item.Top, item.Width, item.Height);
        if (r.left() + r.width() > limitRight)
            r.setWidth(std::max(0, limitRight - r.left()));
        return r;
    };
    QRect r = rect();
    if (r.top() + r.height() > limitBottom && !m_columnEmpty) {
        pageBreak(band);
        // The band's background was painted at the old position, and a move to the next column
        // does not reset the colour as StartPage() does. Later items must fill their own.
        m_bandFill = QColor();
        r = rect();
    }
    if (item.Color.isValid())
        m_painter.fillRect(r, item.Color);
    ink(r);
    int flags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignTop;
    flags |= item.Alignment == taRightJustify ? Qt::AlignRight
             : item.Alignment == taCenter     ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
    m_painter.setFont(m_fonts.get(item.Font).font);
    m_painter.setPen(item.Font.Color.isValid() ? item.Font.Color : QColor(Qt::black));
    m_painter.drawText(r, flags, itemText(item));
}

// Pen widths 0 and 1 give the same size: a Width of 50 leads to w = 50, drawn as a rectangle of 49
// plus the outline's extra pixel.
void TVexoWMFGenerator::OutputShape(TPruhReportu& band, TShape& item) {
    const int p = item.Pen.width();
    int x = m_x + item.Left + p / 2;
    int y = m_y + item.Top;
    int w = item.Width - p + 1;
    int h = item.Height - p + 1;
    if (p == 0) {
        --w;
        --h;
    }
    if (x + w - m_x > band.Width())
        w = band.Width() - (x - m_x);
    if (y + h - m_y > band.Height())
        h = band.Height() - (y - m_y);
    const int m = std::min(w, h);
    // Comes after the cut to the band, so the square fits what is left: with w 80 and h 50 the
    // side is 50 and x moves by 15.
    if (item.Shape == stSquare || item.Shape == stRoundSquare || item.Shape == stCircle) {
        x += (w - m) / 2;
        y += (h - m) / 2;
        w = h = m;
    }
    if (w <= 0 || h <= 0)
        return;
    m_painter.setPen(item.Pen);
    m_painter.setBrush(item.Brush);
    ink(QRect(x - p, y - p, w + 2 * p + 1, h + 2 * p + 1));
    // Rectangles cover x .. x + w - 1 like the platform's: Qt's outline adds one pixel.
    const QRect r(x, y, w - 1, h - 1);
    switch (item.Shape) {
    case stRectangle:
    case stSquare:
        m_painter.drawRect(r);
        break;
    case stRoundRect:
    case stRoundSquare: {
        const int quarter = m / 4; // whole pixels first, as the layouts were drawn
        const qreal corner = quarter / 2.0;
        m_painter.drawRoundedRect(r, corner, corner);
        break;
    }
    case stEllipse:
    case stCircle:
        m_painter.drawEllipse(r);
        break;
    }
    m_painter.setBrush(Qt::NoBrush);
}

// Without stretch an image keeps its own size, even beyond the item. If the item crosses the right
// limit, the image is scaled into the narrowed rectangle whatever stretch says.
void TVexoWMFGenerator::drawPicture(const QImage& image, const QRect& r0, bool stretch) {
    if (image.isNull())
        return;
    QRect r = r0;
    const int limitRight =
        m_sheet->Width() - mmToPx(m_sheet->Okraje.Levy() + m_sheet->Okraje.Pravy());
    if (r.left() + r.width() > limitRight) {
        r.setWidth(std::max(0, limitRight - r.left()));
        stretch = true;
    }
    ink(stretch ? r : QRect(r.topLeft(), image.size()));
    if (stretch)
        m_painter.drawImage(r, image);
    else
        m_painter.drawImage(r.topLeft(), image);
}

void TVexoWMFGenerator::OutputImage(TPruhReportu&, TImage& item) {
    const QRect r(m_x + item.Left, m_y + item.Top, item.Width, item.Height);
    if (item.Picture.kind == ReportPicture::Metafile) {
        const QRect src = item.Picture.picture.boundingRect();
        // An empty source would mean a division by zero in the scale below.
        if (src.isEmpty())
            return;
        QRect target = r;
        const int limitRight =
            m_sheet->Width() - mmToPx(m_sheet->Okraje.Levy() + m_sheet->Okraje.Pravy());
        bool stretch = item.Stretch;
        if (target.left() + target.width() > limitRight) {
            target.setWidth(std::max(0, limitRight - target.left()));
            stretch = true;
        }
        // Without stretch both factors become 1. A 200 by 100 source stretched to 100 by 100 is
        // scaled by 0.5 and 1.0.
        if (!stretch)
            target.setSize(src.size());
        ink(target);
        m_painter.save();
        m_painter.translate(target.topLeft());
        m_painter.scale(double(target.width()) / src.width(),
                        double(target.height()) / src.height());
        // The offset, in source units, brings a picture whose bounds do not start at 0, 0 into the
        // target's corner.
        m_painter.drawPicture(-src.topLeft(), item.Picture.picture);
        m_painter.restore();
        return;
    }
    drawPicture(item.Picture.image, r, item.Stretch);
}

void TVexoWMFGenerator::OutputDataImage(TPruhReportu&, TDBImage& item) {
    const Binding b = binding(item);
    // A negative field means there is no column to read, so the data set is not touched.
    if (b.field < 0)
        return;
    drawPicture(b.set->picture(b.field),
                QRect(m_x + item.Left, m_y + item.Top, item.Width, item.Height), item.Stretch);
}

} // namespace vrn
