#pragma once

#include <QList>

class QObject;
class QWidget;

namespace vrn {

class EventPump;
class TDM;

// The elements the rights walk looks at in a window, in order of ownership: plain buttons
// (with or without a picture) and menu items, menu headers included.
QList<QObject*> guardedElements(QWidget* window);

// Whether the last rights walk allowed the element; true for an element it has not judged.
// A window that also disables a button for its own reasons enables it again only when this holds.
bool allowedByRights(const QObject* element);

// The level a new permission row of the element gets when the rights walk meets it the first
// time (0 when not set: everyone logged in). An administrator may change the row afterwards.
void setFirstRights(QObject* element, int rights);

// Enables each button and menu item of every window whose required level lies below the
// rights level, and refreshes the permission table so its window shows new rows.
void ApplyRights(const QList<QWidget*>& windows, TDM& dm, int level, EventPump& pump);

} // namespace vrn
