#pragma once

#include <QString>

namespace vrn {

// The folder that holds every file the program keeps: VRN_HOME when set, otherwise the
// program's own folder when writable, otherwise $XDG_DATA_HOME/vrn/. Always ends with '/'.
// applicationDir is the folder of the running program file. An installed program keeps no data
// beside itself even where it could write there (root in /usr/bin).
QString resolveProgramDir(const QString& applicationDir);

// Where the installation puts the program's read-only files (the change list, the manual) for
// a program file in applicationDir: the data folder beside the bin folder, as the install rules
// lay them out (/usr/bin -> /usr/share/vrn/). Ends with '/'; the folder need not exist.
QString installedDataDir(const QString& applicationDir);

// True when applicationDir is an installed program's folder: its data folder exists.
bool isInstalledProgramDir(const QString& applicationDir);

// Appends a '/' when missing.
QString withTrailingSlash(const QString& dir);

} // namespace vrn
