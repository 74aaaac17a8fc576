/*
 * Checks the SYLK files of TFreeExcelS byte by byte, and what is left on disk when writing fails.
 * A writer works in a .$$$ file beside its target, takes fonts, widths and cells, and puts the
 * finished file in place on Release(). That file holds the header block, font records, a fixed
 * block, column widths, cells and a closing E, in this order, and the helpers rely on it. The
 * tests share one temporary folder, so each uses file names of its own.
 */
#include "base/Error.h"
#include "report/FreeExcelS.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using vrn::TFreeExcelS;

namespace {

// The fixed block between the font records and the widths. cellsOf() and two tests search for it
// to find their place in a file, so a changed byte here breaks them as well.
const QByteArray Tail58 = "F;P0;DG0G8;M255\r\nB;Y1;X1;D0 0 0 0\r\nO;D;V0;K47;G100 0.001\r\n";

// A file that can't be opened reads as empty. A check that something is absent would pass on it,
// so such a check needs a positive one beside it, as in badIndexes().
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The part of a finished file after the header block, fonts, fixed block and widths.
QByteArray cellsOf(const QByteArray& file) {
    const qsizetype at = file.indexOf(Tail58);
    // No fixed block gives an empty result, which can't match an expected text, since even a file
    // without cells ends in E.
    if (at < 0)
        return {};
    QByteArray rest = file.mid(at + Tail58.size());
    // Width records start with F;W and cell formats with F;P, so this stops at the first cell or
    // at the closing E.
    while (rest.startsWith("F;W"))
        rest = rest.mid(rest.indexOf("\r\n") + 2);
    return rest;
}

// Limits the size of files this process writes, as a nearly full disk would.
struct FileSizeLimit {
    // The limits found at the start, put back by the destructor.
    rlimit old{};
    // Lowers the soft limit alone. The hard limit keeps its value, so the process may raise the
    // soft one again later without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error, which is what the tests need. It stays ignored afterwards.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        const rlimit lim{bytes, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // The limit holds for the whole process, test output included, so it must end with the scope.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    // A copy would put the old limit back when it ended, while the first object still counts on
    // the lower one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

} // namespace

class TestFreeExcelS : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test and each data row, and a failure here skips the test
    // body.
    void init() { QVERIFY(m_dir.isValid()); }

    // The size matters beyond this test: fontsAndFormats() skips 972 bytes to reach the font
    // records, and the limits in diskFull_data() are reckoned from it.
    void headerBlock() {
        const QByteArray h = TFreeExcelS::headerBlock();
        QCOMPARE(h.size(), 972);
        QCOMPARE(h.count("\r\n"), 41);
        QVERIFY(h.startsWith("ID;PWXL;N;E\r\nP;PGeneral\r\nP;P0\r\n"));
        QVERIFY(h.contains("\r\nP;P#,##0\\ _K_\x1bNAe;;[Red]\\-#,##0\\ _K_\x1bNAe\r\n"));
        QVERIFY(h.contains("\r\nP;P#\" \"?\?/??\r\n"));
        QVERIFY(h.endsWith("P;P_-* #,##0.00\\ _K_\x1bNAe_-;;\\-* #,##0.00\\ _K_\x1bNAe_-;;_-* "
                           "\"-\"??\\ _K_\x1bNAe_-;;_-@_-\r\n" +
                           QByteArray("P;FArial CE;M200\r\n").repeated(4)));
    }

    // Even without cells the file has the record of the starting font, the fixed block and the
    // closing E.
    void emptyFileIsExact() {
        const QString name = m_dir.filePath("prazdny.slk");
        {
            TFreeExcelS w(name);
            // The working file is there as soon as the writer is built, before any cell.
            QVERIFY(QFile::exists(m_dir.filePath("prazdny.$$$")));
            w.Release();
        }
        const QByteArray expected =
            TFreeExcelS::headerBlock() + "P;ECourier New CE;M200;L9\r\n" + Tail58 + "E\r\n";
        // Checks the test's own constant, so a slip in it is not blamed on the writer.
        QCOMPARE(Tail58.size(), 58);
        QCOMPARE(readAll(name), expected);
        QVERIFY(!QFile::exists(m_dir.filePath("prazdny.$$$")));
    }

    void cellWithSemicolon() {
        const QString name = m_dir.filePath("a.slk");
        TFreeExcelS w(name);
        // The arguments are row, column, comment and text. A cell gives two records, the format
        // and the content, with Y for the row and X for the column. A semicolon separates fields
        // in SYLK and is doubled inside a text; an empty comment adds no field.
        w.WriteCell(1, 2, QString(), QStringLiteral("a;b"));
        w.Release();
        QCOMPARE(cellsOf(readAll(name)),
                 QByteArray("F;P0;FG0R;SM5;Y1;X2 \r\nC;Y1;X2;K\"a;;b\"\r\nE\r\n"));
    }

    // The rules for cell text: semicolons are doubled, a line break inside becomes one mark, and
    // breaks, blanks and control characters at the end are dropped. CR LF counts as one break, and
    // a lone CR or LF counts the same.
    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString br = QStringLiteral("\x1b :");
        QTest::newRow("semicolons") << "a;b;;c"
                                    << "a;;b;;;;c";
        QTest::newRow("inner CR LF") << "a\r\nb"
                                     << "a" + br + "b";
        QTest::newRow("trailing CR LF") << "x\r\n"
                                        << "x";
        // Trimming goes on through any mix of breaks and blanks until it meets a visible
        // character.
        QTest::newRow("trailing breaks and blanks") << "a  \r\n \r\n  "
                                                    << "a";
        QTest::newRow("bare LF") << "a\nb\n"
                                 << "a" + br + "b";
        QTest::newRow("bare CR") << "a\rb"
                                 << "a" + br + "b";
        QTest::newRow("trailing control") << "t \t\x01"
                                          << "t";
        // Blanks are dropped at the end alone; in front they may be meant as an indent.
        QTest::newRow("leading blanks kept") << "  x"
                                             << "  x";
        QTest::newRow("only a break") << "\r\n"
                                      << "";
    }
    void escape() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TFreeExcelS::escape(text), expected);
    }

    void commentAndCodePage() {
        const QString name = m_dir.filePath("k.slk");
        TFreeExcelS w(name);
        // The comment keeps its final line break as a blank and the break mark, where a cell text
        // would lose it. In windows-1250 the euro sign is \x80; the tick has no place there and
        // becomes a question mark.
        w.WriteCell(3, 4, QStringLiteral("pozn;ámka\r\n"), QStringLiteral("Žluťoučký kůň €✓"));
        w.Release();
        QCOMPARE(cellsOf(readAll(name)),
                 QByteArray("F;P0;FG0R;SM5;Y3;X4 \r\n"
                            "C;Y3;X4;K\"\x8elu\x9dou\xe8k\xfd k\xf9\xf2 \x80?\";Apozn;;\xe1mka "
                            "\x1b :\r\nE\r\n"));
    }

    // Font records are numbered in order of first use, starting at 5, and a cell names its record
    // in SM. A combination that is already listed gets its old number back.
    void fontsAndFormats() {
        const QString name = m_dir.filePath("f.slk");
        TFreeExcelS w(name);
        w.WriteCell(1, 1, {}, QStringLiteral("a"));
        // Adds record 6: size 12 as M240, in twentieths of a point, with the colour still at the
        // starting 9.
        w.SetFont(8, 12,
                  TFreeExcelS::Bold | TFreeExcelS::Italic | TFreeExcelS::Underline |
                      TFreeExcelS::StrikeOut);
        // Code 0 is colour index 11, so this adds record 7, the one cell b uses. Record 6 stays in
        // the file though no cell names it.
        w.SetFontColor(0);
        w.SetAlignment(TFreeExcelS::AlignCentre);
        w.WriteCell(1, 2, {}, QStringLiteral("b"));
        // General alignment leaves the FG0 field out of the cell format altogether.
        w.SetAlignment(TFreeExcelS::AlignGeneral);
        w.WriteCell(1, 3, {}, QStringLiteral("c"));
        // Every change records the format reached so far, so the intermediate
        // combinations get records too; returning to the first font reuses index 5.
        w.SetFont(1, 10, 0);
        // Code 4 is index 9, the starting colour, so font and colour match record 5 again. The
        // step before it had already added record 8, with colour 11.
        w.SetFontColor(4);
        w.WriteCell(2, 1, {}, QStringLiteral("d"));
        // Unknown family: the record is the colour part alone.
        w.SetFont(40, 10, 0);
        // Record 9 holds the unknown family with colour 9; code 44 then gives index 10 and record
        // 10.
        w.SetFontColor(44);
        w.WriteCell(2, 2, {}, QStringLiteral("e"));
        w.Release();

        const QByteArray file = readAll(name);
        // Between the header block and the fixed block there are just the font records.
        QCOMPARE(file.mid(972, file.indexOf(Tail58) - 972),
                 QByteArray("P;ECourier New CE;M200;L9\r\n"
                            "P;EArial CE;M240;SSBIU;L9\r\n"
                            "P;EArial CE;M240;SSBIU;L11\r\n"
                            "P;ECourier New CE;M200;L11\r\n"
                            ";L9\r\n"
                            ";L10\r\n"));
        QCOMPARE(cellsOf(file), QByteArray("F;P0;FG0R;SM5;Y1;X1 \r\nC;Y1;X1;K\"a\"\r\n"
                                           "F;P0;FG0C;SM7;Y1;X2 \r\nC;Y1;X2;K\"b\"\r\n"
                                           "F;P0;SM7;Y1;X3 \r\nC;Y1;X3;K\"c\"\r\n"
                                           "F;P0;SM5;Y2;X1 \r\nC;Y2;X1;K\"d\"\r\n"
                                           "F;P0;SM10;Y2;X2 \r\nC;Y2;X2;K\"e\"\r\n"
                                           "E\r\n"));
    }

    // Code 4 leads to index 9, and so do 5, 45 and -1. An unknown code, even a negative one, must
    // give an index and not an error.
    void colourIndex_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("0") << 0 << 11;
        QTest::newRow("7") << 7 << 11;
        QTest::newRow("23") << 23 << 12;
        QTest::newRow("18") << 18 << 14;
        QTest::newRow("31") << 31 << 13;
        QTest::newRow("9") << 9 << 46;
        QTest::newRow("40") << 40 << 64;
        QTest::newRow("44") << 44 << 10;
        QTest::newRow("4") << 4 << 9;
        QTest::newRow("5") << 5 << 9;
        QTest::newRow("45") << 45 << 9;
        QTest::newRow("-1") << -1 << 9;
    }
    void colourIndex() {
        QFETCH(int, code);
        QFETCH(int, index);
        QCOMPARE(TFreeExcelS::colourIndex(code), index);
    }

    // Widths are set out of order and written in order of column, ahead of the cells. Each record
    // names first column, last column and width. Column 256 is the highest accepted.
    void columnWidths() {
        const QString name = m_dir.filePath("w.slk");
        TFreeExcelS w(name);
        w.SetColumnWidth(3, 30);
        w.SetColumnWidth(1, 10);
        w.SetColumnWidth(2, 20);
        w.SetColumnWidth(256, 5);
        w.WriteCell(1, 1, {}, QStringLiteral("x"));
        w.Release();
        const QByteArray file = readAll(name);
        const qsizetype at = file.indexOf(Tail58) + Tail58.size();
        QVERIFY(file.mid(at).startsWith("F;W1 1 10\r\nF;W2 2 20\r\nF;W3 3 30\r\nF;W256 256 5\r\n"
                                        "F;P0;FG0R;SM5;Y1;X1 \r\n"));
    }

    // The rows for widths do not use the row value. Cells are counted from 1, so 0 and negative
    // numbers are refused alike.
    void badIndexes_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("width");
        QTest::addColumn<QString>("message");
        const QString colMsg = QStringLiteral("Index sloupce musí být mezi 1 a 256");
        const QString cellMsg = QStringLiteral("Hodnoty (X,Y) nesmějí dosáhnout hodnotu 0");
        QTest::newRow("width column 257") << 0 << 257 << true << colMsg;
        QTest::newRow("width column 0") << 0 << 0 << true << colMsg;
        QTest::newRow("cell row 0") << 0 << 1 << false << cellMsg;
        QTest::newRow("cell column 0") << 1 << 0 << false << cellMsg;
        QTest::newRow("cell negative") << -3 << -3 << false << cellMsg;
    }
    void badIndexes() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, width);
        QFETCH(QString, message);
        const QString name = m_dir.filePath("bad.slk");
        TFreeExcelS w(name);
        try {
            if (width)
                w.SetColumnWidth(column, 10);
            else
                w.WriteCell(row, column, {}, QStringLiteral("x"));
            // QFAIL notes the failure and returns, so the catch below does not swallow it.
            QFAIL("no error raised");
        } catch (const vrn::Error& e) {
            QCOMPARE(e.message(), message);
        }
        // A refused call leaves the writer usable: the file can still be finished and holds no
        // cells.
        w.Release();
        // Nothing of the refused call reached the file.
        const QByteArray file = readAll(name);
        QVERIFY(!file.contains("F;W"));
        QCOMPARE(cellsOf(file), QByteArray("E\r\n"));
    }

    void replacesExistingFile() {
        const QString name = m_dir.filePath("old.slk");
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 5000 bytes are more than the 1060 of an empty SYLK file, so any remainder of the old
            // content would show behind the E.
            f.write(QByteArray(5000, 'x'));
        }
        TFreeExcelS w(name);
        w.Release();
        QVERIFY(readAll(name).startsWith("ID;PWXL;N;E\r\n"));
        QVERIFY(readAll(name).endsWith("E\r\n"));
        QVERIFY(!readAll(name).contains('x'));
    }

    void cannotCreate() {
        // The folder chybi is never made, so the constructor itself has to throw.
        const QString name = m_dir.filePath("chybi/x.slk");
        try {
            TFreeExcelS w(name);
            QFAIL("no error raised");
        } catch (const vrn::Error& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Soubor \"%1\" nelze vytvořit - chyba:\r\n").arg(name)),
                     qPrintable(e.message()));
            // The fixed words around the name are 35 characters long, so anything beyond that is
            // the reason.
            QVERIFY(e.message().size() > name.size() + 35); // carries the system's reason
        }
    }

    void cannotCloseRemovesTemp() {
        // A folder where the final file should go: the file cannot be written.
        const QString name = m_dir.filePath("obsazeno.slk");
        QVERIFY(QDir(m_dir.path()).mkdir("obsazeno.slk"));
        TFreeExcelS w(name);
        w.WriteCell(1, 1, {}, QStringLiteral("x"));
        try {
            w.Release();
            QFAIL("no error raised");
        } catch (const vrn::Error& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Soubor \"%1\" nelze uzavřít - chyba:\r\n").arg(name)),
                     qPrintable(e.message()));
        }
        // The failed Release() removes the working file itself, while the writer still exists, and
        // leaves the folder in its way untouched.
        QVERIFY(!QFile::exists(m_dir.filePath("obsazeno.$$$")));
        QVERIFY(QFileInfo(name).isDir());
    }

    // The limits follow from the sizes: 900 is less than the header's 972 bytes. 972 plus three
    // cells of 43 is 1101, one byte over 1100. Five cells make 1187 and fit under 1200, but fonts,
    // fixed block and E bring the final file to 1275.
    void diskFull_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("stage");
        QTest::newRow("header") << 900 << "create";
        QTest::newRow("cells") << 1100 << "cell";
        QTest::newRow("final file") << 1200 << "release";
    }
    void diskFull() {
        QFETCH(int, limit);
        QFETCH(QString, stage);
        const QString name = m_dir.filePath("plno.slk");
        const QString temp = m_dir.filePath("plno.$$$");
        {
            // An earlier file of the same name, which must survive when the new one can't be
            // completed.
            QFile old(name);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("puvodni");
        }
        QString message;
        int failedCell = 0;
        // Declared outside the limited scope, since in the cell stage the writer is released after
        // the limit is gone.
        std::unique_ptr<TFreeExcelS> w;
        {
            FileSizeLimit lim(static_cast<rlim_t>(limit));
            try {
                w = std::make_unique<TFreeExcelS>(name);
                // Each cell takes 43 bytes: after the header, cells 1-2 fit under 1100.
                for (int c = 1; c <= 5; ++c) {
                    // A failed cell does not end the loop. Cells 4 and 5 don't fit either, and the
                    // first failure is the one kept for the checks.
                    try {
                        w->WriteCell(1, c, {}, QStringLiteral("hodnota%1").arg(c));
                    } catch (const vrn::Error& e) {
                        if (!failedCell) {
                            message = e.message();
                            failedCell = c;
                        }
                    }
                }
                if (stage != "cell")
                    w->Release();
            } catch (const vrn::Error& e) {
                message = e.message();
            }
        }
        // After failed cells the disk has room again and the file is completed.
        if (stage == "cell")
            w->Release();
        QVERIFY(!message.isEmpty());
        if (stage == "create") {
            QVERIFY2(message.startsWith(QStringLiteral("Nelze zapsat počáteční hodnoty do souboru "
                                                       "\"%1\" - chyba:\r\n")
                                            .arg(name)),
                     qPrintable(message));
        } else if (stage == "cell") {
            QCOMPARE(failedCell, 3);
            // A cell error names the working file, because that is where cells are written; the
            // other two stages name the target.
            QVERIFY2(message.startsWith(QStringLiteral("Chyba zápisu  textové hodnoty do souboru "
                                                       "%1 na řádku 1 a sloupci 3 - chyba:\r\n")
                                            .arg(temp)),
                     qPrintable(message));
        } else {
            QVERIFY2(message.startsWith(
                         QStringLiteral("Soubor \"%1\" nelze uzavřít - chyba:\r\n").arg(name)),
                     qPrintable(message));
        }
        QVERIFY(!QFile::exists(temp));
        if (stage != "cell") {
            // Nothing half-written replaced the old file.
            QCOMPARE(readAll(name), QByteArray("puvodni"));
            return;
        }
        // The cells that failed left no half record: the file holds whole cells 1 and 2.
        QCOMPARE(cellsOf(readAll(name)),
                 QByteArray("F;P0;FG0R;SM5;Y1;X1 \r\nC;Y1;X1;K\"hodnota1\"\r\n"
                            "F;P0;FG0R;SM5;Y1;X2 \r\nC;Y1;X2;K\"hodnota2\"\r\n"
                            "E\r\n"));
    }

    // The inner scope runs the destructor without Release(). It must remove the working file, and
    // the target must never have appeared.
    void destroyedWithoutReleaseLeavesNothing() {
        const QString name = m_dir.filePath("zrus.slk");
        {
            TFreeExcelS w(name);
            w.WriteCell(1, 1, {}, QStringLiteral("x"));
        }
        QVERIFY(!QFile::exists(name));
        QVERIFY(!QFile::exists(m_dir.filePath("zrus.$$$")));
    }

    // The last extension is replaced, and the dot in the folder name does not count. A name that
    // already ends in .$$$ gets a second one, or the working file and the target would be the same
    // file.
    void tempNameFollowsExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("temp");
        QTest::newRow("extension") << "dir.x/a.slk"
                                   << "dir.x/a.$$$";
        QTest::newRow("no extension") << "dir.x/report"
                                      << "dir.x/report.$$$";
        QTest::newRow("two dots") << "b.c.slk"
                                  << "b.c.$$$";
        QTest::newRow("already $$$") << "z.$$$"
                                     << "z.$$$.$$$";
    }
    void tempNameFollowsExtension() {
        QFETCH(QString, name);
        QFETCH(QString, temp);
        // mkpath() also succeeds when the folder is there already, as it is from the second data
        // row on.
        QVERIFY(QDir(m_dir.path()).mkpath("dir.x"));
        TFreeExcelS w(m_dir.filePath(name));
        QCOMPARE(w.tempFileName(), m_dir.filePath(temp));
        w.Release();
        QVERIFY(readAll(m_dir.filePath(name)).startsWith("ID;PWXL"));
        QVERIFY(!QFile::exists(m_dir.filePath(temp)));
    }

private:
    // Lives as long as the test object and removes its contents at the end, so files from earlier
    // tests are still there during later ones.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestFreeExcelS)
#include "test_freeexcels.moc"
