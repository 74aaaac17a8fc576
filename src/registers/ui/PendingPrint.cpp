/*
 * Keeps a print button disabled through an event filter that switches it off again whenever
 * something enables it.
 */
#include "registers/ui/PendingPrint.h"

#include <QEvent>
#include <QPushButton>

namespace vrn {

namespace {

class StayDisabled final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Rights are applied after creation and enable every permitted button.
        if (event->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(watched);
            // This raises another EnabledChange, but by then the widget is disabled, so the filter
            // does not loop.
            if (w->isEnabled())
                w->setEnabled(false);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepPrintPending(QPushButton* button) {
    button->setEnabled(false);
    button->setAccessibleDescription(QStringLiteral("Tisk zatím není k dispozici."));
    button->setStatusTip(button->accessibleDescription());
    // The button is the filter's parent and deletes it along with itself.
    button->installEventFilter(new StayDisabled(button));
}

} // namespace vrn
