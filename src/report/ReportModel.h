#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPen>
#include <QPicture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vrn {

class ReportDataSet;
class TPruhReportu;
class TTiskoveSestavy;
class ReportItem;

// ---- Units -----------------------------------------------------------------------------------

// Paper millimetres to sheet pixels (only for the paper size).
inline constexpr double SheetPixelsPerMm = 3.7762;

// Screen pixels per inch behind PixelsPerMm; 96 until the program sets the display's value.
void setScreenPixelsPerInch(double ppi);
double screenPixelsPerInch();
// Margin factor: screen pixels per inch / 25.4.
double PixelsPerMm();
// Design grid spacing: screen pixels per inch / 12.7.
double PixelsPer2Mm();
// Trunc(mm × PixelsPerMm): every margin, gap or margin sum goes through this.
int mmToPx(int mm);

// ---- Enumerations (values as stored in layouts) ----------------------------------------------

enum TPruhReportuType {
    rbDetaily = 0,
    rbSubDetaily = 1,
    rbSouhrn = 2,
    rbZahlaviZapati = 3,
    rbZahlaviStranky = 4,
    rbZapatiStranky = 5,
};

enum class TVexoPageSize { A3, A4, A5, B4, B5, User };
enum TVexoPrintMode { prNormalni, prRychly };
enum TPrinterOrientation { poPortrait, poLandscape };

enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TTextLayout { tlTop = 0, tlCenter = 1, tlBottom = 2 };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TSysData { sdDatum = 0, sdDatumCas = 1, sdCas = 2, sdAktualniStrana = 3 };

using Notify = std::function<void()>;

// ---- Paper, margins, frame ---------------------------------------------------------------------

class TTiskarna {
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // A new value switches the size to User; in landscape the value is the portrait dimension.
    void setWidth(int mm);
    void setHeight(int mm);
    TVexoPageSize Velikost_Listu() const { return m_size; }
    void setVelikost_Listu(TVexoPageSize size);
    TPrinterOrientation Orientace() const { return m_orientation; }
    void setOrientace(TPrinterOrientation o);

    // Portrait width and height in mm of a named size; {0, 0} for User.
    static QSize paperSize(TVexoPageSize size);

    int Kopii = 1;
    int Sirka_sloupce = 80;
    int Vyska_sloupce = 55;
    QString Port = QStringLiteral("LPT1");
    TVexoPrintMode Mod_tisku = prNormalni;
    QString Nadpis;
    Notify OnSizeChange;

private:
    void changed();

    int m_width = 210;
    int m_height = 297;
    TVexoPageSize m_size = TVexoPageSize::A4;
    TPrinterOrientation m_orientation = poPortrait;
};

class TOkrajeReportu {
public:
    int Levy() const { return m_levy; }
    int Pravy() const { return m_pravy; }
    int Horni() const { return m_horni; }
    int Spodni() const { return m_spodni; }
    int Sloupce() const { return m_sloupce; }
    int Mezi_sloupci() const { return m_mezi; }
    void setLevy(int mm) { set(m_levy, mm); }
    void setPravy(int mm) { set(m_pravy, mm); }
    void setHorni(int mm) { set(m_horni, mm); }
    void setSpodni(int mm) { set(m_spodni, mm); }
    // Values below 1 are ignored.
    void setSloupce(int n) {
        if (n >= 1)
            set(m_sloupce, n);
    }
    void setMezi_sloupci(int mm) { set(m_mezi, mm); }

    Notify OnSizeChange;

private:
    void set(int& field, int v) {
        if (field == v)
            return;
        field = v;
        if (OnSizeChange)
            OnSizeChange();
    }
    int m_levy = 15;
    int m_pravy = 10;
    int m_horni = 10;
    int m_spodni = 10;
    int m_sloupce = 1;
    int m_mezi = 0;
};

struct TOramovani {
    bool Spodni = false;
    bool Horni = false;
    bool Levy = false;
    bool Pravy = false;
    QPen Pero{Qt::black, 1};
    bool any() const { return Spodni || Horni || Levy || Pravy; }
};

// A font as the layouts give it: name, size in points or character height in pixels, colour
// (invalid = none) and styles. Size and pixel height are kept consistent at the screen's
// pixels per inch, so 12 pixels are 9 points at 96 pixels per inch.
class ReportFont {
public:
    ReportFont() = default;
    ReportFont(const QString& name, int pixelHeight, bool bold = false);

    int Size() const { return m_size; }
    int Height() const { return m_height; }
    void setSize(int points);
    void setHeight(int pixels);

    QString Name = QStringLiteral("MS Sans Serif");
    QColor Color = Qt::black;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    // A QFont of the character height in pixels (through the font substitutes).
    QFont toQFont() const;
    bool operator==(const ReportFont& o) const = default;

private:
    int m_size = 8;
    int m_height = 11;
};

// A stored picture: a recorded metafile, a bitmap or a JPEG.
struct ReportPicture {
    enum Kind { None, Metafile, Bitmap, Jpeg };
    Kind kind = None;
    QImage image;     // Bitmap, Jpeg
    QPicture picture; // Metafile
    QSize size() const;
    bool isEmpty() const { return kind == None; }
    // The picture as a bitmap of its own size (a metafile is drawn onto white).
    QImage toImage() const;
};

// ---- Items -------------------------------------------------------------------------------------

enum class ItemKind { Label, DBText, Memo, DBMemo, Shape, Image, DBImage, SystemData };

class ReportItem {
public:
    virtual ~ReportItem() = default;
    virtual ItemKind kind() const = 0;
    virtual std::unique_ptr<ReportItem> clone() const = 0;
    // The kind name as stored in layouts ("TLabel", "TDBText", ...).
    QString kindName() const;

    QString Name;
    int Left = 0;
    int Top = 0;
    int Width = 65;
    int Height = 17;

    TPruhReportu* band() const { return m_band; }

protected:
    ReportItem() = default;
    ReportItem(const ReportItem&) = default;

private:
    friend class TPruhReportu;
    TPruhReportu* m_band = nullptr;
};

// What labels, data texts and system data share.
class TextItem : public ReportItem {
public:
    ReportFont Font;
    QColor Color = Qt::white; // invalid = none
    bool Transparent = false;
    TAlignment Alignment = taLeftJustify;
    TTextLayout Layout = tlTop;
    bool WordWrap = false;
    bool AutoSize = true; // kept for the layouts; generation never resizes an item
};

class TLabel : public TextItem {
public:
    ItemKind kind() const override { return ItemKind::Label; }
    std::unique_ptr<ReportItem> clone() const override { return std::make_unique<TLabel>(*this); }
    QString Caption;
};

class TDBText : public TextItem {
public:
    ItemKind kind() const override { return ItemKind::DBText; }
    std::unique_ptr<ReportItem> clone() const override { return std::make_unique<TDBText>(*this); }
    ReportDataSet* DataSource = nullptr;
    QString DataField;
};

class TSystemovaData : public TLabel {
public:
    TSystemovaData() {
        AutoSize = false;
        Layout = tlCenter;
    }
    ItemKind kind() const override { return ItemKind::SystemData; }
    std::unique_ptr<ReportItem> clone() const override {
        return std::make_unique<TSystemovaData>(*this);
    }
    TSysData SysData = sdDatum;
    QObject* ReportViewer = nullptr; // the viewer that shows the report, when linked
};

class TMemo : public ReportItem {
public:
    ItemKind kind() const override { return ItemKind::Memo; }
    std::unique_ptr<ReportItem> clone() const override { return std::make_unique<TMemo>(*this); }
    ReportFont Font;
    QColor Color = Qt::white;
    TAlignment Alignment = taLeftJustify;
    QStringList Lines;
};

class TDBMemo : public TMemo {
public:
    ItemKind kind() const override { return ItemKind::DBMemo; }
    std::unique_ptr<ReportItem> clone() const override { return std::make_unique<TDBMemo>(*this); }
    ReportDataSet* DataSource = nullptr;
    QString DataField;
};

class TShape : public ReportItem {
public:
    ItemKind kind() const override { return ItemKind::Shape; }
    std::unique_ptr<ReportItem> clone() const override { return std::make_unique<TShape>(*this); }
    TShapeType Shape = stRectangle;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::white};
};

class TImage : public ReportItem {
public:
    ItemKind kind() const override { return ItemKind::Image; }
    std::unique_ptr<ReportItem> clone() const override { return std::make_unique<TImage>(*this); }
    ReportPicture Picture;
    bool Stretch = false;
};

class TDBImage : public ReportItem {
public:
    ItemKind kind() const override { return ItemKind::DBImage; }
    std::unique_ptr<ReportItem> clone() const override { return std::make_unique<TDBImage>(*this); }
    ReportDataSet* DataSource = nullptr;
    QString DataField;
    bool Stretch = true;
};

// ---- Bands -------------------------------------------------------------------------------------

using TGenerateEvent = std::function<void(TPruhReportu* sender, bool fast)>;
using TOnGenerateEvent = std::function<void(TPruhReportu* sender, ReportItem* item, bool fast)>;

class TPruhReportu {
public:
    explicit TPruhReportu(TPruhReportuType type = rbDetaily, int height = 40);
    virtual ~TPruhReportu();
    TPruhReportu(const TPruhReportu&) = delete;
    TPruhReportu& operator=(const TPruhReportu&) = delete;

    virtual bool isGrid() const { return false; }

    QString Name;

    TPruhReportuType TypPruhu() const { return m_type; }
    void setTypPruhu(TPruhReportuType t);
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Moving or resizing a band re-lays out the sheet it is on.
    void setHeight(int h);
    void setTop(int top);

    ReportDataSet* Zdroj_dat = nullptr;
    TPruhReportu* ZahlaviPruhu = nullptr;
    TPruhReportu* ZapatiPruhu = nullptr;
    TOramovani Oramovani;
    QBrush Stetec{Qt::white};
    TGenerateEvent BeforeGenerate;
    TOnGenerateEvent OnGenerate;
    TGenerateEvent AfterGenerate;

    // Items in child order; the band owns them.
    template <class T> T* add(std::unique_ptr<T> item) {
        T* p = item.get();
        p->m_band = this;
        m_items.push_back(std::move(item));
        return p;
    }
    template <class T> T* add() { return add(std::make_unique<T>()); }
    std::unique_ptr<ReportItem> remove(ReportItem* item);
    const std::vector<std::unique_ptr<ReportItem>>& items() const { return m_items; }
    ReportItem* item(const QString& name) const;

    TTiskoveSestavy* sheet() const { return m_sheet; }

private:
    friend class TTiskoveSestavy;
    TTiskoveSestavy* m_sheet = nullptr;
    TPruhReportuType m_type;
    int m_left = 0;
    int m_top = 0;
    int m_width = 150;
    int m_height;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

// Rows of a grid that a grid band prints as a table. A string grid gives cell texts; a data
// grid gives a data set and columns bound to its fields.
class ReportGrid {
public:
    struct Column {
        QString field; // data grid: field name
        int width = 64;
    };
    bool isDataGrid = false;
    ReportFont Font{QStringLiteral("MS Sans Serif"), 11};
    QColor Color = Qt::white;
    std::vector<Column> columns;
    // String grid: rows of cell texts, and the grid's row height.
    std::vector<QStringList> rows;
    int rowHeight = 24;
    // Data grid.
    ReportDataSet* dataSet = nullptr;
};

class TMrizPruhReportu : public TPruhReportu {
public:
    using TPruhReportu::TPruhReportu;
    bool isGrid() const override { return true; }
    ReportGrid* Grid = nullptr;
};

// ---- Sheet -------------------------------------------------------------------------------------

class TTiskoveSestavy {
public:
    TTiskoveSestavy();
    ~TTiskoveSestavy();
    TTiskoveSestavy(const TTiskoveSestavy&) = delete;
    TTiskoveSestavy& operator=(const TTiskoveSestavy&) = delete;

    QString Name;
    TTiskarna Tiskarna;
    TOkrajeReportu Okraje;
    ReportDataSet* Zdroj_dat = nullptr;
    Notify OnSizeChange;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Bands in child order; the sheet owns them. Adding a band lays the sheet out again.
    template <class T = TPruhReportu> T* addBand(std::unique_ptr<T> band) {
        T* p = band.get();
        attach(std::move(band));
        return p;
    }
    TPruhReportu* addBand(TPruhReportuType type, int height, const QString& name = {});
    // Removes a band and clears every reference to it.
    std::unique_ptr<TPruhReportu> removeBand(TPruhReportu* band);
    const std::vector<std::unique_ptr<TPruhReportu>>& bands() const { return m_bands; }
    TPruhReportu* band(const QString& name) const;
    // First item of that component name on any band.
    ReportItem* findItem(const QString& name) const;

    // Clears every reference to a data set that is going away (sheet, bands, data items).
    void removeDataSource(const ReportDataSet* ds);
    // Clears grid references to a grid that is going away.
    void removeGrid(const ReportGrid* grid);

    // Band layout: left, widths and tops of every band.
    void layoutBands();

private:
    void attach(std::unique_ptr<TPruhReportu> band);
    void paperChanged();
    void marginsChanged();

    int m_width = 793;
    int m_height = 1121;
    std::vector<std::unique_ptr<TPruhReportu>> m_bands;
};

} // namespace vrn
