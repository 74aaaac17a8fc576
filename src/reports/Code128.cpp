/*
 * Turns printable ASCII text into a Code 128 barcode and records it as a picture. Encoding yields
 * symbol values framed by a start symbol, a checksum and a stop; the widths of their bars and
 * spaces are then looked up in a pattern table and drawn as alternating bars and gaps. Text that
 * is empty or has a character outside 32 to 126 gives a code without values, for which drawing
 * returns an empty picture.
 */
#include "reports/Code128.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace vrn {

namespace {

// Bar, space, bar, space, bar, space widths of the symbol values 0..105, then the stop.
constexpr std::array<const char*, 107> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Blank margin on each side of the bars, in modules.
constexpr int kQuietZone = 10;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype digitRun(const QString& text, qsizetype from) {
    qsizetype n = 0;
    while (from + n < text.size() && isDigit(text.at(from + n)))
        ++n;
    return n;
}

} // namespace

// An out-of-range value yields an empty string, so widths() adds nothing for it.
const char* Code128::pattern(int value) {
    return value >= 0 && value < static_cast<int>(kPatterns.size())
               ? kPatterns[static_cast<size_t>(value)]
               : "";
}

Code128 Code128::encode(const QString& text) {
    Code128 code;
    if (text.isEmpty())
        return code;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return code;

    std::vector<int>& v = code.m_values;
    // Takes two digits per symbol and advances the caller's i; count must be even and all those
    // characters digits, or text.at(i + 1) would leave the run.
    const auto pairs = [&](qsizetype& i, qsizetype count) {
        for (qsizetype k = 0; k < count; k += 2, i += 2)
            v.push_back(text.at(i).digitValue() * 10 + text.at(i + 1).digitValue());
    };
    qsizetype i = 0;
    const qsizetype lead = digitRun(text, 0);
    // Set C pays off from four digits, or two when they are the whole text.
    bool setC = lead >= 4 || (lead == 2 && text.size() == 2);
    if (setC) {
        v.push_back(StartC);
        pairs(i, lead - lead % 2);
    } else {
        v.push_back(StartB);
    }
    while (i < text.size()) {
        const qsizetype run = digitRun(text, i);
        const bool toEnd = i + run == text.size();
        // A switch costs a symbol, so short runs inside the text stay in set B. "AB12345" has a
        // run of five at the end: "1" goes out in set B, then 23 and 45 as pairs.
        if (!setC && (run >= 6 || (run >= 4 && toEnd))) {
            // An odd digit stays in set B so that the pairs end where the run ends.
            if (run % 2 == 1)
                v.push_back(text.at(i++).unicode() - 32);
            v.push_back(SwitchToC);
            setC = true;
            pairs(i, run - run % 2);
            continue;
        }
        // Set C has consumed its pairs, so what follows is a non-digit or the odd last digit of
        // the leading run, as the 5 in "12345".
        if (setC) {
            v.push_back(SwitchToB);
            setC = false;
        }
        v.push_back(text.at(i++).unicode() - 32);
    }
    // The start symbol counts once, as does the first value after it; later weights rise by one
    // per position.
    int sum = v.front();
    for (size_t k = 1; k < v.size(); ++k)
        sum += static_cast<int>(k) * v[k];
    v.push_back(sum % 103);
    v.push_back(Stop);
    return code;
}

std::vector<int> Code128::widths() const {
    std::vector<int> w;
    for (int value : m_values)
        for (const char* p = pattern(value); *p; ++p)
            w.push_back(*p - '0');
    return w;
}

// For "12" the start, pair and checksum take 11 modules each and the stop 13, so 46.
int Code128::modules() const {
    int n = 0;
    for (int w : widths())
        n += w;
    return n;
}

QPicture code128Picture(const Code128& code, int height, int unit) {
    QPicture picture;
    if (code.isEmpty())
        return picture;
    const int width = (code.modules() + 2 * kQuietZone) * unit;
    // All bars as one path: one fill, no seams or overlaps between neighbours.
    QPainterPath bars;
    int x = kQuietZone * unit;
    bool bar = true;
    // The colour may alternate across symbol borders because each symbol before the stop has six
    // widths and so ends with a space.
    for (int w : code.widths()) {
        if (bar)
            bars.addRect(x, 0, w * unit, height);
        x += w * unit;
        bar = !bar;
    }
    bars.setFillRule(Qt::WindingFill);
    QPainter p(&picture);
    p.fillRect(QRect(0, 0, width, height), Qt::white);
    p.fillPath(bars, Qt::black);
    p.end();
    picture.setBoundingRect(QRect(0, 0, width, height));
    return picture;
}

} // namespace vrn
