// The document page of the contract window: its widgets show a ContractDraft and feed it what
// is chosen, typed and edited; the handlers ask the questions and hand the draft to storing.

#include "contracts/ui/FormSmlouvy.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "contracts/ui/DateField.h"
#include "contracts/ui/ValueLabel.h"
#include "datamodule/DataModule.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/AppWindows.h"
#include "widgets/LabelEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimeEdit>

namespace vrn {

// ---- Document page: the draft and its widgets ---------------------------------------------

namespace {

// A value button of the document page, the text of the draft it shows and the setter it feeds.
struct TextBinding {
    // Pointers to members rather than widgets let one constant table serve whichever window is
    // passed in; the button itself is looked up through this when a row is used.
    ValueButton* TFormSmlouvy::*button;
    QString ContractDocument::*text;
    void (ContractDraft::*set)(const QString&);
};
using D = ContractDocument;
using C = ContractDraft;
// A row ties three things together: the button shown, the text read from the document and the
// setter called on a change. The table has static storage, which bindDraft relies on because its
// handlers keep references to the rows. The billing mode is absent, as its text comes from
// billingModeText and a click steps it on.
const TextBinding kTexts[] = {
    {&TFormSmlouvy::labJmenoZakaznika, &D::customerName, &C::setCustomerName},
    {&TFormSmlouvy::labRCZakaznika, &D::customerRc, &C::setCustomerRc},
    {&TFormSmlouvy::labIDZakaznika, &D::customerId, &C::setCustomerId},
    {&TFormSmlouvy::LabNazevFirmy, &D::companyName, &C::setCompanyName},
    {&TFormSmlouvy::LabICFirmy, &D::companyIc, &C::setCompanyIc},
    {&TFormSmlouvy::labDicFirmy, &D::companyDic, &C::setCompanyDic},
    {&TFormSmlouvy::labIDFirmy, &D::companyId, &C::setCompanyId},
    {&TFormSmlouvy::labPopisZbozi, &D::goodsDescription, &C::setGoodsDescription},
    {&TFormSmlouvy::labKodZbozi, &D::goodsCode, &C::setGoodsCode},
    {&TFormSmlouvy::labEvCislo, &D::goodsEvNo, &C::setGoodsEvNo},
    {&TFormSmlouvy::labSazbaDen, &D::rateDay, &C::setRateDay},
    {&TFormSmlouvy::labSazbaVikend, &D::rateWeekend, &C::setRateWeekend},
    {&TFormSmlouvy::labSazba3D, &D::rate3d, &C::setRate3d},
    {&TFormSmlouvy::labSazba5D, &D::rate5d, &C::setRate5d},
    {&TFormSmlouvy::labSazbaSpec1, &D::rateSpecial1, &C::setRateSpecial1},
    {&TFormSmlouvy::labSazbaSpec2, &D::rateSpecial2, &C::setRateSpecial2},
    {&TFormSmlouvy::labCenaDoplnku, &D::accessoryRate, &C::setAccessoryRate},
    {&TFormSmlouvy::labPopisDop, &D::accessory, &C::setAccessory},
    {&TFormSmlouvy::labSlevaPrirazka, &D::discount, &C::setDiscount},
    {&TFormSmlouvy::labKauce, &D::deposit, &C::setDeposit},
};

} // namespace

// Needs the widgets of the document page to exist, since it connects them through their member
// pointers.
void TFormSmlouvy::bindDraft() {
    // Whatever a value shows is what the draft holds, however it was set.
    for (const TextBinding& b : kTexts)
        connect(this->*b.button, &ValueButton::valueChanged, this, [this, &b](const QString& v) {
            // While showDraft is writing the widgets, m_quiet is set and the change stops here.
            // Otherwise showing the draft would call its setters again, halfway through the
            // refresh.
            if (!m_quiet)
                (m_draft.*b.set)(v);
        });
    // The two notes are edits, not value buttons, so they are connected by hand instead of through
    // kTexts, with the same guard.
    connect(edPoznamka, &TKVBLabelEdit::changed, this, [this](const QString& text) {
        if (!m_quiet)
            m_draft.setNote(text);
    });
    connect(edPoznamkaFakt, &TKVBLabelEdit::changed, this, [this](const QString& text) {
        if (!m_quiet)
            m_draft.setInvoiceNote(text);
    });
    // This closes the circle: a widget feeds a setter, the draft reports the change, and showDraft
    // brings the derived values such as price and length up to date.
    connect(&m_draft, &ContractDraft::changed, this, &TFormSmlouvy::showDraft);
}

// Copies the whole draft into the widgets, inputs first and computed results last. The rollback
// restores the former m_quiet on leaving, so a nested call does not switch the guard off too
// early.
void TFormSmlouvy::showDraft() {
    // Only what differs is set again, so a date or a rate being typed stays as typed.
    const QScopedValueRollback<bool> refreshing(m_quiet, true);
    const ContractDocument& d = m_draft.document();
    for (const TextBinding& b : kTexts)
        (this->*b.button)->setValue(d.*b.text);
    labTypUct->setValue(m_draft.billingModeText());
    // Setting the text of an editable box moves the cursor to its end, so an equal text is left
    // alone while someone types a rate.
    if (EdSazbaDPH->currentText() != m_draft.vatText())
        EdSazbaDPH->setCurrentText(m_draft.vatText());
    // The document holds each end of the rental as one moment, but the page edits it in two
    // widgets; here the date halves are compared, below the time halves.
    const std::pair<DateField*, QDate> dates[] = {{edDatZacPron, d.start.date()},
                                                  {edDatKonPron, d.end.date()}};
    for (const auto& [field, date] : dates)
        if (field->date() != date)
            field->setDate(date);
    const std::pair<QTimeEdit*, QTime> times[] = {{edCasZacPron, d.start.time()},
                                                  {edCasKonPron, d.end.time()}};
    for (const auto& [edit, time] : times)
        if (edit->time() != time)
            edit->setTime(time);
    for (const auto& [edit, text] :
         {std::pair{edPoznamka, d.note}, {edPoznamkaFakt, d.invoiceNote}})
        if (edit->text() != text)
            edit->setText(text);
    // From here on the values are results with no way back into the draft, so they are set without
    // comparing.
    labDobaPron->setValue(m_draft.rentalLength());
    labUctDelka->setValue(d.billableDays);
    labCenaPron->setValue(d.price);
    LabCenaPronNorm->setValue(d.priceBeforeDiscount);
    LabZaokrouhleni->setValue(m_draft.roundingText());
    labVcDPH->setValue(m_draft.priceWithVatText());
}

// Expects the draft to be started or loaded already, because its mode decides the tab title and
// what can be edited.
void TFormSmlouvy::showDocumentPage() {
    const bool invoice = m_draft.InvoiceMode();
    PageControl1->setTabText(PageControl1->indexOf(TabZalSmlouvu),
                             invoice ? QStringLiteral("Tvorba faktury...")
                                     : QStringLiteral("Založení smlouvy"));
    // An invoice closes a rental that has already begun, so its start is locked and the end stays
    // open to change.
    edDatZacPron->setEnabled(!invoice);
    edCasZacPron->setEnabled(!invoice);
    // Both conditions are repeated here because this call replaces the state set when the button
    // was built; without the record tools there is no date picker to open.
    tlVybDatZac->setEnabled(!invoice && m_tools != nullptr);
    showPage(TabZalSmlouvu);
}

void TFormSmlouvy::editValue(ValueButton* label, const QString& caption, const QString& prompt,
                             std::optional<ContractDraft::Amount> amount) {
    // Asked before the input box opens, so nobody types a value into an amount that is locked at
    // the moment.
    if (amount && !m_draft.canEdit(*amount))
        return;
    // The box starts with the value shown and returns the typed text in the same variable.
    QString answer = label->value();
    if (!m_dialogs.inputBox(caption, prompt, answer))
        return;
    if (!amount) {
        m_draft.setAccessory(answer);
        return;
    }
    // An empty answer means the amount was accepted; otherwise it is the text to show to the user.
    const QString refusal = m_draft.enterAmount(*amount, answer);
    if (!refusal.isEmpty())
        m_dialogs.error(refusal);
}

QChar TFormSmlouvy::BillingModeCode() const {
    return m_draft.document().billingMode;
}

void TFormSmlouvy::RecalculatePrice() {
    m_draft.RecalculatePrice();
}

// The check box sits on the register page but governs the start of a new contract and the end
// offered for an invoice alike.
QDateTime TFormSmlouvy::roundedNow() const {
    return documentMoment(m_clock.now(), chZaokrCasy->isChecked());
}

// Serves both dates and both times. The draft gets the two moments together: moving the end from 3
// to 5 March at 10:00 sends the unchanged start along with 5 March 10:00.
void TFormSmlouvy::edDatZacPronChange() {
    if (!m_quiet)
        m_draft.setDates(QDateTime(edDatZacPron->date(), edCasZacPron->time()),
                         QDateTime(edDatKonPron->date(), edCasKonPron->time()));
}

void TFormSmlouvy::labTypUctClick() {
    m_draft.nextBillingMode();
}

void TFormSmlouvy::EdSazbaDPHChange() {
    if (!m_quiet)
        m_draft.setVatRate(EdSazbaDPH->currentText());
}

// ---- New contract -------------------------------------------------------------------------

void TFormSmlouvy::tlNovaSml1Click() {
    const VatRates vat = readVatRates(m_dm.tabSystem, m_dm.LowVatRate, m_dm.HighVatRate);
    {
        // Clearing and filling the box changes its text several times. With its signals blocked,
        // none of these passing texts reaches the draft as a VAT rate.
        const QSignalBlocker quiet(EdSazbaDPH);
        EdSazbaDPH->clear();
        EdSazbaDPH->addItem(QString::number(vat.lower));
        EdSazbaDPH->addItem(QString::number(vat.higher));
        // The index follows the order of adding: with rates 12 and 21, higherChosen selects index
        // 1, which is 21.
        EdSazbaDPH->setCurrentIndex(vat.higherChosen ? 1 : 0);
    }
    m_draft.startNewContract(roundedNow(), vat);
    showDocumentPage();
}

void TFormSmlouvy::tlVyberZakaznikaClick() {
    // An empty question means there is nothing to confirm. The other handlers that choose or clear
    // a party follow the same pattern.
    const QString question = m_draft.questionBefore(ContractDraft::PartyChange::ChooseCustomer);
    if (!question.isEmpty() && m_dialogs.confirm(question) != Yes)
        return;
    auto* w = m_windows ? m_windows->get<TFormZakaznici>() : nullptr;
    if (!w)
        return;
    Table& z = *m_dm.tabZakaznici;
    Table& f = *m_dm.tabFirmy;
    try {
        // A filter left from earlier work could hide the wanted customer, so it goes before the
        // choice.
        z.setFiltered(false);
        if (!w->chooseCustomer())
            return;
        // The window returns just yes or no; the chosen customer is handed over through the
        // customers table itself.
        m_draft.takeCustomer(z);
        // The search has to come first in the condition, because the question reads the company
        // name from the table the search was given. Declining keeps the customer and leaves the
        // company as it was.
        if (ContractDraft::findCustomersCompany(z, f) &&
            m_dialogs.confirm(linkedCompanyQuestion(
                f.field(QStringLiteral("Nazev")).asString().trimmed())) == Yes)
            m_draft.takeCompany(f);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSmlouvy::tlZrusVybZakaznikaClick() {
    const QString question = m_draft.questionBefore(ContractDraft::PartyChange::ClearCustomer);
    if (!question.isEmpty() && m_dialogs.confirm(question) != Yes)
        return;
    m_draft.clearCustomer();
}

void TFormSmlouvy::tlVyberFirmuClick() {
    const QString question = m_draft.questionBefore(ContractDraft::PartyChange::ChooseCompany);
    if (!question.isEmpty() && m_dialogs.confirm(question) != Yes)
        return;
    auto* w = m_windows ? m_windows->get<TFormFirmy>() : nullptr;
    if (!w)
        return;
    Table& f = *m_dm.tabFirmy;
    try {
        f.setFiltered(false);
        // Leaving the window without a choice keeps the present company, though the filter on the
        // companies is gone by then.
        if (w->chooseCompany())
            m_draft.takeCompany(f);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSmlouvy::tlZrusVybFirmuClick() {
    const QString question = m_draft.questionBefore(ContractDraft::PartyChange::ClearCompany);
    if (!question.isEmpty() && m_dialogs.confirm(question) != Yes)
        return;
    m_draft.clearCompany();
}

void TFormSmlouvy::tlVyberZboziClick() {
    if (!m_draft.canChangeGoods())
        return;
    auto* w = m_windows ? m_windows->get<TFormSklad>() : nullptr;
    if (!w)
        return;
    // The goods window refuses an item that is not on stock and tells why.
    if (!w->chooseGoods())
        return;
    Table& s = *m_dm.tabSklad;
    try {
        // The item is taken before the filter is lifted, while the table still stands where the
        // choice left it.
        m_draft.takeGoods(s);
        s.setFiltered(false);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSmlouvy::tlZrusVybZboziClick() {
    if (m_draft.canChangeGoods())
        m_draft.clearGoods();
}

// Tables that are missing or not open are skipped, so this can also be called on the failure
// paths.
void TFormSmlouvy::removeDocumentFilters() {
    for (Table* t : {m_dm.tabSmlouvy, m_dm.tabSklad, m_dm.tabZakaznici, m_dm.tabFirmy})
        if (t && t->isOpen())
            t->setFiltered(false);
}

namespace {
// The register narrowed to the saved document, which its printed form reads.
bool showContractOnly(Table& smlouvy, const QString& number) {
    // The old filter is switched off before its text is replaced. For number 1234 the new one
    // reads Cislo_smlouvy='1234'; a zero bookmark after first() means that no such record was
    // found and nothing is printed.
    smlouvy.setFiltered(false);
    smlouvy.setFilter(QStringLiteral("Cislo_smlouvy='%1'").arg(number));
    smlouvy.setFiltered(true);
    smlouvy.first();
    return smlouvy.bookmark() != 0;
}
} // namespace

void TFormSmlouvy::tlTiskNoveSmlouvyClick() {
    if (m_draft.InvoiceMode())
        IssueInvoice();
    else
        storeContract();
}

bool TFormSmlouvy::commitDates() {
    // When the start is refused, the end is not tried, so the user gets one message at a time.
    return edDatZacPron->commit() && edDatKonPron->commit();
}

void TFormSmlouvy::storeContract() {
    // A typed date may still sit in its field. It has to reach the draft before the refusal check,
    // which would otherwise judge the previous dates.
    if (!commitDates())
        return;
    if (const QString refusal = m_draft.refusal(); !refusal.isEmpty()) {
        m_dialogs.error(refusal);
        return;
    }
    if (m_dialogs.confirm(m_draft.saveQuestion()) != Yes)
        return;
    Database* db = m_dm.database();
    // The number is drawn after the confirmation, so answering no uses none up. With no database
    // the number stays empty and takes the same way out.
    const QString number = db ? m_dm.NextContractNumber() : QString();
    if (number.isEmpty()) {
        m_dialogs.error(
            QStringLiteral("Nelze zjistit nové číslo smlouvy, nebude se pokračovat v tisku!"));
        removeDocumentFilters();
        return;
    }
    try {
        m_draft.storeContract(*db, number, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        // The number was issued and is never issued again: say so, so nobody looks for it.
        reportFailure(QStringLiteral("Chyba při ukládání smlouvy do databáze!"), e);
        m_dialogs.information(QStringLiteral("Číslo smlouvy %1 zůstává nevyužité a nebude znovu "
                                             "přiděleno.")
                                  .arg(number));
        removeDocumentFilters();
        refreshTables();
        return;
    }
    // The contract is stored by now. Trouble with refreshing or printing is therefore reported
    // separately, and the register is shown in either case.
    try {
        refreshTables();
        if (showContractOnly(*m_dm.tabSmlouvy, number) && m_windows)
            print::contract(*m_windows);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    // The register is still narrowed to the one contract for printing; the filter must go before
    // the list is shown again.
    removeDocumentFilters();
    showPage(TabSmlouvy);
    refreshContracts(number);
}

void TFormSmlouvy::tlZrusSmlClick() {
    m_draft.close();
    showPage(TabSmlouvy);
}

// ---- Invoice ------------------------------------------------------------------------------

void TFormSmlouvy::tlUtvorFakturuClick() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() == 0)
        return;
    // The moment is taken once, so the check and the loading work with the same end even if the
    // clock moves on between them.
    const QDateTime end = roundedNow();
    const ContractDraft::InvoiceCheck check = ContractDraft::checkInvoiceOf(t, end);
    if (check.refusal == ContractDraft::Refusal::Finished) {
        // Saying yes narrows the register to contracts that are not finished. Both answers end
        // here, as a finished contract gets no second invoice.
        if (m_dialogs.message(MessageKind::Warning, check.message, Yes | No) == Yes) {
            t.setFilter(QStringLiteral("Ukoncena=False"));
            t.setFiltered(true);
            refreshContracts();
        }
        return;
    }
    if (check.refusal != ContractDraft::Refusal::None) {
        m_dialogs.error(check.message);
        return;
    }
    const QStringList problems =
        m_draft.loadForInvoice(t, *m_dm.tabFirmy, *m_dm.tabZakaznici, *m_dm.tabSklad, end);
    // These problems are told but do not stop the work; the page opens with what could be loaded.
    for (const QString& problem : problems)
        m_dialogs.error(problem);
    showDocumentPage();
}

void TFormSmlouvy::IssueInvoice() {
    // Copied before anything closes the draft, because finish still needs the number to return to
    // that contract in the register.
    const QString number = m_draft.invoicedContract();
    const auto finish = [this, &number] {
        m_draft.close();
        removeDocumentFilters();
        showPage(TabSmlouvy);
        refreshContracts(number);
    };
    // The document is checked before any question; the page stays open to mend it.
    if (!commitDates())
        return;
    if (const QString refusal = m_draft.refusal(); !refusal.isEmpty()) {
        m_dialogs.error(refusal);
        return;
    }
    // Unlike a new contract, where no keeps the page open, declining here gives the invoice up and
    // returns to the register.
    if (m_dialogs.confirm(m_draft.saveQuestion()) != Yes) {
        finish();
        return;
    }
    int dueDays = 0;
    // Repeats until the answer is a usable number of days. Cancelling counts as 0, which the
    // prompt describes as cash, so it does not abandon the invoice.
    for (;;) {
        QString answer = QString::number(m_dm.DefaultDueDays);
        if (!m_dialogs.inputBox(QStringLiteral("Splatnost faktury..."),
                                QStringLiteral("Zadejte splatnost faktury (0 hotově):"), answer))
            answer = QStringLiteral("0");
        if (const std::optional<int> days = parseDueDays(answer)) {
            dueDays = *days;
            break;
        }
        m_dialogs.error(dueDaysRefusal());
    }
    if (const QString problem = m_draft.invoiceNumberProblem(); !problem.isEmpty()) {
        m_dialogs.error(problem);
        finish();
        return;
    }
    Database* db = m_dm.database();
    InvoiceResult result;
    try {
        // Thrown inside the block so that a missing database ends in the same message and cleanup
        // as a failed save.
        if (!db)
            throw Error(QStringLiteral("Databáze není připojena."));
        result = m_draft.issueInvoice(*db, dueDays, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        reportFailure(
            QStringLiteral("Chyba při ukládání změn ve smlouvě (při ukončování faktury)!"), e);
        refreshTables();
        finish();
        return;
    }
    // The invoice has been issued at this point; warnings are shown and printing goes on.
    for (const QString& warning : result.warnings)
        m_dialogs.error(warning);
    try {
        refreshTables();
        if (showContractOnly(*m_dm.tabSmlouvy, number) && m_windows)
            print::invoice(*m_windows);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    finish();
}

} // namespace vrn
