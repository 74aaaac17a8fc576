#include "base/ProgramDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace vrn {

QString withTrailingSlash(const QString& dir) {
    if (dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString resolveProgramDir(const QString& applicationDir) {
    const QByteArray env = qgetenv("VRN_HOME");
    if (!env.isEmpty())
        return withTrailingSlash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    if (!applicationDir.isEmpty()) {
        const QByteArray native = QFile::encodeName(applicationDir);
        if (::access(native.constData(), W_OK) == 0)
            return withTrailingSlash(QDir(applicationDir).absolutePath());
    }
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withTrailingSlash(base + QStringLiteral("/vrn"));
}

} // namespace vrn
