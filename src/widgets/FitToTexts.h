#pragma once

class QWidget;

namespace vrn {

// Widens a window so that its title fits the title bar beside the window icon and the frame's
// buttons; layouts only account for the contents, so a long title would be cut.
void fitWidthToTitle(QWidget* window);

// Moves a window so that it is centred over owner's window (over the screen when there is no
// visible owner) and lies wholly on that screen with room for its title bar. Call it when the
// window's size is final, just before it is shown.
void placeCentred(QWidget* window, QWidget* owner);

// Calls placeCentred() each time the window is shown.
void centreWhenShown(QWidget* window, QWidget* owner);

} // namespace vrn
