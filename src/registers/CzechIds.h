#pragma once

#include <QString>

namespace vrn {

// Checks of Czech personal and company numbers. A failing check is only a warning for the
// user: foreign and historical numbers must still be savable.

// A birth number "YYMMDD/NNN[N]" (the slash and blanks optional): nine digits only for people
// born before 1954; ten digits divisible by 11, or with the remainder 10 and a last digit 0 as
// issued until 1985; a real date with the month raised by 50 for women and by 20 (70 for women)
// for numbers issued from 2004 on.
bool isValidBirthNumber(const QString& text);

// A company registration number (IČ): up to eight digits, shorter ones padded with leading
// zeros, the last digit being the weighted mod-11 check digit of the first seven.
bool isValidCompanyNumber(const QString& text);

} // namespace vrn
