/*
 * Checks Czech birth and company numbers by arithmetic alone, with no lookup and no shared state.
 * Both checks first reduce the text to plain digits, then test its length and check digit. The
 * birth number must also decode to a real calendar date.
 */
#include "registers/CzechIds.h"

#include <QDate>

namespace vrn {

namespace {

// Accepts ASCII digits only and refuses empty text, so the conversions that follow cannot fail on
// a character.
bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool isValidBirthNumber(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    if (!allDigits(digits) || (digits.size() != 9 && digits.size() != 10))
        return false;
    const int yy = digits.mid(0, 2).toInt();
    int mm = digits.mid(2, 2).toInt();
    const int dd = digits.mid(4, 2).toInt();
    int year = 1900 + yy;
    if (digits.size() == 9) {
        // Nine-digit numbers were issued only until 1953.
        if (yy >= 54)
            return false;
    } else {
        if (yy < 54)
            year = 2000 + yy;
        const qint64 number = digits.toLongLong();
        const qint64 remainder = digits.left(9).toLongLong() % 11;
        // With remainder 10 no last digit can make the number divisible: a final 0 gives 10 * 10 +
        // 0 = 100, which leaves 1, hence the exception.
        const bool oldRule = remainder == 10 && digits.at(9) == QLatin1Char('0') && year < 1986;
        if (number % 11 != 0 && !oldRule)
            return false;
    }
    // The order matters: 71 becomes 21 here and 1 below. Months outside every offset, such as 45,
    // end as 25 and fail the date test.
    if (mm > 50)
        mm -= 50;
    if (mm > 20) {
        // The extra offset exists only in numbers issued from 2004 on.
        if (year < 2004)
            return false;
        mm -= 20;
    }
    return QDate(year, mm, dd).isValid();
}

bool isValidCompanyNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!allDigits(trimmed) || trimmed.size() > 8)
        return false;
    const QString digits = trimmed.rightJustified(8, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += digits.at(i).digitValue() * (8 - i);
    // The outer % 10 folds the two-digit results: remainder 0 gives 11 and so 1, remainder 1 gives
    // 10 and so 0. For "19", padded to 00000019, the sum is 1 * 2 = 2 and the check digit 11 - 2 =
    // 9, which matches.
    const int check = (11 - sum % 11) % 10;
    return digits.at(7).digitValue() == check;
}

} // namespace vrn
