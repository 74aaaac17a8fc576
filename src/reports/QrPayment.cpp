/*
 * Turns a Czech account number and an invoice's payment details into a QR code that can be drawn
 * at any size. The account becomes an IBAN, the IBAN and the invoice fields become one line of
 * payment text, the bytes of such a text become a square of dark and light modules, and the square
 * becomes a vector picture. The steps share no state: the caller passes each result on to the
 * next. Failure shows as an empty result, with a Czech reason in the case of the account.
 */
#include "reports/QrPayment.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <qrencode.h>

#include <array>
#include <memory>

namespace vrn {

namespace {

// Weighted digit sum of the account parts, right-aligned on the weights; a valid part is a
// multiple of 11.
template <size_t N> bool weightedCheck(const QString& digits, const std::array<int, N>& weights) {
    // Padding on the left puts the last digit on the last weight whatever the length: "19" is
    // summed as 1*2 + 9*1 = 11 and passes. The text must not be longer than N, because the loop
    // reads the first N characters of the padded text; the caller's pattern ensures that.
    const QString padded = digits.rightJustified(static_cast<qsizetype>(N), QLatin1Char('0'));
    int sum = 0;
    for (size_t i = 0; i < N; ++i)
        sum += padded.at(static_cast<qsizetype>(i)).digitValue() * weights[i];
    return sum % 11 == 0;
}

// Remainder of a long decimal number written as text.
int mod97(const QString& digits) {
    // Working digit by digit keeps r below 97, so a number far too long for any integer type still
    // gives an exact remainder without overflow.
    int r = 0;
    for (QChar c : digits)
        r = (r * 10 + c.digitValue()) % 97;
    return r;
}

} // namespace

IbanResult czechAccountIban(const QString& account) {
    static const QRegularExpression form(QStringLiteral("^(?:(\\d{1,6})-)?(\\d{2,10})/(\\d{4})$"));
    const QString text = account.trimmed();
    const QRegularExpressionMatch m = form.match(text);
    IbanResult r;
    if (!m.hasMatch()) {
        r.error = QStringLiteral("Číslo účtu „%1“ nemá tvar předčíslí-číslo/kód banky.").arg(text);
        return r;
    }
    const QString prefix = m.captured(1);
    const QString number = m.captured(2);
    const QString bank = m.captured(3);
    static constexpr std::array<int, 6> prefixWeights{10, 5, 8, 4, 2, 1};
    static constexpr std::array<int, 10> numberWeights{6, 3, 7, 9, 10, 5, 8, 4, 2, 1};
    if (!prefix.isEmpty() && !weightedCheck(prefix, prefixWeights)) {
        r.error = QStringLiteral("Předčíslí účtu „%1“ neprošlo kontrolou.").arg(text);
        return r;
    }
    // A number of zeros alone would sum to 0 and pass the weighted check, so at least two digits
    // other than zero are required as well.
    qsizetype nonZero = 0;
    for (QChar c : number)
        nonZero += c != QLatin1Char('0') ? 1 : 0;
    if (nonZero < 2 || !weightedCheck(number, numberWeights)) {
        r.error = QStringLiteral("Číslo účtu „%1“ neprošlo kontrolou.").arg(text);
        return r;
    }
    const QString bban = bank + prefix.rightJustified(6, QLatin1Char('0')) +
                         number.rightJustified(10, QLatin1Char('0'));
    // Check digits: the country code moved behind the account as C=12, Z=35, then "00".
    const int check = 98 - mod97(bban + QStringLiteral("123500"));
    // The remainder is 0 to 96, so the check value is 2 to 98 and may need a leading zero. With it
    // the IBAN has a fixed length: 2 + 2 + 4 + 6 + 10 = 24 characters.
    r.iban = QStringLiteral("CZ") + QStringLiteral("%1").arg(check, 2, 10, QLatin1Char('0')) + bban;
    return r;
}

QString spaydValue(const QString& text, int maxLength) {
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control)
            clean.append(c);
    // Cutting comes before escaping, so the limit counts characters of the text and can't split a
    // "%2A" in two. The result may therefore exceed maxLength, by two characters for each asterisk
    // kept.
    clean = clean.left(maxLength);
    clean.replace(QLatin1Char('*'), QStringLiteral("%2A"));
    return clean;
}

QString spaydText(const QrPaymentData& p) {
    // The amount stays in whole numbers, which avoids rounding: 123405 gives 1234 and 5, written
    // as "1234.05" thanks to the two-digit padding of the cents.
    const qint64 whole = p.amountCents / 100;
    const qint64 cents = p.amountCents % 100;
    QString s = QStringLiteral("SPD*1.0*ACC:") + p.iban;
    s += QStringLiteral("*AM:") + QString::number(whole) + QLatin1Char('.') +
         QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    s += QStringLiteral("*CC:CZK");
    const QString symbol = variableSymbol(p.invoiceNumber);
    if (!symbol.isEmpty())
        s += QStringLiteral("*X-VS:") + symbol;
    if (p.due.isValid())
        s += QStringLiteral("*DT:") + p.due.toString(QStringLiteral("yyyyMMdd"));
    s += QStringLiteral("*MSG:") + spaydValue(QStringLiteral("Faktura ") + p.invoiceNumber, 60);
    // Inside the payment text the invoice data's own separators are escaped like any value's.
    if (!p.invoiceData.isEmpty())
        s += QStringLiteral("*X-INV:") +
             QString(p.invoiceData).replace(QLatin1Char('*'), QStringLiteral("%2A"));
    return s;
}

QString variableSymbol(const QString& invoiceNumber) {
    QString symbol;
    // The explicit range admits ASCII digits alone; QChar::isDigit would let digits of other
    // scripts through as well.
    for (QChar c : invoiceNumber)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            symbol.append(c);
    // Eleven digits such as 20240012345 lose the first one and give "0240012345"; a shorter number
    // is returned whole.
    return symbol.right(10);
}

QrMatrix QrMatrix::encode(const QByteArray& bytes) {
    QrMatrix m;
    if (bytes.isEmpty())
        return m;
    // Version 0 lets the library choose the smallest code that holds the bytes. The smart pointer
    // releases the result with the library's own function on every way out.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code)
        return m;
    m.m_size = code->width;
    m.m_dark.resize(static_cast<qsizetype>(code->width) * code->width);
    // The library keeps other information about a module in the higher bits of its byte; the
    // lowest bit alone tells dark from light.
    for (qsizetype i = 0; i < m.m_dark.size(); ++i)
        m.m_dark[i] = static_cast<char>(code->data[i] & 1);
    return m;
}

QPicture qrPicture(const QrMatrix& matrix, int unit) {
    QPicture picture;
    if (matrix.isEmpty())
        return picture;
    const int quiet = 4;
    // The quiet zone counts on both sides: 21 modules at unit 8 give (21 + 8) * 8 = 232.
    const int side = (matrix.size() + 2 * quiet) * unit;
    // Dark runs of each row as one rectangle; one path fill leaves no seams between modules.
    QPainterPath dark;
    for (int y = 0; y < matrix.size(); ++y) {
        int x = 0;
        while (x < matrix.size()) {
            if (!matrix.dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix.size() && matrix.dark(x, y))
                ++x;
            // A run over columns 0 to 6 of row 0 at unit 8 becomes a rectangle at 32, 32 that is
            // 56 wide and 8 high.
            dark.addRect((quiet + start) * unit, (quiet + y) * unit, (x - start) * unit, unit);
        }
    }
    dark.setFillRule(Qt::WindingFill);
    QPainter p(&picture);
    p.fillRect(QRect(0, 0, side, side), Qt::white);
    p.fillPath(dark, Qt::black);
    // The painter has to finish recording before the picture is handed out.
    p.end();
    return picture;
}

} // namespace vrn
