#include "ctl/CtlSupport.h"

#include "base/PrivateFiles.h"
#include "base/ProgramDir.h"

#include <QDir>

namespace vrnctl {

Session::Session(const QString& dir, QTextStream& err, vrn::Database::OpenMode mode)
    : dialogs(vrn::No, [&err](const QString& text) {
          err << text << '\n';
          err.flush();
      }) {
    std::unique_ptr<vrn::Database> db;
    try {
        db = std::make_unique<vrn::Database>(dir + QStringLiteral("DATA/"), mode);
    } catch (const vrn::Error& e) {
        reportError(err, e);
        return;
    }
    dm = std::make_unique<vrn::TDM>(dir, dialogs, info, pump, clock);
    // What a command changes is recorded in the audit trail under the tool's name.
    dm->CurrentUserName = QStringLiteral("vrnctl");
    dm->DMCreate(std::move(db));
}

void reportError(QTextStream& err, const vrn::Error& error) {
    err << error.message() << '\n';
    if (const auto* e = dynamic_cast<const vrn::DatabaseError*>(&error))
        err << QStringLiteral("Podrobnosti: %1\n").arg(e->engineText());
    err.flush();
}

vrn::Table* Session::openTable(const QString& name, QTextStream& err) {
    if (!ok())
        return nullptr;
    vrn::Table* t = dm->tableByName(name);
    if (!t) {
        err << QStringLiteral("Tabulka „%1“ neexistuje.\n").arg(name);
        return nullptr;
    }
    // A table that failed to open has been reported by the data module already.
    return t->isOpen() ? t : nullptr;
}

QString programDirArg(const QString& arg) {
    QString dir = vrn::withTrailingSlash(QDir(arg).absolutePath());
    vrn::setPrivateFolder(dir);
    return dir;
}

} // namespace vrnctl
