#include "widgets/DBGrid.h"

#include "widgets/GridLayoutFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>

namespace vrn {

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
