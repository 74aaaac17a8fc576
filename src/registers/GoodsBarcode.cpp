/*
 * Converts between a goods item's pair of numbers and the text of its barcode, and finds the item
 * that a scanned text names. parse() and ofCurrent() produce the pair; locate() then moves the
 * cursor of an open goods table, while find() queries the database directly and so does not depend
 * on a table's filter or position.
 */
#include "registers/GoodsBarcode.h"

#include "data/Database.h"
#include "data/Table.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace vrn {

QString GoodsBarcode::text() const {
    return QString::number(code) + QLatin1Char('-') + QString::number(evidenceNumber);
}

// Eighteen digits at most keep both numbers within qint64, so the conversions below cannot
// overflow. "007-12" gives 7 and 12, and "-1--2" gives -1 and -2.
std::optional<GoodsBarcode> GoodsBarcode::parse(const QString& text) {
    // Either number may be negative: the first one ends at its last digit, so "-1--2" still
    // splits one way only.
    static const QRegularExpression form(QStringLiteral("^(-?[0-9]{1,18})-(-?[0-9]{1,18})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return GoodsBarcode{m.captured(1).toLongLong(), m.captured(2).toLongLong()};
}

std::optional<GoodsBarcode> GoodsBarcode::ofCurrent(Table& goods) {
    // A bookmark of 0 is taken as having no current record.
    if (!goods.isOpen() || goods.bookmark() == 0)
        return std::nullopt;
    return GoodsBarcode{goods.field(QStringLiteral("Kod")).asInteger(),
                        goods.field(QStringLiteral("Ev_cislo")).asInteger()};
}

bool GoodsBarcode::locate(Table& goods) const {
    if (!goods.isOpen())
        return false;
    return goods.locate({QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                        {QVariant(code), QVariant(evidenceNumber)});
}

std::optional<GoodsBarcode::Item> GoodsBarcode::find(Database& db) const {
    const QString sql =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ?")
            .arg(Database::quoted(QStringLiteral("Popis")),
                 Database::quoted(QStringLiteral("Poloha")),
                 Database::quoted(QStringLiteral("Sklad")), Database::quoted(QStringLiteral("Kod")),
                 Database::quoted(QStringLiteral("Ev_cislo")));
    QSqlQuery q = db.run(sql, {code, evidenceNumber});
    if (!q.next())
        return std::nullopt;
    // The column numbers follow the SELECT list, Popis first and Poloha second; change both
    // together.
    return Item{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

} // namespace vrn
