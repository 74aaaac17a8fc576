/*
 * Picks the folder for the program's data from the environment and the place of the running
 * program, using the existence of the folder that installedDataDir builds to tell an installed
 * program from one run in place.
 */
#include "base/ProgramDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

// VRN_DATA_FROM_BIN: the install rules' data folder relative to their bin folder, given by the
// build ("../share/vrn").

namespace vrn {

QString withTrailingSlash(const QString& dir) {
    if (dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString resolveProgramDir(const QString& applicationDir) {
    const QByteArray env = qgetenv("VRN_HOME");
    // A relative VRN_HOME is resolved against the current directory at the time of the call.
    if (!env.isEmpty())
        return withTrailingSlash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    if (!applicationDir.isEmpty() && !isInstalledProgramDir(applicationDir)) {
        const QByteArray native = QFile::encodeName(applicationDir);
        // access asks the system itself, so a read-only file system is refused too, whatever the
        // mode bits say.
        if (::access(native.constData(), W_OK) == 0)
            return withTrailingSlash(QDir(applicationDir).absolutePath());
    }
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withTrailingSlash(base + QStringLiteral("/vrn"));
}

QString installedDataDir(const QString& applicationDir) {
    return withTrailingSlash(
        QDir::cleanPath(applicationDir + QLatin1Char('/') + QStringLiteral(VRN_DATA_FROM_BIN)));
}

bool isInstalledProgramDir(const QString& applicationDir) {
    return QFileInfo(installedDataDir(applicationDir)).isDir();
}

} // namespace vrn
