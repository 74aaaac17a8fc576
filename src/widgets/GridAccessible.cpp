/*
 * Presents a QTableView to Qt's accessibility layer as a table whose child list holds the column
 * headers and a bounded set of exposed rows. GridAccessible turns child numbers into row and
 * column pairs and back, with exposedRows as the one source of which rows count, so childCount,
 * child and childIndex agree as long as the view does not scroll between calls. Items are created
 * on demand, registered with QAccessible and remembered by id; they hold a view pointer and a
 * position and read text, state and geometry from the view when asked. The table interface
 * bypasses the exposed list and addresses cells by model position.
 */
#include "widgets/GridAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include <map>

namespace vrn {

namespace {

// More rows than any screen shows; a bound on what one question can list whatever the font.
constexpr int kMaxExposedRows = 400;

// isHidden ignores ancestors, so a header inside a window that is itself not on screen still
// counts as shown. A null header does not.
bool shows(const QHeaderView* header) {
    return header && !header->isHidden();
}

// The rows a screen reader is offered: those in the viewport, and the current row.
QList<int> exposedRows(const QTableView* view) {
    QList<int> rows;
    const QAbstractItemModel* model = view->model();
    const int count = model ? model->rowCount() : 0;
    if (count == 0)
        return rows;
    // rowAt gives -1 where no row lies, which qMax turns into row 0.
    const int first = qMax(0, view->rowAt(0));
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0) // the rows end above the viewport's bottom
        last = count - 1;
    // The cap counts from first with both ends included: with first 1000 and 5000 rows reaching
    // down to the viewport's end, last becomes 1399.
    last = qMin(last, first + kMaxExposedRows - 1);
    // Hidden rows are left out, so the k-th entry of the list is not necessarily row first + k.
    for (int r = first; r <= last; ++r)
        if (!view->isRowHidden(r))
            rows.append(r);
    // The list stays in ascending order: with rows 20 to 39 in view and row 5 current it runs 5,
    // 20, 21 and so on. Without a current index the row is -1 and nothing is added.
    const int current = view->currentIndex().row();
    if (current >= 0 && (current < first || current > last))
        rows.insert(current < first ? 0 : rows.size(), current);
    return rows;
}

// Accessibility rectangles are in screen coordinates; the corner is mapped and the size carries
// over.
QRect globalRect(const QWidget* widget, const QRect& local) {
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// Declared ahead because an item looks up its grid, while the grid's class creates items and so
// has to come after them.
class GridAccessible;
GridAccessible* gridOf(const QTableView* view);

// One cell, row header (column -1) or column header (row -1) of a grid.
class GridItemAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The position is taken as given. isValid checks it against the model each time, since the
    // model can shrink under a kept item.
    GridItemAccessible(QTableView* view, int row, int column)
        : m_view(view), m_row(row), m_column(column) {}

    int row() const { return m_row; }
    int column() const { return m_column; }

    bool isValid() const override {
        if (!m_view || !m_view->model())
            return false;
        const QAbstractItemModel* m = m_view->model();
        // Only the upper bounds are compared with the model, because -1 marks a header. The pair
        // (-1, -1), the corner between the two headers, is refused.
        return m_row < m->rowCount() && m_column < m->columnCount() &&
               (m_row >= 0 || m_column >= 0);
    }
    // An item has no QObject behind it, so it is registered and found by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // This is the interface QAccessible keeps for the view, the same object that indexOfChild
    // compares with itself.
    QAccessibleInterface* parent() const override {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Answers the Name question alone; other kinds of text and invalid positions give an empty
    // string. The model's accessible text wins, and the display text fills in when that is empty.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        const QAbstractItemModel* m = m_view->model();
        QVariant v;
        if (m_row < 0) {
            v = m->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole);
            if (v.toString().isEmpty())
                v = m->headerData(m_column, Qt::Horizontal, Qt::DisplayRole);
        } else if (m_column < 0) {
            v = m->headerData(m_row, Qt::Vertical, Qt::AccessibleTextRole);
            if (v.toString().isEmpty())
                v = m->headerData(m_row, Qt::Vertical, Qt::DisplayRole);
        } else {
            const QModelIndex i = m->index(m_row, m_column);
            v = i.data(Qt::AccessibleTextRole);
            if (v.toString().isEmpty())
                v = i.data(Qt::DisplayRole);
        }
        return v.toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Section positions already take the header's scrolling into account, so a section scrolled
    // away gets a rectangle outside the view. state relies on this to report it as off screen.
    QRect rect() const override {
        if (!isValid())
            return {};
        if (m_row < 0) {
            const QHeaderView* h = m_view->horizontalHeader();
            return globalRect(h, QRect(h->sectionViewportPosition(m_column), 0,
                                       h->sectionSize(m_column), h->height()));
        }
        if (m_column < 0) {
            const QHeaderView* h = m_view->verticalHeader();
            return globalRect(
                h, QRect(0, h->sectionViewportPosition(m_row), h->width(), h->sectionSize(m_row)));
        }
        // visualRect is given in viewport coordinates, not in those of the view, hence the
        // viewport as the mapping widget.
        return globalRect(m_view->viewport(),
                          m_view->visualRect(m_view->model()->index(m_row, m_column)));
    }
    QAccessible::Role role() const override {
        if (m_row < 0)
            return QAccessible::ColumnHeader;
        return m_column < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        // Both rectangles are in screen coordinates. The current row, which stays listed after it
        // is scrolled away, is marked invisible and off screen by this test.
        const QRect area = globalRect(m_view, m_view->rect());
        if (!m_view->isVisible() || !area.intersects(rect())) {
            s.invisible = true;
            s.offscreen = true;
        }
        // Selection and focus belong to cells; headers leave these flags clear.
        if (m_row >= 0 && m_column >= 0) {
            const QModelIndex i = m_view->model()->index(m_row, m_column);
            const QItemSelectionModel* sel = m_view->selectionModel();
            s.selected = sel && sel->isSelected(i);
            // The view's current cell counts as focused, whether or not the view itself holds the
            // keyboard focus.
            s.focused = m_view->currentIndex() == i;
            if (i.flags() & Qt::ItemIsSelectable) {
                s.selectable = true;
                s.focusable = true;
            }
        }
        return s;
    }
    // The pointer is cast to the interface type before it becomes void*, because the second base
    // class lies at another address than the object's start.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // The cell's place in the table.
    bool isSelected() const override { return state().selected; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Turns null when the view is destroyed, so an item that outlives its view reports itself
    // invalid instead of reaching a dead widget.
    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

// Controls the life of its items through their ids: the destructor, a structural model change and
// pruning each delete them through QAccessible.
class GridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~GridAccessible() override { forgetItems(); }

    // The cast holds because the constructor accepts nothing but a QTableView.
    QTableView* view() const { return static_cast<QTableView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Children: the column headers, then per exposed row its header and its cells.
    int childCount() const override {
        // With 5 columns, both headers shown and 20 exposed rows this gives 5 + 20 * (5 + 1) =
        // 125.
        const int columns = columnCount();
        return headerCount() + static_cast<int>(exposedRows(view()).size()) *
                                   (columns + (shows(view()->verticalHeader()) ? 1 : 0));
    }
    // The inverse of childIndex. With 5 columns and both headers shown, index 18 lies 13 past the
    // column headers: 13 / 6 picks the exposed row k = 2, and 13 % 6 - 1 = 0 its first column.
    QAccessibleInterface* child(int index) const override {
        if (index < 0)
            return nullptr;
        const int headers = headerCount();
        if (index < headers)
            return item(-1, index);
        const bool rowHeader = shows(view()->verticalHeader());
        const int width = columnCount() + (rowHeader ? 1 : 0);
        // Without columns and row header the division below would be by zero.
        if (width == 0)
            return nullptr;
        const QList<int> rows = exposedRows(view());
        const int k = (index - headers) / width;
        if (k >= rows.size())
            return nullptr;
        // The first slot of a row gives column -1, its header, when row headers are shown.
        const int column = (index - headers) % width - (rowHeader ? 1 : 0);
        // Uses the same list as the lookup, so the row about to be returned is among those kept.
        // Interfaces handed out earlier for rows no longer exposed may be deleted here.
        pruneItems(rows);
        return item(rows.at(k), column);
    }
    // Gives -1 for an interface of another kind or another view, and for a cell obtained through
    // the table interface whose row is not exposed.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* it = dynamic_cast<const GridItemAccessible*>(child);
        if (!it || it->parent() != this)
            return -1;
        return childIndex(it->row(), it->column());
    }
    // The point comes in screen coordinates and is mapped to the viewport, as indexAt expects.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex i = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return i.isValid() ? child(childIndex(i.row(), i.column())) : nullptr;
    }
    // Works for a current cell scrolled out of view too, because exposedRows adds its row.
    QAccessibleInterface* focusChild() const override {
        const QModelIndex i = view()->currentIndex();
        return i.isValid() ? child(childIndex(i.row(), i.column())) : nullptr;
    }

    // Gives -1 for a hidden header or a row not exposed. A shown row header takes the first slot
    // and shifts the cells by one: with 5 columns, both headers and k = 2, column -1 gives 5 + 2 *
    // 6 - 1 + 1 = 17 and column 0 gives 18.
    int childIndex(int row, int column) const {
        if (row < 0)
            return column >= 0 && column < headerCount() ? column : -1;
        const bool rowHeader = shows(view()->verticalHeader());
        if (column < 0 && !rowHeader)
            return -1;
        const int k = static_cast<int>(exposedRows(view()).indexOf(row));
        if (k < 0)
            return -1;
        return headerCount() + k * (columnCount() + (rowHeader ? 1 : 0)) + column +
               (rowHeader ? 1 : 0);
    }

    // The interface of one item, made once and kept until the rows change.
    QAccessibleInterface* item(int row, int column) const {
        const auto key = std::make_pair(row, column);
        const auto found = m_items.find(key);
        if (found != m_items.end()) {
            // An id can outlive its interface. The lookup then gives null, the stale entry is
            // dropped and a new item is made under the same key.
            if (QAccessibleInterface* kept = QAccessible::accessibleInterface(found->second))
                return kept;
            m_items.erase(found);
        }
        auto* made = new GridItemAccessible(view(), row, column);
        // Registration hands the object over to QAccessible, so the map keeps the id and not the
        // pointer.
        m_items.emplace(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // QAccessibleTableInterface: the whole table, not only the rows in view.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Headers cannot be reached this way: -1 is refused here, although item would accept it.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return item(row, column);
    }
    int selectedCellCount() const override { return static_cast<int>(selected().size()); }
    // May create items for cells far outside the view; they stay in m_items until pruning or a
    // model change removes them.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> out;
        for (const QModelIndex& i : selected())
            out.append(item(i.row(), i.column()));
        return out;
    }
    QString columnDescription(int column) const override {
        return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int row) const override {
        return model() ? model()->headerData(row, Qt::Vertical).toString() : QString();
    }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return model() ? model()->columnCount() : 0; }
    int rowCount() const override { return model() ? model()->rowCount() : 0; }
    // Lists a column only when all its rows are selected; selectedRows does the same for rows.
    QList<int> selectedColumns() const override {
        QList<int> out;
        if (const QItemSelectionModel* s = view()->selectionModel())
            for (const QModelIndex& i : s->selectedColumns())
                out.append(i.column());
        return out;
    }
    QList<int> selectedRows() const override {
        QList<int> out;
        if (const QItemSelectionModel* s = view()->selectionModel())
            for (const QModelIndex& i : s->selectedRows())
                out.append(i.row());
        return out;
    }
    bool isColumnSelected(int column) const override {
        const QItemSelectionModel* s = view()->selectionModel();
        return s && s->isColumnSelected(column);
    }
    bool isRowSelected(int row) const override {
        const QItemSelectionModel* s = view()->selectionModel();
        return s && s->isRowSelected(row);
    }
    // Selecting goes through the current row, as a click does, so the grid's table follows.
    bool selectRow(int row) override {
        if (row < 0 || row >= rowCount())
            return false;
        // Keeps the current column. Without a current index its column is -1, and qMax picks
        // column 0.
        view()->setCurrentIndex(model()->index(row, qMax(0, view()->currentIndex().column())));
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // A change of data leaves positions as they are, and items read their text afresh, so they can
    // stay. Other changes can shift rows or columns, and an item for row 3 would then speak for
    // another record.
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forgetItems();
    }

private:
    const QAbstractItemModel* model() const { return view()->model(); }
    int headerCount() const { return shows(view()->horizontalHeader()) ? columnCount() : 0; }
    QModelIndexList selected() const {
        const QItemSelectionModel* s = view()->selectionModel();
        return s ? s->selectedIndexes() : QModelIndexList();
    }
    void forgetItems() const {
        for (const auto& [key, id] : m_items)
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }
    // Items of rows scrolled away go once they outnumber those in view a few times over.
    void pruneItems(const QList<int>& rows) const {
        // One screenful: the exposed rows and the column header row, times the columns and the row
        // header. With 20 rows and 5 columns that is 21 * 6 = 126, so nothing goes until more than
        // 504 items are kept.
        const size_t keep = static_cast<size_t>(rows.size() + 1) * (columnCount() + 1);
        if (m_items.size() <= 4 * keep)
            return;
        for (auto it = m_items.begin(); it != m_items.end();) {
            // Column headers have row -1 and stay, as scrolling through the rows does not retire
            // them.
            if (it->first.first >= 0 && !rows.contains(it->first.first)) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Keyed by row and column, with -1 for headers. Mutable because const queries such as child
    // create items.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_items;
};

// Gives null when the view's accessible interface is of another class, so callers have to check
// the result.
GridAccessible* gridOf(const QTableView* view) {
    return view ? dynamic_cast<GridAccessible*>(
                      QAccessible::queryAccessibleInterface(const_cast<QTableView*>(view)))
                : nullptr;
}

// The header comes from the grid's own store, so cells of one column share one header interface.
QList<QAccessibleInterface*> GridItemAccessible::columnHeaderCells() const {
    GridAccessible* grid = gridOf(m_view);
    if (!grid || m_column < 0 || !shows(m_view->horizontalHeader()))
        return {};
    return {grid->item(-1, m_column)};
}

QList<QAccessibleInterface*> GridItemAccessible::rowHeaderCells() const {
    GridAccessible* grid = gridOf(m_view);
    if (!grid || m_row < 0 || !shows(m_view->verticalHeader()))
        return {};
    return {grid->item(m_row, -1)};
}

} // namespace

// Makes a new object on each call. gridOf finds it only once QAccessible holds it as the view's
// interface.
QAccessibleInterface* makeGridAccessible(QTableView* view) {
    return new GridAccessible(view);
}

// The number holds for the present scroll position only, since childIndex counts the rows exposed
// now.
int gridAccessibleChild(QTableView* view, const QModelIndex& index) {
    const GridAccessible* grid = gridOf(view);
    return grid && index.isValid() ? grid->childIndex(index.row(), index.column()) : -1;
}

} // namespace vrn
