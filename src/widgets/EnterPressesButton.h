#pragma once

#include <QObject>

class QCoreApplication;

namespace vrn {

// Enter (and the keypad's Enter) on a focused push or tool button presses it, as Space does,
// in every window and dialog; plain windows would otherwise ignore the key. A button whose
// window moves the focus on with Enter instead carries the property kEnterMovesFocus.
inline constexpr char kEnterMovesFocus[] = "enterMovesFocus";

class EnterPressesButton final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs one filter on the application (again: nothing changes).
void installEnterPressesButtons(QCoreApplication& app);

} // namespace vrn
