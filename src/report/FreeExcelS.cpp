/*
 * Builds a SYLK file in two stages, because cells refer to fonts by number while the font list is
 * still growing. The constructor starts a side file with the fixed header, and WriteCell() appends
 * two records per cell to it. SetFont(), SetFontColor() and SetAlignment() have updateFormat()
 * prepare record pieces that later cells pick up, so they must be called before the cells they are
 * meant for. Release() copies the header, puts fonts and widths after it, appends the cells and
 * ends the file; after that no cell can be written.
 */
#include "report/FreeExcelS.h"

#include "base/CzechText.h"
#include "base/Error.h"
#include "base/SafeFile.h"

#include <QFileInfo>

namespace vrn {

namespace {

constexpr char Esc = '\x1b';
const QByteArray Crlf("\r\n");

bool isTrimmable(QChar c) {
    return c.unicode() <= 0x20;
}

// The reason in Czech words; the system's own go to the error's detail.
QString fileError(const QFileDevice& f) {
    switch (f.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("soubor nelze otevřít (chybí oprávnění nebo složka).");
    case QFileDevice::ResourceError:
        return QStringLiteral("na disku není dost místa.");
    default:
        return QStringLiteral("zápis do souboru se nezdařil.");
    }
}

QString fileDetail(const QFileDevice& f, const QString& tempName) {
    return f.errorString() + QStringLiteral(" (") + tempName + u')';
}

} // namespace

TFreeExcelS::TFreeExcelS(const QString& fileName) : m_fileName(fileName) {
    const QFileInfo fi(fileName);
    const QString dir = fileName.left(fileName.size() - fi.fileName().size());
    const QString suffix = fi.fileName().contains(QLatin1Char('.'))
                               ? fi.fileName().mid(fi.fileName().lastIndexOf(QLatin1Char('.')))
                               : QString();
    // Only the last extension is swapped: "out/a.b.slk" becomes "out/a.b.$$$".
    m_tempName =
        dir + fi.fileName().left(fi.fileName().size() - suffix.size()) + QStringLiteral(".$$$");
    // The final file replaces the temporary one at the end, so they must differ.
    if (m_tempName == m_fileName)
        m_tempName += QStringLiteral(".$$$");

    m_temp.setFileName(m_tempName);
    // Unbuffered, so that a short write shows in the very call that made it and size() tells what
    // is really in the file; WriteCell() needs both to undo a partial record.
    if (!m_temp.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        throw Error(QStringLiteral("Soubor \"%1\" nelze vytvořit - chyba:\r\n%2")
                        .arg(m_fileName, fileError(m_temp)),
                    fileDetail(m_temp, m_tempName));
    }
    const QByteArray header = headerBlock();
    if (m_temp.write(header) != header.size()) {
        // The error is read before discardTemp(), since closing the device may reset it. The
        // discard is done here because the destructor does not run when a constructor throws.
        const QString err = fileError(m_temp);
        const QString detail = fileDetail(m_temp, m_tempName);
        discardTemp();
        throw Error(
            QStringLiteral("Nelze zapsat počáteční hodnoty do souboru \"%1\" - chyba:\r\n%2")
                .arg(m_fileName, err),
            detail);
    }
    // Registers the default font, so that a cell written before any setter call has a valid font
    // number. With the field defaults the record is "P;ECourier New CE;M200;L9" and gets number 5.
    updateFormat();
}

TFreeExcelS::~TFreeExcelS() {
    if (!m_released)
        discardTemp();
}

void TFreeExcelS::discardTemp() {
    m_temp.close();
    QFile::remove(m_tempName);
}

// The result must be exactly HeaderSize bytes, because Release() splits the side file at that
// offset: 41 lines with 890 characters plus 82 bytes of line ends make 972. A change to any line's
// length needs a new HeaderSize.
QByteArray TFreeExcelS::headerBlock() {
    // Number formats of the Czech locale; ESC introduces the currency sign's code page switch.
    const char* const lines[] = {
        "ID;PWXL;N;E",
        "P;PGeneral",
        "P;P0",
        "P;P0.00",
        "P;P#,##0",
        "P;P#,##0.00",
        "P;P#,##0\\ _K_\x1bNAe;;\\-#,##0\\ _K_\x1bNAe",
        "P;P#,##0\\ _K_\x1bNAe;;[Red]\\-#,##0\\ _K_\x1bNAe",
        "P;P#,##0.00\\ _K_\x1bNAe;;\\-#,##0.00\\ _K_\x1bNAe",
        "P;P#,##0.00\\ _K_\x1bNAe;;[Red]\\-#,##0.00\\ _K_\x1bNAe",
        "P;P#,##0\\ \"$\";;\\-#,##0\\ \"$\"",
        "P;P#,##0\\ \"$\";;[Red]\\-#,##0\\ \"$\"",
        "P;P#,##0.00\\ \"$\";;\\-#,##0.00\\ \"$\"",
        "P;P#,##0.00\\ \"$\";;[Red]\\-#,##0.00\\ \"$\"",
        "P;P0%",
        "P;P0.00%",
        "P;P0.00E+00",
        "P;P##0.0E+0",
        "P;P#\" \"?/?",
        "P;P#\" \"?\?/??",
        "P;Pd/m/yyyy",
        "P;Pd/mmm/yy",
        "P;Pd/mmm",
        "P;Pmmm/yy",
        "P;Ph:mm\\ dop./odp.",
        "P;Ph:mm:ss\\ dop./odp.",
        "P;Ph:mm",
        "P;Ph:mm:ss",
        "P;Pd/m/yyyy\\ h:mm",
        "P;Pmm:ss",
        "P;Pmm:ss.0",
        "P;P@",
        "P;P[h]:mm:ss",
        "P;P_-* #,##0\\ \"$\"_-;;\\-* #,##0\\ \"$\"_-;;_-* \"-\"\\ \"$\"_-;;_-@_-",
        "P;P_-* #,##0\\ _K_\x1bNAe_-;;\\-* #,##0\\ _K_\x1bNAe_-;;_-* \"-\"\\ _K_\x1bNAe_-;;_-@_-",
        "P;P_-* #,##0.00\\ \"$\"_-;;\\-* #,##0.00\\ \"$\"_-;;_-* \"-\"?\?\\ \"$\"_-;;_-@_-",
        ("P;P_-* #,##0.00\\ _K_\x1bNAe_-;;\\-* #,##0.00\\ _K_\x1bNAe_-;;_-* \"-\"?\?\\ "
         "_K_\x1bNAe_-;;_-@_-"),
        "P;FArial CE;M200",
        "P;FArial CE;M200",
        "P;FArial CE;M200",
        "P;FArial CE;M200",
    };
    QByteArray out;
    for (const char* line : lines) {
        out.append(line);
        out.append(Crlf);
    }
    return out;
}

// The family code is the position in this table, so entries must keep their order: 1, the writer's
// default, is "Courier New CE".
QString TFreeExcelS::fontName(int family) {
    static const char* const names[] = {
        "Courier",
        "Courier New CE",
        "Courier New Baltic",
        "Courier New CYR",
        "Courier New Greek",
        "Courier New TUR",
        "Times New Roman CE",
        "Arial",
        "Arial CE",
        "Arial Baltic",
        "Arial Black",
        "Arial CYR",
        "Arial Greek",
        "Arial Narrow",
        "Arial TUR",
        "AvantGarde Bk BT",
        "AvantGarde Md BT",
        "Book Antiqua",
        "Bookman Old Style",
        "Century Gothic",
        "Comic Sans MS",
        "CommonBullets",
        "Estrangelo Edessa",
        "Fixedsys",
        "Franklin Gothic Medium",
        "Garamond",
        "Gautami",
        "Georgia",
        "Haettenschweiler",
        "Impact",
        "Latha",
        "Lucida Blackletter",
        "Lucida Bright",
        "Lucida Calligraphy",
    };
    static_assert(std::size(names) == 34);
    if (family < 0 || family >= static_cast<int>(std::size(names)))
        return {};
    return QString::fromLatin1(names[family]);
}

// Several codes can share an index (0 and 7 both give 11), so the mapping cannot be reversed. A
// code without a case, such as 4, with which a new writer starts, falls to 9.
int TFreeExcelS::colourIndex(int colour) {
    switch (colour) {
    case 0:
    case 7:
        return 11;
    case 1:
    case 23:
        return 12;
    case 2:
    case 18:
        return 14;
    case 3:
    case 31:
        return 13;
    case 6:
        return 17;
    case 8:
        return 15;
    case 9:
        return 46;
    case 10:
        return 61;
    case 11:
        return 54;
    case 12:
        return 53;
    case 13:
        return 52;
    case 14:
        return 48;
    case 15:
        return 60;
    case 16:
        return 20;
    case 17:
        return 51;
    case 19:
        return 44;
    case 20:
        return 59;
    case 21:
        return 18;
    case 22:
        return 58;
    case 24:
        return 43;
    case 25:
        return 57;
    case 26:
        return 22;
    case 27:
        return 50;
    case 28:
        return 16;
    case 29:
        return 42;
    case 30:
        return 19;
    case 32:
        return 49;
    case 33:
        return 41;
    case 34:
        return 45;
    case 35:
        return 63;
    case 36:
        return 55;
    case 37:
        return 21;
    case 38:
        return 62;
    case 39:
        return 47;
    case 40:
        return 64;
    case 41:
        return 24;
    case 42:
        return 56;
    case 43:
        return 23;
    case 44:
        return 10;
    default:
        return 9;
    }
}

// Doubles semicolons, which separate SYLK fields, turns line ends into ESC, space, colon, and
// drops blanks and breaks at the end: "a;b " followed by CR LF comes out as "a;;b". CR LF pairs
// are replaced before single characters, so that a pair gives one break and not two.
QString TFreeExcelS::escape(const QString& text) {
    static const QString lineBreak = QString(QChar(Esc)) + QStringLiteral(" :");
    QString s = text;
    s.replace(QLatin1Char(';'), QStringLiteral(";;"));
    // Texts from Qt widgets end lines with a bare LF; a raw LF or CR would split the record.
    s.replace(QStringLiteral("\r\n"), lineBreak);
    s.replace(QLatin1Char('\n'), lineBreak);
    s.replace(QLatin1Char('\r'), lineBreak);

    auto trimRight = [&s] {
        qsizetype n = s.size();
        while (n > 0 && isTrimmable(s.at(n - 1)))
            --n;
        s.truncate(n);
    };
    trimRight();
    // A break ends in a colon, which trimRight() does not touch, so breaks go one at a time, each
    // with the blanks before it; a text of nothing but line ends becomes empty.
    while (s.endsWith(lineBreak)) {
        s.chop(lineBreak.size());
        trimRight();
    }
    return s;
}

// Must run after each change of a setting, because WriteCell() uses only the pieces made here. An
// alignment code other than centre or right leaves the prefix empty.
void TFreeExcelS::updateFormat() {
    switch (m_alignment) {
    case AlignCentre:
        m_alignPart = "FG0C;";
        break;
    case AlignRight:
        m_alignPart = "FG0R;";
        break;
    default:
        m_alignPart.clear();
        break;
    }

    QByteArray stylePart;
    if (m_style != 0 || m_borders != 0 || m_shading) {
        stylePart = ";S";
        if (m_style & StrikeOut)
            stylePart += 'S';
        if (m_style & Bold)
            stylePart += 'B';
        if (m_style & Italic)
            stylePart += 'I';
        if (m_style & Underline)
            stylePart += 'U';
    }

    m_borderPart.clear();
    if (m_shading)
        m_borderPart += 'S';
    if (m_borders & 1)
        m_borderPart += 'L';
    if (m_borders & 2)
        m_borderPart += 'R';
    if (m_borders & 4)
        m_borderPart += 'T';
    if (m_borders & 8)
        m_borderPart += 'B';

    // The size is written in twentieths of a point, so 10 points become M200.
    QByteArray record;
    const QString name = fontName(m_family);
    if (!name.isEmpty())
        record = "P;E" + toWindows1250(name) + ";M" + QByteArray::number(m_size * 20) + stylePart;
    record += ";L" + QByteArray::number(colourIndex(m_colour));

    // Equal settings share one record, found by its whole text. Records are not removed or
    // reordered, because cells already written hold their numbers.
    qsizetype pos = m_fonts.indexOf(record);
    if (pos < 0) {
        m_fonts.append(record);
        pos = m_fonts.size() - 1;
    }
    // List position 0 is font number 5, position 1 is 6, and so on, so Release() has to write the
    // records in list order.
    m_fontIndex = static_cast<int>(pos) + 5;
}

// Sizes are forced into 0 to 255 and unknown style bits dropped: SetFont(1, 300, 17) stores size
// 255 and plain bold.
void TFreeExcelS::SetFont(int family, int size, int style) {
    m_family = family;
    m_size = qBound(0, size, 255);
    m_style = style & (Bold | Italic | Underline | StrikeOut);
    updateFormat();
}

void TFreeExcelS::SetFontColor(int colour) {
    m_colour = colour;
    updateFormat();
}

void TFreeExcelS::SetAlignment(int alignment) {
    m_alignment = alignment;
    updateFormat();
}

// Only stores the width for Release(), so the call may come before or after the cells. The last
// call for a column wins, and 0 means no width record.
void TFreeExcelS::SetColumnWidth(int column, int width) {
    if (column < 1 || column > MaxColumn)
        throw Error(QStringLiteral("Index sloupce musí být mezi 1 a 256"));
    m_widths[static_cast<size_t>(column - 1)] = width;
}

// Appends a format record and a content record for one cell; positions count from 1. At row 2,
// column 3, a new writer given the value x writes "F;P0;FG0R;SM5;Y2;X3 " and then C;Y2;X3;K"x".
void TFreeExcelS::WriteCell(int row, int column, const QString& comment, const QString& value) {
    Q_ASSERT(!m_released);
    if (row < 1 || column < 1)
        throw Error(QStringLiteral("Hodnoty (X,Y) nesmějí dosáhnout hodnotu 0"));

    const QByteArray rc = ";Y" + QByteArray::number(row) + ";X" + QByteArray::number(column);
    QByteArray out;
    out += "F;P0;" + m_alignPart + 'S' + m_borderPart + 'M' + QByteArray::number(m_fontIndex) + rc +
           ' ' + Crlf;
    out += "C" + rc + ";K\"" + toWindows1250(escape(value)) + '"';
    if (!comment.isEmpty()) {
        out += ";A" + toWindows1250(escape(comment)) + ' ' + Esc + " :";
    }
    out += Crlf;

    const qint64 before = m_temp.size();
    // Tested again because Q_ASSERT vanishes in release builds, and the side file is closed after
    // Release().
    if (m_released || m_temp.write(out) != out.size()) {
        // Both texts are taken before resize(), which may clear the error. The seek after it
        // matters too: without it the next cell would start beyond the new end and leave a gap.
        const QString err = fileError(m_temp);
        const QString detail = fileDetail(m_temp, m_tempName);
        // The caller may go on with other cells; a half record must not stay in the file.
        if (!m_released && m_temp.resize(before))
            m_temp.seek(before);
        throw Error(QStringLiteral("Chyba zápisu  textové hodnoty do souboru %1 na řádku %2 a "
                                   "sloupci %3 - chyba:\r\n%4")
                        .arg(m_tempName)
                        .arg(row)
                        .arg(column)
                        .arg(err),
                    detail);
    }
}

// Works once: a second call returns silently, even after a failed first one, because the side file
// is gone by then.
void TFreeExcelS::Release() {
    if (m_released)
        return;
    m_released = true;

    SafeFile out(m_fileName);
    // The reason in Czech; the system's own words for Error.log.
    QString err;
    QString detail;
    // Keeps only the first failure and skips all later writes, so the steps below can run on
    // without checks of their own.
    auto put = [&](const QByteArray& bytes) {
        if (err.isEmpty() && !out.write(bytes)) {
            err = out.error();
            detail = out.detail();
        }
    };
    const auto tempFailed = [&] {
        err = QStringLiteral("Dočasný soubor nelze přečíst.");
        detail = m_temp.errorString();
    };

    if (!out.open()) {
        err = out.error();
        detail = out.detail();
    } else if (!m_temp.seek(0)) {
        tempFailed();
    } else {
        const QByteArray header = m_temp.read(HeaderSize);
        if (header.size() != HeaderSize)
            tempFailed();
        put(header);
        for (const QByteArray& font : m_fonts)
            put(font + Crlf);
        put("F;P0;DG0G8;M255\r\nB;Y1;X1;D0 0 0 0\r\nO;D;V0;K47;G100 0.001\r\n");
        // Width 12 for column 3 gives "F;W3 3 12", a range of one column.
        for (int c = 1; c <= MaxColumn; ++c) {
            const int w = m_widths[static_cast<size_t>(c - 1)];
            if (w != 0)
                put("F;W" + QByteArray::number(c) + ' ' + QByteArray::number(c) + ' ' +
                    QByteArray::number(w) + Crlf);
        }
        while (err.isEmpty() && !m_temp.atEnd()) {
            const QByteArray chunk = m_temp.read(1 << 16);
            // An empty read before the end is an error; treating it as one also keeps the loop
            // from spinning.
            if (chunk.isEmpty()) {
                tempFailed();
                break;
            }
            put(chunk);
        }
        // The E record must come last, and commit() is reached only if everything before it
        // succeeded.
        put("E\r\n");
        if (err.isEmpty() && !out.commit()) {
            err = out.error();
            detail = out.detail();
        }
    }
    if (!err.isEmpty())
        out.cancel();
    discardTemp();

    if (!err.isEmpty())
        throw Error(
            QStringLiteral("Soubor \"%1\" nelze uzavřít - chyba:\r\n%2").arg(m_fileName, err),
            detail.isEmpty() ? m_tempName : detail + QStringLiteral(" (") + m_tempName + u')');
}

} // namespace vrn
