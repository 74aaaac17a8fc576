/*
 * Names the message kinds and answers message boxes without a user, sending the text to the sink
 * and fitting one fixed answer to the buttons on offer.
 */
#include "base/Dialogs.h"

#include <QObject>

namespace vrn {

QString messageKindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("warning");
    case MessageKind::Error:
        return QStringLiteral("error");
    case MessageKind::Confirmation:
        return QStringLiteral("confirmation");
    case MessageKind::Information:
        return QStringLiteral("information");
    case MessageKind::Plain:
        return QStringLiteral("plain");
    }
    return QStringLiteral("?");
}

Button UnattendedDialogs::message(MessageKind, const QString& text, Buttons buttons,
                                  const QString&) {
    if (m_sink)
        m_sink(text);
    if (buttons & m_answer)
        return m_answer;
    // With No as the answer, a box of Ok and Cancel gets Cancel, while a box with Ok alone falls
    // through to Ok.
    if (m_answer == No && (buttons & Cancel))
        return Cancel;
    return Ok;
}

Button UnattendedDialogs::detailedMessage(MessageKind kind, const QString& text,
                                          const QString& detail, Buttons buttons) {
    return message(kind, detail.isEmpty() ? text : text + u'\n' + detail, buttons);
}

} // namespace vrn
