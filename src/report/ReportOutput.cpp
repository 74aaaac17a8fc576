/*
 * Sends a finished report out of the program: as character, HTML or spreadsheet text, as raw lines
 * to a printer port, or as image files. The text functions each set up a generator and let it run
 * over the report. Page pictures go another way: exportPageImages() paints recorded pages through
 * drawReportPage() into a bitmap, saveImage() chooses the format by extension, and writeImage()
 * encodes in memory before it touches the file. Failures travel as Error, except from
 * writeBitmap16(), which returns false with a reason.
 */
#include "report/ReportOutput.h"

#include "base/CzechText.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/SafeFile.h"
#include "report/FileGenerators.h"
#include "report/ReportModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QtEndian>

namespace vrn {

ReportPaper reportPaper(const TTiskarna& t) {
    ReportPaper paper;
    const bool landscape = t.Orientace() == poLandscape;
    switch (t.Velikost_Listu()) {
    case TVexoPageSize::A3:
        paper.size = QPageSize(QPageSize::A3);
        break;
    case TVexoPageSize::A4:
        paper.size = QPageSize(QPageSize::A4);
        break;
    case TVexoPageSize::A5:
        paper.size = QPageSize(QPageSize::A5);
        break;
    case TVexoPageSize::B4:
        paper.size = QPageSize(QPageSize::B4);
        break;
    case TVexoPageSize::B5:
        paper.size = QPageSize(QPageSize::B5);
        break;
    case TVexoPageSize::User:
        // A landscape sheet has its sides swapped first: Width 300 and Height 200 become a 200 ×
        // 300 mm page, which the Landscape orientation turns back to 300 wide. FuzzyMatch lets a
        // size within Qt's tolerance of a standard one count as that standard.
        paper.size =
            QPageSize(landscape ? QSizeF(t.Height(), t.Width()) : QSizeF(t.Width(), t.Height()),
                      QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        break;
    }
    paper.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return paper;
}

// "LPT1" and "prn:" give /dev/lp0 and "lpt3:" gives /dev/lp2, as ports count from 1 and devices
// from 0. "LPT10" does not fit the anchored pattern and comes back unchanged.
QString portDevice(const QString& port) {
    static const QRegularExpression lpt(QStringLiteral("^(?:LPT([1-9])|PRN):?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = lpt.match(port); m.hasMatch())
        return QStringLiteral("/dev/lp%1")
            .arg(m.captured(1).isEmpty() ? 0 : m.captured(1).toInt() - 1);
    return port;
}

// With 5 pages, 0..99 becomes 1..5, while 7..9 becomes 7..5 and is therefore empty. A count of 0
// gives an empty span as well.
PageSpan clipPages(int first, int last, int count) {
    return PageSpan{qMax(1, first), qMin(count, last)};
}

// For pages 2..3 of a 150-line text at 60 lines a page, from is 60 and to is cut from 180 to 150,
// so 90 lines come back. pages.first has to be at least 1, as clipPages() ensures.
QStringList linesOfPages(const QStringList& lines, int perPage, PageSpan pages) {
    if (pages.isEmpty())
        return {};
    const qsizetype per = qMax(1, perPage);
    const qsizetype from = qsizetype(pages.first - 1) * per;
    const qsizetype to = qMin(qsizetype(pages.last) * per, lines.size());
    return from < to ? lines.mid(from, to - from) : QStringList();
}

void drawReportPage(QPainter& painter, const QPicture& page, QSize sheet, const QRectF& target) {
    if (sheet.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.width(), target.height() / sheet.height());
    // The clip is given in sheet coordinates, so it has to come after the scaling to the target
    // and before the resolution correction, which changes the unit. Intersecting keeps a clip the
    // caller has already set.
    painter.setClipRect(QRect(QPoint(0, 0), sheet), Qt::IntersectClip);
    // Replaying scales by device resolution / recording resolution on its own (a printer has
    // 1200 dpi); undo that so the target rectangle alone decides the size.
    const QPaintDevice* device = painter.device();
    // A page recorded at 96 dpi and replayed on a 1200 dpi printer gets the factor 0.08, which
    // cancels the 12.5 that replaying applies.
    if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter.scale(qreal(page.logicalDpiX()) / device->logicalDpiX(),
                      qreal(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

QStringList reportTextLines(TTiskoveSestavy& report, const Clock* clock) {
    TVexoTextGenerator gen;
    gen.setClock(clock);
    const TTiskarna& t = report.Tiskarna;
    // Size of one character cell: a report 720 wide with 80 characters gets 9. A count that is not
    // positive passes 0 instead of being divided by.
    gen.ColPx = t.Sirka_sloupce > 0 ? report.Width() / t.Sirka_sloupce : 0;
    gen.RowPx = t.Vyska_sloupce > 0 ? report.Height() / t.Vyska_sloupce : 0;
    gen.Generate(report);
    return gen.lines();
}

QStringList reportHtmlLines(TTiskoveSestavy& report, const Clock* clock, const QString& fileBase) {
    TVexoHTMLGenerator gen;
    gen.setClock(clock);
    gen.FileBase = fileBase;
    gen.Title = report.Tiskarna.Nadpis;
    gen.Generate(report);
    return gen.lines();
}

void writeReportSylk(TTiskoveSestavy& report, const Clock* clock, const QString& fileName) {
    TVexoSLKGenerator gen;
    gen.setClock(clock);
    gen.FileName = fileName;
    gen.Generate(report);
}

QString reportExportBase(const QString& folder, const QString& name) {
    QString dir = folder;
    // Strips trailing separators of either kind, "out//" to "out", but leaves one character
    // standing so that the root "/" survives.
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    if (dir.isEmpty())
        dir = QDir::homePath();
    const QString base = name.isEmpty() ? QStringLiteral("Vexo Report") : name;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + base;
    return dir + QLatin1Char('/') + base;
}

void writeLinesToPort(const QStringList& lines, const QString& port,
                      const std::function<void(int line)>& step) {
    // A port is a device, not a file to replace: written directly, every line checked.
    QFile device(port);
    // Unbuffered, so a write error shows at the line that caused it and not at a later flush.
    // Lines sent before a failure have already gone to the device.
    if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw Error(QStringLiteral("Výstup \"%1\" nelze otevřít pro tisk.").arg(port),
                    device.errorString());
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray bytes = toWindows1250(lines.at(i)) + "\r\n";
        if (device.write(bytes) != bytes.size()) {
            throw Error(QStringLiteral("Zápis na výstup \"%1\" se nezdařil.").arg(port),
                        device.errorString());
        }
        if (step)
            step(i);
    }
    device.close();
}

// After a failure the part already written stays in out. writeImage() passes a memory buffer,
// which keeps such a fragment out of the image file.
bool writeBitmap16(const QImage& image, QIODevice& out, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QImage img = image.convertToFormat(QImage::Format_RGB555);
    if (img.isNull())
        return fail(QStringLiteral("Obrázek nelze převést."));
    const int w = img.width();
    const int h = img.height();
    // Rows are padded to a multiple of four bytes: 3 pixels take 6 bytes and get a stride of 8, 4
    // pixels fill 8 exactly.
    const int stride = (w * 2 + 3) & ~3;
    const quint32 pixelBytes = static_cast<quint32>(stride) * static_cast<quint32>(h);
    QByteArray head(54, '\0');
    char* d = head.data();
    auto put16 = [d](int at, quint16 v) { qToLittleEndian(v, d + at); };
    auto put32 = [d](int at, quint32 v) { qToLittleEndian(v, d + at); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(w));
    put32(22, static_cast<quint32>(h)); // positive height: rows bottom-up
    put16(26, 1);
    put16(28, 16);
    put32(30, 0); // no bit fields: 5-5-5
    put32(34, pixelBytes);
    put32(38, 3780); // 96 pixels per inch
    put32(42, 3780);
    if (out.write(head) != head.size())
        return fail(out.errorString());
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const auto* src = reinterpret_cast<const quint16*>(img.constScanLine(y));
        // QImage holds each pixel as a 16-bit word in the machine's byte order. The mask clears
        // the top bit, which 5-5-5 does not use, and the conversion fixes the byte order for the
        // file.
        for (int x = 0; x < w; ++x)
            qToLittleEndian(static_cast<quint16>(src[x] & 0x7fff), row.data() + 2 * x);
        if (out.write(row) != row.size())
            return fail(out.errorString());
    }
    return true;
}

namespace {

// Encodes in memory first, then writes in one checked piece. Throws vrn::Error in Czech, with
// the encoder's or the system's own words as its detail.
void writeImage(const QImage& image, const QString& file, const QByteArray& format, int quality) {
    const auto encodingFailed = [&](const QString& why) {
        return Error(
            QStringLiteral("Obrázek „%1“ nelze vytvořit.").arg(QDir::toNativeSeparators(file)),
            why);
    };
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString err;
        if (format == "bmp") {
            if (!writeBitmap16(image, buffer, &err))
                throw encodingFailed(err);
        } else {
            QImageWriter w(&buffer, format);
            w.setQuality(quality);
            if (!w.write(image))
                throw encodingFailed(w.errorString());
        }
    }
    // The target is first touched here, so a failed encoding leaves a file already there as it
    // was. The chain stops at the first step that fails, and its texts go into the Error.
    SafeFile out(file);
    if (!(out.open() && out.write(bytes) && out.commit()))
        throw Error(out.error(), out.detail());
}

// ext has to be in lower case with its dot, as exportPageImages() passes it. Another spelling such
// as ".jpeg" matches no branch and writes nothing.
void saveImage(const QImage& image, const QString& path, const QString& ext, Dialogs& dialogs) {
    if (ext == QLatin1String(".bmp")) {
        writeImage(image, path, "bmp", -1);
    } else if (ext == QLatin1String(".jpg")) {
        // writeImage() throws Error for a failed encoding and for a failed file write alike, so
        // both lead to the warning and the PNG. If the PNG fails too, that Error goes on to the
        // caller.
        try {
            writeImage(image, path, "jpeg", 100);
        } catch (const Error&) {
            dialogs.message(MessageKind::Warning,
                            QStringLiteral("Chyba při kompresi JPG obrázku!\rObrázek bude "
                                           "uložen se stejným jménem, ale ve formátu PNG..."),
                            Ok);
            const QFileInfo fi(path);
            // PNG quality 0 is zlib level 9.
            writeImage(image,
                       fi.path() + QLatin1Char('/') + fi.completeBaseName() +
                           QStringLiteral(".png"),
                       "png", 0);
        }
    } else if (ext == QLatin1String(".png")) {
        writeImage(image, path, "png", 0);
    }
}

} // namespace

void exportPageImages(const std::vector<QPicture>& pages, QSize sheet, const QString& fileName,
                      bool oneFile, Dialogs& dialogs, const OutputProgress& progress) {
    const int count = static_cast<int>(pages.size());
    if (count == 0)
        return;
    const QFileInfo fi(fileName);
    const QString folder = fi.path() + QLatin1Char('/');
    const QString name = fi.completeBaseName();
    const QString ext =
        fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix().toLower();

    // In one file the pages lie below each other, 3 pages of 1100 rows making 3300; otherwise one
    // page-sized bitmap serves all pages in turn. QImage comes out null when the memory cannot be
    // had.
    QImage bitmap(sheet.width(), oneFile ? count * sheet.height() : sheet.height(),
                  QImage::Format_RGB555);
    if (bitmap.isNull())
        throw Error(QStringLiteral("Na obrázek velikosti %1 × %2 bodů nestačí paměť.")
                        .arg(sheet.width())
                        .arg(oneFile ? qint64(count) * sheet.height() : sheet.height()));
    if (oneFile) {
        bitmap.fill(Qt::white);
        QPainter painter(&bitmap);
        for (int p = 1; p <= count; ++p) {
            if (progress)
                progress(p, count);
            drawReportPage(painter, pages.at(static_cast<size_t>(p - 1)), sheet,
                           QRectF(0, (p - 1) * sheet.height(), bitmap.width(), sheet.height()));
        }
        painter.end();
        saveImage(bitmap, folder + name + ext, ext, dialogs);
        return;
    }
    // Each file is written before the next page is drawn, so an Error at page 4 leaves the first
    // three on disk.
    for (int p = 1; p <= count; ++p) {
        if (progress)
            progress(p, count);
        bitmap.fill(Qt::white);
        QPainter painter(&bitmap);
        drawReportPage(painter, pages.at(static_cast<size_t>(p - 1)), sheet,
                       QRectF(0, 0, bitmap.width(), bitmap.height()));
        painter.end();
        saveImage(bitmap,
                  folder + name + QStringLiteral("_%1").arg(p, 5, 10, QLatin1Char('0')) + ext, ext,
                  dialogs);
    }
}

} // namespace vrn
