/*
 * Runs the window in which the user assembles a table filter condition by condition. Open resets
 * everything for the given table and shows the window; choosing a field brings up the input that
 * suits its type, and adding a condition passes field, operator and value to m_conditions. The
 * visible list is refilled from m_conditions after each change, so its row numbers are also
 * condition indexes. Activating hands the joined expression to applyFilter, and the modalResult
 * property tells the outcome: 1 after a successful activation, otherwise 0. The table is held by
 * pointer and must outlive the window's use of it.
 */
#include "tools/ui/FormFiltrDB.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "data/Table.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/WindowPlacementUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {
// Restoring and saving the window placement both use this section, so the two have to agree.
const QString kSection = QStringLiteral("Filtry tabulek");
// The list items double as values: TlPridatFClick compares the chosen text with kOr to tell OR
// from AND.
const QString kOr = QStringLiteral("NEBO (OR)");
const QString kAnd = QStringLiteral("   I (AND) ");
} // namespace

TFormFiltrDB::TFormFiltrDB(Dialogs& dialogs, IniFile* setup, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dialogs(dialogs), m_setup(setup) {
    setObjectName(QStringLiteral("FormFiltrDB"));
    setWindowTitle(QStringLiteral("Nastavení filtru tabulky..."));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    auto* listCaption = new QLabel(QStringLiteral("Zadané podmínky filtrování:"), this);
    PodminkyF = new QListWidget(this);
    PodminkyF->setObjectName(QStringLiteral("PodminkyF"));
    // The lines are padded with blanks into columns, which line up only in a fixed-width font.
    PodminkyF->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PodminkyF->setAccessibleName(listCaption->text());
    listCaption->setBuddy(PodminkyF);
    layout->addWidget(listCaption);
    layout->addWidget(PodminkyF, 1);

    auto* grid = new QGridLayout;
    // Ties a caption to its input for the keyboard and for screen readers, and places both in one
    // grid row.
    auto labelled = [&](int row, const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(w);
        w->setAccessibleName(caption);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        return l;
    };
    SezPolF = new QComboBox(this);
    SezPolF->setObjectName(QStringLiteral("SezPolF"));
    labelled(0, QStringLiteral("Položka pro filtrování:"), SezPolF);
    OperatorF = new QComboBox(this);
    OperatorF->setObjectName(QStringLiteral("OperatorF"));
    OperatorF->addItems({QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("="),
                         QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")});
    labelled(1, QStringLiteral("Operátor:"), OperatorF);

    // One row for the value: whichever input fits the field's type is shown.
    auto* valueRow = new QHBoxLayout;
    // All three inputs share one grid cell; SezPolFChange shows at most one of them and moves the
    // caption's buddy along with it.
    FiltrText = new QLineEdit(this);
    FiltrText->setObjectName(QStringLiteral("FiltrText"));
    FiltrBoolean = new QComboBox(this);
    FiltrBoolean->setObjectName(QStringLiteral("FiltrBoolean"));
    FiltrBoolean->addItems({QStringLiteral("ANO"), QStringLiteral("NE")});
    FiltrDatumCas = new QLineEdit(this);
    FiltrDatumCas->setObjectName(QStringLiteral("FiltrDatumCas"));
    labNapoveda = new QLabel(this);
    labNapoveda->setObjectName(QStringLiteral("labNapoveda"));
    valueRow->addWidget(FiltrText);
    valueRow->addWidget(FiltrBoolean);
    valueRow->addWidget(FiltrDatumCas);
    valueRow->addWidget(labNapoveda);
    labHodnota = new QLabel(QStringLiteral("Hodnota:"), this);
    labHodnota->setBuddy(FiltrText);
    for (QWidget* w : {static_cast<QWidget*>(FiltrText), static_cast<QWidget*>(FiltrBoolean),
                       static_cast<QWidget*>(FiltrDatumCas)})
        w->setAccessibleName(labHodnota->text());
    grid->addWidget(labHodnota, 2, 0);
    grid->addLayout(valueRow, 2, 1);

    PodminkaF = new QComboBox(this);
    PodminkaF->setObjectName(QStringLiteral("PodminkaF"));
    PodminkaF->addItems({kOr, kAnd});
    labelled(3, QStringLiteral("Vztah k předešlým podmínkám:"), PodminkaF);
    layout->addLayout(grid);

    VelkaMala = new QCheckBox(QStringLiteral("Rozlišovat velká a malá písmena"), this);
    VelkaMala->setObjectName(QStringLiteral("VelkaMala"));
    CastiSlov = new QCheckBox(QStringLiteral("* nahrazuje znaky (Po*=Pokus..)"), this);
    CastiSlov->setObjectName(QStringLiteral("CastiSlov"));
    layout->addWidget(VelkaMala);
    layout->addWidget(CastiSlov);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    TlPridatF = button("TlPridatF", QStringLiteral("Přidat podmínku"));
    tlVymazPodm = button("tlVymazPodm", QStringLiteral("Vymazat podmínku"));
    buttons->addStretch(1);
    tlAktFiltr = button("tlAktFiltr", QStringLiteral("Aktivovat filtr"));
    tlZrusFiltr = button("tlZrusFiltr", QStringLiteral("Zrušit filtrování"));
    layout->addLayout(buttons);

    connect(SezPolF, &QComboBox::currentIndexChanged, this, &TFormFiltrDB::SezPolFChange);
    connect(TlPridatF, &QPushButton::clicked, this, &TFormFiltrDB::TlPridatFClick);
    connect(tlVymazPodm, &QPushButton::clicked, this, &TFormFiltrDB::tlVymazPodmClick);
    connect(tlAktFiltr, &QPushButton::clicked, this, &TFormFiltrDB::tlAktFiltrClick);
    connect(tlZrusFiltr, &QPushButton::clicked, this, &TFormFiltrDB::tlZrusFiltrClick);

    hideValueInputs();
    TlPridatF->setEnabled(false);
    resizeToContents(this, QSize(620, 460));
    centerOnScreen(this);
    // Comes after the default size and centring, so a stored placement takes precedence over them.
    // Without an ini file the defaults stand.
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormFiltrDB::~TFormFiltrDB() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

// Leaves no value behind from the field chosen before, so an old entry cannot slip into the next
// condition.
void TFormFiltrDB::hideValueInputs() {
    FiltrText->hide();
    FiltrText->clear();
    FiltrBoolean->hide();
    FiltrBoolean->setCurrentIndex(-1);
    FiltrDatumCas->hide();
    // The mask goes first: while it is set, the text of an emptied line edit still contains the
    // mask's dots and colons.
    FiltrDatumCas->setInputMask(QString());
    FiltrDatumCas->clear();
    labNapoveda->hide();
    labNapoveda->clear();
}

void TFormFiltrDB::FormShow(Table& table) {
    // Set before the list is filled, because adding the first item selects it and so runs
    // SezPolFChange, which reads m_table.
    m_table = &table;
    SezPolF->clear();
    m_fieldNames.clear();
    // Every field gets a row, even a calculated or secret one, so a row number can be used
    // directly as a field index. Fields that cannot be filtered are turned away once chosen.
    for (int i = 0; i < table.fieldCount(); ++i) {
        const Field& f = table.field(i);
        SezPolF->addItem(f.displayLabel().isEmpty() ? f.name() : f.displayLabel());
        m_fieldNames << f.name();
    }
    // Undoes the selection made while filling. The inputs, the button and m_kind are reset after
    // it, since SezPolFChange may have set them for the first field.
    SezPolF->setCurrentIndex(-1);
    OperatorF->setCurrentIndex(-1);
    PodminkaF->setCurrentIndex(-1);
    hideValueInputs();
    TlPridatF->setEnabled(false);
    m_kind = FilterValueKind::None;
    m_conditions.clear();
    PodminkyF->clear();
}

void TFormFiltrDB::Open(Table& table) {
    FormShow(table);
    // Preset to 0, so closing the window by any way other than a successful activation reads as
    // not activated.
    setProperty("modalResult", 0);
    m_dialogs.showModal(this);
}

// Also runs when code sets the index to -1, as after adding a condition; it then only hides the
// inputs and disables the add button. m_kind keeps its last value in that case.
void TFormFiltrDB::SezPolFChange() {
    hideValueInputs();
    const int i = SezPolF->currentIndex();
    if (!m_table || i < 0 || i >= m_table->fieldCount()) {
        TlPridatF->setEnabled(false);
        return;
    }
    const Field& f = m_table->field(i);
    // Calculated and secret fields count as None whatever their type, which leads to the refusal
    // below.
    m_kind =
        f.calculated() || f.def().isSecret() ? FilterValueKind::None : filterValueKind(f.type());
    switch (m_kind) {
    case FilterValueKind::Text:
    case FilterValueKind::Number:
        FiltrText->show();
        labHodnota->setBuddy(FiltrText);
        break;
    case FilterValueKind::Boolean:
        FiltrBoolean->show();
        labHodnota->setBuddy(FiltrBoolean);
        break;
    case FilterValueKind::Date:
        // The mask supplies the separators, so text() returns them together with the digits typed.
        FiltrDatumCas->setInputMask(QStringLiteral("00.00.0000"));
        labNapoveda->setText(QStringLiteral("Datum ve tvaru: DD.MM.RRRR"));
        break;
    case FilterValueKind::DateTime:
        FiltrDatumCas->setInputMask(QStringLiteral("00.00.0000 00:00:00"));
        labNapoveda->setText(QStringLiteral("Datum a čas ve tvaru: DD.MM.RRRR HH:MM:SS"));
        break;
    case FilterValueKind::None:
        m_dialogs.information(QStringLiteral("Tuto položku není možno filtrovat!"));
        TlPridatF->setEnabled(false);
        return;
    }
    // The two date kinds differ only in mask and hint; showing the shared input is common to both.
    if (m_kind == FilterValueKind::Date || m_kind == FilterValueKind::DateTime) {
        FiltrDatumCas->show();
        labNapoveda->show();
        labHodnota->setBuddy(FiltrDatumCas);
    }
    TlPridatF->setEnabled(true);
}

// Checks field, operator and relation in that order and stops with a message at the first one
// missing. The relation is required only from the second condition on, as the first has nothing to
// connect to.
void TFormFiltrDB::TlPridatFClick() {
    const int fieldIndex = SezPolF->currentIndex();
    if (!m_table || fieldIndex < 0 || fieldIndex >= m_table->fieldCount()) {
        m_dialogs.information(QStringLiteral("Nejdříve vyberte filtrovanou položku!"));
        return;
    }
    if (OperatorF->currentIndex() < 0) {
        m_dialogs.information(QStringLiteral("Nejdříve vyberte operátor!"));
        return;
    }
    if (m_conditions.size() > 0 && PodminkaF->currentIndex() < 0) {
        m_dialogs.information(QStringLiteral("Nejdříve vyberte vztah k předešlým podmínkám!"));
        return;
    }
    QString value;
    // The value is read from the input that SezPolFChange showed for m_kind; the default branch
    // serves texts and numbers.
    switch (m_kind) {
    case FilterValueKind::Boolean:
        // Index 1 is NE in the item order set by the constructor. The expression gets the words
        // True and False, not the Czech captions.
        value =
            FiltrBoolean->currentIndex() == 1 ? QStringLiteral("False") : QStringLiteral("True");
        break;
    case FilterValueKind::Date:
    case FilterValueKind::DateTime:
        value = FiltrDatumCas->text();
        break;
    default:
        value = FiltrText->text();
        break;
    }
    FilterRelation relation = FilterRelation::First;
    if (m_conditions.size() > 0)
        relation = PodminkaF->currentText() == kOr ? FilterRelation::Or : FilterRelation::And;
    // For a date field Datum, the operator >= and 01.05.2024, the expression line becomes
    // Datum>='01.05.2024'; add supplies the quotes.
    m_conditions.add(relation, m_table->field(fieldIndex).def(), OperatorF->currentText(), value);
    PodminkyF->clear();
    PodminkyF->addItems(m_conditions.shown());
    // The next condition has to be chosen afresh; the add button stays disabled until a field that
    // can be filtered is picked.
    SezPolF->setCurrentIndex(-1);
    OperatorF->setCurrentIndex(-1);
    PodminkaF->setCurrentIndex(-1);
    hideValueInputs();
    TlPridatF->setEnabled(false);
}

void TFormFiltrDB::tlVymazPodmClick() {
    const int row = PodminkyF->currentRow();
    // A list can have a current row with nothing selected, so both are checked before a condition
    // is removed.
    if (row < 0 || PodminkyF->selectedItems().isEmpty()) {
        m_dialogs.information(QStringLiteral("Nejdříve vyberte podmínku pro zrušení!"));
        return;
    }
    m_conditions.removeAt(row);
    // The whole list is rebuilt because removing the first condition also changes the line that
    // takes its place.
    PodminkyF->clear();
    PodminkyF->addItems(m_conditions.shown());
}

void TFormFiltrDB::tlAktFiltrClick() {
    if (!m_table)
        return;
    // A refused expression returns before modalResult is set, so the window stays open with its
    // conditions.
    try {
        applyFilter(*m_table, m_conditions.filterText(), VelkaMala->isChecked(),
                    CastiSlov->isChecked());
    } catch (const Error& e) {
        // The table stays unfiltered; the conditions stay here to be mended.
        m_dialogs.error(e.message());
        return;
    }
    setProperty("modalResult", 1);
    close();
}

// Switches filtering off without touching the filter text or options. An error is shown, but the
// window closes all the same with result 0; the conditions last until the next Open clears them.
void TFormFiltrDB::tlZrusFiltrClick() {
    if (m_table) {
        try {
            m_table->setFiltered(false);
        } catch (const Error& e) {
            m_dialogs.error(e.message());
        }
    }
    setProperty("modalResult", 0);
    close();
}

} // namespace vrn
