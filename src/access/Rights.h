#pragma once

#include <QString>

namespace vrn {

class Table;

// Whether a window element is enabled at a rights level. The element's permission row is keyed
// by the window's hint and the element's trimmed hint; a missing row is created with level 0
// and judged as such (enabled from level 1 on).
// An element without a hint is always enabled and the table is not touched.
// A missing row is created with firstRights instead when that is given.
bool IsElementAllowed(Table& prava, const QString& windowHint, const QString& elementHint,
                      int level, int firstRights = 0);

// The filter text that selects the permission row of a window's element (exact,
// case-sensitive); quotes inside the hints are doubled.
QString permissionFilter(const QString& windowHint, const QString& elementHint);

} // namespace vrn
