#include "access/Rights.h"

#include "data/Table.h"

namespace vrn {

static QString quoted(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString permissionFilter(const QString& elementHint) {
    return QStringLiteral("Prvek=") + quoted(elementHint);
}

bool IsElementAllowed(Table& prava, const QString& windowHint, const QString& elementHint,
                      int level) {
    const QString element = elementHint.trimmed();
    if (element.isEmpty())
        return true;
    // The filter is switched off on every way out, so that the permissions window shows all rows.
    struct FilterOff {
        Table& t;
        ~FilterOff() {
            if (t.isOpen())
                t.setFiltered(false);
        }
    } off{prava};
    prava.setFilterOptions(FilterDefault);
    // The filter narrows to the element; the window name is compared here, because windows
    // without a hint share the empty name, which a quoted filter literal does not match.
    prava.setFilter(permissionFilter(element));
    prava.setFiltered(true);
    prava.first();
    while (!prava.eof() && prava.field(QStringLiteral("Okno")).asString() != windowHint)
        prava.next();
    if (prava.eof()) {
        prava.insert();
        prava.field(QStringLiteral("Okno")).setAsString(windowHint);
        prava.field(QStringLiteral("Prvek")).setAsString(element);
        prava.field(QStringLiteral("Prava")).setValue(0);
        prava.post();
        // Judged like any row at level 0, so that nobody gets an element without a login.
        return 0 < level;
    }
    return prava.field(QStringLiteral("Prava")).asInteger() < level;
}

} // namespace vrn
