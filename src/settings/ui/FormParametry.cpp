/*
 * Builds the parameters window with its four tabs and moves values between its fields, two ini
 * files, the single System record and the copies kept in the data module. Opening fills the fields
 * from the files and the record and then refreshes the copies from the fields. Saving goes the
 * other way for all tabs at once, refreshes the copies again and warns about texts that had to be
 * replaced by a fallback. The fields are therefore the common source: the copies are taken from
 * them and not from the record, so the fields must be filled before the copies are refreshed.
 */
#include "settings/ui/FormParametry.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "settings/BackupSettings.h"
#include "settings/BarcodeSettings.h"
#include "settings/ui/ServerConnectionDialog.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/LabelEdit.h"
#include "widgets/ScanDetector.h"
#include "widgets/WindowPlacementUi.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vrn {

namespace {

// Names the section of the setup file under which this window's placement is read and written, so
// changing it loses the stored place.
const QString kSection = QStringLiteral("Parametry programu");
// These two texts are data, not just captions: they are written to Platce_DPH and compared when
// the record is read, so a changed spelling would make existing records read as not ticked.
const QString kVatPayer = QStringLiteral("plátce DPH");
const QString kNoVatPayer = QStringLiteral("neplátce DPH");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// A whole number typed into a field, or nothing.
std::optional<int> wholeNumber(const QString& text) {
    // Spaces around the number are accepted, so " 14 " gives 14. An empty text, "14.5" and a
    // number too large for int such as "3000000000" all give nothing, which lets callers treat
    // them alike.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// The two buttons at the foot of every page.
QHBoxLayout* footer(QPushButton* save, QPushButton* close) {
    // The stretch comes first and pushes the buttons to the right. A null save button is allowed
    // and leaves only the closing one, as on the server page.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (save)
        row->addWidget(save);
    row->addWidget(close);
    return row;
}

} // namespace

// The data module, the dialogs, the clock and the setup file are borrowed and must outlive the
// window; the setup file is used once more in the destructor. It may be null, and then the
// placement is neither restored nor saved.
TFormParametry::TFormParametry(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                               QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_setup(setup) {
    setObjectName(QStringLiteral("FormParametry"));
    setWindowTitle(QStringLiteral("Parametry..."));
    setToolTip(QStringLiteral("Nastavení parametrů programu"));
    auto* layout = new QVBoxLayout(this);
    Zalozky = new QTabWidget(this);
    Zalozky->setObjectName(QStringLiteral("Zalozky"));
    Zalozky->setAccessibleName(windowTitle());
    layout->addWidget(Zalozky);

    // The limit is the greatest number of characters the field accepts, not a range of values.
    // Ranges are checked at saving, so a two-digit margin field can still hold 99 although 30 is
    // the largest margin.
    auto labelled = [](QWidget* page, const char* name, const QString& caption, int limit) {
        auto* e = new TKVBLabelEdit(caption, page);
        e->setObjectName(QString::fromLatin1(name));
        e->setLabelWidth(150);
        e->setMaxLength(limit);
        return e;
    };

    // Page "Parametry firmy".
    auto* firma = new QWidget;
    firma->setObjectName(QStringLiteral("tsFirma"));
    auto* firmaLayout = new QVBoxLayout(firma);
    edNazevFirmy = labelled(firma, "edNazevFirmy", QStringLiteral("Název firmy: "), 100);
    edUliceCPFirmy = labelled(firma, "edUliceCPFirmy", QStringLiteral("Ulice a ČP: "), 40);
    edObecFirmy = labelled(firma, "edObecFirmy", QStringLiteral("Obec: "), 40);
    edPSCFirmy = labelled(firma, "edPSCFirmy", QStringLiteral("PSČ: "), 6);
    edICFirmy = labelled(firma, "edICFirmy", QStringLiteral("IČ: "), 8);
    edDICFirmy = labelled(firma, "edDICFirmy", QStringLiteral("DIČ: "), 12);
    edPlatceDPHFirma = new QCheckBox(QStringLiteral("  plátce DPH"), firma);
    edPlatceDPHFirma->setObjectName(QStringLiteral("edPlatceDPHFirma"));
    edTelefon = labelled(firma, "edTelefon", QStringLiteral("Telefon: "), 9);
    edFax = labelled(firma, "edFax", QStringLiteral("Fax: "), 9);
    edMobil = labelled(firma, "edMobil", QStringLiteral("Mobil: "), 9);
    edEmail = labelled(firma, "edEmail", QStringLiteral("e-mail: "), 30);
    edWWW = labelled(firma, "edWWW", QStringLiteral("WWW: "), 30);
    edVedenaU = labelled(firma, "edVedenaU", QStringLiteral("Vedená u...: "), 100);
    edBanka = labelled(firma, "edBanka", QStringLiteral("Bankovní ústav:"), 30);
    edCisloUctu = labelled(firma, "edCisloUctu", QStringLiteral("Číslo účtu:"), 30);
    edVychSplatnost = labelled(firma, "edVychSplatnost", QStringLiteral("Výchozí splatnost:"), 3);
    for (QWidget* w : std::initializer_list<QWidget*>{
             edNazevFirmy, edUliceCPFirmy, edObecFirmy, edPSCFirmy, edICFirmy, edDICFirmy,
             edPlatceDPHFirma, edTelefon, edFax, edMobil, edEmail, edWWW, edVedenaU, edBanka,
             edCisloUctu, edVychSplatnost})
        firmaLayout->addWidget(w);
    firmaLayout->addStretch(1);
    tlUlozit = makeButton(firma, "tlUlozit", QStringLiteral("Uložit"),
                          QStringLiteral("Uložení parametrů firmy"));
    Button1 = makeButton(firma, "Button1", QStringLiteral("Zavřít"),
                         QStringLiteral("Zavřít nastavení parametrů..."));
    firmaLayout->addLayout(footer(tlUlozit, Button1));
    Zalozky->addTab(firma, QStringLiteral("Parametry firmy"));

    // Page "Parametry programu".
    auto* program = new QWidget;
    program->setObjectName(QStringLiteral("tsProgram"));
    auto* programLayout = new QVBoxLayout(program);
    auto* dph = new QGroupBox(QStringLiteral("DPH:"), program);
    auto* dphLayout = new QGridLayout(dph);
    EdNizkeDPH = labelled(dph, "EdNizkeDPH", QStringLiteral("Nízká sazba DPH [%]:"), 2);
    EdVysokeDPH = labelled(dph, "EdVysokeDPH", QStringLiteral("Vysoká sazba DPH [%]:"), 2);
    radVychNisi = new QRadioButton(QStringLiteral("výchozí sazba"), dph);
    radVychNisi->setObjectName(QStringLiteral("radVychNisi"));
    radVychVysi = new QRadioButton(QStringLiteral("výchozí sazba"), dph);
    radVychVysi->setObjectName(QStringLiteral("radVychVysi"));
    // Both radio buttons share the group box as parent, which makes them exclusive without a
    // button group. The high rate is the choice until a record says otherwise.
    radVychVysi->setChecked(true);
    dphLayout->addWidget(EdNizkeDPH, 0, 0);
    dphLayout->addWidget(EdVysokeDPH, 0, 1);
    dphLayout->addWidget(radVychNisi, 1, 0);
    dphLayout->addWidget(radVychVysi, 1, 1);
    programLayout->addWidget(dph);

    auto* zaokr = new QGroupBox(QStringLiteral("Zaokrouhlování:"), program);
    auto* zaokrLayout = new QHBoxLayout(zaokr);
    auto radioGroup = [&](const char* name, const QString& title, const QStringList& items,
                          int columns) {
        auto* box = new QGroupBox(title, zaokr);
        box->setObjectName(QString::fromLatin1(name));
        auto* grid = new QGridLayout(box);
        auto* group = new QButtonGroup(box);
        group->setObjectName(QString::fromLatin1(name));
        // Rounds up so that every item gets a place, then fills column by column. Four items in
        // two columns give (4 + 2 - 1) / 2 = 2 rows, so item 2 lands in row 0 of column 1, and
        // item 3 below it.
        const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], box);
            r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
            // The button's id is its position in the list, and this id is what the System record
            // and the data module keep. Reordering the items or inserting one in the middle would
            // change the meaning of stored records.
            group->addButton(r, i);
            grid->addWidget(r, i % rows, i / rows);
        }
        // One button is checked from the start, so the group has a valid id even when the record
        // holds none that matches.
        group->button(0)->setChecked(true);
        zaokrLayout->addWidget(box);
        return group;
    };
    EdZaokrNa = radioGroup("EdZaokrNa", QStringLiteral(" zaokrouhlení na..... "),
                           {QStringLiteral("0,5 Kč"), QStringLiteral("1,0 Kč"),
                            QStringLiteral("5,0 Kč"), QStringLiteral("10,0 Kč")},
                           2);
    EdZpZaokr = radioGroup(
        "EdZpZaokr", QStringLiteral(" způsob zaokrouhlení "),
        {QStringLiteral("Aritmeticky"), QStringLiteral("Nahoru"), QStringLiteral("Dolů")}, 1);
    programLayout->addWidget(zaokr);
    auto* ostatni = new QGroupBox(QStringLiteral("Ostatní:"), program);
    auto* ostatniLayout = new QGridLayout(ostatni);
    EdHorniOkrajStitku =
        labelled(ostatni, "EdHorniOkrajStitku", QStringLiteral("Horní okraj štítků [mm]:"), 2);
    EdLevyOkrajStitku =
        labelled(ostatni, "EdLevyOkrajStitku", QStringLiteral("Levý okraj štítků [mm]:"), 2);
    EdIntervalCtecky =
        labelled(ostatni, "EdIntervalCtecky", QStringLiteral("Interval čtečky [ms]:"), 3);
    ostatniLayout->addWidget(EdHorniOkrajStitku, 0, 0);
    ostatniLayout->addWidget(EdLevyOkrajStitku, 0, 1);
    ostatniLayout->addWidget(EdIntervalCtecky, 1, 0);
    ostatniLayout->setRowStretch(2, 1);
    programLayout->addWidget(ostatni, 1);
    Button4 = makeButton(program, "Button4", QStringLiteral("Uložit"),
                         QStringLiteral("Uložení parametrů programu"));
    Button2 = makeButton(program, "Button2", QStringLiteral("Zavřít"));
    programLayout->addLayout(footer(Button4, Button2));
    Zalozky->addTab(program, QStringLiteral("Parametry programu"));

    // Page "Datový server".
    auto* server = new QWidget;
    server->setObjectName(QStringLiteral("tsServer"));
    auto* serverLayout = new QVBoxLayout(server);
    auto* serverGrid = new QGridLayout;
    auto valueRow = [&](int row, const QString& caption, const char* name) {
        auto* caption_ = new QLabel(caption, server);
        auto* value = new QLabel(server);
        value->setObjectName(QString::fromLatin1(name));
        value->setAccessibleName(caption);
        // The values cannot be edited here, but they can be selected and copied with the mouse or
        // the keyboard.
        value->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        caption_->setBuddy(value);
        serverGrid->addWidget(caption_, row, 0);
        serverGrid->addWidget(value, row, 1);
        return value;
    };
    LabServer = valueRow(0, QStringLiteral("Server:"), "LabServer");
    labProtokol = valueRow(1, QStringLiteral("Protokol:"), "labProtokol");
    labDatabaze = valueRow(2, QStringLiteral("Databáze:"), "labDatabaze");
    serverGrid->setColumnStretch(1, 1);
    serverLayout->addLayout(serverGrid);
    serverLayout->addStretch(1);
    tlNastavServer = makeButton(server, "tlNastavServer", QStringLiteral("Nastavení"),
                                QStringLiteral("Nastavení databázového serveru"));
    Button3 = makeButton(server, "Button3", QStringLiteral("Zavřít"));
    auto* serverFoot = footer(nullptr, Button3);
    // Inserted before the footer's stretch, so this button stands at the left edge while the
    // closing one stays at the right.
    serverFoot->insertWidget(0, tlNastavServer);
    serverLayout->addLayout(serverFoot);
    Zalozky->addTab(server, QStringLiteral("Datový server"));

    // Page "Zálohování dat".
    auto* zalohy = new QWidget;
    zalohy->setObjectName(QStringLiteral("tsZalohy"));
    auto* zalohyLayout = new QVBoxLayout(zalohy);
    auto* cestaRow = new QHBoxLayout;
    auto* cestaCaption = new QLabel(QStringLiteral("Cesta k archívu:"), zalohy);
    labCesta = new QLabel(zalohy);
    labCesta->setObjectName(QStringLiteral("labCesta"));
    labCesta->setAccessibleName(cestaCaption->text());
    labCesta->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the click on the path is caught in eventFilter and opens
    // the same directory choice as the "..." button.
    labCesta->installEventFilter(this);
    spVyberAdresar = makeButton(zalohy, "spVyberAdresar", QStringLiteral("..."));
    spVyberAdresar->setAccessibleName(QStringLiteral("Cesta k archívu:"));
    cestaCaption->setBuddy(spVyberAdresar);
    cestaRow->addWidget(cestaCaption);
    cestaRow->addWidget(labCesta, 1);
    cestaRow->addWidget(spVyberAdresar);
    zalohyLayout->addLayout(cestaRow);
    edIntAutZal = labelled(zalohy, "edIntAutZal",
                           QStringLiteral("Interval automatického zálohování [dní]:"), 3);
    // This caption is longer than the others and needs more than the 150 set by the helper.
    edIntAutZal->setLabelWidth(250);
    zalohyLayout->addWidget(edIntAutZal);
    auto* archRow = new QHBoxLayout;
    auto* archCaption = new QLabel(QStringLiteral("Datum poslední archivace:"), zalohy);
    labPoslArch = new QLabel(zalohy);
    labPoslArch->setObjectName(QStringLiteral("labPoslArch"));
    labPoslArch->setAccessibleName(archCaption->text());
    archCaption->setBuddy(labPoslArch);
    labDobaodp = new QLabel(zalohy);
    labDobaodp->setObjectName(QStringLiteral("labDobaodp"));
    archRow->addWidget(archCaption);
    archRow->addWidget(labPoslArch);
    archRow->addSpacing(5);
    archRow->addWidget(labDobaodp);
    archRow->addStretch(1);
    zalohyLayout->addLayout(archRow);
    ChZakAutoZal = new QCheckBox(
        QStringLiteral("  zakázat automatické zálohování při ukončení programu (nedoporučuje se)"),
        zalohy);
    ChZakAutoZal->setObjectName(QStringLiteral("ChZakAutoZal"));
    zalohyLayout->addWidget(ChZakAutoZal);
    zalohyLayout->addStretch(1);
    Button6 = makeButton(zalohy, "Button6", QStringLiteral("Uložit"),
                         QStringLiteral("Uložení parametrů firmy"));
    Button5 = makeButton(zalohy, "Button5", QStringLiteral("Zavřít"));
    zalohyLayout->addLayout(footer(Button6, Button5));
    Zalozky->addTab(zalohy, QStringLiteral("Zálohování dat"));

    // All three buttons run the same slot, which stores every page. Pressing one of them therefore
    // also saves changes made on the other tabs.
    for (QPushButton* save : {tlUlozit, Button4, Button6})
        connect(save, &QPushButton::clicked, this, &TFormParametry::tlUlozitClick);
    for (QPushButton* close : {Button1, Button2, Button3, Button5})
        connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(spVyberAdresar, &QPushButton::clicked, this, &TFormParametry::spVyberAdresarClick);
    connect(tlNastavServer, &QPushButton::clicked, this, &TFormParametry::tlNastavServerClick);

    resizeToContents(this, QSize(560, 560));
    centerOnScreen(this);
    // The stored place is applied after sizing and centring, which would otherwise overwrite it.
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
    // Must stay behind the building of the pages, because it writes into fields from all of them.
    FormCreate();
}

TFormParametry::~TFormParametry() {
    // Runs in the destructor body, while the widget itself and its child widgets still exist.
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

// Gives the path shown in the label, which includes a directory just chosen but not saved yet.
QString TFormParametry::backupDirectory() const {
    return labCesta->text();
}

void TFormParametry::setLastArchive(const QDate& day) {
    // Changes only the label. The date reaches the ini file when the parameters are saved, because
    // saving takes it from this text; an invalid date leaves the label empty.
    labPoslArch->setText(day.toString(kDateFormat));
}

void TFormParametry::FormCreate() {
    const BackupSettings s = BackupSettings::load(m_dm.ProgramDir);
    // The interval and the date go into the window as the texts found in the file, so an
    // unreadable value stays visible to the user instead of being replaced silently.
    labCesta->setText(s.archivePath);
    edIntAutZal->setText(s.interval);
    labPoslArch->setText(s.lastArchive);
    ChZakAutoZal->setChecked(s.exitBackupForbidden);
    const BarcodeSettings b = BarcodeSettings::load(m_dm.ProgramDir);
    // Unlike the backup texts, these numbers have already passed the range check in load, so a
    // value out of range in the file appears here as its default.
    EdHorniOkrajStitku->setText(QString::number(b.topMargin));
    EdLevyOkrajStitku->setText(QString::number(b.leftMargin));
    EdIntervalCtecky->setText(QString::number(b.scanInterval));
    loadSystemRecord();
    // Comes last because it reads the fields that the lines above have just filled.
    refreshCopies();
}

// Fills the company and program pages from the first System record. A missing, closed or empty
// table counts as no record: the text fields are cleared, the due days become 14, and the two
// rates are left alone. It can be read again at any time because it sets the fields without adding
// to them.
void TFormParametry::loadSystemRecord() {
    Table* t = m_dm.tabSystem;
    const bool haveRecord = t && t->isOpen() && !t->isEmpty();
    if (haveRecord)
        t->first();
    auto text = [&](const char* field) {
        return haveRecord ? t->field(QString::fromLatin1(field)).asString() : QString();
    };
    edNazevFirmy->setText(text("Nazev"));
    edUliceCPFirmy->setText(text("Ulice_CP"));
    edObecFirmy->setText(text("Obec"));
    edPSCFirmy->setText(text("PSC"));
    edICFirmy->setText(text("IC"));
    edDICFirmy->setText(text("DIC"));
    edTelefon->setText(text("Telefon"));
    edFax->setText(text("Fax"));
    edMobil->setText(text("Mobil"));
    edEmail->setText(text("Email"));
    edWWW->setText(text("WWW"));
    edVedenaU->setText(text("Firma_ved"));
    edBanka->setText(text("Banka").trimmed());
    edCisloUctu->setText(text("Ucet").trimmed());
    edVychSplatnost->setText(text("Splatnost").trimmed());
    // The default due period is put into the field itself, so it is shown, and a later save writes
    // it to the record.
    if (edVychSplatnost->text().isEmpty())
        edVychSplatnost->setText(QStringLiteral("14"));
    // The text must match exactly; an empty or different value leaves the box unticked.
    edPlatceDPHFirma->setChecked(text("Platce_DPH") == kVatPayer);
    // An empty table leaves the rates empty; a record that cannot be read gives 05 and 22.
    if (haveRecord) {
        try {
            EdNizkeDPH->setText(t->field(QStringLiteral("Nizsi_DPH")).asString());
            EdVysokeDPH->setText(t->field(QStringLiteral("Vyzsi_DPH")).asString());
        } catch (const Error&) {
            EdNizkeDPH->setText(QStringLiteral("05"));
            EdVysokeDPH->setText(QStringLiteral("22"));
        }
    }
    // Vych_DPH holds the text of the default rate, not a flag. With rates "12" and "21", a stored
    // "12" selects the low rate and "21" the high one. The texts are compared as they are, so "5"
    // does not match "05"; saving keeps them equal by copying the chosen rate's field.
    if (text("Vych_DPH") == EdNizkeDPH->text())
        radVychNisi->setChecked(true);
    else
        radVychVysi->setChecked(true);
    // An empty or unreadable value counts as 0, the first item of the group.
    const int step = wholeNumber(text("Zaokrouhleni")).value_or(0);
    const int mode = wholeNumber(text("Typ_zaokrouhleni")).value_or(0);
    // An id without a button, such as 9, gives a null pointer here and the present choice stays.
    if (QAbstractButton* b = EdZaokrNa->button(step))
        b->setChecked(true);
    if (QAbstractButton* b = EdZpZaokr->button(mode))
        b->setChecked(true);
}

// Copies the field contents to the data module for the rest of the program and shows its
// connection data on the server page. It reads the fields and not the record, so it gives the same
// result after loading and after saving. It needs no open table.
void TFormParametry::refreshCopies() {
    TDM::Company& c = m_dm.OwnCompany;
    c.Name = edNazevFirmy->text();
    c.Street = edUliceCPFirmy->text();
    c.Town = edObecFirmy->text();
    c.PostCode = edPSCFirmy->text();
    c.RegNo = edICFirmy->text();
    c.VatNo = edDICFirmy->text();
    c.Bank = edBanka->text();
    c.Account = edCisloUctu->text();
    c.VatPayer = edPlatceDPHFirma->isChecked();
    // The record keeps the typed text, while the program works with numbers, so texts are
    // converted here. The fallbacks 14, 5 and 22 are repeated in fallbackWarnings and must be
    // changed in both places, or the warning would name a number that is not used.
    m_dm.DefaultDueDays = wholeNumber(edVychSplatnost->text()).value_or(14);
    m_dm.LowVatRate = wholeNumber(EdNizkeDPH->text()).value_or(5);
    m_dm.HighVatRate = wholeNumber(EdVysokeDPH->text()).value_or(22);
    // checkedId gives -1 when no button is checked; the lower bound turns that into the first
    // item, as saving does.
    m_dm.RoundingStep = std::max(0, EdZaokrNa->checkedId());
    m_dm.RoundingMode = std::max(0, EdZpZaokr->checkedId());
    LabServer->setText(m_dm.ServerName);
    labDatabaze->setText(m_dm.DatabaseName);
    switch (m_dm.Protocol) {
    case 0:
        labProtokol->setText(QStringLiteral("Lokální"));
        break;
    case 1:
        labProtokol->setText(QStringLiteral("TCP/IP"));
        break;
    case 2:
        labProtokol->setText(QStringLiteral("IPX/SPX"));
        break;
    default:
        labProtokol->setText(QStringLiteral("Neznámý"));
    }
}

// Collects one sentence for each field whose text the program cannot use, naming the text, the
// field and the number used instead. It changes nothing; an empty list means that no replacement
// was needed.
QStringList TFormParametry::fallbackWarnings() const {
    QStringList out;
    auto check = [&](const TKVBLabelEdit* e, int fallback) {
        if (!wholeNumber(e->text()))
            out << QStringLiteral("Hodnota „%1“ v poli „%2“ není celé číslo, program použije %3.")
                       .arg(e->text(), e->caption().trimmed())
                       .arg(fallback);
    };
    check(edVychSplatnost, 14);
    check(EdNizkeDPH, 5);
    check(EdVysokeDPH, 22);
    // For fields with limits, a number outside them is reported in the same way as a text that is
    // no number. The limits are inclusive: a scanner interval of 200 passes, 201 is reported with
    // the fallback 30.
    const auto range = [&](const TKVBLabelEdit* e, int low, int high, int fallback) {
        const std::optional<int> v = wholeNumber(e->text());
        if (!v || *v < low || *v > high)
            out << QStringLiteral("Hodnota „%1“ v poli „%2“ není celé číslo od %3 do %4, program "
                                  "použije %5.")
                       .arg(e->text(), e->caption().trimmed())
                       .arg(low)
                       .arg(high)
                       .arg(fallback);
    };
    // A newly made struct supplies the fallbacks, the same source that saving starts from, so the
    // warning and the stored value agree.
    const BarcodeSettings defaults;
    range(EdHorniOkrajStitku, 0, BarcodeSettings::MaxMargin, defaults.topMargin);
    range(EdLevyOkrajStitku, 0, BarcodeSettings::MaxMargin, defaults.leftMargin);
    range(EdIntervalCtecky, BarcodeSettings::MinInterval, BarcodeSettings::MaxInterval,
          defaults.scanInterval);
    // The backup interval has no replacement number. It is stored as typed, and
    // BackupSettings::intervalDays gives nothing for such a text, so the message tells the
    // consequence instead.
    if (!wholeNumber(edIntAutZal->text()))
        out << QStringLiteral("Hodnota „%1“ v poli „%2“ není celé číslo, automatická záloha se "
                              "nebude nabízet.")
                   .arg(edIntAutZal->text(), edIntAutZal->caption());
    return out;
}

// Stores everything in three independent steps: the backup file, the label file and the System
// record. A failed step shows its own error and the next one still runs, so one unwritable file
// does not keep the rest from being saved. The copies and the warnings follow in every case.
void TFormParametry::tlUlozitClick() {
    // 1. "Zalohy.ini"
    BackupSettings s;
    s.archivePath = labCesta->text();
    s.interval = edIntAutZal->text();
    // The date is carried over from the label because a new BackupSettings holds 01.01.1900, and
    // saving that would lose the date of the last archive.
    s.lastArchive = labPoslArch->text();
    s.exitBackupForbidden = ChZakAutoZal->isChecked();
    QString why;
    if (!s.save(m_dm.ProgramDir, &why))
        m_dialogs.error(
            QStringLiteral("Nastavení záloh nelze uložit do souboru Zalohy.ini: %1").arg(why));

    // 1b. "Stitky.ini": what is no whole number in range keeps the default (see the warnings).
    BarcodeSettings b;
    // Takes over a number only when it is whole and within the limits; otherwise the target keeps
    // the default it was created with. A typed interval of "250" thus stores 30, and the same
    // default is named in the warning below.
    const auto within = [](const TKVBLabelEdit* e, int low, int high, int& out) {
        const std::optional<int> v = wholeNumber(e->text());
        if (v && *v >= low && *v <= high)
            out = *v;
    };
    within(EdHorniOkrajStitku, 0, BarcodeSettings::MaxMargin, b.topMargin);
    within(EdLevyOkrajStitku, 0, BarcodeSettings::MaxMargin, b.leftMargin);
    within(EdIntervalCtecky, BarcodeSettings::MinInterval, BarcodeSettings::MaxInterval,
           b.scanInterval);
    if (!b.save(m_dm.ProgramDir, &why))
        m_dialogs.error(
            QStringLiteral("Nastavení štítků nelze uložit do souboru Stitky.ini: %1").arg(why));
    // Passes on the checked value, not the typed one, and does so even if the file could not be
    // written, so the setting applies to the running program.
    ScanDetector::setIntervalEverywhere(b.scanInterval);

    // 2. the System record
    Table* t = m_dm.tabSystem;
    try {
        // Thrown inside the try so that a missing or closed table ends in the same error message
        // as a failed write.
        if (!t || !t->isOpen())
            throw Error(QStringLiteral("Tabulka System není otevřena."));
        // The table is used as a single record: the first save creates it and later saves edit the
        // first one, the same record that loadSystemRecord reads.
        if (t->isEmpty()) {
            t->insert();
        } else {
            t->first();
            t->edit();
        }
        auto set = [&](const char* field, const QString& value) {
            t->field(QString::fromLatin1(field)).setAsString(value);
        };
        set("Nazev", edNazevFirmy->text());
        set("Ulice_CP", edUliceCPFirmy->text());
        set("Obec", edObecFirmy->text());
        set("PSC", edPSCFirmy->text());
        set("IC", edICFirmy->text());
        set("DIC", edDICFirmy->text());
        set("Telefon", edTelefon->text());
        set("Fax", edFax->text());
        set("Mobil", edMobil->text());
        set("Email", edEmail->text());
        set("WWW", edWWW->text());
        set("Firma_ved", edVedenaU->text());
        set("Banka", edBanka->text());
        set("Ucet", edCisloUctu->text());
        set("Splatnost", edVychSplatnost->text().trimmed());
        set("Platce_DPH", edPlatceDPHFirma->isChecked() ? kVatPayer : kNoVatPayer);
        set("Nizsi_DPH", EdNizkeDPH->text());
        set("Vyzsi_DPH", EdVysokeDPH->text());
        set("Vych_DPH", radVychNisi->isChecked() ? EdNizkeDPH->text() : EdVysokeDPH->text());
        set("Zaokrouhleni", QString::number(std::max(0, EdZaokrNa->checkedId())));
        set("Typ_zaokrouhleni", QString::number(std::max(0, EdZpZaokr->checkedId())));
        // Nothing is posted before all fields are set, so an error in any of them leads to the
        // cancel below and not to a partly filled record.
        t->post();
    } catch (const Error& e) {
        // Leaves the insert or edit mode that was begun above, so the half-made change is dropped
        // and the next save starts from browsing. The null check is needed because the error may
        // come from a missing table.
        if (t && t->isOpen() && t->state() != Table::State::Browse)
            t->cancel();
        m_dialogs.error(QStringLiteral("Parametry nelze uložit: %1").arg(e.message()));
    }

    // 3. the copies, and what they fall back to
    refreshCopies();
    // The warnings come after the saving and do not prevent it. The user sees them joined in one
    // message, one sentence per line.
    const QStringList warnings = fallbackWarnings();
    if (!warnings.isEmpty())
        m_dialogs.warning(warnings.join(u'\n'));
}

void TFormParametry::spVyberAdresarClick() {
    const QString chosen =
        m_dialogs.directory(QStringLiteral("Cesta k archívu:"), labCesta->text());
    // An empty answer means that nothing was chosen, and the present path stays.
    if (chosen.isEmpty())
        return;
    // The kind of drive is checked before the directory itself, so a refused drive is reported as
    // such. Only a fixed drive reaches the checks below.
    switch (driveKind(chosen)) {
    case DriveKind::Removable:
        m_dialogs.warning(
            QStringLiteral("Zálohu na disketu stačí povolit (zálohovat také na výměný disk)..."));
        return;
    case DriveKind::Ram:
        m_dialogs.warning(QStringLiteral("Zálohu na RAM disk nelze provádět!"));
        return;
    case DriveKind::CdRom:
        m_dialogs.warning(QStringLiteral("Zálohu na CD-ROM disk nelze provádět!"));
        return;
    case DriveKind::Fixed:
        break;
    }
    const QString problem = backupDirectoryProblem(chosen);
    if (!problem.isEmpty()) {
        m_dialogs.warning(problem);
        return;
    }
    // The stored path must end with a slash: "D:/zalohy" becomes "D:/zalohy/", while "D:/" stays
    // as it is. Only the label changes here; the file is written by saving.
    labCesta->setText(chosen.endsWith(u'/') ? chosen : chosen + u'/');
}

void TFormParametry::tlNastavServerClick() {
    ServerConnectionDialog dialog(m_dm.ProgramDir, m_dialogs, this);
    // Leaving the dialog in any other way than by accepting it ends here without a message.
    if (m_dialogs.showModal(&dialog) != QDialog::Accepted)
        return;
    // Every open window holds the data module's tables, so the new connection is taken up by the
    // next start rather than by rebuilding the tables under the windows' feet.
    m_dialogs.message(MessageKind::Information,
                      QStringLiteral("Nastavení databázového serveru je uloženo. Projeví se po "
                                     "novém spuštění programu."),
                      Ok);
}

void TFormParametry::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The day count is worked out at each showing, so a window hidden overnight does not keep
    // yesterday's number. With 01.03.2024 in the label and 11.03.2024 as today, it shows "(10
    // d.)".
    const QDate last = QDate::fromString(labPoslArch->text().trimmed(), kDateFormat);
    // A date that cannot be read shows no day count instead of failing the whole window.
    labDobaodp->setText(last.isValid() ? QStringLiteral("(%1 d.)").arg(last.daysTo(m_clock.today()))
                                       : QString());
}

bool TFormParametry::eventFilter(QObject* watched, QEvent* event) {
    // Reacts to the release, as a button does, and returns true so that the label does not handle
    // the event as well. Other events and objects go on to the base class.
    if (watched == labCesta && event->type() == QEvent::MouseButtonRelease) {
        spVyberAdresarClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vrn
