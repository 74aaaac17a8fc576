#pragma once

#include "base/Error.h"
#include "report/ReportModel.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>

#include <functional>

#include <memory>
#include <vector>

namespace vrn {

class Clock;
class ReportDataSet;

// Measured fonts, kept for one generation.
class FontCache {
public:
    struct Entry {
        explicit Entry(const QFont& f);
        QFont font;
        QFontMetrics metrics;
        QFontMetricsF metricsF;
        int textHeight; // height of "Čy"
        int ascent;
        // Width of a text in whole pixels: the sum of the characters' advances, as the text is
        // drawn (no kerning). Advances are looked up once per character and font.
        int width(const QString& text) const;

    private:
        mutable std::vector<float> m_advances; // < 0: not yet measured
    };
    const Entry& get(const ReportFont& f);
    void clear() { m_entries.clear(); }

private:
    struct Key {
        QString name;
        int height;
        int style;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& k, size_t seed) {
        return qHashMulti(seed, k.name, k.height, k.style);
    }
    QHash<Key, std::shared_ptr<Entry>> m_entries;
};

// Formats of the system data items (the Czech regional settings).
struct ReportFormats {
    QString shortDate = QStringLiteral("dd.MM.yyyy");
    QString longTime = QStringLiteral("H:mm:ss");
};

// A design that can never be laid out (a band that fits on no page, page bands that leave no
// room, a band that is its own header). Never swallowed by the item walk.
class ReportDesignError : public Error {
public:
    using Error::Error;
};

// Marker of the current-page system data text; page outputs put the page number in its place.
inline constexpr char PageNumberMarker[] = "#AS#";

// The walk of a report sheet, written once; outputs answer its hook operations.
class TTiskoveSestavyGenerator {
public:
    TTiskoveSestavyGenerator();
    virtual ~TTiskoveSestavyGenerator();
    TTiskoveSestavyGenerator(const TTiskoveSestavyGenerator&) = delete;
    TTiskoveSestavyGenerator& operator=(const TTiskoveSestavyGenerator&) = delete;

    // "Now" for the date and time items; the system clock when not set.
    void setClock(const Clock* clock) { m_clock = clock; }
    void setFormats(const ReportFormats& f) { m_formats = f; }

    // One complete generation (the report walk).
    virtual void Generate(TTiskoveSestavy& sheet);

    TTiskoveSestavy* sheet() const { return m_sheet; }

    // How far a generation has come: records of the data source done, their count (-1 when
    // unknown) and pages begun.
    struct Progress {
        int records = 0;
        int recordCount = -1;
        int pages = 0;
    };
    // Called after every record and at every new page, so a window can show how far it is.
    std::function<void(const Progress&)> onProgress;

protected:
    // Pages begun so far, for outputs that page.
    virtual int pagesBegun() const { return 0; }
    void reportProgress();

    // Hook operations, in the order of the dispatch table.
    virtual void OutputText(TPruhReportu& band, ReportItem& item);
    virtual void OutputImage(TPruhReportu& band, TImage& item);
    virtual void OutputDataImage(TPruhReportu& band, TDBImage& item);
    virtual void OutputShape(TPruhReportu& band, TShape& item);
    virtual void OutputMemo(TPruhReportu& band, TMemo& item);
    virtual void OutputSystemData(TPruhReportu& band, TSystemovaData& item);
    virtual void OutputGrid(TMrizPruhReportu& band);
    virtual void GenerateBand(TPruhReportu& band);
    virtual void GenerateItems(TPruhReportu& band);
    virtual void PrepareBand(TPruhReportu& band);
    virtual void EndBandBody(TPruhReportu& band);
    virtual void BeginBandBody(TPruhReportu& band);
    virtual void GenerateBandsOfType(TPruhReportuType type);
    virtual void StartPage();
    virtual void StartReport();
    virtual void FinishReport();
    virtual void OpenRow(TPruhReportu& band);
    virtual void CloseRow(TPruhReportu& band);

    // ---- Helpers for outputs ----

    // The text an item prints: caption, composed system data, a field's display text, memo
    // lines joined by line feeds. Field bindings are resolved once per generation.
    QString itemText(const ReportItem& item);
    // Field of a data item: its data set and resolved index (-1 when unbound).
    struct Binding {
        ReportDataSet* set = nullptr;
        int field = -1;
    };
    Binding binding(const ReportItem& item);
    static const ReportFont* itemFont(const ReportItem& item);
    static QColor itemColor(const ReportItem& item);
    static TAlignment itemAlignment(const ReportItem& item);
    // The composed text of a system data item (caption and value).
    QString composeSystemText(const TSystemovaData& item) const;

    TTiskoveSestavy* m_sheet = nullptr;
    FontCache m_fonts;

private:
    void bodyPass();
    void gridCell(TMrizPruhReportu& band, ReportGrid& grid, int x, int width, int height,
                  const QString& text, TAlignment align);

    const Clock* m_clock = nullptr;
    ReportFormats m_formats;
    struct CachedBinding {
        const ReportDataSet* set = nullptr;
        QString fieldName;
        int field = -1;
    };
    QHash<const ReportItem*, CachedBinding> m_bindings;
    QDateTime m_now;
    std::vector<const TPruhReportu*> m_bandStack;
    Progress m_progress;
};

} // namespace vrn
