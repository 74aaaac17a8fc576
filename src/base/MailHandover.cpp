/*
 * Builds an argument list for xdg-email and starts it as a detached process, so 0 means only that
 * the program started, not that a mail was sent.
 */
#include "base/MailHandover.h"

#include <QProcess>
#include <QStandardPaths>

namespace vrn {

int handOverMail(const QString& recipient, const QString& subject, const QString& body,
                 const QStringList& attachments) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (tool.isEmpty())
        return -1;
    // Arguments go to the program one by one; no shell sees them.
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                     QStringLiteral("--body"), body};
    for (const QString& attachment : attachments)
        if (!attachment.isEmpty())
            args << QStringLiteral("--attach") << attachment;
    // The recipient goes last, as a bare argument without an option; a blank one is left out.
    if (!recipient.trimmed().isEmpty())
        args << recipient.trimmed();
    return QProcess::startDetached(tool, args) ? 0 : -1;
}

} // namespace vrn
