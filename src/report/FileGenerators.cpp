/*
 * Turns a report's bands into plain text, HTML or a spreadsheet file through three generators
 * sharing one set of calls: StartReport, then band by band the row and item outputs, then
 * FinishReport. The text and HTML generators collect lines in m_lines, which saveReportLines can
 * write to disk, while the SYLK generator hands each cell straight to its writer. The text
 * generator alone has real pages: it lays out a grid of character lines, tracks the place of
 * writing in m_x and m_y, and breaks columns and pages itself. HTML and SYLK write page header
 * bands once at the start and page footer bands once at the end.
 */
#include "report/FileGenerators.h"

#include "base/CzechText.h"
#include "base/Error.h"
#include "base/SafeFile.h"
#include "report/FreeExcelS.h"
#include "report/ReportDataSet.h"

#include <QDir>

#include <cmath>

namespace vrn {

// Under the default rounding mode nearbyint takes a half to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4. std::round would give 3 and 4, and so shift text columns by one.
int roundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The whole content is encoded to Windows-1250 in memory before the file is opened. Each line, the
// last one included, ends with CR LF.
void saveReportLines(const QStringList& lines, const QString& fileName) {
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += toWindows1250(l);
        bytes += "\r\n";
    }
    // The chain stops at the first step that fails, and the same error covers a refused open,
    // write or commit.
    SafeFile out(fileName);
    if (!(out.open() && out.write(bytes) && out.commit()))
        throw Error(QStringLiteral("Soubor „%1“ nelze uložit.\r%2")
                        .arg(QDir::toNativeSeparators(fileName), out.error()),
                    out.detail());
}

namespace {
// The kind is tested before the cast, so only a system data item is read as TSystemovaData. Texts
// other than the current page number pass through unchanged.
QString withPageNumber(QString text, const ReportItem& item, int page) {
    if (item.kind() != ItemKind::SystemData ||
        static_cast<const TSystemovaData&>(item).SysData != sdAktualniStrana)
        return text;
    const QLatin1String marker(PageNumberMarker);
    // Zero means the output has no pages, as in HTML and SYLK: the marker disappears and no number
    // is put in its place.
    if (page <= 0)
        return text.remove(marker);
    const QString no = QString::number(page);
    // The number replaces every marker in the text; a text without a marker gets it at the end, so
    // "Strana " on page 3 becomes "Strana 3".
    if (text.contains(marker))
        return text.replace(marker, no);
    return text + no;
}

// Text that goes into HTML must not be read as markup.
QString htmlEscaped(const QString& s) {
    return s.toHtmlEscaped();
}
} // namespace

// ---- Text -------------------------------------------------------------------------------------

QString TVexoTextGenerator::fieldText(const QString& text, int w, TAlignment alignment) {
    // A negative width must become 0 here, because QString::left with a negative count returns the
    // whole string.
    w = std::max(0, w);
    switch (alignment) {
    case taRightJustify:
        // rightJustified does not shorten, so left(w) cuts a text that is too long and keeps its
        // beginning: "123456" in width 5 becomes "12345", while "12" becomes three spaces and
        // "12".
        return text.rightJustified(w, QLatin1Char(' ')).left(w);
    case taCenter: {
        const int half = w / 2;
        return text.leftJustified(half, QLatin1Char(' ')).left(2 * half);
    }
    case taLeftJustify:
        break;
    }
    return text.leftJustified(w, QLatin1Char(' ')).left(w);
}

// Fixes the page geometry for the whole report. The order matters: bandLines divides by m_rowPx,
// so the cell size must be known before the page bands are measured, and the body limits need
// those measurements.
void TVexoTextGenerator::StartReport() {
    const TTiskarna& t = m_sheet->Tiskarna;
    m_L = std::max(1, t.Vyska_sloupce);
    m_C = std::max(1, t.Sirka_sloupce);
    // A positive ColPx or RowPx wins; otherwise the sheet is divided evenly among the characters
    // and lines. Both results are at least 1 because they serve as divisors throughout the layout.
    m_colPx = ColPx > 0 ? ColPx : std::max(1, m_sheet->Width() / m_C);
    m_rowPx = RowPx > 0 ? RowPx : std::max(1, m_sheet->Height() / m_L);
    m_lines.clear();
    m_pageCount = 0;
    m_headerRows = 0;
    m_footerRows = 0;
    for (const auto& b : m_sheet->bands()) {
        if (b->TypPruhu() == rbZapatiStranky)
            m_footerRows += bandLines(*b);
        else if (b->TypPruhu() == rbZahlaviStranky)
            m_headerRows += bandLines(*b);
    }
    // The vertical margins count as lines. A document whose page header fills the whole
    // printable area cannot keep ten lines above and below it on a page of 55; it keeps the
    // margins the printed page has instead.
    const TOkrajeReportu& o = m_sheet->Okraje;
    m_top = o.Horni();
    m_bottom = o.Spodni();
    // With 55 lines, margins of 10 and 10 and a header of 40 lines, the sum is 60, so both margins
    // are recomputed from millimetres to whole lines.
    if (m_top + m_headerRows + m_footerRows + m_bottom > m_L) {
        m_top = mmToPx(o.Horni()) / m_rowPx;
        m_bottom = mmToPx(o.Spodni()) / m_rowPx;
    }
    m_bodyStart = m_top + m_headerRows;
    m_bodyEnd = m_L - m_bottom - m_footerRows;
    if (m_bodyStart > m_bodyEnd)
        throw ReportDesignError(
            QStringLiteral("Záhlaví a zápatí stránky potřebují %1 řádků a stránka textového "
                           "výstupu jich má jen %2; sestavu nelze vytvořit.")
                .arg(m_top + m_headerRows + m_footerRows + m_bottom)
                .arg(m_L));
}

// Appends a full page of blank lines first, since put overwrites lines that already exist. The
// page count must grow before the header is generated, because both lineAt and the printed page
// number use it.
void TVexoTextGenerator::StartPage() {
    const QString blank(m_C, QLatin1Char(' '));
    for (int i = 0; i < m_L; ++i)
        m_lines.append(blank);
    m_column = 0;
    ++m_pageCount;
    m_footerDone = false;
    // The guard clears the flag even when generating a band throws. While the flag is set, no band
    // starts a new column, which would otherwise call finishPage and StartPage again from within a
    // page band.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_inPageBand};
    m_inPageBand = true;
    m_x = m_sheet->Okraje.Levy();
    m_y = m_top;
    GenerateBandsOfType(rbZahlaviStranky);
    // The body starts at its computed line, wherever the header bands left m_y.
    m_y = m_bodyStart;
}

void TVexoTextGenerator::finishPage() {
    // Footers are written once their page is complete, so that what they show (a page
    // number, a sum) is the page's own, and on the page's last lines, where no body line
    // can reach them.
    if (m_pageCount == 0 || m_footerDone)
        return;
    m_footerDone = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_inPageBand};
    m_inPageBand = true;
    // The footer bands move m_x and m_y, so the body's position is kept aside and put back
    // afterwards.
    const int x = m_x;
    const int y = m_y;
    m_x = m_sheet->Okraje.Levy();
    m_y = m_bodyEnd;
    GenerateBandsOfType(rbZapatiStranky);
    m_x = x;
    m_y = y;
}

void TVexoTextGenerator::FinishReport() {
    finishPage();
}

QString& TVexoTextGenerator::lineAt(int y) {
    // y counts from the top of the current page: on page 2 with 55 lines a page, y = 3 is index
    // 58. The clamp keeps a row outside the document on its first or last line; it needs a list
    // that is not empty, which put checks first.
    qsizetype idx = qsizetype(m_pageCount - 1) * m_L + y;
    idx = std::clamp<qsizetype>(idx, 0, m_lines.size() - 1);
    return m_lines[idx];
}

// position counts from 1, so position 1 overwrites from index 0. As many characters are replaced
// as the text has, which keeps the line's length unless the text runs past its end; then the line
// grows.
void TVexoTextGenerator::put(int y, int position, const QString& text) {
    if (m_lines.isEmpty())
        return;
    QString& line = lineAt(y);
    if (position < line.size())
        line.replace(std::max(0, position - 1), text.size(), text);
    else
        line += text;
}

int TVexoTextGenerator::itemRow(const ReportItem& item) const {
    return std::max(0, (item.Top + item.Height / 2) / m_rowPx);
}

// A fixed memo already has its lines; other text is split at line feeds after the carriage returns
// are dropped.
QStringList TVexoTextGenerator::memoLines(const TMemo& item, const QString& text) {
    if (item.kind() == ItemKind::Memo)
        return item.Lines;
    QString t = text;
    t.remove(QLatin1Char('\r'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A final line break adds no line: "a\r\nb\r\n" gives "a" and "b". An empty text gives no
    // lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int TVexoTextGenerator::bandLines(const TPruhReportu& band) const {
    if (band.Height() == 0)
        return 0;
    // A band lower than one line still writes its texts on a line of its own.
    int lines = std::max(1, band.Height() / m_rowPx);
    for (const auto& item : band.items()) {
        switch (item->kind()) {
        case ItemKind::Label:
        case ItemKind::DBText:
        case ItemKind::SystemData:
            lines = std::max(lines, itemRow(*item) + 1);
            break;
        default:
            break;
        }
    }
    return lines;
}

void TVexoTextGenerator::OutputText(TPruhReportu& band, ReportItem& item) {
    // A data text bound to no field leaves the line untouched instead of overwriting it with
    // blanks.
    if (item.kind() == ItemKind::DBText && binding(item).field < 0)
        return;
    const auto& ti = static_cast<const TextItem&>(item);
    const QString text = withPageNumber(itemText(item), item, m_pageCount);
    // m_x is counted in characters and the item's Left in pixels; the 1 makes the position start
    // from 1 as put expects. Left 100 with 8 pixels a character is 12.5, rounded to 12, so with
    // m_x = 5 the text starts at position 18.
    const int p = roundHalfEven(double(item.Left) / m_colPx) + m_x + 1;
    const int w = roundHalfEven(double(item.Width) / m_colPx);
    // A grid's cells all sit on the row's one line.
    const int row = band.isGrid() ? 0 : itemRow(item);
    put(m_y + row, p, fieldText(text, w, ti.Alignment));
}

void TVexoTextGenerator::OutputMemo(TPruhReportu&, TMemo& item) {
    const int p = roundHalfEven(double(item.Left) / m_colPx) + m_x + 1;
    // A memo line is padded or cut to the width of a whole report column, not to the width of the
    // item.
    const int w = m_C / std::max(1, m_sheet->Okraje.Sloupce());
    int y = m_y + itemRow(item);
    for (const QString& l : memoLines(item, itemText(item))) {
        // A memo longer than the rest of the column goes on in the next one.
        if (!m_inPageBand && y >= m_bodyEnd && m_y > m_bodyStart) {
            nextColumn();
            y = m_y;
        }
        put(y, p, fieldText(l, w, item.Alignment));
        ++y;
    }
    // The next band instance starts one blank line below the memo.
    m_memoEnd = std::max(m_memoEnd, y + 1);
}

// Settles how many lines the band needs before its items are written, and moves to the next column
// first if they would not fit. EndBandBody relies on the m_need left here.
void TVexoTextGenerator::BeginBandBody(TPruhReportu& band) {
    m_memoEnd = 0;
    if (band.isGrid()) {
        // The negative value tells EndBandBody to advance by the row height instead of a measured
        // line count.
        m_need = -1;
        return;
    }
    m_need = bandLines(band);
    if (m_inPageBand)
        return;
    int need = m_need;
    for (const auto& item : band.items())
        if (item->kind() == ItemKind::Memo || item->kind() == ItemKind::DBMemo)
            need = std::max(
                need, itemRow(*item) + 1 +
                          int(memoLines(static_cast<const TMemo&>(*item), itemText(*item)).size()));
    // A band instance that does not fit below the last one starts the next column or page,
    // so that none of its lines falls on the footer or on the next page's header.
    if (m_y + need > m_bodyEnd && m_y > m_bodyStart)
        nextColumn();
}

void TVexoTextGenerator::EndBandBody(TPruhReportu& band) {
    if (m_need < 0 || band.isGrid()) {
        // Grid rows: one line each, the break after the line as before.
        m_y += std::max(1, band.Height() / m_rowPx);
        if (!m_inPageBand && m_y >= m_bodyEnd)
            nextColumn();
        return;
    }
    // m_memoEnd is a line of the page, not a count, so it is compared with the band's end and not
    // added to it.
    m_y = std::max(m_y + m_need, m_memoEnd);
    m_memoEnd = 0;
}

// Moves to the next column of the same page, or closes the page and opens another after the last
// column. StartPage then resets the column and both coordinates.
void TVexoTextGenerator::nextColumn() {
    ++m_column;
    const int cols = std::max(1, m_sheet->Okraje.Sloupce());
    if (m_column < cols) {
        // The gap is in pixels and the column width in characters: 80 characters in 2 columns with
        // a gap of 16 pixels at 8 a character move m_x by 2 + 40 = 42.
        m_x += m_sheet->Okraje.Mezi_sloupci() / m_colPx + m_C / cols;
        m_y = m_bodyStart;
    } else {
        // The page bands are band instances of their own: the one being written keeps its
        // line count and memo end.
        const int need = m_need;
        const int memoEnd = m_memoEnd;
        finishPage();
        StartPage();
        m_need = need;
        // A memo end on the old page means nothing on the new one, so a memo in progress restarts
        // it at the top of the body, and 0 still means that no memo was written.
        m_memoEnd = memoEnd > 0 ? m_y : 0;
    }
}

// ---- HTML -------------------------------------------------------------------------------------

QString TVexoHTMLGenerator::colorText(const QColor& c) {
    return QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
}

// Opens font, then em, then strong; fontEnd closes them in reverse order, so both must be changed
// together and be given the same font.
QString TVexoHTMLGenerator::fontStart(const ReportFont& f) {
    // Integer division maps the font size to an HTML size: 10 gives 2 and 12 gives 3.
    QString s = QStringLiteral("<font size=\"%1\"").arg(f.Size() / 4);
    if (f.Name != QLatin1String("MS Sans Serif"))
        s += QStringLiteral("face=\"%1\"").arg(f.Name);
    if (f.Color.isValid())
        s += QStringLiteral(" color=\"%1\">").arg(colorText(f.Color));
    else
        s += QLatin1Char('>');
    if (f.Italic)
        s += QLatin1String("<em>");
    if (f.Bold)
        s += QLatin1String("<strong>");
    return s;
}

QString TVexoHTMLGenerator::fontEnd(const ReportFont& f) {
    QString s;
    if (f.Bold)
        s += QLatin1String("</strong>");
    if (f.Italic)
        s += QLatin1String("</em>");
    return s + QLatin1String("</font>");
}

// The charset declared here has to agree with the encoding saveReportLines uses. The picture
// counter restarts, so another report with the same FileBase reuses the same picture names.
void TVexoHTMLGenerator::StartReport() {
    m_lines = {QStringLiteral("<html>"),
               QStringLiteral("<head>"),
               QStringLiteral("<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html; "
                              "charset=windows-1250\">"),
               QStringLiteral("<title>") + htmlEscaped(Title) + QStringLiteral("</title>"),
               QStringLiteral("</head>"),
               QStringLiteral("<body>"),
               QStringLiteral("<body bgcolor=\"#FFFFFF\">")};
    m_pictureCounter = 0;
    GenerateBandsOfType(rbZahlaviStranky);
}

void TVexoHTMLGenerator::FinishReport() {
    GenerateBandsOfType(rbZapatiStranky);
    m_lines.append(QStringLiteral("</body>"));
    m_lines.append(QStringLiteral("</html>"));
}

// Each row becomes a table of its own, which CloseRow ends, so the columns of different bands do
// not influence each other's widths. Header and footer bands get a border.
void TVexoHTMLGenerator::OpenRow(TPruhReportu& band) {
    const TPruhReportuType t = band.TypPruhu();
    const bool framed = t == rbZahlaviZapati || t == rbZahlaviStranky || t == rbZapatiStranky;
    m_lines.append(framed ? QStringLiteral("  <table border=\"3\">")
                          : QStringLiteral("  <table border=\"0\">"));
    m_lines.append(QStringLiteral("  <tr>"));
}

void TVexoHTMLGenerator::CloseRow(TPruhReportu&) {
    m_lines.append(QStringLiteral("  </tr>"));
    m_lines.append(QStringLiteral("  </table>"));
    m_lines.append(QStringLiteral("  "));
}

// Adds two lines: the opening tag, with the item's width plus 20, and the text in its font. The
// text is escaped here, so callers pass it raw; escaping it earlier would show the entities.
void TVexoHTMLGenerator::cell(TAlignment align, const QColor& color, const QString& text,
                              const ReportFont& font, int width) {
    const char* a = align == taRightJustify ? "right" : align == taCenter ? "center" : "left";
    QString first =
        QStringLiteral("  <td align=\"%1\" width=\"%2\"").arg(QLatin1String(a)).arg(width + 20);
    if (color.isValid())
        first += QStringLiteral(" bgColor=\"%1\">").arg(colorText(color));
    else
        first += QLatin1Char('>');
    m_lines.append(first);
    m_lines.append(QStringLiteral("  ") + fontStart(font) + htmlEscaped(text) +
                   QStringLiteral("  ") + fontEnd(font));
}

void TVexoHTMLGenerator::OutputText(TPruhReportu&, ReportItem& item) {
    const auto& ti = static_cast<const TextItem&>(item);
    switch (item.kind()) {
    case ItemKind::SystemData:
        cell(taLeftJustify, ti.Color, withPageNumber(itemText(item), item, 0), ti.Font, item.Width);
        break;
    // The alignment comes from the data set's field, not from the item. An item without a field
    // still gets an empty cell, which keeps the cells after it in their columns.
    case ItemKind::DBText: {
        const Binding b = binding(item);
        const TAlignment a = b.field >= 0 ? b.set->fieldAlignment(b.field) : taLeftJustify;
        cell(a, ti.Color, b.field >= 0 ? b.set->displayText(b.field) : QString(), ti.Font,
             item.Width);
        break;
    }
    default:
        cell(ti.Alignment, ti.Color, itemText(item), ti.Font, item.Width);
        break;
    }
}

void TVexoHTMLGenerator::OutputMemo(TPruhReportu&, TMemo& item) {
    QString text = itemText(item);
    if (item.kind() == ItemKind::Memo)
        text = item.Lines.join(QStringLiteral("\r\n"));
    cell(item.Alignment, item.Color, text, item.Font, item.Width);
}

// Saves the image as a JPEG and links to it. A null image adds no cell, and the counter moves only
// after a successful save, so names run on without gaps: FileBase with 0, then 1.
void TVexoHTMLGenerator::picture(const QImage& image) {
    if (image.isNull())
        return;
    const QString name = FileBase + QString::number(m_pictureCounter) + QStringLiteral(".JPG");
    if (!image.save(name, "JPG", 100))
        throw Error(
            QStringLiteral("Obrázek „%1“ nelze uložit.").arg(QDir::toNativeSeparators(name)));
    QString url = QDir::fromNativeSeparators(name);
    if (url.startsWith(QLatin1Char('/')))
        url.remove(0, 1);
    m_lines.append(QStringLiteral("  "));
    m_lines.append(QStringLiteral("  <td align=\"center\" width=\"%1\">").arg(image.width()));
    m_lines.append(
        QStringLiteral("  <img src=\"file:///%1\"width=\"%2\"Height=\"%3\" border=\"1\">")
            .arg(url)
            .arg(image.width())
            .arg(image.height()));
    ++m_pictureCounter;
}

void TVexoHTMLGenerator::OutputImage(TPruhReportu&, TImage& item) {
    if (item.Picture.isEmpty())
        return;
    picture(item.Picture.toImage());
}

void TVexoHTMLGenerator::OutputDataImage(TPruhReportu&, TDBImage& item) {
    const Binding b = binding(item);
    if (b.field < 0)
        return;
    picture(b.set->picture(b.field));
}

// ---- SYLK -------------------------------------------------------------------------------------

TVexoSLKGenerator::TVexoSLKGenerator() = default;
// Defined where TFreeExcelS is a complete type, which the unique_ptr needs in order to destroy it.
TVexoSLKGenerator::~TVexoSLKGenerator() = default;

// Matches part of the name without regard to case, so "Arial CE" counts as Arial. An unknown font
// gets the same code as Arial.
int TVexoSLKGenerator::fontFamily(const QString& fontName) {
    const QString n = fontName.toLower();
    if (n.contains(QLatin1String("arial")))
        return 8;
    if (n.contains(QLatin1String("courier")))
        return 1;
    if (n.contains(QLatin1String("fixedsys")))
        return 23;
    if (n.contains(QLatin1String("comic")))
        return 20;
    return 8;
}

int TVexoSLKGenerator::colorCode(const QColor& c) {
    if (!c.isValid())
        return 4;
    // QColor::rgb carries the alpha in its top byte; without the mask no case below would match.
    // Only the exact colours are recognised, and a slightly different shade gets the default code.
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    switch (rgb) {
    case 0xFF0000:
        return 0;
    case 0x008000:
        return 1;
    case 0xFFFF00:
        return 2;
    case 0x0000FF:
        return 3;
    default:
        return 4;
    }
}

void TVexoSLKGenerator::StartReport() {
    // The writer must exist before the page header bands are generated, as they already write
    // cells through it.
    m_writer = std::make_unique<TFreeExcelS>(FileName);
    m_row = 1;
    m_col = 1;
    m_widthsFixed = false;
    m_widthsSet = 0;
    GenerateBandsOfType(rbZahlaviStranky);
}

void TVexoSLKGenerator::FinishReport() {
    GenerateBandsOfType(rbZapatiStranky);
    // Taking the writer out of the member leaves m_writer empty even if Release throws, and the
    // writer is destroyed when this call ends.
    std::unique_ptr<TFreeExcelS> w = std::move(m_writer);
    w->Release();
}

// Column widths come from the first detail row that sets them: its items raise m_widthsSet, and
// the next row opened, of whatever band, fixes the widths for the rest of the report.
void TVexoSLKGenerator::OpenRow(TPruhReportu&) {
    m_col = 1;
    if (m_widthsSet > 0)
        m_widthsFixed = true;
}

void TVexoSLKGenerator::CloseRow(TPruhReportu&) {
    ++m_row;
}

void TVexoSLKGenerator::OutputText(TPruhReportu& band, ReportItem& item) {
    output(band, item);
}
void TVexoSLKGenerator::OutputMemo(TPruhReportu& band, TMemo& item) {
    output(band, item);
}

void TVexoSLKGenerator::output(TPruhReportu& band, ReportItem& item) {
    // The column advances for every item passed in, written or not.
    struct Advance {
        // The destructor advances the column on the early returns too. An unbound data text in
        // column 2 leaves that cell empty, and the next item still goes to column 3.
        int& col;
        ~Advance() { ++col; }
    } advance{m_col};
    if (band.TypPruhu() == rbDetaily && !m_widthsFixed) {
        // Set before the item's kind is examined, so a column gets its width even when this row
        // writes nothing in it. A width of 100 gives 13.62, rounded to 14.
        m_writer->SetColumnWidth(m_col, roundHalfEven(item.Width / 7.34));
        ++m_widthsSet;
    }
    QString text;
    switch (item.kind()) {
    case ItemKind::DBText:
    case ItemKind::DBMemo:
        if (binding(item).field < 0)
            return;
        text = itemText(item);
        break;
    case ItemKind::SystemData:
        text = withPageNumber(itemText(item), item, 0);
        break;
    case ItemKind::Label:
        text = itemText(item);
        break;
    case ItemKind::Memo:
        text = static_cast<const TMemo&>(item).Lines.join(QStringLiteral("\r\n"));
        break;
    default:
        return;
    }
    const ReportFont& f = *itemFont(item);
    // The styles combine as bits: bold with underline is 1 + 4 = 5.
    const int style = (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0);
    // Font, colour and alignment are set anew before each cell, so no cell depends on what the
    // previous one left in the writer.
    m_writer->SetFont(fontFamily(f.Name), f.Size(), style);
    m_writer->SetFontColor(colorCode(f.Color));
    const TAlignment a = itemAlignment(item);
    m_writer->SetAlignment(a == taRightJustify ? 2 : a == taCenter ? 0 : 1);
    m_writer->WriteCell(m_row, m_col, QString(), text);
}

} // namespace vrn
