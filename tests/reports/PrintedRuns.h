/*
 * Finds labels whose text would be cut off in print, without a printer. cutCaptions() generates
 * the sheet through TextPlaces, which notes where each text item should go, then replays each page
 * onto a TextRunDevice, which notes where each piece of text really landed. Both are brought to
 * device pixels, the runs are handed to their items, and each label's printed text is compared
 * with its caption.
 */
#pragma once

#include "report/PageGenerator.h"
#include "report/ReportOutput.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <algorithm>
#include <vector>

// A paint device of a printer's size and resolution that keeps the text runs drawn onto it
// (as the replayed page lays them out there) instead of pixels.
class TextRunDevice final : public QPaintDevice {
public:
    struct Run {
        QString text;
        QRectF rect; // device pixels
    };
    // Runs are kept in drawing order, which need not be reading order; cutCaptions() sorts them.
    std::vector<Run> runs;

    TextRunDevice(QSize pixels, int dpi) : m_size(pixels), m_dpi(dpi), m_engine(this) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // QPainter sizes fonts by these answers, so the resolution has to be the printer's for the
    // text to come out as wide as on paper. Millimetres follow from pixels: 600 px at 300 dpi is
    // 50.8, reported as 51.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        // Qt expects this ratio as a whole number multiplied by a fixed scale, so a plain 1 would
        // mean almost zero.
        case PdmDevicePixelRatioScaled:
            return qRound(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating any of them, so text arrives as text
        // items and its transform is left to this engine.
        explicit Engine(TextRunDevice* d) : QPaintEngine(QPaintEngine::AllFeatures), m_dev(d) {}
        // Returning false here would make QPainter refuse the device, and nothing would be
        // recorded.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // No state has to be kept, because drawTextItem() asks the painter for its current
        // transform.
        void updateState(const QPaintEngineState&) override {}
        // Only text matters; everything else is dropped (the defaults call one another).
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF& p, const QTextItem& ti) override {
            // The point is the start of the baseline, so the box begins one ascent above it:
            // baseline 100, ascent 12 and descent 3 give 88 to 103. The box is still in the
            // painter's coordinates and is mapped to device pixels next.
            const QRectF r(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
            m_dev->runs.push_back({ti.text(), painter()->combinedTransform().mapRect(r)});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRunDevice* m_dev;
    };
    QSize m_size;
    int m_dpi;
    // Mutable because paintEngine() is const yet must return a pointer that is not.
    mutable Engine m_engine;
};

// Where each text item of a generation went: its page, its rectangle in sheet pixels and the
// text it had to print.
class TextPlaces final : public vrn::TVexoWMFGenerator {
public:
    struct Place {
        int page; // 1-based
        QString name;
        QString caption;
        QRect rect;
        bool label;
        bool wordWrap;
    };
    // The index in this list identifies an item in cutCaptions(), which keeps its runs under the
    // same index. An item printed for several records has one entry for each print.
    std::vector<Place> places;

protected:
    void OutputText(vrn::TPruhReportu& band, vrn::ReportItem& item) override {
        // The item's position is relative to its band, so the cursor is added to get its place on
        // the sheet. The cast relies on only text items being passed here. The base method still
        // has to run, or the page would hold no text to replay.
        places.push_back(
            {PageNo(), item.Name, itemText(item),
             QRect(cursor() + QPoint(item.Left, item.Top), QSize(item.Width, item.Height)),
             item.kind() == vrn::ItemKind::Label, static_cast<vrn::TextItem&>(item).WordWrap});
        vrn::TVexoWMFGenerator::OutputText(band, item);
    }
};

// The labels of a sheet whose caption does not print whole inside its label on paper of the
// given resolution: generated, replayed as the printing does, and compared run by run. A run
// belongs to the text item whose rectangle holds its start nearest to that item's corner; a
// label without word wrap must print one line.
inline QStringList cutCaptions(vrn::TTiskoveSestavy& sheet, const vrn::Clock* clock, int dpi,
                               int* checked = nullptr) {
    TextPlaces gen;
    gen.setClock(clock);
    gen.Generate(sheet);
    const vrn::TVexoPageList& pages = gen.pages();
    const QSize sheetSize = pages.pageSize();
    const vrn::ReportPaper paper = vrn::reportPaper(sheet.Tiskarna);
    const QSize full = paper.size.sizePixels(dpi); // the printer's whole page
    // The paper size is upright even for landscape, so its sides are swapped here to match the
    // generated sheet.
    const QSize device = paper.orientation == QPageLayout::Landscape ? full.transposed() : full;
    // Each direction has its own factor, as both sizes are rounded to whole pixels. A device 1586
    // px wide for a 793 px sheet gives 2, so a label at 100 is looked for at 200.
    const double sx = double(device.width()) / sheetSize.width();
    const double sy = double(device.height()) / sheetSize.height();
    auto box = [&](const QRect& r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    QStringList cut;
    for (int p = 0; p < pages.count(); ++p) {
        // A new device for each page, so its runs belong to this page alone.
        TextRunDevice dev(device, dpi);
        {
            // The inner block ends the painter before the runs are read and before the device is
            // destroyed.
            QPainter painter(&dev);
            vrn::drawReportPage(painter, pages.page(p), sheetSize,
                                QRectF(QPointF(0, 0), QSizeF(device)));
        }
        // Each run to its item.
        std::vector<std::vector<TextRunDevice::Run>> runsOf(gen.places.size());
        for (const auto& r : dev.runs) {
            // The half pixel lets a run that rounding put just before its item's edge still count
            // as inside: 99.7 against an edge at 100 becomes 100.2.
            const QPointF start = r.rect.topLeft() + QPointF(0.5, 0.5);
            // An index equal to the size means that no item has been found yet.
            size_t best = gen.places.size();
            qreal bestDistance = 0;
            for (size_t i = 0; i < gen.places.size(); ++i) {
                if (gen.places[i].page != p + 1)
                    continue;
                const QRectF b = box(gen.places[i].rect);
                if (!b.contains(start))
                    continue;
                // Rectangles may overlap, so the nearest top left corner decides: a start 5 px
                // right and 3 px below counts as 8. On a tie the earlier item keeps the run.
                const qreal d = (start - b.topLeft()).manhattanLength();
                if (best == gen.places.size() || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            // A run that starts outside all items is dropped. The label it came from then lacks
            // that text and is reported.
            if (best < gen.places.size())
                runsOf[best].push_back(r);
        }
        for (size_t i = 0; i < gen.places.size(); ++i) {
            const auto& place = gen.places[i];
            // Items that are not labels are left out only here. They took part in the matching
            // above, so that their runs are not credited to a label nearby.
            if (place.page != p + 1 || !place.label || place.caption.trimmed().isEmpty())
                continue;
            // Counts on from the caller's value and is not reset, so the caller sets it to 0
            // first. It shows whether any label was compared at all.
            if (checked)
                ++*checked;
            // One device pixel of tolerance on each side absorbs rounding. Only the left and right
            // edges are used below.
            const QRectF slack = box(place.rect).adjusted(-1, -1, 1, 1);
            auto& mine = runsOf[i];
            // Tops are rounded before comparing, so pieces of one line that differ by a fraction,
            // such as 9.6 and 10.4, stay together and are ordered from left to right.
            std::sort(mine.begin(), mine.end(), [](const auto& a, const auto& b) {
                return std::pair(qRound(a.rect.top()), a.rect.left()) <
                       std::pair(qRound(b.rect.top()), b.rect.left());
            });
            QStringList lines;
            int lastTop = INT_MIN;
            bool outside = false;
            for (const auto& r : mine) {
                // A new top starts a new line. lastTop begins at INT_MIN, so the first run opens a
                // line and lines.last() has something to return.
                if (qRound(r.rect.top()) != lastTop)
                    lines << QString();
                lastTop = qRound(r.rect.top());
                lines.last() += r.text;
                outside = outside || r.rect.left() < slack.left() || r.rect.right() > slack.right();
            }
            // Lines are joined with a space and folded, so a caption wrapped between two words
            // still equals the original. A label without runs gives an empty text, which differs
            // from its caption and is reported.
            const QString printed = lines.join(QLatin1Char(' ')).simplified();
            if (printed != place.caption.simplified() || outside ||
                (!place.wordWrap && lines.size() > 1))
                cut << QStringLiteral("%1 \"%2\" printed as \"%3\"%4")
                           .arg(place.name, place.caption, lines.join(QStringLiteral(" | ")),
                                outside ? QStringLiteral(" past its edge") : QString());
        }
    }
    return cut;
}
