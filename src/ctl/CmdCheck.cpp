#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/Error.h"
#include "data/Database.h"

namespace {

// The engine's integrity check needs the program's Czech collation, which a stock engine shell
// lacks; the counters must stand above every ID already given.
int runCheck(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) {
        err << "Použití: vrnctl check ADRESÁŘ\n";
        return 2;
    }
    const QString dir = vrnctl::programDirArg(args.first());
    try {
        vrn::Database db(dir + QStringLiteral("DATA/"), vrn::Database::OpenMode::ReadOnly);
        const QStringList problems = db.checkIntegrity();
        if (problems.isEmpty()) {
            out << QStringLiteral("Databáze %1 je v pořádku.\n").arg(db.fileName());
            return 0;
        }
        for (const QString& p : problems)
            err << p << '\n';
        err << QStringLiteral("Databáze %1 není v pořádku (problémů: %2).\n")
                   .arg(db.fileName())
                   .arg(problems.size());
        return 1;
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(check, "check", "check ADRESÁŘ", runCheck);
