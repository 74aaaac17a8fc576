/*
 * Deletes leftover error files, with the marker as the sole trigger: without it an ".err" file
 * stays.
 */
#include "app/StartupMarkers.h"

#include <QFile>
#include <QFileInfo>

namespace vrn {

bool clearStaleErrorMarker(const QString& programDir, const QString& programFilePath) {
    const QString marker = programDir + QStringLiteral("ERR.ODE");
    if (!QFileInfo::exists(marker))
        return false;
    QFile::remove(marker);
    // Only the last suffix is dropped: "vrn.1.exe" gives "vrn.1.err".
    QFile::remove(programDir + QFileInfo(programFilePath).completeBaseName() +
                  QStringLiteral(".err"));
    return true;
}

} // namespace vrn
