/*
 * Builds the program's printable sheets at construction and keeps them ready for printing. The
 * constructor wraps the data module's tables as named data sources, build() turns the layout text
 * into sheets, bands and items bound to those sources, and later steps add handlers and the goods
 * labels. While a sheet is generated, the handlers read the table's current record, sum into the
 * shared totals, and rewrite captions, colours and pictures. Sheets, sources and labels are found
 * by name, so a renamed item in the layouts has to be renamed here too.
 */
#include "reports/Catalogue.h"

#include "cash/CashState.h"

#include "base/Clock.h"
#include "base/DateTimeText.h"
#include "base/ErrorReport.h"
#include "base/IniFile.h"
#include "base/Money.h"
#include "base/MoneyRules.h"
#include "data/Table.h"
#include "data/TransactionTypes.h"
#include "datamodule/DataModule.h"
#include "registers/GoodsBarcode.h"
#include "report/TableDataSet.h"
#include "reports/CatalogueLayouts.h"
#include "reports/Code128.h"
#include "reports/InvoiceData.h"
#include "reports/QrPayment.h"

#include <QFileInfo>

#include <cmath>
#include <tuple>

namespace vrn {

namespace {

const QColor kLightGrey(0xE4, 0xE4, 0xE4);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kOrange(0xFF, 0x80, 0x00);

// The goods of the current goods code only: the grouped goods list walks the goods once per
// code, keeping whatever filter and order the goods table has.
class LinkedDataSet final : public ReportDataSet {
public:
    // Both data sets are held by reference and not owned, so they have to outlive this one. The
    // detail's cursor is shared as well: walking the goods here moves the goods table for its
    // other readers.
    LinkedDataSet(ReportDataSet& detail, ReportDataSet& master, QString detailField,
                  QString masterField)
        : m_detail(detail), m_master(master), m_detailField(std::move(detailField)),
          m_masterField(std::move(masterField)) {}

    QString name() const override { return m_detail.name(); }
    bool isOpen() const override { return m_detail.isOpen(); }
    void open() override { m_detail.open(); }
    // The key is taken from the master's current record at this moment, so the master has to stand
    // on the wanted code before the detail restarts. If the master moves later, the key stays
    // until the next first(). A missing master field or a master at its end gives an invalid key,
    // and the set is then empty.
    void first() override {
        const int mi = m_master.fieldIndex(m_masterField);
        m_di = m_detail.fieldIndex(m_detailField);
        m_key = (mi < 0 || m_master.eof()) ? QVariant() : m_master.value(mi);
        m_detail.first();
        skip();
    }
    void next() override {
        m_detail.next();
        skip();
    }
    bool eof() const override { return m_detail.eof(); }
    int fieldIndex(const QString& n) const override { return m_detail.fieldIndex(n); }
    QString displayText(int f) const override { return m_detail.displayText(f); }
    TAlignment fieldAlignment(int f) const override { return m_detail.fieldAlignment(f); }
    QString displayLabel(int f) const override { return m_detail.displayLabel(f); }
    QImage picture(int f) const override { return m_detail.picture(f); }
    QVariant value(int f) const override { return m_detail.value(f); }

private:
    // Leaves the detail on the first matching record at or after its present position, or at its
    // end. With goods of codes 5, 7, 5 and key 5, first() stops at the first record, next() jumps
    // over the 7 to the third, and one more next() reaches the end. The goods need not be sorted
    // by code.
    void skip() {
        if (m_di < 0 || !m_key.isValid()) {
            // No current code: nothing belongs to it.
            while (!m_detail.eof())
                m_detail.next();
            return;
        }
        // Compared as text, so a number and a string with the same digits count as the same code.
        while (!m_detail.eof() && m_detail.value(m_di).toString() != m_key.toString())
            m_detail.next();
    }

    ReportDataSet& m_detail;
    ReportDataSet& m_master;
    QString m_detailField;
    QString m_masterField;
    // Stays -1 until first() has run, and skip() takes that as "nothing matches". Calling next()
    // before first() therefore runs to the end.
    int m_di = -1;
    QVariant m_key;
};

// A table read as the documents read it: only its current record, and nothing at all when
// the table has no record (a filter that matches none leaves the texts empty).
class CurrentRecordDataSet final : public ReportDataSet {
public:
    // The table is kept beside m_inner because hasRecord() needs bof(), which TableDataSet does
    // not pass on.
    explicit CurrentRecordDataSet(Table& table) : m_inner(table), m_table(table) {}
    QString name() const override { return m_inner.name(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void open() override { m_inner.open(); }
    void first() override { m_inner.first(); }
    void next() override { m_inner.next(); }
    bool eof() const override { return m_inner.eof(); }
    int fieldIndex(const QString& n) const override { return m_inner.fieldIndex(n); }
    // Without a record the field is not touched at all; the item gets an empty text, and value()
    // likewise gives an invalid QVariant.
    QString displayText(int f) const override {
        return hasRecord() ? m_inner.displayText(f) : QString();
    }
    TAlignment fieldAlignment(int f) const override { return m_inner.fieldAlignment(f); }
    QString displayLabel(int f) const override { return m_inner.displayLabel(f); }
    QImage picture(int f) const override { return m_inner.picture(f); }
    QVariant value(int f) const override { return hasRecord() ? m_inner.value(f) : QVariant(); }
    int recordCount() const override { return m_inner.recordCount(); }

private:
    // Both flags together mean an empty set. One flag alone still counts as having a record, so a
    // cursor that has run to the end keeps showing its texts.
    bool hasRecord() const { return m_table.isOpen() && !(m_table.eof() && m_table.bof()); }
    TableDataSet m_inner;
    Table& m_table;
};

// The order here is the order of sheetNames(). The third entry names the master data source; it is
// empty for the contract, the invoices and the cash state, which do not walk a table. The list is
// built on the first call and kept, so the pointers handed out by info() stay valid.
const std::vector<SheetInfo>& infos() {
    static const std::vector<SheetInfo> all = {
        {QStringLiteral("Sest_Smlouva"),
         QStringLiteral("Smlouva..."),
         {},
         QStringLiteral("Smlouva o pronájmu zboží..."),
         QStringLiteral("Smlouva o pronájmu zboží...")},
        {QStringLiteral("Sest_FakturaOsoba"),
         QStringLiteral("Faktura osoba"),
         {},
         QStringLiteral("Faktura za pronájem zboží (osoba)..."),
         QStringLiteral("Faktura za pronájem zboží...")},
        {QStringLiteral("Sest_FakturaFirma"),
         QStringLiteral("Faktura firma"),
         {},
         QStringLiteral("Faktura za pronájem zboží (firma)..."),
         QStringLiteral("Faktura za pronájem zboží...")},
        {QStringLiteral("Sest_FakturaOsoba_Prev"),
         QStringLiteral("Faktura osoba prevodem"),
         {},
         QStringLiteral("Faktura za pronájem zboží (osoba)..."),
         QStringLiteral("Faktura za pronájem zboží...")},
        {QStringLiteral("Sest_FakturaFirma_Prev"),
         QStringLiteral("Faktura firma prevodem"),
         {},
         QStringLiteral("Faktura za pronájem zboží (firma)..."),
         QStringLiteral("Faktura za pronájem zboží...")},
        {QStringLiteral("Sest_SeznamZB"), QStringLiteral("Seznam zboží podle kódu"),
         QStringLiteral("DSKody"), QStringLiteral("Seznam zboží..."),
         QStringLiteral("Seznam zboží...")},
        {QStringLiteral("Sest_SeznamZB1"), QStringLiteral("Seznam zboží abecedně"),
         QStringLiteral("DSSklad"), QStringLiteral("Seznam zboží..."),
         QStringLiteral("Seznam zboží...")},
        {QStringLiteral("Sest_kategorieZb"), QStringLiteral("Seznam kódů"),
         QStringLiteral("DSKody"), QStringLiteral("Kategorie zboží..."),
         QStringLiteral("Kategorie zboží")},
        {QStringLiteral("Sest_Obory"), QStringLiteral("Obory působnosti firem"),
         QStringLiteral("DSObory"), QStringLiteral("Seznam oborů působnosti..."),
         QStringLiteral("Obory firem...")},
        {QStringLiteral("Sest_Zakaznici"), QStringLiteral("Seznam zákazníků"),
         QStringLiteral("DSZakaznici"), QStringLiteral("Seznam zákazníků..."),
         QStringLiteral("Obory firem...")},
        {QStringLiteral("Sest_SeznamFirem"), QStringLiteral("Seznam firem"),
         QStringLiteral("DSFirmy"), QStringLiteral("Seznam firem..."),
         QStringLiteral("Obory firem...")},
        {QStringLiteral("Sest_SeznamTransakci"), QStringLiteral("Seznam transakcí"),
         QStringLiteral("DSKasa"), QStringLiteral("Seznam transakcí..."),
         QStringLiteral("Obory firem...")},
        {QStringLiteral("Sest_SeznamUzaverek"), QStringLiteral("Přehled uzávěrek"),
         QStringLiteral("DSUzaverky"), QStringLiteral("Přehled uzávěrek..."),
         QStringLiteral("Obory firem...")},
        {QStringLiteral("Sest_StavKasy"),
         QStringLiteral("Stav pokladny..."),
         {},
         QStringLiteral("Součet pokladních transakcí..."),
         QStringLiteral("Obory firem...")},
        {QStringLiteral("Sest_SeznamSmluv"), QStringLiteral("Seznam smluv"),
         QStringLiteral("DSSmlouvy"), QStringLiteral("Seznam smluv a faktur..."),
         QStringLiteral("Obory firem...")},
        {QStringLiteral("Sest_StitkyZbozi"), QStringLiteral("Štítky zboží"),
         QStringLiteral("DSSklad"), QStringLiteral("Štítky zboží..."),
         QStringLiteral("Štítky zboží")},
    };
    return all;
}

// An unknown name stops a debug build at the assertion; a release build treats it as a detail
// band.
TPruhReportuType bandType(const QString& text) {
    static const QHash<QString, TPruhReportuType> types = {
        {QStringLiteral("rbDetaily"), rbDetaily},
        {QStringLiteral("rbSubDetaily"), rbSubDetaily},
        {QStringLiteral("rbSouhrn"), rbSouhrn},
        {QStringLiteral("rbZahlaviZapati"), rbZahlaviZapati},
        {QStringLiteral("rbZahlaviStranky"), rbZahlaviStranky},
        {QStringLiteral("rbZapatiStranky"), rbZapatiStranky},
    };
    Q_ASSERT(types.contains(text));
    return types.value(text, rbDetaily);
}

// Searches inside the text, so callers can pass a whole option: "fill light grey" gives kLightGrey
// and "frame Pero.Color clWhite" gives white. The first hit wins, and a text with no known colour
// gives black.
QColor namedColour(const QString& name) {
    if (name.contains(QLatin1String("light grey")))
        return kLightGrey;
    if (name.contains(QLatin1String("silver")))
        return kSilver;
    if (name.contains(QLatin1String("white")) || name.contains(QLatin1String("clWhite")))
        return Qt::white;
    if (name.contains(QLatin1String("yellow")))
        return Qt::yellow;
    if (name.contains(QLatin1String("orange")))
        return kOrange;
    return Qt::black;
}

// Starts from fixed defaults, so a font or background set earlier is lost; alignment and word wrap
// are not reset. Words are then applied from left to right and the later one wins. "centre, 12 px,
// bold, transparent" gives a centred, bold, transparent text of height 12. Unknown words are
// passed over.
void applyTextFormat(TextItem& item, const QString& format) {
    item.Font = ReportFont(QStringLiteral("Courier New"), 12);
    item.Color = Qt::white;
    item.Transparent = false;
    item.AutoSize = false;
    for (QString word : format.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        word = word.trimmed();
        if (word.endsWith(QLatin1String(" px")))
            item.Font.setHeight(word.chopped(3).toInt());
        else if (word == QLatin1String("bold"))
            item.Font.Bold = true;
        else if (word == QLatin1String("underline"))
            item.Font.Underline = true;
        else if (word == QLatin1String("centre"))
            item.Alignment = taCenter;
        else if (word == QLatin1String("right"))
            item.Alignment = taRightJustify;
        else if (word == QLatin1String("word wrap"))
            item.WordWrap = true;
        else if (word == QLatin1String("transparent"))
            item.Transparent = true;
        else if (word == QLatin1String("opaque"))
            item.Transparent = false;
        else if (word.startsWith(QLatin1String("background ")))
            item.Color = namedColour(word);
    }
}

// The content is a shape word with optional settings in brackets: "rounded (fill silver, pen width
// 2)" gives a rounded rectangle with a silver fill and a 2-wide black pen. Without brackets the
// white fill and the thin black pen stay.
void applyShape(TShape& shape, const QString& content) {
    shape.Shape = content.startsWith(QLatin1String("rounded")) ? stRoundRect : stRectangle;
    shape.Pen = QPen(Qt::black, 1);
    shape.Brush = QBrush(Qt::white);
    const qsizetype open = content.indexOf(QLatin1Char('('));
    if (open < 0)
        return;
    // Cuts off the last character as the closing bracket, so nothing may follow the bracket in the
    // layout.
    const QString inside = content.mid(open + 1).chopped(1);
    for (QString part : inside.split(QLatin1Char(','))) {
        part = part.trimmed();
        // "pen width " has to be tested before "pen ", because the shorter prefix fits both and
        // would read the width as a colour.
        if (part.startsWith(QLatin1String("fill ")))
            shape.Brush = QBrush(namedColour(part));
        else if (part.startsWith(QLatin1String("pen width ")))
            shape.Pen.setWidth(part.mid(10).toInt());
        else if (part.startsWith(QLatin1String("pen ")))
            shape.Pen.setColor(namedColour(part));
    }
}

// Reads "left,top,width,height": "20,30,100,16" is 100 wide and 16 high, starting at 20,30. In a
// release build a missing number counts as 0.
QRect itemRect(const QString& text) {
    const QStringList n = text.split(QLatin1Char(','));
    Q_ASSERT(n.size() == 4);
    return {n.value(0).toInt(), n.value(1).toInt(), n.value(2).toInt(), n.value(3).toInt()};
}

// Sets the name along with the position, so code that only moves an item has to pass its present
// name again.
void place(ReportItem& item, const QString& name, const QRect& r) {
    item.Name = name;
    item.Left = r.left();
    item.Top = r.top();
    item.Width = r.width();
    item.Height = r.height();
}

// The amount a handler adds; false when the field cannot be read.
bool readAmount(Table& table, const QString& fieldName, Money& out) {
    // A missing field and an exception while reading both end in false, and out keeps its old
    // value. The handlers can then mark the record and go on instead of breaking off the print.
    try {
        Field* f = table.findField(fieldName);
        if (!f)
            return false;
        out = f->asMoney();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Each key falls back on its own to the default in the structure, so a file with only "Nadpis"
// changes the title and leaves the three lines. A missing or unreadable file gives the defaults
// throughout.
OpeningHours OpeningHours::read(const QString& iniPath) {
    OpeningHours h;
    if (!QFileInfo::exists(iniPath))
        return h;
    IniFile ini(iniPath);
    if (!ini.reload())
        return h;
    const QString section = QStringLiteral("Otevírací doba");
    h.title = ini.readString(section, QStringLiteral("Nadpis"), h.title);
    h.line1 = ini.readString(section, QStringLiteral("Řádek 1"), h.line1);
    h.line2 = ini.readString(section, QStringLiteral("Řádek 2"), h.line2);
    h.line3 = ini.readString(section, QStringLiteral("Řádek 3"), h.line3);
    return h;
}

// build() puts this text where the layout has the caption "@PRINTEDBY".
const QString& ReportCatalogue::printedByLine() {
    static const QString line =
        QStringLiteral("Vytištěno programem VRN. Vývoj a podpora: tým VRN, vrn@vrn-software.cz, "
                       "www.vrn-software.cz");
    return line;
}

const std::vector<SheetInfo>& ReportCatalogue::sheetInfos() {
    return infos();
}

// Points into the static list, so the caller must not free it; an unknown name gives null.
const SheetInfo* ReportCatalogue::info(const QString& sheetName) {
    for (const SheetInfo& i : infos())
        if (i.name == sheetName)
            return &i;
    return nullptr;
}

QStringList ReportCatalogue::sheetNames() {
    QStringList names;
    for (const SheetInfo& i : infos())
        names << i.name;
    return names;
}

QStringList ReportCatalogue::openingHoursLabels(const QString& sheetName) {
    auto range = [](int from) {
        return QStringList{
            QStringLiteral("Label%1").arg(from), QStringLiteral("Label%1").arg(from + 1),
            QStringLiteral("Label%1").arg(from + 2), QStringLiteral("Label%1").arg(from + 3)};
    };
    static const QHash<QString, int> first = {
        {QStringLiteral("Sest_Smlouva"), 13},
        {QStringLiteral("Sest_FakturaOsoba"), 55},
        {QStringLiteral("Sest_FakturaFirma"), 90},
        {QStringLiteral("Sest_FakturaOsoba_Prev"), 208},
        {QStringLiteral("Sest_FakturaFirma_Prev"), 247},
    };
    return first.contains(sheetName) ? range(first.value(sheetName)) : QStringList();
}

// The order of steps is fixed. Sources come first, because the sheets store pointers looked up by
// name while they are built. Handlers and QR codes need the finished bands, and the opening hours
// need the labels under their final names, which build() settles in its last step.
ReportCatalogue::ReportCatalogue(TDM& dm) : m_dm(dm) {
    // A null table registers nothing, and dataSource() then returns null for that name, so its
    // users have to cope with a missing source. currentOnly chooses the wrapper that gives empty
    // texts when the table holds no record.
    const auto addSource = [this](const QString& name, Table* table, bool currentOnly) {
        if (!table)
            return;
        std::unique_ptr<ReportDataSet> ds;
        if (currentOnly)
            ds = std::make_unique<CurrentRecordDataSet>(*table);
        else
            ds = std::make_unique<TableDataSet>(*table);
        // The maps take plain pointers before the move empties ds. m_sources owns the objects, and
        // they stay at the same address when the vector grows.
        m_sourceByName.insert(name, ds.get());
        m_tableByName.insert(name, table);
        m_sources.push_back(std::move(ds));
    };
    addSource(QStringLiteral("DSKody"), dm.tabKody, false);
    addSource(QStringLiteral("DSSklad"), dm.tabSklad, false);
    addSource(QStringLiteral("DSObory"), dm.tabObory, false);
    addSource(QStringLiteral("DSZakaznici"), dm.tabZakaznici, false);
    addSource(QStringLiteral("DSFirmy"), dm.tabFirmy, false);
    addSource(QStringLiteral("DSKasa"), dm.tabKasa, false);
    addSource(QStringLiteral("DSUzaverky"), dm.tabUzaverky, false);
    addSource(QStringLiteral("DSSmlouvy"), dm.tabSmlouvy, false);
    // Reads the current record only, yet carries no "@": build() makes an exception for this name
    // when it prefixes the sources of documents.
    addSource(QStringLiteral("DSSystem"), dm.tabSystem, true);
    // The documents read the current records only; a table narrowed to no record prints empty.
    addSource(QStringLiteral("@DSSmlouvy"), dm.tabSmlouvy, true);
    addSource(QStringLiteral("@DSZakaznici"), dm.tabZakaznici, true);
    addSource(QStringLiteral("@DSFirmy"), dm.tabFirmy, true);
    // Needs both tables. The linked set reuses the registered DSSklad and DSKody sets, so it
    // follows the code on which the DSKody cursor stands.
    if (ReportDataSet* goods = dataSource(QStringLiteral("DSSklad"))) {
        if (ReportDataSet* codes = dataSource(QStringLiteral("DSKody"))) {
            auto linked = std::make_unique<LinkedDataSet>(*goods, *codes, QStringLiteral("Kod"),
                                                          QStringLiteral("Kod"));
            m_sourceByName.insert(QStringLiteral("@DSSkladKodu"), linked.get());
            m_sources.push_back(std::move(linked));
        }
    }
    // From here on the steps work on what the ones before have built; see the order described
    // above.
    build();
    attachHandlers();
    attachQrPayment();
    buildGoodsLabels();
    setOpeningHours(OpeningHours::read(dm.ProgramDir + QStringLiteral("OtDoba.INI")));
}

ReportCatalogue::~ReportCatalogue() = default;

// Linear search by name. The catalogue keeps ownership, and an unknown name gives null.
TTiskoveSestavy* ReportCatalogue::sheet(const QString& name) const {
    for (const auto& s : m_sheets)
        if (s->Name == name)
            return s.get();
    return nullptr;
}

ReportDataSet* ReportCatalogue::dataSource(const QString& name) const {
    return m_sourceByName.value(name, nullptr);
}

// Reads the layouts line by line. Fields are separated by "|" and the first one tells the kind:
// sheet, base, remove, band or item. cur, band and document carry over from line to line, so an
// item belongs to the band above it and a band to the sheet above it. Lines of another kind are
// passed over.
void ReportCatalogue::build() {
    const QStringList lines =
        QString::fromUtf8(kCatalogueLayouts).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    TTiskoveSestavy* cur = nullptr;
    TPruhReportu* band = nullptr;
    bool document = false;
    QHash<QString, QString> headerOf; // band -> its header band, wired when the sheet is done

    // Header bands are wired only when the sheet is complete, because a band may name a header
    // that stands further down in the layout. The first call finds no sheet yet and does nothing.
    const auto finishSheet = [&] {
        if (!cur)
            return;
        for (auto it = headerOf.cbegin(); it != headerOf.cend(); ++it)
            if (TPruhReportu* b = cur->band(it.key()))
                b->ZahlaviPruhu = cur->band(it.value());
        headerOf.clear();
    };

    for (const QString& line : lines) {
        // Empty parts are kept here, unlike in the split into lines, so that an empty field does
        // not shift the ones after it.
        const QStringList f = line.split(QLatin1Char('|'));
        const QString& kind = f.at(0);
        if (kind == QLatin1String("sheet")) {
            finishSheet();
            auto s = std::make_unique<TTiskoveSestavy>();
            s->Name = f.value(1);
            const SheetInfo* si = info(s->Name);
            Q_ASSERT(si);
            // Documents are the contract and the sheets without a master whose name starts with
            // "Sest_F", which are the four invoices. Sest_StavKasy has no master either but is not
            // a document. The flag decides below which data sources the texts are bound to.
            document = si && si->master.isEmpty() && s->Name.startsWith(QLatin1String("Sest_F"));
            document = document || s->Name == QLatin1String("Sest_Smlouva");
            s->Tiskarna.setVelikost_Listu(TVexoPageSize::A4);
            s->Tiskarna.setOrientace(poPortrait);
            s->Tiskarna.Kopii = 1;
            s->Tiskarna.Vyska_sloupce = 55;
            s->Tiskarna.Port = QStringLiteral("LPT1");
            s->Tiskarna.Mod_tisku = prNormalni;
            // Two columns share the sheet's 80 characters, 40 each. reportTextLines() divides the
            // report's width by this number to get its character cell.
            const bool twoColumns = s->Name == QLatin1String("Sest_kategorieZb") ||
                                    s->Name == QLatin1String("Sest_Obory");
            s->Tiskarna.Sirka_sloupce = twoColumns ? 40 : 80;
            s->Tiskarna.Nadpis = si ? si->nadpis : QString();
            s->Okraje.setLevy(s->Name == QLatin1String("Sest_SeznamUzaverek") ? 10 : 15);
            s->Okraje.setPravy(10);
            s->Okraje.setHorni(10);
            s->Okraje.setSpodni(10);
            if (twoColumns) {
                s->Okraje.setSloupce(2);
                s->Okraje.setMezi_sloupci(1);
            }
            if (si && !si->master.isEmpty())
                s->Zdroj_dat = dataSource(si->master);
            // Taken before the move into m_sheets. The sheet itself lives on the heap, so cur
            // stays valid when the vector grows.
            cur = s.get();
            band = nullptr;
            m_sheets.push_back(std::move(s));
        } else if (kind == QLatin1String("base")) {
            // A variant of another document: a copy of its band and items, renamed.
            const TTiskoveSestavy* base = sheet(f.value(1));
            // The base has to stand earlier in the layouts and have exactly one band. Type,
            // height, fill, frame and clones of the items are taken over; the band's source and
            // handlers are not. The clones keep their names, so "remove" lines and the renaming at
            // the end can find them.
            Q_ASSERT(base && base->bands().size() == 1);
            const TPruhReportu& from = *base->bands().front();
            band = cur->addBand(from.TypPruhu(), from.Height(), f.value(2));
            band->Stetec = from.Stetec;
            band->Oramovani = from.Oramovani;
            for (const auto& item : from.items())
                band->add(item->clone());
        } else if (kind == QLatin1String("remove")) {
            // Acts on the latest band only. A name that is not there is ignored.
            if (ReportItem* item = band ? band->item(f.value(1)) : nullptr)
                band->remove(item);
        } else if (kind == QLatin1String("band")) {
            // Fields are name, type, height and a list of options separated by semicolons. A band
            // with "source DSSklad" gets the linked set instead of the plain table, so it lists
            // the goods of the current code and not the whole stock. The numbers given to mid()
            // are the lengths of the prefixes tested just before.
            band = cur->addBand(bandType(f.value(2)), f.value(3).toInt(), f.value(1));
            for (QString opt : f.value(4).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                opt = opt.trimmed();
                if (opt == QLatin1String("frame Spodni True"))
                    band->Oramovani.Spodni = true;
                else if (opt == QLatin1String("frame Levy True"))
                    band->Oramovani.Levy = true;
                else if (opt == QLatin1String("frame Pravy True"))
                    band->Oramovani.Pravy = true;
                else if (opt == QLatin1String("frame Horni True"))
                    band->Oramovani.Horni = true;
                else if (opt.startsWith(QLatin1String("frame Pero.Width ")))
                    band->Oramovani.Pero.setWidth(opt.mid(17).toInt());
                else if (opt.startsWith(QLatin1String("frame Pero.Color ")))
                    band->Oramovani.Pero.setColor(namedColour(opt));
                else if (opt.startsWith(QLatin1String("fill ")))
                    band->Stetec = QBrush(namedColour(opt));
                else if (opt.startsWith(QLatin1String("source ")))
                    band->Zdroj_dat = opt.mid(7) == QLatin1String("DSSklad")
                                          ? dataSource(QStringLiteral("@DSSkladKodu"))
                                          : dataSource(opt.mid(7));
                else if (opt.startsWith(QLatin1String("header band ")))
                    headerOf.insert(band->Name, opt.mid(12));
                // "OnGenerate = ..." is wired by name in attachHandlers.
            }
        } else if (kind == QLatin1String("item")) {
            Q_ASSERT(band);
            // The fields after the kind are name, rectangle, content and format. A sysdata item
            // has one more: field 4 is the kind of value, field 5 the caption, and the format
            // moves to field 6.
            const QString& itemKind = f.value(1);
            const QString& name = f.value(2);
            const QRect r = itemRect(f.value(3));
            if (itemKind == QLatin1String("shape")) {
                auto* s = band->add<TShape>();
                place(*s, name, r);
                applyShape(*s, f.value(4));
            } else if (itemKind == QLatin1String("label")) {
                auto* l = band->add<TLabel>();
                place(*l, name, r);
                applyTextFormat(*l, f.value(5));
                l->Caption =
                    f.value(4) == QLatin1String("@PRINTEDBY") ? printedByLine() : f.value(4);
            } else if (itemKind == QLatin1String("dbtext")) {
                auto* t = band->add<TDBText>();
                place(*t, name, r);
                applyTextFormat(*t, f.value(5));
                // The content is "source.field". In a document "DSFirmy.X" is bound to "@DSFirmy",
                // while in a list it stays "DSFirmy". Of the plain tables only DSSmlouvy,
                // DSZakaznici and DSFirmy have an "@" twin, so a document naming another one,
                // DSSystem aside, gets a null source.
                const QStringList src = f.value(4).split(QLatin1Char('.'));
                QString source = src.value(0);
                if (document && source != QLatin1String("DSSystem"))
                    source.prepend(QLatin1Char('@'));
                t->DataSource = dataSource(source);
                t->DataField = src.value(1);
            } else if (itemKind == QLatin1String("sysdata")) {
                auto* s = band->add<TSystemovaData>();
                place(*s, name, r);
                applyTextFormat(*s, f.value(6));
                // Whatever is neither sdDatumCas nor sdCas prints the date.
                s->SysData = f.value(4) == QLatin1String("sdDatumCas") ? sdDatumCas
                             : f.value(4) == QLatin1String("sdCas")    ? sdCas
                                                                       : sdDatum;
                s->Caption = f.value(5);
            }
        }
    }
    // No further "sheet" line follows the last sheet, so its header bands are wired here.
    finishSheet();

    // The variants' opening-hours labels carry their own names; copies of the base's block
    // are renamed to them.
    const QStringList baseBlock = openingHoursLabels(QStringLiteral("Sest_FakturaOsoba"));
    for (const QString& variant :
         {QStringLiteral("Sest_FakturaFirma"), QStringLiteral("Sest_FakturaOsoba_Prev"),
          QStringLiteral("Sest_FakturaFirma_Prev")}) {
        TTiskoveSestavy* s = sheet(variant);
        const QStringList own = openingHoursLabels(variant);
        // In Sest_FakturaFirma, for example, a copied Label55 becomes Label90 and Label58 becomes
        // Label93. A label already present under its own name is left alone. Without the renaming
        // setOpeningHours() would not find these labels and the block would keep the layout's
        // text.
        for (int i = 0; s && i < 4; ++i) {
            if (s->findItem(own.at(i)))
                continue;
            if (ReportItem* copy = s->findItem(baseBlock.at(i)))
                copy->Name = own.at(i);
        }
    }
}

void ReportCatalogue::attachHandlers() {
    // Ties a member function to a band found by name, and returns the band so that the caller can
    // add more to it. A wrong name stops a debug build; otherwise the handler is left out and null
    // comes back. The stored function keeps this, so the catalogue has to stay at its address.
    const auto wire = [this](const QString& sheetName, const QString& bandName,
                             void (ReportCatalogue::*handler)(TPruhReportu*, ReportItem*, bool)) {
        TTiskoveSestavy* s = sheet(sheetName);
        TPruhReportu* b = s ? s->band(bandName) : nullptr;
        Q_ASSERT(b);
        if (b)
            b->OnGenerate = [this, handler](TPruhReportu* band, ReportItem* item, bool fast) {
                (this->*handler)(band, item, fast);
            };
        return b;
    };
    // This band adds up the transactions and PruhReportu20, wired below, prints the sums. The
    // contract list pairs Detaily_SeznamSmluv with PruhReportu26 in the same way, and both pairs
    // use the one totals member.
    wire(QStringLiteral("Sest_SeznamTransakci"), QStringLiteral("PruhReportu15"),
         &ReportCatalogue::PruhReportu15Generate);
    wire(QStringLiteral("Sest_SeznamSmluv"), QStringLiteral("Detaily_SeznamSmluv"),
         &ReportCatalogue::Detaily_SeznamSmluvGenerate);
    for (auto [sheetName, bandName] :
         {std::pair{QStringLiteral("Sest_FakturaOsoba"), QStringLiteral("PruhReportu1")},
          std::pair{QStringLiteral("Sest_FakturaFirma"), QStringLiteral("PruhReportu2")},
          std::pair{QStringLiteral("Sest_FakturaOsoba_Prev"), QStringLiteral("PruhReportu24")},
          std::pair{QStringLiteral("Sest_FakturaFirma_Prev"), QStringLiteral("PruhReportu25")}})
        wire(sheetName, bandName, &ReportCatalogue::InvoiceVatGenerate);
    // Each generation of the two lists starts from zero: the totals are cleared once their
    // summary has been printed, so an export made after the preview sums the same records.
    for (auto [sheetName, bandName, handler] :
         {std::tuple{QStringLiteral("Sest_SeznamTransakci"), QStringLiteral("PruhReportu20"),
                     &ReportCatalogue::PruhReportu20Generate},
          std::tuple{QStringLiteral("Sest_SeznamSmluv"), QStringLiteral("PruhReportu26"),
                     &ReportCatalogue::PruhReportu26Generate}}) {
        if (TPruhReportu* b = wire(sheetName, bandName, handler))
            b->AfterGenerate = [this](TPruhReportu*, bool) { resetTotals(); };
    }
}

// Ends a run: the sums go back to zero, and texts painted red for an unreadable record get back
// the colour kept in m_marked. Without the latter they would stay red in the next run.
void ReportCatalogue::resetTotals() {
    totals.reset();
    for (auto it = m_marked.cbegin(); it != m_marked.cend(); ++it)
        it.key()->Color = it.value();
    m_marked.clear();
}

// May be called again at any time, as labels are found by name and not by their old text. A sheet
// has either no such labels or four, so the index into texts stays in range.
void ReportCatalogue::setOpeningHours(const OpeningHours& hours) {
    m_hours = hours;
    const QStringList texts{hours.title, hours.line1, hours.line2, hours.line3};
    for (const SheetInfo& si : infos()) {
        const QStringList labels = openingHoursLabels(si.name);
        for (int i = 0; i < labels.size(); ++i)
            setLabel(si.name, labels.at(i), texts.at(i));
    }
}

// The kind is checked before the cast, so a name that belongs to another sort of item gives false
// and leaves it untouched.
bool ReportCatalogue::setLabel(const QString& sheetName, const QString& labelName,
                               const QString& text) {
    TTiskoveSestavy* s = sheet(sheetName);
    ReportItem* item = s ? s->findItem(labelName) : nullptr;
    if (!item || item->kind() != ItemKind::Label)
        return false;
    static_cast<TLabel*>(item)->Caption = text;
    return true;
}

namespace {
const QString kCashStateSheet = QStringLiteral("Sest_StavKasy");
} // namespace

// The figures come ready-made from the caller, since this sheet has no data source. Each one is
// paired with the label that shows it; a label missing from the sheet is passed over.
void ReportCatalogue::fillCashState(const CashStateFigures& f) {
    const std::pair<const char*, const QString*> labels[] = {
        {"Sest_StavKasy_OdDo", &f.period},        {"Sest_StavKasy_Vklady", &f.deposits},
        {"Sest_StavKasy_Vybery", &f.withdrawals}, {"Sest_StavKasy_Trzby", &f.revenue},
        {"Sest_StavKasy_Prodeje", &f.sales},      {"Sest_StavKasy_PrKauce", &f.received},
        {"Sest_StavKasy_VydKauce", &f.returned},  {"Sest_StavKasy_MezisKauci", &f.depositBalance},
        {"Sest_StavKasy_Souhrn", &f.state},
    };
    for (const auto& [name, text] : labels)
        setLabel(kCashStateSheet, QString::fromLatin1(name), *text);
    // Tells missingFigures() that the sheet can be printed with real figures.
    m_cashStateFilled = true;
}

// Names the labels that still show the layout's text. Only the cash state sheet depends on figures
// handed in from outside, so the other sheets give an empty list, as does this one after
// fillCashState().
QStringList ReportCatalogue::missingFigures(const QString& sheetName) const {
    if (sheetName != kCashStateSheet || m_cashStateFilled)
        return {};
    return {QStringLiteral("Sest_StavKasy_OdDo"),     QStringLiteral("Sest_StavKasy_Vklady"),
            QStringLiteral("Sest_StavKasy_Vybery"),   QStringLiteral("Sest_StavKasy_Trzby"),
            QStringLiteral("Sest_StavKasy_Prodeje"),  QStringLiteral("Sest_StavKasy_PrKauce"),
            QStringLiteral("Sest_StavKasy_VydKauce"), QStringLiteral("Sest_StavKasy_MezisKauci"),
            QStringLiteral("Sest_StavKasy_Souhrn")};
}

// The handler receives the band's items one by one. The text bound to SUMA_VC serves as the signal
// to count the record, so the band must hold exactly one such text: a second one would add each
// amount twice.
void ReportCatalogue::PruhReportu15Generate(TPruhReportu*, ReportItem* item, bool) {
    if (item->kind() != ItemKind::DBText)
        return;
    auto* t = static_cast<TDBText*>(item);
    if (t->DataField.toUpper() != QLatin1String("SUMA_VC"))
        return;
    Table& cash = *m_dm.tabKasa;
    Money x;
    // An unreadable amount turns the text red and counts as zero, so the list goes on printing.
    if (!readAmount(cash, QStringLiteral("Suma_vc"), x)) {
        // The colour is kept at the first failure only. At the second one the text is already red,
        // and storing that would lose the real colour.
        if (!m_marked.contains(t))
            m_marked.insert(t, t->Color);
        t->Color = Qt::red;
        x = Money();
    }
    // Takes in each record whatever its kind. With 500 as Revenue and 100 as Other, grandTotal is
    // 600 and revenue 500, so the separate sums need not add up to the total.
    totals.grandTotal += x;
    CashKind kind = CashKind::Other;
    // A type that is missing or cannot be read counts as Other: the amount is in grandTotal but in
    // none of the separate sums.
    try {
        if (Field* f = cash.findField(QStringLiteral("Typ_transakce")))
            kind = classifyCashType(f->asString());
    } catch (const std::exception&) {
        kind = CashKind::Other;
    }
    switch (kind) {
    case CashKind::DepositReceived:
        totals.receivedDeposits += x;
        break;
    case CashKind::DepositReturned:
        totals.returnedDeposits += x;
        break;
    case CashKind::Revenue:
        totals.revenue += x;
        break;
    case CashKind::Sale:
        totals.sales += x;
        break;
    case CashKind::Deposit:
        totals.cashDeposits += x;
        break;
    case CashKind::Withdrawal:
        totals.cashWithdrawals += x;
        break;
    case CashKind::Other:
        break;
    }
}

// Prints what PruhReportu15Generate() has summed, so it has to run after the last detail and
// before resetTotals().
void ReportCatalogue::PruhReportu20Generate(TPruhReportu*, ReportItem* item, bool) {
    if (item->kind() != ItemKind::Label)
        return;
    auto* l = static_cast<TLabel*>(item);
    const QString name = l->Name.toUpper();
    // Null means that the label is not one of the totals and keeps its caption. A total of zero is
    // still printed.
    const Money* value = nullptr;
    if (name == QLatin1String("SPOCELKEM"))
        value = &totals.grandTotal;
    else if (name == QLatin1String("SPOKAUCEP"))
        value = &totals.receivedDeposits;
    else if (name == QLatin1String("SPOKAUCEV"))
        value = &totals.returnedDeposits;
    else if (name == QLatin1String("SPOTRZBY"))
        value = &totals.revenue;
    else if (name == QLatin1String("SPOPRODEJE"))
        value = &totals.sales;
    else if (name == QLatin1String("SPOVKLADY"))
        value = &totals.cashDeposits;
    else if (name == QLatin1String("SPOVYBERY"))
        value = &totals.cashWithdrawals;
    if (value)
        l->Caption = value->totalText() + QStringLiteral(" Kč");
}

// Counts a contract once, at the text bound to CISLO_SMLOUVY. The members of totals have another
// meaning here than in the transaction list: grandTotal sums Kon_Castka_VC_DPH, receivedDeposits
// the deposits of all contracts, and returnedDeposits those of finished ones.
void ReportCatalogue::Detaily_SeznamSmluvGenerate(TPruhReportu*, ReportItem* item, bool) {
    if (item->kind() != ItemKind::DBText)
        return;
    auto* t = static_cast<TDBText*>(item);
    if (t->DataField.toUpper() != QLatin1String("CISLO_SMLOUVY"))
        return;
    Table& contracts = *m_dm.tabSmlouvy;
    // Marks the contract's number red and adds nothing more. Amounts added before the failure stay
    // in: if Kauce cannot be read, the revenue has already been counted.
    const auto fail = [&] {
        if (!m_marked.contains(t))
            m_marked.insert(t, t->Color);
        t->Color = Qt::red;
    };
    Money revenue;
    if (!readAmount(contracts, QStringLiteral("Kon_Castka_VC_DPH"), revenue))
        return fail();
    totals.grandTotal += revenue;
    Money deposit;
    if (!readAmount(contracts, QStringLiteral("Kauce"), deposit))
        return fail();
    totals.receivedDeposits += deposit;
    try {
        Field* finished = contracts.findField(QStringLiteral("Ukoncena"));
        if (!finished)
            return fail();
        if (finished->asBoolean())
            totals.returnedDeposits += deposit;
    } catch (const std::exception&) {
        fail();
    }
}

// Take a finished contract with revenue 1000 and deposit 500, and an open one with 300 and 200.
// SSMLTRZBY shows 1300, SSMLPRKAUCE 700 and SSMLVRKAUCE 500, and SSMLSOUCET gives 700 - 500 + 1300
// = 1500. Labels with other names are left as they are.
void ReportCatalogue::PruhReportu26Generate(TPruhReportu*, ReportItem* item, bool) {
    if (item->kind() != ItemKind::Label)
        return;
    auto* l = static_cast<TLabel*>(item);
    const QString name = l->Name.toUpper();
    Money value;
    if (name == QLatin1String("SSMLTRZBY"))
        value = totals.grandTotal;
    else if (name == QLatin1String("SSMLPRKAUCE"))
        value = totals.receivedDeposits;
    else if (name == QLatin1String("SSMLVRKAUCE"))
        value = totals.returnedDeposits;
    else if (name == QLatin1String("SSMLSOUCET"))
        value = totals.receivedDeposits - totals.returnedDeposits + totals.grandTotal;
    else
        return;
    l->Caption = value.totalText() + QStringLiteral(" Kč");
}

// A rate of 21 gives "Základ DPH 21%:", and a null field counts as 0 and gives "Základ DPH 0%:".
QString ReportCatalogue::vatBaseCaption(const Field& vatRate) {
    // A cancelled invoice carries -1 and no amounts: the caption names no rate then.
    const qint64 rate = vatRate.isNull() ? 0 : vatRate.asInteger();
    if (rate < 0)
        return QStringLiteral("Základ DPH:");
    return QStringLiteral("Základ DPH %1%:").arg(rate);
}

void ReportCatalogue::InvoiceVatGenerate(TPruhReportu*, ReportItem* item, bool) {
    // The whole caption is composed here rather than overprinting "XX" with a data text: the
    // overprint hid part of the "%" and showed the shop's default rate, not the invoice's.
    if (item->kind() != ItemKind::Label || item->Name != QLatin1String("Label71"))
        return;
    Table& contract = *m_dm.tabSmlouvy;
    auto* l = static_cast<TLabel*>(item);
    // Checked before the field is read, as there is no rate to take from a closed or empty table.
    if (!contract.isOpen() || contract.isEmpty())
        l->Caption = QStringLiteral("Základ DPH:");
    else
        l->Caption = vatBaseCaption(contract.field(QStringLiteral("DPH")));
}

void ReportCatalogue::attachQrPayment() {
    // The code sits in the empty space left of the signature, below the invoice's note. A
    // transfer invoice's code carries the payment with the invoice data, a cash invoice's the
    // invoice data alone.
    for (const QString& name :
         {QStringLiteral("Sest_FakturaOsoba_Prev"), QStringLiteral("Sest_FakturaFirma_Prev"),
          QStringLiteral("Sest_FakturaOsoba"), QStringLiteral("Sest_FakturaFirma")}) {
        TTiskoveSestavy* s = sheet(name);
        if (!s || s->bands().empty())
            continue;
        const bool transfer = name.endsWith(QLatin1String("_Prev"));
        TPruhReportu* band = s->bands().front().get();
        // The band owns the image and the label and also holds the handler that captures them, so
        // the plain pointers last as long as they are used.
        auto* code = band->add<TImage>();
        place(*code, QStringLiteral("ImgQrPlatba"), QRect(20, 776, 150, 150));
        code->Stretch = true;
        auto* caption = band->add<TLabel>();
        place(*caption, QStringLiteral("LabQrPlatba"), QRect(20, 928, 150, 13));
        // Sets all of the label's look, so nothing has to be copied from the invoice's other
        // texts.
        applyTextFormat(*caption, QStringLiteral("centre, 11 px, transparent"));
        // Runs before the band's items are printed, so the code matches the invoice on which the
        // tables stand at that moment.
        band->BeforeGenerate = [this, code, caption, transfer](TPruhReportu*, bool) {
            const QString text = transfer ? currentQrPayment() : currentQrInvoice();
            const QrMatrix m = text.isEmpty() ? QrMatrix() : QrMatrix::encode(text.toUtf8());
            // Emptied first, because the items are reused: an invoice without a code would
            // otherwise show the code of the one printed before.
            code->Picture = ReportPicture();
            caption->Caption.clear();
            if (m.isEmpty())
                return;
            code->Picture.kind = ReportPicture::Metafile;
            code->Picture.picture = qrPicture(m);
            caption->Caption =
                transfer ? QStringLiteral("QR Platba+F") : QStringLiteral("QR Faktura");
        };
    }
}

namespace {
const QString kLabelSheet = QStringLiteral("Sest_StitkyZbozi");
// One label of the common 3 × 8 sheets: 70 × 37 mm in sheet pixels.
constexpr int kLabelHeight = 140;
constexpr int kLabelColumns = 3;
} // namespace

void ReportCatalogue::buildGoodsLabels() {
    // Built here rather than in the layouts: the bars are drawn for each item.
    auto s = std::make_unique<TTiskoveSestavy>();
    s->Name = kLabelSheet;
    const SheetInfo* si = info(kLabelSheet);
    Q_ASSERT(si);
    s->Tiskarna.setVelikost_Listu(TVexoPageSize::A4);
    s->Tiskarna.setOrientace(poPortrait);
    s->Tiskarna.Nadpis = si ? si->nadpis : QString();
    // Three columns of 26 characters make 78, within the 80 characters of the one-column lists.
    s->Tiskarna.Sirka_sloupce = 26;
    s->Okraje.setSloupce(kLabelColumns);
    s->Okraje.setMezi_sloupci(0);
    s->Zdroj_dat = dataSource(QStringLiteral("DSSklad"));
    TPruhReportu* band = s->addBand(rbDetaily, kLabelHeight, QStringLiteral("PruhStitku"));

    // This text is the only item bound to the data. The bars and the two labels are filled by
    // BeforeGenerate, and all four get their places in setLabelMargins().
    auto* description = band->add<TDBText>();
    description->Name = QStringLiteral("DBPopisZbozi");
    applyTextFormat(*description, QStringLiteral("centre, 12 px, bold, transparent"));
    // Has to follow applyTextFormat(), which sets Courier New.
    description->Font.Name = QStringLiteral("Arial");
    description->DataSource = s->Zdroj_dat;
    description->DataField = QStringLiteral("Popis");
    auto* bars = band->add<TImage>();
    bars->Name = QStringLiteral("ImgCarovyKod");
    bars->Stretch = true;
    auto* value = band->add<TLabel>();
    value->Name = QStringLiteral("LabHodnotaKodu");
    applyTextFormat(*value, QStringLiteral("centre, 15 px, transparent"));
    auto* identity = band->add<TLabel>();
    identity->Name = QStringLiteral("LabKodZbozi");
    applyTextFormat(*identity, QStringLiteral("centre, 11 px, transparent"));
    identity->Font.Name = QStringLiteral("Arial");

    // Called for the goods record about to be printed. The old bars and texts are cleared before
    // the test for a record, so an empty goods table gives a blank label and not leftovers.
    band->BeforeGenerate = [this, bars, value, identity](TPruhReportu*, bool) {
        ReportDataSet* goods = dataSource(QStringLiteral("DSSklad"));
        bars->Picture = ReportPicture();
        value->Caption.clear();
        identity->Caption.clear();
        if (!goods || goods->eof())
            return;
        // Code and evidence number together make the key. toLongLong() turns an empty or
        // non-numeric value into 0. The same key text goes into the bars and into the line below
        // them, so the two cannot differ.
        const GoodsBarcode key{
            goods->value(goods->fieldIndex(QStringLiteral("Kod"))).toLongLong(),
            goods->value(goods->fieldIndex(QStringLiteral("Ev_cislo"))).toLongLong()};
        const Code128 code = Code128::encode(key.text());
        bars->Picture.kind = ReportPicture::Metafile;
        bars->Picture.picture = code128Picture(code, 400);
        value->Caption = key.text();
        identity->Caption =
            QStringLiteral("Kód: %1   Ev. číslo: %2").arg(key.code).arg(key.evidenceNumber);
    };
    // The sheet has to be in the list before the margins are set, because setLabelMargins() looks
    // it up by name.
    m_sheets.push_back(std::move(s));
    setLabelMargins(0, 0);
}

// Sets absolute values, so repeated calls do not add up. It relies on the first band holding the
// four items under the names given by buildGoodsLabels(), and uses them without a check.
void ReportCatalogue::setLabelMargins(int top, int left) {
    TTiskoveSestavy* s = sheet(kLabelSheet);
    if (!s)
        return;
    // The opposite margins give back what these take, so eight rows of three still fit and
    // only the labels' inner margin nears the paper's edge.
    s->Okraje.setHorni(top);
    s->Okraje.setSpodni(-top);
    s->Okraje.setLevy(left);
    s->Okraje.setPravy(-left);
    TPruhReportu* band = s->bands().front().get();
    // Text and bars keep about 4 mm from the label's edges, where printers leave paper white.
    const int inset = 15;
    // Read after the margins are set, as the band's width depends on them. A band 265 wide leaves
    // 235 for the items.
    const int w = band->Width() - 2 * inset;
    // From top to bottom the items cover 12 to 28, 29 to 91, 92 to 108 and 109 to 123, so they do
    // not overlap and stay within the label's height of 140.
    place(*band->item(QStringLiteral("DBPopisZbozi")), QStringLiteral("DBPopisZbozi"),
          QRect(inset, 12, w, 16));
    place(*band->item(QStringLiteral("ImgCarovyKod")), QStringLiteral("ImgCarovyKod"),
          QRect(inset, 29, w, 62));
    place(*band->item(QStringLiteral("LabHodnotaKodu")), QStringLiteral("LabHodnotaKodu"),
          QRect(inset, 92, w, 16));
    place(*band->item(QStringLiteral("LabKodZbozi")), QStringLiteral("LabKodZbozi"),
          QRect(inset, 109, w, 14));
}

// Puts together the payment text for the contract on which the table stands, or returns an empty
// text when a payment cannot be asked for. The caller then prints no code, and the invoice itself
// is not held up.
QString ReportCatalogue::currentQrPayment() {
    Table& own = *m_dm.tabSystem;
    Table& contract = *m_dm.tabSmlouvy;
    if (!own.isOpen() || !contract.isOpen() || own.isEmpty() || contract.isEmpty())
        return {};
    const QString account = own.field(QStringLiteral("Ucet")).asString().trimmed();
    const IbanResult iban = czechAccountIban(account);
    if (!iban.ok()) {
        // Once per account text, not at every page of every preview.
        if (m_noted != account) {
            m_noted = account;
            QString line = QStringLiteral("QR Platba se na fakturu netiskne: ") + iban.error;
            // The clock is optional; without it the line goes into the log without a time in
            // front.
            if (m_clock)
                line.prepend(m_clock->now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss ")));
            appendErrorLog(m_dm.ProgramDir, line);
        }
        return {};
    }
    Money total;
    try {
        // The amount the printed invoice asks for, read as the form prints it.
        total = invoiceFigures(contract).total;
    } catch (const std::exception&) {
        return {};
    }
    // Nothing to pay, so no payment code: this covers zero as well as negative totals.
    if (total <= Money())
        return {};
    QrPaymentData p;
    p.iban = iban.iban;
    // The amount goes in as whole hundredths: 1234.50 becomes 123450.
    p.amountCents = total.halere();
    // A missing due date does not prevent the code; p.due is then simply left unset.
    const Field& due = contract.field(QStringLiteral("Splatna_dne"));
    if (!due.isNull()) {
        const QDate d = fromDayNumber(due.asDateTime()).date();
        // 1 January 1900 stands for no date.
        if (d.isValid() && d > QDate(1900, 1, 1))
            p.due = d;
    }
    p.invoiceNumber = contract.field(QStringLiteral("Cislo_faktury")).asString().trimmed();
    // An invoice whose data cannot be read completely still gets its payment.
    const InvoiceReading invoice = readCurrentInvoice(m_dm);
    // The flag is false here, where the invoice data become part of the payment text, and true in
    // currentQrInvoice(), where they stand alone.
    if (invoice.invoice)
        p.invoiceData = sidText(*invoice.invoice, false);
    return spaydText(p);
}

// Unlike the payment code this needs neither an account nor a positive total, only an invoice that
// readCurrentInvoice() can read. Otherwise the text is empty and no code is printed.
QString ReportCatalogue::currentQrInvoice() {
    const InvoiceReading invoice = readCurrentInvoice(m_dm);
    return invoice.invoice ? sidText(*invoice.invoice, true) : QString();
}

} // namespace vrn
