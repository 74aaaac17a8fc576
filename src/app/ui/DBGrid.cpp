/*
 * Shows a table's records in a grid and keeps the selected row and the table's current record in
 * step. TableModel reads rows in blocks, caches them in table order and remembers each record's
 * row number by its rid. A reload drops the cache and emits currentMoved, upon which DBGrid
 * selects the current record's row; a row picked by the user moves the table instead. m_syncing
 * stops either direction from setting off the other. DBNavigator moves the table directly and
 * knows nothing of the grid.
 */
#include "app/ui/DBGrid.h"

#include "app/ui/GridLayoutFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>

namespace vrn {

namespace {
constexpr int kBlock = 200;
}

TableModel::TableModel(Table& table, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)) {
    for (Column& c : m_columns) {
        Field* f = m_table.findField(c.field);
        // A column whose field the table lacks gets -1, which keeps this list parallel to
        // m_columns; data() draws such a column empty.
        m_fieldIndex.append(f ? f->index() : -1);
        if (c.title.isEmpty())
            c.title = f && !f->displayLabel().isEmpty() ? f->displayLabel() : c.field;
    }
    m_table.addListener(this);
}

TableModel::~TableModel() {
    // The table keeps a pointer to this listener and would otherwise notify a destroyed model.
    m_table.removeListener(this);
}

QStringList TableModel::fieldNames() const {
    QStringList out;
    for (const Column& c : m_columns)
        out.append(c.field);
    return out;
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, and Qt expects a flat model to report 0 for a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

bool TableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_atEnd && m_table.isOpen();
}

void TableModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        fetchBlock();
}

void TableModel::fetchBlock() {
    // Reading goes on after the last cached row, or starts at the beginning when there is none.
    // The pointer refers into m_rows, so it must not be used once rows are appended below.
    const TableRow* from = m_rows.empty() ? nullptr : &m_rows.back();
    std::vector<TableRow> more = m_table.readRows(from, kBlock);
    // A short block marks the end. A table of exactly 400 rows needs a third, empty read to find
    // this out.
    if (static_cast<int>(more.size()) < kBlock)
        m_atEnd = true;
    // With no rows the range below would end before it starts, which beginInsertRows() does not
    // allow.
    if (more.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // The range includes its last row: 50 rows added to 200 are announced as 200 to 249.
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    for (TableRow& r : more) {
        // The size before the append is the new row's number, and the rid has to be read before
        // the row is moved away.
        m_byRid[r.rid] = static_cast<int>(m_rows.size());
        m_rows.push_back(std::move(r));
    }
    endInsertRows();
}

const TableRow* TableModel::rowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return &m_rows[static_cast<size_t>(row)];
}

// Returns the row of the table's current record, or -1 when the table is closed, has no current
// record or the record is not among its rows. It fetches blocks until the record turns up, so one
// at row 450 loads rows up to 599 if there are that many.
int TableModel::currentRowNumber() {
    if (!m_table.isOpen())
        return -1;
    const qint64 rid = m_table.bookmark();
    if (rid == 0)
        return -1;
    for (;;) {
        const auto it = m_byRid.find(rid);
        if (it != m_byRid.end())
            return it->second;
        if (m_atEnd)
            return -1;
        // The loop ends because a fetch either adds a full block or sets m_atEnd.
        fetchBlock();
    }
}

void TableModel::reload() {
    beginResetModel();
    m_rows.clear();
    m_byRid.clear();
    // A closed table counts as read to the end, so nothing tries to fetch from it.
    m_atEnd = !m_table.isOpen();
    endResetModel();
    // Only after every view has taken the reset may rows be fetched again.
    emit currentMoved();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    const TableRow* row = rowAt(index.row());
    if (!row || index.column() < 0 || index.column() >= m_columns.size())
        return {};
    const int field = m_fieldIndex.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return field >= 0 ? m_table.displayText(*row, field) : QString();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!onDrawCell)
            return {};
        // The callback runs anew for each of the three roles, so several times for one cell; it
        // should be quick and give the same answer each time. What it leaves unset falls back to
        // the view's own style.
        CellStyle style;
        onDrawCell(*row, m_columns.at(index.column()).field, style);
        if (role == Qt::BackgroundRole && style.background)
            return *style.background;
        if (role == Qt::ForegroundRole && style.foreground)
            return *style.foreground;
        if (role == Qt::FontRole && style.font)
            return *style.font;
        return {};
    }
    case Qt::TextAlignmentRole: {
        if (field < 0)
            return {};
        const FieldType t = m_table.def().fields.at(field).type;
        if (t == FieldType::String || t == FieldType::Boolean)
            return {};
        // Types other than text and booleans, such as numbers, are aligned to the right.
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).title;
    return {};
}

DBGrid::DBGrid(Table& table, QList<TableModel::Column> columns, const QString& layoutPath,
               QWidget* parent)
    : QTableView(parent), m_layoutPath(layoutPath) {
    m_model = new TableModel(table, std::move(columns), this);
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The header has its sections only after setModel(), so the layout cannot be loaded earlier.
    if (!m_layoutPath.isEmpty())
        m_layoutLoaded = loadGridLayout(horizontalHeader(), m_model->fieldNames(), m_layoutPath);
    if (!m_layoutLoaded) {
        // Without a saved layout every title fits its column.
        for (int i = 0; i < m_model->columnCount(); ++i)
            setColumnWidth(i, qMax(horizontalHeader()->sectionSizeHint(i) + 8,
                                   horizontalHeader()->defaultSectionSize()));
    }

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = m_model->fieldAt(column);
        Table& t = m_model->table();
        // The order changes only when the table has an index named like the field. titleClicked is
        // emitted in either case, after the switch, so its receivers already see the new order.
        if (m_indexOnTitleClick && t.isOpen() &&
            t.indexNames().contains(field, Qt::CaseInsensitive))
            t.setIndexName(field);
        emit titleClicked(column, field);
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        emit cellClicked(i.column(), m_model->fieldAt(i.column()));
    });
    // setModel() creates the selection model, so this connection must come after it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowPicked(current); });
    connect(m_model, &TableModel::currentMoved, this, &DBGrid::followTable);
    // The table may already be open, with no notification to come, so the first selection is made
    // here.
    followTable();
}

DBGrid::~DBGrid() {
    // The header and the model are child objects, deleted only after this body has run, so they
    // can still be read here.
    saveLayout();
}

bool DBGrid::saveLayout() const {
    if (m_layoutPath.isEmpty())
        return false;
    return saveGridLayout(horizontalHeader(), m_model->fieldNames(), m_layoutPath);
}

void DBGrid::followTable() {
    if (m_syncing)
        return;
    // Selecting the row below emits currentRowChanged, which would reach rowPicked() and move the
    // table in turn.
    m_syncing = true;
    const int row = m_model->currentRowNumber();
    if (row >= 0) {
        // Keeps the column the user was in; without a current cell column() is -1 and the first
        // column is taken.
        const int col = qMax(0, currentIndex().column());
        const QModelIndex idx = m_model->index(row, col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    m_syncing = false;
}

void DBGrid::rowPicked(const QModelIndex& current) {
    if (m_syncing || !current.isValid())
        return;
    const TableRow* row = m_model->rowAt(current.row());
    Table& t = m_model->table();
    // Nothing to do when the table already stands on the picked record.
    if (!row || !t.isOpen() || t.bookmark() == row->rid)
        return;
    // Moving the table can bring back currentMoved, and followTable() must then leave the user's
    // selection alone.
    m_syncing = true;
    t.gotoBookmark(row->rid);
    m_syncing = false;
}

DBNavigator::DBNavigator(Table& table, QWidget* parent) : QWidget(parent), m_table(table) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto make = [&](QStyle::StandardPixmap icon, const char* name, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(false);
        b->setFixedSize(25, 25);
        layout->addWidget(b);
        return b;
    };
    btnFirst = make(QStyle::SP_MediaSkipBackward, "nbFirst", QStringLiteral("První záznam"));
    btnPrior = make(QStyle::SP_MediaSeekBackward, "nbPrior", QStringLiteral("Předchozí záznam"));
    btnNext = make(QStyle::SP_MediaSeekForward, "nbNext", QStringLiteral("Další záznam"));
    btnLast = make(QStyle::SP_MediaSkipForward, "nbLast", QStringLiteral("Poslední záznam"));
    btnRefresh = make(QStyle::SP_BrowserReload, "nbRefresh", QStringLiteral("Obnovit data"));
    // Wraps a move so that a click on a closed table does nothing. The move is copied into the
    // returned lambda, because the parameter is gone by the time of the click.
    auto guarded = [this](auto fn) {
        return [this, fn] {
            // A record being edited is posted first, as any move does.
            if (m_table.isOpen())
                fn(m_table);
        };
    };
    connect(btnFirst, &QToolButton::clicked, this, guarded([](Table& t) { t.first(); }));
    connect(btnPrior, &QToolButton::clicked, this, guarded([](Table& t) { t.prior(); }));
    connect(btnNext, &QToolButton::clicked, this, guarded([](Table& t) { t.next(); }));
    connect(btnLast, &QToolButton::clicked, this, guarded([](Table& t) { t.last(); }));
    connect(btnRefresh, &QToolButton::clicked, this, guarded([](Table& t) { t.refresh(); }));
}

} // namespace vrn
