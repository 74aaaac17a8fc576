#include "contracts/ui/FormSmlouvy.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/ErrorReport.h"
#include "base/IniFile.h"
#include "base/SafeFile.h"
#include "contracts/ui/FormFiltrSmluv.h"
#include "contracts/ui/ValueLabel.h"
#include "datamodule/DataModule.h"
#include "registers/GoodsBarcode.h"
#include "registers/RegisterRules.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "reports/Isdoc.h"
#include "reports/ui/PrintCalls.h"
#include "settings/BarcodeSettings.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/RecordTools.h"
#include "widgets/ScanDetector.h"
#include "widgets/WindowPlacementUi.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vrn {

namespace {

const QString kSection = QStringLiteral("Smlouvy a faktury");
const QString kWindowHint = QStringLiteral("Zpracování smluv a faktur");

bool is(const QString& field, const char* name) {
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString trimmedText(Table& t, const char* field) {
    return t.field(QString::fromLatin1(field)).asString().trimmed();
}

} // namespace

TFormSmlouvy::TFormSmlouvy(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                           AppWindows* windows, RecordTools* tools, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_setup(setup),
      m_windows(windows), m_tools(tools) {
    setObjectName(QStringLiteral("FormSmlouvy"));
    setWindowTitle(QStringLiteral("Smlouvy a faktury..."));
    setAccessibleName(windowTitle());
    setToolTip(kWindowHint);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    buildRegister();
    buildDocument();
    bindDraft();
    showPage(TabSmlouvy);

    m_scrollHandler = dm.tabSmlouvy->addAfterScroll([this](Table&) { fillDetail(); });
    m_scanner = new ScanDetector(this);
    m_scanner->setInterval(BarcodeSettings::load(dm.ProgramDir).scanInterval);
    m_scanner->setCodeForm(
        [](const QString& code) { return GoodsBarcode::parse(code).has_value(); });
    connect(m_scanner, &ScanDetector::scanned, this, &TFormSmlouvy::scanned);

    resizeToContents(this, QSize(736, 485));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormSmlouvy::~TFormSmlouvy() {
    // The draft goes before the widgets, which may still signal while they go.
    m_quiet = true;
    if (m_dm.tabSmlouvy)
        m_dm.tabSmlouvy->removeAfterScroll(m_scrollHandler);
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

// ---- Register page ------------------------------------------------------------------------

QString TFormSmlouvy::detailText(const QString& field) const {
    QWidget* w = detailOf(field);
    if (auto* l = qobject_cast<ValueLabel*>(w))
        return l->value();
    if (auto* b = qobject_cast<ValueButton*>(w))
        return b->value();
    return {};
}

void TFormSmlouvy::fillDetail() {
    Table& t = *m_dm.tabSmlouvy;
    const bool has = t.isOpen() && t.bookmark() != 0;
    for (auto it = m_detail.cbegin(); it != m_detail.cend(); ++it) {
        QString text;
        if (has)
            if (Field* f = t.findField(it.key()))
                text = f->displayText();
        if (auto* l = qobject_cast<ValueLabel*>(it.value()))
            l->setValue(text);
        else if (auto* b = qobject_cast<ValueButton*>(it.value()))
            b->setValue(text);
    }
}

void TFormSmlouvy::updateOverdue() {
    qint64 overdue = 0;
    try {
        if (Database* db = m_dm.database())
            overdue = countOverdueContracts(*db, m_clock.now());
    } catch (const Error&) {
        labPoTerminu->clear();
        return;
    }
    labPoTerminu->setText(QStringLiteral("Po termínu: %1").arg(overdue));
    labPoTerminu->setAccessibleName(labPoTerminu->text());
}

void TFormSmlouvy::refreshContracts(const QString& currentNumber) {
    Table& t = *m_dm.tabSmlouvy;
    try {
        t.refresh();
        if (!currentNumber.isEmpty() && !t.locate(QStringLiteral("Cislo_smlouvy"), currentNumber)) {
            // A filter may hide it now; the register then starts at the top.
            t.first();
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    GridSmluv->tableModel()->reload();
    fillDetail();
    updateOverdue();
}

void TFormSmlouvy::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window is no new showing: a document being written stays open.
    if (event->spontaneous())
        return;
    showPage(TabSmlouvy);
    openInCreationOrder();
    fillDetail();
    updateOverdue();
}

void TFormSmlouvy::openInCreationOrder() {
    // The data module keeps Smlouvy on the index of the numbers; the register shows the order
    // of creation, so its last record is the newest contract. The current record stays.
    Table& t = *m_dm.tabSmlouvy;
    try {
        if (t.isOpen())
            t.setIndexName(contractRegisterIndex(QStringLiteral("Cislo_smlouvy")));
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSmlouvy::showOnCurrentContract() {
    showPage(TabSmlouvy);
    show();
    raise();
    activateWindow();
    fillDetail();
}

QString TFormSmlouvy::openContractOf(const GoodsBarcode& key) {
    Table& t = *m_dm.tabSmlouvy;
    const QString filter = t.filter();
    const bool filtered = t.filtered();
    QString number;
    try {
        t.setFiltered(false);
        t.setFilter(QStringLiteral("Kod='%1' AND Ev_cislo='%2' AND Ukoncena=False")
                        .arg(key.code)
                        .arg(key.evidenceNumber));
        t.setFiltered(true);
        t.first();
        if (t.bookmark() != 0)
            number = t.field(QStringLiteral("Cislo_smlouvy")).asString().trimmed();
        t.setFiltered(false);
        t.setFilter(filter);
        t.setFiltered(filtered);
        // The register keeps its filter unless the filter hides the contract.
        if (!number.isEmpty() && !t.locate(QStringLiteral("Cislo_smlouvy"), number)) {
            t.setFiltered(false);
            t.locate(QStringLiteral("Cislo_smlouvy"), number);
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        number.clear();
    }
    GridSmluv->tableModel()->reload();
    fillDetail();
    return number;
}

void TFormSmlouvy::takeScannedGoods(const GoodsBarcode& key) {
    Table& s = *m_dm.tabSklad;
    try {
        s.setFiltered(false);
        if (key.locate(s))
            m_draft.takeGoods(s);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSmlouvy::scanned(const QString& code) {
    const std::optional<GoodsBarcode> key = GoodsBarcode::parse(code);
    std::optional<GoodsBarcode::Item> item;
    try {
        if (key && m_dm.database())
            item = key->find(*m_dm.database());
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    if (!item)
        return refuseScannedCode(m_dialogs, code);
    const QString named = QStringLiteral("%1 (%2)").arg(key->text(), item->description);
    const bool onStock = item->position == positionOnStock();
    if (PageControl1->currentWidget() == TabZalSmlouvu) {
        if (!m_draft.canChangeGoods())
            return refuseScan(m_dialogs, QStringLiteral("Zboží fakturované smlouvy nelze změnit."));
        if (!onStock)
            return refuseScan(
                m_dialogs,
                QStringLiteral("Zboží %1 není na skladě - nelze je tedy zapůjčit!").arg(named));
        takeScannedGoods(*key);
        return;
    }
    const QString number = openContractOf(*key);
    if (!number.isEmpty()) {
        if (m_dialogs.confirm(QStringLiteral("Zboží %1 je zapůjčeno na smlouvu %2.\n"
                                             "Vytvořit novou fakturu (vrácení zboží)?")
                                  .arg(named, number)) == Yes)
            tlUtvorFakturuClick();
        return;
    }
    if (onStock) {
        if (m_dialogs.confirm(
                QStringLiteral("Zboží %1 je na skladě.\nVytvořit s ním novou smlouvu?")
                    .arg(named)) == Yes) {
            tlNovaSml1Click();
            takeScannedGoods(*key);
        }
        return;
    }
    refuseScan(m_dialogs, QStringLiteral("Zboží %1 nemá otevřenou smlouvu a není na skladě "
                                         "(poloha: %2).")
                              .arg(named, item->position));
}

void TFormSmlouvy::showPage(QWidget* page) {
    // Only the tab of the page in use is shown.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSmlouvy), page == TabSmlouvy);
    PageControl1->setTabVisible(PageControl1->indexOf(TabZalSmlouvu), page == TabZalSmlouvu);
    PageControl1->setCurrentWidget(page);
}

void TFormSmlouvy::GridSmluvTitleClick(const QString& field) {
    try {
        m_dm.tabSmlouvy->setIndexName(contractRegisterIndex(field));
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

bool TFormSmlouvy::showCustomerDetail(const QVariant& id, bool unfilter) {
    auto* w = m_windows ? m_windows->get<TFormZakaznici>() : nullptr;
    Table& z = *m_dm.tabZakaznici;
    try {
        if (unfilter)
            z.setFiltered(false);
        if (!w || id.toString().trimmed().isEmpty() || !z.locate(QStringLiteral("ID"), id))
            return false;
    } catch (const Error&) {
        return false;
    }
    w->PageControl1->setCurrentWidget(w->TabDetail);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool TFormSmlouvy::showCompanyDetail(const QVariant& id) {
    auto* w = m_windows ? m_windows->get<TFormFirmy>() : nullptr;
    bool ok = false;
    const qint64 value = id.toString().trimmed().toLongLong(&ok);
    return w && ok && w->showCompany(value);
}

bool TFormSmlouvy::showGoodsDetail(const QString& code, const QString& evNo, bool unfilter) {
    auto* w = m_windows ? m_windows->get<TFormSklad>() : nullptr;
    Table& s = *m_dm.tabSklad;
    try {
        if (unfilter) {
            s.setFiltered(false);
            s.first();
        }
        if (!w || code.trimmed().isEmpty() ||
            !s.locate({QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                      {code.trimmed(), evNo.trimmed()}))
            return false;
    } catch (const Error&) {
        return false;
    }
    w->PageControl1->setCurrentWidget(w->TabDetail);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void TFormSmlouvy::GridSmluvCellClick(const QString& field) {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() == 0)
        return;
    if (is(field, "Kod") || is(field, "Ev_cislo") || is(field, "Popis")) {
        showGoodsDetail(t.field(QStringLiteral("Kod")).asString(),
                        t.field(QStringLiteral("Ev_cislo")).asString(), true);
    } else if (is(field, "RC") || is(field, "Cele_jmeno")) {
        showCustomerDetail(t.field(QStringLiteral("ID_zakaznika")).value(), true);
    } else if (is(field, "IC") || is(field, "DIC") || is(field, "Nazev_firmy")) {
        if (t.field(QStringLiteral("ID_firmy")).asString().trimmed().isEmpty()) {
            m_dialogs.information(QStringLiteral("Firma nebyla do smlouvy zadána!\rBude možno ji "
                                                 "dodefinovat při tvorbě faktury."));
            return;
        }
        showCompanyDetail(t.field(QStringLiteral("ID_firmy")).value());
    }
}

void TFormSmlouvy::DBText5Click() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() != 0)
        showCustomerDetail(t.field(QStringLiteral("ID_zakaznika")).value(), false);
}

void TFormSmlouvy::DBText7Click() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() == 0)
        return;
    // The company texts keep the companies' filter: look it up in the view as it stands.
    auto* w = m_windows ? m_windows->get<TFormFirmy>() : nullptr;
    const QString id = t.field(QStringLiteral("ID_firmy")).asString().trimmed();
    Table& f = *m_dm.tabFirmy;
    try {
        if (!w || id.isEmpty() || !f.locate(QStringLiteral("ID"), id))
            return;
    } catch (const Error&) {
        return;
    }
    w->PageControl1->setCurrentWidget(w->TabDetail);
    w->show();
    w->raise();
    w->activateWindow();
}

void TFormSmlouvy::DBText10Click() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() != 0)
        showGoodsDetail(t.field(QStringLiteral("Kod")).asString(),
                        t.field(QStringLiteral("Ev_cislo")).asString(), false);
}

void TFormSmlouvy::tlHledatClick() {
    if (m_tools)
        m_tools->searchTable(*m_dm.tabSmlouvy);
}

void TFormSmlouvy::tlSeznamSmluvClick() {
    if (m_windows)
        print::contractList(*m_windows);
}

void TFormSmlouvy::tlFiltrovaniClick() {
    auto* w = m_windows ? m_windows->get<TFormFiltrSmluv>() : nullptr;
    if (!w)
        return;
    w->openFromRegister();
    refreshContracts();
}

void TFormSmlouvy::tlKopieSmlouvyClick() {
    if (m_windows)
        print::contractCopy(*m_windows);
    refreshContracts();
}

void TFormSmlouvy::tlKopieFakturyClick() {
    if (m_windows)
        print::invoiceCopy(*m_windows);
    refreshContracts();
}

void TFormSmlouvy::tlIsdocClick() {
    QString error;
    QString number;
    const QByteArray document = currentIsdoc(m_dm, error, &number);
    if (document.isEmpty()) {
        m_dialogs.error(error);
        return;
    }
    const QString path = m_dialogs.saveFileName(
        QStringLiteral("Uložit fakturu %1 ve formátu ISDOC").arg(number),
        QDir::home().filePath(isdocFileName(number)), QStringLiteral("Faktura ISDOC (*.isdoc)"));
    if (path.isEmpty())
        return;
    if (!saveFileContents(path, document, &error))
        m_dialogs.error(error);
}

// ---- Payment, storno, changes -------------------------------------------------------------

// A failed operation: its detail goes to the error log, its message to the user.
void TFormSmlouvy::reportFailure(const QString& message, const Error& e) {
    if (!e.detail().isEmpty())
        appendErrorLog(m_dm.ProgramDir,
                       message + QLatin1Char('\n') + e.message() + QLatin1Char('\n') + e.detail());
    // The operations head their own failures with the same words; say them once.
    m_dialogs.error(e.message().startsWith(message) ? e.message()
                                                    : message + QLatin1Char('\r') + e.message());
}

// Everything the contract operations wrote went past these cursors: they read afresh.
void TFormSmlouvy::refreshTables() {
    for (Table* t :
         {m_dm.tabSmlouvy, m_dm.tabSklad, m_dm.tabKasa, m_dm.tabZakaznici, m_dm.tabFirmy}) {
        try {
            if (t && t->isOpen())
                t->refresh();
        } catch (const Error&) {
            // A table another window is editing shows the new data once that edit ends.
        }
    }
}

bool TFormSmlouvy::currentContract(QString& number) {
    Table& t = *m_dm.tabSmlouvy;
    if (!t.isOpen() || t.bookmark() == 0)
        return false;
    number = trimmedText(t, "Cislo_smlouvy");
    return true;
}

QString TFormSmlouvy::currentDocumentQuestion(const QString& question) {
    Table& t = *m_dm.tabSmlouvy;
    return documentQuestion(question, trimmedText(t, "Cislo_smlouvy"),
                            trimmedText(t, "Cislo_faktury"));
}

void TFormSmlouvy::tlZaplacenaClick() {
    QString number;
    if (!currentContract(number))
        return;
    Table& t = *m_dm.tabSmlouvy;
    const auto offerUnpaid = [this, &t](const QString& question) {
        if (m_dialogs.message(MessageKind::Warning, question, Yes | No) != Yes)
            return;
        t.setFilter(QStringLiteral("Ukoncena=True AND Zaplacena=False"));
        t.setFiltered(true);
        refreshContracts();
    };
    if (!t.field(QStringLiteral("Ukoncena")).asBoolean()) {
        offerUnpaid(QStringLiteral("Tato smlouva ještě nebyla ukončena - vyfiltrovat ukončené a "
                                   "nezaplacené?"));
        return;
    }
    if (t.field(QStringLiteral("Zaplacena")).asBoolean()) {
        offerUnpaid(QStringLiteral("Tato faktura již byla zaplacena - vyfiltrovat ukončené a "
                                   "nezaplacené?"));
        return;
    }
    if (m_dialogs.confirm(currentDocumentQuestion(
            QStringLiteral("Opravdu byla vybraná faktura zaplacena?"))) != Yes)
        return;
    try {
        markInvoicePaid(*m_dm.database(), number, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        reportFailure(QStringLiteral("Chyba při zápisu tržby do pokladny!"), e);
    }
    refreshTables();
    refreshContracts(number);
}

void TFormSmlouvy::tlHistorieClick() {
    QString number;
    if (showHistory && currentContract(number))
        showHistory(number);
}

void TFormSmlouvy::tlStornoClick() {
    QString number;
    if (!currentContract(number))
        return;
    Table& t = *m_dm.tabSmlouvy;
    if (t.field(QStringLiteral("DPH")).asInteger() < 0) {
        m_dialogs.error(QStringLiteral("Tato smlouva již byla stornována!"));
        return;
    }
    if (m_dialogs.message(
            MessageKind::Warning,
            currentDocumentQuestion(QStringLiteral("Opravdu stornovat vybraný doklad?")),
            Yes | No) != Yes)
        return;
    bool done = true;
    try {
        cancelContract(*m_dm.database(), number, m_dm.CurrentUserName);
    } catch (const Error& e) {
        done = false;
        reportFailure(
            QStringLiteral("Chyba při stornování smlouvy - opakujte operaci později prosím!"), e);
    }
    refreshTables();
    refreshContracts(number);
    if (done)
        m_dialogs.information(QStringLiteral("Storno dokladu bylo dokončeno!"));
}

void TFormSmlouvy::tlZMZakaznikaClick() {
    QString number;
    if (!currentContract(number))
        return;
    auto* w = m_windows ? m_windows->get<TFormZakaznici>() : nullptr;
    if (!w)
        return;
    Table& t = *m_dm.tabSmlouvy;
    Table& z = *m_dm.tabZakaznici;
    const QString oldName = t.field(QStringLiteral("Cele_jmeno")).asString();
    std::optional<qint64> customer;
    std::optional<qint64> company;
    try {
        z.setFiltered(false);
        const QString id = trimmedText(t, "ID_zakaznika");
        if (!id.isEmpty())
            z.locate(QStringLiteral("ID"), id);
        customer = w->chooseCustomer();
        if (!customer)
            return;
        const QString question =
            QStringLiteral("Změnit zákazníka \"%1\" za \"%2 %3\"?")
                .arg(oldName, trimmedText(z, "Jmeno"), trimmedText(z, "Prijmeni"));
        if (m_dialogs.message(MessageKind::Warning, currentDocumentQuestion(question), Yes | No) !=
            Yes)
            return;
        const QString companyId = trimmedText(z, "ID_firmy");
        if (!companyId.isEmpty()) {
            Table& f = *m_dm.tabFirmy;
            f.setFiltered(false);
            if (f.locate(QStringLiteral("ID"), companyId) &&
                m_dialogs.confirm(
                    currentDocumentQuestion(linkedCompanyQuestion(trimmedText(f, "Nazev")))) == Yes)
                company = f.field(QStringLiteral("ID")).asInteger();
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    try {
        changeContractCustomer(*m_dm.database(), number, *customer, company);
    } catch (const Error& e) {
        reportFailure(QStringLiteral("Chyba při změně zákazníka!"), e);
    }
    refreshTables();
    refreshContracts(number);
}

void TFormSmlouvy::tlZMFirmuClick() {
    QString number;
    if (!currentContract(number))
        return;
    if (m_dialogs.confirm(currentDocumentQuestion(
            QStringLiteral("Opravdu změnit firmu u vybrané smlouvy (faktury)?"))) != Yes)
        return;
    auto* w = m_windows ? m_windows->get<TFormFirmy>() : nullptr;
    if (!w)
        return;
    Table& t = *m_dm.tabSmlouvy;
    Table& f = *m_dm.tabFirmy;
    std::optional<qint64> company;
    try {
        f.setFiltered(false);
        const QString id = trimmedText(t, "ID_firmy");
        if (!id.isEmpty())
            f.locate(QStringLiteral("ID"), id);
        company = w->chooseCompany();
        if (!company)
            return;
        const QString question =
            QStringLiteral("Změnit firmu \"%1\" za \"%2\"?")
                .arg(t.field(QStringLiteral("Nazev_firmy")).asString(), trimmedText(f, "Nazev"));
        if (m_dialogs.message(MessageKind::Warning, currentDocumentQuestion(question), Yes | No) !=
            Yes)
            return;
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    try {
        changeContractCompany(*m_dm.database(), number, *company);
    } catch (const Error& e) {
        reportFailure(QStringLiteral("Chyba při změně zákazníka!"), e);
    }
    refreshTables();
    refreshContracts(number);
}

} // namespace vrn
