#pragma once

#include <QString>

class QSize;
class QWidget;

namespace vrn {

struct FieldDef;

// Widens a window so that its title fits the title bar beside the window icon and the frame's
// buttons; layouts only account for the contents, so a long title would be cut.
void fitWidthToTitle(QWidget* window);

// Moves a window so that it is centred over owner's window (over the screen when there is no
// visible owner) and lies wholly on that screen with room for its title bar. Call it when the
// window's size is final, just before it is shown.
void placeCentred(QWidget* window, QWidget* owner);

// Gives a window its default size: the designed size, grown to what its contents need with the
// program's fonts, never beyond the available area of its screen (room kept for the title
// bar). A placement stored later still wins over it.
void resizeToContents(QWidget* window, const QSize& designed);

// The widest text a field's value is expected to show as, by its type, display format and
// size: dates with a time, amounts in the tens of thousands, short codes as digits, longer
// texts as up to maxChars ordinary letters (longer ones may end in "…").
QString widestText(const FieldDef& field, int maxChars = 28);

// Calls placeCentred() when the window is next shown (once).
void centreWhenShown(QWidget* window, QWidget* owner);

} // namespace vrn
