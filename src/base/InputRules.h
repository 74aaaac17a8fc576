#pragma once

#include <QString>

namespace vrn {

// Checks of what a clerk types before it is stored. Each returns an empty text when the input
// may be stored, otherwise a Czech message that names the field by its caption ("Kauce").
// Texts are trimmed first; an empty text passes unless the rule says it is required.

enum class Sign { Any, NotNegative, Positive };

// An amount of money in Kč: optional sign, decimal comma (a decimal point counts as one),
// at most two decimals.
QString checkMoney(const QString& field, const QString& text, Sign sign = Sign::Any,
                   bool required = false);

// A whole number within [min, max].
QString checkWholeNumber(const QString& field, const QString& text, qint64 min, qint64 max,
                         bool required = false);

// A Czech postcode: five digits, optionally with one blank after the third ("110 00").
QString checkPostcode(const QString& field, const QString& text, bool required = false);

// A text that must fit its field (the field would otherwise cut it).
QString checkLength(const QString& field, const QString& text, int maxLength);

// The discount or surcharge of customers, companies and contracts: whole crowns (contracts
// allow hellers too) within what the four-character field holds in both directions.
constexpr int kMaxDiscount = 999;
QString checkDiscount(const QString& field, const QString& text, bool hellers = false);

} // namespace vrn
