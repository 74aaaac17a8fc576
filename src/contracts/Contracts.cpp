/*
 * Carries a rental contract through its life in the database: storing it takes the goods off stock
 * and books the deposit, invoicing closes it, returns the goods and books the money, and payment,
 * cancellation and a change of party edit the stored record. The functions ahead of these
 * operations work out states, colours, billing modes, numbers and prices without writing anything.
 * Storing and invoicing first check the document's texts, and the operations that write run
 * through inTransaction, so the contract, goods, cash and register records change together or not
 * at all. Conditions on stored records are tested inside the transaction, because the document may
 * be older than the database.
 */
#include "contracts/Contracts.h"
#include "audit/AuditTrail.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "base/Money.h"
#include "base/MoneyRules.h"
#include "cash/CashBook.h"
#include "data/Database.h"
#include "data/FieldValue.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <QSqlQuery>

#include <iterator>
#include <type_traits>

namespace vrn {

namespace {

const QString kSmlouvy = QStringLiteral("Smlouvy");
const QString kSklad = QStringLiteral("Sklad");
const QString kPokladna = QStringLiteral("Pokladna");
const QString kZakaznici = QStringLiteral("Zakaznici");
const QString kFirmy = QStringLiteral("Firmy");
// This text is both written to Poloha and compared with it, so goods already stored under one
// spelling would not be recognised as being on stock after a change of it.
const QString kOnStock = QStringLiteral("Na skladě");
const QString kRented = QStringLiteral("Zapůjčeno");
// The four mode texts double as keys: BillingModeCode and nextBillingMode compare them exactly,
// and a text that matches none of them leads to the standard mode in both.
const QString kWeekend = QStringLiteral("víkendová sazba");
const QString kStandard = QStringLiteral("standartní účtování");
const QString kSpecial1 = QStringLiteral("speciální sazba");
const QString kSpecial2 = QStringLiteral("speciální sazba 1");
// 01.01.1900 00:00: the mark of "no date" in due dates and rental periods.
constexpr double kNoDate = 2.0;

// The name must be one the schema knows, because the result is dereferenced; the callers here pass
// the table constants above.
const TableDef& def(const QString& name) {
    const TableDef* d = findTableDef(name);
    Q_ASSERT(d);
    return *d;
}

QString quotedName(const QString& s) {
    return Database::quoted(s);
}

// How many records of `table` carry `value` in `field` (compared by the column's own
// collation, as a filter on the field would).
qint64 countBy(Database& db, const QString& table, const QString& field, const QVariant& value) {
    // Table and field names cannot be bound as parameters, so they are quoted into the statement,
    // while the value is bound.
    CachedQuery q = db.runCached(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                     .arg(quotedName(table), quotedName(field)),
                                 {value});
    return q->next() ? q->value(0).toLongLong() : 0;
}

// Positions `t` on the single record whose `fields` hold `values`; false when there is no
// such record or more than one.
bool locateSingle(Table& t, const QStringList& fields, const QVariantList& values) {
    QStringList conds;
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        // The index is used directly, so the field names passed in must exist in the table's
        // definition.
        const FieldDef& f = t.def().fields[t.def().fieldIndex(fields[i])];
        conds << quotedName(f.name) + QStringLiteral(" = ?");
        // The value is brought into the column's stored form first, so that an ID given as text
        // and one given as a number are both compared the way the column holds them.
        binds << databaseValue(f, toStorage(f, values[i]));
    }
    {
        // The surrounding block ends the query's lifetime before locate runs on the same table.
        CachedQuery q = t.database().runCached(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                                   .arg(quotedName(t.name()), conds.join(u" AND ")),
                                               binds);
        if (!q->next() || q->value(0).toLongLong() != 1)
            return false;
    }
    LocateOptions options;
    options.caseInsensitive = true;
    // The count has shown that exactly one record matches; locate then makes it the current one,
    // and should it fail, its false goes on to the caller.
    return t.locate(fields, values, options);
}

// White space alone counts as empty, so a text of two blanks gives the fallback. The fallback
// itself is returned as it stands.
QString trimmedOr(const QString& text, const QString& fallback) {
    const QString t = text.trimmed();
    return t.isEmpty() ? fallback : t;
}

// Texts of the document are held to the CommaOnly syntax here, while priceBeforeDiscountText and
// the deposit read back from a record use the Decimal syntax.
bool isNumber(const QString& text) {
    return Money::parse(text, AmountSyntax::CommaOnly).has_value();
}

// Texts of the document that must be numbers when given; the first failure as a message.
QString checkNumbers(const ContractDocument& doc) {
    // The order of this table decides which failure is reported first. The pointers refer into
    // `doc` and are used only during this call.
    const std::pair<const QString*, const char*> amounts[] = {
        {&doc.deposit, "Kauce"},
        {&doc.discount, "Sleva / přirážka"},
        {&doc.rateDay, "Sazba/den"},
        {&doc.rateWeekend, "Sazba/víkend"},
        {&doc.rate3d, "Sazba od 3. dne"},
        {&doc.rate5d, "Sazba od 5. dne"},
        {&doc.rateSpecial1, "Speciál 1"},
        {&doc.rateSpecial2, "Speciál 2"},
        {&doc.accessoryRate, "Sazba doplněk"},
        {&doc.price, "Konečná cena"},
        {&doc.priceBeforeDiscount, "Cena pronájmu"},
    };
    for (const auto& [text, label] : amounts) {
        // A blank amount passes here. Whether it may stay blank depends on the billing mode, which
        // checkRatesUsed decides.
        if (!text->trimmed().isEmpty() && !isNumber(*text))
            return QStringLiteral("Pole „%1“ neobsahuje platnou částku: „%2“.")
                .arg(QString::fromUtf8(label), text->trimmed());
    }
    // The loop has already refused a deposit that is no number, so a missing value can only mean a
    // blank one, which storing counts as 0.
    const std::optional<Money> deposit = Money::parse(doc.deposit, AmountSyntax::CommaOnly);
    if (deposit && *deposit < Money())
        return QStringLiteral("Kauce nesmí být záporná.");
    bool ok = false;
    // Unlike the amounts, the VAT rate may not be blank: toInt fails on an empty text just as it
    // does on "12,5".
    doc.vatRate.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Sazba DPH „%1“ není celé číslo.").arg(doc.vatRate.trimmed());
    // Equal moments pass, and the order is tested only when both dates are valid.
    if (doc.start.isValid() && doc.end.isValid() && doc.end < doc.start)
        return QStringLiteral("Konec pronájmu nesmí být před jeho začátkem.");
    return {};
}

// The price inputs of the document, by their captions on the document page.
struct PriceInput {
    // A pointer to member, so that one constant table serves whichever document is being checked
    // or priced.
    QString ContractDocument::*text;
    const char* caption;
};
// The order must match kPriceInputs below: documentPrice fills its values by position and reads
// them by these names. Third is 2, for example, and the entry at 2 is rate3d. An entry added to
// one needs its counterpart at the same place in the other.
enum PriceInputIndex { Day, Weekend, Third, Fifth, Special1, Special2, Accessory, Discount };
constexpr PriceInput kPriceInputs[] = {
    {&ContractDocument::rateDay, "Sazba/den"},
    {&ContractDocument::rateWeekend, "Sazba/víkend"},
    {&ContractDocument::rate3d, "Sazba od 3. dne"},
    {&ContractDocument::rate5d, "Sazba od 5. dne"},
    {&ContractDocument::rateSpecial1, "Speciál 1"},
    {&ContractDocument::rateSpecial2, "Speciál 2"},
    {&ContractDocument::accessoryRate, "Sazba doplněk"},
    {&ContractDocument::discount, "Sleva / přirážka"},
};

// The length is counted from the two dates, not read from the document's billableDays text, so a
// stale text cannot change which rates are required.
double billableDays(const ContractDocument& doc) {
    return CountRentalDays(toDayNumber(doc.start), toDayNumber(doc.end));
}

// Whether the billing mode takes the input into the price of a rental of `days`; the accessory
// rate and the discount always count.
bool inputUsed(QChar mode, double days, int input) {
    if (input == Accessory || input == Discount)
        return true;
    switch (mode.unicode()) {
    case u'V':
        return input == Weekend;
    case u'S':
        return input == Special1;
    case u's':
        return input == Special2;
    default:
        // The standard mode, also taken for an unknown code. A rental of 2 days needs only the day
        // rate, one of 4 days also the rate from the 3rd day, and one of 5 days or more all three.
        return input == Day || (input == Third && days >= 3) || (input == Fifth && days >= 5);
    }
}

// The deposit as stored: an empty deposit is no deposit, so it counts as 0.
QString depositText(const ContractDocument& doc) {
    // The contract record and the cash book both take the deposit from here, so the two amounts
    // agree.
    return trimmedOr(doc.deposit, QStringLiteral("0"));
}

// Trims what it writes. Texts whose spaces are kept, such as Popis, Doplnek and the notes, are set
// by the callers directly with setAsString.
void setText(Table& t, const QString& field, const QString& text) {
    t.field(field).setAsString(text.trimmed());
}

// Fields the contract and the invoice both write from the document.
void writeParties(Table& s, const ContractDocument& doc) {
    // Only fills fields: the caller must have put the table into insert or edit and has to post
    // afterwards.
    setText(s, QStringLiteral("ID_zakaznika"), doc.customerId);
    setText(s, QStringLiteral("Cele_jmeno"), doc.customerName);
    setText(s, QStringLiteral("RC"), doc.customerRc);
    setText(s, QStringLiteral("ID_firmy"), doc.companyId);
    setText(s, QStringLiteral("Nazev_firmy"), doc.companyName);
    setText(s, QStringLiteral("IC"), doc.companyIc);
    setText(s, QStringLiteral("DIC"), doc.companyDic);
}

void bookCash(Table& kasa, const QString& document, const QString& type, const QString& amount,
              const QString& note, const QString& vat, const QString& user, const QDateTime& now) {
    // The caller decides the sign of the amount: issueInvoice passes a returned deposit already
    // negated. `kasa` must be open.
    CashEntry e;
    e.document = document;
    e.type = type;
    e.amount = amount;
    e.note = note;
    e.vatRate = vat;
    bookCashEntry(kasa, e, user, now);
}

// Runs `body` in one write transaction as one audited operation on the contract `number`;
// every failure leaves the database (and the trail) as it was and comes back as a vrn::Error
// whose message starts with `failure`.
template <typename F>
auto inTransaction(Database& db, const QString& failure, const QString& operation,
                   const QString& number, F body) {
    try {
        // The transaction is declared before the audit operation, so when `body` throws, the audit
        // object is destroyed first and the transaction after it.
        Transaction tx(db);
        AuditOperation audited(db, operation, kSmlouvy, number);
        // A body without a result needs its own branch, because a void value cannot be held in a
        // variable until the commit.
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            audited.finish();
            tx.commit();
        } else {
            // The result is kept until after the commit, so the caller gets it only once the
            // changes are stored. finish() comes before the commit so that the audit entry belongs
            // to the same transaction as the changes it describes.
            auto result = body();
            audited.finish();
            tx.commit();
            return result;
        }
    } catch (const Error& e) {
        // The message of the cause follows the general one on a new line, and its detail is
        // carried over unchanged.
        throw Error(failure + QStringLiteral("\r") + e.message(), e.detail());
    }
}

// The contract record of `number`, which must be held exactly once.
void locateContract(Table& s, const QString& number) {
    // A blank number is refused before any search, so it cannot hit a record that has no number.
    if (number.trimmed().isEmpty())
        throw Error(QStringLiteral("Smlouva nemá číslo."));
    // The count comes first because locate alone would stop at the first of several records. No
    // record at all and more than one end in the same error, so an operation never edits a
    // contract picked by chance.
    if (countBy(s.database(), kSmlouvy, QStringLiteral("Cislo_smlouvy"), number) != 1 ||
        !s.locate(QStringLiteral("Cislo_smlouvy"), number))
        throw Error(QStringLiteral(
            "V databázi se vyskytuje duplicitní číslo smlouvy - nelze pokračovat!!"));
}

// A negative DPH is the mark of a cancelled contract, which cancelContract sets to -1. A record
// without a VAT rate is not cancelled.
bool cancelledNow(Table& s) {
    const Field& dph = s.field(QStringLiteral("DPH"));
    return !dph.isNull() && dph.asInteger() < 0;
}

} // namespace

// ---- States ---------------------------------------------------------------------------------

ContractState contractState(bool finished, bool paid, double dueDate, const QDate& today) {
    // The paid flag counts only together with the finished one: a contract that is not finished is
    // Open whatever its paid flag and due date say.
    if (finished && paid)
        return ContractState::Paid;
    if (!finished)
        return ContractState::Open;
    const QDate due = fromDayNumber(dueDate).date();
    // Two forms of "no date" are recognised: 0, which an empty field gives when converted to a
    // number, and 01.01.1900, which issueInvoice writes as kNoDate.
    if (dueDate == 0 || due == QDate(1900, 1, 1))
        return ContractState::UnpaidNoDueDate;
    // The due day itself already counts as Due. With a due date of 15 May the state is NotYetDue
    // on 14 May and Due on 15 May, whereas the Overdue clause of the contract filter starts a day
    // later, on 16 May.
    return today < due ? ContractState::NotYetDue : ContractState::Due;
}

// Works from the values of the given row, not from the table's current record, so the rows of a
// list can be judged without moving the table.
ContractLook contractLook(const Table& smlouvy, const TableRow& row, const QDateTime& now) {
    const TableDef& d = smlouvy.def();
    auto value = [&](const char* name) -> const QVariant& {
        // Hands out a reference into `row` without copying. The name must be a field of the table,
        // as the index is not checked.
        return row.values[static_cast<size_t>(d.fieldIndex(QString::fromLatin1(name)))];
    };
    ContractLook look;
    const bool finished = value("Ukoncena").toBool();
    look.state = contractState(finished, value("Zaplacena").toBool(),
                               value("Splatna_dne").toDouble(), now.date());
    const QVariant& vat = value("DPH");
    look.cancelled = vat.isValid() && !vat.isNull() && vat.toLongLong() < 0;
    const QVariant& end = value("Konec");
    // Open, not cancelled, and past its end to the moment rather than the day. The null test
    // matters, since an empty Konec would convert to 0 and lie before any present moment.
    // countOverdueContracts states the same rule in SQL, so change both together.
    look.overdue = !finished && !look.cancelled && end.isValid() && !end.isNull() &&
                   end.toDouble() < toDayNumber(now);
    return look;
}

// Overdue is tested before the state because an overdue contract is still in the state Open and
// would otherwise come out green.
QColor contractColour(const ContractLook& look) {
    if (look.overdue)
        return overdueColour();
    switch (look.state) {
    case ContractState::Open:
        return {0, 128, 0};
    case ContractState::Paid:
    case ContractState::UnpaidNoDueDate:
        return {0, 0, 255};
    case ContractState::NotYetDue:
        return {128, 0, 128};
    case ContractState::Due:
        return {255, 0, 0};
    }
    // Reached only for a value outside the enumeration. The switch has no default, which lets a
    // compiler point out a state added later without a colour.
    return {0, 128, 0};
}

QColor overdueColour() {
    return {204, 85, 0};
}

// The list is built on the first call and returned by reference, so callers may keep the
// reference. Its names must match the fields of Smlouvy.
const QStringList& contractRegisterColumns() {
    static const QStringList columns = {QStringLiteral("Cislo_smlouvy"),
                                        QStringLiteral("Cislo_faktury"),
                                        QStringLiteral("Pocatek"),
                                        QStringLiteral("Konec"),
                                        QStringLiteral("Splatna_dne"),
                                        QStringLiteral("Castka"),
                                        QStringLiteral("Sleva"),
                                        QStringLiteral("Kon_castka"),
                                        QStringLiteral("DPH"),
                                        QStringLiteral("Kon_DPH"),
                                        QStringLiteral("Zaokrouhleni"),
                                        QStringLiteral("Kon_Castka_VC_DPH"),
                                        QStringLiteral("Kauce"),
                                        QStringLiteral("Cele_jmeno"),
                                        QStringLiteral("RC"),
                                        QStringLiteral("Nazev_firmy"),
                                        QStringLiteral("IC"),
                                        QStringLiteral("DIC"),
                                        QStringLiteral("Vystavil_smlouvu"),
                                        QStringLiteral("Vystavil_fakturu"),
                                        QStringLiteral("Ukoncena"),
                                        QStringLiteral("Kod"),
                                        QStringLiteral("Ev_cislo"),
                                        QStringLiteral("Popis"),
                                        QStringLiteral("Sazba_den"),
                                        QStringLiteral("Sazba_vikend"),
                                        QStringLiteral("Sazba_3D"),
                                        QStringLiteral("Sazba_5D"),
                                        QStringLiteral("Sazba_special"),
                                        QStringLiteral("Sazba_special1"),
                                        QStringLiteral("Doplnek"),
                                        QStringLiteral("Sazba_doplnek"),
                                        QStringLiteral("Poznamka"),
                                        QStringLiteral("Pou_sazba"),
                                        QStringLiteral("Doba_pron"),
                                        QStringLiteral("Doba_pronajmu"),
                                        QStringLiteral("Doba_pronajmuT")};
    return columns;
}

// Gives the index for sorting by a column, or an empty text when the column has none. The index
// may have another name than the field: Cele_jmeno, in whatever case, gives Osoba.
QString contractRegisterIndex(const QString& field) {
    // The numbers run day-month-year: their alphabetical order is no order of time, so the
    // number columns keep the order of creation.
    static const std::pair<const char*, const char*> byTitle[] = {
        {"Castka", "Castka"},
        {"Cele_jmeno", "Osoba"},
        {"Nazev_firmy", "Firma"},
        {"Ukoncena", "Stav"},
    };
    for (const auto& [title, index] : byTitle)
        if (field.compare(QLatin1String(title), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(index);
    return {};
}

// An empty invoice number makes it a question about the contract. Otherwise the invoice is named
// first, with its contract in brackets.
QString documentQuestion(const QString& question, const QString& contractNumber,
                         const QString& invoiceNumber) {
    const QString c = contractNumber.trimmed();
    const QString f = invoiceNumber.trimmed();
    return question + QStringLiteral("\r\r") +
           (f.isEmpty() ? QStringLiteral("Smlouva: %1").arg(c)
                        : QStringLiteral("Faktura: %1 (smlouva %2)").arg(f, c));
}

QString linkedCompanyQuestion(const QString& companyName) {
    return QStringLiteral("U zákazníka je zadána firma\r\"%1\"\r\rChcete ji rovněž přidat do "
                          "smlouvy?")
        .arg(companyName);
}

// The SQL form of the overdue rule in contractLook. An empty Ukoncena counts as open and an empty
// DPH as not cancelled, hence the two coalesce calls. Konec needs none: a comparison with NULL is
// not true, so a contract without an end is left out.
qint64 countOverdueContracts(Database& db, const QDateTime& now) {
    QSqlQuery q =
        db.run(QStringLiteral("SELECT count(*) FROM %1 WHERE coalesce(%2, 0) = 0 AND "
                              "coalesce(%3, 0) >= 0 AND %4 < ?")
                   .arg(quotedName(kSmlouvy), quotedName(QStringLiteral("Ukoncena")),
                        quotedName(QStringLiteral("DPH")), quotedName(QStringLiteral("Konec"))),
               {toDayNumber(now)});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// ---- Document rules ---------------------------------------------------------------------------

QDateTime roundUpToQuarter(const QDateTime& moment) {
    const QTime t = moment.time();
    // Moves on to the following quarter even from an exact one: 10:07 gives 10:15, but 10:15 gives
    // 10:30.
    const int next = (t.minute() / 15 + 1) * 15; // 15, 30, 45 or 60
    // Seconds are added to the full hour as a date and time because `next` can be 60, which is no
    // valid minute, and the result may pass midnight: 23:50 becomes 00:00 of the next day.
    QDateTime r(moment.date(), QTime(t.hour(), 0));
    return r.addSecs(next * 60);
}

// A rental that starts on Friday is planned to Monday, the pair of days billingModeForDates looks
// for; from another day it is planned to the following one, so Saturday gives Sunday.
QDate plannedEndDate(const QDate& start) {
    return start.addDays(start.dayOfWeek() == Qt::Friday ? 3 : 1);
}

QString billingModeForDates(const QDateTime& start, const QDateTime& end) {
    // Compared to the second, as the hh:mm:ss texts are.
    const QTime s = start.time(), e = end.time();
    // Dropping the milliseconds settles the edges: a start at 12:59:59.500 counts as 12:59:59 and
    // is too early for the weekend rate, while an end at 08:59:59.900 still falls before 9:00. The
    // rate thus applies from 13:00:00 on Friday to 08:59:59 on Monday.
    const QTime sSec(s.hour(), s.minute(), s.second()), eSec(e.hour(), e.minute(), e.second());
    if (start.date().dayOfWeek() == Qt::Friday && end.date().dayOfWeek() == Qt::Monday &&
        eSec < QTime(9, 0) && sSec > QTime(12, 59, 59))
        return kWeekend;
    return kStandard;
}

// The codes of the two special rates differ only in case, so they must be stored and compared with
// the case kept. The code is what the contract records in Pou_sazba.
QChar BillingModeCode(const QString& modeText) {
    if (modeText == kSpecial1)
        return QLatin1Char('S');
    if (modeText == kSpecial2)
        return QLatin1Char('s');
    if (modeText == kWeekend)
        return QLatin1Char('V');
    return QLatin1Char('N');
}

// The reverse of BillingModeCode: N and any unknown code give the standard text.
QString billingModeText(QChar mode) {
    switch (mode.unicode()) {
    case u'V':
        return kWeekend;
    case u'S':
        return kSpecial1;
    case u's':
        return kSpecial2;
    default:
        return kStandard;
    }
}

// Steps in a circle: standard, special, special 1, weekend and back to standard. The last return
// serves both the weekend mode and a text that is not recognised.
QString nextBillingMode(const QString& modeText) {
    if (modeText == kStandard)
        return kSpecial1;
    if (modeText == kSpecial1)
        return kSpecial2;
    if (modeText == kSpecial2)
        return kWeekend;
    return kStandard;
}

// The invoice takes the contract's number with its first capital S turned into F, so 12S7 becomes
// 12F7. Without such a letter the result is empty, which issueInvoice refuses.
QString invoiceNumberFor(const QString& contractNumber) {
    const qsizetype at = contractNumber.indexOf(QLatin1Char('S'));
    if (at < 0)
        return {};
    QString r = contractNumber;
    r[at] = QLatin1Char('F');
    return r;
}

std::optional<int> parseDueDays(const QString& text) {
    const QString t = text.trimmed();
    // At most three characters keep the value within 0 to 999 and rule out an overflow in toInt.
    if (t.isEmpty() || t.size() > 3)
        return std::nullopt;
    // Only the digits 0 to 9 pass, so a sign, a comma or an inner space is refused, while "007" is
    // taken as 7.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toInt();
}

QString dueDaysRefusal() {
    return QStringLiteral("Je třeba zadat platné celé číslo v rozsahu 0-999 dní!");
}

// The discount is a signed amount that has been added to the price, so subtracting it gives the
// price before it. A price of 900 with a discount of -100 gives 1000. markInvoicePaid goes the
// other way and adds the two stored amounts. A text that cannot be read gives "0".
QString priceBeforeDiscountText(const QString& priceText, const QString& discountText) {
    const std::optional<Money> price = Money::parse(priceText, AmountSyntax::Decimal);
    const std::optional<Money> discount = Money::parse(discountText, AmountSyntax::Decimal);
    if (!price || !discount)
        return QStringLiteral("0");
    return (*price - *discount).plainText();
}

// ---- Operations -------------------------------------------------------------------------------

QString checkRatesUsed(const ContractDocument& doc) {
    const double days = billableDays(doc);
    for (int i = 0; i < static_cast<int>(std::size(kPriceInputs)); ++i) {
        // Reports the first blank input in the table's order. Only blanks are looked for here, not
        // wrong numbers. The accessory rate and the discount count in every mode, so they must
        // hold at least a 0.
        if (inputUsed(doc.billingMode, days, i) && (doc.*kPriceInputs[i].text).trimmed().isEmpty())
            return QStringLiteral("Sazba „%1“ není vyplněna a způsob účtování „%2“ ji používá - "
                                  "doplňte ji, nebo zvolte jiný způsob účtování!")
                .arg(QString::fromUtf8(kPriceInputs[i].caption), billingModeText(doc.billingMode));
    }
    return {};
}

TCena documentPrice(const ContractDocument& doc) {
    // Run first so that the blanks skipped in the loop below can only be rates this mode does not
    // use.
    const QString missing = checkRatesUsed(doc);
    if (!missing.isEmpty())
        throw Error(missing);
    double v[std::size(kPriceInputs)] = {};
    for (size_t i = 0; i < std::size(kPriceInputs); ++i) {
        const QString text = (doc.*kPriceInputs[i].text).trimmed();
        if (text.isEmpty())
            continue; // not used by this mode: counts as 0
        // A rate that is filled in must be a number even when the billing mode does not use it.
        if (!ParseAmount(text, v[i]))
            throw Error(QStringLiteral("Pole „%1“ neobsahuje platnou částku: „%2“.")
                            .arg(QString::fromUtf8(kPriceInputs[i].caption), text));
    }
    // The amounts are all plain doubles, so two swapped arguments would still compile. Picking
    // them by the PriceInputIndex names keeps each rate in its place.
    return ComputeRentalPrice(doc.billingMode, toDayNumber(doc.start), toDayNumber(doc.end), v[Day],
                              v[Weekend], v[Third], v[Fifth], v[Special1], v[Special2],
                              v[Accessory], v[Discount], doc.vatRate);
}

QString checkInvoiceStart(const QString& number, const QDateTime& start, const QDateTime& end) {
    // An end equal to the start is accepted. With an invalid date there is nothing to compare, and
    // no refusal is given.
    if (!start.isValid() || !end.isValid() || start <= end)
        return {};
    return QStringLiteral("Smlouva %1 začíná až %2 - fakturu lze vystavit až od začátku "
                          "pronájmu!")
        .arg(number.trimmed(), start.toString(QStringLiteral("dd.MM.yyyy 'v' HH:mm")));
}

QString checkInvoice(const ContractDocument& doc) {
    // Numbers are checked first and blanks second; the second check does not look at whether a
    // filled rate can be read.
    QString problem = checkNumbers(doc);
    if (problem.isEmpty())
        problem = checkRatesUsed(doc);
    return problem;
}

QString checkNewContract(const ContractDocument& doc) {
    if (doc.goodsCode.trimmed().isEmpty())
        return QStringLiteral("Není vybráno žádné zboží!");
    // One of the two parties is enough, and it is the name that counts: an ID without a name does
    // not pass.
    if (doc.customerName.trimmed().isEmpty() && doc.companyName.trimmed().isEmpty())
        return QStringLiteral("Není zadán zákazník ani firma!!");
    const QString problem = checkNumbers(doc);
    return problem.isEmpty() ? checkRatesUsed(doc) : problem;
}

void storeNewContract(Database& db, const QString& number, const ContractDocument& doc,
                      const QString& user, const QDateTime& now) {
    // Checked before the transaction opens, so these messages reach the user without the general
    // text that inTransaction puts in front.
    const QString problem = checkNewContract(doc);
    if (!problem.isEmpty())
        throw Error(problem);
    if (number.trimmed().isEmpty())
        throw Error(
            QStringLiteral("Nelze zjistit nové číslo smlouvy, nebude se pokračovat v tisku!"));

    inTransaction(
        db, QStringLiteral("Chyba při ukládání smlouvy do databáze!"), audit::kNewContract, number,
        [&] {
            // Asked inside the write transaction, so that the number cannot be taken by another
            // workstation between this check and the insert below.
            if (countBy(db, kSmlouvy, QStringLiteral("Cislo_smlouvy"), number) != 0)
                throw Error(QStringLiteral("Zjištěna duplicita smluv v tabulce!"));

            // The goods first: another workstation may have rented them since they were chosen.
            Table sklad(db, def(kSklad));
            sklad.open();
            // The code and the inventory number together must name exactly one item; otherwise
            // nothing is stored, since the wrong piece could be marked as rented.
            if (!locateSingle(sklad, {QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                              {doc.goodsCode.trimmed(), doc.goodsEvNo.trimmed()}))
                throw Error(
                    QStringLiteral("Zboží nelze nalést v tabulce - nebude změněna jeho poloha!"));
            if (sklad.field(QStringLiteral("Poloha")).asString().trimmed() != kOnStock)
                throw Error(QStringLiteral("Zboží „%1“ už není na skladě (mezitím je zapůjčil jiný "
                                           "uživatel) - nelze je tedy zapůjčit!")
                                .arg(doc.goodsDescription.trimmed()));
            // The rental period is written to the goods as well as to the contract; issueInvoice
            // resets it when the goods come back.
            sklad.edit();
            sklad.field(QStringLiteral("Poloha")).setAsString(kRented);
            sklad.field(QStringLiteral("Pujceno_od")).setValue(doc.start);
            sklad.field(QStringLiteral("Pujceno_do")).setValue(doc.end);
            sklad.post();

            Table s(db, def(kSmlouvy));
            s.open();
            s.insert();
            setText(s, QStringLiteral("Cislo_smlouvy"), number);
            s.field(QStringLiteral("Pocatek")).setValue(doc.start);
            s.field(QStringLiteral("Konec")).setValue(doc.end);
            // Castka holds the price before the discount and Sleva the discount itself. Their sum
            // is the net price that markInvoicePaid books later, so the two fields have to be
            // written as a pair.
            setText(s, QStringLiteral("Castka"), doc.priceBeforeDiscount);
            setText(s, QStringLiteral("Kauce"), depositText(doc));
            setText(s, QStringLiteral("Sleva"), doc.discount);
            setText(s, QStringLiteral("DPH"), doc.vatRate);
            writeParties(s, doc);
            setText(s, QStringLiteral("Vystavil_smlouvu"), user);
            // With Ukoncena false, contractState reports the contract as Open.
            s.field(QStringLiteral("Ukoncena")).setValue(false);
            setText(s, QStringLiteral("Kod"), doc.goodsCode);
            setText(s, QStringLiteral("Ev_cislo"), doc.goodsEvNo);
            s.field(QStringLiteral("Popis")).setAsString(doc.goodsDescription);
            setText(s, QStringLiteral("Sazba_den"), doc.rateDay);
            setText(s, QStringLiteral("Sazba_vikend"), doc.rateWeekend);
            setText(s, QStringLiteral("Sazba_3D"), doc.rate3d);
            setText(s, QStringLiteral("Sazba_5D"), doc.rate5d);
            setText(s, QStringLiteral("Sazba_special"), doc.rateSpecial1);
            setText(s, QStringLiteral("Sazba_special1"), doc.rateSpecial2);
            s.field(QStringLiteral("Doplnek")).setAsString(doc.accessory);
            setText(s, QStringLiteral("Sazba_doplnek"), doc.accessoryRate);
            s.field(QStringLiteral("Poznamka")).setAsString(doc.note);
            s.field(QStringLiteral("Pou_sazba")).setAsString(QString(doc.billingMode));
            setText(s, QStringLiteral("Doba_pron"), doc.billableDays);
            // An open contract has no due days yet; issueInvoice sets Splatnost and Splatna_dne.
            s.field(QStringLiteral("Splatnost")).setValue(0);
            s.field(QStringLiteral("Poznamka_fakt")).setAsString(doc.invoiceNote);
            s.field(QStringLiteral("Zaplacena")).setValue(false);
            s.post();

            Table kasa(db, def(kPokladna));
            kasa.open();
            // Booked under the contract number, even when the deposit is 0. cancelContract looks
            // for this record by that number while the contract is open.
            bookCash(kasa, number, QStringLiteral("Přijatá kauce"), depositText(doc), QString(),
                     QStringLiteral("0"), user, now);
        });
}

InvoiceResult issueInvoice(Database& db, const QString& contractNumber, const ContractDocument& doc,
                           int dueDays, const QString& user, const QDateTime& now) {
    // Repeats the range of parseDueDays for callers that pass a number obtained in another way.
    if (dueDays < 0 || dueDays > 999)
        throw Error(dueDaysRefusal());
    if (contractNumber.trimmed().isEmpty())
        throw Error(
            QStringLiteral("Nelze zjistit nové číslo faktury, nebude se pokračovat v tisku!"));
    // The invoice number is derived from the contract's rather than drawn from a counter, so a
    // contract can lead to one invoice number only.
    const QString invoiceNo = invoiceNumberFor(contractNumber);
    if (invoiceNo.isEmpty())
        throw Error(
            QStringLiteral("Chyba při úpravě čísla faktury, nebude se pokračovat v tisku!"));
    const QString problem = checkInvoice(doc);
    if (!problem.isEmpty())
        throw Error(problem);

    return inTransaction(
        db, QStringLiteral("Faktura nebyla uložena, nic se nezměnilo."), audit::kInvoice,
        contractNumber, [&] {
            InvoiceResult result;
            result.invoiceNumber = invoiceNo;
            result.cash = dueDays == 0;
            // Decides further down whether the company or the customer gets the revenue counted.
            result.withCompany = !doc.companyId.trimmed().isEmpty();

            Table s(db, def(kSmlouvy));
            s.open();
            locateContract(s, contractNumber);
            // Tested ahead of Ukoncena, so a contract that was invoiced and then cancelled is
            // reported as cancelled.
            if (cancelledNow(s))
                throw Error(
                    QStringLiteral("Tato smlouva byla stornována - nelze vystavit fakturu!"));
            if (s.field(QStringLiteral("Ukoncena")).asBoolean())
                throw Error(QStringLiteral("Tato smlouva již byla ukončena."));
            // The deposit to return is read from the stored contract, not from the document, so
            // the customer gets back what was recorded when the contract was made. An empty field
            // counts as 0.
            const QString deposit = s.field(QStringLiteral("Kauce")).isNull()
                                        ? QStringLiteral("0")
                                        : s.field(QStringLiteral("Kauce")).asString();

            s.edit();
            setText(s, QStringLiteral("Cislo_faktury"), invoiceNo);
            // The planned end gives way to the end being invoiced. Pocatek, the goods and the
            // rates stay as the contract recorded them.
            s.field(QStringLiteral("Konec")).setValue(doc.end);
            setText(s, QStringLiteral("Castka"), doc.priceBeforeDiscount);
            setText(s, QStringLiteral("Sleva"), doc.discount);
            setText(s, QStringLiteral("DPH"), doc.vatRate);
            writeParties(s, doc);
            setText(s, QStringLiteral("Vystavil_fakturu"), user);
            s.field(QStringLiteral("Ukoncena")).setValue(true);
            s.field(QStringLiteral("Poznamka")).setAsString(doc.note);
            s.field(QStringLiteral("Poznamka_fakt")).setAsString(doc.invoiceNote);
            s.field(QStringLiteral("Pou_sazba")).setAsString(QString(doc.billingMode));
            setText(s, QStringLiteral("Doba_pron"), doc.billableDays);
            // Without due days the invoice is paid in cash on the spot, so it is marked as paid at
            // once and gets the "no date" mark below.
            s.field(QStringLiteral("Zaplacena")).setValue(dueDays == 0);
            s.field(QStringLiteral("Splatnost")).setValue(dueDays);
            // The due date counts from the day the rental ends, not from `now`: an end on 10 May
            // with 14 due days gives 24 May. With 0 days there is no due date.
            s.field(QStringLiteral("Splatna_dne"))
                .setValue(dueDays < 1 ? kNoDate : toDayNumber(doc.end.date().addDays(dueDays)));
            s.post();

            Table sklad(db, def(kSklad));
            sklad.open();
            // Goods that can no longer be found do not stop the invoice, unlike in
            // storeNewContract: the rest is stored and the caller gets a warning to show.
            if (locateSingle(sklad, {QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                             {doc.goodsCode.trimmed(), doc.goodsEvNo.trimmed()})) {
                sklad.edit();
                sklad.field(QStringLiteral("Poloha")).setAsString(kOnStock);
                sklad.field(QStringLiteral("Pujceno_od")).setValue(kNoDate);
                sklad.field(QStringLiteral("Pujceno_do")).setValue(kNoDate);
                sklad.post();
                // The item's rental count and revenue grow only after the record is posted. A
                // blank price adds 0.
                sklad.addToField(QStringLiteral("Pujcek"), 1);
                sklad.addToField(QStringLiteral("Zisk"), trimmedOr(doc.price, QStringLiteral("0")));
            } else {
                result.warnings << QStringLiteral(
                    "Nepodařilo se uložit tržbu ke zboží a změnit jeho polohu!");
            }

            Table kasa(db, def(kPokladna));
            kasa.open();
            // Read with the Decimal syntax because the text comes from a record and not from the
            // document page. A text that cannot be read counts as 0.
            const Money depositAmount =
                Money::parse(deposit, AmountSyntax::Decimal).value_or(Money());
            // The return is booked as a negative amount, so a deposit of 500 is followed by -500
            // and the two cancel out in the cash book.
            bookCash(kasa, contractNumber, QStringLiteral("Vrácená kauce"),
                     (-depositAmount).plainText(), QString(), QStringLiteral("0"), user, now);
            // Only a cash invoice books revenue now; one with due days waits for markInvoicePaid.
            // The entry carries the invoice number, by which cancelContract finds it, and the
            // contract number as its note.
            if (dueDays == 0)
                bookCash(kasa, invoiceNo, QStringLiteral("Tržba"),
                         trimmedOr(doc.price, QStringLiteral("0")), contractNumber, doc.vatRate,
                         user, now);

            // Adds one rental and the price to a party's record. A missing record only adds a
            // warning, and the return leaves just this lambda, so the invoice is still stored.
            auto addCounters = [&](const QString& table, const QString& id,
                                   const QString& missing) {
                Table t(db, def(table));
                t.open();
                if (!locateSingle(t, {QStringLiteral("ID")}, {id.trimmed()})) {
                    result.warnings << missing;
                    return;
                }
                t.addToField(QStringLiteral("Zapujcek"), 1);
                t.addToField(QStringLiteral("Trzba"), trimmedOr(doc.price, QStringLiteral("0")));
            };
            // A rental is credited to one party only: the company when there is one, otherwise the
            // customer. When neither has an ID, nothing is counted and no warning is given.
            if (result.withCompany)
                addCounters(kFirmy, doc.companyId,
                            QStringLiteral("Firmu nelze najít v databázi firem - nebude přičtena "
                                           "tržba a počet zápůjček!"));
            else if (!doc.customerId.trimmed().isEmpty())
                addCounters(kZakaznici, doc.customerId,
                            QStringLiteral("Zákazníka nelze najít v databázi zákazníků - nebude "
                                           "přičtena tržba a počet zápůjček!"));
            return result;
        });
}

void markInvoicePaid(Database& db, const QString& contractNumber, const QString& user,
                     const QDateTime& now) {
    inTransaction(db, QStringLiteral("Platba faktury nebyla uložena, nic se nezměnilo."),
                  audit::kPayment, contractNumber, [&] {
                      Table s(db, def(kSmlouvy));
                      s.open();
                      locateContract(s, contractNumber);
                      // Both flags are read from the stored record inside the transaction, so a
                      // second attempt at the same payment is refused instead of being booked
                      // twice.
                      if (!s.field(QStringLiteral("Ukoncena")).asBoolean())
                          throw Error(QStringLiteral("Tato smlouva ještě nebyla ukončena."));
                      if (s.field(QStringLiteral("Zaplacena")).asBoolean())
                          throw Error(QStringLiteral("Tato faktura již byla zaplacena."));
                      // The net price is rebuilt from the two stored parts: 1000 in Castka and
                      // -100 in Sleva give 900.
                      const Money net = s.field(QStringLiteral("Castka")).asMoney() +
                                        s.field(QStringLiteral("Sleva")).asMoney();
                      Table kasa(db, def(kPokladna));
                      kasa.open();
                      // Laid out like the revenue of a cash invoice, with the invoice number as
                      // the document and the contract number as the note, but under a type of its
                      // own for transfers.
                      bookCash(kasa, s.field(QStringLiteral("Cislo_faktury")).asString(),
                               QStringLiteral("Tržba převod"), net.plainText(), contractNumber,
                               s.field(QStringLiteral("DPH")).asString(), user, now);
                      s.edit();
                      // Posted after the cash entry but in the same transaction, so a payment is
                      // never marked without its entry, nor booked without its mark.
                      s.field(QStringLiteral("Zaplacena")).setValue(true);
                      s.field(QStringLiteral("Zaplacena_dne")).setValue(now);
                      s.post();
                  });
}

void cancelContract(Database& db, const QString& contractNumber, const QString& user) {
    inTransaction(
        db,
        QStringLiteral("Chyba při stornování smlouvy - opakujte operaci později "
                       "prosím!"),
        audit::kCancel, contractNumber, [&] {
            Table s(db, def(kSmlouvy));
            s.open();
            locateContract(s, contractNumber);
            // A second cancellation is refused here, before it could change the cash book again.
            if (cancelledNow(s))
                throw Error(QStringLiteral("Tato smlouva již byla stornována!"));
            // The flag and the invoice number decide below which cash record belongs to the
            // contract.
            const bool finished = s.field(QStringLiteral("Ukoncena")).asBoolean();
            const QString invoiceNo = s.field(QStringLiteral("Cislo_faktury")).asString();
            s.edit();
            // The mark replaces the stored VAT rate; cancelledNow, contractLook and
            // countOverdueContracts recognise it by its being below 0. The record itself stays in
            // the table.
            s.field(QStringLiteral("DPH")).setValue(-1);
            s.post();

            // The cash record to neutralise: the revenue of a cash invoice, or the deposit of an
            // open contract, the first in the cash book's order.
            QString where = QStringLiteral("%1 = ?").arg(quotedName(QStringLiteral("Smlouva")));
            QVariantList binds{finished ? invoiceNo : contractNumber};
            // An invoice is searched by its number and by the type of revenue. For an open
            // contract the number alone is enough, as its deposit is the first entry booked under
            // it.
            if (finished) {
                where +=
                    QStringLiteral(" AND %1 = ?").arg(quotedName(QStringLiteral("Typ_transakce")));
                binds << QStringLiteral("Tržba");
            }
            // _rid settles the order of entries made at the same moment, so the choice does not
            // depend on how the database happens to return them.
            QSqlQuery q = db.run(
                QStringLiteral("SELECT _rid FROM %1 WHERE %2 ORDER BY %3, _rid LIMIT 1")
                    .arg(quotedName(kPokladna), where, quotedName(QStringLiteral("Datum_cas"))),
                binds);
            // This return leaves only the lambda: inTransaction still finishes the audit entry and
            // commits the mark.
            if (!q.next())
                return; // nothing was booked (an invoice with due days): only the mark
            const qint64 rid = q.value(0).toLongLong();
            Table kasa(db, def(kPokladna));
            kasa.open();
            kasa.setIndexName(QString());
            if (!kasa.gotoBookmark(rid))
                throw Error(QStringLiteral("Chyba při úpravách pokladny!"));
            // The earlier note is kept behind the prefix and is read before the edit overwrites
            // it.
            const QString note =
                QStringLiteral("STORNO! ") + kasa.field(QStringLiteral("Poznamka")).asString();
            kasa.edit();
            // The entry is set to 0 rather than deleted, so the cash book still shows that it was
            // made.
            kasa.field(QStringLiteral("Suma")).setValue(0);
            kasa.field(QStringLiteral("Poznamka")).setAsString(note);
            kasa.post();
            // An open contract also gets its closing entry, a returned deposit of 0 to match the
            // received deposit just set to 0.
            if (!finished) {
                // The moment and the VAT rate are taken out of the current record before bookCash
                // works on the same table. The closing entry thus carries the moment of the
                // original deposit, not that of the cancellation.
                const double moment = kasa.field(QStringLiteral("Datum_cas")).asDateTime();
                const QString vat = kasa.field(QStringLiteral("DPH")).asString();
                bookCash(kasa, contractNumber, QStringLiteral("Vrácená kauce"), QStringLiteral("0"),
                         note, vat, user, fromDayNumber(moment));
            }
        });
}

void changeContractCustomer(Database& db, const QString& contractNumber, qint64 customerId,
                            std::optional<qint64> companyId) {
    inTransaction(db, QStringLiteral("Chyba při změně zákazníka!"), audit::kCustomerChange,
                  contractNumber, [&] {
                      Table z(db, def(kZakaznici));
                      z.open();
                      // The customer is looked up before the contract is touched; an ID that is
                      // missing or held twice ends the operation with nothing changed.
                      if (!locateSingle(z, {QStringLiteral("ID")}, {customerId}))
                          throw Error(QStringLiteral("Zákazník nebyl nalezen."));
                      Table s(db, def(kSmlouvy));
                      s.open();
                      locateContract(s, contractNumber);
                      s.edit();
                      s.field(QStringLiteral("ID_zakaznika")).setValue(customerId);
                      // The contract keeps its own copy of the name and RC beside the ID, so these
                      // have to be rewritten together with it, or the contract would show one
                      // person and point to another.
                      s.field(QStringLiteral("Cele_jmeno"))
                          .setAsString(z.field(QStringLiteral("Jmeno")).asString().trimmed() +
                                       QLatin1Char(' ') +
                                       z.field(QStringLiteral("Prijmeni")).asString().trimmed());
                      s.field(QStringLiteral("RC"))
                          .setAsString(z.field(QStringLiteral("Rodne_c")).asString());
                      // Without a company ID the company already on the contract stays as it is.
                      if (companyId) {
                          Table f(db, def(kFirmy));
                          f.open();
                          if (!locateSingle(f, {QStringLiteral("ID")}, {*companyId}))
                              throw Error(QStringLiteral("Firma nebyla nalezena."));
                          s.field(QStringLiteral("ID_firmy")).setValue(*companyId);
                          // Pairs of contract field and company field. Only the first pair spells
                          // out its type; the element type of the list follows from it.
                          for (const auto& [to, from] :
                               {std::pair{"Nazev_firmy", "Nazev"}, {"IC", "IC"}, {"DIC", "DIC"}})
                              s.field(QString::fromLatin1(to))
                                  .setAsString(f.field(QString::fromLatin1(from)).asString());
                      }
                      s.post();
                  });
}

// Returns whether the customer was replaced too, so that the caller can tell the user.
bool changeContractCompany(Database& db, const QString& contractNumber, qint64 companyId) {
    return inTransaction(db, QStringLiteral("Chyba při změně zákazníka!"), audit::kCompanyChange,
                         contractNumber, [&] {
                             Table f(db, def(kFirmy));
                             f.open();
                             // Looked up first, so an unknown company ends the operation before
                             // the contract is edited.
                             if (!locateSingle(f, {QStringLiteral("ID")}, {companyId}))
                                 throw Error(QStringLiteral("Firma nebyla nalezena."));
                             Table s(db, def(kSmlouvy));
                             s.open();
                             locateContract(s, contractNumber);
                             s.edit();
                             s.field(QStringLiteral("ID_firmy")).setValue(companyId);
                             for (const auto& [to, from] :
                                  {std::pair{"Nazev_firmy", "Nazev"}, {"IC", "IC"}, {"DIC", "DIC"}})
                                 s.field(QString::fromLatin1(to))
                                     .setAsString(f.field(QString::fromLatin1(from)).asString());

                             // The company's first customer in the customers' default order becomes
                             // the contract's.
                             Table z(db, def(kZakaznici));
                             z.open();
                             bool customerChanged = false;
                             LocateOptions options;
                             // When no customer belongs to the company, the contract keeps the
                             // customer it had and the result stays false.
                             if (z.locate(QStringLiteral("ID_firmy"), companyId, options)) {
                                 s.field(QStringLiteral("ID_zakaznika"))
                                     .setValue(z.field(QStringLiteral("ID")).value());
                                 s.field(QStringLiteral("Cele_jmeno"))
                                     .setAsString(
                                         z.field(QStringLiteral("Jmeno")).asString().trimmed() +
                                         QLatin1Char(' ') +
                                         z.field(QStringLiteral("Prijmeni")).asString().trimmed());
                                 s.field(QStringLiteral("RC"))
                                     .setAsString(z.field(QStringLiteral("Rodne_c")).asString());
                                 customerChanged = true;
                             }
                             // One post stores the company and the customer together, after both
                             // have been filled in.
                             s.post();
                             return customerChanged;
                         });
}

} // namespace vrn
