/*
 * Provides the common frame of the register windows: a list page with a grid and a detail page
 * whose controls are tied to table fields by bindings. A derived constructor calls the build
 * methods, adds its bindings and ends with finishBuilding(), after which each scroll of the table
 * refills the page through fillDetail(). User changes make m_mode pending, and the same button
 * then saves through store() instead of starting a new record. Two flags keep these paths apart:
 * m_filling stops programmatic changes from counting as edits, and m_storing stops the table's
 * scrolling from overwriting typed values during a save.
 */
#include "registers/ui/RegisterWindow.h"

#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vrn {

// Creates only the window and the empty tab control; the pages come from the derived constructor.
// The table is given as a pointer to a member of TDM, so one class serves any of its tables.
RegisterWindow::RegisterWindow(TDM& dm, Table* TDM::*table, Dialogs& dialogs, IniFile* setup,
                               RecordTools* tools, AppWindows* windows, const RegisterTexts& texts,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_setup(setup), m_tools(tools),
      m_windows(windows), m_table(table), m_texts(texts), m_mode(texts.newRecord) {
    setObjectName(texts.window);
    setWindowTitle(texts.title);
    setAccessibleName(windowTitle());
    setToolTip(texts.hint);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
}

RegisterWindow::~RegisterWindow() {
    // The handler captures this, and the table belongs to the data module, so it has to be removed
    // before the window goes.
    table().removeAfterScroll(m_scrollHandler);
    if (m_setup)
        saveWindowPlacement(this, *m_setup, m_texts.section);
}

Table& RegisterWindow::table() const {
    return *(m_dm.*m_table);
}

// With a null row the button gets only its page as parent, and the caller places it in a layout.
QPushButton* RegisterWindow::addButton(QWidget* page, QBoxLayout* row, const char* name,
                                       const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, page);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    if (row)
        row->addWidget(b);
    return b;
}

QVBoxLayout* RegisterWindow::buildList(std::initializer_list<const char*> fields) {
    Table& t = table();
    TabSeznam = new QWidget(PageControl1);
    TabSeznam->setObjectName(QStringLiteral("TabSeznam"));
    PageControl1->addTab(TabSeznam, m_texts.list);
    auto* list = new QVBoxLayout(TabSeznam);
    QList<TableModel::Column> columns;
    for (const char* f : fields)
        columns.append({QString::fromLatin1(f), {}});
    m_grid =
        new DBGrid(t, columns, m_dm.ProgramDir + m_texts.grid + QStringLiteral(".nas"), TabSeznam);
    m_grid->setObjectName(m_texts.grid);
    m_grid->setAccessibleName(m_texts.gridName);
    m_grid->setIndexOnTitleClick(false);
    // The lambdas call virtual methods, so painting and clicks reach the derived window's
    // overrides.
    m_grid->tableModel()->onDrawCell = [this](const TableRow& row, const QString& field,
                                              CellStyle& style) { drawCell(row, field, style); };
    connect(m_grid, &DBGrid::titleClicked, this,
            [this](int, const QString& field) { titleClicked(field); });
    connect(m_grid, &DBGrid::cellClicked, this,
            [this](int, const QString& field) { cellClicked(field); });
    list->addWidget(m_grid, 1);
    DBNavigator1 = new DBNavigator(t, TabSeznam);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    return list;
}

// The callbacks let a window insert its own buttons at two fixed places: filter before the search
// button, more after the print button.
void RegisterWindow::buildListButtons(QVBoxLayout* list,
                                      const std::function<void(QHBoxLayout*)>& filter,
                                      const std::function<void(QHBoxLayout*)>& more) {
    auto* row = new QHBoxLayout;
    tlNove1 = addButton(TabSeznam, row, "tlNove1", m_texts.newRecord);
    TlOdstr1 = addButton(TabSeznam, row, "TlOdstr1", m_texts.remove, m_texts.removeHint);
    if (filter)
        filter(row);
    tlHledat = addButton(TabSeznam, row, "tlHledat", QStringLiteral("Hledání"));
    tlTisk = addButton(TabSeznam, row, "tlTisk", QStringLiteral("Tisk..."));
    if (more)
        more(row);
    row->addStretch(1);
    tlVybrat = addButton(TabSeznam, row, "tlVybrat", QStringLiteral("Vybrat"));
    // Shown only while runChooser() has the window open.
    tlVybrat->hide();
    Button1 = addButton(TabSeznam, row, "Button1", QStringLiteral("Zavřít"));
    list->addLayout(row);
    tlTisk->setEnabled(m_windows != nullptr);
    tlHledat->setEnabled(m_tools != nullptr);

    connect(tlNove1, &QPushButton::clicked, this, &RegisterWindow::tlNove1Click);
    connect(TlOdstr1, &QPushButton::clicked, this, &RegisterWindow::tlZrusZboziClick);
    connect(tlHledat, &QPushButton::clicked, this, &RegisterWindow::tlHledatClick);
    connect(tlTisk, &QPushButton::clicked, this, &RegisterWindow::tlTiskClick);
    connect(tlVybrat, &QPushButton::clicked, this, &QWidget::close);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

QGridLayout* RegisterWindow::buildDetail() {
    TabDetail = new QWidget(PageControl1);
    TabDetail->setObjectName(QStringLiteral("TabDetail"));
    PageControl1->addTab(TabDetail, QStringLiteral("Detaily"));
    m_detailLayout = new QVBoxLayout(TabDetail);
    auto* grid = new QGridLayout;
    m_detailLayout->addLayout(grid);
    return grid;
}

TKVBLabelEdit* RegisterWindow::addEdit(QGridLayout* grid, const char* name, const QString& caption,
                                       int limit, int row, int column, int span) {
    auto* e = new TKVBLabelEdit(caption, TabDetail);
    e->setObjectName(QString::fromLatin1(name));
    e->setLabelWidth(150);
    e->setMaxLength(limit);
    grid->addWidget(e, row, column, 1, span);
    // Every edit made here reports its changes to markChanged(), which sorts out those made by the
    // program.
    connect(e, &TKVBLabelEdit::changed, this, &RegisterWindow::markChanged);
    return e;
}

void RegisterWindow::buildDetailButtons() {
    auto* row = new QHBoxLayout;
    DBNavigator2 = new DBNavigator(table(), TabDetail);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    row->addWidget(DBNavigator2);
    row->addStretch(1);
    tlNove = addButton(TabDetail, row, "tlNove", m_texts.newRecord);
    tlZrusZbozi = addButton(TabDetail, row, "tlZrusZbozi", m_texts.remove);
    tlZavrit = addButton(TabDetail, row, "tlZavrit", QStringLiteral("Zavřít"));
    m_detailLayout->addLayout(row);
    m_detailLayout->addStretch(1);

    connect(tlNove, &QPushButton::clicked, this, &RegisterWindow::tlNoveClick);
    connect(tlZrusZbozi, &QPushButton::clicked, this, &RegisterWindow::tlZrusZboziClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
}

// Must be the last build step. A stored placement is restored after sizing and centring so that it
// wins over both, and the scroll handler is added once all the controls it fills exist.
void RegisterWindow::finishBuilding(const QSize& designed) {
    resizeToContents(this, designed);
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, m_texts.section);
    m_scrollHandler = table().addAfterScroll([this](Table&) { fillDetail(); });
}

void RegisterWindow::bind(Binding binding) {
    m_bindings.append(std::move(binding));
}

// A null field shows as an empty text. The edit is also remembered in m_textEdits, which is the
// list typedTextsAcceptable() checks; controls bound with plain bind() are not checked there.
void RegisterWindow::bindText(TKVBLabelEdit* edit, const char* field) {
    const QString name = QString::fromLatin1(field);
    bind({name, [edit](const Field* f) { edit->setText(f ? f->asString() : QString()); },
          [edit](Field& f) { f.setAsString(edit->text()); }});
    m_textEdits.append({edit, name});
}

void RegisterWindow::enterMovesToSave(TKVBLabelEdit* edit) {
    connect(edit, &TKVBLabelEdit::keyPressed, this, [this](int key, const QString&) {
        // With nothing pending the button would start a new record, so the focus moves to it only
        // when pressing it would save.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_mode.pending())
            tlNove->setFocus();
    });
}

void RegisterWindow::setSortIndexes(
    std::initializer_list<std::pair<const char*, const char*>> indexes) {
    m_sortIndexes.clear();
    for (const auto& i : indexes)
        m_sortIndexes.append({QString::fromLatin1(i.first), QString::fromLatin1(i.second)});
}

void RegisterWindow::showMode() {
    tlNove->setText(m_mode.caption());
}

void RegisterWindow::markChanged() {
    // Controls that report a change while the page is still being built count as none.
    if (m_filling || !tlNove)
        return;
    m_mode.markChanged();
    showMode();
}

// Shows the current record, or blanks the controls when the table is closed or has none, and drops
// any pending state, so typed values not yet stored are lost. During store() it does nothing,
// because a scroll caused by the write would replace the values still to be copied.
void RegisterWindow::fillDetail() {
    if (m_storing)
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    Table& t = table();
    const bool any = t.isOpen() && t.bookmark() != 0;
    for (const Binding& b : std::as_const(m_bindings))
        b.show(any ? &t.field(b.field) : nullptr);
    m_mode.reset();
    showMode();
}

void RegisterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fillDetail();
}

// Bindings with keptForNew keep what they show, so the new record starts with the previous
// record's value there.
void RegisterWindow::blankDetail() {
    for (const Binding& b : std::as_const(m_bindings))
        if (!b.keptForNew)
            b.show(nullptr);
}

// For a new record, or without a current one, every text counts as typed. Otherwise surrounding
// spaces are ignored: a stored "Brno " and a typed "Brno" are equal.
bool RegisterWindow::typedChange(TKVBLabelEdit* edit, const QString& field) const {
    Table& t = table();
    return m_mode.isNew() || t.bookmark() == 0 ||
           t.field(field).asString().trimmed() != edit->text().trimmed();
}

bool RegisterWindow::typedTextsAcceptable(
    const std::function<QString(const QString&, const QString&, const QString&)>& rule) {
    // A stored value the user did not touch is left as it is.
    for (const auto& [edit, field] : std::as_const(m_textEdits)) {
        if (!typedChange(edit, field))
            continue;
        // Drops the colon that ends the caption, so "PSČ:" is named as "PSČ" in the message.
        const QString caption = edit->caption().chopped(1).trimmed();
        if (const QString why = rule(field, caption, edit->text()); !why.isEmpty()) {
            m_dialogs.error(why);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

// One button with two roles: with nothing pending it blanks the page for a new record, otherwise
// it checks the input and saves.
void RegisterWindow::tlNoveClick() {
    if (!m_mode.pending()) {
        {
            // The inner block ends the filling before startNew(), so that only the blanking is
            // hidden from markChanged().
            const QScopedValueRollback<bool> filling(m_filling, true);
            blankDetail();
        }
        m_mode.startNew();
        showMode();
        if (m_newRecordFocus)
            m_newRecordFocus->setFocus();
        return;
    }
    if (!inputAcceptable())
        return; // the typed values stay for the user to correct
    store();
}

// Copies the page into the table: a new record is inserted, a current one edited, and with neither
// there is nothing to write. On failure the edit is cancelled and the page stays pending, so the
// user can try again.
void RegisterWindow::store() {
    Table& t = table();
    {
        const QScopedValueRollback<bool> storing(m_storing, true);
        try {
            if (m_mode.isNew())
                t.insert();
            else if (t.bookmark() != 0)
                t.edit();
            else
                return;
            // A binding without a store function only displays its field.
            for (const Binding& b : std::as_const(m_bindings))
                if (b.store)
                    b.store(t.field(b.field));
            t.post();
        } catch (const Error& e) {
            // Changed meanwhile: the page shows the other user's values where this user changed
            // nothing, so a repeated save writes only this user's changes.
            if (dynamic_cast<const RecordChangedError*>(&e)) {
                // fillDetail() returns at once while m_storing is set and resets the mode when it
                // runs. The flag is therefore lowered for this call, and the mode is put back so
                // the next press still saves.
                const DetailMode mode = m_mode;
                const QScopedValueRollback<bool> showing(m_storing, false);
                fillDetail();
                m_mode = mode;
                showMode();
            }
            // The error may come before the table has entered either state, and then there is
            // nothing to cancel.
            if (t.state() == Table::State::Insert || t.state() == Table::State::Edit)
                t.cancel();
            m_dialogs.error(e.message());
            return; // the typed values stay for the user to correct
        }
    }
    // Runs after the block has released m_storing, otherwise the refill would be skipped and the
    // button would go on offering to save.
    fillDetail();
    afterWrite();
}

// The detail page comes first, so that the control tlNoveClick() focuses is visible. Changes
// already pending there are saved instead of a new record being started.
void RegisterWindow::tlNove1Click() {
    PageControl1->setCurrentWidget(TabDetail);
    tlNoveClick();
}

void RegisterWindow::tlZrusZboziClick() {
    Table& t = table();
    if (!t.isOpen() || t.bookmark() == 0)
        return;
    // Each question needs its own Ok; the first other answer ends the deletion with nothing
    // removed.
    for (const Question& q : deletionQuestions())
        if (m_dialogs.message(q.kind, q.text, Ok | Cancel) != Ok)
            return;
    try {
        t.remove();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    afterWrite();
}

void RegisterWindow::tlHledatClick() {
    if (m_tools)
        m_tools->searchTable(table());
}

void RegisterWindow::tlTiskClick() {
    if (m_windows)
        printList(*m_windows);
}

// Column names are compared without regard to case; a title without a listed index passes an empty
// name to the table.
void RegisterWindow::titleClicked(const QString& field) {
    QString index;
    for (const auto& [column, name] : std::as_const(m_sortIndexes))
        if (field.compare(column, Qt::CaseInsensitive) == 0)
            index = name;
    try {
        table().setIndexName(index);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void RegisterWindow::drawCell(const TableRow&, const QString&, CellStyle&) const {}

void RegisterWindow::cellClicked(const QString&) {}

// Runs the window modally as a chooser and returns once it is closed; the choice is simply the
// table's current record.
void RegisterWindow::runChooser(const std::function<void()>& prepare) {
    // A window already open is hidden first, so that it can be shown again as modal.
    if (isVisible())
        hide();
    // Set before prepare() so that code run from there already sees selection mode; the old value
    // returns on every way out.
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    if (prepare)
        prepare();
    // The list with the current record in view, whichever page the window was left on.
    PageControl1->setCurrentWidget(TabSeznam);
    tlVybrat->show();
    m_grid->setFocus();
    m_dialogs.showModal(this);
    tlVybrat->hide();
}

// The open and bookmark checks come first because without a current record there is no ID to read.
std::optional<qint64> RegisterWindow::currentId() const {
    Table& t = table();
    if (!t.isOpen() || t.bookmark() == 0)
        return std::nullopt;
    return t.field(QStringLiteral("ID")).asInteger();
}

} // namespace vrn
