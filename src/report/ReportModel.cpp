/*
 * Implements the report's design model: unit conversion, paper, fonts, pictures, and the sheet
 * that owns its bands, which in turn own their items. Setters that change geometry end in
 * layoutBands, which recomputes the position and width of each band from the paper, the margins
 * and the bands' child order. Paper and margin changes reach the sheet through the OnSizeChange
 * callbacks it installs, and the sheet then fires its own. One screen resolution, shared by the
 * whole process, drives the margin and font conversions, while paper size uses the fixed
 * SheetPixelsPerMm. Data sets, grids and header or footer bands are held as plain pointers, so the
 * remove functions clear them here before their targets go away.
 */
#include "report/ReportModel.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrn {

namespace {
// Changing this recalculates nothing by itself: fonts keep the size and height they already hold,
// and a sheet keeps its margins in pixels until its next layoutBands.
double g_ppi = 96.0;

// Rounds a × b / c half away from zero, as the font size conversions do.
int mulDiv(int a, int b, int c) {
    // The product is formed in double, so it cannot overflow int. For example 8 points at 96 per
    // inch give 8 × 96 / 72 = 10.67, stored as 11 pixels.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
} // namespace

// Zero and negative values are ignored and the former resolution stays.
void setScreenPixelsPerInch(double ppi) {
    if (ppi > 0)
        g_ppi = ppi;
}
double screenPixelsPerInch() {
    return g_ppi;
}
double PixelsPerMm() {
    return g_ppi / 25.4;
}
double PixelsPer2Mm() {
    return g_ppi / 12.7;
}

// Truncation makes the order of adding and converting matter. At 96 pixels per inch 15 mm give 56
// and 10 mm give 37, together 93, but 25 mm converted at once give 94.
int mmToPx(int mm) {
    return static_cast<int>(std::trunc(mm * PixelsPerMm()));
}

// ---- TTiskarna --------------------------------------------------------------------------------

QSize TTiskarna::paperSize(TVexoPageSize size) {
    switch (size) {
    case TVexoPageSize::A3:
        return {297, 420};
    case TVexoPageSize::A4:
        return {210, 297};
    case TVexoPageSize::A5:
        return {148, 210};
    case TVexoPageSize::B4:
        return {250, 354};
    case TVexoPageSize::B5:
        return {184, 257};
    case TVexoPageSize::User:
        break;
    }
    return {0, 0};
}

void TTiskarna::changed() {
    if (OnSizeChange)
        OnSizeChange();
}

void TTiskarna::setVelikost_Listu(TVexoPageSize size) {
    if (size == m_size)
        return;
    m_size = size;
    // User has no dimensions of its own, so the current width and height stay and nobody is
    // notified.
    if (size == TVexoPageSize::User)
        return;
    const QSize s = paperSize(size);
    // paperSize answers in portrait, while m_width and m_height hold the sheet as turned: A4 in
    // landscape is stored as 297 × 210.
    const int w = m_orientation == poLandscape ? s.height() : s.width();
    const int h = m_orientation == poLandscape ? s.width() : s.height();
    if (w == m_width && h == m_height)
        return;
    m_width = w;
    m_height = h;
    changed();
}

void TTiskarna::setOrientace(TPrinterOrientation o) {
    if (o == m_orientation)
        return;
    m_orientation = o;
    // With only two orientations, each real change is a quarter turn, so swapping the stored pair
    // is enough and also works for a User size.
    std::swap(m_width, m_height);
    changed();
}

void TTiskarna::setWidth(int mm) {
    // In landscape the stored pair is turned, so the portrait width to compare with is in
    // m_height. An equal value returns early and keeps the named paper size.
    const int current = m_orientation == poLandscape ? m_height : m_width;
    if (mm == current)
        return;
    m_size = TVexoPageSize::User;
    if (m_orientation == poLandscape) {
        m_width = m_height;
        m_height = mm;
    } else {
        m_width = mm;
    }
    changed();
}

void TTiskarna::setHeight(int mm) {
    const int current = m_orientation == poLandscape ? m_width : m_height;
    if (mm == current)
        return;
    m_size = TVexoPageSize::User;
    if (m_orientation == poLandscape) {
        m_height = m_width;
        m_width = mm;
    } else {
        m_height = mm;
    }
    changed();
}

// ---- ReportFont -------------------------------------------------------------------------------

ReportFont::ReportFont(const QString& name, int pixelHeight, bool bold) : Name(name), Bold(bold) {
    setHeight(pixelHeight);
}

// The value given is kept exactly and the other one is derived with rounding, so a round trip can
// drift: setHeight(10) at 96 pixels per inch yields 8 points, and setSize(8) yields 11 pixels.
void ReportFont::setSize(int points) {
    m_size = points;
    m_height = mulDiv(points, static_cast<int>(g_ppi), 72);
}

void ReportFont::setHeight(int pixels) {
    m_height = pixels;
    m_size = mulDiv(pixels, 72, static_cast<int>(g_ppi));
}

QFont ReportFont::toQFont() const {
    QFont f(Name);
    // Qt accepts only pixel sizes above zero, so a zero or negative height becomes 1.
    f.setPixelSize(std::max(1, m_height));
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(StrikeOut);
    // The layouts were measured on screen with every character advancing a whole number of
    // pixels at the font's pixel size, and give their labels exactly that width; the metric
    // twins advance by fractions (Courier New's 7 pixels at 12 pixels become 7.2), which would
    // cut or wrap every caption that fills its label. Advances are made whole here, the same
    // on screen, on paper and in PDF, where the page is this layout scaled.
    f.setHintingPreference(QFont::PreferNoHinting);
    // QFontInfo describes the font actually matched, so a substituted face is judged by its own
    // pitch and not by the requested name.
    if (QFontInfo(f).fixedPitch()) {
        // One advance for every character: spacing takes up the fraction exactly (1/64 pixel
        // steps both), while the glyphs keep their unhinted shapes.
        const qreal advance = QFontMetricsF(f).horizontalAdvance(QLatin1Char('0'));
        // The lower bound of 1 keeps very small fonts from rounding to a zero advance, which would
        // print all characters on one spot. An advance of 7.2 becomes 7 with a spacing of -0.2.
        const qreal whole = std::max<qreal>(1, std::round(advance));
        if (advance > 0 && whole != advance)
            f.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
    } else {
        // Proportional faces: each character's own advance is rounded, which full hinting does
        // (a fixed choice, not the desktop's setting).
        f.setHintingPreference(QFont::PreferFullHinting);
    }
    return f;
}

// ---- ReportPicture ----------------------------------------------------------------------------

QSize ReportPicture::size() const {
    // A metafile's size is that of its recorded bounding rectangle. Without a picture the result
    // is an invalid QSize, not 0 × 0.
    switch (kind) {
    case Metafile:
        return picture.boundingRect().size();
    case Bitmap:
    case Jpeg:
        return image.size();
    case None:
        break;
    }
    return {};
}

// Returns a null image when there is no picture or the metafile's bounds are empty, so callers
// must allow for that.
QImage ReportPicture::toImage() const {
    if (kind == Bitmap || kind == Jpeg)
        return image;
    if (kind != Metafile)
        return {};
    const QRect r = picture.boundingRect();
    if (r.isEmpty())
        return {};
    QImage img(r.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Recorded drawing need not start at the origin. Bounds beginning at (5, 3) are drawn at (-5,
    // -3), so their corner lands on the image's first pixel.
    p.drawPicture(-r.topLeft(), picture);
    return img;
}

// ---- Items ------------------------------------------------------------------------------------

QString ReportItem::kindName() const {
    switch (kind()) {
    case ItemKind::Label:
        return QStringLiteral("TLabel");
    case ItemKind::DBText:
        return QStringLiteral("TDBText");
    case ItemKind::Memo:
        return QStringLiteral("TMemo");
    case ItemKind::DBMemo:
        return QStringLiteral("TDBMemo");
    case ItemKind::Shape:
        return QStringLiteral("TShape");
    case ItemKind::Image:
        return QStringLiteral("TImage");
    case ItemKind::DBImage:
        return QStringLiteral("TDBImage");
    case ItemKind::SystemData:
        return QStringLiteral("TSystemovaData");
    }
    return {};
}

// ---- TPruhReportu -----------------------------------------------------------------------------

TPruhReportu::TPruhReportu(TPruhReportuType type, int height) : m_type(type), m_height(height) {}

TPruhReportu::~TPruhReportu() = default;

// The type decides both the width and whether the band is pinned to a page edge or stacked, hence
// the new layout.
void TPruhReportu::setTypPruhu(TPruhReportuType t) {
    if (t == m_type)
        return;
    m_type = t;
    if (m_sheet)
        m_sheet->layoutBands();
}

void TPruhReportu::setHeight(int h) {
    if (h == m_height)
        return;
    m_height = h;
    if (m_sheet)
        m_sheet->layoutBands();
}

// On a sheet the layout assigns each top from child order, so the value set here is replaced at
// once; it lasts only on a band without a sheet.
void TPruhReportu::setTop(int top) {
    if (top == m_top)
        return;
    m_top = top;
    if (m_sheet)
        m_sheet->layoutBands();
}

// Ownership passes to the caller, and dropping the result destroys the item. An item that is not
// on this band gives null and changes nothing.
std::unique_ptr<ReportItem> TPruhReportu::remove(ReportItem* item) {
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [item](const auto& p) { return p.get() == item; });
    if (it == m_items.end())
        return {};
    std::unique_ptr<ReportItem> out = std::move(*it);
    m_items.erase(it);
    out->m_band = nullptr;
    return out;
}

ReportItem* TPruhReportu::item(const QString& name) const {
    for (const auto& i : m_items)
        if (i->Name.compare(name, Qt::CaseInsensitive) == 0)
            return i.get();
    return nullptr;
}

// ---- TTiskoveSestavy --------------------------------------------------------------------------

TTiskoveSestavy::TTiskoveSestavy() {
    // The sheet occupies these two callbacks itself; assigning others to them would stop the
    // relayout. Outside listeners belong on the sheet's own OnSizeChange. The lambdas hold this,
    // so the sheet must stay at one address.
    Tiskarna.OnSizeChange = [this] { paperChanged(); };
    Okraje.OnSizeChange = [this] { marginsChanged(); };
    paperChanged();
}

TTiskoveSestavy::~TTiskoveSestavy() = default;

void TTiskoveSestavy::paperChanged() {
    // Default A4 gives 210 × 3.7762 = 793 and 297 × 3.7762 = 1121 pixels after truncation. The
    // layout runs before the callback, so listeners see finished band positions.
    m_width = static_cast<int>(std::trunc(Tiskarna.Width() * SheetPixelsPerMm));
    m_height = static_cast<int>(std::trunc(Tiskarna.Height() * SheetPixelsPerMm));
    layoutBands();
    if (OnSizeChange)
        OnSizeChange();
}

void TTiskoveSestavy::marginsChanged() {
    layoutBands();
    if (OnSizeChange)
        OnSizeChange();
}

void TTiskoveSestavy::attach(std::unique_ptr<TPruhReportu> band) {
    // The back pointer lets the band's later setters trigger a layout. The band must not be null.
    band->m_sheet = this;
    m_bands.push_back(std::move(band));
    layoutBands();
}

TPruhReportu* TTiskoveSestavy::addBand(TPruhReportuType type, int height, const QString& name) {
    auto b = std::make_unique<TPruhReportu>(type, height);
    b->Name = name;
    return addBand(std::move(b));
}

std::unique_ptr<TPruhReportu> TTiskoveSestavy::removeBand(TPruhReportu* band) {
    auto it = std::find_if(m_bands.begin(), m_bands.end(),
                           [band](const auto& p) { return p.get() == band; });
    if (it == m_bands.end())
        return {};
    std::unique_ptr<TPruhReportu> out = std::move(*it);
    m_bands.erase(it);
    // Detached first, so later changes to the band no longer touch this sheet; its width returns
    // to the default of an unattached band.
    out->m_sheet = nullptr;
    out->m_width = 150;
    // Other bands may name the removed one as header or footer, and the caller may destroy it, so
    // these pointers must not survive.
    for (const auto& b : m_bands) {
        if (b->ZahlaviPruhu == band)
            b->ZahlaviPruhu = nullptr;
        if (b->ZapatiPruhu == band)
            b->ZapatiPruhu = nullptr;
    }
    layoutBands();
    return out;
}

TPruhReportu* TTiskoveSestavy::band(const QString& name) const {
    for (const auto& b : m_bands)
        if (b->Name.compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

ReportItem* TTiskoveSestavy::findItem(const QString& name) const {
    for (const auto& b : m_bands)
        if (ReportItem* i = b->item(name))
            return i;
    return nullptr;
}

void TTiskoveSestavy::removeDataSource(const ReportDataSet* ds) {
    if (!ds)
        return;
    if (Zdroj_dat == ds)
        Zdroj_dat = nullptr;
    for (const auto& b : m_bands) {
        if (b->Zdroj_dat == ds)
            b->Zdroj_dat = nullptr;
        if (b->isGrid()) {
            // isGrid() is what makes this cast valid. The grid itself is not owned by the band, so
            // clearing its data set shows for everyone who uses that grid.
            auto* g = static_cast<TMrizPruhReportu*>(b.get());
            if (g->Grid && g->Grid->dataSet == ds)
                g->Grid->dataSet = nullptr;
        }
        for (const auto& i : b->items()) {
            // DataSource is declared separately in each of the three data item classes, so the
            // kind selects the cast. A new data-bound kind needs its own case here, or it would
            // keep a dangling pointer.
            switch (i->kind()) {
            case ItemKind::DBText:
                if (auto* t = static_cast<TDBText*>(i.get()); t->DataSource == ds)
                    t->DataSource = nullptr;
                break;
            case ItemKind::DBMemo:
                if (auto* m = static_cast<TDBMemo*>(i.get()); m->DataSource == ds)
                    m->DataSource = nullptr;
                break;
            case ItemKind::DBImage:
                if (auto* m = static_cast<TDBImage*>(i.get()); m->DataSource == ds)
                    m->DataSource = nullptr;
                break;
            default:
                break;
            }
        }
    }
}

void TTiskoveSestavy::removeGrid(const ReportGrid* grid) {
    for (const auto& b : m_bands)
        if (b->isGrid()) {
            auto* g = static_cast<TMrizPruhReportu*>(b.get());
            if (g->Grid == grid)
                g->Grid = nullptr;
        }
}

// Writes the bands' members directly, because their setters would call back into this function.
void TTiskoveSestavy::layoutBands() {
    const int left = mmToPx(Okraje.Levy());
    const int pageBandWidth = m_width - mmToPx(Okraje.Pravy()) - mmToPx(Okraje.Levy());
    const int cols = Okraje.Sloupce();
    // The gaps and both margins are summed in millimetres and converted once, so a single column
    // can differ by a pixel from the page bands: by default at 96 pixels per inch 793 - 94 = 699
    // against 793 - 37 - 56 = 700. Sloupce is at least 1, so the division is sound.
    const int bodyWidth =
        (m_width - mmToPx((cols - 1) * Okraje.Mezi_sloupci() + Okraje.Levy() + Okraje.Pravy())) /
        cols;
    const int top = mmToPx(Okraje.Horni());
    // Only the first page header in child order reserves space above the body; without one the
    // body starts at the top margin.
    int firstHeader = 0;
    for (const auto& b : m_bands)
        if (b->m_type == rbZahlaviStranky) {
            firstHeader = b->m_height;
            break;
        }
    int next = top + firstHeader;
    for (const auto& b : m_bands) {
        b->m_left = left;
        switch (b->m_type) {
        case rbZahlaviStranky:
            b->m_width = pageBandWidth;
            b->m_top = top;
            break;
        case rbZapatiStranky:
            b->m_width = pageBandWidth;
            // Measured up from the bottom margin: a footer 40 high on the default sheet gets 1121
            // - 37 - 40 = 1044 at 96 pixels per inch.
            b->m_top = m_height - mmToPx(Okraje.Spodni()) - b->m_height;
            break;
        default:
            b->m_width = bodyWidth;
            // All other types stack in child order. After a 40 pixel header and a 37 pixel margin
            // the first starts at 77, and if it is 20 high the next starts at 97.
            b->m_top = next;
            next += b->m_height;
            break;
        }
    }
}

} // namespace vrn
