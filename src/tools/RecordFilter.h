#pragma once

#include "data/Schema.h"

#include <QString>
#include <QStringList>

namespace vrn {

class Table;

// How a field's value is entered in the record filter.
enum class FilterValueKind { Text, Number, Boolean, Date, DateTime, None };

FilterValueKind filterValueKind(FieldType type);
// The quote around a value of the kind: "'" for texts and dates, none for numbers and yes/no.
QString filterQuote(FilterValueKind kind);
// A text cut to n characters ("first n-2" + "..") or padded with blanks to n.
QString fitText(const QString& text, int n);

enum class FilterRelation { First, Or, And };

// The conditions of the record filter as two parallel lists: the lines shown to the user and
// the lines of the filter expression.
class FilterConditions {
public:
    void add(FilterRelation relation, const FieldDef& field, const QString& op,
             const QString& value);
    // Removes a line; the new first line loses its connector.
    void removeAt(int index);
    void clear();
    int size() const { return static_cast<int>(m_shown.size()); }
    const QStringList& shown() const { return m_shown; }
    const QStringList& expression() const { return m_expression; }
    QString filterText() const { return m_expression.join(QLatin1Char('\n')); }

private:
    QStringList m_shown;
    QStringList m_expression;
};

// Sets the table's filter to the expression: case-sensitive or not, a trailing * as a prefix
// wildcard or not. A condition the data layer refuses leaves the table unfiltered and throws
// its vrn::Error.
void applyFilter(Table& table, const QString& expression, bool caseSensitive, bool wildcard);

} // namespace vrn
