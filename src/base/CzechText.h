#pragma once

#include <QByteArray>
#include <QString>

namespace vrn {

// Case-insensitive Czech alphabetical order:
//   blanks and punctuation < digits < a b c č d e f g h ch i j k l m n o p q r ř s š t u v w x y z
//   ž < any other letter.
// "ch" is one letter after h; č ř š ž are letters of their own; other accents (á ď é ě í ň ó
// ť ú ů ý ä ö ü ...) only break ties between texts that are otherwise equal. Upper and lower
// case are equal. Returns <0, 0 or >0. Text in UTF-8; invalid bytes sort after all letters.
int czechCompareUtf8(const char* a, int lenA, const char* b, int lenB);
int czechCompare(const QString& a, const QString& b);

// SQLite collation callback (sqlite3_create_collation_v2, SQLITE_UTF8) for the order above.
int czechCollationCallback(void* context, int lenA, const void* a, int lenB, const void* b);

// Case folding for case-insensitive comparisons and searches; folds Czech letters too.
QString czechFold(const QString& s);

// Single-byte Windows-1250 text of files and printers. Characters without a Windows-1250 form
// become '?'; bytes that Windows-1250 leaves undefined read as U+FFFD.
QByteArray toWindows1250(const QString& s);
QString fromWindows1250(const QByteArray& bytes);

} // namespace vrn
