/*
 * Registers a Liberation family for each of five Windows family names in Qt's application-wide
 * substitution table, which Qt consults when a requested family is not installed; three sans-serif
 * names share one replacement.
 */
#include "report/Fonts.h"

#include <QFont>

namespace vrn {

void installFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

} // namespace vrn
