/*
 * Builds and runs the window that lists audit records and, below them, the field changes of the
 * selected one. The filter widgets become a TrailQuery in tlZobrazitClick, which fills the upper
 * grid and keeps each record's change JSON in the row's first cell; selecting a row makes
 * showChanges unfold that JSON without another database read. showAll and showDocument set the
 * filters first and then run the same handler. The connection is asked from the data module at
 * each use and may be null, in which case nothing is read, and an Error from the trail ends in a
 * dialog.
 */
#include "audit/ui/FormHistorie.h"

#include "audit/AuditTrail.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "data/Schema.h"
#include "datamodule/DataModule.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/WindowPlacementUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vrn {

namespace {

const QString kSection = QStringLiteral("Historie změn");
// This and the next text stand at index 0 of their combo boxes and mean no filter. The query tests
// the index and not the text, so the wording can change freely.
const QString kAllUsers = QStringLiteral("(všichni)");
const QString kAllOperations = QStringLiteral("(všechny)");

// The titles set the number of columns, so their order must match the values later given to
// setRow. Single selection of whole rows is what lets showChanges take the first selected item as
// the one record.
QTableWidget* makeGrid(QWidget* parent, const char* name, const QString& accessible,
                       const QStringList& titles) {
    auto* grid = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(accessible);
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    return grid;
}

// The row must already exist, because setItem does not grow the grid; callers set the row count
// first. The grid owns the new items and deletes them when rows are removed.
void setRow(QTableWidget* grid, int row, const QStringList& values) {
    for (int c = 0; c < values.size(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(values[c]));
}

} // namespace

TFormHistorie::TFormHistorie(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_setup(setup) {
    setObjectName(QStringLiteral("FormHistorie"));
    setWindowTitle(QStringLiteral("Historie změn"));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Historie změn v datech"));

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    const QDate today = m_clock.today();

    chObdobi = new QCheckBox(QStringLiteral("Období od:"), this);
    chObdobi->setObjectName(QStringLiteral("chObdobi"));
    chObdobi->setAccessibleName(chObdobi->text());
    // One month back by the calendar, counted from the clock passed in: 15 May gives 15 April, and
    // 31 March gives the last day of February, as QDate shortens the day to fit.
    edOd = new QDateEdit(today.addMonths(-1), this);
    edOd->setObjectName(QStringLiteral("edOd"));
    edOd->setAccessibleName(QStringLiteral("Období od"));
    auto* labDo = new QLabel(QStringLiteral("do:"), this);
    edDo = new QDateEdit(today, this);
    edDo->setObjectName(QStringLiteral("edDo"));
    edDo->setAccessibleName(QStringLiteral("Období do"));
    labDo->setBuddy(edDo);
    for (QDateEdit* e : {edOd, edDo}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Matches the unchecked box. The toggled signal comes only on a change, so without this
        // the dates would be open for editing although the query ignores them.
        e->setEnabled(false);
        connect(chObdobi, &QCheckBox::toggled, e, &QWidget::setEnabled);
    }
    filters->addWidget(chObdobi, 0, 0);
    filters->addWidget(edOd, 0, 1);
    filters->addWidget(labDo, 0, 2);
    filters->addWidget(edDo, 0, 3);

    auto* labUzivatel = new QLabel(QStringLiteral("Uživatel:"), this);
    cbUzivatel = new QComboBox(this);
    cbUzivatel->setObjectName(QStringLiteral("cbUzivatel"));
    cbUzivatel->setAccessibleName(QStringLiteral("Uživatel"));
    cbUzivatel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    labUzivatel->setBuddy(cbUzivatel);
    auto* labOperace = new QLabel(QStringLiteral("Operace:"), this);
    cbOperace = new QComboBox(this);
    cbOperace->setObjectName(QStringLiteral("cbOperace"));
    cbOperace->setAccessibleName(QStringLiteral("Operace"));
    cbOperace->addItem(kAllOperations);
    cbOperace->addItems(auditOperations());
    cbOperace->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    labOperace->setBuddy(cbOperace);
    filters->addWidget(labUzivatel, 1, 0);
    filters->addWidget(cbUzivatel, 1, 1);
    filters->addWidget(labOperace, 1, 2);
    filters->addWidget(cbOperace, 1, 3);

    auto* labDoklad = new QLabel(QStringLiteral("Smlouva:"), this);
    edDoklad = new QLineEdit(this);
    edDoklad->setObjectName(QStringLiteral("edDoklad"));
    edDoklad->setAccessibleName(QStringLiteral("Smlouva"));
    edDoklad->setPlaceholderText(QStringLiteral("číslo smlouvy"));
    labDoklad->setBuddy(edDoklad);
    filters->addWidget(labDoklad, 2, 0);
    filters->addWidget(edDoklad, 2, 1);
    tlZobrazit = new QPushButton(QStringLiteral("Zobrazit"), this);
    tlZobrazit->setObjectName(QStringLiteral("tlZobrazit"));
    tlZobrazit->setAccessibleName(tlZobrazit->text());
    tlZobrazit->setDefault(true);
    filters->addWidget(tlZobrazit, 2, 3, Qt::AlignLeft);
    filters->setColumnStretch(4, 1);
    layout->addLayout(filters);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splitHistorie"));
    split->setChildrenCollapsible(false);
    GridHistorie =
        makeGrid(split, "GridHistorie", QStringLiteral("Historie změn"),
                 {QStringLiteral("Pořadí"), QStringLiteral("Čas"), QStringLiteral("Uživatel"),
                  QStringLiteral("Stanice"), QStringLiteral("Operace"), QStringLiteral("Tabulka"),
                  QStringLiteral("Záznam")});
    GridZmeny =
        makeGrid(split, "GridZmeny", QStringLiteral("Změněné hodnoty"),
                 {QStringLiteral("Tabulka"), QStringLiteral("Záznam"), QStringLiteral("Pole"),
                  QStringLiteral("Původní hodnota"), QStringLiteral("Nová hodnota")});
    split->addWidget(GridHistorie);
    split->addWidget(GridZmeny);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    labPocet = new QLabel(this);
    labPocet->setObjectName(QStringLiteral("labPocet"));
    buttons->addWidget(labPocet);
    buttons->addStretch(1);
    tlOverit = new QPushButton(QStringLiteral("Ověřit neporušenost"), this);
    tlOverit->setObjectName(QStringLiteral("tlOverit"));
    tlOverit->setAccessibleName(tlOverit->text());
    tlOverit->setToolTip(QStringLiteral("Kontrola řetězce otisků celé historie"));
    buttons->addWidget(tlOverit);
    tlZavrit = new QPushButton(QStringLiteral("Zavřít"), this);
    tlZavrit->setObjectName(QStringLiteral("tlZavrit"));
    tlZavrit->setAccessibleName(tlZavrit->text());
    buttons->addWidget(tlZavrit);
    layout->addLayout(buttons);

    connect(tlZobrazit, &QPushButton::clicked, this, &TFormHistorie::tlZobrazitClick);
    // The window is not a QDialog, where Enter would press the default button, so Enter in the
    // contract field needs its own connection.
    connect(edDoklad, &QLineEdit::returnPressed, this, &TFormHistorie::tlZobrazitClick);
    connect(tlOverit, &QPushButton::clicked, this, &TFormHistorie::tlOveritClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
    connect(GridHistorie, &QTableWidget::itemSelectionChanged, this, &TFormHistorie::showChanges);

    resizeToContents(this, QSize(900, 560));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

// The placement is stored on destruction, not on closing, so the setup object must outlive the
// window.
TFormHistorie::~TFormHistorie() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormHistorie::fillUsers() {
    // Clearing the list loses the selection, so it is remembered as text and looked up in the new
    // list. A user no longer found falls back to index 0, and the query that follows then runs
    // without a user filter.
    const QString chosen = cbUzivatel->currentText();
    cbUzivatel->clear();
    cbUzivatel->addItem(kAllUsers);
    if (Database* db = m_dm.database())
        cbUzivatel->addItems(trailUsers(*db));
    const int i = cbUzivatel->findText(chosen);
    cbUzivatel->setCurrentIndex(i < 0 ? 0 : i);
}

// The filters are reset before the handler reads them. The dates keep their values, as the
// unchecked box alone takes them out of the query.
void TFormHistorie::showAll() {
    chObdobi->setChecked(false);
    cbUzivatel->setCurrentIndex(0);
    cbOperace->setCurrentIndex(0);
    edDoklad->clear();
    tlZobrazitClick();
    show();
    raise();
    activateWindow();
}

// The other filters are cleared because any of them could hide part of the contract's history. A
// blank number leaves the document filter out, and the list is then the same as from showAll.
void TFormHistorie::showDocument(const QString& contractNumber) {
    chObdobi->setChecked(false);
    cbUzivatel->setCurrentIndex(0);
    cbOperace->setCurrentIndex(0);
    edDoklad->setText(contractNumber.trimmed());
    tlZobrazitClick();
    show();
    raise();
    activateWindow();
}

void TFormHistorie::tlZobrazitClick() {
    // Both grids are emptied before anything can fail, so no rows of an earlier query stay beside
    // new filter settings.
    GridHistorie->setRowCount(0);
    GridZmeny->setRowCount(0);
    Database* db = m_dm.database();
    if (!db)
        return;
    try {
        fillUsers();
        TrailQuery query;
        if (chObdobi->isChecked()) {
            query.from = edOd->date();
            query.to = edDo->date();
        }
        if (cbUzivatel->currentIndex() > 0)
            query.user = cbUzivatel->currentText();
        if (cbOperace->currentIndex() > 0)
            query.operation = cbOperace->currentText();
        if (!edDoklad->text().trimmed().isEmpty()) {
            query.table = QStringLiteral("Smlouvy");
            query.key = edDoklad->text().trimmed();
        }
        query.limit = kShownRecords;
        const std::vector<AuditRecord> records = readTrail(*db, query);
        GridHistorie->setRowCount(static_cast<int>(records.size()));
        int row = 0;
        for (const AuditRecord& r : records) {
            setRow(GridHistorie, row,
                   {QString::number(r.id), czechTime(r.time), r.user, r.workstation, r.operation,
                    r.table, r.key});
            // showChanges reads the JSON back from this role and column, so both places must
            // change together.
            GridHistorie->item(row, 0)->setData(Qt::UserRole, r.changes);
            ++row;
        }
        GridHistorie->resizeColumnsToContents();
        // Counts the rows listed, not the trail: with 6000 matching records and the limit of 5000
        // it shows 5000.
        labPocet->setText(QStringLiteral("Záznamů: %1").arg(records.size()));
        // Selecting the last row fires itemSelectionChanged, and showChanges fills the lower grid.
        // With no records nothing is selected and that grid stays empty.
        if (row > 0)
            GridHistorie->selectRow(row - 1);
    } catch (const Error& e) {
        m_dialogs.error(e.message(), e.detail());
    }
}

void TFormHistorie::showChanges() {
    GridZmeny->setRowCount(0);
    const QList<QTableWidgetItem*> selected = GridHistorie->selectedItems();
    if (selected.isEmpty())
        return;
    // selectedItems returns a cell for each filled column of the row and promises no order, so the
    // row number leads back to column 0, where the JSON is.
    const QTableWidgetItem* first = GridHistorie->item(selected.first()->row(), 0);
    const std::vector<AuditChangeLine> lines = changeLines(first->data(Qt::UserRole).toString());
    GridZmeny->setRowCount(static_cast<int>(lines.size()));
    int row = 0;
    for (const AuditChangeLine& l : lines) {
        // A field is shown by its caption where its table has one.
        QString field = l.field;
        // A table or field that the schema does not know keeps its stored name, so the change is
        // still listed.
        if (const TableDef* def = findTableDef(l.table)) {
            const int i = def->fieldIndex(l.field);
            if (i >= 0)
                field = def->fields[i].caption();
        }
        setRow(GridZmeny, row++, {l.table, l.key, field, l.oldValue, l.newValue});
    }
    GridZmeny->resizeColumnsToContents();
}

void TFormHistorie::tlOveritClick() {
    Database* db = m_dm.database();
    if (!db)
        return;
    try {
        // Checks the whole trail whatever the filters say. A broken chain is a result, reported by
        // brokenId and problem; the catch below is for a check that could not be carried out.
        const TrailCheck check = verifyTrail(*db);
        if (check.brokenId == 0)
            m_dialogs.information(
                QStringLiteral("Historie změn je neporušená (záznamů: %1).").arg(check.records));
        else
            m_dialogs.error(QStringLiteral("Historie změn je porušena: %1").arg(check.problem));
    } catch (const Error& e) {
        m_dialogs.error(e.message(), e.detail());
    }
}

} // namespace vrn
