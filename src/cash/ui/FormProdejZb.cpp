/*
 * Books a counter sale into the cash book from a description, a price and one of two VAT rates.
 * Each show event reloads the rates and empties the inputs, so nothing carries over from the
 * previous sale. The net and gross price fields recompute each other through their change signals,
 * with two flags stopping the echo. A scanned goods code fills in the description and leaves the
 * price to the user. The sale button validates the net price and the description, books them with
 * the chosen rate and closes the dialog.
 */
#include "cash/ui/FormProdejZb.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/InputRules.h"
#include "base/Money.h"
#include "cash/CashBook.h"
#include "datamodule/DataModule.h"
#include "registers/GoodsBarcode.h"
#include "settings/BarcodeSettings.h"
#include "widgets/FormInfo.h"
#include "widgets/ScanDetector.h"
#include "widgets/WindowPlacementUi.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Prodej zboží");

// A rate of the settings: a whole number of percent held as text.
bool rateOf(const QString& text, int& out) {
    // Accepts 0 to 99 with surrounding spaces: " 21 " gives 21, while "21.5" and "100" are
    // refused. On refusal out is left untouched, which lets callers preload it with a fallback.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && v >= 0 && v < 100)
        out = v;
    return ok && v >= 0 && v < 100;
}
} // namespace

TFormProdejZb::TFormProdejZb(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                             QWidget* parent)
    : QDialog(parent), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_setup(setup) {
    setObjectName(QStringLiteral("FormProdejZb"));
    setWindowTitle(QStringLiteral("Prodej zboží..."));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    auto* labPopis = new QLabel(QStringLiteral("Popis zboží:"), this);
    EdPopisZb = new QLineEdit(this);
    EdPopisZb->setObjectName(QStringLiteral("EdPopisZb"));
    // QLineEdit applies this limit to setText as well, so a longer description from a scan is cut
    // to 50 characters.
    EdPopisZb->setMaxLength(50);
    labPopis->setBuddy(EdPopisZb);
    EdPopisZb->setAccessibleName(labPopis->text());
    layout->addWidget(labPopis);
    layout->addWidget(EdPopisZb);

    auto* prices = new QFormLayout;
    auto price = [&](const char* name, const QString& caption) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        label->setBuddy(edit);
        edit->setAccessibleName(caption);
        prices->addRow(label, edit);
        return edit;
    };
    edCena = price("edCena", QStringLiteral("Prodejní cena bez DPH:"));
    edVcDPH = price("edVcDPH", QStringLiteral("Prodejní cena s DPH:"));
    layout->addLayout(prices);

    auto* rates = new QHBoxLayout;
    DPH1 = new QRadioButton(this);
    DPH1->setObjectName(QStringLiteral("DPH1"));
    DPH2 = new QRadioButton(this);
    DPH2->setObjectName(QStringLiteral("DPH2"));
    auto* group = new QButtonGroup(this);
    group->addButton(DPH1);
    group->addButton(DPH2);
    rates->addWidget(DPH1);
    rates->addWidget(DPH2);
    rates->addStretch(1);
    layout->addLayout(rates);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Prodat zboží"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a QDialog are auto-default, so without this Enter in an input field could
    // press the button and book the sale.
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Zavřít"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    // textChanged also fires when code sets the text, so each price handler sees the other's
    // writes and needs the guard flags.
    connect(edCena, &QLineEdit::textChanged, this, &TFormProdejZb::edCenaChange);
    connect(edVcDPH, &QLineEdit::textChanged, this, &TFormProdejZb::edVcDPHChange);
    // A new rate keeps the price with VAT and recomputes the price without it.
    connect(DPH1, &QRadioButton::clicked, this, &TFormProdejZb::edVcDPHChange);
    // The clicked signal comes from the user, not from setChecked, so selecting the default rate
    // in prepare starts no recomputation.
    connect(DPH2, &QRadioButton::clicked, this, &TFormProdejZb::edVcDPHChange);
    connect(Button1, &QPushButton::clicked, this, &TFormProdejZb::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    m_scanner = new ScanDetector(this);
    m_scanner->setInterval(BarcodeSettings::load(dm.ProgramDir).scanInterval);
    // Uses the same parse as scanned(), so the detector and the handler agree on what a goods code
    // looks like.
    m_scanner->setCodeForm(
        [](const QString& code) { return GoodsBarcode::parse(code).has_value(); });
    connect(m_scanner, &ScanDetector::scanned, this, &TFormProdejZb::scanned);

    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection, false);
}

TFormProdejZb::~TFormProdejZb() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection, false);
}

void TFormProdejZb::readRates() {
    // The data module's rates stand in for settings that hold no whole number.
    m_lower = m_dm.LowVatRate;
    // Both rates are preloaded from the data module; rateOf replaces each one separately when its
    // setting is valid. An error while reading is swallowed, and values already taken over stay in
    // force.
    m_higher = m_dm.HighVatRate;
    QString defaultText;
    Table* system = m_dm.tabSystem;
    try {
        if (system && system->isOpen() && !system->isEmpty()) {
            system->first();
            rateOf(system->field(QStringLiteral("Nizsi_DPH")).asString(), m_lower);
            rateOf(system->field(QStringLiteral("Vyzsi_DPH")).asString(), m_higher);
            defaultText = system->field(QStringLiteral("Vych_DPH")).asString();
        }
    } catch (const Error&) {
    }
    // The higher rate is the default unless Vych_DPH holds a valid one. With rates 12 and 21, the
    // text "12" gives 12 and "abc" leaves 21.
    m_default = m_higher;
    rateOf(defaultText, m_default);
}

void TFormProdejZb::prepare() {
    // Must come first, because the captions and the selection below use the rates it loads.
    readRates();
    EdPopisZb->clear();
    // Clearing a filled net price fires edCenaChange, which rewrites the gross field; that is why
    // edVcDPH is not cleared here.
    edCena->clear();
    DPH1->setText(QStringLiteral("DPH %1%").arg(m_lower));
    DPH2->setText(QStringLiteral("DPH %1%").arg(m_higher));
    // A default that equals neither rate, such as 15 with rates 12 and 21, selects the higher one.
    if (m_default == m_lower)
        DPH1->setChecked(true);
    else
        DPH2->setChecked(true);
    EdPopisZb->setFocus();
}

void TFormProdejZb::scanned(const QString& code) {
    // A code that does not parse, a missing database and a code without an item all end with item
    // empty and are refused alike. A database error is reported instead; in none of these cases
    // are the inputs changed.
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
    EdPopisZb->setText(item->description);
    // The price does not come from the item, so the cursor moves to where it has to be typed.
    edCena->setFocus();
}

void TFormProdejZb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    prepare();
}

int TFormProdejZb::chosenRate() const {
    // If neither button is checked, the higher rate applies.
    return DPH1->isChecked() ? m_lower : m_higher;
}

void TFormProdejZb::edCenaChange() {
    // While the gross handler is writing the net field, this call is just its echo and must stop.
    // Otherwise the gross price being typed would be overwritten by one computed back from the net
    // price.
    if (m_writingGross)
        return;
    // Typing a net price sets m_writingNet, then setText fires edVcDPHChange, which sees the flag
    // and returns. The rollback clears it again when the handler ends.
    const QScopedValueRollback<bool> writing(m_writingNet, true);
    edVcDPH->setText(saleGrossText(edCena->text(), chosenRate()));
}

void TFormProdejZb::edVcDPHChange() {
    if (m_writingNet)
        return;
    const QScopedValueRollback<bool> writing(m_writingGross, true);
    edCena->setText(saleNetText(edVcDPH->text(), chosenRate()));
}

// Checks the price, then the description; a failed check reports, moves the focus to the field
// concerned and keeps the dialog open.
void TFormProdejZb::Button1Click() {
    // The net price is what gets checked and booked; the gross field serves for entry and display
    // only.
    const QString price = edCena->text().trimmed();
    // A price is an amount in Kč: hellers at most (a negative one books a return).
    const bool number = Money::parse(price, AmountSyntax::Decimal).has_value();
    // checkMoney runs only on a text that is a number. For anything else why stays empty and the
    // message carries no detail.
    const QString why =
        number ? checkMoney(QStringLiteral("Prodejní cena bez DPH"), price) : QString();
    if (!number || !why.isEmpty()) {
        m_dialogs.error(QStringLiteral("Nesprávně zadaná suma opravte zadání!") +
                        (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
        edCena->setFocus();
        return;
    }
    if (EdPopisZb->text().trimmed().isEmpty()) {
        m_dialogs.error(QStringLiteral("Doplňte popis prodaného zboží!"));
        EdPopisZb->setFocus();
        return;
    }
    CashEntry entry;
    entry.document = QStringLiteral("PRODEJ");
    entry.type = QStringLiteral("Prodej");
    entry.amount = price;
    entry.note = EdPopisZb->text();
    // The rate is booked as text, for example "21", next to the net amount.
    entry.vatRate = QString::number(chosenRate());
    try {
        bookCashEntry(*m_dm.tabKasa, entry, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        m_dialogs.error(QStringLiteral("Chyba při ukládání dat do pokladny!\r\r") + e.message());
        // A failed booking closes the dialog as rejected, and the next showing starts with empty
        // inputs, so the sale must be entered again.
        reject();
        return;
    }
    accept();
}

} // namespace vrn
