/*
 * Turns chosen fields, operators and values into a table's filter text. FilterConditions keeps
 * every condition twice, as an aligned line for display and as a line of the expression, and add,
 * removeAt and clear change both lists together so that an index means the same condition in each.
 * The field type decides the quoting, and applyFilter hands the finished text to the table.
 */
#include "tools/RecordFilter.h"

#include "base/Error.h"
#include "data/Table.h"

namespace vrn {

// There is no default case, so a compiler can warn about a FieldType left out here; a value
// outside the cases ends as None.
FilterValueKind filterValueKind(FieldType type) {
    switch (type) {
    case FieldType::String:
        return FilterValueKind::Text;
    case FieldType::Boolean:
        return FilterValueKind::Boolean;
    case FieldType::Date:
        return FilterValueKind::Date;
    case FieldType::DateTime:
        return FilterValueKind::DateTime;
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Smallint:
    case FieldType::Float:
    case FieldType::Currency:
        return FilterValueKind::Number;
    }
    return FilterValueKind::None;
}

QString filterQuote(FilterValueKind kind) {
    switch (kind) {
    case FilterValueKind::Text:
    case FilterValueKind::Date:
    case FilterValueKind::DateTime:
        return QStringLiteral("'");
    default:
        return {};
    }
}

// With n = 5, "Telefon" becomes "Tel.." and "Obec" gets one blank, so the result is five
// characters either way.
QString fitText(const QString& text, int n) {
    if (text.size() > n)
        return text.left(n - 2) + QStringLiteral("..");
    return text.leftJustified(n, QLatin1Char(' '));
}

// The first condition gets a blank prefix and no connector, whatever relation is passed. A text
// field Obec with = and O'Brien yields Obec='O''Brien' in the expression, while the shown line
// keeps the value as typed.
void FilterConditions::add(FilterRelation relation, const FieldDef& field, const QString& op,
                           const QString& value) {
    const QString quote = filterQuote(filterValueKind(field.type));
    QString prefix = QStringLiteral("     ");
    QString connector;
    if (!m_expression.isEmpty()) {
        if (relation == FilterRelation::Or) {
            prefix = QStringLiteral("NEBO ");
            connector = QStringLiteral("OR  ");
        } else {
            prefix = QStringLiteral("   A ");
            connector = QStringLiteral("AND ");
        }
    }
    const QString label = field.label.isEmpty() ? field.name : field.label;
    m_shown << prefix + fitText(label, 30) + QLatin1Char(' ') + fitText(op, 2) + QLatin1Char(' ') +
                   quote + value + quote;
    // A quote inside a quoted value is doubled, so the value stays one literal.
    QString literal = value;
    if (!quote.isEmpty())
        literal.replace(quote, quote + quote);
    m_expression << connector + field.name + op + quote + literal + quote;
}

void FilterConditions::removeAt(int index) {
    if (index < 0 || index >= size())
        return;
    m_shown.removeAt(index);
    m_expression.removeAt(index);
    if (m_shown.isEmpty())
        return;
    // Both display prefixes are five characters wide and both connectors four, "OR  " having two
    // blanks for that reason, so fixed lengths can be cut here.
    QString& shown = m_shown.first();
    if (shown.startsWith(QLatin1String("NEBO ")) || shown.startsWith(QLatin1String("   A ")))
        shown.replace(0, 5, QStringLiteral("     "));
    QString& expr = m_expression.first();
    if (expr.startsWith(QLatin1String("AND ")) || expr.startsWith(QLatin1String("OR  ")))
        expr.remove(0, 4);
}

void FilterConditions::clear() {
    m_shown.clear();
    m_expression.clear();
}

// The filter is off while options and text change, so no half-changed state is applied. If
// switching on fails, the text is emptied before the error goes on to the caller.
void applyFilter(Table& table, const QString& expression, bool caseSensitive, bool wildcard) {
    table.setFiltered(false);
    FilterOptions options = FilterDefault;
    if (!caseSensitive)
        options |= FilterCaseInsensitive;
    if (wildcard)
        options |= FilterPrefixWildcard;
    table.setFilterOptions(options);
    table.setFilter(expression);
    try {
        table.setFiltered(true);
    } catch (const Error&) {
        table.setFilter(QString());
        throw;
    }
}

} // namespace vrn
