/*
 * Writes invoices as ISDOC files, either one by its number or all those issued in a period.
 * runIsdoc settles which options belong together before it opens a read-only session, then hands
 * over to writeOne or writeAll. currentIsdoc takes no invoice number but works from the state of
 * the data module, so the invoice must be selected first, by readInvoice or by locating its
 * contract.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "base/SafeFile.h"
#include "data/Table.h"
#include "reports/InvoiceData.h"
#include "reports/Isdoc.h"

#include <QDir>

#include <cmath>

namespace {

constexpr char kUsage[] = "isdoc ADRESÁŘ (--invoice ČÍSLO --out SOUBOR | --all --from dd.mm.yyyy "
                          "--to dd.mm.yyyy --out-dir ADRESÁŘ)";

bool parseDay(const QString& text, QDate& day) {
    day = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    return day.isValid();
}

// Returns the exit code, so that a caller can print the usage and leave in one statement.
int usage(QTextStream& err) {
    err << "Použití: vrnctl " << kUsage << "\n";
    return 2;
}

int writeOne(vrnctl::Session& s, const QString& number, const QString& outFile, QTextStream& out,
             QTextStream& err) {
    const vrn::InvoiceReading r = vrn::readInvoice(*s.dm, number);
    if (!r.invoice) {
        err << r.error << "\n";
        return 1;
    }
    QString error;
    const QByteArray doc = vrn::currentIsdoc(*s.dm, error);
    // One error text serves both steps: an empty document means that currentIsdoc filled it,
    // otherwise a failed save did.
    if (doc.isEmpty() || !vrn::saveFileContents(outFile, doc, &error)) {
        err << error << "\n";
        return 1;
    }
    out << QStringLiteral("Faktura %1: soubor %2\n").arg(r.invoice->number, outFile);
    return 0;
}

int writeAll(vrnctl::Session& s, const QDate& from, const QDate& to, const QString& outDir,
             QTextStream& out, QTextStream& err) {
    // The target directory is not created here; it must exist.
    if (!QDir(outDir).exists()) {
        err << QStringLiteral("Adresář \u201e%1\u201c neexistuje.\n").arg(outDir);
        return 1;
    }
    vrn::Table& c = *s.dm->tabSmlouvy;
    // A filter left on the shared contracts table would hide invoices from the scan.
    c.setFiltered(false);
    c.setFilter(QString());
    // The invoices issued in the period, in the order they were written.
    QStringList numbers;
    // The numbers are collected first because the second loop moves the cursor of this same table
    // with locate, which would upset a scan in progress.
    for (c.first(); !c.eof(); c.next()) {
        const vrn::Field& end = c.field(QStringLiteral("Konec"));
        const QString number = c.field(QStringLiteral("Cislo_faktury")).asString().trimmed();
        if (number.isEmpty() || end.isNull() || !c.field(QStringLiteral("Ukoncena")).asBoolean())
            continue;
        // The fraction of a day number is the time of day: 45000.75 becomes 45000. An invoice
        // issued in the evening of the last day therefore still belongs to the period.
        const QDate issued = vrn::fromDayNumber(std::floor(end.asDateTime())).date();
        if (issued >= from && issued <= to)
            numbers << number;
    }
    // All files appear together or none: a failure halfway leaves no part of the set.
    vrn::SafeFileGroup files;
    int written = 0;
    int cancelled = 0;
    for (const QString& number : numbers) {
        // Puts the cursor on the contract again for the VAT test and for currentIsdoc; a number no
        // longer found is passed over.
        if (!c.locate(QStringLiteral("Cislo_faktury"), number))
            continue;
        const vrn::Field& vat = c.field(QStringLiteral("DPH"));
        // A negative VAT value marks a cancelled invoice, which is counted but not written. An
        // empty value does not count as cancelled.
        if (!vat.isNull() && vat.asInteger() < 0) {
            ++cancelled;
            continue;
        }
        QString error;
        const QByteArray doc = vrn::currentIsdoc(*s.dm, error);
        if (doc.isEmpty()) {
            err << error << "\nŽádný soubor nebyl zapsán.\n";
            return 1;
        }
        // Leaving here, or above on an empty document, skips the commit and with it the whole set.
        if (!files.add(QDir(outDir).filePath(vrn::isdocFileName(number)), doc)) {
            err << files.error() << "\n";
            return 1;
        }
        ++written;
    }
    if (!files.commit()) {
        err << files.error() << "\n";
        return 1;
    }
    out << QStringLiteral("Dokladů ISDOC: %1, stornovaných faktur vynecháno: %2, adresář %3\n")
               .arg(written)
               .arg(cancelled)
               .arg(outDir);
    return 0;
}

int runIsdoc(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    QString number, outFile, fromText, toText, outDir;
    const bool one = vrnctl::takeOption(args, QStringLiteral("invoice"), number);
    const bool hasOut = vrnctl::takeOption(args, QStringLiteral("out"), outFile);
    const bool all = vrnctl::takeFlag(args, QStringLiteral("all"));
    const bool hasFrom = vrnctl::takeOption(args, QStringLiteral("from"), fromText);
    const bool hasTo = vrnctl::takeOption(args, QStringLiteral("to"), toText);
    const bool hasDir = vrnctl::takeOption(args, QStringLiteral("out-dir"), outDir);
    // The two flags are equal when both or neither is given, so this demands exactly one of the
    // two modes.
    if (args.size() != 1 || one == all)
        return usage(err);
    // The period and directory options belong to --all only; they are refused here instead of
    // being silently ignored.
    if (one && (!hasOut || outFile.isEmpty() || hasFrom || hasTo || hasDir))
        return usage(err);
    QDate from, to;
    if (all) {
        if (!hasFrom || !hasTo || !hasDir || outDir.isEmpty() || hasOut)
            return usage(err);
        if (!parseDay(fromText, from) || !parseDay(toText, to)) {
            err << QStringLiteral("Období se zadává jako dd.mm.yyyy: \u201e%1\u201c - "
                                  "\u201e%2\u201c.\n")
                       .arg(fromText, toText);
            return 2;
        }
    }
    vrnctl::Session s(vrnctl::programDirArg(args[0]), err, vrn::Database::OpenMode::ReadOnly);
    if (!s.ok())
        return 1;
    try {
        // The dates are set only in the --all mode; for a single invoice they stay invalid and
        // unused.
        return one ? writeOne(s, number, outFile, out, err)
                   : writeAll(s, from, to, outDir, out, err);
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(isdoc, "isdoc", kUsage, runIsdoc);
