/*
 * Loads a CSV file into one table of the program's database. The options are checked first, then
 * the file is opened and only then the session, so a mistyped file name is reported before the
 * database is involved.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "access/Passwords.h"
#include "base/Error.h"
#include "data/Csv.h"

#include <QFile>

namespace {

constexpr char kUsage[] = "import ADRESÁŘ TABULKA SOUBOR.csv [--encoding utf8|cp1250] [--cut]";

int runImport(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    vrn::CsvImportOptions options;
    QString encoding;
    if (vrnctl::takeOption(args, QStringLiteral("encoding"), encoding)) {
        // Compared in lower case, so UTF-8 and utf8 mean the same. Without the option the encoding
        // stays at the default of CsvImportOptions.
        const QString e = encoding.toLower();
        if (e == QLatin1String("utf8") || e == QLatin1String("utf-8")) {
            options.encoding = vrn::CsvImportOptions::Encoding::Utf8;
        } else if (e == QLatin1String("cp1250") || e == QLatin1String("windows-1250")) {
            options.encoding = vrn::CsvImportOptions::Encoding::Windows1250;
        } else {
            err << QStringLiteral("Neznámé kódování „%1“ (povoleno utf8, cp1250).\n").arg(encoding);
            return 2;
        }
    }
    options.cut = vrnctl::takeFlag(args, QStringLiteral("cut"));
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
        qint64 cut = 0;
        // The same password hashing that the export command passes to its writer goes in here
        // through the options.
        options.passwords = vrn::accessPasswordHashing();
        // The whole file is read into memory at once, so its size is limited by the memory
        // available.
        const qint64 n = vrn::importCsv(*t, file.readAll(), options, &cut);
        out << QStringLiteral("Vloženo záznamů: %1\n").arg(n);
        // The number of shortened texts is printed only when cutting was asked for.
        if (options.cut)
            out << QStringLiteral("Zkráceno textů: %1\n").arg(cut);
        return 0;
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(importTable, "import", kUsage, runImport);
