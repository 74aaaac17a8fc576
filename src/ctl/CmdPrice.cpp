/*
 * Prices one rental from command-line options and prints the result as one line of JSON. Options
 * are taken out of a copy of the argument list one after another, so what remains at the end is
 * unknown and refused. The calculation itself is done by ComputeRentalPrice; the code here checks
 * and converts the input and names the fields of the output. Bad input ends with exit code 2, an
 * error thrown by the calculation with 1.
 */
#include "ctl/Commands.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "base/MoneyRules.h"
#include "contracts/Pricing.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr char kUsage[] =
    "price [--mode N|S|s|V] --start \"dd.mm.rrrr hh:nn[:ss]\" --end \"dd.mm.rrrr hh:nn[:ss]\" "
    "[--day X] [--weekend X] [--day3 X] [--day5 X] [--special1 X] [--special2 X] "
    "[--accessory X] [--discount X] [--vat N]";

// Start and end are mandatory: a missing option and an unreadable date each get their own message,
// and the caller need only stop on false.
bool readDateTime(QStringList& args, const QString& name, const QString& what, double& out,
                  QTextStream& err) {
    QString text;
    if (!vrnctl::takeOption(args, name, text)) {
        err << QStringLiteral("Chybí %1 (--%2).\n").arg(what, name);
        return false;
    }
    if (!vrn::parseCzechDateTime(text, out)) {
        err << QStringLiteral("Nesprávně zadané datum a čas u --%1: \u201e%2\u201c "
                              "(očekává se dd.mm.rrrr hh:nn nebo dd.mm.rrrr hh:nn:ss).\n")
                   .arg(name, text);
        return false;
    }
    return true;
}

// A missing amount counts as 0.
bool readAmount(QStringList& args, const QString& name, double& out, QTextStream& err) {
    QString text;
    // Cleared first, so an option that is not given leaves 0 and still counts as success.
    out = 0;
    if (!vrnctl::takeOption(args, name, text))
        return true;
    if (!vrn::ParseAmount(text, out)) {
        err << QStringLiteral("Nesprávně zadané číslo u --%1: \u201e%2\u201c.\n").arg(name, text);
        return false;
    }
    return true;
}

int runPrice(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    QString modeText = QStringLiteral("N");
    // The result can be ignored: takeOption leaves modeText alone when the option is missing, so
    // "N" stays as the default.
    vrnctl::takeOption(args, QStringLiteral("mode"), modeText);
    // The length is tested first, so at(0) is not reached for an empty text. The comparison is
    // case-sensitive: "S" and "s" are two different modes, and "n" is refused.
    if (modeText.size() != 1 || !QStringLiteral("NSsV").contains(modeText.at(0))) {
        err << QStringLiteral("Neznámý způsob účtování \u201e%1\u201c (povoleno N, S, s, V).\n")
                   .arg(modeText);
        return 2;
    }
    double start = 0;
    double end = 0;
    if (!readDateTime(args, QStringLiteral("start"), QStringLiteral("začátek pronájmu"), start,
                      err) ||
        !readDateTime(args, QStringLiteral("end"), QStringLiteral("konec pronájmu"), end, err))
        return 2;

    double day = 0, weekend = 0, day3 = 0, day5 = 0, special1 = 0, special2 = 0, accessory = 0,
           discount = 0;
    // The || chain stops at the first bad amount, so one message is written, not one for each
    // later option.
    if (!readAmount(args, QStringLiteral("day"), day, err) ||
        !readAmount(args, QStringLiteral("weekend"), weekend, err) ||
        !readAmount(args, QStringLiteral("day3"), day3, err) ||
        !readAmount(args, QStringLiteral("day5"), day5, err) ||
        !readAmount(args, QStringLiteral("special1"), special1, err) ||
        !readAmount(args, QStringLiteral("special2"), special2, err) ||
        !readAmount(args, QStringLiteral("accessory"), accessory, err) ||
        !readAmount(args, QStringLiteral("discount"), discount, err))
        return 2;
    QString vatText = QStringLiteral("0");
    vrnctl::takeOption(args, QStringLiteral("vat"), vatText);
    // This test must follow the last takeOption call, or valid options would be reported as
    // unknown. It also catches a repeated option: with "--day 100 --day 200" the first pair is
    // taken and the second "--day" is reported here.
    if (!args.isEmpty()) {
        err << QStringLiteral("Neznámý parametr: %1\nPoužití: vrnctl %2\n")
                   .arg(args.first(), QString::fromUtf8(kUsage));
        return 2;
    }

    vrn::TCena price;
    try {
        price = vrn::ComputeRentalPrice(modeText.at(0), start, end, day, weekend, day3, day5,
                                        special1, special2, accessory, discount, vatText);
    } catch (const vrn::Error& e) {
        err << e.message() << "\n";
        return 1;
    }

    QJsonObject json;
    json[QStringLiteral("WeekendPart")] = price.WeekendPart;
    json[QStringLiteral("DayPart")] = price.DayPart;
    json[QStringLiteral("ThirdDayPart")] = price.ThirdDayPart;
    json[QStringLiteral("FifthDayPart")] = price.FifthDayPart;
    json[QStringLiteral("Special1Part")] = price.Special1Part;
    json[QStringLiteral("Special2Part")] = price.Special2Part;
    json[QStringLiteral("AccessoryPart")] = price.AccessoryPart;
    json[QStringLiteral("Total")] = price.Total;
    json[QStringLiteral("PriceText")] = price.PriceText;
    json[QStringLiteral("RoundingText")] = price.RoundingText;
    json[QStringLiteral("PriceWithVatText")] = price.PriceWithVatText;
    // CountRentalDays needs both moments, while the two formatting functions below work from the
    // difference alone.
    json[QStringLiteral("BillableDays")] = vrn::CountRentalDays(start, end);
    json[QStringLiteral("FormatDays")] = vrn::FormatDays(end - start);
    json[QStringLiteral("FormatDuration")] = vrn::FormatDuration(end - start);
    out << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)) << "\n";
    return 0;
}

} // namespace

VRNCTL_COMMAND(price, "price", kUsage, runPrice);
