#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <array>

namespace vrn {

// Writes a SYLK spreadsheet cell by cell. Cells go to a temporary file ("<name>.$$$") as they
// come; the font table and the column widths are known only at the end, so Release() writes the
// final file with them in front of the cells. All bytes are Windows-1250 with CR LF line ends.
//
// Every failure throws vrn::Error with a Czech message. Release() must be called to produce the
// file; destroying the writer without it discards the temporary file and writes nothing, so an
// aborted generation never leaves a half file behind.
class TFreeExcelS {
public:
    // Alignment codes of SetAlignment.
    enum Alignment { AlignCentre = 0, AlignGeneral = 1, AlignRight = 2 };
    // Style bits of SetFont.
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    static constexpr int HeaderSize = 972;
    static constexpr int MaxColumn = 256;

    // Creates the temporary file and writes the header block.
    explicit TFreeExcelS(const QString& fileName);
    ~TFreeExcelS();
    TFreeExcelS(const TFreeExcelS&) = delete;
    TFreeExcelS& operator=(const TFreeExcelS&) = delete;

    void SetColumnWidth(int column, int width);
    void WriteCell(int row, int column, const QString& comment, const QString& value);
    // family 0..33 (see fontName), size in points, style = Style bits.
    void SetFont(int family, int size, int style);
    void SetFontColor(int colour);
    void SetAlignment(int alignment);

    // Writes the final file and removes the temporary one (also when writing fails).
    void Release();

    const QString& fileName() const { return m_fileName; }
    const QString& tempFileName() const { return m_tempName; }

    // Name of a font family code, empty outside 0..33.
    static QString fontName(int family);
    // Spreadsheet colour index of a colour code.
    static int colourIndex(int colour);
    // Value and comment escaping, before conversion to Windows-1250.
    static QString escape(const QString& text);
    // The header block as written at creation.
    static QByteArray headerBlock();

private:
    void updateFormat();
    void discardTemp();

    QString m_fileName;
    QString m_tempName;
    QFile m_temp;
    bool m_released = false;

    int m_family = 1;
    int m_size = 10;
    int m_style = 0;
    int m_colour = 4;
    int m_alignment = AlignRight;
    int m_borders = 0; // left 1, right 2, top 4, bottom 8; nothing sets them
    bool m_shading = false;

    QByteArray m_alignPart;
    QByteArray m_borderPart;
    int m_fontIndex = 0;

    QList<QByteArray> m_fonts;
    std::array<int, MaxColumn> m_widths{};
};

} // namespace vrn
