/*
 * Moves field values between typed or displayed text, arbitrary QVariants, the storage form and
 * what the database binds. Input enters through toStorage, which hands texts to parseFieldText and
 * converts other types itself; both apply the same integer limits. The remaining public functions
 * expect a value already in storage form, so conversion has to come first. Outside String fields
 * an invalid QVariant stands for empty, and nothing is kept between calls.
 */
#include "data/FieldValue.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "base/Money.h"
#include "base/MoneyRules.h"

#include <cmath>
#include <limits>

namespace vrn {

namespace {

// A number as a Currency field stores it: whole ten-thousandths, halves away from zero. The field
// keeps what it is given to the ten-thousandth, not only amounts in haléře.
qint64 currencyUnits(double crowns) {
    return std::llround(static_cast<long double>(crowns) * Money::kStoredPerCrown);
}

double currencyCrowns(qint64 units) {
    return static_cast<double>(units) / Money::kStoredPerCrown;
}

// A size of zero or less means no limit. The cut is silent: with size 3, "abcd" becomes "abc" and
// no error is raised.
QString cutText(const QString& s, int size) {
    return size > 0 && s.size() > size ? s.left(size) : s;
}

// Removes what grids add around a number: thousands blanks, a unit suffix.
QString bareNumber(QString t) {
    // The suffix goes before the blanks, so the blank in front of it disappears too: "1 234,50 Kč"
    // becomes "1 234,50 " and then "1234,50". A percent sign is dropped without scaling, so "15 %"
    // gives 15.
    t = t.trimmed();
    if (t.endsWith(QStringLiteral("Kč")))
        t.chop(2);
    else if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    t.remove(QLatin1Char(' '));
    // The no-break and narrow no-break spaces are separate characters from the plain blank; left
    // inside, they would make the integer conversion fail.
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return t;
}

[[noreturn]] void badValue(const FieldDef& f, const QString& text, const QString& what) {
    throw Error(QStringLiteral("„%1“ není %2 (pole „%3“).").arg(text.left(60), what, f.caption()));
}

// Expects a whole number, since the cast would cut off a fraction. Integer and AutoInc are held to
// 32 bits although the result is a qint64. The range is tested before the cast because converting
// a floating value that does not fit is undefined in C++.
qint64 checkedInteger(const FieldDef& f, const QString& text, long double v) {
    qint64 lo = std::numeric_limits<qint32>::min();
    qint64 hi = std::numeric_limits<qint32>::max();
    if (f.type == FieldType::Word) {
        lo = 0;
        hi = 65535;
    } else if (f.type == FieldType::Smallint) {
        lo = -32768;
        hi = 32767;
    }
    if (v < lo || v > hi)
        throw Error(QStringLiteral("Hodnota %1 je mimo rozsah pole „%2“ (%3 až %4).")
                        .arg(text.left(60), f.caption())
                        .arg(lo)
                        .arg(hi));
    return static_cast<qint64>(v);
}

} // namespace

QVariant parseFieldText(const FieldDef& f, const QString& text) {
    // Returned before trimming, so a String keeps its outer blanks, and an empty text stays a
    // valid QVariant instead of becoming an invalid one.
    if (f.type == FieldType::String)
        return cutText(text, f.size);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Smallint: {
        const QString n = bareNumber(t);
        bool ok = false;
        // A fraction is refused here, not rounded: the text "12,5" is an error, while toStorage
        // turns the double 12.5 into 13.
        const qlonglong v = n.toLongLong(&ok);
        if (!ok)
            badValue(f, text, QStringLiteral("platné celé číslo"));
        return checkedInteger(f, text, static_cast<long double>(v));
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double v = 0;
        if (!ParseAmount(bareNumber(t), v))
            badValue(f, text, QStringLiteral("platné číslo"));
        if (f.type == FieldType::Currency) {
            // Keeps the scaled amount inside qint64: 9.0e14 crowns are 9.0e18 ten-thousandths,
            // just under the limit of about 9.22e18.
            if (std::fabs(v) > 9.0e14)
                throw Error(QStringLiteral("Částka %1 je mimo rozsah pole „%2“.")
                                .arg(text.left(60), f.caption()));
            return currencyUnits(v);
        }
        return v;
    }
    case FieldType::DateTime:
    case FieldType::Date: {
        double v = 0;
        if (!parseCzechDateTime(t, v))
            badValue(f, text, QStringLiteral("platné datum"));
        // The whole part is the day and the fraction the time, so a Date field drops the time:
        // 45000.75 is stored as 45000.
        return f.type == FieldType::Date ? std::floor(v) : v;
    }
    case FieldType::Boolean: {
        const QString l = t.toLower();
        if (l == QLatin1String("true") || l == QLatin1String("ano") || l == QLatin1String("1"))
            return true;
        if (l == QLatin1String("false") || l == QLatin1String("ne") || l == QLatin1String("0"))
            return false;
        badValue(f, text, QStringLiteral("logická hodnota (Ano / Ne)"));
    }
    case FieldType::String:
        break;
    }
    return {};
}

QVariant toStorage(const FieldDef& f, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return f.type == FieldType::String ? QVariant(QString()) : QVariant();
    const int typeId = value.metaType().id();
    // Texts take the parsing route whatever the field type, so Czech notation and its error
    // messages are the same for typed input and for text variants.
    if (typeId == QMetaType::QString)
        return parseFieldText(f, value.toString());
    switch (f.type) {
    case FieldType::String:
        return cutText(value.toString(), f.size);
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Smallint: {
        // Rounding comes before the range check, halves away from zero. For a Word field 65535.4
        // becomes 65535 and passes, while 65535.5 becomes 65536 and is refused.
        const long double v = typeId == QMetaType::Double || typeId == QMetaType::Float
                                  ? std::round(static_cast<long double>(value.toDouble()))
                                  : static_cast<long double>(value.toLongLong());
        return checkedInteger(f, value.toString(), v);
    }
    case FieldType::Float:
        return value.toDouble();
    case FieldType::Currency:
        return currencyUnits(value.toDouble());
    case FieldType::DateTime:
        if (typeId == QMetaType::QDateTime)
            return toDayNumber(value.toDateTime());
        if (typeId == QMetaType::QDate)
            return toDayNumber(value.toDate());
        // Anything that is neither a date nor a text is taken as a day number already.
        return value.toDouble();
    case FieldType::Date:
        if (typeId == QMetaType::QDate)
            return toDayNumber(value.toDate());
        if (typeId == QMetaType::QDateTime)
            return toDayNumber(value.toDateTime().date());
        return std::floor(value.toDouble());
    case FieldType::Boolean:
        return value.toBool();
    }
    return {};
}

void checkRequired(const FieldDef& f, const QVariant& v) {
    if (!f.required || f.calculated || f.type == FieldType::AutoInc)
        return;
    // Only emptiness counts: zero, False and a text made of blanks all satisfy a required field.
    if (!v.isValid() || (f.type == FieldType::String && v.toString().isEmpty()))
        throw Error(QStringLiteral("Pole „%1“ musí mít hodnotu.").arg(f.caption()));
}

QVariant databaseValue(const FieldDef& f, const QVariant& v) {
    if (f.type == FieldType::String) {
        const QString text = cutText(v.toString(), f.size);
        return text.isNull() ? QStringLiteral("") : text; // a null text would be bound as NULL
    }
    // The NULL has integer type for each non-String field, dates and floats included.
    if (!v.isValid())
        return QVariant(QMetaType(QMetaType::Int));
    if (f.type == FieldType::Boolean)
        return v.toBool() ? 1 : 0;
    // Numbers go out exactly as stored, so a Currency of 12,50 reaches the database as the integer
    // 125000.
    return v;
}

double storedAsDouble(const FieldDef& f, const QVariant& v) {
    if (!v.isValid())
        return 0;
    switch (f.type) {
    case FieldType::Currency:
        return currencyCrowns(v.toLongLong());
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::String:
        return v.toString().toDouble();
    default:
        return v.toDouble();
    }
}

namespace {

QString generalFloat(double x) {
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0,3". Very large
    // or small values switch to exponent notation.
    QString s = QString::number(x, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString dateTimeText(double v) {
    // A day number without a fraction is midnight and prints as a date alone.
    if (v == std::floor(v))
        return formatCzechDate(v);
    return formatCzechDateTime(v);
}

// "1 234,50 Kč": the Czech currency form grids use for money without a display format.
QString currencyText(qint64 units) {
    QString s = Money::fromStored(units).amountText();
    s.replace(QLatin1Char('.'), QLatin1Char(' '));
    return s + QStringLiteral(" Kč");
}

QString applyNumberFormat(const QString& format, double x) {
    // Formats in use: "0.00 Kč", "0.0", "0 %": digits after the point, then a literal suffix.
    int i = 0;
    while (i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')))
        ++i;
    int decimals = 0;
    if (i < format.size() && format[i] == QLatin1Char('.')) {
        ++i;
        while (i < format.size() &&
               (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#'))) {
            ++decimals;
            ++i;
        }
    }
    // For "0.00 Kč" the scan counts two decimals and stops at the blank, leaving " Kč" as the
    // suffix. The value is not scaled, so "0 %" shows 15 as "15 %".
    return FormatFixed(x, decimals) + format.mid(i);
}

} // namespace

QString fieldText(const FieldDef& f, const QVariant& v) {
    if (!v.isValid())
        return {};
    switch (f.type) {
    case FieldType::String:
        return v.toString();
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Smallint:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return generalFloat(v.toDouble());
    case FieldType::Currency:
        return FormatPlain(currencyCrowns(v.toLongLong()));
    case FieldType::DateTime:
        return dateTimeText(v.toDouble());
    case FieldType::Date:
        return formatCzechDate(v.toDouble());
    case FieldType::Boolean:
        // boolValues holds the true text, a semicolon and the false text: with "Ano;Ne", True
        // picks section 0 and False section 1.
        if (!f.boolValues.isEmpty())
            return f.boolValues.section(QLatin1Char(';'), v.toBool() ? 0 : 1, v.toBool() ? 0 : 1);
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

QString fieldDisplayText(const FieldDef& f, const QVariant& v) {
    if (!v.isValid())
        return {};
    if (!f.format.isEmpty()) {
        // For dates the format only matters by being set: its content is not read, and the text is
        // the date without a time.
        if (f.type == FieldType::DateTime || f.type == FieldType::Date)
            return formatCzechDate(v.toDouble());
        // storedAsDouble turns Currency units into crowns first; otherwise 12345000 units would be
        // shown in place of 1234.5.
        if (f.isNumeric())
            return applyNumberFormat(f.format, storedAsDouble(f, v));
    }
    if (f.type == FieldType::Currency)
        return currencyText(v.toLongLong());
    return fieldText(f, v);
}

} // namespace vrn
