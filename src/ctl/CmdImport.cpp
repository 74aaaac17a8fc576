#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "data/Csv.h"
#include "data/Error.h"

#include <QFile>

namespace {

constexpr char kUsage[] = "import ADRESÁŘ TABULKA SOUBOR.csv";

int runImport(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 3) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    QFile file(args[2]);
    if (!file.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Soubor „%1“ nelze otevřít: %2\n").arg(args[2], file.errorString());
        return 1;
    }
    vrnctl::Session s(vrnctl::programDirArg(args[0]), err);
    vrn::Table* t = s.openTable(args[1], err);
    if (!t)
        return 1;
    try {
        const qint64 n = vrn::importCsv(*t, file.readAll());
        out << QStringLiteral("Vloženo záznamů: %1\n").arg(n);
        return 0;
    } catch (const vrn::Error& e) {
        err << e.message() << '\n';
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(importTable, "import", kUsage, runImport);
