#include "ctl/CtlSupport.h"

#include "data/ProgramDir.h"

#include <QDir>

namespace vrnctl {

Session::Session(const QString& dir, QTextStream& err) : dialogs(err) {
    dm = std::make_unique<vrn::TDM>(dir, dialogs, info, pump, clock);
    dm->DMCreate();
}

QString programDirArg(const QString& arg) {
    return vrn::withTrailingSlash(QDir(arg).absolutePath());
}

} // namespace vrnctl
