/*
 * Catches exceptions at event delivery and hands them to the handler, or rethrows while none is
 * set.
 */
#include "app/ui/VrnApplication.h"

#include "widgets/ExceptionDialog.h"

namespace vrn {

VrnApplication::VrnApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VrnApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_handler)
            throw;
        m_handler->reportCurrentException();
        // The event counts as handled.
        return true;
    }
}

} // namespace vrn
