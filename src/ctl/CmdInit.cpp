/*
 * Prepares a program directory by opening its database in the default mode; success is reported
 * only if the constructor did not throw.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/Error.h"
#include "data/Database.h"

namespace {

int runInit(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) {
        err << "Použití: vrnctl init ADRESÁŘ\n";
        return 2;
    }
    const QString dir = vrnctl::programDirArg(args.first());
    try {
        // The subdirectory is appended without a separator, so the path from programDirArg must
        // end in a slash.
        vrn::Database db(dir + QStringLiteral("DATA/"));
        out << QStringLiteral("Programový adresář %1 je připraven (databáze %2).\n")
                   .arg(dir, db.fileName());
        return 0;
    } catch (const vrn::Error& e) {
        err << QStringLiteral("Programový adresář nelze připravit: %1\n").arg(e.message());
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(init, "init", "init ADRESÁŘ", runInit);
