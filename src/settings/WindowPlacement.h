#pragma once

#include "base/IniFile.h"

#include <QList>
#include <QRect>

#include <optional>

namespace vrn {

// A window's place on the screen as kept in SETUP.INI under the window's storage path.
struct WindowPlacement {
    enum State { Normal = 0, Minimized = 1, Maximized = 2 };
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    State state = Normal;
};

// Nothing when the section lacks the position keys or holds texts that are not numbers.
std::optional<WindowPlacement> readWindowPlacement(const IniFile& ini, const QString& section);
// withSize false keeps only state and position (the goods sale window).
bool writeWindowPlacement(IniFile& ini, const QString& section, const WindowPlacement& p,
                          bool withSize = true);

// A stored place (left, top and size, any numbers a file may hold) fitted to the available
// areas of the screens present: on the screen it overlaps most (the first one when it overlaps
// none), no larger than that screen and wholly on it. Nothing when there is no screen.
std::optional<QRect> fitToScreens(qint64 left, qint64 top, qint64 width, qint64 height,
                                  const QList<QRect>& screens);

} // namespace vrn
