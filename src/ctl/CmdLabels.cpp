/*
 * Writes the labels of the goods in stock to a PDF file. The report catalogue is built on the
 * session's data module, and the filter is set on the goods table of that same module, so it has
 * to be in place before the rows are counted and the sheet is written.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/Error.h"
#include "data/Table.h"
#include "report/Fonts.h"
#include "reports/Catalogue.h"
#include "reports/ReportFiles.h"
#include "settings/BarcodeSettings.h"

namespace {

constexpr char kUsage[] = "labels ADRESÁŘ [--filter VÝRAZ] --out SOUBOR.pdf";

int runLabels(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    QString outFile, filter;
    const bool hasOut = vrnctl::takeOption(args, QStringLiteral("out"), outFile);
    const bool hasFilter = vrnctl::takeOption(args, QStringLiteral("filter"), filter);
    if (args.size() != 1 || !hasOut || outFile.isEmpty()) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    // The ending is compared without regard to case, so STITKY.PDF passes. The test comes before
    // the session is opened, so a wrong name costs nothing.
    if (!outFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        err << QStringLiteral(
                   "Štítky se zapisují do PDF: soubor \u201e%1\u201c nemá příponu .pdf.\n")
                   .arg(outFile);
        return 2;
    }
    const QString dir = vrnctl::programDirArg(args[0]);
    vrnctl::Session s(dir, err, vrn::Database::OpenMode::ReadOnly);
    if (!s.ok())
        return 1;
    try {
        // The substitutes are installed before the sheet is made, so that they already apply when
        // its text is laid out.
        vrn::installFontSubstitutes();
        vrn::ReportCatalogue catalogue(*s.dm);
        catalogue.setClock(&s.clock);
        const vrn::BarcodeSettings settings = vrn::BarcodeSettings::load(dir);
        // The margins come from the barcode settings of this program directory and must be set
        // before the sheet is requested.
        catalogue.setLabelMargins(settings.topMargin, settings.leftMargin);
        const QString sheetName = QStringLiteral("Sest_StitkyZbozi");
        // The same name fetches the title and the sheet, so it must be one that the catalogue
        // knows.
        const vrn::SheetInfo* info = vrn::ReportCatalogue::info(sheetName);
        vrn::Table& goods = *s.dm->tabSklad;
        if (hasFilter) {
            goods.setFilter(filter);
            goods.setFiltered(true);
        }
        // Counted after the filter is set, so the number covers the chosen goods only and can be
        // reported at the end.
        const qint64 count = goods.recordCount();
        // Nothing to print is a failure with its own message for each cause, and it returns before
        // an empty PDF could be created.
        if (count == 0) {
            err << (hasFilter ? QStringLiteral("Filtru neodpovídá žádné zboží; štítky se "
                                               "nevytvořily.\n")
                              : QStringLiteral("Ve skladu není žádné zboží; štítky se "
                                               "nevytvořily.\n"));
            return 1;
        }
        vrn::writeReportFile(*catalogue.sheet(sheetName), vrn::ReportFormat::Pdf, outFile,
                             info->title, &s.clock, s.dialogs);
        out << QStringLiteral("Štítků: %1, soubor %2\n").arg(count).arg(outFile);
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
    return 0;
}

} // namespace

VRNCTL_COMMAND(labels, "labels", kUsage, runLabels);
