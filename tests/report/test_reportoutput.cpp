/*
 * Checks the steps that carry a finished report to paper, to a printer port or to picture files.
 * The helpers are called directly with small inputs: a paper setting, a port name, ten numbered
 * lines, two recorded pages. Whatever writes does so into a temporary directory and is judged by
 * reading the files back. Paths in a directory that does not exist must end in an Error exception.
 */
#include "base/Error.h"
#include "report/ReportModel.h"
#include "report/ReportOutput.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

// Report output without a window: paper, ports, page spans, port writing, pictures.
class TestReportOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paper_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("millimetres");
        QTest::newRow("A4 portrait") << int(TVexoPageSize::A4) << false << QSizeF(210, 297);
        // The size stays in its upright form, 297 by 420, even for landscape. The turn is carried
        // by the orientation alone, so code that needs the real width has to swap the sides
        // itself.
        QTest::newRow("A3 landscape") << int(TVexoPageSize::A3) << true << QSizeF(297, 420);
        QTest::newRow("B5") << int(TVexoPageSize::B5) << false << QSizeF(176, 250);
    }
    void paper() {
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, millimetres);
        TTiskarna t;
        t.setVelikost_Listu(TVexoPageSize(size));
        t.setOrientace(landscape ? poLandscape : poPortrait);
        const ReportPaper p = reportPaper(t);
        // Both sizes are rounded to whole millimetres, so a small fraction from a unit conversion
        // does not fail the row.
        QCOMPARE(p.size.size(QPageSize::Millimeter).toSize(), millimetres.toSize());
        QCOMPARE(p.orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    void ports_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        QTest::newRow("LPT1") << "LPT1"
                              << "/dev/lp0";
        // Case and a trailing colon do not matter, and the device number is one lower than the
        // port number: lpt3: becomes /dev/lp2.
        QTest::newRow("lpt3 with colon") << "lpt3:"
                                         << "/dev/lp2";
        QTest::newRow("PRN") << "PRN"
                             << "/dev/lp0";
        // Only a single digit counts as a port number. LPT10 must come back unchanged, neither as
        // /dev/lp9 nor as LPT1 with something after it.
        QTest::newRow("LPT10 is a name") << "LPT10"
                                         << "LPT10";
        QTest::newRow("a path") << "/tmp/tiskarna"
                                << "/tmp/tiskarna";
    }
    void ports() {
        QFETCH(QString, port);
        QFETCH(QString, device);
        QCOMPARE(portDevice(port), device);
    }

    void pageSpans_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("lines");
        // Ten lines, three to a page: pages 1-3 full, page 4 holds one line.
        QTest::newRow("middle pages") << 2 << 3 << QStringList{"4", "5", "6", "7", "8", "9"};
        QTest::newRow("last short page") << 4 << 4 << QStringList{"10"};
        QTest::newRow("clipped to the count") << 3 << 99 << QStringList{"7", "8", "9", "10"};
        QTest::newRow("before the first") << -5 << 1 << QStringList{"1", "2", "3"};
        // The text has only four pages, so a span from 5 to 6 must clip to an empty one and give
        // no lines, not the last page again.
        QTest::newRow("nothing left") << 5 << 6 << QStringList{};
    }
    void pageSpans() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, lines);
        QStringList text;
        for (int i = 1; i <= 10; ++i)
            text.append(QString::number(i));
        QCOMPARE(linesOfPages(text, 3, clipPages(first, last, 4)), lines);
    }

    void portGetsWindows1250Lines() {
        QTemporaryDir dir;
        const QString port = dir.filePath("lp");
        // Creates an empty file to act as the device. The temporary QFile closes it again at the
        // end of the statement, before the lines are written.
        QFile(port).open(QIODevice::WriteOnly);
        int steps = 0;
        writeLinesToPort({QStringLiteral("Příliš"), QStringLiteral("žluťoučký")}, port,
                         [&](int) { ++steps; });
        QFile f(port);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each Czech letter is a single byte in Windows-1250, such as F8 for ř and 9E for ž, where
        // UTF-8 would use two. Each line ends in CR LF, the last one included.
        QCOMPARE(f.readAll(), QByteArray("P\xf8\xed\x6c\x69\x9a\r\n\x9elu\x9dou\xe8k\xfd\r\n"));
        QCOMPARE(steps, 2);
        QVERIFY_THROWS_EXCEPTION(Error, writeLinesToPort({"x"}, dir.filePath("chybi/lp")));
    }

    void pagesAsPicturesWithoutAWindow() {
        QTemporaryDir dir;
        std::vector<QPicture> pages(2);
        for (size_t i = 0; i < pages.size(); ++i) {
            // The painter lives for one pass of the loop, and its destruction ends the recording,
            // so each picture is complete before it is exported.
            QPainter p(&pages[i]);
            p.fillRect(QRect(0, 0, 50, 40 + int(i) * 10), Qt::black);
        }
        ScriptedDialogs dialogs;
        int lastStep = 0;
        // With false each page gets its own file, named after the given one with a five-digit page
        // number from 00001.
        exportPageImages(pages, QSize(100, 80), dir.filePath("list.png"), false, dialogs,
                         [&](int p, int) { lastStep = p; });
        QCOMPARE(lastStep, 2);
        const QImage second(dir.filePath("list_00002.png"));
        QCOMPARE(second.size(), QSize(100, 80));
        // Row 45 is black only on page 2, which is filled down to row 49, while page 1 stops at
        // 39. This proves that the files are in page order.
        QCOMPARE(QColor(second.pixel(10, 45)), QColor(Qt::black)); // page 2 is the taller one
        // Column 60 lies to the right of the 50 px fill, so it shows the background, which must be
        // white and not transparent or black.
        QCOMPARE(QColor(second.pixel(60, 10)), QColor(Qt::white));
        QVERIFY(QFile::exists(dir.filePath("list_00001.png")));

        exportPageImages(pages, QSize(100, 80), dir.filePath("vse.bmp"), true, dialogs);
        // With true all pages go into one picture, one below the other: 2 * 80 = 160 high.
        QCOMPARE(QImage(dir.filePath("vse.bmp")).size(), QSize(100, 160));

        QVERIFY_THROWS_EXCEPTION(
            Error,
            exportPageImages(pages, QSize(100, 80), dir.filePath("chybi/a.png"), true, dialogs));
    }
};

QTEST_MAIN(TestReportOutput)
#include "test_reportoutput.moc"
