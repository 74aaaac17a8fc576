#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vrn {

class Table;

// Writes the table's records in its current order, filter and range as CSV (comma separated,
// quoted where needed, CR LF line ends): a header of field names, then every stored and
// calculated field as its display text. Password hashes are never written.
void writeCsv(Table& table, QTextStream& out);

// Splits CSV text into records of fields. Throws vrn::Error naming the line of a broken quote.
QList<QStringList> parseCsv(const QString& text);

// Inserts the records of a CSV file (UTF-8, header of stored field names in any order and any
// subset) through the table, all or nothing; returns the count. A bad row is reported with its
// line number and nothing is stored.
qint64 importCsv(Table& table, const QByteArray& utf8);

} // namespace vrn
