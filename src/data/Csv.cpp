/*
 * Turns a table's records into CSV text and reads such text back as new records. Exporting pages
 * through the table under one read transaction and hands blocks of text to a sink. Importing
 * decodes the bytes, matches the header line to the table's fields and inserts the records in a
 * single transaction, so one bad line undoes the whole import. The same reader class splits the
 * text for the importer and for the plain parser, and keeps the line count that error messages
 * quote. Secret fields pass through the same hashing step in both directions.
 */
#include "data/Csv.h"

#include "base/CzechText.h"
#include "base/Error.h"
#include "data/Database.h"
#include "data/Table.h"

#include <algorithm>
#include <limits>

namespace vrn {

namespace {

constexpr int kExcerpt = 100;

// Quotes are added only where a comma, quote or line break would confuse a reader, and inner
// quotes are doubled: a"b becomes "a""b".
QString csvField(const QString& s) {
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) &&
        !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// "1 hodnota", "2 hodnoty", "5 hodnot".
QString valuesText(qint64 n) {
    if (n == 1)
        return QStringLiteral("1 hodnota");
    if (n >= 2 && n <= 4)
        return QStringLiteral("%1 hodnoty").arg(n);
    return QStringLiteral("%1 hodnot").arg(n);
}

// Counts the line feeds before the offset, so a byte on the first line gives 1.
int lineOfOffset(const QByteArray& bytes, qsizetype offset) {
    return 1 + static_cast<int>(QByteArrayView(bytes.constData(), offset).count('\n'));
}

// Offset of the first byte that does not belong to a valid UTF-8 sequence; -1 when none.
qsizetype firstInvalidUtf8(const QByteArray& b) {
    const auto* s = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        // lo and hi bound the second byte only; later bytes may be anything from 0x80 to 0xBF.
        // Some lead bytes narrow the range below: E0 and F0 to refuse overlong forms, ED to refuse
        // surrogates, F4 to stay within U+10FFFF.
        unsigned lo = 0x80, hi = 0xBF;
        // C0 and C1 could only start overlong forms of ASCII characters, so two-byte sequences
        // begin at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return i;
        }
        // A sequence cut off by the end of the data is reported at its lead byte; the test also
        // keeps the reads below inside the array.
        if (i + len > n)
            return i;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return i;
        for (int k = 2; k < len; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return i;
        i += len;
    }
    return -1;
}

// These five byte values have no character assigned in Windows-1250.
bool undefinedInWindows1250(unsigned char c) {
    return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98;
}

// Reads CSV records one at a time from a text. A record is given at most maxFields fields (the
// rest are only counted) and a field at most maxField characters (the rest are only counted),
// so a huge line costs no more memory than the longest allowed record.
class CsvReader {
public:
    // Only a reference to the text is kept, so the text must outlive the reader.
    explicit CsvReader(const QString& text) : m_text(text) {}

    struct Record {
        QStringList fields;
        QVector<qsizetype> lengths; // the full length of each kept field
        qint64 fieldCount = 0;      // all fields of the record, kept or not
        int line = 0;               // line of the file where the record starts
    };

    bool atEnd() const { return m_i >= m_text.size(); }

    // False at the end of the text. Throws vrn::Error on a quote left open.
    bool next(Record& r, qsizetype maxFields, const std::function<qsizetype(qsizetype)>& maxField) {
        if (atEnd())
            return false;
        r.fields.clear();
        r.lengths.clear();
        r.fieldCount = 0;
        r.line = m_line;
        const qsizetype n = m_text.size();
        QString field;
        qsizetype length = 0;
        qsizetype limit = maxField(0);
        bool quoted = false, started = false;
        int quoteLine = 0;
        // The length grows even when the character is dropped. With a limit of 101, a field of 250
        // characters is kept as 101 with length 250, which is how a caller can tell that something
        // is missing.
        auto put = [&](QChar c) {
            if (r.fieldCount < maxFields && length < limit)
                field += c;
            ++length;
        };
        // Closes the current field and asks for the limit of the next column, even if the record
        // turns out to have no further column. maxField must therefore accept an index one past
        // the last.
        auto endField = [&] {
            if (r.fieldCount < maxFields) {
                r.fields << field;
                r.lengths << length;
            }
            ++r.fieldCount;
            field.clear();
            length = 0;
            started = false;
            limit = maxField(r.fieldCount);
        };
        while (m_i < n) {
            const QChar c = m_text[m_i++];
            if (quoted) {
                // Inside quotes a doubled quote stands for one character and a single one closes
                // the quoted part, so "a""b" reads as a"b. Commas and line breaks in between are
                // plain text.
                if (c == QLatin1Char('"')) {
                    if (m_i < n && m_text[m_i] == QLatin1Char('"')) {
                        put(c);
                        ++m_i;
                    } else {
                        quoted = false;
                    }
                } else {
                    // Line breaks inside quotes are counted too, or later messages would name the
                    // wrong line.
                    if (c == QLatin1Char('\n'))
                        ++m_line;
                    put(c);
                }
                continue;
            }
            // A quote opens a quoted field only at the field's very start; in a field such as a"b
            // it is an ordinary character. started stays true after the closing quote, so text
            // that follows is appended.
            if (c == QLatin1Char('"') && !started) {
                quoted = started = true;
                quoteLine = m_line;
            } else if (c == QLatin1Char(',')) {
                endField();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // CR LF is taken as one line end; a lone CR or LF ends the record as well.
                if (c == QLatin1Char('\r') && m_i < n && m_text[m_i] == QLatin1Char('\n'))
                    ++m_i;
                ++m_line;
                endField();
                return true;
            } else {
                put(c);
                started = true;
            }
        }
        if (quoted)
            throw Error(QStringLiteral("Řádek %1: neuzavřené uvozovky.").arg(quoteLine));
        // The last record may lack a line end. "a,b" and "a,b\n" both give one record, because
        // after the line end atEnd() is already true.
        endField();
        return true;
    }

private:
    const QString& m_text;
    qsizetype m_i = 0;
    int m_line = 1;
};

// The stored form of a password: a hash stays, a clear text is hashed; never the clear text.
QString storedSecret(const QString& value, const PasswordHashing& passwords) {
    // An empty password stays empty and an existing hash is not hashed again. If no hash function
    // is supplied, or it returns nothing, a clear text is refused instead of being passed on.
    if (value.isEmpty() || (passwords.isHash && passwords.isHash(value)))
        return value;
    QString hash = passwords.hash ? passwords.hash(value) : QString();
    if (hash.isEmpty())
        throw Error(QStringLiteral("heslo nelze zašifrovat."));
    return hash;
}

qint64 insertRecords(Table& table, CsvReader& reader, const QVector<int>& target,
                     const CsvImportOptions& options, qint64& cut);

} // namespace

QString messageExcerpt(const QString& text) {
    if (text.size() <= kExcerpt)
        return text;
    return text.left(kExcerpt) + QStringLiteral("…");
}

void writeCsv(Table& table, const CsvSink& sink, const PasswordHashing& passwords) {
    const TableDef& def = table.def();
    QStringList header;
    for (const FieldDef& f : def.fields)
        header << csvField(f.name);
    sink(header.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
    // Held until the function returns, so that the pages read one after another show the same
    // state of the table.
    ReadTransaction snapshot(table.database());
    std::vector<TableRow> rows = table.readRows(nullptr, 500);
    QString block;
    while (!rows.empty()) {
        block.clear();
        for (const TableRow& row : rows) {
            QStringList cells;
            // Calculated and automatic fields are exported as well; importCsv accepts their
            // columns and skips them, so an export can be read back.
            for (int i = 0; i < def.fields.size(); ++i)
                cells << csvField(def.fields[i].isSecret()
                                      ? storedSecret(row.values[i].toString(), passwords)
                                      : table.displayText(row, i));
            block += cells.join(QLatin1Char(','));
            block += QStringLiteral("\r\n");
        }
        sink(block);
        // The last row marks where the next page begins; an empty page ends the loop.
        const TableRow last = rows.back();
        rows = table.readRows(&last, 500);
    }
}

void writeCsv(Table& table, QTextStream& out, const PasswordHashing& passwords) {
    writeCsv(
        table,
        [&out](const QString& text) {
            // The stream is checked after each block, so a failed write ends the export early. The
            // check after flush() below catches text that was still buffered.
            out << text;
            if (out.status() != QTextStream::Ok)
                throw Error(QStringLiteral("Export nelze zapsat."));
        },
        passwords);
    out.flush();
    if (out.status() != QTextStream::Ok)
        throw Error(QStringLiteral("Export nelze zapsat."));
}

// Nothing is shortened or skipped here: a blank line yields a record with one empty field, whereas
// the importer passes over it.
QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> records;
    CsvReader reader(text);
    CsvReader::Record r;
    const auto unlimited = [](qsizetype) { return std::numeric_limits<qsizetype>::max(); };
    while (reader.next(r, std::numeric_limits<qsizetype>::max(), unlimited))
        records << r.fields;
    return records;
}

QString decodeCsvText(const QByteArray& bytes, CsvImportOptions::Encoding encoding) {
    using Encoding = CsvImportOptions::Encoding;
    // Tested before the zero-byte check, because UTF-16 text usually contains zero bytes and would
    // otherwise get the less helpful message.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        throw Error(QStringLiteral("Soubor je v kódování UTF-16, které import nečte. Uložte jej "
                                   "jako UTF-8 (nebo Windows-1250) a zkuste to znovu."));
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        throw Error(QStringLiteral("Řádek %1: soubor obsahuje nulový bajt, nejde o textový soubor "
                                   "CSV.")
                        .arg(lineOfOffset(bytes, nul)));
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QByteArray body = bom ? bytes.mid(3) : bytes;
    // Unless Windows-1250 is demanded, UTF-8 is tried first. Czech text in Windows-1250 rarely
    // passes: the bytes E8 65 ("če") fail because E8 announces a three-byte sequence and 65 is not
    // a continuation byte. A byte order mark or an explicit UTF-8 setting rules out the fallback
    // below.
    if (encoding != Encoding::Windows1250) {
        const qsizetype bad = firstInvalidUtf8(body);
        if (bad < 0)
            return QString::fromUtf8(body);
        if (encoding == Encoding::Utf8 || bom)
            throw Error(
                QStringLiteral("Řádek %1: bajt 0x%2 není platný znak UTF-8. Je-li soubor "
                               "v kódování Windows-1250, použijte --encoding cp1250.")
                    .arg(lineOfOffset(body, bad))
                    .arg(QString::number(static_cast<unsigned char>(body[bad]), 16).toUpper()));
    }
    for (qsizetype i = 0; i < body.size(); ++i)
        if (undefinedInWindows1250(static_cast<unsigned char>(body[i])))
            throw Error(
                QStringLiteral("Řádek %1: bajt 0x%2 není znak UTF-8 ani Windows-1250; "
                               "soubor nelze přečíst.")
                    .arg(lineOfOffset(body, i))
                    .arg(QString::number(static_cast<unsigned char>(body[i]), 16).toUpper()));
    return fromWindows1250(body);
}

qint64 importCsv(Table& table, const QByteArray& bytes, const CsvImportOptions& options,
                 qint64* valuesCut) {
    const QString text = decodeCsvText(bytes, options.encoding);
    const TableDef& def = table.def();
    CsvReader reader(text);
    CsvReader::Record header;
    // One character more than an excerpt holds, so that messageExcerpt can still see that a name
    // was longer and add the ellipsis.
    const auto nameLimit = [](qsizetype) { return qsizetype(kExcerpt) + 1; };
    if (!reader.next(header, def.fields.size() + 1, nameLimit))
        throw Error(QStringLiteral("Soubor je prázdný, chybí řádek se jmény polí."));
    // fieldCount includes columns that were not kept, so it is right for a header of any width.
    if (header.fieldCount > def.fields.size())
        throw Error(QStringLiteral("Řádek 1: sloupců je víc, než má tabulka „%1“ polí (%2).")
                        .arg(def.name)
                        .arg(def.fields.size()));
    // Column -> field index; -1 for columns the table computes or assigns itself.
    QVector<int> target;
    // Columns may come in any order and fields may be left out. With an automatic field at index 0
    // and a text at index 1, the header "text,number" gives target {1, -1}.
    for (const QString& raw : header.fields) {
        const QString name = raw.trimmed();
        const int f = def.fieldIndex(name);
        if (f < 0)
            throw Error(QStringLiteral("Řádek 1: pole „%1“ v tabulce „%2“ neexistuje.")
                            .arg(messageExcerpt(name), def.name));
        const bool computed = def.fields[f].calculated || def.fields[f].type == FieldType::AutoInc;
        // A repeated computed column does no harm, since its values are skipped, so only writable
        // fields are tested for duplicates.
        if (!computed && target.contains(f))
            throw Error(QStringLiteral("Řádek 1: pole „%1“ je uvedeno dvakrát.").arg(name));
        target << (computed ? -1 : f);
    }
    Database& db = table.database();
    qint64 count = 0, cut = 0;
    try {
        // Declared inside the try block so that the transaction has ended by the time the catch
        // block refreshes the table.
        Transaction tx(db);
        count = insertRecords(table, reader, target, options, cut);
        tx.commit();
    } catch (...) {
        // The rolled-back records must not linger in the cursor.
        table.refresh();
        throw;
    }
    table.refresh();
    // Set only after a successful commit; on failure the caller's variable keeps its value.
    if (valuesCut)
        *valuesCut = cut;
    return count;
}

namespace {

qint64 insertRecords(Table& table, CsvReader& reader, const QVector<int>& target,
                     const CsvImportOptions& options, qint64& cut) {
    const TableDef& def = table.def();
    // A text is kept up to its field's size (one more tells it is longer); anything else up to
    // what a message may quote.
    QVector<qsizetype> limits;
    for (int f : target) {
        qsizetype limit = kExcerpt + 1;
        // f >= 0 must come first, as computed columns carry -1. A text of size 200 gets the limit
        // 201, while one of size 30 keeps 101 so that there is enough to quote.
        if (f >= 0 && def.fields[f].type == FieldType::String && def.fields[f].size > 0)
            limit = std::max<qsizetype>(limit, def.fields[f].size + 1);
        limits << limit;
    }
    const auto fieldLimit = [&](qsizetype column) {
        // The guard is needed because the reader asks for one column past the last when it closes
        // the final field.
        return column < limits.size() ? limits[column] : qsizetype(0);
    };
    qint64 count = 0;
    CsvReader::Record r;
    while (reader.next(r, target.size(), fieldLimit)) {
        // In a one-column file a record with an empty value looks the same and is skipped too.
        if (r.fieldCount == 1 && r.fields.first().isEmpty())
            continue; // blank line
        if (r.fieldCount != target.size())
            throw Error(QStringLiteral("Řádek %1: %2 místo %3.")
                            .arg(r.line)
                            .arg(valuesText(r.fieldCount))
                            .arg(target.size()));
        // Errors raised while a record is filled or posted are caught here to put the record's
        // starting line in front of the message.
        try {
            table.insert();
            for (int c = 0; c < r.fields.size(); ++c) {
                if (target[c] < 0)
                    continue;
                const FieldDef& f = def.fields[target[c]];
                QString value = r.fields[c];
                // Secrets are left out because their hash is stored, not the text itself. An
                // overlong secret falls to the next branch and is refused, so a shortened password
                // is never hashed.
                if (f.type == FieldType::String && f.size > 0 && !f.isSecret() &&
                    r.lengths[c] > f.size) {
                    if (!options.cut)
                        throw Error(QStringLiteral("text pole „%1“ je delší než %2 znaků.")
                                        .arg(f.name)
                                        .arg(f.size));
                    // The reader kept at least one character more than the field holds, so cutting
                    // gives the full size: for size 200 and 250 characters in the file, 201 were
                    // kept and 200 remain.
                    value.truncate(f.size);
                    ++cut;
                } else if (r.lengths[c] > value.size()) {
                    // The reader kept only what any valid value of the field can need.
                    throw Error(QStringLiteral("hodnota pole „%1“ je příliš dlouhá („%2“).")
                                    .arg(f.name, messageExcerpt(value)));
                }
                // A password an older version kept in the clear is stored only as a hash.
                if (f.isSecret())
                    value = storedSecret(value, options.passwords);
                table.field(target[c]).setAsString(value);
            }
            table.post();
        } catch (const DatabaseError& e) {
            // Drops the half-filled record before the error goes on. DatabaseError is caught ahead
            // of Error, its base, so that the engine's text and code survive in the new exception.
            table.cancel();
            throw DatabaseError(QStringLiteral("Řádek %1: %2").arg(r.line).arg(e.message()),
                                e.engineText(), QString(), e.engineCode());
        } catch (const Error& e) {
            table.cancel();
            throw Error(QStringLiteral("Řádek %1: %2").arg(r.line).arg(e.message()), e.detail());
        }
        ++count;
    }
    return count;
}

} // namespace

} // namespace vrn
