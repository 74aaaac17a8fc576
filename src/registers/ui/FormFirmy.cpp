#include "registers/ui/FormFirmy.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "registers/CzechIds.h"
#include "registers/RegisterRules.h"
#include "registers/ui/ClickLabel.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vrn {

namespace {

const RegisterTexts kTexts{
    .window = QStringLiteral("FormFirmy"),
    .title = QStringLiteral("Firmy..."),
    .hint = QStringLiteral("Seznam firem"),
    .section = QStringLiteral("Firmy"),
    .list = QStringLiteral("Přehled firem..."),
    .grid = QStringLiteral("GridFirmy"),
    .gridName = QStringLiteral("Seznam firem"),
    .newRecord = QStringLiteral("Nová firma"),
    .remove = QStringLiteral("Odstranit firmu"),
    .removeHint = QStringLiteral("Nenávratné odstranění firmy ze seznamu"),
};

struct EditSpec {
    TKVBLabelEdit* TFormFirmy::*member;
    const char* name;
    const char* caption;
    int limit;
    const char* field;
};

// The detail page's edits in the order of the table's fields.
const EditSpec kEdits[] = {
    {&TFormFirmy::EdNazevFirmy, "EdNazevFirmy", "Název:", 100, "Nazev"},
    {&TFormFirmy::EdIC, "EdIC", "IČ:", 8, "IC"},
    {&TFormFirmy::EdDIC, "EdDIC", "DIČ:", 12, "DIC"},
    {&TFormFirmy::EdUliceCP, "EdUliceCP", "Ulice a číslo popisné:", 40, "Ulice_CP"},
    {&TFormFirmy::EdObec, "EdObec", "Obec:", 40, "Obec"},
    {&TFormFirmy::EdPSC, "EdPSC", "PSČ:", 6, "PSC"},
    {&TFormFirmy::EdZapujcek, "EdZapujcek", "Zápůjček:", 6, "Zapujcek"},
    {&TFormFirmy::EdTrzba, "EdTrzba", "Tržba:", 7, "Trzba"},
    {&TFormFirmy::EdTelefon, "EdTelefon", "Telefon:", 9, "Telefon"},
    {&TFormFirmy::EdMobil, "EdMobil", "Mobil:", 9, "Mobil"},
    {&TFormFirmy::EdFax, "EdFax", "Fax:", 9, "Fax"},
    {&TFormFirmy::edEmail, "edEmail", "E-mail:", 30, "Email"},
    {&TFormFirmy::EdWWW, "EdWWW", "www:", 40, "www"},
    {&TFormFirmy::EdPoznamka, "EdPoznamka", "Poznámka:", 100, "Poznamka"},
    {&TFormFirmy::edSlevaPrirazka, "edSlevaPrirazka", "Sleva / přirážka:", 4, "Sleva_prirazka"},
};

const QColor kGreen(0, 160, 0);

} // namespace

TFormFirmy::TFormFirmy(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                       AppWindows* windows, QWidget* parent)
    : RegisterWindow(dm, &TDM::tabFirmy, dialogs, setup, tools, windows, kTexts, parent),
      openUrl([](const QUrl& u) { QDesktopServices::openUrl(u); }) {
    QVBoxLayout* list = buildList({"Obor", "Nazev", "IC", "DIC", "Ulice_CP", "Obec", "PSC",
                                   "Zapujcek", "Trzba", "Telefon", "Mobil", "Fax", "Email", "www",
                                   "Oznacena", "Poznamka", "Sleva_prirazka"});
    GridFirmy = m_grid;
    list->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    buildListButtons(list, [this](QHBoxLayout* row) {
        Button2 = addButton(TabSeznam, row, "Button2", QStringLiteral("Filtrování"),
                            QStringLiteral("Filtrování dat..."));
        Button2->setEnabled(m_tools != nullptr);
        connect(Button2, &QPushButton::clicked, this, [this] {
            if (m_tools)
                m_tools->filterTable(table());
        });
    });

    QGridLayout* grid = buildDetail();
    auto* oborCaption = new QLabel(QStringLiteral("Obor působnosti:"), TabDetail);
    LabOborPus = new ClickLabel({}, TabDetail);
    LabOborPus->setObjectName(QStringLiteral("LabOborPus"));
    LabOborPus->setAccessibleName(oborCaption->text());
    LabOborPus->setAccessibleDescription(QStringLiteral("Výběr oboru působnosti"));
    oborCaption->setBuddy(LabOborPus);
    LabOborPus->setMinimumHeight(oborCaption->sizeHint().height() + 6);
    oborCaption->setFixedWidth(154);
    auto* oborRow = new QHBoxLayout;
    oborRow->addWidget(oborCaption);
    oborRow->addWidget(LabOborPus, 1);
    grid->addLayout(oborRow, 0, 0, 1, 2);
    bind({QStringLiteral("Obor"),
          [this](const Field* f) { LabOborPus->setText(f ? f->asString() : QString()); },
          [this](Field& f) { f.setAsString(LabOborPus->text()); }});
    int row = 1;
    for (const EditSpec& s : kEdits) {
        TKVBLabelEdit* e =
            addEdit(grid, s.name, QString::fromUtf8(s.caption), s.limit, row++, 0, 2);
        this->*(s.member) = e;
        bindText(e, s.field);
    }
    tlEmail = addButton(TabDetail, nullptr, "tlEmail", QStringLiteral("Odeslat e-mail"),
                        QStringLiteral("Odeslat e-mail firmě"));
    tlWWW = addButton(TabDetail, nullptr, "tlWWW", QStringLiteral("Otevřít web"),
                      QStringLiteral("Navštívit webovou prezentaci firmy"));
    grid->addWidget(tlEmail, 12, 2);
    grid->addWidget(tlWWW, 13, 2);
    LabOznacen = new ClickLabel({}, TabDetail);
    LabOznacen->setObjectName(QStringLiteral("LabOznacen"));
    grid->addWidget(LabOznacen, row, 0, 1, 2);
    showMarked(false);
    // A new company keeps the mark shown.
    bind({QStringLiteral("Oznacena"), [this](const Field* f) { showMarked(f && f->asBoolean()); },
          [this](Field& f) { f.setValue(m_marked); }, true});
    buildDetailButtons();

    connect(tlEmail, &QPushButton::clicked, this, &TFormFirmy::tlEmailClick);
    connect(tlWWW, &QPushButton::clicked, this, &TFormFirmy::tlWWWClick);
    connect(LabOborPus, &ClickLabel::clicked, this, &TFormFirmy::LabOborPusClick);
    connect(LabOznacen, &ClickLabel::clicked, this, &TFormFirmy::LabOznacenClick);
    enterMovesToSave(edSlevaPrirazka);
    setNewRecordFocus(EdNazevFirmy);
    setSortIndexes({{"Nazev", "Nazev"},
                    {"IC", "IC"},
                    {"DIC", "DIC"},
                    {"Trzba", "Trzba"},
                    {"Zapujcek", "Zapujcek"},
                    {"Obor", "Obor"}});

    finishBuilding(QSize(760, 560));
}

void TFormFirmy::showMarked(bool marked) {
    m_marked = marked;
    LabOznacen->setText(marked ? QStringLiteral("Označená firma!!")
                               : QStringLiteral("Firma neoznačena..."));
    LabOznacen->setColors(marked ? QColor(Qt::red) : kGreen, Qt::white);
}

void TFormFirmy::blankDetail() {
    RegisterWindow::blankDetail();
    edSlevaPrirazka->setText(QStringLiteral("0"));
}

bool TFormFirmy::inputAcceptable() {
    // Postcode, counters, revenue and discount by their rules.
    if (!typedTextsAcceptable(checkPartyField))
        return false;
    const QString ic = EdIC->text().trimmed();
    if (!ic.isEmpty() && typedChange(EdIC, QStringLiteral("IC")) && !isValidCompanyNumber(ic) &&
        m_dialogs.confirm(QStringLiteral("IČ neodpovídá kontrolnímu součtu. Uložit přesto?")) !=
            Yes) {
        EdIC->setFocus();
        return false;
    }
    return true;
}

QList<RegisterWindow::Question> TFormFirmy::deletionQuestions() const {
    return {{MessageKind::Confirmation,
             QStringLiteral("Opravdu vymazat \"") +
                 table().field(QStringLiteral("Nazev")).asString().trimmed() +
                 QStringLiteral("\" ze seznamu?")},
            {MessageKind::Warning,
             QStringLiteral("POZOR!! VYMAZÁNÍ FIRMY ZNEMOŽNÍ TISK KOPIÍ DOKLADŮ TÉTO "
                            "FIRMĚ!!!\nOpravdu nenávratně vymazat firmu z tabulky?")}};
}

void TFormFirmy::printList(AppWindows& windows) {
    print::companies(windows);
}

void TFormFirmy::LabOborPusClick() {
    if (!m_tools)
        return;
    if (const std::optional<QString> field = m_tools->chooseField(LabOborPus->text())) {
        LabOborPus->setText(*field);
        markChanged();
    }
}

void TFormFirmy::LabOznacenClick() {
    markChanged();
    showMarked(!m_marked);
}

void TFormFirmy::tlEmailClick() {
    const QUrl url = mailLink(edEmail->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

void TFormFirmy::tlWWWClick() {
    const QUrl url = webLink(EdWWW->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

void TFormFirmy::drawCell(const TableRow& row, const QString&, CellStyle& style) const {
    const int flag = table().def().fieldIndex(QStringLiteral("Oznacena"));
    const bool marked = flag >= 0 && flag < row.values.size() && row.values.at(flag).toBool();
    style.background = QColor(Qt::white);
    style.foreground = marked ? QColor(Qt::red) : QColor(Qt::black);
    QFont font = GridFirmy->font();
    font.setBold(marked);
    style.font = font;
}

std::optional<qint64> TFormFirmy::chooseCompany() {
    runChooser();
    return currentId();
}

bool TFormFirmy::showCompany(qint64 id) {
    Table& t = table();
    try {
        t.setFiltered(false);
        t.first();
        if (!t.locate(QStringLiteral("ID"), id))
            return false;
    } catch (const Error&) {
        return false;
    }
    PageControl1->setCurrentWidget(TabDetail);
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace vrn
