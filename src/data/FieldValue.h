#pragma once

#include "data/Schema.h"

#include <QString>
#include <QVariant>

namespace vrn {

// Values are held in the storage form of their field type:
//   String -> QString; AutoInc, Integer, Word, Smallint -> qint64; Currency -> qint64
//   ten-thousandths; Float -> double; DateTime, Date -> double days since 30.12.1899;
//   Boolean -> bool. An invalid QVariant is an empty value.

// Converts a Czech text (as typed or as shown in a grid: decimal comma or point, thousands
// blanks, " Kč" and " %" suffixes, "dd.mm.yyyy[ hh:nn[:ss]]", True/False/Ano/Ne) into the
// storage form. An empty text gives an empty value. Throws vrn::Error naming the field.
QVariant parseFieldText(const FieldDef& field, const QString& text);

// Converts any value (a number, a text, a date) into the storage form of the field; texts go
// through parseFieldText, strings are cut to the field size. Throws vrn::Error.
QVariant toStorage(const FieldDef& field, const QVariant& value);

// Refuses a stored value that leaves a required field empty (the error names the field).
void checkRequired(const FieldDef& field, const QVariant& stored);
// The value as the database holds it: texts cut to size and never NULL (an empty text is ''),
// yes/no as 1/0, an empty number as a NULL of integer type.
QVariant databaseValue(const FieldDef& field, const QVariant& stored);

// The text a field gives for editing (decimal comma, dates without a midnight time).
QString fieldText(const FieldDef& field, const QVariant& stored);
// The text shown in grids and reports, by the field's display format.
QString fieldDisplayText(const FieldDef& field, const QVariant& stored);
// Stored value as a double (currency in crowns, dates in days); 0 when empty.
double storedAsDouble(const FieldDef& field, const QVariant& stored);

} // namespace vrn
