#include "base/CzechText.h"

#include <QtGlobal>

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace vrn {

namespace {

// Collation weights. Primary: what decides the order; secondary: accents, for ties only.
// Code points below kTableSize come from a table; everything above sorts by code point after
// the Latin letters, invalid UTF-8 bytes after that.
constexpr char32_t kTableSize = 0x180;
constexpr uint32_t kDigitBase = 0x200;
constexpr uint32_t kLetterBase = 0x300;
constexpr uint32_t kOtherBase = 0x1000;
constexpr uint32_t kInvalidBase = kOtherBase + 0x110000;

// Primary letters in Czech order; "ch" is written as '#'.
constexpr char kLetters[] = "abc\x01"
                            "defgh#ijklmnopqr\x02"
                            "s\x03"
                            "tuvwxyz\x04";

constexpr uint32_t letterWeight(char letter) {
    for (uint32_t i = 0; kLetters[i]; ++i) {
        if (kLetters[i] == letter)
            return kLetterBase + i;
    }
    return 0;
}

constexpr uint32_t kWeightC = letterWeight('c');
constexpr uint32_t kWeightCH = letterWeight('#');

struct Weight {
    uint32_t primary = 0;
    uint32_t secondary = 0;
};

using WeightTable = std::array<Weight, kTableSize>;

// Accented lower-case letters per base letter, in their secondary order (the unaccented base
// letter comes first). č ř š ž are primary letters and are not listed here.
struct AccentRow {
    char base;
    const char16_t* accented;
};
constexpr AccentRow kAccents[] = {
    {'a', u"\u00e1\u00e4\u00e0\u00e2\u00e3\u00e5\u0101\u0103\u0105"},
    {'c', u"\u00e7\u0107\u0109\u010b"},
    {'d', u"\u010f\u0111"},
    {'e', u"\u00e9\u011b\u00eb\u00e8\u00ea\u0113\u0115\u0117\u0119"},
    {'g', u"\u011d\u011f\u0121\u0123"},
    {'h', u"\u0125\u0127"},
    {'i', u"\u00ed\u00ec\u00ee\u00ef\u0129\u012b\u012d\u012f\u0131"},
    {'j', u"\u0135"},
    {'k', u"\u0137\u0138"},
    {'l', u"\u013a\u013e\u013c\u0140\u0142"},
    {'n', u"\u0148\u0144\u0146\u00f1\u0149\u014b"},
    {'o', u"\u00f3\u00f6\u00f4\u00f2\u00f5\u014d\u014f\u0151\u00f8"},
    {'r', u"\u0155\u0157"},
    {'s', u"\u015b\u015d\u015f\u00df\u017f"},
    {'t', u"\u0165\u0163\u0167"},
    {'u', u"\u00fa\u016f\u00fc\u00f9\u00fb\u0169\u016b\u016d\u0171\u0173"},
    {'w', u"\u0175"},
    {'y', u"\u00fd\u00ff\u0177"},
    {'z', u"\u017a\u017c"},
};

void setCaseless(WeightTable& t, char32_t lower, Weight w) {
    t[lower] = w;
    const char32_t upper = QChar::toUpper(lower);
    // Keep ASCII as it is: the upper case of dotless i and long s is a plain I and S.
    if (upper != lower && upper >= 0x80 && upper < kTableSize)
        t[upper] = w;
}

WeightTable buildTable() {
    WeightTable t{};
    for (char32_t cp = 0; cp < kTableSize; ++cp) {
        // Latin-1 symbols and ASCII punctuation sort before digits; unlisted letters after z.
        const bool letterBlock = cp >= 0xC0 && cp != 0xD7 && cp != 0xF7;
        t[cp].primary = letterBlock ? kOtherBase + cp : 1 + cp;
    }
    for (char32_t d = '0'; d <= '9'; ++d)
        t[d].primary = kDigitBase + (d - '0');
    for (char32_t c = 'a'; c <= 'z'; ++c) {
        t[c].primary = letterWeight(static_cast<char>(c));
        t[c - 'a' + 'A'].primary = t[c].primary;
    }
    setCaseless(t, 0x10D, {letterWeight('\x01'), 0}); // č
    setCaseless(t, 0x159, {letterWeight('\x02'), 0}); // ř
    setCaseless(t, 0x161, {letterWeight('\x03'), 0}); // š
    setCaseless(t, 0x17E, {letterWeight('\x04'), 0}); // ž
    for (const AccentRow& row : kAccents) {
        uint32_t secondary = 1;
        for (const char16_t* p = row.accented; *p; ++p)
            setCaseless(t, *p, {letterWeight(row.base), secondary++});
    }
    return t;
}

const WeightTable& table() {
    static const WeightTable t = buildTable();
    return t;
}

inline Weight weightOf(char32_t cp, const WeightTable& t) {
    if (cp < kTableSize)
        return t[cp];
    return {kOtherBase + cp, 0};
}

// Reads code points from UTF-8. An invalid or truncated sequence yields one marker per byte.
struct Utf8Source {
    const unsigned char* p;
    const unsigned char* end;

    bool atEnd() const { return p >= end; }
    char32_t next(bool& invalid) {
        const unsigned char b0 = *p++;
        invalid = false;
        if (b0 < 0x80)
            return b0;
        int extra = 0;
        char32_t cp = 0;
        if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            invalid = true;
            return b0;
        }
        if (end - p < extra) {
            invalid = true;
            return b0;
        }
        for (int i = 0; i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                invalid = true;
                return b0;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += extra;
        return cp;
    }
    bool nextIsH() const { return p < end && (*p | 0x20) == 'h'; }
    void skip() { ++p; }
};

// Reads code points from UTF-16; a lone surrogate counts as its own code point.
struct Utf16Source {
    const char16_t* p;
    const char16_t* end;

    bool atEnd() const { return p >= end; }
    char32_t next(bool& invalid) {
        invalid = false;
        const char16_t u = *p++;
        if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p))
            return QChar::surrogateToUcs4(u, *p++);
        return u;
    }
    bool nextIsH() const { return p < end && (*p | 0x20) == u'h'; }
    void skip() { ++p; }
};

template <class Source> inline Weight nextElement(Source& s, const WeightTable& t) {
    bool invalid = false;
    const char32_t cp = s.next(invalid);
    if (invalid)
        return {kInvalidBase + cp, 0};
    Weight w = weightOf(cp, t);
    if (w.primary == kWeightC && cp < 0x80 && s.nextIsH()) {
        s.skip();
        w = {kWeightCH, 0};
    }
    return w;
}

template <class Source> int compareSources(Source a, Source b) {
    const WeightTable& t = table();
    int secondary = 0;
    while (!a.atEnd() && !b.atEnd()) {
        const Weight wa = nextElement(a, t);
        const Weight wb = nextElement(b, t);
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.secondary != wb.secondary)
            secondary = wa.secondary < wb.secondary ? -1 : 1;
    }
    if (!a.atEnd())
        return 1;
    if (!b.atEnd())
        return -1;
    return secondary;
}

// Bytes that need no weight lookup to be passed over when both texts share them: ASCII other
// than c/C, which may start the letter "ch".
inline bool plainAscii(unsigned char c) {
    return c < 0x80 && (c | 0x20) != 'c';
}

// glibc iconv descriptor, opened once per thread.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of input; calls onInvalid(in, left, out) at a sequence it cannot convert,
    // which returns how many input bytes to skip and appends its own replacement.
    template <class OnInvalid>
    QByteArray run(const QByteArray& input, qsizetype outCapacity, OnInvalid onInvalid) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray output(outCapacity, Qt::Uninitialized);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char* out = output.data();
        size_t outLeft = static_cast<size_t>(output.size());
        while (inLeft > 0) {
            if (iconv(m_cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break; // no room left: cannot happen with the capacities the callers give
            const size_t skip = onInvalid(in, inLeft, out, outLeft);
            in += skip;
            inLeft -= skip;
        }
        output.truncate(output.size() - static_cast<qsizetype>(outLeft));
        return output;
    }

private:
    iconv_t m_cd;
};

bool isAscii(const char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

// Length of the UTF-8 sequence that starts with lead byte b (1 for a stray byte).
size_t utf8Length(unsigned char b) {
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

} // namespace

int czechCompareUtf8(const char* a, int lenA, const char* b, int lenB) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    int common = 0;
    const int shorter = lenA < lenB ? lenA : lenB;
    while (common < shorter && pa[common] == pb[common] && plainAscii(pa[common]))
        ++common;
    return compareSources(Utf8Source{pa + common, pa + lenA}, Utf8Source{pb + common, pb + lenB});
}

int czechCompare(const QString& a, const QString& b) {
    const auto* pa = reinterpret_cast<const char16_t*>(a.constData());
    const auto* pb = reinterpret_cast<const char16_t*>(b.constData());
    return compareSources(Utf16Source{pa, pa + a.size()}, Utf16Source{pb, pb + b.size()});
}

int czechCollationCallback(void*, int lenA, const void* a, int lenB, const void* b) {
    return czechCompareUtf8(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

QString czechFold(const QString& s) {
    return s.toCaseFolded();
}

QByteArray toWindows1250(const QString& s) {
    QByteArray utf8 = s.toUtf8();
    if (isAscii(utf8.constData(), utf8.size()))
        return utf8;
    thread_local Converter encoder("WINDOWS-1250", "UTF-8");
    if (!encoder.valid()) {
        QByteArray ascii = s.toLatin1();
        for (char& c : ascii) {
            if (static_cast<unsigned char>(c) >= 0x80)
                c = '?';
        }
        return ascii;
    }
    // Every character takes at least one UTF-8 byte and gives exactly one byte.
    return encoder.run(utf8, utf8.size(),
                       [](const char* in, size_t left, char*& out, size_t& outLeft) {
                           *out++ = '?';
                           --outLeft;
                           const size_t n = utf8Length(static_cast<unsigned char>(*in));
                           return n < left ? n : left;
                       });
}

QString fromWindows1250(const QByteArray& bytes) {
    if (isAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    thread_local Converter decoder("UTF-8", "WINDOWS-1250");
    if (!decoder.valid()) {
        QString text = QString::fromLatin1(bytes);
        for (QChar& c : text) {
            if (c.unicode() >= 0x80)
                c = QChar::ReplacementCharacter;
        }
        return text;
    }
    // At most three UTF-8 bytes per input byte, U+FFFD included.
    const QByteArray utf8 =
        decoder.run(bytes, bytes.size() * 3, [](const char*, size_t, char*& out, size_t& outLeft) {
            *out++ = '\xEF';
            *out++ = '\xBF';
            *out++ = '\xBD';
            outLeft -= 3;
            return size_t{1};
        });
    return QString::fromUtf8(utf8);
}

} // namespace vrn
