#pragma once

#include <QString>

namespace vrn {

// When "ERR.ODE" lies in the program directory, deletes it and the program's ".err" file
// (the program file's name with ".err" for its extension). Failures are ignored.
// Returns whether the marker was there.
bool clearStaleErrorMarker(const QString& programDir, const QString& programFilePath);

} // namespace vrn
