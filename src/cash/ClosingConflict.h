#pragma once

#include "base/Error.h"

namespace vrn {

// The closings changed since the cash window read its last closing: another workstation has
// closed the cash desk meanwhile. The closing asked for would count that closing's records again.
class ClosingConflict : public Error {
public:
    // lastMoment: the other closing's moment as text ("dd.mm.yyyy hh:nn:ss"), empty when the
    // closings were emptied instead.
    explicit ClosingConflict(const QString& lastMoment)
        : Error(lastMoment.isEmpty()
                    ? QStringLiteral("Seznam uzávěrek se mezitím změnil. Uzávěrka nebyla "
                                     "vytvořena; otevřete pokladnu znovu a zkuste to znovu.")
                    : QStringLiteral("Mezitím byla na jiné stanici vytvořena uzávěrka (%1). "
                                     "Tato uzávěrka nebyla vytvořena, aby se tytéž záznamy "
                                     "nezapočítaly dvakrát. Poslední uzávěrka byla znovu "
                                     "načtena; je-li třeba, vytvořte uzávěrku znovu.")
                          .arg(lastMoment),
                QStringLiteral("closing conflict: last closing %1").arg(lastMoment)) {}
};

} // namespace vrn
