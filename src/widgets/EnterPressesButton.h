#pragma once

#include <QObject>

class QCoreApplication;

namespace vrn {

// Enter (and the keypad's Enter) on a focused push or tool button presses it, as Space does,
// in every window and dialog; plain windows would otherwise ignore the key.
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
