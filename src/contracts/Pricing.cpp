/*
 * Prices a rental: the billing mode picks which parts of the result are charged, their sum with
 * the discount becomes the total, and the total is rounded and then taxed to give the texts. Parts
 * the mode does not charge keep their initial values. Two failures end differently: an amount that
 * cannot be represented gives an all-reset result without an exception, while a VAT rate text that
 * is not a whole number throws.
 */
#include "contracts/Pricing.h"

#include "base/Error.h"
#include "base/Money.h"
#include "base/MoneyRules.h"

#include <QRegularExpression>

#include <cmath>

namespace vrn {

namespace {

// Catches NaN and infinity, whether they came in with a rate or arose when a product was narrowed
// to double.
bool allFinite(const TCena& c) {
    for (double v : {c.WeekendPart, c.DayPart, c.ThirdDayPart, c.FifthDayPart, c.Special1Part,
                     c.Special2Part, c.AccessoryPart, c.Total}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

} // namespace

TCena ComputeRentalPrice(QChar mode, double start, double end, double dayRate, double weekendRate,
                         double rate3d, double rate5d, double special1, double special2,
                         double accessory, double discount, int vatRate) {
    // Products and sums are formed in extended precision and stored as doubles.
    using L = long double;
    TCena c;
    const L days = CountRentalDays(start, end);
    switch (mode.unicode()) {
    case u'V':
        // A weekend charges its flat rate and the accessory for three days, whatever its length.
        c.WeekendPart = weekendRate;
        c.AccessoryPart = static_cast<double>(3 * static_cast<L>(accessory));
        break;
    case u'S':
        c.Special1Part = static_cast<double>(days * special1);
        c.AccessoryPart = static_cast<double>(days * accessory);
        break;
    case u's':
        c.Special2Part = static_cast<double>(days * special2);
        c.AccessoryPart = static_cast<double>(days * accessory);
        break;
    // Any code other than V, S or s lands here. The rates are tiered, not retroactive: 6 days cost
    // 2 × dayRate + 2 × rate3d + 2 × rate5d, and the accessory is charged for all 6.
    default:
        if (days < 3) {
            c.DayPart = static_cast<double>(days * dayRate);
        } else if (days < 5) {
            c.DayPart = static_cast<double>(2 * static_cast<L>(dayRate));
            c.ThirdDayPart = static_cast<double>((days - 2) * rate3d);
        } else {
            c.DayPart = static_cast<double>(2 * static_cast<L>(dayRate));
            c.ThirdDayPart = static_cast<double>(2 * static_cast<L>(rate3d));
            c.FifthDayPart = static_cast<double>((days - 4) * rate5d);
        }
        c.AccessoryPart = static_cast<double>(days * accessory);
        break;
    }
    // The discount is added, so a price reduction has to arrive as a negative number.
    c.Total = static_cast<double>(static_cast<L>(c.WeekendPart) + c.DayPart + c.ThirdDayPart +
                                  c.FifthDayPart + c.Special1Part + c.Special2Part +
                                  c.AccessoryPart + discount);

    const std::optional<Money> rounded =
        allFinite(c) ? Money::roundToHalf(c.Total, RoundVariant::Price) : std::nullopt;
    std::optional<Money> withVat;
    try {
        if (rounded)
            withVat = rounded->withVat(vatRate, RoundVariant::Vat);
    } catch (const Error&) {
        withVat.reset(); // beyond any amount the program can store
    }
    // The parts are cleared together with the texts, so a caller never sees charges beside a
    // zeroed price. Past this point `rounded` holds a value, because `withVat` is only set from
    // it.
    if (!withVat) {
        c = TCena{};
        c.PriceText = c.RoundingText = c.PriceWithVatText = Money().fixedText(1);
        return c;
    }
    c.PriceText = rounded->fixedText(1);
    // Positive when rounding raised the total, negative when it lowered it.
    c.RoundingText = FormatFixed(static_cast<double>(rounded->toLongDouble() - c.Total), 1);
    c.PriceWithVatText = withVat->fixedText(1);
    return c;
}

int ParseVatRate(const QString& text) {
    // Nine digits at most keep the value within int, so toInt cannot overflow; an empty text is
    // refused too.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        throw Error(QStringLiteral("Sazba DPH \u201e%1\u201c není celé číslo.").arg(text),
                    QStringLiteral("ComputeRentalPrice: VAT rate text '%1'").arg(text));
    return t.toInt();
}

// The rate text is parsed before any pricing starts, so a bad one throws even when the amounts are
// unusable as well.
TCena ComputeRentalPrice(QChar mode, double start, double end, double dayRate, double weekendRate,
                         double rate3d, double rate5d, double special1, double special2,
                         double accessory, double discount, const QString& vatRateText) {
    return ComputeRentalPrice(mode, start, end, dayRate, weekendRate, rate3d, rate5d, special1,
                              special2, accessory, discount, ParseVatRate(vatRateText));
}

} // namespace vrn
