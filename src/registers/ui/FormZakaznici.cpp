/*
 * Builds the customer register on top of RegisterWindow. The constructor creates the list page and
 * then the detail page, binding each control to a table field, so that the base class can fill the
 * page from the current record and write it back on save. The click handlers for the mark and the
 * company change only the page and call markChanged(); the table is written later, when the base
 * class stores the bindings. The company link is kept as an ID in a read-only edit, and the
 * companies window is looked up at each use. The remaining overrides supply what the base class
 * asks for: input checks, deletion questions, printing and cell colours.
 */
#include "registers/ui/FormZakaznici.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "registers/CzechIds.h"
#include "registers/RegisterRules.h"
#include "registers/ui/ClickLabel.h"
#include "registers/ui/FormFirmy.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {

// Besides the captions, section names the place where the base class saves and restores the window
// placement, and grid forms the name of the grid's .nas file, so changing either one detaches the
// settings already stored.
const RegisterTexts kTexts{
    .window = QStringLiteral("FormZakaznici"),
    .title = QStringLiteral("Zákazníci..."),
    .hint = QStringLiteral("Seznam zákazníků"),
    .section = QStringLiteral("Zákazníci"),
    .list = QStringLiteral("Přehled zákazníků..."),
    .grid = QStringLiteral("GridZakaznici"),
    .gridName = QStringLiteral("Seznam zákazníků"),
    .newRecord = QStringLiteral("Nový zákazník"),
    .remove = QStringLiteral("Odstranit zákazníka"),
    .removeHint = QStringLiteral("Nenávratné odstranění zákazníka ze seznamu"),
};

// Describes one text edit of the detail page; the constructor turns each entry into a control, a
// grid row and a binding.
struct EditSpec {
    // A pointer to member, so one loop can fill the public edit pointers of the form.
    TKVBLabelEdit* TFormZakaznici::*member;
    const char* name;
    const char* caption;
    int limit;
    const char* field;
};

// The order is the layout: an entry's position is its grid row, counted from 0. EdIDFirmy is row
// 8, edEmail row 11 and EdWWW row 12, and the constructor places the matching buttons by those
// literal numbers, so inserting or moving an entry means changing them too. The order also decides
// which faulty text is reported first.
const EditSpec kEdits[] = {
    {&TFormZakaznici::edTitul, "edTitul", "Titul:", 10, "Titul"},
    {&TFormZakaznici::EdJmeno, "EdJmeno", "Jméno:", 20, "Jmeno"},
    {&TFormZakaznici::EdPrijmeni, "EdPrijmeni", "Příjmení:", 30, "Prijmeni"},
    {&TFormZakaznici::EdRodCis, "EdRodCis", "Rodné číslo:", 11, "Rodne_c"},
    {&TFormZakaznici::EdCisloOP, "EdCisloOP", "Číslo OP:", 20, "Cislo_OP"},
    {&TFormZakaznici::EdUliceCP, "EdUliceCP", "Ulice a číslo popisné:", 40, "Ulice_CP"},
    {&TFormZakaznici::EdObec, "EdObec", "Obec:", 40, "Obec"},
    {&TFormZakaznici::EdPSC, "EdPSC", "PSČ:", 6, "PSC"},
    {&TFormZakaznici::EdIDFirmy, "EdIDFirmy", "ID Firmy:", 10, "ID_firmy"},
    {&TFormZakaznici::EdTelefon, "EdTelefon", "Telefon:", 9, "Telefon"},
    {&TFormZakaznici::EdMobil, "EdMobil", "Mobil:", 9, "Mobil"},
    {&TFormZakaznici::edEmail, "edEmail", "E-mail:", 30, "Email"},
    {&TFormZakaznici::EdWWW, "EdWWW", "www:", 40, "www"},
    {&TFormZakaznici::EdZapujcek, "EdZapujcek", "Zápůjček:", 6, "Zapujcek"},
    {&TFormZakaznici::EdTrzba, "EdTrzba", "Tržba:", 7, "Trzba"},
    {&TFormZakaznici::EdPoznamka, "EdPoznamka", "Poznámka:", 100, "Poznamka"},
    {&TFormZakaznici::edSlevaPrirazka, "edSlevaPrirazka", "Sleva / přirážka:", 4, "Sleva_prirazka"},
};

const QColor kGreen(0, 160, 0);
const QColor kCompanyColumn(255, 255, 128);

} // namespace

// The build steps depend on each other: buildList() creates TabSeznam, the grid and DBNavigator1,
// buildDetail() creates TabDetail for the edits, and finishBuilding() comes last because it starts
// the refilling of controls that must all exist by then.
TFormZakaznici::TFormZakaznici(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                               AppWindows* windows, QWidget* parent)
    : RegisterWindow(dm, &TDM::tabZakaznici, dialogs, setup, tools, windows, kTexts, parent),
      openUrl([](const QUrl& u) { QDesktopServices::openUrl(u); }) {
    QVBoxLayout* list =
        buildList({"Jmeno", "Prijmeni", "Rodne_c", "Cislo_OP", "Ulice_CP", "Obec", "PSC",
                   "ID_firmy", "Telefon", "Mobil", "Email", "www", "Zapujcek", "Trzba", "Oznacen",
                   "Poznamka", "Sleva_prirazka", "Titul"});
    GridZakaznici = m_grid;
    list->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    buildListButtons(list, [this](QHBoxLayout* row) {
        Button2 = addButton(TabSeznam, row, "Button2", QStringLiteral("Filtr..."));
        Button2->setEnabled(m_tools != nullptr);
        connect(Button2, &QPushButton::clicked, this, [this] {
            if (m_tools)
                m_tools->filterTable(table());
        });
    });

    QGridLayout* grid = buildDetail();
    int row = 0;
    for (const EditSpec& s : kEdits) {
        TKVBLabelEdit* e = addEdit(grid, s.name, QString::fromUtf8(s.caption), s.limit, row++, 0);
        this->*(s.member) = e;
        bindText(e, s.field);
    }
    // The ID changes only through the chooser and the remove button, so a typed number cannot name
    // a company that does not exist.
    EdIDFirmy->setReadOnly(true);
    // The filter sits on the inner line edit, because that is the widget that receives the mouse
    // events.
    EdIDFirmy->edit()->installEventFilter(this);
    auto* companyRow = new QHBoxLayout;
    SpeedButton1 =
        addButton(TabDetail, companyRow, "SpeedButton1", QStringLiteral("přiřadit firmu"));
    SpeedButton2 = addButton(TabDetail, companyRow, "SpeedButton2", QStringLiteral("..."));
    SpeedButton2->setAccessibleDescription(QStringLiteral("Zobrazit firmu zákazníka"));
    SpeedButton3 =
        addButton(TabDetail, companyRow, "SpeedButton3", QStringLiteral("odstranit firmu"));
    companyRow->addStretch(1);
    grid->addLayout(companyRow, 8, 1);
    tlEmail = addButton(TabDetail, nullptr, "tlEmail", QStringLiteral("Odeslat e-mail"),
                        QStringLiteral("Odeslat e-mail zákazníkovi"));
    tlWWW = addButton(TabDetail, nullptr, "tlWWW", QStringLiteral("Otevřít web"),
                      QStringLiteral("Navštívit webovou prezentaci zákazníka."));
    grid->addWidget(tlEmail, 11, 1, Qt::AlignLeft);
    grid->addWidget(tlWWW, 12, 1, Qt::AlignLeft);
    LabOznacen = new ClickLabel({}, TabDetail);
    LabOznacen->setObjectName(QStringLiteral("LabOznacen"));
    // After the loop row is 17, the first row below the edits.
    grid->addWidget(LabOznacen, row, 0);
    showMarked(false);
    // A new customer keeps the mark shown.
    bind({QStringLiteral("Oznacen"), [this](const Field* f) { showMarked(f && f->asBoolean()); },
          [this](Field& f) { f.setValue(m_marked); }, true});
    buildDetailButtons();

    connect(tlEmail, &QPushButton::clicked, this, &TFormZakaznici::tlEmailClick);
    connect(tlWWW, &QPushButton::clicked, this, &TFormZakaznici::tlWWWClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormZakaznici::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormZakaznici::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFormZakaznici::SpeedButton3Click);
    connect(LabOznacen, &ClickLabel::clicked, this, &TFormZakaznici::LabOznacenClick);
    // The edit is read-only, so typing a printable character opens the company chooser instead;
    // keys without printable text, such as the arrows, do nothing here.
    connect(EdIDFirmy, &TKVBLabelEdit::keyPressed, this, [this](int, const QString& text) {
        if (!text.isEmpty() && text.at(0).isPrint())
            SpeedButton1Click();
    });
    enterMovesToSave(edSlevaPrirazka);
    setNewRecordFocus(EdJmeno);
    // Pairs a column with the name of the table index that sorts by it; clicking the title of a
    // column not listed selects no named index.
    setSortIndexes(
        {{"Jmeno", "Jmeno"}, {"Prijmeni", "Prijmeni"}, {"Cislo_OP", "OP"}, {"Rodne_c", "RC"}});

    finishBuilding(QSize(760, 600));
}

// Null without a window list, so callers check the result before using it.
TFormFirmy* TFormZakaznici::companies() const {
    return m_windows ? m_windows->get<TFormFirmy>() : nullptr;
}

// m_marked holds the state and the label merely shows it; the Oznacen binding stores m_marked, so
// each change of the mark has to go through here.
void TFormZakaznici::showMarked(bool marked) {
    m_marked = marked;
    LabOznacen->setText(marked ? QStringLiteral("Označený zákazník!!")
                               : QStringLiteral("Zákazník neoznačen..."));
    LabOznacen->setColors(marked ? QColor(Qt::red) : kGreen, Qt::white);
}

// The base class empties the discount along with the other edits, so the 0 has to be set after it.
// The caller blanks the page with m_filling set, which keeps this text from counting as a user's
// change.
void TFormZakaznici::blankDetail() {
    RegisterWindow::blankDetail();
    edSlevaPrirazka->setText(QStringLiteral("0"));
}

bool TFormZakaznici::eventFilter(QObject* watched, QEvent* event) {
    // A click into the company ID shows the company; a missing one is not reported here.
    if (watched == EdIDFirmy->edit() && event->type() == QEvent::MouseButtonRelease)
        showLinkedCompany(EdIDFirmy->text());
    // The click is not consumed, so the edit still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

bool TFormZakaznici::inputAcceptable() {
    // Postcode, counters, revenue and discount by their rules.
    if (!typedTextsAcceptable(checkPartyField))
        return false;
    // The question comes only for a number that is filled in, differs from the stored one and
    // fails the check. An old record with an odd number can therefore be saved again without being
    // asked about it.
    const QString birth = EdRodCis->text().trimmed();
    if (!birth.isEmpty() && typedChange(EdRodCis, QStringLiteral("Rodne_c")) &&
        !isValidBirthNumber(birth) &&
        m_dialogs.confirm(
            QStringLiteral("Rodné číslo neodpovídá kontrolnímu součtu. Uložit přesto?")) != Yes) {
        // Any answer but Yes keeps the page unsaved and returns the user to the number.
        EdRodCis->setFocus();
        return false;
    }
    return true;
}

// The base class asks these in order and gives up at the first one not answered with Ok, so the
// second warning follows only a confirmed first.
QList<RegisterWindow::Question> TFormZakaznici::deletionQuestions() const {
    Table& t = table();
    return {{MessageKind::Warning, QStringLiteral("Opravdu vymazat \"") +
                                       t.field(QStringLiteral("Jmeno")).asString().trimmed() +
                                       QLatin1Char(' ') +
                                       t.field(QStringLiteral("Prijmeni")).asString().trimmed() +
                                       QStringLiteral("\" ze seznamu?")},
            {MessageKind::Warning,
             QStringLiteral("POZOR!! VYMAZÁNÍ ZÁKAZNÍKA ZNEMOŽNÍ TISK KOPIÍ JEMU DŘÍVE VYSTAVENÝCH "
                            "DOKLADŮ (SMLOUVA/FAKTURA)!!!\nOpravdu nenávratně vymazat zákazníka "
                            "z tabulky?")}};
}

void TFormZakaznici::printList(AppWindows& windows) {
    print::customers(windows);
}

// Flips the mark on the page only; the table gets it when the user saves.
void TFormZakaznici::LabOznacenClick() {
    markChanged();
    showMarked(!m_marked);
}

void TFormZakaznici::SpeedButton1Click() {
    TFormFirmy* firmy = companies();
    if (!firmy)
        return;
    // No choice leaves the present link as it was.
    if (const std::optional<qint64> id = firmy->chooseCompany()) {
        EdIDFirmy->setText(QString::number(*id));
        markChanged();
    }
}

// An empty ID means no company is linked and is passed over silently; the message is for an ID
// that leads nowhere.
void TFormZakaznici::SpeedButton2Click() {
    if (EdIDFirmy->text().trimmed().isEmpty())
        return;
    if (!showLinkedCompany(EdIDFirmy->text()))
        m_dialogs.error(QStringLiteral("Firma nebyla nalezena v tabulce, zřejmě byla odstraněna!"));
}

// Removes the link from the page; the company itself is untouched, and the customer's record keeps
// the ID until the save.
void TFormZakaznici::SpeedButton3Click() {
    EdIDFirmy->setText(QString());
    markChanged();
}

// Text that is not a whole number, including an empty one, gives false before the companies window
// is asked: " 12 " looks up company 12, "12a" nothing.
bool TFormZakaznici::showLinkedCompany(const QString& id) {
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    TFormFirmy* firmy = companies();
    return ok && firmy && firmy->showCompany(value);
}

// An empty link opens nothing, and openUrl is tested because it is a public, replaceable function
// that may hold no target.
void TFormZakaznici::tlEmailClick() {
    const QUrl url = mailLink(edEmail->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

void TFormZakaznici::tlWWWClick() {
    const QUrl url = webLink(EdWWW->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

// Only the company column reacts, and only with a current record (bookmark 0 means none). The ID
// comes from the table, not from the detail page, which may hold an unsaved one.
void TFormZakaznici::cellClicked(const QString& field) {
    Table& t = table();
    if (field.compare(QStringLiteral("ID_firmy"), Qt::CaseInsensitive) != 0 || t.bookmark() == 0)
        return;
    showLinkedCompany(t.field(QStringLiteral("ID_firmy")).asString());
}

// The mark is read from the row being painted, since table().field() would give the current record
// for every row. The index checks treat a missing column or a short row as unmarked.
void TFormZakaznici::drawCell(const TableRow& row, const QString& field, CellStyle& style) const {
    const int flag = table().def().fieldIndex(QStringLiteral("Oznacen"));
    const bool marked = flag >= 0 && flag < row.values.size() && row.values.at(flag).toBool();
    const bool companyColumn = field.compare(QStringLiteral("ID_firmy"), Qt::CaseInsensitive) == 0;
    style.background = companyColumn ? kCompanyColumn : QColor(Qt::white);
    style.foreground = marked ? QColor(Qt::red) : QColor(Qt::black);
    QFont font = GridZakaznici->font();
    font.setBold(marked);
    style.font = font;
}

// Vybrat and Zavřít both simply close the window, so either one yields the current customer; the
// result is empty only when the table is closed or has no current record.
std::optional<qint64> TFormZakaznici::chooseCustomer() {
    runChooser();
    return currentId();
}

} // namespace vrn
