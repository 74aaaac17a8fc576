/*
 * Searches the records of a table and moves the grid's cursor to the field where the text was
 * found. FormShow binds the window to one grid and table, fills the field choice and loads the
 * settings saved for that table; until it has run, searching and saving do nothing. The button,
 * Enter and typing all end in find, which looks either through all fields with m_search or through
 * the chosen one with findInField, then has selectGridColumn show the hit. A position in the field
 * choice doubles as the field number, also in the saved settings.
 */
#include "tools/ui/FormHledacDB.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "data/Table.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vrn {

// The file name is appended to programDir as it stands, so the directory has to end with a
// separator: "data/" gives "data/HLEDANI.ini", while "data" would give "dataHLEDANI.ini".
TFormHledacDB::TFormHledacDB(const QString& programDir, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dialogs(dialogs),
      m_ini(std::make_unique<IniFile>(programDir + QStringLiteral("HLEDANI.ini"))) {
    setObjectName(QStringLiteral("FormHledacDB"));
    setWindowTitle(QStringLiteral("Prohledávání tabulky..."));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Prohledávání tabulek"));

    auto* layout = new QVBoxLayout(this);
    auto labelled = [&](const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(w);
        w->setAccessibleName(caption);
        layout->addWidget(l);
        layout->addWidget(w);
    };
    SezPolDB = new QComboBox(this);
    SezPolDB->setObjectName(QStringLiteral("SezPolDB"));
    labelled(QStringLiteral("Prohledávaná položka tabulky:"), SezPolDB);
    chKomplet = new QCheckBox(QStringLiteral("prohledávat všechny položky"), this);
    chKomplet->setObjectName(QStringLiteral("chKomplet"));
    layout->addWidget(chKomplet);
    HledText = new QLineEdit(this);
    HledText->setObjectName(QStringLiteral("HledText"));
    labelled(QStringLiteral("Hledaný text:"), HledText);
    VelkaMala = new QCheckBox(QStringLiteral("Rozlišovat velká a malá písmena"), this);
    VelkaMala->setObjectName(QStringLiteral("VelkaMala"));
    CastiSlov = new QCheckBox(QStringLiteral("i necelá slova (pouze od začátku slov!)"), this);
    CastiSlov->setObjectName(QStringLiteral("CastiSlov"));
    layout->addWidget(VelkaMala);
    layout->addWidget(CastiSlov);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    tlHledej = button("tlHledej", QStringLiteral("Hledat záznam"),
                      QStringLiteral("Vyhledání zadaného textu v tabulce"));
    tlNastavVych = button("tlNastavVych", QStringLiteral("Nastavit jako výchozí"),
                          QStringLiteral("Nastavení výchozích parametrů hledání pro vybranou "
                                         "tabulku"));
    tlZavri =
        button("tlZavri", QStringLiteral("Zavřít"), QStringLiteral("Ukončení hledání položek"));
    layout->addLayout(buttons);

    connect(tlHledej, &QPushButton::clicked, this, &TFormHledacDB::tlHledejClick);
    connect(tlNastavVych, &QPushButton::clicked, this, &TFormHledacDB::tlNastavVychClick);
    connect(tlZavri, &QPushButton::clicked, this, &QWidget::close);
    // toggled also fires when FormShow sets the box from the settings, whereas clicked would
    // report only the user's own clicks.
    connect(chKomplet, &QCheckBox::toggled, this, &TFormHledacDB::chKompletClick);
    connect(SezPolDB, &QComboBox::currentIndexChanged, this, &TFormHledacDB::SezPolDBChange);
    connect(HledText, &QLineEdit::returnPressed, this, [this] { find(false); });
    // textEdited reports the user's typing but not changes made by code, so the clear() in
    // FormShow starts no search. Searching at each keystroke is limited to one field with partial
    // matching, since an unfinished word could not match a whole value.
    connect(HledText, &QLineEdit::textEdited, this, [this] {
        if (!chKomplet->isChecked() && CastiSlov->isChecked())
            find(true);
    });
    resizeToContents(this, QSize(360, 280));
}

// Defined here because the header only declares IniFile, and unique_ptr needs the complete type to
// delete it.
TFormHledacDB::~TFormHledacDB() = default;

// Has to be repeated for each table, as it replaces the table, the grid and the all-fields search
// together. The table is kept as a plain pointer and must stay alive while the window uses it; the
// grid is held by a QPointer, which turns null if the grid is destroyed.
void TFormHledacDB::FormShow(DBGrid* grid, Table& table) {
    m_grid = grid;
    m_table = &table;
    m_search = std::make_unique<AllFieldsSearch>(table);
    {
        // Adding the first item to an empty combo box selects it. Without the blocker that would
        // call SezPolDBChange and move the grid's cursor before the saved field is known.
        const QSignalBlocker block(SezPolDB);
        SezPolDB->clear();
        // One item per field, in table order and without gaps, keeps the item index equal to the
        // field number.
        for (int i = 0; i < table.fieldCount(); ++i) {
            const Field& f = table.field(i);
            SezPolDB->addItem(f.displayLabel().isEmpty() ? f.name() : f.displayLabel());
        }
    }
    m_ini->reload();
    const SearchSettings s = readSearchSettings(*m_ini, table.name());
    VelkaMala->setChecked(s.caseSensitive);
    CastiSlov->setChecked(s.partial);
    chKomplet->setChecked(s.allFields);
    // Called directly because toggled stays silent when the saved value equals the box's present
    // state.
    chKompletClick();
    move(s.left, s.top);
    // A stored choice beyond the list leaves the choice empty.
    SezPolDB->setCurrentIndex(s.field >= 0 && s.field < SezPolDB->count() ? s.field : -1);
    HledText->clear();
    if (table.isOpen())
        table.first();
    m_search->reset();
    HledText->setFocus();
}

void TFormHledacDB::Open(DBGrid* grid, Table& table) {
    FormShow(grid, table);
    m_dialogs.showModal(this);
}

// The all-fields search receives nothing but the text, so the field choice and both matching
// options are disabled while it is on.
void TFormHledacDB::chKompletClick() {
    const bool all = chKomplet->isChecked();
    SezPolDB->setEnabled(!all);
    VelkaMala->setEnabled(!all);
    CastiSlov->setEnabled(!all);
}

void TFormHledacDB::SezPolDBChange() {
    selectGridColumn(SezPolDB->currentIndex());
}

// Translates a table field number into a grid column by name, because the grid may show the fields
// in another order or leave some out. For example, field 4 may sit in column 1. A field without a
// column leaves the cursor where it was.
void TFormHledacDB::selectGridColumn(int field) {
    if (!m_grid || !m_table || field < 0 || field >= m_table->fieldCount())
        return;
    TableModel* model = m_grid->tableModel();
    const QString name = m_table->field(field).name();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->fieldAt(c).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // With no current row, -1 becomes 0. In a grid of 5 rows that selects the first one; in an
        // empty grid the test 0 < 0 fails and the selection is left alone.
        const int row = std::max(0, model->currentRowNumber());
        if (row < model->rowCount())
            m_grid->setCurrentIndex(model->index(row, c));
        return;
    }
}

void TFormHledacDB::tlHledejClick() {
    find(false);
}

// typed is true for a search started by a keystroke and false for one asked for by the button or
// Enter. It only decides whether text the field cannot accept is reported in a box or answered
// with a beep.
void TFormHledacDB::find(bool typed) {
    if (!m_table || !m_table->isOpen())
        return;
    if (chKomplet->isChecked()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_grid)
            m_grid->setUpdatesEnabled(false);
        int field = -1;
        QString failure;
        // The error is kept as text rather than shown here, so that grid updates and the normal
        // cursor are back before the message box opens.
        try {
            field = m_search->findNext(HledText->text());
        } catch (const Error& e) {
            failure = e.message();
        }
        if (m_grid)
            m_grid->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        // A negative field means no hit, and this mode then ends without a beep.
        if (!failure.isEmpty())
            m_dialogs.error(failure);
        else if (field >= 0)
            selectGridColumn(field);
        return;
    }
    const int field = SezPolDB->currentIndex();
    if (field < 0 || field >= m_table->fieldCount()) {
        m_dialogs.error(QStringLiteral("Vyberte položku která se prohledává!"));
        return;
    }
    try {
        if (findInField(*m_table, field, HledText->text(), VelkaMala->isChecked(),
                        CastiSlov->isChecked())) {
            selectGridColumn(field);
            return;
        }
    } catch (const Error& e) {
        // A text that cannot be a value of the field: said once the user asks, not per key.
        if (!typed) {
            m_dialogs.error(e.message());
            return;
        }
    }
    QApplication::beep();
}

void TFormHledacDB::tlNastavVychClick() {
    if (!m_table)
        return;
    SearchSettings s;
    // May be -1 when no field is chosen; FormShow turns that back into an empty choice.
    s.field = SezPolDB->currentIndex();
    s.caseSensitive = VelkaMala->isChecked();
    s.partial = CastiSlov->isChecked();
    s.allFields = chKomplet->isChecked();
    s.left = x();
    s.top = y();
    if (!writeSearchSettings(*m_ini, m_table->name(), s))
        m_dialogs.error(
            QStringLiteral("Nastavení hledání nelze uložit do souboru %1.").arg(m_ini->path()),
            m_ini->errorString());
}

} // namespace vrn
