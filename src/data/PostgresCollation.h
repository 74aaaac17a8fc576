#pragma once

#include <string_view>

namespace vrn::pg {

// Case-insensitive Czech order on PostgreSQL: an ICU collation at strength 2, so case is
// ignored while accents still break ties, as the SQLite collation does. It must be the Czech
// locale: the root locale ("und") puts č inside c and ch inside c. Being nondeterministic,
// "novák" = "NOVÁK" holds under '=' and in unique indexes; PostgreSQL 15 refuses LIKE on such
// columns, so prefix matching has to be written without it.
inline constexpr std::string_view CzechCollationName = "cz_ci";
inline constexpr std::string_view CzechIcuLocale = "cs-CZ-u-ks-level2";

// Collations belong to a database: run once in each new database before creating tables.
inline constexpr std::string_view CreateCzechCollationSql =
    "CREATE COLLATION IF NOT EXISTS cz_ci "
    "(provider = icu, locale = 'cs-CZ-u-ks-level2', deterministic = false)";

// What a text column or an ORDER BY term gets appended.
inline constexpr std::string_view CollateCzech = "COLLATE cz_ci";

static_assert(CreateCzechCollationSql.find(CzechCollationName) != std::string_view::npos);
static_assert(CreateCzechCollationSql.find(CzechIcuLocale) != std::string_view::npos);
static_assert(CollateCzech.ends_with(CzechCollationName));

} // namespace vrn::pg
