// Report engine benchmark: a list sheet (page header, page footer, a detail band of six data
// texts) over 10,000 and 100,000 records, held against drawing the same texts straight into
// page pictures without the engine; then the program's own cash list over a cash book of
// 10,000 records, held against straight drawing of its rows and texts, and its PDF.
// Usage: bench_report <workdir>

#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "data/Database.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"
#include "report/ReportEngine.h"
#include "report/TableDataSet.h"
#include "reports/Catalogue.h"
#include "reports/ReportFiles.h"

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

// Finds the line of the Linux process status that begins with key and returns its number in KB.
// The key includes the colon: for "VmRSS:" a rest of "  51234 kB" is trimmed, split at the blank
// and gives 51234. If the status cannot be opened or has no such line, the result is -1.
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The loop variable hides the function line() of BenchSupport.h inside this loop.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The values follow from the record number alone, so each call with the same n gives the same
// data. Record 30 gets number 1030, position "V opravě" (30 % 4 = 2), date 03.03.2008 (1 + 30 %
// 28), rate 130,00 and deposit 1030,00. The remainder by 28 keeps the day valid. Values are given
// in the order of the fields.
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

// Place of one detail text, relative to the left edge of the band.
struct Column {
    const char* field;
    int left, width;
};
// Used by the engine's sheet and by the straight drawing alike, so both put the same fields at the
// same places. The straight drawing counts to a fixed six, which has to change together with this
// list.
const Column columns[] = {{"Ev_cislo", 8, 65},     {"Popis", 80, 300},     {"Poloha", 385, 90},
                          {"Pujceno_do", 480, 90}, {"Sazba_den", 575, 55}, {"Kauce", 635, 60}};

// Builds the sheet in its constructor and keeps plain pointers to the data set in the sheet and in
// each detail text. The data set must therefore outlive the ListSheet.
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
            // Looks the field up by the DataField set above, so that assignment has to come first.
            // Numbers and amounts are right-aligned as makeRecords declares them; the straight
            // drawing starts each text at the left edge instead.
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
    // Field positions are looked up once before the loop, so the straight drawing spends no time
    // on names for each record.
    int fields[6];
    for (int i = 0; i < 6; ++i)
        fields[i] = ds.fieldIndex(QLatin1String(columns[i].field));
    QPainter p;
    // Starting with a full page makes the first record open the first page. 10,000 records give
    // 228 pages, the last one partly filled; without records no page is made and the result is
    // empty.
    int row = 44;
    for (ds.first(); !ds.eof(); ds.next()) {
        if (row == 44) {
            // A painter must end on one picture before it can begin on the next, and a recording
            // is complete only after end().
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
        // The point given to drawText is the baseline, hence the ascent. 83 is the top margin of
        // 37 plus the header band of 46, 22 the height of the detail band and 2 the offset of its
        // texts. The last row, 43, starts at 1031 and stays above the footer at 1070.
        const int y = 83 + row * 22 + 2 + ascent;
        for (int i = 0; i < 6; ++i)
            p.drawText(QPoint(56 + columns[i].left, y), ds.displayText(fields[i]));
        ++row;
    }
    // Closes the last page; without records the painter was never started.
    if (p.isActive())
        p.end();
    return pages;
}

// ---- The cash list --------------------------------------------------------------------------

// A program directory with a sample database of 10,000 cash records, made once.
QString cashBookDir(const QString& work) {
    // The path ends with a slash, because callers and TDM append names such as DATA/ directly.
    QString dir = work + QStringLiteral("/cash-10k/");
    if (QFile::exists(dir + QStringLiteral("DATA/complete")))
        return dir;
    QDir(dir).removeRecursively();
    {
        // The block ends the database's life before the mark is written, so the mark stands for a
        // finished sample. Only the existence of the mark is tested; it stays empty.
        Database db(dir + QStringLiteral("DATA/"));
        DemoOptions o;
        o.contracts = 2000;
        o.cash = 10000;
        o.today = QDate(2026, 12, 15);
        generateDemoData(db, o);
    }
    QFile done(dir + QStringLiteral("DATA/complete"));
    done.open(QIODevice::WriteOnly);
    return dir;
}

// The cash list's rows and texts drawn straight into page pictures: the same page geometry,
// header, detail texts with the grey note field, footer and summary of seven totals, read
// through the same data set the sheet reads.
std::vector<std::unique_ptr<QPicture>> straightCashList(Table& cash) {
    TableDataSet ds(cash);
    const char* const names[] = {"Datum_cas", "Typ_transakce", "Smlouva",
                                 "Uzivatel",  "Suma_vc",       "Poznamka"};
    // The sixth text, the note, has the same left edge as the user name but lies 16 lower. That
    // second line is why a record takes 34 in height.
    const int lefts[] = {5, 150, 281, 400, 580, 400};
    const int tops[] = {0, 0, 0, 0, 0, 16};
    int fields[6];
    for (int i = 0; i < 6; ++i)
        fields[i] = ds.fieldIndex(QLatin1String(names[i]));
    const int type = ds.fieldIndex(QStringLiteral("Typ_transakce"));
    const QFont font = ReportFont(QStringLiteral("Courier New"), 12).toQFont();
    const QFont small = ReportFont(QStringLiteral("Courier New"), 9).toQFont();
    const QFont title = ReportFont(QStringLiteral("Courier New"), 16, true).toQFont();
    const QFont sums = ReportFont(QStringLiteral("Courier New"), 15, true).toQFont();
    const int ascent = QFontMetrics(font).ascent();
    const QColor grey(0xE4, 0xE4, 0xE4);
    // Gives a body from 87 to 1064, which is 977 high and holds 28 records of 34. A cash book of
    // 10,000 records thus needs 358 pages, with 4 records and the summary on the last.
    const int left = 56, top = 37, bodyTop = top + 50, footTop = 1121 - 37 - 20;
    std::vector<std::unique_ptr<QPicture>> pages;
    QPainter p;
    // Starting at the footer makes the first record open a page. With an empty cash book the check
    // before the summary does it, so at least one page is made in either case.
    int y = footTop;
    qint64 totals[7] = {};
    // The index ties kinds, captions and totals together. Entry 0 is the sum over all records and
    // has no kind; the names are in capitals because the record's type is converted with toUpper
    // before the comparison.
    const QString kinds[7] = {{},
                              QStringLiteral("PŘIJATÁ KAUCE"),
                              QStringLiteral("VRÁCENÁ KAUCE"),
                              QStringLiteral("TRŽBA"),
                              QStringLiteral("PRODEJ"),
                              QStringLiteral("VKLAD"),
                              QStringLiteral("VÝBĚR")};
    const char* const captions[7] = {"Výsledek součtu pokladních transakcí:",
                                     "Součet přijatých kaucí:",
                                     "Součet vydaných kaucí:",
                                     "Součet tržeb:",
                                     "Součet prodejů:",
                                     "Součet vkladů:",
                                     "Součet výběrů:"};
    // Ends the page in progress, starts the next with header and footer, and sets y to the top of
    // the body. It leaves the normal font selected, which the record rows rely on, as they set no
    // font themselves.
    const auto newPage = [&] {
        if (p.isActive())
            p.end();
        pages.push_back(std::make_unique<QPicture>());
        p.begin(pages.back().get());
        p.fillRect(0, 0, 793, 1121, Qt::white);
        p.fillRect(left + 1, top + 24, 698, 20, grey);
        p.setFont(title);
        p.drawText(QPoint(left + 150, top + 18),
                   QStringLiteral("Přehled pokladních transakcí ke dni: 15.12.2026"));
        p.setFont(font);
        for (auto [x, text] : {std::pair{5, "Datum a čas:"}, std::pair{150, "Transakce:"},
                               std::pair{280, "Smlouva:"}, std::pair{400, "Zaúčtoval / poznámka:"},
                               std::pair{580, "Částka:"}})
            p.drawText(QPoint(left + x, top + 25 + ascent), QString::fromUtf8(text));
        p.setFont(small);
        p.drawText(QPoint(left + 400, footTop + 14), ReportCatalogue::printedByLine());
        p.setFont(font);
        y = bodyTop;
    };
    for (ds.first(); !ds.eof(); ds.next()) {
        // A record is never split: the 28th starts at 1005 and ends at 1039, and the next would
        // reach 1073, past 1064.
        if (y + 34 > footTop)
            newPage();
        // The grey field goes first, otherwise it would cover the note drawn over it.
        p.fillRect(left + 400, y + 16, 290, 15, grey);
        for (int i = 0; i < 6; ++i)
            p.drawText(QPoint(left + lefts[i], y + tops[i] + ascent), ds.displayText(fields[i]));
        // Turns the amount into whole ten-thousandths before adding, 152.5 becoming 1525000.
        // Rounding removes the error of the binary fraction, and the integer sums then stay exact
        // over all records.
        const qint64 x = qRound64(ds.value(fields[4]).toDouble() * 10000);
        const QString t = ds.value(type).toString().toUpper();
        totals[0] += x;
        // A record adds to the overall sum and to at most one kind. Index 3 also takes the
        // transferred takings, and a type not in the list counts in the overall sum alone.
        for (int k = 1; k < 7; ++k)
            if (t == kinds[k] || (k == 3 && t == QStringLiteral("TRŽBA PŘEVOD")))
                totals[k] += x;
        y += 34;
    }
    // The summary is kept in one piece. It needs 180, so it moves to a new page when the records
    // end below 884; a page with all 28 records ends at 1039 and is such a case.
    if (y + 180 > footTop)
        newPage();
    p.fillRect(left, y, 699, 180, QColor(0xFF, 0x80, 0x00));
    p.setFont(sums);
    for (int i = 0; i < 7; ++i) {
        // The overall result has index 0 but is printed last, at 155; the six kinds stand above it
        // at 25 to 125 in steps of 20.
        const int row = i == 0 ? 155 : 5 + 20 * i;
        p.drawText(QPoint(left + 16, y + row + ascent), QString::fromUtf8(captions[i]));
        p.drawText(QPoint(left + 430, y + row + ascent),
                   Money::fromStored(totals[i]).totalText() + QStringLiteral(" Kč"));
    }
    // Needs no check for an active painter, since the summary has a page in any case.
    p.end();
    return pages;
}

void cashListBenchmark(const QString& work) {
    const QString dir = cashBookDir(work);
    UnattendedDialogs dialogs(No);
    RecordingInfoWindow info;
    NullEventPump pump;
    SystemClock clock;
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    Table& cash = *dm.tabKasa;
    // The engine and the straight drawing read the same table, so without the filter both go
    // through the whole cash book.
    cash.setFiltered(false);
    ReportCatalogue catalogue(dm);
    TTiskoveSestavy& sheet = *catalogue.sheet(QStringLiteral("Sest_SeznamTransakci"));
    std::vector<double> engineMs, straightMs;
    GeneratedPages generated;
    size_t straightPages = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        // Totals collected in one run must not carry over into the summary of the next. The reset
        // is part of the measured time.
        catalogue.resetTotals();
        generated = generateReportPages(sheet, &clock);
        engineMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // The pages are released at the end of this statement, so their release counts in the
        // straight time.
        straightPages = straightCashList(cash).size();
        straightMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const auto pages = generated.pages.size();
    std::printf("report cash list: %lld records, %zu pages (straight drawing %zu); engine %.0f ms, "
                "straight drawing %.0f ms (medians of 5)\n",
                static_cast<long long>(cash.recordCount()), pages, straightPages, median(engineMs),
                median(straightMs));
    std::printf("report cash list ratio: %.2f\n", median(engineMs) / median(straightMs));

    std::vector<double> pdfMs;
    const QString file = work + QStringLiteral("/bench_cash_list.pdf");
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        // Writes the pages kept from the last engine run, so the PDF time holds no generating.
        // Each run writes to the same name, and the size is read before the file is removed.
        writeReportPdf(generated.pages, generated.sheetSize, reportPaper(sheet.Tiskarna),
                       QStringLiteral("Seznam transakcí..."), file);
        pdfMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const qint64 bytes = QFileInfo(file).size();
    std::printf("report cash list PDF: %zu pages in %.0f ms (median of 3), %lld KB, %.1f KB a "
                "page\n",
                pages, median(pdfMs), bytes / 1024, bytes / 1024.0 / double(pages));
    QFile::remove(file);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Called before the first font is made, so the engine and the straight drawing get their fonts
    // under the same conditions.
    installFontSubstitutes();
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QDir().mkpath(work);

    // Overhead on the 10,000-record list, median of several runs of each; run between the
    // memory measurements so that the heap it leaves behind does not hide their growth.
    auto ds10 = makeRecords(10000);
    std::vector<double> engineMs, straightMs;
    int pages10 = 0;
    // Fills engineMs and straightMs, which the final overhead line reads. It has to run before
    // that line: median returns -1 for an empty list, and the ratio of two such values would print
    // a plausible 1.00.
    auto runOverhead = [&] {
        // Overhead on the 10,000-record list, median of several runs of each.
        for (int run = 0; run < 5; ++run) {
            {
                // The sheet is built before the timer starts, so only generating the pages is
                // measured.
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
                // The times are comparable only if both ways split the records into the same
                // number of pages, hence the warning.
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
        // The records and the sheet exist before the first memory reading, so their memory is not
        // part of the growth reported for the pages.
        auto ds = makeRecords(n);
        ListSheet l(ds.get());
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        TVexoWMFGenerator g;
        g.Generate(l.sheet);
        const double ms = t.nsecsElapsed() / 1e6;
        // The pages are held in a variable of their own while memory is read again; if they were
        // released first, the growth would not show them.
        TVexoPageList pages = g.takePages();
        const long after = statusKb("VmRSS:");
        qint64 bytes = 0;
        // Sums the recorded data alone. The resident growth printed next to it also contains what
        // the heap and the generator hold.
        for (int i = 0; i < pages.count(); ++i)
            bytes += pages.page(i).size();
        std::printf("%d records: recorded pictures %.1f KB a page\n", n,
                    bytes / 1024.0 / pages.count());
        // VmHWM is the highest value since the program started, so the figure for 100,000 records
        // also covers everything that ran before.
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
            // All pages stand one below the other in a single image. At 793 x 1121 a page, 100
            // pages make 112,100 lines and about 178 MB with two bytes a pixel; 32 bits would
            // double that.
            QImage img(ps.width(), ps.height() * count, QImage::Format_RGB16);
            // A new QImage has undefined content, so it needs a background before anything is
            // drawn.
            img.fill(Qt::white);
            {
                // The block ends the painter before the image is saved. Page i starts at i times
                // the page height, page 2 of height 1121 at 2242.
                QPainter p(&img);
                for (int i = 0; i < count; ++i)
                    pages.drawPage(p, i, QRectF(0, i * ps.height(), ps.width(), ps.height()));
            }
            // Includes allocating and filling the image. The timer runs on, so the first figure
            // printed below covers drawing and saving together.
            const double drawMs = te.nsecsElapsed() / 1e6;
            const QString file = work + QStringLiteral("/bench_report.png");
            // For PNG a quality of 0 asks Qt for the strongest compression: a small file at the
            // price of time.
            const bool ok = img.save(file, "PNG", 0);
            std::printf("PNG export of the first %d pages into one file: %.0f ms (drawing %.0f "
                        "ms), %s, %lld KB\n",
                        count, te.nsecsElapsed() / 1e6, drawMs, ok ? "saved" : "NOT SAVED",
                        QFileInfo(file).size() / 1024);
            QFile::remove(file);
        }
    }
    // Fixed text for comparison, not a measurement of this run.
    std::printf("reference: a plain one-picture-per-page loop, 0.3 s and 34 MB for 10,000\n");
    std::printf("report engine overhead: %.2f\n", median(engineMs) / median(straightMs));
    // Comes after the memory figures, so the database and its pages do not enter them.
    cashListBenchmark(work);
    return 0;
}
