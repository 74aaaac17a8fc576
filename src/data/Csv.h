#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace vrn {

class Table;

// How the users table's password column is kept, supplied by the access rules
// (accessPasswordHashing()): the data layer knows no password scheme. hash gives the stored form
// of a clear password (empty when it cannot); isHash tells a stored form from a clear text.
struct PasswordHashing {
    std::function<QString(const QString& clear)> hash;
    std::function<bool(const QString& text)> isHash;
};

// Receives an export block by block; throws vrn::Error to stop it (a write that failed).
using CsvSink = std::function<void(const QString& text)>;

// Writes the table's records in its current order, filter and range as CSV (comma separated,
// quoted where needed, CR LF line ends): a header of field names, then every stored and
// calculated field as its display text; the password column as its argon2id hash, never in the
// clear (a table with a password column needs `passwords`). The records are read in one read
// transaction, so the export shows the table as it was at one moment however others write
// meanwhile.
void writeCsv(Table& table, const CsvSink& sink, const PasswordHashing& passwords = {});
// The same into a stream; a stream that fails to write raises vrn::Error.
void writeCsv(Table& table, QTextStream& out, const PasswordHashing& passwords = {});

// Splits CSV text into records of fields. Throws vrn::Error naming the line of a broken quote.
QList<QStringList> parseCsv(const QString& text);

struct CsvImportOptions {
    enum class Encoding {
        Auto,       // UTF-8 (with or without BOM); a file that is not valid UTF-8 is Windows-1250
        Utf8,       // UTF-8 only; invalid bytes are refused naming the row
        Windows1250 // the encoding of the program's own text files
    } encoding = Encoding::Auto;
    // Texts longer than their field: refused (false) or cut to the field's size (true).
    bool cut = false;
    // Needed by a table with a password column; without it such a file is refused.
    PasswordHashing passwords;
};

// The text of a CSV file: UTF-8 or Windows-1250 as the options say. Refuses UTF-16 (by its byte
// order mark), NUL bytes and bytes the encoding cannot read, naming the row.
QString decodeCsvText(const QByteArray& bytes,
                      CsvImportOptions::Encoding encoding = CsvImportOptions::Encoding::Auto);

// Inserts the records of a CSV file (header of stored field names in any order and any subset)
// through the table, all or nothing; returns the count. A bad row is reported with its line
// number and nothing is stored. A clear password is stored as its argon2id hash, a hash as it
// is. valuesCut, when given, receives how many texts were cut (options.cut).
qint64 importCsv(Table& table, const QByteArray& bytes, const CsvImportOptions& options = {},
                 qint64* valuesCut = nullptr);

// At most about 100 characters of a text quoted in a message.
QString messageExcerpt(const QString& text);

} // namespace vrn
