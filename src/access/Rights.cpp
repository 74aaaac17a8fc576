#include "access/Rights.h"

#include "data/Database.h"
#include "data/Table.h"

namespace vrn {

static QString quoted(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString permissionFilter(const QString& windowHint, const QString& elementHint) {
    return QStringLiteral("Okno=%1 AND Prvek=%2").arg(quoted(windowHint), quoted(elementHint));
}

bool IsElementAllowed(Table& prava, const QString& windowHint, const QString& elementHint,
                      int level, int firstRights) {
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
    prava.setFilter(permissionFilter(windowHint, element));
    prava.setFiltered(true);
    prava.first();
    if (prava.eof()) {
        prava.insert();
        prava.field(QStringLiteral("Okno")).setAsString(windowHint);
        prava.field(QStringLiteral("Prvek")).setAsString(element);
        prava.field(QStringLiteral("Prava")).setValue(firstRights);
        // A row made for an element met the first time grants nothing: no change of rights.
        const ObserverPause bookkeeping(prava.database());
        prava.post();
        // Judged like any row, so that nobody gets an element without a login.
        return firstRights < level;
    }
    return prava.field(QStringLiteral("Prava")).asInteger() < level;
}

} // namespace vrn
