/*
 * Writes one report sheet of a program directory to a file in the chosen format. The arguments are
 * checked against the catalogue before the database is opened, so usage mistakes return 2 without
 * touching the data. After that the tables are put in the state the sheet prints from: a filter on
 * its main table, the chosen contract, or the cash figures. The file is written last, once those
 * steps have succeeded; failures from the opening of the database onwards return 1.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/Error.h"
#include "cash/CashState.h"
#include "data/Table.h"
#include "report/Fonts.h"
#include "reports/Catalogue.h"
#include "reports/Documents.h"
#include "reports/ReportFiles.h"

namespace {

constexpr char kUsage[] = "report ADRESÁŘ SESTAVA --format txt|html|slk|png|pdf --out SOUBOR "
                          "[--filter VÝRAZ] [--contract ČÍSLO]";

// The invoice has several forms whose names share a prefix, hence startsWith; the contract is a
// single sheet and is compared whole.
bool isDocument(const QString& sheet) {
    return sheet == QLatin1String("Sest_Smlouva") ||
           sheet.startsWith(QLatin1String("Sest_Faktura"));
}

// The output stream stays unnamed because the result goes to the file given by --out; messages go
// to err.
int runReport(const QStringList& arguments, QTextStream&, QTextStream& err) {
    QStringList args = arguments;
    QString formatText, outFile, filter, contract;
    const bool hasFormat = vrnctl::takeOption(args, QStringLiteral("format"), formatText);
    const bool hasOut = vrnctl::takeOption(args, QStringLiteral("out"), outFile);
    const bool hasFilter = vrnctl::takeOption(args, QStringLiteral("filter"), filter);
    const bool hasContract = vrnctl::takeOption(args, QStringLiteral("contract"), contract);
    // Exactly the directory and the sheet name may remain. A misspelt or repeated option is still
    // in args at this point and so ends in the usage text too.
    if (args.size() != 2 || !hasFormat || !hasOut || outFile.isEmpty()) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    const QString sheetName = args[1];
    const vrn::SheetInfo* info = vrn::ReportCatalogue::info(sheetName);
    if (!info) {
        err << QStringLiteral("Neznámá sestava \u201e%1\u201c. Sestavy: %2\n")
                   .arg(sheetName, vrn::ReportCatalogue::sheetNames().join(QStringLiteral(", ")));
        return 2;
    }
    vrn::ReportFormat format{};
    if (!vrn::parseReportFormat(formatText, format)) {
        err << QStringLiteral(
                   "Neznámý formát \u201e%1\u201c (povoleno txt, html, slk, png, pdf).\n")
                   .arg(formatText);
        return 2;
    }
    const bool document = isDocument(sheetName);
    // The two tests mirror each other: a document without a contract number and a list with one
    // are both refused, so from here on document and hasContract are equal.
    if (document && !hasContract) {
        err << QStringLiteral("Sestava %1 se tiskne pro jednu smlouvu: zadejte --contract ČÍSLO.\n")
                   .arg(sheetName);
        return 2;
    }
    if (!document && hasContract) {
        err << QStringLiteral("Sestava %1 není smlouva ani faktura; --contract k ní nepatří.\n")
                   .arg(sheetName);
        return 2;
    }
    // A filter is applied to the sheet's master table, so it is refused for a sheet that names
    // none.
    if (hasFilter && info->master.isEmpty()) {
        err << QStringLiteral("Sestava %1 nemá hlavní tabulku; --filter k ní nepatří.\n")
                   .arg(sheetName);
        return 2;
    }

    // A report only reads, so it works in a program directory that cannot be written.
    vrnctl::Session s(vrnctl::programDirArg(args[0]), err, vrn::Database::OpenMode::ReadOnly);
    // When the database cannot be opened, the Session constructor has already written the reason
    // to err and left dm empty.
    if (!s.ok())
        return 1;
    try {
        vrn::installFontSubstitutes();
        // The catalogue works on the session's data module and clock, so it must not outlive s;
        // declared later, it is destroyed first.
        vrn::ReportCatalogue catalogue(*s.dm);
        catalogue.setClock(&s.clock);
        vrn::TTiskoveSestavy* sheet = catalogue.sheet(sheetName);
        if (hasFilter) {
            vrn::Table* table = catalogue.table(info->master);
            if (!table) {
                err << QStringLiteral("Hlavní tabulku sestavy %1 nelze otevřít.\n").arg(sheetName);
                return 1;
            }
            table->setFilter(filter);
            table->setFiltered(true);
        }
        if (document) {
            // This must come before the field reads below: they take their values from the record
            // on which tabSmlouvy stands.
            if (!vrn::locateContract(*s.dm, contract)) {
                err << QStringLiteral("Smlouva číslo \u201e%1\u201c neexistuje.\n").arg(contract);
                return 1;
            }
            vrn::Table& c = *s.dm->tabSmlouvy;
            if (sheetName != QLatin1String("Sest_Smlouva")) {
                // An invoice number made of blanks counts as no invoice.
                const QString invoice = c.field(QStringLiteral("Cislo_faktury")).asString();
                if (invoice.trimmed().isEmpty()) {
                    err << QStringLiteral("Smlouva \u201e%1\u201c nemá fakturu.\n").arg(contract);
                    return 1;
                }
                // The contract's own record decides which invoice form applies. Another form is
                // refused, and the message names the right one.
                const QString form = vrn::invoiceSheetName(c);
                if (form != sheetName) {
                    err << QStringLiteral("Faktura ke smlouvě \u201e%1\u201c se netiskne na "
                                          "formulář %2, ale na %3.\n")
                               .arg(contract, sheetName, form);
                    return 1;
                }
            }
            vrn::narrowToContractParties(*s.dm);
            s.dm->tabSystem->first();
        }
        // The cash-state sheet prints the till since the last closing, as "vrnctl cash" does.
        if (sheetName == QLatin1String("Sest_StavKasy")) {
            // The cash figures are handed over before missingFigures is asked below, so that check
            // sees the sheet as it will be printed. The time comes from the same clock the
            // catalogue uses.
            const vrn::CashSinceClosing cash =
                vrn::cashStateSinceLastClosing(*s.dm->database(), s.clock.now());
            catalogue.fillCashState(vrn::cashStateFigures(cash.totals, cash.period(),
                                                          cash.totals.initial.amountText()));
        }
        // A sheet whose figures only a window gives would print its placeholders.
        if (!catalogue.missingFigures(sheetName).isEmpty()) {
            err << QStringLiteral("Sestavu %1 nelze vytvořit bez okna programu: její údaje "
                                  "počítá okno, které ji tiskne.\n")
                       .arg(sheetName);
            return 1;
        }
        // Nothing above touches outFile, so a report refused by one of the checks leaves an
        // existing file as it was.
        vrn::writeReportFile(*sheet, format, outFile, info->title, &s.clock, s.dialogs);
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
    return 0;
}

} // namespace

VRNCTL_COMMAND(report, "report", kUsage, runReport);
