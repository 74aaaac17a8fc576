/*
 * Holds the rules of the goods, customer and company registers: calculated fields, revision dates,
 * links and input checks. The calculated-field functions are hung on the tables once by
 * installRegisterCalcFields() and work on the current record. A revision's due day is worked out
 * both per row, in isRevisionDue(), and in SQL, in countRevisionDue(), and the two day
 * calculations must agree. Dates are day numbers whose fraction is the time of day.
 */
#include "registers/RegisterRules.h"

#include "base/DateTimeText.h"
#include "base/InputRules.h"
#include "base/MoneyRules.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>

namespace vrn {

namespace {

// The Czech literals are UTF-8; reading them as Latin-1 would garble the accented letters, and
// comparisons with stored positions would fail.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A null date counts as 0, so a record with neither loan date gets a duration of 0.
double daysOf(Table& t, const char* name) {
    const Field& f = t.field(QString::fromLatin1(name));
    return f.isNull() ? 0.0 : f.asFloat();
}

} // namespace

// These texts are compared with the stored Poloha, and "Na skladě" and "Vyřazeno" are spelled out
// again further down, so a change of wording has to be made in each place.
QStringList goodsPositions() {
    return {S("Zapůjčeno"), S("V opravě"), S("Na skladě"), S("Vyřazeno")};
}

QString positionOnStock() {
    return S("Na skladě");
}

// The next revision falls on a whole day: the time of the last one is dropped before the interval
// is added, so 45000.6 with 30 days gives 45030. Without a last revision the next one is cleared.
// The loan's duration is computed once and written in two formats.
void tabSkladCalcFields(Table& t) {
    const Field& last = t.field(QStringLiteral("Posledni_revize"));
    if (last.isNull()) {
        t.field(QStringLiteral("Pristi_revize")).clear();
    } else {
        const double next =
            std::floor(last.asFloat()) +
            static_cast<double>(t.field(QStringLiteral("Interval_revize")).asInteger());
        t.field(QStringLiteral("Pristi_revize")).setValue(next);
    }
    const double duration = daysOf(t, "Pujceno_do") - daysOf(t, "Pujceno_od");
    t.field(QStringLiteral("DobaPron")).setAsString(FormatDuration(duration));
    t.field(QStringLiteral("DobaPronR")).setAsString(FormatDays(duration));
}

// The separators are fixed, so an empty part still leaves its blank or comma in the joined text.
void tabZakazniciCalcFields(Table& t) {
    t.field(QStringLiteral("CeleJmeno"))
        .setAsString(t.field(QStringLiteral("Prijmeni")).asString() + QLatin1Char(' ') +
                     t.field(QStringLiteral("Jmeno")).asString());
    t.field(QStringLiteral("CelaAdresa"))
        .setAsString(t.field(QStringLiteral("Ulice_CP")).asString() + QStringLiteral(", ") +
                     t.field(QStringLiteral("Obec")).asString() + QLatin1Char(' ') +
                     t.field(QStringLiteral("PSC")).asString());
}

void tabFirmyCalcFields(Table& t) {
    t.field(QStringLiteral("CelaAdresa"))
        .setAsString(t.field(QStringLiteral("Ulice_CP")).asString() + QStringLiteral(", ") +
                     t.field(QStringLiteral("Obec")).asString() + QLatin1Char(' ') +
                     t.field(QStringLiteral("PSC")).asString());
}

// A null table is skipped and a handler already set is kept, so calling this again changes
// nothing.
void installRegisterCalcFields(Table* sklad, Table* zakaznici, Table* firmy) {
    if (sklad && !sklad->onCalcFields)
        sklad->onCalcFields = tabSkladCalcFields;
    if (zakaznici && !zakaznici->onCalcFields)
        zakaznici->onCalcFields = tabZakazniciCalcFields;
    if (firmy && !firmy->onCalcFields)
        firmy->onCalcFields = tabFirmyCalcFields;
}

// Works on text as typed, before anything is stored: an interval that is no whole number counts as
// 0 and an unreadable date as today, so with both unusable the result is today.
QString nextRevisionText(const QString& interval, const QString& lastRevision, const QDate& today) {
    bool ok = false;
    int days = interval.trimmed().toInt(&ok);
    if (!ok)
        days = 0;
    QDate base = QDate::fromString(lastRevision.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!base.isValid())
        base = today;
    return base.addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

// A row is due from the day of its next revision onwards. A last revision of 100.6 with 30 days
// gives 130, due when today is 130 but not at 129. Discarded goods, a missing last revision and an
// interval of zero or less are never due.
bool isRevisionDue(const TableDef& def, const TableRow& row, const QDate& today) {
    const int last = def.fieldIndex(QStringLiteral("Posledni_revize"));
    const int interval = def.fieldIndex(QStringLiteral("Interval_revize"));
    const int position = def.fieldIndex(QStringLiteral("Poloha"));
    if (last < 0 || interval < 0 || position < 0 || row.values.size() <= qMax(last, interval))
        return false;
    const QVariant lastValue = row.values.at(last);
    // A null interval converts to 0 and is then ruled out by the test below.
    const qint64 days = row.values.at(interval).toLongLong();
    if (!lastValue.isValid() || days <= 0)
        return false;
    if (row.values.at(position).toString().trimmed() == S("Vyřazeno"))
        return false;
    const double next = std::floor(lastValue.toDouble()) + static_cast<double>(days);
    return next <= toDayNumber(today);
}

// Needs no rounding in SQL: intervals are whole days, so comparing with the start of tomorrow
// gives the same answer as dropping the time. For 100.6 + 30 = 130.6 and today 130, the test is
// 130.6 < 131. Changing < to <= would also count revisions due tomorrow at midnight.
qint64 countRevisionDue(Database& db, const QDate& today) {
    const TableDef* def = findTableDef(QStringLiteral("Sklad"));
    Q_ASSERT(def);
    // Next revision on or before today: last + interval below the start of tomorrow.
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > 0 AND %3 IS NOT NULL "
                       "AND %3 + %2 < ? AND %4 <> ?")
            .arg(Database::quoted(def->name), Database::quoted(QStringLiteral("Interval_revize")),
                 Database::quoted(QStringLiteral("Posledni_revize")),
                 Database::quoted(QStringLiteral("Poloha")));
    QSqlQuery q = db.run(sql, {toDayNumber(today.addDays(1)), S("Vyřazeno")});
    return q.next() ? q.value(0).toLongLong() : 0;
}

bool goodsExists(Database& db, qint64 code, qint64 evidenceNumber) {
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
            .arg(Database::quoted(QStringLiteral("Sklad")), Database::quoted(QStringLiteral("Kod")),
                 Database::quoted(QStringLiteral("Ev_cislo")));
    QSqlQuery q = db.run(sql, {code, evidenceNumber});
    // COUNT returns a row even when nothing matches, so the number decides and not the presence of
    // a row.
    return q.next() && q.value(0).toLongLong() > 0;
}

// The @ is the only test of form; without it the result is an empty QUrl, which callers must
// expect.
QUrl mailLink(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty() || !a.contains(QLatin1Char('@')))
        return {};
    return QUrl(QStringLiteral("mailto:") + a);
}

QUrl webLink(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty())
        return {};
    if (a.toLower().contains(QStringLiteral("http://")))
        return QUrl(a);
    return QUrl(QStringLiteral("http://") + a);
}

// Picks the check by field name; an empty result means no objection, also for fields without a
// rule here. The postcode comes first because it is not an amount and must be checked even when
// ParseAmount would refuse it.
QString checkPartyField(const QString& fieldName, const QString& caption, const QString& text) {
    if (fieldName == QLatin1String("PSC"))
        return checkPostcode(caption, text);
    // Letters in a number are the table's to refuse, with its own message.
    double number = 0;
    if (!ParseAmount(text, number))
        return {};
    if (fieldName == QLatin1String("Zapujcek"))
        return checkWholeNumber(caption, text, 0, 999999);
    if (fieldName == QLatin1String("Trzba"))
        return checkMoney(caption, text);
    if (fieldName == QLatin1String("Sleva_prirazka"))
        return checkDiscount(caption, text);
    return {};
}

} // namespace vrn
