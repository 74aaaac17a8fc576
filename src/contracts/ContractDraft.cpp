#include "contracts/ContractDraft.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "base/InputRules.h"
#include "base/MoneyRules.h"
#include "data/Table.h"

namespace vrn {

namespace {

const QString kZero = QStringLiteral("0");

QString trimmedText(Table& t, const char* field) {
    return t.field(QString::fromLatin1(field)).asString().trimmed();
}

QString rawText(Table& t, const char* field) {
    return t.field(QString::fromLatin1(field)).asString();
}

QString orZero(const QString& text) {
    return text.isEmpty() ? kZero : text;
}

// The amounts edited by hand, named as the document page captions them.
struct AmountInput {
    ContractDraft::Amount amount;
    QString ContractDocument::*text;
    const char* caption;
};
using A = ContractDraft::Amount;
const AmountInput kAmounts[] = {
    {A::RateDay, &ContractDocument::rateDay, "Sazba/den"},
    {A::RateWeekend, &ContractDocument::rateWeekend, "Sazba/víkend"},
    {A::Rate3d, &ContractDocument::rate3d, "Sazba od 3. dne"},
    {A::Rate5d, &ContractDocument::rate5d, "Sazba od 5. dne"},
    {A::RateSpecial1, &ContractDocument::rateSpecial1, "Speciál 1"},
    {A::RateSpecial2, &ContractDocument::rateSpecial2, "Speciál 2"},
    {A::AccessoryRate, &ContractDocument::accessoryRate, "Sazba doplněk"},
    {A::Discount, &ContractDocument::discount, "Sleva / přirážka"},
    {A::Deposit, &ContractDocument::deposit, "Kauce"},
};

} // namespace

VatRates readVatRates(Table* system, int lower, int higher) {
    VatRates rates{lower, higher, false};
    QString chosen;
    try {
        if (system && system->isOpen() && !system->isEmpty()) {
            system->first();
            bool ok = false;
            int rate = trimmedText(*system, "Nizsi_DPH").toInt(&ok);
            if (ok)
                rates.lower = rate;
            rate = trimmedText(*system, "Vyzsi_DPH").toInt(&ok);
            if (ok)
                rates.higher = rate;
            chosen = trimmedText(*system, "Vych_DPH");
        }
    } catch (const Error&) {
        // An unreadable system record leaves the rates the program starts with.
    }
    rates.higherChosen = chosen == QString::number(rates.higher);
    return rates;
}

QDateTime documentMoment(const QDateTime& now, bool roundToQuarter) {
    if (roundToQuarter)
        return roundUpToQuarter(now);
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

ContractDraft::ContractDraft(QObject* parent) : QObject(parent) {}

QString ContractDraft::billingModeText() const {
    return vrn::billingModeText(m_doc.billingMode);
}

void ContractDraft::close() {
    m_invoiceMode = false;
}

// ---- New contract ------------------------------------------------------------------------------

void ContractDraft::startNewContract(const QDateTime& start, const VatRates& vat) {
    m_invoiceMode = false;
    m_contract.clear();
    emptyCustomer();
    emptyCompany();
    for (QString ContractDocument::*text :
         {&ContractDocument::goodsDescription, &ContractDocument::goodsCode,
          &ContractDocument::goodsEvNo, &ContractDocument::accessory, &ContractDocument::rateDay,
          &ContractDocument::rateWeekend, &ContractDocument::rate3d, &ContractDocument::rate5d,
          &ContractDocument::rateSpecial1, &ContractDocument::rateSpecial2,
          &ContractDocument::deposit})
        (m_doc.*text).clear();
    m_doc.accessoryRate = kZero;
    m_doc.discount = kZero;
    m_vatText = QString::number(vat.higherChosen ? vat.higher : vat.lower);
    m_doc.vatRate = m_vatText;
    m_doc.start = start;
    m_doc.end = QDateTime(plannedEndDate(start.date()), start.time());
    m_doc.billingMode = BillingModeCode(billingModeForDates(m_doc.start, m_doc.end));
    recompute();
    emit changed();
}

// ---- Invoice ------------------------------------------------------------------------------------

ContractDraft::InvoiceCheck ContractDraft::checkInvoiceOf(Table& smlouvy, const QDateTime& end) {
    if (smlouvy.field(QStringLiteral("DPH")).asInteger() < 0)
        return {Refusal::Cancelled,
                QStringLiteral("Tato smlouva byla stornována - nelze vystavit fakturu!")};
    if (smlouvy.field(QStringLiteral("Ukoncena")).asBoolean())
        return {Refusal::Finished,
                QStringLiteral("Tato smlouva již byla ukončena - vyfiltrovat neukončené?")};
    // A rental that has not begun yet has nothing to invoice.
    const QDateTime start = fromDayNumber(smlouvy.field(QStringLiteral("Pocatek")).asDateTime());
    const QString early = checkInvoiceStart(trimmedText(smlouvy, "Cislo_smlouvy"), start, end);
    if (!early.isEmpty())
        return {Refusal::NotBegun, early};
    return {};
}

QStringList ContractDraft::loadForInvoice(Table& smlouvy, Table& firmy, Table& zakaznici,
                                          Table& sklad, const QDateTime& end) {
    Table& t = smlouvy;
    const QString companyId = trimmedText(t, "ID_firmy");
    const QString customerId = trimmedText(t, "ID_zakaznika");
    QStringList problems;
    bool companyFound = false;
    bool customerFound = false;
    try {
        firmy.setFiltered(false);
        firmy.first();
        if (!companyId.isEmpty()) {
            companyFound = firmy.locate(QStringLiteral("ID"), companyId);
            if (!companyFound)
                problems << QStringLiteral("Nelze nalézt firmu pro vytvoření faktury, zřejmě "
                                           "byla odstraněna z databáze firem!");
        }
        zakaznici.setFiltered(false);
        zakaznici.first();
        if (!customerId.isEmpty()) {
            customerFound = zakaznici.locate(QStringLiteral("ID"), customerId);
            if (!customerFound)
                problems << QStringLiteral("Nelze nalézt zákazníka pro vytvoření faktury, "
                                           "zřejmě byl odstraněn z databáze zákazníků!");
        }
        sklad.setFiltered(false);
        if (!sklad.locate({QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                          {trimmedText(t, "Kod"), trimmedText(t, "Ev_cislo")}))
            problems << QStringLiteral("Zapůjčené zboží není ve skladu! Zřejmě bylo "
                                       "odstraněno z databáze skladu!");
    } catch (const Error& e) {
        problems << e.message();
    }

    m_invoiceMode = true;
    m_contract = trimmedText(t, "Cislo_smlouvy");
    m_doc.start = fromDayNumber(t.field(QStringLiteral("Pocatek")).asDateTime());
    m_doc.end = end;
    // A customer or company missing from its register keeps what the contract recorded.
    if (customerFound) {
        fillCustomer(zakaznici);
    } else if (!customerId.isEmpty()) {
        m_doc.customerName = trimmedText(t, "Cele_jmeno");
        m_doc.customerRc = trimmedText(t, "RC");
        m_doc.customerId = customerId;
    } else {
        emptyCustomer();
    }
    if (companyFound) {
        fillCompany(firmy);
    } else if (!companyId.isEmpty()) {
        m_doc.companyName = trimmedText(t, "Nazev_firmy");
        m_doc.companyIc = trimmedText(t, "IC");
        m_doc.companyDic = trimmedText(t, "DIC");
        m_doc.companyId = companyId;
    } else {
        emptyCompany();
    }
    m_doc.discount = orZero(trimmedText(t, "Sleva"));
    m_doc.goodsDescription = rawText(t, "Popis");
    m_doc.goodsCode = trimmedText(t, "Kod");
    m_doc.goodsEvNo = trimmedText(t, "Ev_cislo");
    m_doc.accessory = rawText(t, "Doplnek");
    m_doc.accessoryRate = orZero(trimmedText(t, "Sazba_doplnek"));
    m_doc.rateDay = rawText(t, "Sazba_den");
    m_doc.rateWeekend = rawText(t, "Sazba_vikend");
    m_doc.rate3d = rawText(t, "Sazba_3D");
    m_doc.rate5d = rawText(t, "Sazba_5D");
    m_doc.deposit = rawText(t, "Kauce");
    m_doc.rateSpecial1 = rawText(t, "Sazba_special");
    m_doc.rateSpecial2 = rawText(t, "Sazba_special1");
    m_doc.note = rawText(t, "Poznamka");
    m_doc.invoiceNote = rawText(t, "Poznamka_fakt");
    m_vatText = rawText(t, "DPH");
    m_doc.vatRate = m_vatText.trimmed();
    // The billing mode follows the real dates, not the one the contract was written with.
    m_doc.billingMode = BillingModeCode(billingModeForDates(m_doc.start, m_doc.end));
    recompute();
    emit changed();
    return problems;
}

// ---- Parties and goods ------------------------------------------------------------------------

QString ContractDraft::questionBefore(PartyChange change) const {
    if (!m_invoiceMode)
        return {};
    QString question;
    switch (change) {
    case PartyChange::ChooseCustomer:
        question = QStringLiteral("Opravdu chcete změnit zákazníka již uzavřené smlouvy?!");
        break;
    case PartyChange::ClearCustomer:
        question = QStringLiteral("Opravdu chcete zrušit zákazníka již uzavřené smlouvy?!");
        break;
    case PartyChange::ChooseCompany:
        question = QStringLiteral("Opravdu chcete změnit firmu již uzavřené smlouvy?!");
        break;
    case PartyChange::ClearCompany:
        question = QStringLiteral("Opravdu chcete zrušit firmu již uzavřené smlouvy?!");
        break;
    }
    return documentQuestion(question, m_contract);
}

void ContractDraft::fillCustomer(Table& zakaznici) {
    const QString name =
        trimmedText(zakaznici, "Jmeno") + QLatin1Char(' ') + trimmedText(zakaznici, "Prijmeni");
    const QString rc = trimmedText(zakaznici, "Rodne_c");
    const QString id = trimmedText(zakaznici, "ID");
    m_doc.customerName = name;
    m_doc.customerRc = rc;
    m_doc.customerId = id;
}

void ContractDraft::fillCompany(Table& firmy) {
    const QString name = trimmedText(firmy, "Nazev");
    const QString ic = trimmedText(firmy, "IC");
    const QString dic = trimmedText(firmy, "DIC");
    const QString id = trimmedText(firmy, "ID");
    m_doc.companyName = name;
    m_doc.companyIc = ic;
    m_doc.companyDic = dic;
    m_doc.companyId = id;
}

void ContractDraft::emptyCustomer() {
    m_doc.customerName.clear();
    m_doc.customerRc.clear();
    m_doc.customerId.clear();
}

void ContractDraft::emptyCompany() {
    m_doc.companyName.clear();
    m_doc.companyIc.clear();
    m_doc.companyDic.clear();
    m_doc.companyId.clear();
}

void ContractDraft::takeCustomer(Table& zakaznici) {
    const QString discount = orZero(trimmedText(zakaznici, "Sleva_prirazka"));
    fillCustomer(zakaznici);
    if (m_doc.discount == kZero)
        m_doc.discount = discount;
    recompute();
    emit changed();
}

bool ContractDraft::findCustomersCompany(Table& zakaznici, Table& firmy) {
    const QString companyId = trimmedText(zakaznici, "ID_firmy");
    if (companyId.isEmpty())
        return false;
    firmy.setFiltered(false);
    return firmy.locate(QStringLiteral("ID"), companyId);
}

void ContractDraft::takeCompany(Table& firmy) {
    const QString discount = orZero(trimmedText(firmy, "Sleva_prirazka"));
    fillCompany(firmy);
    m_doc.discount = discount;
    recompute();
    emit changed();
}

void ContractDraft::clearCustomer() {
    emptyCustomer();
    emit changed();
}

void ContractDraft::clearCompany() {
    emptyCompany();
    m_doc.discount = kZero;
    recompute();
    emit changed();
}

void ContractDraft::takeGoods(Table& sklad) {
    ContractDocument d = m_doc;
    d.goodsDescription = rawText(sklad, "Popis");
    d.goodsCode = trimmedText(sklad, "Kod");
    d.goodsEvNo = trimmedText(sklad, "Ev_cislo");
    d.accessory = rawText(sklad, "Doplnek");
    d.accessoryRate = orZero(trimmedText(sklad, "Sazba_doplnek"));
    d.rateDay = rawText(sklad, "Sazba_den");
    d.rateWeekend = rawText(sklad, "Sazba_vikend");
    d.rate3d = rawText(sklad, "Sazba_3d");
    d.rate5d = rawText(sklad, "Sazba_5d");
    d.deposit = rawText(sklad, "Kauce");
    d.rateSpecial1 = rawText(sklad, "Sazba_special");
    d.rateSpecial2 = rawText(sklad, "Sazba_special1");
    m_doc = d;
    recompute();
    emit changed();
}

void ContractDraft::clearGoods() {
    for (QString ContractDocument::*text :
         {&ContractDocument::goodsDescription, &ContractDocument::goodsCode,
          &ContractDocument::goodsEvNo, &ContractDocument::accessory, &ContractDocument::rateDay,
          &ContractDocument::rateWeekend, &ContractDocument::rate3d, &ContractDocument::rate5d,
          &ContractDocument::rateSpecial1, &ContractDocument::rateSpecial2,
          &ContractDocument::deposit})
        (m_doc.*text).clear();
    m_doc.accessoryRate = kZero;
    recompute();
    emit changed();
}

// ---- Inputs -------------------------------------------------------------------------------------

void ContractDraft::setText(QString ContractDocument::*text, const QString& value) {
    if (m_doc.*text == value)
        return;
    m_doc.*text = value;
    recompute();
    emit changed();
}

// Parties and goods are identified by trimmed texts, as the registers hold them.
void ContractDraft::setCustomerId(const QString& text) {
    setText(&ContractDocument::customerId, text.trimmed());
}
void ContractDraft::setCustomerName(const QString& text) {
    setText(&ContractDocument::customerName, text.trimmed());
}
void ContractDraft::setCustomerRc(const QString& text) {
    setText(&ContractDocument::customerRc, text.trimmed());
}
void ContractDraft::setCompanyId(const QString& text) {
    setText(&ContractDocument::companyId, text.trimmed());
}
void ContractDraft::setCompanyName(const QString& text) {
    setText(&ContractDocument::companyName, text.trimmed());
}
void ContractDraft::setCompanyIc(const QString& text) {
    setText(&ContractDocument::companyIc, text.trimmed());
}
void ContractDraft::setCompanyDic(const QString& text) {
    setText(&ContractDocument::companyDic, text.trimmed());
}
void ContractDraft::setGoodsCode(const QString& text) {
    setText(&ContractDocument::goodsCode, text.trimmed());
}
void ContractDraft::setGoodsEvNo(const QString& text) {
    setText(&ContractDocument::goodsEvNo, text.trimmed());
}
void ContractDraft::setGoodsDescription(const QString& text) {
    setText(&ContractDocument::goodsDescription, text);
}
void ContractDraft::setRateDay(const QString& text) {
    setText(&ContractDocument::rateDay, text);
}
void ContractDraft::setRateWeekend(const QString& text) {
    setText(&ContractDocument::rateWeekend, text);
}
void ContractDraft::setRate3d(const QString& text) {
    setText(&ContractDocument::rate3d, text);
}
void ContractDraft::setRate5d(const QString& text) {
    setText(&ContractDocument::rate5d, text);
}
void ContractDraft::setRateSpecial1(const QString& text) {
    setText(&ContractDocument::rateSpecial1, text);
}
void ContractDraft::setRateSpecial2(const QString& text) {
    setText(&ContractDocument::rateSpecial2, text);
}
void ContractDraft::setAccessory(const QString& text) {
    setText(&ContractDocument::accessory, text);
}
void ContractDraft::setAccessoryRate(const QString& text) {
    setText(&ContractDocument::accessoryRate, text);
}
void ContractDraft::setDeposit(const QString& text) {
    setText(&ContractDocument::deposit, text);
}
void ContractDraft::setDiscount(const QString& text) {
    setText(&ContractDocument::discount, text);
}
void ContractDraft::setNote(const QString& text) {
    setText(&ContractDocument::note, text);
}
void ContractDraft::setInvoiceNote(const QString& text) {
    setText(&ContractDocument::invoiceNote, text);
}

void ContractDraft::setVatRate(const QString& text) {
    if (text == m_vatText)
        return;
    m_vatText = text;
    m_doc.vatRate = text.trimmed();
    recompute();
    emit changed();
}

void ContractDraft::setDates(const QDateTime& start, const QDateTime& end) {
    if (start == m_doc.start && end == m_doc.end)
        return;
    m_doc.start = start;
    m_doc.end = end;
    m_doc.billingMode = BillingModeCode(billingModeForDates(start, end));
    recompute();
    emit changed();
}

void ContractDraft::setBillingMode(QChar mode) {
    if (mode == m_doc.billingMode)
        return;
    m_doc.billingMode = mode;
    recompute();
    emit changed();
}

void ContractDraft::nextBillingMode() {
    setBillingMode(BillingModeCode(vrn::nextBillingMode(billingModeText())));
}

bool ContractDraft::canEdit(Amount amount) const {
    return amount != Amount::Deposit || !m_invoiceMode;
}

QString ContractDraft::enterAmount(Amount amount, const QString& typed) {
    const AmountInput* input = nullptr;
    for (const AmountInput& a : kAmounts)
        if (a.amount == amount)
            input = &a;
    Q_ASSERT(input);
    if (!canEdit(amount))
        return {};
    QString answer = typed;
    const qsizetype dot = answer.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        answer[dot] = QLatin1Char(',');
    // Rates and the deposit are amounts in Kč, never negative; the discount stays within the
    // customers' and companies' range.
    const QString name = QString::fromUtf8(input->caption);
    double value = 0;
    const bool number = ParseAmount(answer, value);
    QString why;
    if (number)
        why = amount == Amount::Discount ? checkDiscount(name, answer, true)
                                         : checkMoney(name, answer, Sign::NotNegative);
    if (!number || !why.isEmpty())
        return QStringLiteral("Nesprávně zadané číslo - zadání bude ignorováno!") +
               (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why);
    setText(input->text, answer.trimmed());
    return {};
}

void ContractDraft::RecalculatePrice() {
    recompute();
    emit changed();
}

void ContractDraft::recompute() {
    const double start = toDayNumber(m_doc.start);
    const double end = toDayNumber(m_doc.end);
    m_length = FormatDays(end - start) + QStringLiteral(" dní, (") + FormatDuration(end - start) +
               QStringLiteral(").");
    m_doc.billableDays = FormatFixed(CountRentalDays(start, end), 1);
    try {
        const TCena price = documentPrice(m_doc);
        m_doc.price = price.PriceText;
        m_doc.priceBeforeDiscount = priceBeforeDiscountText(price.PriceText, m_doc.discount);
        m_rounding = price.RoundingText;
        m_withVat = price.PriceWithVatText;
    } catch (const Error&) {
        // A rate the billing mode needs is empty or not a number: saving names it.
        m_doc.price = m_doc.priceBeforeDiscount = m_rounding = m_withVat = kZero;
    }
}

// ---- Saving
// ---------------------------------------------------------------------------------------

QString ContractDraft::refusal() const {
    return m_invoiceMode ? checkInvoice(m_doc) : checkNewContract(m_doc);
}

QString ContractDraft::saveQuestion() const {
    if (!m_invoiceMode)
        return QStringLiteral("Opravdu uložit a tisknout smlouvu?");
    return documentQuestion(QStringLiteral("Opravdu uložit a tisknout fakturu?"), m_contract,
                            invoiceNumberFor(m_contract));
}

QString ContractDraft::invoiceNumberProblem() const {
    if (m_contract.isEmpty())
        return QStringLiteral("Nelze zjistit nové číslo faktury, nebude se pokračovat v tisku!");
    if (invoiceNumberFor(m_contract).isEmpty())
        return QStringLiteral("Chyba při úpravě čísla faktury, nebude se pokračovat v tisku!");
    return {};
}

void ContractDraft::storeContract(Database& db, const QString& number, const QString& user,
                                  const QDateTime& now) const {
    Q_ASSERT(!m_invoiceMode);
    storeNewContract(db, number, m_doc, user, now);
}

InvoiceResult ContractDraft::issueInvoice(Database& db, int dueDays, const QString& user,
                                          const QDateTime& now) const {
    Q_ASSERT(m_invoiceMode);
    return vrn::issueInvoice(db, m_contract, m_doc, dueDays, user, now);
}

} // namespace vrn
