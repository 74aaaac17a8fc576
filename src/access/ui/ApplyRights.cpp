/*
 * Walks the widgets of the given windows and enables or disables their buttons and menu items by
 * the user's level. ApplyRights gathers the elements through guardedElements, asks
 * IsElementAllowed about those with a hint, and leaves the verdict on each element as a dynamic
 * property. allowedByRights reads that property later, so a window can consult the verdict without
 * the permission table.
 */
#include "access/ui/ApplyRights.h"

#include "access/Rights.h"
#include "base/UiHooks.h"
#include "datamodule/DataModule.h"
#include "widgets/Hints.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace vrn {

namespace {
const char* const kAllowedProperty = "vrnAllowedByRights";
const char* const kFirstRightsProperty = "vrnFirstRights";
} // namespace

void setFirstRights(QObject* element, int rights) {
    element->setProperty(kFirstRightsProperty, rights);
}

bool allowedByRights(const QObject* element) {
    const QVariant v = element->property(kAllowedProperty);
    return !v.isValid() || v.toBool();
}

// Goes depth first through the ownership tree, so a parent is listed before its own children.
static void collect(QObject* parent, QList<QObject*>& out) {
    for (QObject* child : parent->children()) {
        if (qobject_cast<QPushButton*>(child)) {
            out.append(child);
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            // Menu items only; widgets' own internal actions are no elements of the window.
            if (qobject_cast<QMenu*>(action->parent()) || qobject_cast<QMenuBar*>(action->parent()))
                out.append(child);
        }
        // Other windows owned by this one are walked on their own.
        auto* w = qobject_cast<QWidget*>(child);
        // A menu is a window to Qt as well, so it is exempted here; otherwise the items inside it
        // would never be reached.
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w))
            continue;
        collect(child, out);
    }
}

QList<QObject*> guardedElements(QWidget* window) {
    QList<QObject*> out;
    collect(window, out);
    return out;
}

void ApplyRights(const QList<QWidget*>& windows, TDM& dm, int level, EventPump& pump) {
    pump.setWaitCursor(true);
    // The destructor puts the cursor back even when a table call throws.
    struct Restore {
        EventPump& p;
        ~Restore() { p.setWaitCursor(false); }
    } restore{pump};
    Table* prava = dm.tabPrava;
    if (prava)
        dm.OpenTable(*prava);
    for (QWidget* window : windows) {
        const QString windowHint = hintOf(window);
        for (QObject* element : guardedElements(window)) {
            const QString hint = hintOf(element);
            bool allowed = true;
            // With no open permission table a hinted element is disabled, while one without a hint
            // stays enabled. A row with level 0 passes from level 1 on, since 0 < 1; at level 0 it
            // fails.
            if (!hint.trimmed().isEmpty())
                allowed = prava && prava->isOpen() &&
                          IsElementAllowed(*prava, windowHint, hint, level,
                                           element->property(kFirstRightsProperty).toInt());
            element->setProperty(kAllowedProperty, allowed);
            if (auto* b = qobject_cast<QPushButton*>(element))
                b->setEnabled(allowed);
            else if (auto* a = qobject_cast<QAction*>(element))
                a->setEnabled(allowed);
        }
    }
    if (prava) {
        dm.OpenTable(*prava);
        if (prava->isOpen())
            prava->refresh();
    }
}

} // namespace vrn
