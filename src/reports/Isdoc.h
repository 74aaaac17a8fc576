#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace vrn {

class TDM;
struct InvoiceData;

// The identity of an invoice's document: a name-based UUID of its number, its contract's
// number and its issue date, so every export of the same invoice carries the same one.
QUuid isdocUuid(const InvoiceData& invoice);

// The invoice as an ISDOC 6.0.2 document (UTF-8 XML), with the amounts of the printed invoice.
QByteArray isdocDocument(const InvoiceData& invoice);

// The file name the document of that invoice is offered under: the number with '/' as '-'.
QString isdocFileName(const QString& invoiceNumber);

// The format's rules that its schema cannot express, as they apply to these documents: local
// currency only, the tax subtotals and totals agreeing with each other and with the lines, the
// amount to pay, a real UUID, the supplier's country. One Czech line per broken rule.
QStringList isdocRuleViolations(const QByteArray& document);

// Reads the current contract's invoice and writes its document to path through a safe file;
// false with the Czech reason (no file is then written).
bool writeCurrentIsdoc(TDM& dm, const QString& path, QString& error);
// The current contract's invoice document; empty with the Czech reason in error.
QByteArray currentIsdoc(TDM& dm, QString& error, QString* invoiceNumber = nullptr);

} // namespace vrn
