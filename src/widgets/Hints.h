#pragma once

#include <QString>

class QAction;
class QObject;

namespace vrn {

// A hint is the tool tip of a button or menu item and doubles as its permission key. Menu
// items must get theirs through setHint: an action reports its text as tool tip when none was
// set, which must not count as a hint.
void setHint(QAction* action, const QString& hint);
// The hint of a window, button or menu item; empty when it has none.
QString hintOf(const QObject* object);

} // namespace vrn
