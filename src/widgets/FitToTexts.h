#pragma once

class QWidget;

namespace vrn {

// Widens a window so that its title fits the title bar beside the window icon and the frame's
// buttons; layouts only account for the contents, so a long title would be cut.
void fitWidthToTitle(QWidget* window);

} // namespace vrn
