#pragma once

#include <QString>

namespace vrn {

// The folder that holds every file the program keeps: VRN_HOME when set, otherwise the
// program's own folder when writable, otherwise $XDG_DATA_HOME/vrn/. Always ends with '/'.
// applicationDir is the folder of the running program file.
QString resolveProgramDir(const QString& applicationDir);

// Appends a '/' when missing.
QString withTrailingSlash(const QString& dir);

} // namespace vrn
