#pragma once

#include <QString>

namespace vrn {

// Hands a mail to the desktop's mail program (xdg-email): subject, body, one recipient and an
// optional attachment. Returns 0 when handed over, -1 when no mail hand-over exists.
int handOverMail(const QString& recipient, const QString& subject, const QString& body,
                 const QString& attachment = {});

} // namespace vrn
