// Report engine benchmark: a list sheet (page header, page footer, a detail band of six data
// texts) over 10,000 and 100,000 records, held against drawing the same texts straight into
// page pictures without the engine. Usage: bench_report <workdir>

#include "BenchSupport.h"
#include "report/ReportEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vrn;

namespace {

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

std::unique_ptr<MemoryDataSet> makeRecords(int n) {
    auto ds = std::make_unique<MemoryDataSet>(
        QStringLiteral("DSSklad"), std::vector<MemoryDataSet::Field>{{"Ev_cislo", taRightJustify},
                                                                     {"Popis"},
                                                                     {"Poloha"},
                                                                     {"Pujceno_do"},
                                                                     {"Sazba_den", taRightJustify},
                                                                     {"Kauce", taRightJustify}});
    const QStringList positions = {"Na skladě", "Zapůjčeno", "V opravě", "Vyřazeno"};
    for (int i = 0; i < n; ++i)
        ds->addRecord({QString::number(1000 + i),
                       QStringLiteral("Vrtací kladivo Bosch GBH %1").arg(i % 97), positions[i % 4],
                       QStringLiteral("%1.03.2008").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                       QStringLiteral("%1,00").arg(100 + i % 400),
                       QStringLiteral("%1,00").arg(1000 + i % 4000)});
    return ds;
}

struct Column {
    const char* field;
    int left, width;
};
const Column columns[] = {{"Ev_cislo", 8, 65},     {"Popis", 80, 300},     {"Poloha", 385, 90},
                          {"Pujceno_do", 480, 90}, {"Sazba_den", 575, 55}, {"Kauce", 635, 60}};

struct ListSheet {
    TTiskoveSestavy sheet;
    explicit ListSheet(MemoryDataSet* ds) {
        const ReportFont font(QStringLiteral("Courier New"), 12);
        sheet.Zdroj_dat = ds;
        TPruhReportu* foot = sheet.addBand(rbZapatiStranky, 19, QStringLiteral("Zapati"));
        auto* by = foot->add<TLabel>();
        by->Caption = QStringLiteral("Vytištěno programem VRN.");
        by->Left = 183;
        by->Top = 2;
        by->Width = 512;
        by->Height = 12;
        by->Alignment = taRightJustify;
        by->Font = ReportFont(QStringLiteral("Courier New"), 9);
        TPruhReportu* head = sheet.addBand(rbZahlaviStranky, 46, QStringLiteral("Zahlavi"));
        auto* title = head->add<TSystemovaData>();
        title->Caption = QStringLiteral("Seznam zboží ke dni: ");
        title->Left = 10;
        title->Width = 680;
        title->Height = 20;
        title->Alignment = taCenter;
        title->Font = ReportFont(QStringLiteral("Courier New"), 13, true);
        TPruhReportu* detail = sheet.addBand(rbDetaily, 22, QStringLiteral("Detaily"));
        for (const Column& c : columns) {
            auto* t = detail->add<TDBText>();
            t->DataSource = ds;
            t->DataField = QLatin1String(c.field);
            t->Left = c.left;
            t->Top = 2;
            t->Width = c.width;
            t->Height = 17;
            t->Alignment = ds->fieldAlignment(ds->fieldIndex(t->DataField));
            t->Font = font;
        }
    }
};

// The same texts drawn straight: one picture per page, 44 rows a page.
std::vector<std::unique_ptr<QPicture>> straight(MemoryDataSet& ds) {
    std::vector<std::unique_ptr<QPicture>> pages;
    const QFont font = ReportFont(QStringLiteral("Courier New"), 12).toQFont();
    const QFont small = ReportFont(QStringLiteral("Courier New"), 9).toQFont();
    const QFont bold = ReportFont(QStringLiteral("Courier New"), 13, true).toQFont();
    const int ascent = QFontMetrics(font).ascent();
    int fields[6];
    for (int i = 0; i < 6; ++i)
        fields[i] = ds.fieldIndex(QLatin1String(columns[i].field));
    QPainter p;
    int row = 44;
    for (ds.first(); !ds.eof(); ds.next()) {
        if (row == 44) {
            if (p.isActive())
                p.end();
            pages.push_back(std::make_unique<QPicture>());
            p.begin(pages.back().get());
            p.fillRect(0, 0, 793, 1121, Qt::white);
            p.setFont(small);
            p.drawText(QPoint(500, 1070), QStringLiteral("Vytištěno programem VRN."));
            p.setFont(bold);
            p.drawText(QPoint(200, 50), QStringLiteral("Seznam zboží ke dni: 05.03.2008"));
            p.setFont(font);
            row = 0;
        }
        const int y = 83 + row * 22 + 2 + ascent;
        for (int i = 0; i < 6; ++i)
            p.drawText(QPoint(56 + columns[i].left, y), ds.displayText(fields[i]));
        ++row;
    }
    if (p.isActive())
        p.end();
    return pages;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    installFontSubstitutes();
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QDir().mkpath(work);

    // Overhead on the 10,000-record list, median of several runs of each; run between the
    // memory measurements so that the heap it leaves behind does not hide their growth.
    auto ds10 = makeRecords(10000);
    std::vector<double> engineMs, straightMs;
    int pages10 = 0;
    auto runOverhead = [&] {
        // Overhead on the 10,000-record list, median of several runs of each.
        for (int run = 0; run < 5; ++run) {
            {
                ListSheet l(ds10.get());
                QElapsedTimer t;
                t.start();
                TVexoWMFGenerator g;
                g.Generate(l.sheet);
                engineMs.push_back(t.nsecsElapsed() / 1e6);
                pages10 = g.pages().count();
            }
            {
                QElapsedTimer t;
                t.start();
                auto pages = straight(*ds10);
                straightMs.push_back(t.nsecsElapsed() / 1e6);
                if (int(pages.size()) != pages10)
                    std::printf("warning: straight drawing made %zu pages, the engine %d\n",
                                pages.size(), pages10);
            }
        }
        const double e10 = median(engineMs), s10 = median(straightMs);
        std::printf("10,000 records: %d pages; engine %.0f ms (%.0f pages/s), straight drawing "
                    "%.0f ms (%.0f pages/s)\n",
                    pages10, e10, pages10 / e10 * 1000, s10, pages10 / s10 * 1000);
    };

    // Memory and speed on 10,000 and 100,000 records, pages held as the viewer holds them.
    for (int n : {10000, 100000}) {
        if (n == 100000) {
            runOverhead();
        }
        auto ds = makeRecords(n);
        ListSheet l(ds.get());
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        TVexoWMFGenerator g;
        g.Generate(l.sheet);
        const double ms = t.nsecsElapsed() / 1e6;
        TVexoPageList pages = g.takePages();
        const long after = statusKb("VmRSS:");
        qint64 bytes = 0;
        for (int i = 0; i < pages.count(); ++i)
            bytes += pages.page(i).size();
        std::printf("%d records: recorded pictures %.1f KB a page\n", n,
                    bytes / 1024.0 / pages.count());
        std::printf("%d records: %d pages in %.0f ms (%.0f pages/s); resident +%ld KB for the "
                    "pages (%.1f KB a page), peak %ld KB\n",
                    n, pages.count(), ms, pages.count() / ms * 1000, after - before,
                    double(after - before) / pages.count(), statusKb("VmHWM:"));
        if (n == 10000) {
            // One-file PNG export of the first 100 pages, 16 bits a pixel.
            const int count = std::min(100, pages.count());
            const QSize ps = pages.pageSize();
            QElapsedTimer te;
            te.start();
            QImage img(ps.width(), ps.height() * count, QImage::Format_RGB16);
            img.fill(Qt::white);
            {
                QPainter p(&img);
                for (int i = 0; i < count; ++i)
                    pages.drawPage(p, i, QRectF(0, i * ps.height(), ps.width(), ps.height()));
            }
            const double drawMs = te.nsecsElapsed() / 1e6;
            const QString file = work + QStringLiteral("/bench_report.png");
            const bool ok = img.save(file, "PNG", 0);
            std::printf("PNG export of the first %d pages into one file: %.0f ms (drawing %.0f "
                        "ms), %s, %lld KB\n",
                        count, te.nsecsElapsed() / 1e6, drawMs, ok ? "saved" : "NOT SAVED",
                        QFileInfo(file).size() / 1024);
            QFile::remove(file);
        }
    }
    std::printf("reference: a plain one-picture-per-page loop, 0.3 s and 34 MB for 10,000\n");
    std::printf("report engine overhead: %.2f\n", median(engineMs) / median(straightMs));
    return 0;
}
