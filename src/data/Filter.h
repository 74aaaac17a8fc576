#pragma once

#include "data/Schema.h"

#include <QString>
#include <QVariantList>

namespace vrn {

class SqlDialect;

enum FilterOption : int {
    FilterDefault = 0,
    FilterCaseInsensitive = 1 << 0,
    // A quoted text ending in '*' matches every value that starts with the text before it.
    FilterPrefixWildcard = 1 << 1,
};
using FilterOptions = int;

struct CompiledFilter {
    QString sql;        // a WHERE condition with '?' placeholders
    QVariantList binds; // values for the placeholders, in storage form
};

// Longest filter text accepted; longer texts are refused before parsing.
constexpr int kMaxFilterLength = 4000;

// Parses a filter expression of the form
//   Field op literal [AND|OR ...], with parentheses; op one of = <> < > <= >=;
//   literal: 'quoted text' ('' for a quote), a number, True or False
// and translates it for the table in the engine's dialect. Field names are case-insensitive;
// literals are converted by the field's type. Throws vrn::Error with a Czech message that says what
// and where.
CompiledFilter compileFilter(const QString& text, const TableDef& table, FilterOptions options,
                             const SqlDialect& dialect);

} // namespace vrn
