#include "widgets/DBGrid.h"

#include "data/FieldValue.h"
#include "widgets/Accessibility.h"
#include "widgets/GridAccessible.h"
#include "widgets/GridLayoutFile.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>

namespace vrn {

namespace {

// Rows looked at when sizing the columns; they lie in the model's first block, so sizing reads
// no more than the first screen does, however large the table.
constexpr int kSampleRows = 100;
// A text column stops growing here (in average characters); the user may widen it.
constexpr int kMaxColumnChars = 40;

// The text a field's display format gives whatever the value, for fields whose shape is fixed:
// a column sized to it fits every value even when the table is still empty.
QString formatTemplate(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Date:
    case FieldType::DateTime:
        // A date with a time of day of two-digit parts, for formats that show one.
        return fieldDisplayText(f, 39512.0 + 86399.0 / 86400.0);
    case FieldType::Boolean: {
        const QString yes = fieldDisplayText(f, true);
        const QString no = fieldDisplayText(f, false);
        return yes.size() >= no.size() ? yes : no;
    }
    case FieldType::Currency:
        return f.format.isEmpty() ? QString() : fieldDisplayText(f, qint64(0));
    case FieldType::Float:
        return f.format.isEmpty() ? QString() : fieldDisplayText(f, 0.0);
    default:
        return f.format.isEmpty() || !f.isNumeric() ? QString() : fieldDisplayText(f, 0);
    }
}

// Sizes each column to its title and to the display width of its values, each in the font it
// is drawn with (a window may draw whole rows bold).
void fitColumnsToContents(QTableView& grid, const TableModel& model) {
    const QFontMetrics fm(grid.font());
    QFont boldFont = grid.font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    // The template is measured bold when the window draws cells of its own.
    const QFontMetrics& templateMetrics = model.onDrawCell ? bold : fm;
    // The delegate's margins around a cell's text, and a little air.
    const int padding =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 6;
    const TableDef& def = model.table().def();
    const int rows = qMin(model.rowCount(), kSampleRows);
    const int limit = kMaxColumnChars * fm.averageCharWidth();
    for (int c = 0; c < model.columnCount(); ++c) {
        // Every title fits its column.
        int width = qMax(grid.horizontalHeader()->sectionSizeHint(c) + 8,
                         grid.horizontalHeader()->defaultSectionSize());
        const int index = def.fieldIndex(model.fieldAt(c));
        if (index >= 0) {
            const FieldDef& f = def.fields.at(index);
            int content = templateMetrics.horizontalAdvance(formatTemplate(f));
            for (int r = 0; r < rows; ++r) {
                const QModelIndex i = model.index(r, c);
                const QVariant font = i.data(Qt::FontRole);
                const int w =
                    font.isValid()
                        ? QFontMetrics(font.value<QFont>()).horizontalAdvance(i.data().toString())
                        : fm.horizontalAdvance(i.data().toString());
                content = qMax(content, qMin(limit, w));
            }
            if (content > 0)
                width = qMax(width, content + padding);
        }
        grid.setColumnWidth(c, width);
    }
}

} // namespace

DBGrid::DBGrid(Table& table, QList<TableModel::Column> columns, const QString& layoutPath,
               QWidget* parent)
    : QTableView(parent), m_layoutPath(layoutPath) {
    installAccessibility();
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
    if (!m_layoutPath.isEmpty())
        m_layoutLoaded = loadGridLayout(horizontalHeader(), m_model->fieldNames(), m_layoutPath);
    if (!m_layoutLoaded)
        fitColumnsToContents(*this, *m_model);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = m_model->fieldAt(column);
        Table& t = m_model->table();
        if (m_indexOnTitleClick && t.isOpen() &&
            t.indexNames().contains(field, Qt::CaseInsensitive))
            t.setIndexName(field);
        emit titleClicked(column, field);
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        emit cellClicked(i.column(), m_model->fieldAt(i.column()));
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowPicked(current); });
    connect(m_model, &TableModel::currentMoved, this, &DBGrid::followTable);
    followTable();
}

DBGrid::~DBGrid() {
    if (!m_layoutSaved)
        saveLayout();
}

bool DBGrid::saveLayout(QString* error) const {
    if (m_layoutPath.isEmpty())
        return false;
    m_layoutSaved = true;
    return saveGridLayout(horizontalHeader(), m_model->fieldNames(), m_layoutPath, error);
}

void DBGrid::showEvent(QShowEvent* event) {
    // Sized again on the first showing: the window's cell drawing (bold rows) and the data are
    // in place only now.
    if (!m_layoutLoaded && !m_shownOnce)
        fitColumnsToContents(*this, *m_model);
    m_shownOnce = true;
    QTableView::showEvent(event);
    followTable();
}

namespace {

void announce(DBGrid* grid, QAccessible::Event kind, const QModelIndex& index) {
    const int child = gridAccessibleChild(grid, index);
    if (child < 0)
        return;
    QAccessibleEvent event(grid, kind);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// QTableView's own versions only add an announcement, with the child numbers of every row of
// the table; they are skipped on purpose.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous); // NOLINT(bugprone-parent-virtual-call)
    if (QAccessible::isActive() && current.isValid() && hasFocus())
        announce(this, QAccessible::Focus, current);
}

void DBGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, // NOLINT(bugprone-parent-virtual-call)
                                        deselected);
    if (!QAccessible::isActive())
        return;
    announce(this, QAccessible::SelectionAdd, selected.indexes().value(0));
    announce(this, QAccessible::SelectionRemove, deselected.indexes().value(0));
}

void DBGrid::followTable() {
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_model->currentRowNumber();
    if (row >= 0) {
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
    if (!row || !t.isOpen() || t.bookmark() == row->rid)
        return;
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
        // Icon-only buttons: screen readers announce the hint instead.
        b->setAccessibleName(tip);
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
