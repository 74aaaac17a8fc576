#include "widgets/EnterPressesButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace vrn {

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Check boxes and radio buttons keep Enter for their window (a dialog's default button).
    if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return false;
    if (!button->hasFocus() || !button->isEnabled() || !button->isVisible())
        return false;
    // A window that gives Enter on a button another meaning (move on) says so.
    if (button->property(kEnterMovesFocus).toBool())
        return false;
    // A held key presses once, not once per repeat.
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

void installEnterPressesButtons(QCoreApplication& app) {
    if (app.findChild<EnterPressesButton*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new EnterPressesButton(&app));
}

} // namespace vrn
