/*
 * Walks a sheet's bands and turns them into calls of output hooks that a derived generator
 * overrides. Generate() opens the report, makes a body pass for each record of the sheet's data
 * set, then runs the summary bands and closes the report. GenerateBand() wraps a band in its
 * attached header and footer bands, and GenerateItems() sends its items to the hook for their
 * kind. Grids and system data are reduced to temporary shapes and labels, so they need no hooks of
 * their own for drawing. Field bindings are cached for one generation.
 */
#include "report/ReportGenerator.h"

#include "base/Clock.h"
#include "report/ReportDataSet.h"

#include <algorithm>

namespace vrn {

// ---- FontCache --------------------------------------------------------------------------------

const FontCache::Entry& FontCache::get(const ReportFont& f) {
    // One bit for each style, so every combination has its own key: bold and underlined gives 1 +
    // 4 = 5.
    const int style =
        (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) | (f.StrikeOut ? 8 : 0);
    Key key{f.Name, f.Height(), style};
    auto it = m_entries.constFind(key);
    if (it != m_entries.constEnd())
        return **it;
    QFont font = f.toQFont();
    // Widths are sums of character advances; drawing must not kern or it would not match.
    font.setKerning(false);
    // The entry lives on the heap, so the returned reference stays valid when later inserts
    // rearrange the container.
    auto e = std::make_shared<Entry>(font);
    m_entries.insert(key, e);
    return *e;
}

// textHeight and ascent are computed from metrics, so metrics must stay declared before them in
// the class.
FontCache::Entry::Entry(const QFont& f)
    : font(f), metrics(f), metricsF(f), textHeight(metrics.size(0, QStringLiteral("Čy")).height()),
      ascent(metrics.ascent()) {}

// Adds up character advances that are measured on first use and kept in a table, where -1 marks
// one not measured yet. Rounding happens once, at the end: three characters of 6.4 pixels give
// 19.2 and so 19, where rounding each would give 18.
int FontCache::Entry::width(const QString& text) const {
    constexpr int tableSize = 0x2000;
    if (m_advances.empty())
        m_advances.assign(tableSize, -1.0f);
    double w = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A combining mark or half of a surrogate pair has no useful width alone, so the sum so
        // far is dropped and the whole text is measured.
        if (u >= tableSize || c.isMark())
            return qRound(metricsF.horizontalAdvance(text)); // rare scripts: shape the text
        float& a = m_advances[u];
        if (a < 0)
            a = static_cast<float>(metricsF.horizontalAdvance(QString(c))); // with spacing
        w += a;
    }
    return qRound(w);
}

// ---- Walk -------------------------------------------------------------------------------------

TTiskoveSestavyGenerator::TTiskoveSestavyGenerator() = default;
TTiskoveSestavyGenerator::~TTiskoveSestavyGenerator() = default;

// With a data set, the body runs once per record, and not at all when there are none; without one
// it runs exactly once. Headers, summaries and footers do not depend on the number of records. The
// data set is opened if need be and left open.
void TTiskoveSestavyGenerator::Generate(TTiskoveSestavy& sheet) {
    m_sheet = &sheet;
    // Cleared before StartReport(), which may already generate bands; a field index from an
    // earlier run may no longer fit the data set.
    m_bindings.clear();
    m_bandStack.clear();
    // Without a clock of the caller's, the system's.
    static const SystemClock system;
    // The time is read once, so date and time items agree throughout the report.
    m_now = (m_clock ? m_clock : &system)->now();
    m_progress = Progress();
    if (sheet.Zdroj_dat)
        m_progress.recordCount = sheet.Zdroj_dat->recordCount();
    StartReport();
    StartPage();
    if (ReportDataSet* ds = sheet.Zdroj_dat) {
        if (!ds->isOpen())
            ds->open();
        ds->first();
        while (!ds->eof()) {
            bodyPass();
            ds->next();
            ++m_progress.records;
            reportProgress();
        }
        // At the end of the data there is no current record; rewinding gives the summary and
        // footer bands the first one to read.
        ds->first();
    } else {
        bodyPass();
    }
    GenerateBandsOfType(rbSouhrn);
    FinishReport();
}

void TTiskoveSestavyGenerator::reportProgress() {
    m_progress.pages = pagesBegun();
    if (onProgress)
        onProgress(m_progress);
}

// Runs the detail and sub-detail bands in sheet order for the current record. Headers and footers
// attached to them are reached through GenerateBand().
void TTiskoveSestavyGenerator::bodyPass() {
    // Index loop: a handler may not add bands, but the vector must not be iterated by
    // reference across calls that could touch the sheet.
    const auto& bands = m_sheet->bands();
    for (size_t i = 0; i < bands.size(); ++i) {
        TPruhReportu& b = *bands[i];
        if (b.TypPruhu() == rbDetaily || b.TypPruhu() == rbSubDetaily)
            GenerateBand(b);
    }
}

void TTiskoveSestavyGenerator::GenerateBandsOfType(TPruhReportuType type) {
    const auto& bands = m_sheet->bands();
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i]->TypPruhu() == type)
            GenerateBand(*bands[i]);
}

void TTiskoveSestavyGenerator::GenerateBand(TPruhReportu& band) {
    // The stack holds the bands being generated at this moment. If A has header B and B has header
    // A, the stack is A, B when A comes up again, and the recursion would not end. Using one
    // header for several bands is fine, since it is popped after each use.
    if (std::find(m_bandStack.begin(), m_bandStack.end(), &band) != m_bandStack.end())
        throw ReportDesignError(
            QStringLiteral("Pruh „%1“ je svým vlastním záhlavím nebo zápatím; sestavu nelze "
                           "vytvořit.")
                .arg(band.Name));
    m_bandStack.push_back(&band);
    // Pops on the early return and on exceptions as well, so the stack matches the calls in
    // progress.
    struct Pop {
        std::vector<const TPruhReportu*>& s;
        ~Pop() { s.pop_back(); }
    } pop{m_bandStack};

    if (band.ZahlaviPruhu)
        GenerateBand(*band.ZahlaviPruhu);
    OpenRow(band);
    if (band.BeforeGenerate)
        band.BeforeGenerate(&band, false);
    // The height is tested after BeforeGenerate, so a handler can suppress the band by setting it
    // to 0. The attached header has been output by then; the body, the footer and AfterGenerate
    // are skipped.
    if (band.Height() == 0)
        return;
    PrepareBand(band);
    // A grid, or a band without its own data set, has one body. A sub-detail or summary band with
    // a data set has one body per record. Other bands with a data set get no body, but their
    // header and footer still run.
    if (band.isGrid() || !band.Zdroj_dat) {
        BeginBandBody(band);
        if (band.isGrid())
            OutputGrid(static_cast<TMrizPruhReportu&>(band));
        else
            GenerateItems(band);
        EndBandBody(band);
    } else if (band.TypPruhu() == rbSubDetaily || band.TypPruhu() == rbSouhrn) {
        ReportDataSet* ds = band.Zdroj_dat;
        if (!ds->isOpen())
            ds->open();
        // Restarts the band's records on each call, so a sub-detail band lists them anew for every
        // main record.
        ds->first();
        while (!ds->eof()) {
            OpenRow(band);
            BeginBandBody(band);
            GenerateItems(band);
            EndBandBody(band);
            ds->next();
            CloseRow(band);
        }
    }
    if (band.ZapatiPruhu)
        GenerateBand(*band.ZapatiPruhu);
    if (band.AfterGenerate)
        band.AfterGenerate(&band, false);
    CloseRow(band);
}

void TTiskoveSestavyGenerator::GenerateItems(TPruhReportu& band) {
    try {
        const auto& items = band.items();
        for (size_t i = 0; i < items.size(); ++i) {
            ReportItem* item = items[i].get();
            // Runs just before the item is output, so the handler can still change it. The item is
            // the sheet's own, and nothing here restores it for the next record.
            if (band.OnGenerate)
                band.OnGenerate(&band, item, false);
            // The casts are unchecked and rely on kind() matching the real type. A new kind needs
            // a case here and, if it carries text, in the item helpers at the end.
            switch (item->kind()) {
            case ItemKind::Label:
            case ItemKind::DBText:
                OutputText(band, *item);
                break;
            case ItemKind::Memo:
            case ItemKind::DBMemo:
                OutputMemo(band, static_cast<TMemo&>(*item));
                break;
            case ItemKind::Shape:
                OutputShape(band, static_cast<TShape&>(*item));
                break;
            case ItemKind::Image:
                OutputImage(band, static_cast<TImage&>(*item));
                break;
            case ItemKind::DBImage:
                OutputDataImage(band, static_cast<TDBImage&>(*item));
                break;
            case ItemKind::SystemData:
                OutputSystemData(band, static_cast<TSystemovaData&>(*item));
                break;
            }
        }
    } catch (const ReportDesignError&) {
        // Design errors must reach the caller of Generate(), so they are passed on ahead of the
        // handler that swallows the rest.
        throw;
    } catch (const std::exception&) {
        // An item that fails abandons the rest of this band instance, silently.
    }
}

QString TTiskoveSestavyGenerator::composeSystemText(const TSystemovaData& item) const {
    // The C locale keeps day and month names independent of the user's settings.
    QLocale c = QLocale::c();
    switch (item.SysData) {
    case sdDatum:
        return item.Caption + c.toString(m_now.date(), m_formats.shortDate);
    case sdDatumCas:
        return item.Caption + c.toString(m_now.date(), m_formats.shortDate) +
               QStringLiteral(" , ") + c.toString(m_now.time(), m_formats.longTime);
    case sdCas:
        return item.Caption + c.toString(m_now.time(), m_formats.longTime);
    case sdAktualniStrana:
        // Only a marker stands for the page number, which is not computed here.
        return item.ReportViewer ? item.Caption + QLatin1String(PageNumberMarker) : item.Caption;
    }
    return item.Caption;
}

void TTiskoveSestavyGenerator::OutputSystemData(TPruhReportu& band, TSystemovaData& item) {
    // A temporary copy carries the composed text, so the design item keeps its own caption.
    TSystemovaData temp(item);
    temp.Caption = composeSystemText(item);
    OutputText(band, temp);
}

// Outputs either the strings stored in a plain grid or, for a data grid, a row of centred headings
// followed by the records of its data set. Every row ends with EndBandBody(), so a generator can
// treat it as a band body of its own.
void TTiskoveSestavyGenerator::OutputGrid(TMrizPruhReportu& band) {
    ReportGrid* grid = band.Grid;
    if (!grid)
        return;
    if (!grid->isDataGrid) {
        const int height = grid->rowHeight + 3;
        for (const QStringList& row : grid->rows) {
            OpenRow(band);
            int x = 1;
            for (size_t c = 0; c < grid->columns.size(); ++c) {
                const int w = grid->columns[c].width;
                // A row may be shorter than the column list; its missing cells are drawn empty.
                gridCell(band, *grid, x, w, height, c < size_t(row.size()) ? row[c] : QString(),
                         taLeftJustify);
                x += w + 2;
            }
            CloseRow(band);
            EndBandBody(band);
        }
        return;
    }
    ReportDataSet* ds = grid->dataSet;
    if (!ds)
        return;
    if (!ds->isOpen())
        ds->open();
    // Field names are looked up once here, as the lookup may be too slow to repeat for each cell.
    std::vector<int> fields;
    for (const auto& col : grid->columns)
        fields.push_back(ds->fieldIndex(col.field));
    // A font 15 pixels high gives a row of 17, in which gridCell() places a label of 15, one pixel
    // from the top.
    const int height = m_fonts.get(grid->Font).metrics.height() + 2;
    OpenRow(band);
    int x = 1;
    for (size_t c = 0; c < grid->columns.size(); ++c) {
        gridCell(band, *grid, x, grid->columns[c].width, height, ds->displayLabel(fields[c]),
                 taCenter);
        x += grid->columns[c].width + 2;
    }
    CloseRow(band);
    EndBandBody(band);
    ds->first();
    while (!ds->eof()) {
        OpenRow(band);
        x = 1;
        for (size_t c = 0; c < grid->columns.size(); ++c) {
            gridCell(band, *grid, x, grid->columns[c].width, height, ds->displayText(fields[c]),
                     ds->fieldAlignment(fields[c]));
            x += grid->columns[c].width + 2;
        }
        CloseRow(band);
        EndBandBody(band);
        ds->next();
    }
}

void TTiskoveSestavyGenerator::gridCell(TMrizPruhReportu& band, ReportGrid& grid, int x, int width,
                                        int height, const QString& text, TAlignment align) {
    // The band itself is resized to the row, so hooks that read its height get the grid row's and
    // not the designed one.
    band.setHeight(height);
    TShape frame;
    frame.Pen = QPen(Qt::black, 1);
    frame.Left = x;
    frame.Top = 0;
    // Columns advance by width + 2 but frames are width + 3 wide, so neighbours share a border.
    // With x = 1 and width = 50 the frame covers pixels 1 to 53, the next one starts at 53, and
    // the label covers 4 to 52, clear of both borders.
    frame.Width = width + 3;
    frame.Height = band.Height();
    // The frame goes out before the label, so the text ends up on top where output is painted in
    // order.
    OutputShape(band, frame);
    TLabel label;
    label.Font = grid.Font;
    label.Color = grid.Color;
    label.AutoSize = false;
    label.Alignment = align;
    label.Left = x + 3;
    label.Top = 1;
    label.Width = width - 1;
    label.Height = height - 2;
    label.Caption = text;
    OutputText(band, label);
}

// ---- Base hooks -------------------------------------------------------------------------------

void TTiskoveSestavyGenerator::OutputText(TPruhReportu&, ReportItem&) {}
void TTiskoveSestavyGenerator::OutputImage(TPruhReportu&, TImage&) {}
void TTiskoveSestavyGenerator::OutputDataImage(TPruhReportu&, TDBImage&) {}
void TTiskoveSestavyGenerator::OutputShape(TPruhReportu&, TShape&) {}
void TTiskoveSestavyGenerator::OutputMemo(TPruhReportu&, TMemo&) {}
void TTiskoveSestavyGenerator::PrepareBand(TPruhReportu&) {}
void TTiskoveSestavyGenerator::EndBandBody(TPruhReportu&) {}
void TTiskoveSestavyGenerator::BeginBandBody(TPruhReportu&) {}
void TTiskoveSestavyGenerator::StartPage() {}
// By default page headers come once, at the start of the report, and page footers once, at its
// end. A generator that repeats them on each page has to override this pair.
void TTiskoveSestavyGenerator::StartReport() {
    GenerateBandsOfType(rbZahlaviStranky);
}
void TTiskoveSestavyGenerator::FinishReport() {
    GenerateBandsOfType(rbZapatiStranky);
}
void TTiskoveSestavyGenerator::OpenRow(TPruhReportu&) {}
void TTiskoveSestavyGenerator::CloseRow(TPruhReportu&) {}

// ---- Helpers ----------------------------------------------------------------------------------

TTiskoveSestavyGenerator::Binding TTiskoveSestavyGenerator::binding(const ReportItem& item) {
    ReportDataSet* set = nullptr;
    const QString* field = nullptr;
    switch (item.kind()) {
    case ItemKind::DBText:
        set = static_cast<const TDBText&>(item).DataSource;
        field = &static_cast<const TDBText&>(item).DataField;
        break;
    case ItemKind::DBMemo:
        set = static_cast<const TDBMemo&>(item).DataSource;
        field = &static_cast<const TDBMemo&>(item).DataField;
        break;
    case ItemKind::DBImage:
        set = static_cast<const TDBImage&>(item).DataSource;
        field = &static_cast<const TDBImage&>(item).DataField;
        break;
    default:
        return {};
    }
    if (!set || field->isEmpty())
        return {set, -1};
    // Cached per item; a handler that rebinds the item is noticed by the comparison.
    CachedBinding& c = m_bindings[&item];
    if (c.set != set || c.fieldName != *field) {
        c.set = set;
        c.fieldName = *field;
        // A result of -1 is cached too, so an unknown field is not searched for again on every
        // record.
        c.field = set->fieldIndex(*field);
    }
    return {set, c.field};
}

QString TTiskoveSestavyGenerator::itemText(const ReportItem& item) {
    switch (item.kind()) {
    case ItemKind::Label:
    case ItemKind::SystemData:
        // A system data item reaching an output is the composed temporary.
        return static_cast<const TLabel&>(item).Caption;
    case ItemKind::DBText:
    case ItemKind::DBMemo: {
        const Binding b = binding(item);
        // An item with no data set, no field name or an unknown field yields empty text, not an
        // error.
        return b.field >= 0 ? b.set->displayText(b.field) : QString();
    }
    case ItemKind::Memo:
        // Joined with line feeds, where wrapTextLines() cuts the text again.
        return static_cast<const TMemo&>(item).Lines.join(QLatin1Char('\n'));
    default:
        return {};
    }
}

// Returns null for kinds without text, so callers must check. The pointer refers into the item and
// lasts only as long as it does.
const ReportFont* TTiskoveSestavyGenerator::itemFont(const ReportItem& item) {
    switch (item.kind()) {
    case ItemKind::Label:
    case ItemKind::DBText:
    case ItemKind::SystemData:
        return &static_cast<const TextItem&>(item).Font;
    case ItemKind::Memo:
    case ItemKind::DBMemo:
        return &static_cast<const TMemo&>(item).Font;
    default:
        return nullptr;
    }
}

// Kinds without a colour give an invalid QColor, which isValid() tells apart from black.
QColor TTiskoveSestavyGenerator::itemColor(const ReportItem& item) {
    switch (item.kind()) {
    case ItemKind::Label:
    case ItemKind::DBText:
    case ItemKind::SystemData:
        return static_cast<const TextItem&>(item).Color;
    case ItemKind::Memo:
    case ItemKind::DBMemo:
        return static_cast<const TMemo&>(item).Color;
    default:
        return {};
    }
}

TAlignment TTiskoveSestavyGenerator::itemAlignment(const ReportItem& item) {
    switch (item.kind()) {
    case ItemKind::Label:
    case ItemKind::DBText:
    case ItemKind::SystemData:
        return static_cast<const TextItem&>(item).Alignment;
    case ItemKind::Memo:
    case ItemKind::DBMemo:
        return static_cast<const TMemo&>(item).Alignment;
    default:
        return taLeftJustify;
    }
}

} // namespace vrn
