/*
 * Fills an empty rental database with invented but consistent sample data. The goods, companies,
 * customers, rentals and till movements are first drawn in memory from one seeded random
 * generator, and the rentals, till movements and daily closings become a single list of events
 * sorted by time. The registers are then written in bulk, and the events are replayed one by one
 * through the same booking operations that the shop uses, so contracts, cash records and closings
 * build on each other. Everything up to the commit runs in one transaction. The replay depends on
 * the registers being stored first and on the indexes in the plan vectors staying unchanged.
 */
#include "demo/DemoData.h"

#include "base/Clock.h"
#include "base/DateTimeText.h"
#include "base/Error.h"
#include "base/Money.h"
#include "base/MoneyRules.h"
#include "cash/CashBook.h"
#include "contracts/Contracts.h"
#include "contracts/Pricing.h"
#include "data/BulkAppender.h"
#include "data/Database.h"
#include "data/Table.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace vrn {

namespace {

// The single source of randomness. Each draw advances the generator, so adding, removing or moving
// a call changes every value drawn after it, even for the same seed.
class Rng {
public:
    explicit Rng(quint64 seed) : m_gen(seed) {}
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
    double real() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen); }
    bool chance(double p) { return real() < p; }
    // Needs a non-empty list, because an empty one would ask for a number between 0 and -1. The
    // result is a reference into the list; callers that pass a temporary list must copy the
    // element within the same statement, as the assignments below do.
    template <typename T> const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(between(0, static_cast<int>(v.size()) - 1))];
    }

private:
    std::mt19937_64 m_gen;
};

const std::vector<QString> kMaleFirst = {
    "Jan",    "Petr",   "Josef",     "Pavel", "Martin", "Tomáš", "Jaroslav", "Miroslav", "Zdeněk",
    "Václav", "Michal", "František", "Jiří",  "Lukáš",  "Karel", "Radek",    "Ondřej"};
const std::vector<QString> kFemaleFirst = {"Jana",  "Marie",     "Eva",     "Hana",   "Anna",
                                           "Lenka", "Kateřina",  "Lucie",   "Věra",   "Alena",
                                           "Petra", "Jaroslava", "Martina", "Zdeňka", "Tereza"};
// Surname and its female form.
const std::vector<std::pair<QString, QString>> kSurnames = {
    {"Novák", "Nováková"},       {"Svoboda", "Svobodová"},   {"Novotný", "Novotná"},
    {"Dvořák", "Dvořáková"},     {"Černý", "Černá"},         {"Procházka", "Procházková"},
    {"Kučera", "Kučerová"},      {"Veselý", "Veselá"},       {"Horák", "Horáková"},
    {"Němec", "Němcová"},        {"Pokorný", "Pokorná"},     {"Marek", "Marková"},
    {"Pospíšil", "Pospíšilová"}, {"Hájek", "Hájková"},       {"Jelínek", "Jelínková"},
    {"Král", "Králová"},         {"Růžička", "Růžičková"},   {"Beneš", "Benešová"},
    {"Fiala", "Fialová"},        {"Sedláček", "Sedláčková"}, {"Doležal", "Doležalová"},
    {"Zeman", "Zemanová"},       {"Kolář", "Kolářová"},      {"Šťastný", "Šťastná"},
    {"Čermák", "Čermáková"},     {"Říha", "Říhová"},         {"Chalupa", "Chalupová"},
    {"Žák", "Žáková"},           {"Vrba", "Vrbová"},         {"Bartoš", "Bartošová"}};
// Town and postcode stay paired, so that one draw gives an address whose two parts belong
// together.
const std::vector<std::pair<QString, QString>> kTowns = {{"Brno", "602 00"},
                                                         {"Praha 4", "140 00"},
                                                         {"Ostrava", "702 00"},
                                                         {"Olomouc", "779 00"},
                                                         {"Zlín", "760 01"},
                                                         {"Jihlava", "586 01"},
                                                         {"Kroměříž", "767 01"},
                                                         {"Vyškov", "682 01"},
                                                         {"Blansko", "678 01"},
                                                         {"Boskovice", "680 01"},
                                                         {"Hodonín", "695 01"},
                                                         {"Třebíč", "674 01"},
                                                         {"Žďár nad Sázavou", "591 01"},
                                                         {"Prostějov", "796 01"},
                                                         {"Břeclav", "690 02"}};
const std::vector<QString> kStreets = {"Hlavní",     "Nádražní",   "Palackého", "Masarykova",
                                       "Komenského", "Husova",     "Školní",    "Lidická",
                                       "Zahradní",   "Jiráskova",  "Sadová",    "Polní",
                                       "Květná",     "Na Výsluní", "U Potoka",  "Dlouhá"};
// Used twice: as the line of business of a company and as the rows of the Kategorie table, so each
// generated company has a category that exists there.
const std::vector<QString> kActivities = {"Stavebnictví",    "Zemědělství",  "Doprava",
                                          "Strojírenství",   "Obchod",       "Služby",
                                          "Řemeslná výroba", "Zahradnictví", "Údržba budov"};
const std::vector<QString> kCompanyWords = {
    "Stavby",    "Stavitelství", "Instalace", "Zahrady", "Montáže", "Technické služby",
    "Realizace", "Elektro",      "Podlahy",   "Střechy", "Výkopy",  "Truhlářství"};
// The repeated entry is a weight: three draws out of five give a limited company.
const std::vector<QString> kLegalForms = {"s.r.o.", "s.r.o.", "s.r.o.", "a.s.", "v.o.s."};

// A goods group with the item names that fit it. The day rate is only a centre: single items are
// priced between 0.7 and 1.3 times this value.
struct Code {
    int code;
    QString name;
    std::vector<QString> items;
    int dayRate; // typical day rate in Kč
};
const std::vector<Code> kCodes = {
    {1, "Vrtačky a šroubováky", {"Vrtačka příklepová", "Aku šroubovák", "Vrtačka stojanová"}, 180},
    {2,
     "Brusky",
     {"Úhlová bruska 125", "Úhlová bruska 230", "Pásová bruska", "Bruska na sádrokarton"},
     220},
    {3, "Pily", {"Okružní pila", "Přímočará pila", "Řetězová pila", "Pila na obklady"}, 260},
    {4, "Míchačky", {"Míchačka 150 l", "Míchačka 250 l", "Míchadlo maltové"}, 300},
    {5, "Lešení", {"Pojízdné lešení", "Lešení fasádní díl", "Štafle hliníkové"}, 150},
    {6, "Kompresory", {"Kompresor 50 l", "Kompresor 100 l", "Sbíječka pneumatická"}, 350},
    {7,
     "Elektrocentrály",
     {"Elektrocentrála 2,5 kW", "Elektrocentrála 5 kW", "Svářečka invertorová"},
     420},
    {8,
     "Bourací kladiva",
     {"Bourací kladivo 10 kg", "Bourací kladivo 30 kg", "Vrtací kladivo SDS"},
     380},
    {9, "Čerpadla", {"Kalové čerpadlo", "Ponorné čerpadlo", "Motorové čerpadlo"}, 240},
    {10,
     "Zahradní technika",
     {"Sekačka benzínová", "Křovinořez", "Vertikutátor", "Štěpkovač"},
     320},
    {11, "Vysavače a čističe", {"Průmyslový vysavač", "Vysokotlaký čistič", "Tepovač"}, 200},
    {12, "Hutnicí technika", {"Vibrační deska", "Vibrační pěch", "Válec ruční"}, 650}};
// Clerks whose names sign the contracts, invoices and till movements. The first one signs all the
// closings.
const std::vector<QString> kUsers = {"Jana Dvořáková", "Petr Novák", "Martin Horák"};

// Goods as drawn. The position in the items vector identifies an item during planning and is
// shared with the back-on-stock list; the pair of code and ev identifies it in the database.
// Amounts are in crowns, dates are day numbers.
struct Item {
    int code = 0, ev = 0;
    QString description;
    double dayRate = 0, weekendRate = 0, rate3 = 0, rate5 = 0, special1 = 0, special2 = 0;
    double deposit = 0, accessoryRate = 0;
    QString accessory;
    double bought = 0, price = 0;
    double lastRevision = 0;
    int revisionInterval = 0;
};

// What a contract needs to know about a company or a customer. Companies fill regNo and vatNo,
// customers fill birthNo. The id has to equal the key that the table gives to the row.
struct Party {
    qint64 id = 0;
    QString name, regNo, birthNo, vatNo;
    int discount = 0;
};

// The first digit is drawn from 1 to 9, so the text has no leading zero and keeps its length when
// read as a number.
QString digits(Rng& r, int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.between(i == 0 ? 1 : 0, 9));
    return s;
}

// Registration number with its modulo-11 check digit.
QString companyRegNo(Rng& r) {
    // The seven digits are weighted 8 down to 2. For 2551289 the sum is 136, the rest after
    // division by 11 is 4 and the check digit 11 - 4 = 7, which gives 25512897. The rests 0 and 1
    // would lead to 11 and 10, which are not single digits, so they are mapped to 1 and 0.
    for (;;) {
        const QString base = digits(r, 7);
        int sum = 0;
        for (int i = 0; i < 7; ++i)
            sum += (base[i].unicode() - u'0') * (8 - i);
        const int rest = sum % 11;
        const int check = rest == 0 ? 1 : rest == 1 ? 0 : 11 - rest;
        if (check <= 9)
            return base + QChar(u'0' + check);
    }
}

// Birth number YYMMDD/XXXX divisible by 11, women with the month raised by 50.
QString birthNumber(Rng& r, bool female) {
    // Days stop at 28 so that every drawn month and year forms a valid date.
    const QDate born(r.between(1950, 2003), r.between(1, 12), r.between(1, 28));
    const int month = born.month() + (female ? 50 : 0);
    const QString head = QStringLiteral("%1%2%3")
                             .arg(born.year() % 100, 2, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(born.day(), 2, 10, QLatin1Char('0'));
    const qint64 headNum = head.toLongLong() * 10000;
    const qint64 tail0 = r.between(0, 9000);
    // Tries one ending after another until the ten digits divide by 11, which takes at most eleven
    // steps. Since the start is at most 9000, the ending cannot outgrow four digits. Example:
    // 750615 with the start 100 leaves a rest of 9, so the loop stops at 102 and the result is
    // 750615/0102.
    for (qint64 t = tail0;; ++t) {
        if ((headNum + t) % 11 == 0)
            return head + QLatin1Char('/') + QStringLiteral("%1").arg(t, 4, 10, QLatin1Char('0'));
    }
}

// Rounds to the nearest multiple of step, halves away from zero; step must not be zero. With step
// 5, 153 becomes 155 and 126 becomes 125.
double roundTo(double x, double step) {
    return std::round(x / step) * step;
}

// A day has 96 quarters of an hour. 0.40 of a day, which is 9:36, is 38.4 quarters and becomes
// 38/96, which is 9:30.
double quarterHour(double t) {
    return std::round(t * 96.0) / 96.0;
}

// Plain calendar arithmetic: the sample loops must not pay for time-zone look-ups.
QDate dateOf(double days) {
    // Day number 0 is 30 December 1899. Rounding down drops the time of day, also for numbers
    // below zero.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(days)));
}
// Rounds to whole seconds because a quarter of an hour is mostly not an exact binary fraction;
// plain truncation could turn 13:00:00 into 12:59:59 and miss the limits tested in the plan.
int secondsOf(double days) {
    return static_cast<int>(std::lround((days - std::floor(days)) * 86400.0));
}

// One rental as planned: the contract, and when finished its invoice, payment or storno.
struct Planned {
    QString number;
    double start = 0, end = 0;
    size_t item = 0;
    bool byCompany = false;
    size_t party = 0;
    QString user, invoiceUser;
    QChar mode;
    int dueDays = 0;
    double paidAt = 0; // the transfer's payment; 0 when not paid
    bool cancel = false;
};

// A deposit, withdrawal or sale at the till.
struct TillMovement {
    CashKind kind = CashKind::Deposit;
    QString note, user;
    int amount = 0; // whole crowns, without sign or VAT
};

enum class EventKind { NewContract, Invoice, Payment, Cancel, Till, Closing };
// One step of the replay. The kind decides which vector the index points into; a closing has no
// plan behind it and carries 0, which is not read.
struct Event {
    double when;
    EventKind kind;
    int index; // into the plans or the till movements
};

// An amount as the document page holds it: decimal comma, no trailing zeros.
QString amountText(double crowns) {
    // An amount that Money cannot hold stops a debug build at the assertion; a release build goes
    // on with a default Money instead.
    const std::optional<Money> amount = Money::fromDouble(crowns);
    Q_ASSERT(amount);
    return amount.value_or(Money()).plainText();
}

QDateTime momentOf(double days) {
    return fromDayNumber(days);
}

} // namespace

// Returns what was stored, not what was asked for. There may be fewer contracts than requested,
// since a rental is dropped when all goods are out, and more cash records, since the rentals alone
// may book more than the requested number.
DemoCounts generateDemoData(Database& db, const DemoOptions& o,
                            const std::function<void(const QString&)>& progress) {
    auto say = [&](const QString& s) {
        if (progress)
            progress(s);
    };
    // Checked for every table before anything is written. One existing row is enough to refuse,
    // because the generated keys, contract numbers and cash desk state all assume a start from
    // nothing.
    for (const TableDef& def : allTables()) {
        QSqlQuery q =
            db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(Database::quoted(def.name)));
        db.exec(q);
        if (q.next() && q.value(0).toLongLong() > 0)
            throw Error(QStringLiteral("Databáze již obsahuje data (tabulka „%1“); ukázková data "
                                       "lze vložit jen do prázdné databáze.")
                            .arg(def.name));
    }
    Rng r(o.seed);
    // "Now" stands still for the whole run: with a given day it is that day's noon, so the same
    // options give the same data; nothing is booked after it.
    const QDateTime now = o.now.isValid()     ? o.now
                          : o.today.isValid() ? QDateTime(o.today, QTime(12, 0))
                                              : SystemClock().now();
    const QDate today = now.date();
    const double todayDays = toDayNumber(today);
    const double nowDays = toDayNumber(now);
    // The period is at least a year and grows with the number of contracts, so that on average no
    // more than about 100 start per day: 50,000 contracts are spread over 500 days.
    const int spanDays = std::max(365, o.contracts / 100);
    const double periodStart = todayDays - spanDays;
    // Stands in the date columns of goods that are neither lent nor blocked.
    const double emptyDate = toDayNumber(QDate(1900, 1, 1));
    DemoCounts counts;

    // Goods.
    std::vector<Item> items;
    QHash<int, int> nextEv;
    for (int i = 0; i < o.goods; ++i) {
        const Code& c =
            kCodes[static_cast<size_t>(r.between(0, static_cast<int>(kCodes.size()) - 1))];
        Item it;
        it.code = c.code;
        // Numbers run separately within each code. A code not seen before starts from 0 in the
        // hash, so its first item gets 1.
        it.ev = ++nextEv[c.code];
        it.description = r.pick(c.items) + QStringLiteral(" %1").arg(QChar(u'A' + r.between(0, 5)));
        it.dayRate = roundTo(c.dayRate * (0.7 + 0.6 * r.real()), 10);
        // All other rates follow from the rounded day rate. A day rate of 180 gives 400 for the
        // weekend, 155 and 125 for the longer rentals, 110 and 90 for the special rates, and a
        // deposit between 900 and 2700.
        it.weekendRate = roundTo(it.dayRate * 2.2, 10);
        it.rate3 = roundTo(it.dayRate * 0.85, 5);
        it.rate5 = roundTo(it.dayRate * 0.7, 5);
        it.special1 = roundTo(it.dayRate * 0.6, 5);
        it.special2 = roundTo(it.dayRate * 0.5, 5);
        it.deposit = roundTo(it.dayRate * (5 + r.between(0, 10)), 100);
        if (r.chance(0.3)) {
            it.accessory = r.pick(std::vector<QString>{"kufr s příslušenstvím", "sada vrtáků",
                                                       "kotouč diamantový", "prodlužovací kabel",
                                                       "hadice 10 m"});
            it.accessoryRate = r.between(1, 6) * 10;
        }
        // At least 30 days before the period begins, so that no item is lent before it was bought.
        it.bought = periodStart - r.between(30, 1500);
        it.price = roundTo(it.dayRate * r.between(15, 40), 100);
        it.lastRevision = todayDays - r.between(5, 360);
        it.revisionInterval = r.pick(std::vector<int>{90, 180, 365});
        items.push_back(it);
    }

    // Companies and customers.
    std::vector<Party> companies, customers;
    struct CompanyRow {
        QString name, regNo, vatNo, street, town, postCode, phone, email, activity;
        int discount;
    };
    std::vector<CompanyRow> companyRows;
    for (int i = 0; i < o.companies; ++i) {
        CompanyRow c;
        const auto& sn = r.pick(kSurnames);
        c.name = r.pick(kCompanyWords) + QLatin1Char(' ') + sn.first + QLatin1Char(' ') +
                 r.pick(kLegalForms);
        c.regNo = companyRegNo(r);
        c.vatNo = QStringLiteral("CZ") + c.regNo;
        const auto& town = r.pick(kTowns);
        c.street = r.pick(kStreets) + QStringLiteral(" %1").arg(r.between(1, 120));
        c.town = town.first;
        c.postCode = town.second;
        c.phone = digits(r, 9);
        c.email = QStringLiteral("info@firma%1.cz").arg(i + 1);
        c.activity = r.pick(kActivities);
        // Negative values lower the price, in steps of 50 down to -250; about one company in five
        // has one.
        c.discount = r.chance(0.2) ? -r.between(1, 5) * 50 : 0;
        companyRows.push_back(c);
        Party p;
        // The rows written below carry no id, so this counts on the table numbering them 1, 2, 3
        // in the order of appending. The company rows must therefore be stored in the order of
        // this loop, or contracts and customers would point to the wrong company.
        p.id = i + 1;
        p.name = c.name;
        p.regNo = c.regNo;
        p.vatNo = c.vatNo;
        p.discount = c.discount;
        companies.push_back(p);
    }
    struct CustomerRow {
        QString first, last, birthNo, idCard, street, town, postCode, phone, mobile, email, title;
        qint64 companyId = 0;
        int discount = 0;
    };
    std::vector<CustomerRow> customerRows;
    for (int i = 0; i < o.customers; ++i) {
        CustomerRow c;
        const bool female = r.chance(0.35);
        const auto& sn = r.pick(kSurnames);
        c.first = female ? r.pick(kFemaleFirst) : r.pick(kMaleFirst);
        c.last = female ? sn.second : sn.first;
        c.birthNo = birthNumber(r, female);
        c.idCard = digits(r, 9);
        const auto& town = r.pick(kTowns);
        c.street = r.pick(kStreets) + QStringLiteral(" %1").arg(r.between(1, 250));
        c.town = town.first;
        c.postCode = town.second;
        if (r.chance(0.6))
            c.mobile = QStringLiteral("7") + digits(r, 8).mid(1) + QChar(u'0' + r.between(0, 9));
        if (r.chance(0.3))
            c.email = QStringLiteral("zakaznik%1@seznam.cz").arg(i + 1);
        if (r.chance(0.1))
            c.title = r.pick(std::vector<QString>{"Ing.", "Mgr.", "Bc.", "MUDr."});
        // 0 means no company. Other values are the ids given above, which start at 1 and not at 0.
        if (!companies.empty() && r.chance(0.25))
            c.companyId = r.between(1, static_cast<int>(companies.size()));
        // About 10 % of the customers get a discount of 25 to 100; of the others 3 % pay a
        // surcharge of 50.
        c.discount = r.chance(0.1) ? -r.between(1, 4) * 25 : (r.chance(0.03) ? 50 : 0);
        customerRows.push_back(c);
        Party p;
        p.id = i + 1;
        p.name = c.first + QLatin1Char(' ') + c.last;
        p.birthNo = c.birthNo;
        p.discount = c.discount;
        customers.push_back(p);
    }

    // The rentals, planned in time order before anything is stored: an item goes out only when
    // it is back on stock, and nothing happens after now.
    say(QStringLiteral("Smlouvy..."));
    std::vector<double> starts;
    starts.reserve(static_cast<size_t>(o.contracts));
    for (int i = 0; i < o.contracts; ++i) {
        // The added 1 makes today a possible day too: rounding down gives whole days from the
        // start of the period up to and including today. The hour then falls between 7:00 and
        // 17:00.
        const double day = std::floor(periodStart + r.real() * (spanDays + 1));
        double start = quarterHour(day + (7.0 + r.real() * 10.0) / 24.0);
        if (start > nowDays)
            start -= 1.0; // later today: the day before at the same hour
        starts.push_back(start);
    }
    // Moving starts back a day and drawing at random both leave them unordered. The loop below
    // needs ascending starts: it tracks the stock in a single pass and numbers the contracts of a
    // day one after another.
    std::sort(starts.begin(), starts.end());
    constexpr double kNever = std::numeric_limits<double>::infinity();
    constexpr double kMinute = 1.0 / 1440.0;
    // When each item is free again. Minus infinity marks an item not lent so far, plus infinity
    // one that is still out at the end of the plan; any comparison with a start time then works
    // without a special case.
    std::vector<double> backOnStock(items.size(), -kNever);
    std::vector<Planned> plans;
    plans.reserve(starts.size());
    std::vector<Event> events;
    events.reserve(starts.size() * 3 + static_cast<size_t>(o.cash));
    // Kept in step with the events pushed below, because the till loop fills up only the
    // difference to the requested size of the cash book.
    qint64 bookings = 0; // cash records the plan books
    QString lastNumber;
    int daySerial = 0;
    QDate serialDay;
    for (double start : starts) {
        // Without goods, or without anyone to rent them, no contract can be planned. The till
        // movements and closings are still generated.
        if (items.empty() || (customers.empty() && companies.empty()))
            break;
        const size_t wanted = static_cast<size_t>(r.between(0, static_cast<int>(items.size()) - 1));
        const bool byCompany = !companies.empty() && (customers.empty() || r.chance(0.3));
        const size_t partyIndex = static_cast<size_t>(
            r.between(0, static_cast<int>(byCompany ? companies.size() : customers.size()) - 1));
        // In days, with 0.125 being three hours. Repeated values make one and two days the most
        // frequent lengths. The index range 0 to 12 must match the thirteen entries. The random
        // part moves the return by up to 2.4 hours either way.
        const double lengths[] = {0.125, 0.25, 1, 1, 1, 2, 2, 3, 4, 5, 7, 10, 14};
        double end = quarterHour(start + lengths[r.between(0, 12)] + (r.real() - 0.5) * 0.2);
        if (end <= start)
            end = start + 0.125;
        Planned p;
        p.start = start;
        p.end = end;
        p.byCompany = byCompany;
        p.party = partyIndex;
        p.user = r.pick(kUsers);
        p.mode = QLatin1Char('N');
        // Mode V goes to rentals from a Friday at 13:00 or later to a Monday before 9:00. The
        // special modes are drawn only for the rest, so they cannot replace it.
        if (dateOf(start).dayOfWeek() == 5 && dateOf(end).dayOfWeek() == 1 &&
            secondsOf(start) > 12 * 3600 + 59 * 60 + 59 && secondsOf(end) < 9 * 3600)
            p.mode = QLatin1Char('V');
        else if (r.chance(0.05))
            p.mode = r.chance(0.5) ? QLatin1Char('S') : QLatin1Char('s');
        // A rental that is due later than now, or that started yesterday or today, stays
        // unfinished. With now at noon, one planned from yesterday 8:00 to 11:00 therefore still
        // has no invoice.
        const bool open = end > nowDays || start > todayDays - 1.0;
        if (!open) {
            p.invoiceUser = r.pick(kUsers);
            p.dueDays = r.chance(0.8) ? 0 : 14;
            // Only invoices with a due period get a later payment, on a day 3 to 30 days after the
            // return at 9:36. An invoice from 10 May with a draw of 14 is paid on 24 May. If that
            // lies after now, or the invoice is cancelled, paidAt stays 0 and no payment event
            // arises.
            const double paidOn = std::floor(end) + r.between(3, 30);
            // A mistaken invoice is cancelled a minute after it was issued, before the desk
            // is closed, so no closed day changes afterwards.
            p.cancel = r.chance(0.02) && end + kMinute <= nowDays;
            if (p.dueDays > 0 && !p.cancel && paidOn + 0.4 <= nowDays)
                p.paidAt = paidOn + 0.4;
        }
        // The first item from the wanted one on that is back on stock by the start.
        size_t item = items.size();
        for (size_t j = 0; j < items.size(); ++j) {
            // The search wraps around: with five items and 3 wanted, the order is 3, 4, 0, 1, 2.
            // The comparison is strict, so an item that comes back at the very moment of the start
            // is not given out again, and its invoice comes before its next contract.
            const size_t k = (wanted + j) % items.size();
            if (backOnStock[k] < start) {
                item = k;
                break;
            }
        }
        if (item == items.size())
            continue; // everything is out: the customer goes away
        p.item = item;
        // An open rental gets no invoice event, so its item must not be planned again, even if the
        // planned end has already passed.
        backOnStock[item] = open ? kNever : end;
        const QDate d = dateOf(start);
        // The number is taken only after an item was found, so customers who go away leave no gap
        // in the series. The third stored rental of 5 March 2004 gets 050304/S003. Sorted starts
        // guarantee that a day is not entered twice, which would repeat its numbers.
        if (d != serialDay) {
            serialDay = d;
            daySerial = 0;
        }
        ++daySerial;
        p.number = d.toString(QStringLiteral("ddMMyy")) + QStringLiteral("/S") +
                   QStringLiteral("%1").arg(daySerial, 3, 10, QLatin1Char('0'));
        lastNumber = p.number;
        // The position this plan will take once it is appended at the end of the loop; the events
        // refer to it, so the plans must not be reordered later.
        const int index = static_cast<int>(plans.size());
        events.push_back({start, EventKind::NewContract, index});
        ++bookings;
        if (!open) {
            events.push_back({end, EventKind::Invoice, index});
            // A new contract counts as one cash record, an invoice without a due period as two and
            // one with a due period as one; the record missing there is counted with the payment.
            bookings += p.dueDays == 0 ? 2 : 1;
            if (p.cancel)
                events.push_back({end + kMinute, EventKind::Cancel, index});
            if (p.paidAt > 0) {
                events.push_back({p.paidAt, EventKind::Payment, index});
                ++bookings;
            }
        }
        plans.push_back(std::move(p));
    }
    // Till movements up to the requested size of the cash book.
    std::vector<TillMovement> till;
    // If the rentals already reach the requested size, no movement is added. Closings are not part
    // of this count.
    while (bookings + static_cast<qint64>(till.size()) < o.cash) {
        double when = quarterHour(std::floor(periodStart + r.real() * (spanDays + 1)) +
                                  (7.0 + r.real() * 10.0) / 24.0);
        if (when > nowDays)
            when -= 1.0;
        // 40 % sales of 20 to 2000 crowns, 30 % deposits and 30 % withdrawals of 500 to 10,000
        // crowns. The amount is positive in every case; the direction is applied during the
        // replay.
        const double k = r.real();
        TillMovement m;
        m.user = r.pick(kUsers);
        if (k < 0.4) {
            m.kind = CashKind::Sale;
            m.note = r.pick(std::vector<QString>{"brusné kotouče", "vrtáky", "rukavice",
                                                 "ochranné brýle", "pilové listy"});
            m.amount = r.between(2, 200) * 10;
        } else if (k < 0.7) {
            m.kind = CashKind::Deposit;
            m.note = QStringLiteral("drobné do pokladny");
            m.amount = r.between(1, 20) * 500;
        } else {
            m.kind = CashKind::Withdrawal;
            m.note = QStringLiteral("odvod do banky");
            m.amount = r.between(1, 20) * 500;
        }
        events.push_back({when, EventKind::Till, static_cast<int>(till.size())});
        till.push_back(std::move(m));
    }
    // The desk is closed at 18:00 of every day that booked something.
    for (QDate d = dateOf(periodStart); d <= today; d = d.addDays(1)) {
        const double at = toDayNumber(d, QTime(18, 0));
        if (at <= nowDays)
            events.push_back({at, EventKind::Closing, 0});
    }
    // Records of a closing's own moment belong to it: they are booked first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.when != b.when)
            return a.when < b.when;
        return (a.kind == EventKind::Closing) < (b.kind == EventKind::Closing);
    });

    db.beforeBulkLoad();
    // Opened after the whole plan is ready. An exception thrown during loading or replay leaves
    // the function before the commit at the end is reached.
    Transaction tx(db);
    // The result of the search is dereferenced unchecked, so only names of defined tables may be
    // passed.
    auto table = [](const char* name) -> const TableDef& {
        return *findTableDef(QString::fromLatin1(name));
    };
    // The registers carry no booking rule: their rows go in directly, counters at zero, every
    // item on stock. The rentals then raise the counters and move the goods.
    {
        BulkAppender a(db, table("Kody"));
        for (const Code& c : kCodes)
            a.append(QVariantMap{{"Kod", c.code}, {"Popis", c.name}});
        a.finish();
        BulkAppender k(db, table("Kategorie"));
        for (const QString& s : kActivities)
            k.append(QVariantMap{{"Popis", s}});
        k.finish();
    }
    say(QStringLiteral("Firmy a zákazníci..."));
    {
        BulkAppender a(db, table("Firmy"));
        for (const CompanyRow& c : companyRows) {
            a.append(QVariantMap{{"Nazev", c.name},
                                 {"IC", c.regNo},
                                 {"DIC", c.vatNo},
                                 {"Ulice_CP", c.street},
                                 {"Obec", c.town},
                                 {"PSC", c.postCode},
                                 {"Zapujcek", 0},
                                 {"Trzba", 0.0},
                                 {"Telefon", c.phone},
                                 {"Email", c.email},
                                 {"Oznacena", false},
                                 {"Sleva_prirazka", c.discount},
                                 {"Obor", c.activity}});
        }
        a.finish();
        counts.companies = a.count();
        BulkAppender z(db, table("Zakaznici"));
        for (const CustomerRow& c : customerRows) {
            QVariantMap m{{"Jmeno", c.first},
                          {"Prijmeni", c.last},
                          {"Rodne_c", c.birthNo},
                          {"Cislo_OP", c.idCard},
                          {"Ulice_CP", c.street},
                          {"Obec", c.town},
                          {"PSC", c.postCode},
                          {"Mobil", c.mobile},
                          {"Email", c.email},
                          {"Zapujcek", 0},
                          {"Trzba", 0.0},
                          {"Oznacen", false},
                          {"Sleva_prirazka", c.discount},
                          {"Titul", c.title}};
            // A private customer gets no company column at all instead of a reference to a company
            // 0.
            if (c.companyId)
                m["ID_firmy"] = c.companyId;
            z.append(m);
        }
        z.finish();
        counts.customers = z.count();
    }
    say(QStringLiteral("Sklad..."));
    {
        BulkAppender a(db, table("Sklad"));
        for (const Item& it : items) {
            QVariantMap m{{"Kod", it.code},
                          {"Ev_cislo", it.ev},
                          {"Popis", it.description},
                          {"Zakoupeno", it.bought},
                          {"Por_cena", it.price},
                          {"Pujcek", 0},
                          {"Zisk", 0.0},
                          {"Oprav", 0},
                          {"Naklady_opr", 0.0},
                          {"Poloha", QStringLiteral("Na skladě")},
                          {"Sazba_den", it.dayRate},
                          {"Sazba_vikend", it.weekendRate},
                          {"Sazba_3d", it.rate3},
                          {"Sazba_5d", it.rate5},
                          {"Sazba_special", it.special1},
                          {"Sazba_special1", it.special2},
                          {"Kauce", it.deposit},
                          {"Doplnek", it.accessory},
                          {"Sazba_doplnek", it.accessoryRate},
                          {"Pujceno_od", emptyDate},
                          {"Pujceno_do", emptyDate},
                          {"Posledni_revize", it.lastRevision},
                          {"Interval_revize", it.revisionInterval},
                          {"RIzolace", 2.0 + r.between(0, 80) / 10.0},
                          {"RNulV", r.between(1, 9) / 10.0},
                          {"Blokovano", false},
                          {"Blokovano_do", emptyDate}};
            a.append(m);
        }
        a.finish();
        counts.goods = a.count();
    }
    {
        // The number series goes on from the last contract the plan numbered.
        BulkAppender a(db, table("System"));
        // Remains empty when no rental was planned. The higher rate here and the rate used for the
        // documents below are both 21 and should be changed together.
        a.append(QVariantMap{{"Posledni_sml", lastNumber},
                             {"Nazev", "Půjčovna nářadí Vrána s.r.o."},
                             {"IC", "25512897"},
                             {"DIC", "CZ25512897"},
                             {"Ulice_CP", "Průmyslová 12"},
                             {"Obec", "Brno"},
                             {"PSC", "627 00"},
                             {"Telefon", "545123456"},
                             {"Mobil", "603123456"},
                             {"Email", "pujcovna@vrana.cz"},
                             {"WWW", "www.vrana.cz"},
                             {"Firma_ved", "Vedená u KS v Brně, oddíl C, vložka 12345"},
                             {"Platce_DPH", "plátce DPH"},
                             {"Nizsi_DPH", "12"},
                             {"Vyzsi_DPH", "21"},
                             {"Vych_DPH", "21"},
                             {"Zaokrouhleni", "0"},
                             {"Typ_zaokrouhleni", "0"},
                             {"Banka", "Komerční banka"},
                             {"Ucet", "1234567004/0100"},
                             {"Splatnost", "14"}});
        a.finish();
    }

    // Every booking through the shop's own operations, in time order, at its own moment.
    say(QStringLiteral("Smlouvy a pokladna..."));
    // The indexes of the two growing tables that no operation looks records up by are built
    // once at the end instead of record by record; the unique ones keep guarding throughout.
    const std::pair<const char*, QStringList> kept[] = {
        {"Smlouvy", {QStringLiteral("Smlouva")}},
        {"Pokladna", {QStringLiteral("Smlouva"), QStringLiteral("Datum_cas")}}};
    for (const auto& [name, neededByOperations] : kept) {
        const QStringList& needed = neededByOperations; // a lambda cannot capture a binding
        TableDef later = table(name);
        // Works on a copy of the definition: what is unique or needed by the operations is taken
        // out of the list, and the remaining indexes are the ones dropped.
        later.indexes.removeIf(
            [&](const IndexDef& ix) { return ix.unique || needed.contains(ix.name); });
        db.dropIndexes(later);
    }
    const QString vat = QStringLiteral("21");
    // Builds the contract document from the plan. It runs once for the contract and again for the
    // invoice; both use the planned start, end and rates, so the invoice shows the same price as
    // the contract.
    auto documentOf = [&](const Planned& p) {
        const Item& it = items[p.item];
        ContractDocument doc;
        if (p.byCompany) {
            const Party& c = companies[p.party];
            doc.companyId = QString::number(c.id);
            doc.companyName = c.name;
            doc.companyIc = c.regNo;
            doc.companyDic = c.vatNo;
        } else {
            const Party& c = customers[p.party];
            doc.customerId = QString::number(c.id);
            doc.customerName = c.name;
            doc.customerRc = c.birthNo;
        }
        const int discount = (p.byCompany ? companies : customers)[p.party].discount;
        doc.goodsCode = QString::number(it.code);
        doc.goodsEvNo = QString::number(it.ev);
        doc.goodsDescription = it.description;
        doc.rateDay = amountText(it.dayRate);
        doc.rateWeekend = amountText(it.weekendRate);
        doc.rate3d = amountText(it.rate3);
        doc.rate5d = amountText(it.rate5);
        doc.rateSpecial1 = amountText(it.special1);
        doc.rateSpecial2 = amountText(it.special2);
        doc.accessory = it.accessory;
        doc.accessoryRate = amountText(it.accessoryRate);
        doc.deposit = amountText(it.deposit);
        doc.discount = QString::number(discount);
        doc.vatRate = vat;
        doc.start = momentOf(p.start);
        doc.end = momentOf(p.end);
        doc.billingMode = p.mode;
        doc.billableDays = FormatFixed(CountRentalDays(p.start, p.end), 1);
        TCena price = documentPrice(doc);
        // The total is negative when the discount exceeds the rental price. The discount is set to
        // 0 before the price is calculated again, and the price before discount reads the same
        // field, so all three texts of the document agree.
        if (price.Total < 0) {
            // A short rental cheaper than the customer's discount: the clerk waives it.
            doc.discount = QStringLiteral("0");
            price = documentPrice(doc);
        }
        doc.price = price.PriceText;
        doc.priceBeforeDiscount = priceBeforeDiscountText(price.PriceText, doc.discount);
        return doc;
    };
    Table kasa(db, table("Pokladna"));
    kasa.open();
    // The state carried from one closing to the next: the end of the last closed period, the cash
    // left then and the number of bookings since. Before the first closing there is no last
    // period.
    std::optional<double> lastClosing;
    Money closedState;
    qint64 sinceClosing = 0;
    qint64 done = 0;
    for (const Event& e : events) {
        const QDateTime at = momentOf(e.when);
        switch (e.kind) {
        case EventKind::NewContract: {
            const Planned& p = plans[static_cast<size_t>(e.index)];
            storeNewContract(db, p.number, documentOf(p), p.user, at);
            ++counts.contracts;
            ++sinceClosing;
            break;
        }
        case EventKind::Invoice: {
            const Planned& p = plans[static_cast<size_t>(e.index)];
            const InvoiceResult res =
                issueInvoice(db, p.number, documentOf(p), p.dueDays, p.invoiceUser, at);
            // A warning that a clerk could read and accept has nobody to answer it here, so it
            // ends the generation as an error.
            if (!res.warnings.isEmpty())
                throw Error(res.warnings.join(QLatin1Char('\n')));
            ++sinceClosing;
            break;
        }
        case EventKind::Payment:
            markInvoicePaid(db, plans[static_cast<size_t>(e.index)].number,
                            plans[static_cast<size_t>(e.index)].invoiceUser, at);
            ++sinceClosing;
            break;
        case EventKind::Cancel:
            // Raises no counter, just as the plan counts no cash record for a cancellation.
            cancelContract(db, plans[static_cast<size_t>(e.index)].number,
                           plans[static_cast<size_t>(e.index)].invoiceUser);
            break;
        case EventKind::Till: {
            const TillMovement& m = till[static_cast<size_t>(e.index)];
            CashEntry entry;
            entry.note = m.note;
            if (m.kind == CashKind::Sale) {
                entry.document = QStringLiteral("PRODEJ");
                entry.type = QStringLiteral("Prodej");
                entry.amount = QString::number(m.amount);
                entry.vatRate = vat;
            } else {
                const bool deposit = m.kind == CashKind::Deposit;
                // Turns the unsigned amount and the direction into the text that the entry takes.
                // The drawn amounts are whole and positive, so a reported problem would mean a
                // mistake in the plan.
                const CashMovementAmount amount =
                    cashMovementAmount(QString::number(m.amount), deposit);
                Q_ASSERT(amount.problem.isEmpty());
                entry.document = deposit ? QStringLiteral("VKLAD") : QStringLiteral("VÝBĚR");
                entry.type = deposit ? QStringLiteral("Vklad") : QStringLiteral("Výběr");
                entry.amount = amount.amount;
                entry.vatRate = QStringLiteral("0");
            }
            bookCashEntry(kasa, entry, m.user, at);
            ++sinceClosing;
            break;
        }
        case EventKind::Closing: {
            // Days without bookings get no closing record; the next closing then covers the time
            // since the last one that was made.
            if (sinceClosing == 0)
                break; // nothing happened that day
            ClosingRequest request;
            request.knownLast = lastClosing;
            request.initial = closedState;
            request.now = at;
            request.user = kUsers[0];
            const ClosingResult res = closeCashDesk(db, request);
            // Must be taken over before the next closing, which starts from this moment and this
            // cash state. Resetting the counter lets the following idle days be skipped.
            lastClosing = res.periodEnd;
            closedState = res.totals.state;
            sinceClosing = 0;
            ++counts.closings;
            break;
        }
        }
        if (++done % 100000 == 0)
            say(QStringLiteral("Smlouvy a pokladna: %1 z %2...").arg(done).arg(events.size()));
    }
    kasa.close();
    // Receives the full definitions again, including the indexes that stayed in place during the
    // replay.
    for (const auto& [name, needed] : kept)
        db.createIndexes(table(name));

    // A few items that are in now went to repair or were discarded: a change of the register.
    {
        Table sklad(db, table("Sklad"));
        sklad.open();
        for (size_t i = 0; i < items.size(); ++i) {
            // Items still out at a customer are left alone, since they cannot be in the workshop
            // at the same time. Items that were never lent hold minus infinity and do take part.
            // About 4 % are changed, 60 % of them to repair and the rest to discarded.
            if (backOnStock[i] == kNever || !r.chance(0.04))
                continue;
            const bool repair = r.chance(0.6);
            if (!sklad.locate(QStringList{QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                              QVariantList{items[i].code, items[i].ev}))
                throw Error(
                    QStringLiteral("Zboží %1/%2 nelze najít.").arg(items[i].code).arg(items[i].ev));
            sklad.edit();
            sklad.field(QStringLiteral("Poloha"))
                .setAsString(repair ? QStringLiteral("V opravě") : QStringLiteral("Vyřazeno"));
            sklad.field(QStringLiteral("Oprav")).setValue(repair ? 1 : 0);
            sklad.post();
        }
    }
    {
        // Counted in the table because the operations write the cash records themselves; the
        // planned number was only an estimate for filling up the cash book.
        QSqlQuery q = db.prepare(QStringLiteral("SELECT count(*) FROM %1")
                                     .arg(Database::quoted(QStringLiteral("Pokladna"))));
        db.exec(q);
        counts.cash = q.next() ? q.value(0).toLongLong() : 0;
    }
    tx.commit();
    // Statistics let the planner walk an index in order instead of sorting a large match.
    say(QStringLiteral("Statistiky indexů..."));
    // Runs after the commit, so the data is already stored if this step fails.
    db.execSql(QStringLiteral("ANALYZE"));
    return counts;
}

} // namespace vrn
