#pragma once

#include <QChar>
#include <QString>

namespace vrn {

// The price of one rental. Amounts a billing mode does not use stay 0.
struct TCena {
    double WeekendPart = 0;
    double DayPart = 0;
    double ThirdDayPart = 0;
    double FifthDayPart = 0;
    double Special1Part = 0;
    double Special2Part = 0;
    double AccessoryPart = 0;
    double Total = 0;         // the seven parts plus the discount or surcharge, unrounded
    QString PriceText;        // Total after the price rounding, "123,5"
    QString RoundingText;     // rounded price minus Total, "0,1"
    QString PriceWithVatText; // price with VAT after the VAT rounding, "147,0"
};

// Billing modes of a contract: N standard ladder (day rate, from the 3rd day, from the 5th day),
// S special rate 1, s special rate 2, V flat weekend rate. Any other code is N.
// start and end are date-times (days since 30.12.1899); the discount is an amount in crowns
// added to the price (negative for a discount). When the arithmetic fails (an amount that is
// not finite, or a price beyond any amount that can be stored) all amounts are 0 and the texts
// read "0,0".
TCena ComputeRentalPrice(QChar mode, double start, double end, double dayRate, double weekendRate,
                         double rate3d, double rate5d, double special1, double special2,
                         double accessory, double discount, int vatRate);

// The same with the VAT rate as typed in the VAT box; throws vrn::Error when that text is not a
// whole number.
TCena ComputeRentalPrice(QChar mode, double start, double end, double dayRate, double weekendRate,
                         double rate3d, double rate5d, double special1, double special2,
                         double accessory, double discount, const QString& vatRateText);

// The VAT box's text as a whole number; throws vrn::Error otherwise.
int ParseVatRate(const QString& text);

} // namespace vrn
