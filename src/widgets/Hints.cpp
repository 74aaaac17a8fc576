/*
 * Keeps an action's hint in a property of its own, apart from the tool tip; a widget's hint is its
 * tool tip.
 */
#include "widgets/Hints.h"

#include <QAction>
#include <QWidget>

namespace vrn {

static const char* const kHintProperty = "vrnHint";

void setHint(QAction* action, const QString& hint) {
    action->setProperty(kHintProperty, hint);
    action->setToolTip(hint);
    action->setStatusTip(hint);
}

// Null and other kinds of object give an empty string.
QString hintOf(const QObject* object) {
    if (const auto* action = qobject_cast<const QAction*>(object))
        return action->property(kHintProperty).toString();
    if (const auto* widget = qobject_cast<const QWidget*>(object))
        return widget->toolTip();
    return {};
}

} // namespace vrn
