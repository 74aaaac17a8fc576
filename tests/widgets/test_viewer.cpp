/*
 * Drives a TZobrazeniReportu report viewer through its public calls and checks what comes out:
 * events, on-screen pixels, image files, PDFs, text exports and dialog messages. Tests about
 * viewing and page output feed it pages of known colours through Fixture, while those that need
 * real report content build a small sheet with SheetFixture and let the viewer generate from it.
 * TestDialogs stands in for the user, so a print answer has to be queued before PrintReport is
 * called. Output goes below one temporary directory shared by the tests, each using names of its
 * own. Geometry is checked by comparing the bounding boxes of dark pixels between two renderings
 * of the same page.
 */
#include "base/CzechText.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "report/ReportEngine.h"
#include "widgets/ZobrazeniReportu.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <deque>
#include <functional>

using namespace vrn;

namespace {

// Records every message; print dialogs are answered by queued handlers that may change the
// printer as the user would (range, output file).
class TestDialogs final : public Dialogs {
public:
    struct Msg {
        MessageKind kind;
        QString text;
    };
    using PrintAnswer = std::function<bool(QPrinter*)>;

    // The answer is Ok whatever buttons were offered, so the code under test carries on without
    // waiting; tests look at the stored kind and text afterwards.
    Button message(MessageKind kind, const QString& text, Buttons, const QString&) override {
        messages.push_back({kind, text});
        return Ok;
    }
    bool inputBox(const QString&, const QString&, QString&) override { return unexpected(); }
    QString openFileName(const QString&, const QString&, const QString&) override {
        unexpected();
        return {};
    }
    QString saveFileName(const QString&, const QString&, const QString&) override {
        unexpected();
        return {};
    }
    QString directory(const QString&, const QString&) override {
        unexpected();
        return {};
    }
    // The false from unexpected() converts to 0 as the modal result.
    int showModal(QObject*) override { return unexpected(); }
    // The call is counted before anything is decided, so cancelled and setup-only dialogs show up
    // in printDialogs too. A setup-only call leaves the queue untouched, and an empty queue acts
    // like a user who cancels.
    bool printDialog(QPrinter* printer, bool setupOnly) override {
        ++printDialogs;
        if (setupOnly || answers.empty())
            return false;
        // The answer is taken off the queue before it runs, so a handler that led to another print
        // dialog would meet the next answer and not itself again.
        PrintAnswer a = answers.front();
        answers.pop_front();
        return a(printer);
    }

    bool unexpected() {
        ++unexpectedCalls;
        return false;
    }

    std::vector<Msg> messages;
    std::deque<PrintAnswer> answers;
    int printDialogs = 0;
    int unexpectedCalls = 0;
};

// Hues advance by 29 degrees a page and wrap at 360: page 1 has 29, page 2 has 58, page 13 has 377
// - 360 = 17. As 29 and 360 share no factor, a hue comes back only after 360 pages. Neighbouring
// pages differ far more than the tolerances given to near().
QColor pageColour(int p) {
    return QColor::fromHsv((p * 29) % 360, 255, 220);
}

// Pages that fill the sheet with a colour of their own, so a picture shows which page it is.
std::vector<QPicture> colourPages(int n, QSize sheet) {
    // Page p sits at index p - 1, and n = 0 gives an empty list, which the tests use for a viewer
    // without pages.
    std::vector<QPicture> pages;
    for (int p = 1; p <= n; ++p) {
        QPicture pic;
        QPainter painter(&pic);
        painter.fillRect(QRect(QPoint(0, 0), sheet), pageColour(p));
        // Recording has to end before the picture is copied into the list, otherwise the copy
        // could lack the finished drawing commands.
        painter.end();
        pages.push_back(pic);
    }
    return pages;
}

// Compares channel by channel and ignores alpha. The tolerance is inclusive: with the default, 220
// against 211 still matches and 210 does not.
bool near(QColor a, QColor b, int tolerance = 9) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Bounding box of the dark pixels of an image.
QRect darkBox(const QImage& img) {
    // Starts as a null rectangle, which the union treats as nothing, so the first dark pixel sets
    // the box. An image without dark pixels returns the null box, for which isValid() is false.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Empty when box b lies within the given distances of box a on each edge; otherwise both boxes.
QString boxMismatch(const QRect& a, const QRect& b, int left, int top, int right, int bottom) {
    // The four limits are separate and inclusive, given in the order left, top, right, bottom.
    // QRect's right and bottom are the last pixels inside the box, so a one-pixel box has left
    // equal to right.
    if (qAbs(a.left() - b.left()) <= left && qAbs(a.top() - b.top()) <= top &&
        qAbs(a.right() - b.right()) <= right && qAbs(a.bottom() - b.bottom()) <= bottom)
        return {};
    return QStringLiteral("%1,%2-%3,%4 against %5,%6-%7,%8")
        .arg(a.left())
        .arg(a.top())
        .arg(a.right())
        .arg(a.bottom())
        .arg(b.left())
        .arg(b.top())
        .arg(b.right())
        .arg(b.bottom());
}

// Returns -1 when the file cannot be opened, which keeps a missing PDF apart from one in which no
// page is found.
int pdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    // Counts page objects in the raw bytes. The character after "/Type /Page" is part of each
    // pattern because the page tree node is written "/Type /Pages" and would otherwise be counted
    // as a page. This relies on the page dictionaries being stored as plain text, not in
    // compressed streams.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page ") + pdf.count("/Type /Page/") +
                            pdf.count("/Type /Page>"));
}

// A sheet over n records whose detail band (300 pixels) fits three times on an A4 page.
struct SheetFixture {
    // Declared before the sheet, which keeps pointers to it: members are destroyed in reverse
    // order, so the sheet goes first and never outlives its data.
    MemoryDataSet records{QStringLiteral("Zaznamy"),
                          {{QStringLiteral("Popis"), taLeftJustify, QString()}}};
    TTiskoveSestavy sheet;

    // Record texts are numbered from 1, so SheetFixture(4) ends with "Položka č. 4", a text the
    // export tests search for. With three bands to a page, 10 records need 4 pages.
    explicit SheetFixture(int n) {
        for (int i = 1; i <= n; ++i)
            records.addRecord({QStringLiteral("Položka č. %1").arg(i)});
        sheet.Zdroj_dat = &records;
        TPruhReportu* band = sheet.addBand(rbDetaily, 300, QStringLiteral("Detaily"));
        auto* text = band->add<TDBText>();
        text->DataSource = &records;
        // Has to be the name of the column declared in records, since the text is bound to its
        // data by this name.
        text->DataField = QStringLiteral("Popis");
        text->Left = 10;
        text->Width = 200;
        text->Font = ReportFont(QStringLiteral("Courier New"), 16);
    }
};

} // namespace

// QtTest runs each private slot as a test; a slot whose name ends in _data only supplies the rows
// for the slot of the same name without that ending.
class TestViewer : public QObject {
    Q_OBJECT

    struct Fixture {
        // Has to come before the viewer, which is constructed with a reference to it and is
        // destroyed before it.
        TestDialogs dialogs;
        TZobrazeniReportu viewer{dialogs};
        QProgressBar bar;
        QList<int> pageEvents, zoomEvents, printEvents, beforeEvents, afterEvents;

        // The handlers capture this, so a Fixture must stay where it was built and not be copied
        // or moved. They are installed before setPages, so events raised while the pages are
        // loaded are recorded as well.
        explicit Fixture(int pages, QSize sheet = QSize(200, 300)) {
            viewer.resize(600, 500);
            viewer.ProgressBar = &bar;
            viewer.OnPageChange = [this](TZobrazeniReportu*, int p) { pageEvents << p; };
            viewer.OnZoomChange = [this](TZobrazeniReportu*, int z) { zoomEvents << z; };
            viewer.OnPrint = [this](TZobrazeniReportu*, int p) { printEvents << p; };
            viewer.OnBeforePrint = [this](TZobrazeniReportu*, int p) { beforeEvents << p; };
            viewer.OnAfterPrint = [this](TZobrazeniReportu*, int p) { afterEvents << p; };
            viewer.setPages(colourPages(pages, sheet), sheet);
            // Painting a page on screen raises OnPrint too, as paintsCurrentPageCentred shows.
            // Anything noted during set-up is dropped so that the print tests can compare the
            // whole list.
            printEvents.clear();
        }
    };

private slots:
    // When initTestCase fails, QtTest runs none of the other tests, so they can rely on the
    // directory being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A number in the action column is passed to SetZoom, a word is a mouse click on the page. An
    // empty event list means that OnZoomChange must stay silent.
    void zoom_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QList<int>>("events");
        using L = QList<int>;
        // Values outside 25 to 400 are ignored, not moved to the nearest limit: 24 leaves the zoom
        // at 100, not at 25.
        QTest::newRow("below minimum") << 100 << "24" << 100 << L{};
        QTest::newRow("above maximum") << 100 << "401" << 100 << L{};
        QTest::newRow("same value") << 100 << "100" << 100 << L{};
        QTest::newRow("lowest") << 100 << "25" << 25 << L{25};
        QTest::newRow("highest") << 100 << "400" << 400 << L{400};
        QTest::newRow("left click zooms in") << 100 << "left" << 125 << L{125};
        QTest::newRow("right click zooms out") << 100 << "right" << 75 << L{75};
        QTest::newRow("middle click resets") << 250 << "middle" << 100 << L{100};
        QTest::newRow("left click at 400") << 400 << "left" << 400 << L{};
        QTest::newRow("right click at 25") << 25 << "right" << 25 << L{};
        // A click changes the zoom by 25, and 390 + 25 = 415 is above 400, so the step is dropped
        // as a whole and the zoom does not stop at 400.
        QTest::newRow("left click at 390") << 390 << "left" << 390 << L{};
    }
    void zoom() {
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(int, zoom);
        QFETCH(QList<int>, events);
        Fixture f(3);
        f.viewer.SetZoom(start);
        // Setting the start zoom may itself raise an event, for instance for 250, and that is not
        // part of the expected list.
        f.zoomEvents.clear();
        if (action == "left")
            QTest::mouseClick(f.viewer.pageDisplay(), Qt::LeftButton);
        else if (action == "right")
            QTest::mouseClick(f.viewer.pageDisplay(), Qt::RightButton);
        else if (action == "middle")
            QTest::mouseClick(f.viewer.pageDisplay(), Qt::MiddleButton);
        else
            f.viewer.SetZoom(action.toInt());
        QCOMPARE(f.viewer.Zoom(), zoom);
        QCOMPARE(f.zoomEvents, events);
        // The display grows with the page.
        const PageGeometry g = TZobrazeniReportu::pageGeometry(f.viewer.sheetSize(), zoom,
                                                               f.viewer.viewport()->size());
        // The geometry is worked out from the viewport size as it is after the zoom, so the
        // expected display size matches the state the widget is in now.
        QCOMPARE(f.viewer.pageDisplay()->size(), g.display);
    }

    // Each letter of ops is one call: N next, P prior, F first, L last. Only steps that change the
    // page are expected to raise OnPageChange: "NNN" from page 3 of 5 gives 4 and 5, and the third
    // call stays silent.
    void navigation_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("events");
        using L = QList<int>;
        QTest::newRow("next") << 1 << "N" << 2 << L{2};
        QTest::newRow("next on last") << 5 << "N" << 5 << L{};
        QTest::newRow("prior on first") << 1 << "P" << 1 << L{};
        QTest::newRow("prior") << 3 << "PP" << 1 << L{2, 1};
        QTest::newRow("first on first") << 1 << "F" << 1 << L{};
        QTest::newRow("last on last") << 5 << "L" << 5 << L{};
        QTest::newRow("first and last") << 3 << "LF" << 1 << L{5, 1};
        QTest::newRow("walk to the end") << 3 << "NNN" << 5 << L{4, 5};
    }
    void navigation() {
        QFETCH(int, start);
        QFETCH(QString, ops);
        QFETCH(int, page);
        QFETCH(QList<int>, events);
        Fixture f(5);
        // The event list is not cleared after this call, so the test also requires that ShowPage
        // raises no OnPageChange: "PP" from page 3 must give exactly 2 and 1.
        f.viewer.ShowPage(start);
        for (QChar op : ops) {
            switch (op.toLatin1()) {
            case 'N':
                f.viewer.NextPage();
                break;
            case 'P':
                f.viewer.PriorPage();
                break;
            case 'F':
                f.viewer.FirstPage();
                break;
            case 'L':
                f.viewer.LastPage();
                break;
            }
        }
        QCOMPARE(f.viewer.currentPage(), page);
        QCOMPARE(f.pageEvents, events);
    }

    // Page numbers run from 1 to PageCount. ShowPage(0) and ShowPage(6) on five pages must leave
    // page 4 in place, not move to the nearest valid page.
    void showPageIgnoresOutOfRange() {
        Fixture f(5);
        QCOMPARE(f.viewer.PageCount(), 5);
        QCOMPARE(f.viewer.currentPage(), 1);
        f.viewer.ShowPage(4);
        f.viewer.ShowPage(0);
        f.viewer.ShowPage(6);
        QCOMPARE(f.viewer.currentPage(), 4);
        QVERIFY(f.pageEvents.isEmpty());

        // Without pages the current page is 0, and the navigation calls must neither change it nor
        // raise an event.
        Fixture empty(0);
        empty.viewer.NextPage();
        empty.viewer.LastPage();
        empty.viewer.FirstPage();
        QCOMPARE(empty.viewer.currentPage(), 0);
        QVERIFY(empty.pageEvents.isEmpty());
    }

    // The ltrb column holds the left, top, right and bottom edges of the page within the display.
    // In the centred rows right - left is the zoomed sheet width, 897 - 104 = 793, while bottom -
    // top is two more than the zoomed height, 1211 - 88 = 1123 for 1121.
    void pageGeometry_data() {
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("viewer");
        QTest::addColumn<QList<int>>("ltrb");
        QTest::addColumn<QSize>("display");
        using L = QList<int>;
        // 500 - 396.5 = 103.5 and 501 - 396.5 = 104.5 both round to the even 104.
        QTest::newRow("centred, half up to even") << QSize(793, 1121) << 100 << QSize(1000, 1300)
                                                  << L{104, 88, 897, 1211} << QSize(1000, 1300);
        QTest::newRow("centred, half down to even") << QSize(793, 1121) << 100 << QSize(1002, 1301)
                                                    << L{104, 88, 897, 1211} << QSize(1002, 1301);
        // A page that does not fit starts at 3,3 instead of being centred: 3 + 2 * 793 = 1589 and
        // 3 + 2 * 1121 = 2245. The display then reaches 12 pixels beyond those edges, to 1601 by
        // 2257.
        QTest::newRow("larger than the viewer") << QSize(793, 1121) << 200 << QSize(800, 600)
                                                << L{3, 3, 1589, 2245} << QSize(1601, 2257);
        // A quarter of 793 is 198.25, so left is 200 - 99.125 = 100.875, rounded to 101, and right
        // is 101 + 198 = 299. The display keeps the viewer's size because the page fits.
        QTest::newRow("quarter size")
            << QSize(793, 1121) << 25 << QSize(400, 400) << L{101, 58, 299, 340} << QSize(400, 400);
    }
    void pageGeometry() {
        QFETCH(QSize, sheet);
        QFETCH(int, zoom);
        QFETCH(QSize, viewer);
        QFETCH(QList<int>, ltrb);
        QFETCH(QSize, display);
        const PageGeometry g = TZobrazeniReportu::pageGeometry(sheet, zoom, viewer);
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QCOMPARE((QList<int>{g.left, g.top, g.right, g.bottom}), ltrb);
        QCOMPARE(g.display, display);
    }

    void paintsCurrentPageCentred() {
        Fixture f(3);
        f.viewer.ShowPage(2);
        // grab() makes the widget paint itself into a pixmap, so the viewer need not be shown on a
        // screen.
        const QImage shot = f.viewer.pageDisplay()->grab().toImage();
        const PageGeometry g =
            TZobrazeniReportu::pageGeometry(QSize(200, 300), 100, f.viewer.viewport()->size());
        // The samples lie a few pixels inside opposite corners, which proves both the position and
        // the extent of the page without hitting its frame.
        QVERIFY(near(shot.pixelColor(g.left + 2, g.top + 2), pageColour(2)));
        QVERIFY(near(shot.pixelColor(g.right - 2, g.bottom - 3), pageColour(2)));
        // Frame and background around the page.
        QVERIFY(qGray(shot.pixel(g.left - 1, (g.top + g.bottom) / 2)) < 64);
        QVERIFY(!near(shot.pixelColor(g.left - 8, g.top + 2), pageColour(2)));
        // The grab above painted page 2, and that painting must have raised OnPrint with the page
        // number.
        QVERIFY(f.printEvents.contains(2));
    }

    // With false as the second argument each page gets its own file, named after the given one
    // plus an underscore and a five-digit page number: page 12 of a.png becomes a_00012.png. The
    // leading zeros make the order by name equal to the page order, which the list comparison
    // relies on.
    void imagesOnePerPage() {
        Fixture f(12);
        const QString dir = m_dir.filePath("perpage");
        QVERIFY(QDir().mkpath(dir));
        f.viewer.ExportImages(dir + "/a.png", false);
        QVERIFY(f.dialogs.messages.empty());
        QStringList expected;
        for (int p = 1; p <= 12; ++p)
            expected << QStringLiteral("a_%1.png").arg(p, 5, 10, QLatin1Char('0'));
        QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), expected);
        // The first, a middle and the last page are enough to show that file numbers and contents
        // go together; the name of page p is at index p - 1.
        for (int p : {1, 7, 12}) {
            const QImage img(dir + "/" + expected.at(p - 1));
            QCOMPARE(img.size(), QSize(200, 300));
            QVERIFY(near(img.pixelColor(100, 150), pageColour(p)));
        }
        QVERIFY(f.bar.isHidden());
        QCOMPARE(f.bar.value(), f.bar.minimum());
    }

    // The written column is the file name expected on disk, with its extension in lower case.
    // Empty means that no file may appear, as for an extension other than png, bmp and jpg; no
    // message is expected then either.
    void imagesOneFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("png") << "v.png"
                             << "v.png";
        QTest::newRow("bmp") << "v.bmp"
                             << "v.bmp";
        QTest::newRow("jpg") << "v.jpg"
                             << "v.jpg";
        QTest::newRow("upper-case extension") << "v.PNG"
                                              << "v.png";
        QTest::newRow("other extension") << "v.gif"
                                         << "";
    }
    void imagesOneFile() {
        QFETCH(QString, name);
        QFETCH(QString, written);
        Fixture f(3);
        // One directory per row, so that the listing below holds nothing but this row's output.
        const QString dir = m_dir.filePath("one_" + QString(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        f.viewer.ExportImages(dir + "/" + name, true);
        QVERIFY(f.dialogs.messages.empty());
        const QStringList files = QDir(dir).entryList(QDir::Files);
        if (written.isEmpty()) {
            QVERIFY(files.isEmpty());
            return;
        }
        QCOMPARE(files, QStringList{written});
        QFile file(dir + "/" + written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QImage img = QImage::fromData(bytes);
        // Three pages of 200 by 300 are stacked from top to bottom: 3 * 300 = 900.
        QCOMPARE(img.size(), QSize(200, 900));
        // Samples the middle of each page, at y = 150, 450 and 750. The wider tolerance of 14
        // leaves room for the colour change that JPEG compression brings.
        for (int p = 1; p <= 3; ++p)
            QVERIFY2(near(img.pixelColor(100, (p - 1) * 300 + 150), pageColour(p), 14),
                     qPrintable(QString::number(p)));
        if (written.endsWith(".bmp")) {
            // Bytes 28 and 29 of a BMP file hold the bits per pixel, low byte first.
            QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(16));
            // The headers take 14 + 40 = 54 bytes. A row of 200 pixels at 2 bytes is 400 bytes,
            // already a multiple of 4 and so without padding.
            QCOMPARE(bytes.size(), 54 + 400 * 900);
        } else if (written.endsWith(".png")) {
            // zlib header of the first image data: 78 DA is the maximum compression level.
            const qsizetype idat = bytes.indexOf("IDAT");
            QVERIFY(idat > 0);
            // The four letters of the chunk name are skipped, and the compressed data starts right
            // after them.
            QCOMPARE(bytes.mid(idat + 4, 2), QByteArray("\x78\xda"));
        } else {
            // Quality 100: every quantisation step is 1.
            QVERIFY(bytes.startsWith("\xff\xd8"));
            const qsizetype dqt = bytes.indexOf("\xff\xdb");
            QVERIFY(dqt > 0);
            // Skips the marker (2 bytes), the segment length (2) and the byte with precision and
            // table number (1); the 64 steps follow, one byte each.
            const QByteArray table = bytes.mid(dqt + 5, 64);
            QCOMPARE(table, QByteArray(64, '\x01'));
        }
    }

    // 60 pages of 1200 pixels make a picture 72000 high, well above the limit, while a width of 8
    // keeps it small in memory. The viewer must tell the user once, write plan.png instead and
    // leave no partial plan.jpg behind.
    void jpegTooTallFallsBackToPng() {
        // libjpeg refuses pictures taller than 65500 pixels.
        Fixture f(60, QSize(8, 1200));
        const QString dir = m_dir.filePath("tall");
        QVERIFY(QDir().mkpath(dir));
        f.viewer.ExportImages(dir + "/plan.jpg", true);
        QCOMPARE(f.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.dialogs.messages[0].text,
                 QStringLiteral("Chyba při kompresi JPG obrázku!\rObrázek bude uložen se stejným "
                                "jménem, ale ve formátu PNG..."));
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"plan.png"});
        // Asks the reader for the size only, which comes from the file header, so the tall picture
        // need not be decoded.
        QCOMPARE(QImageReader(dir + "/plan.png").size(), QSize(8, 72000));
    }

    // No test creates the "chybi" directory, so writing into it has to fail. The failure must end
    // in one error message and not in an exception.
    void imageErrorIsReported() {
        Fixture f(2);
        f.viewer.ExportImages(m_dir.filePath("chybi/b.png"), false);
        QCOMPARE(f.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.dialogs.messages[0].kind, MessageKind::Error);
        const QString prefix =
            QStringLiteral("Došlo k chybě při exportu obrázku!\rChybová zpráva:");
        QVERIFY2(f.dialogs.messages[0].text.startsWith(prefix),
                 qPrintable(f.dialogs.messages[0].text));
        // Some reason has to follow the fixed text. Its wording is left open.
        QVERIFY(f.dialogs.messages[0].text.size() > prefix.size());
        QVERIFY(f.bar.isHidden());
        // No override cursor may remain after a failed export, otherwise the application would
        // keep showing it.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Zero in the from column means that the handler sets no page limits. The pages column counts
    // the pages in the PDF, printed lists the numbers passed to OnPrint.
    void printToPdf_data() {
        QTest::addColumn<int>("range"); // QPrinter::PrintRange
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("printed");
        using L = QList<int>;
        QTest::newRow("all") << int(QPrinter::AllPages) << 0 << 0 << 5 << L{1, 2, 3, 4, 5};
        // A selection means the page currently shown, which is page 3 because the test calls
        // ShowPage(3) first.
        QTest::newRow("selection") << int(QPrinter::Selection) << 0 << 0 << 1 << L{3};
        QTest::newRow("pages 2-3") << int(QPrinter::PageRange) << 2 << 3 << 2 << L{2, 3};
        // Pages 4 to 9 of a five-page report are cut at the last page, leaving 4 and 5.
        QTest::newRow("range past the end") << int(QPrinter::PageRange) << 4 << 9 << 2 << L{4, 5};
    }
    void printToPdf() {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        QFETCH(QList<int>, printed);
        Fixture f(5);
        f.viewer.ShowPage(3);
        const QString pdf =
            m_dir.filePath(QStringLiteral("tisk_%1.pdf").arg(QTest::currentDataTag()));
        // Captures the locals by reference, which is sound because the handler runs inside
        // PrintReport while they still exist.
        f.dialogs.answers.push_back([&](QPrinter* pr) {
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(pdf);
            pr->setPrintRange(QPrinter::PrintRange(range));
            if (from > 0)
                pr->setFromTo(from, to);
            return true;
        });
        f.viewer.PrintReport();
        // OnBeforePrint reports 0 and OnAfterPrint the page count of the report. Both stay the
        // same for each range, even when a single page is printed.
        QCOMPARE(f.beforeEvents, QList<int>{0});
        QCOMPARE(f.afterEvents, QList<int>{5});
        QCOMPARE(f.printEvents, printed);
        QCOMPARE(pdfPageCount(pdf), pages);
        QVERIFY(f.bar.isHidden());
    }

    // The expected sizes are in points of 1/72 inch: A4 is 210 by 297 mm, which gives 595 by 842,
    // and A5 landscape is 210 by 148 mm, which gives 595 by 420.
    void printUsesTheReportsPaper_data() {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("sizeKind");   // TVexoPageSize
        QTest::addColumn<QSize>("mediaBox"); // points
        QTest::newRow("A4 portrait") << false << int(TVexoPageSize::A4) << QSize(595, 842);
        QTest::newRow("A4 landscape") << true << int(TVexoPageSize::A4) << QSize(842, 595);
        QTest::newRow("A5 landscape") << true << int(TVexoPageSize::A5) << QSize(595, 420);
    }
    void printUsesTheReportsPaper() {
        QFETCH(bool, landscape);
        QFETCH(int, sizeKind);
        QFETCH(QSize, mediaBox);
        SheetFixture sf(2);
        sf.sheet.Tiskarna.setVelikost_Listu(TVexoPageSize(sizeKind));
        if (landscape)
            sf.sheet.Tiskarna.setOrientace(poLandscape);
        TestDialogs dialogs;
        TZobrazeniReportu viewer(dialogs);
        viewer.Report = &sf.sheet;
        viewer.PreparePages();
        const QString pdf =
            m_dir.filePath(QStringLiteral("papir_%1.pdf").arg(QTest::currentDataTag()));
        // The handler sets only the format and the file, so the paper size in the PDF has to come
        // from the report's own settings.
        dialogs.answers.push_back([&](QPrinter* pr) {
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(pdf);
            return true;
        });
        viewer.PrintReport();
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Finds the first media box in the PDF. Its numbers may have decimals, so they are rounded
        // before the comparison.
        const QRegularExpression re(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
        const auto m = re.match(QString::fromLatin1(f.readAll()));
        QVERIFY(m.hasMatch());
        QCOMPARE(QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())),
                 mediaBox);
    }

    void noSecondJobWhilePrinting() {
        Fixture f(3);
        const QString pdf = m_dir.filePath("jednou.pdf");
        auto toPdf = [&](QPrinter* pr) {
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(pdf);
            return true;
        };
        f.dialogs.answers.push_back(toPdf);
        f.dialogs.answers.push_back(toPdf);
        // A click on the print button while pages go out, as pending events would bring it.
        f.viewer.OnPrint = [&](TZobrazeniReportu* v, int p) {
            // This handler replaces the one from Fixture, so it has to record the page itself.
            f.printEvents << p;
            v->PrintReport();
            v->ExportImages(m_dir.filePath("behem.png"), true);
        };
        f.viewer.PrintReport();
        // Two answers are queued, yet only one dialog may open: the nested PrintReport calls must
        // return before they ask, and the second answer stays in the queue.
        QCOMPARE(f.dialogs.printDialogs, 1);
        QCOMPARE(f.printEvents, (QList<int>{1, 2, 3}));
        QCOMPARE(f.afterEvents, QList<int>{3});
        QCOMPARE(pdfPageCount(pdf), 3);
        QVERIFY(!QFile::exists(m_dir.filePath("behem.png")));
        // Afterwards the viewer prints again.
        f.viewer.OnPrint = nullptr;
        // Takes the second queued answer. The viewer must have left its printing state by now, or
        // no further dialog would be counted.
        f.viewer.PrintReport();
        QCOMPARE(f.dialogs.printDialogs, 2);
    }

    // OnBeforePrint and OnAfterPrint come as a pair even when the dialog is cancelled, so code
    // that prepares something in the first can undo it in the second. No page event may come
    // between them.
    void printCancelled() {
        Fixture f(5);
        f.dialogs.answers.push_back([](QPrinter*) { return false; });
        f.viewer.PrintReport();
        QCOMPARE(f.dialogs.printDialogs, 1);
        QCOMPARE(f.beforeEvents, QList<int>{0});
        QCOMPARE(f.afterEvents, QList<int>{5});
        QVERIFY(f.printEvents.isEmpty());
    }

    // The output file lies in a directory that does not exist. The events are compared inside the
    // catch block, which proves that OnAfterPrint was raised before the error reached the caller.
    void printErrorAfterAfterPrint() {
        Fixture f(2);
        f.dialogs.answers.push_back([&](QPrinter* pr) {
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(m_dir.filePath("chybi/x.pdf"));
            return true;
        });
        bool thrown = false;
        try {
            f.viewer.PrintReport();
        } catch (const Error& e) {
            thrown = true;
            QCOMPARE(f.afterEvents, QList<int>{2});
            QVERIFY(!e.message().isEmpty());
        }
        // Without this check the test would pass when PrintReport returned normally, since the
        // comparisons above run only in the catch block.
        QVERIFY(thrown);
    }

    void preparePagesFromSheet() {
        SheetFixture sf(10);
        // A generator run directly on the same sheet gives the page count that the viewer is
        // measured against.
        TVexoWMFGenerator gen;
        gen.Generate(sf.sheet);
        QVERIFY(gen.pages().count() > 1);

        TestDialogs dialogs;
        TZobrazeniReportu viewer(dialogs);
        QProgressBar bar;
        // Shown on purpose, so that finding it hidden after PreparePages proves that the viewer
        // hid it.
        bar.show();
        viewer.ProgressBar = &bar;
        viewer.Report = &sf.sheet;
        // The viewport is white until pages are prepared and takes the palette's button colour
        // afterwards.
        QCOMPARE(viewer.viewport()->palette().color(QPalette::Window), QColor(Qt::white));
        viewer.PreparePages();
        QCOMPARE(viewer.PageCount(), gen.pages().count());
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(viewer.sheetSize(), QSize(793, 1121));
        QVERIFY(bar.isHidden());
        QCOMPARE(viewer.viewport()->palette().color(QPalette::Window),
                 viewer.palette().color(QPalette::Button));
        // A second preparation starts again at page 1 with the new page count.
        viewer.LastPage();
        // Three records fill exactly one more page: 10 records take 4 pages, 13 take 5.
        sf.records.addRecord({QStringLiteral("navíc")});
        sf.records.addRecord({QStringLiteral("navíc")});
        sf.records.addRecord({QStringLiteral("navíc")});
        viewer.PreparePages();
        QCOMPARE(viewer.PageCount(), gen.pages().count() + 1);
        QCOMPARE(viewer.currentPage(), 1);

        // A generation that fails leaves no stale pages behind and reaches the caller.
        sf.records.close();
        sf.records.openError = QStringLiteral("Tabulka je zamčená");
        // The old pages must be gone, not merely hidden: the count and the current page both drop
        // to 0, as in a viewer that never had pages.
        QVERIFY_THROWS_EXCEPTION(Error, viewer.PreparePages());
        QCOMPARE(viewer.PageCount(), 0);
        QCOMPARE(viewer.currentPage(), 0);
    }

    // The base column is the expected file name without its extension. A directory with or without
    // a closing slash must lead to the same place.
    void exportFileNames_data() {
        QTest::addColumn<QString>("subdir");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("trailing separator") << "exp1/"
                                            << "x"
                                            << "x";
        QTest::newRow("no trailing separator") << "exp2"
                                               << "Sestava zboží"
                                               << "Sestava zboží";
        // An empty report name falls back to "Vexo Report" and not to the sheet's title, which in
        // this test is "Přehled".
        QTest::newRow("empty name") << "exp3"
                                    << ""
                                    << "Vexo Report";
    }
    void exportFileNames() {
        QFETCH(QString, subdir);
        QFETCH(QString, name);
        QFETCH(QString, base);
        SheetFixture sf(4);
        sf.sheet.Tiskarna.Nadpis = QStringLiteral("Přehled");
        TestDialogs dialogs;
        TZobrazeniReportu viewer(dialogs);
        viewer.Report = &sf.sheet;
        QVERIFY(QDir(m_dir.path()).mkpath(subdir));
        viewer.ReportDirectory = m_dir.filePath(subdir);
        viewer.ReportName = name;

        QStringList lines;
        // The second argument asks for the file to be saved. The list receives the same lines,
        // which are compared with the file further down.
        QVERIFY(viewer.ExportText(&lines, true));
        QVERIFY(viewer.ExportHtml(nullptr, true));
        QVERIFY(viewer.ExportSylk());
        QVERIFY(dialogs.messages.empty());

        // remove() changes subdir itself, turning "exp1/" into "exp1". That does no harm here
        // because the viewer was given its directory earlier.
        const QString dir = m_dir.filePath(subdir.remove('/'));
        // Exactly three files may exist. They are expected in the order HTML, slk, txt, which is
        // the order by name.
        QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
                 (QStringList{base + ".HTML", base + ".slk", base + ".txt"}));
        QVERIFY(lines.join("").contains(QStringLiteral("Položka č. 4")));
        QFile txt(dir + "/" + base + ".txt");
        QVERIFY(txt.open(QIODevice::ReadOnly));
        // The text file has to match byte for byte: Windows-1250 encoding, CR LF between the lines
        // and one more after the last.
        QCOMPARE(txt.readAll(), toWindows1250(lines.join("\r\n") + "\r\n"));
        QFile html(dir + "/" + base + ".HTML");
        QVERIFY(html.open(QIODevice::ReadOnly));
        QVERIFY(html.readAll().contains(toWindows1250("<title>Přehled</title>")));
        QFile slk(dir + "/" + base + ".slk");
        QVERIFY(slk.open(QIODevice::ReadOnly));
        const QByteArray sylk = slk.readAll();
        QVERIFY(sylk.startsWith("ID;PWXL;N;E\r\n"));
        QVERIFY(sylk.contains(toWindows1250("K\"Položka č. 3\"")));
    }

    // The "neni" directory is not created by any test, so both exports fail. Unlike printing, they
    // return false and show a message instead of throwing.
    void exportErrorsAreShown() {
        SheetFixture sf(2);
        TestDialogs dialogs;
        TZobrazeniReportu viewer(dialogs);
        viewer.Report = &sf.sheet;
        viewer.ReportDirectory = m_dir.filePath("neni");
        viewer.ReportName = "y";
        QVERIFY(!viewer.ExportText(nullptr, true));
        QVERIFY(!viewer.ExportSylk());
        QCOMPARE(dialogs.messages.size(), size_t(2));
        QCOMPARE(dialogs.messages[0].kind, MessageKind::Error);
        QVERIFY2(dialogs.messages[0].text.contains("y.txt"), qPrintable(dialogs.messages[0].text));
        QVERIFY2(
            dialogs.messages[1].text.startsWith(
                QStringLiteral("Soubor \"%1\" nelze vytvořit").arg(m_dir.filePath("neni/y.slk"))),
            qPrintable(dialogs.messages[1].text));
        // Without saving nothing is written, so nothing can fail.
        QStringList lines;
        QVERIFY(viewer.ExportText(&lines, false));
        QVERIFY(!lines.isEmpty());
    }

    // In this mode the report goes to the port as text lines, not as drawn pages. The port is an
    // ordinary file here, so its bytes can be read back and compared.
    void fastPrintWritesPageLines() {
        SheetFixture sf(10);
        sf.sheet.Tiskarna.Mod_tisku = prRychly;
        sf.sheet.Tiskarna.Port = m_dir.filePath("port.txt");
        TestDialogs dialogs;
        TZobrazeniReportu viewer(dialogs);
        viewer.Report = &sf.sheet;
        QList<int> printEvents, afterEvents;
        viewer.OnPrint = [&](TZobrazeniReportu*, int i) { printEvents << i; };
        viewer.OnAfterPrint = [&](TZobrazeniReportu*, int n) { afterEvents << n; };
        viewer.PreparePages();
        printEvents.clear();
        QStringList lines;
        QVERIFY(viewer.ExportText(&lines, false));
        // Page 2 starts at line index 55, so the report must have more than 55 lines for the range
        // below to print anything.
        QVERIFY(lines.size() > 55);

        dialogs.answers.push_back([](QPrinter* pr) {
            pr->setPrintRange(QPrinter::PageRange);
            pr->setFromTo(2, 2);
            return true;
        });
        viewer.PrintReport();
        // Page 2 covers indexes 55 to 109, or fewer if the text ends earlier; end is the index
        // after the last one.
        const int end = qMin(110, int(lines.size()));
        QFile port(sf.sheet.Tiskarna.Port);
        QVERIFY(port.open(QIODevice::ReadOnly));
        QCOMPARE(port.readAll(), toWindows1250(lines.mid(55, end - 55).join("\r\n") + "\r\n"));
        QList<int> expected;
        // OnPrint receives the index of each line sent, counted over the whole text and not within
        // the page, so page 2 begins with 55. A closing 0 marks the end.
        for (int i = 55; i < end; ++i)
            expected << i;
        expected << 0;
        QCOMPARE(printEvents, expected);
        QCOMPARE(afterEvents, QList<int>{viewer.PageCount()});

        // A port that cannot be opened: the error reaches the caller after OnAfterPrint.
        sf.sheet.Tiskarna.Port = m_dir.filePath("neni/port.txt");
        dialogs.answers.push_back([](QPrinter*) { return true; });
        afterEvents.clear();
        try {
            viewer.PrintReport();
            QFAIL("no error raised");
        } catch (const Error& e) {
            // The message has to name the port, so that the user can tell which one failed.
            QVERIFY(e.message().contains(sf.sheet.Tiskarna.Port));
            QCOMPARE(afterEvents, QList<int>{viewer.PageCount()});
        }
    }

    // At zoom 100 the screen shows the page as the exported picture has it.
    void screenMatchesExportedImage() {
        SheetFixture sf(3);
        TestDialogs dialogs;
        TZobrazeniReportu viewer(dialogs);
        // Larger than the sheet of 793 by 1121, so the page fits into the display at zoom 100 and
        // is centred.
        viewer.resize(1000, 1300);
        viewer.Report = &sf.sheet;
        viewer.PreparePages();
        const QString dir = m_dir.filePath("screen");
        QVERIFY(QDir().mkpath(dir));
        viewer.ExportImages(dir + "/s.png", true);
        const QImage exported(dir + "/s.png");
        // Three records fit on one page, so even the export into a single file has the size of one
        // sheet.
        QCOMPARE(exported.size(), QSize(793, 1121));

        const QImage shot = viewer.pageDisplay()->grab().toImage();
        const PageGeometry g =
            TZobrazeniReportu::pageGeometry(QSize(793, 1121), 100, viewer.viewport()->size());
        // Cuts the page out of the display, so both images have their origin at the corner of the
        // page.
        const QImage onScreen = shot.copy(g.left, g.top, g.right - g.left, g.bottom - g.top);
        const QRect a = darkBox(exported);
        const QRect b = darkBox(onScreen);
        // Without this check two pages with no dark pixels would have equal null boxes, and the
        // comparison would pass without testing anything.
        QVERIFY(a.isValid());
        const QString screenOff = boxMismatch(a, b, 1, 2, 1, 3);
        QVERIFY2(screenOff.isEmpty(), qPrintable(QStringLiteral("image ") + screenOff));
    }

    // A printed PDF page, rasterised at the screen's 96 dpi, has the text where the exported
    // picture has it.
    void pdfMatchesExportedImage() {
        SheetFixture sf(3);
        TestDialogs dialogs;
        TZobrazeniReportu viewer(dialogs);
        viewer.Report = &sf.sheet;
        viewer.PreparePages();
        const QString dir = m_dir.filePath("pdfgeometry");
        QVERIFY(QDir().mkpath(dir));
        viewer.ExportImages(dir + "/s.png", true);
        const QImage exported(dir + "/s.png");
        QVERIFY(!exported.isNull());
        const QString pdf = dir + "/s.pdf";
        dialogs.answers.push_back([&](QPrinter* pr) {
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(pdf);
            return true;
        });
        viewer.PrintReport();
        QProcess raster;
        // Rasterises page 1 only. At 96 dpi an A4 page is about 794 by 1123 pixels, close to the
        // exported 793 by 1121, hence the allowance of 2 pixels below.
        raster.start(QStringLiteral("pdftoppm"),
                     {"-r", "96", "-f", "1", "-l", "1", "-png", pdf, dir + "/p"});
        // Also fails when pdftoppm is not installed, as a process that did not start cannot
        // finish; the message then carries the process error.
        QVERIFY2(raster.waitForFinished(60000) && raster.exitCode() == 0,
                 qPrintable(raster.errorString() + raster.readAllStandardError()));
        // The tool adds the page number to the prefix "p", so the file is found by pattern. The
        // exported s.png in the same directory does not match it.
        const QStringList files = QDir(dir).entryList({"p*.png"});
        QCOMPARE(files.size(), 1);
        const QImage page(dir + "/" + files.first());
        QVERIFY(qAbs(page.width() - exported.width()) <= 2);
        QVERIFY(qAbs(page.height() - exported.height()) <= 2);
        const QRect a = darkBox(exported);
        const QRect b = darkBox(page);
        QVERIFY(a.isValid());
        const QString pdfOff = boxMismatch(a, b, 2, 2, 3, 3);
        QVERIFY2(pdfOff.isEmpty(), qPrintable(QStringLiteral("image ") + pdfOff));
    }

    // The same page replayed at screen resolution and at a printer-like resolution covers the
    // same part of the sheet, text included.
    void geometryIndependentOfResolution() {
        const QSize sheet(400, 300);
        QPicture pic;
        {
            // The painter lives in its own block, so that recording has ended before the picture
            // is replayed.
            QPainter p(&pic);
            p.fillRect(QRect(QPoint(0, 0), sheet), Qt::white);
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(20);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPoint(50, 100), QStringLiteral("Žluťoučký kůň ABCDEFGH"));
            p.drawRect(QRect(40, 200, 300, 40));
        }
        // Pixel size and resolution grow together, so the sheet keeps its physical size: factor 1
        // gives 400 by 300 pixels at 96 dpi, factor 4 gives 1600 by 1200 at 384 dpi.
        auto render = [&](int factor) {
            QImage img(sheet * factor, QImage::Format_RGB32);
            const int dpm = qRound(96 * factor / 0.0254);
            img.setDotsPerMeterX(dpm);
            img.setDotsPerMeterY(dpm);
            // A new QImage holds undefined pixels, and stray dark ones would enlarge the box found
            // by darkBox.
            img.fill(Qt::white);
            QPainter p(&img);
            TZobrazeniReportu::drawPage(p, pic, sheet, QRectF(QPointF(0, 0), sheet * factor));
            return img;
        };
        const QRect screen = darkBox(render(1));
        const QRect printer = darkBox(render(4));
        // Brings the box back to screen pixels. The integer division drops fractions, which the
        // tolerances of 2 and 3 pixels allow for.
        const QRect scaled(printer.left() / 4, printer.top() / 4, printer.width() / 4,
                           printer.height() / 4);
        const QString printerOff = boxMismatch(screen, scaled, 2, 2, 3, 3);
        QVERIFY2(printerOff.isEmpty(), qPrintable(QStringLiteral("screen ") + printerOff));
        // The text line alone: its right end shows a font scaled twice.
        auto textBox = [](const QImage& img, int factor) {
            // Cuts out the strip from y = 60 to 139 in sheet units. It holds the text with its
            // baseline at 100 and leaves out the rectangle that starts at 200.
            return darkBox(img.copy(0, 60 * factor, img.width(), 80 * factor));
        };
        const QRect t1 = textBox(render(1), 1);
        const QRect t4 = textBox(render(4), 4);
        QVERIFY2(qAbs(t4.right() / 4 - t1.right()) <= 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(t1.right()).arg(t4.right() / 4)));
    }

private:
    // Removed with its contents when the test object is destroyed. Tests share it, so file and
    // directory names must differ between them, and "chybi" and "neni" must never be created
    // because the failure tests need them absent.
    QTemporaryDir m_dir;
};

// Creates the QApplication that the widgets need and then runs the slots.
QTEST_MAIN(TestViewer)
#include "test_viewer.moc"
