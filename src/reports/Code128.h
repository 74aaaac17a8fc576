#pragma once

#include <QPicture>
#include <QString>

#include <vector>

namespace vrn {

// A Code 128 symbol: the symbol values from the start character to the stop character, the
// check symbol (weighted sum modulo 103) before the stop. Digit runs use code set C (two
// digits a symbol) where that is shorter, everything else code set B.
class Code128 {
public:
    static constexpr int StartB = 104;
    static constexpr int StartC = 105;
    static constexpr int SwitchToB = 100; // in code set C
    static constexpr int SwitchToC = 99;  // in code set B
    static constexpr int Stop = 106;

    // Empty when the text is empty or holds a character outside printable ASCII (32..126).
    static Code128 encode(const QString& text);

    bool isEmpty() const { return m_values.empty(); }
    const std::vector<int>& values() const { return m_values; }
    int checkValue() const { return m_values.size() < 3 ? -1 : m_values[m_values.size() - 2]; }
    // Bar and space widths in modules, bar first, without quiet zones.
    std::vector<int> widths() const;
    // Width in modules without quiet zones: 11 per symbol, 13 for the stop.
    int modules() const;

    // The six widths (seven for the stop) of a symbol value, as digits ("212222").
    static const char* pattern(int value);

private:
    std::vector<int> m_values;
};

// The symbol as black bars on white with a ten-module quiet zone on each side; one module is
// `unit` picture units wide and the bars `height` units high, so the picture scales to any
// size without blurring (a PDF keeps the bars as rectangles).
QPicture code128Picture(const Code128& code, int height, int unit = 8);

} // namespace vrn
