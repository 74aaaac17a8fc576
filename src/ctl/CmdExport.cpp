#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "data/Csv.h"
#include "data/Error.h"

namespace {

constexpr char kUsage[] = "export ADRESÁŘ TABULKA [--filter VÝRAZ] [--index NÁZEV]";

int runExport(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    QString filter, index;
    const bool hasFilter = vrnctl::takeOption(args, QStringLiteral("filter"), filter);
    const bool hasIndex = vrnctl::takeOption(args, QStringLiteral("index"), index);
    if (args.size() != 2) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    vrnctl::Session s(vrnctl::programDirArg(args[0]), err);
    vrn::Table* t = s.openTable(args[1], err);
    if (!t)
        return 1;
    try {
        if (hasIndex)
            t->setIndexName(index);
        if (hasFilter) {
            t->setFilter(filter);
            t->setFiltered(true);
        }
        out.setEncoding(QStringConverter::Utf8);
        vrn::writeCsv(*t, out);
        out.flush();
        return 0;
    } catch (const vrn::Error& e) {
        err << e.message() << '\n';
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(exportTable, "export", kUsage, runExport);
