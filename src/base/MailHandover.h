#pragma once

#include <QString>
#include <QStringList>

namespace vrn {

// Hands a mail to the desktop's mail program (xdg-email): subject, body, one recipient and
// optional attachments. Returns 0 when handed over, -1 when no mail hand-over exists.
int handOverMail(const QString& recipient, const QString& subject, const QString& body,
                 const QStringList& attachments = {});

} // namespace vrn
