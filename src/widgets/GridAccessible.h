#pragma once

#include <QModelIndex>

class QAccessibleInterface;
class QTableView;

namespace vrn {

// A grid as assistive technology sees it: its column titles, then the rows in view (and the
// current row wherever it is), each as a row header and its cells. A grid over a hundred
// thousand records thus lists a screenful of cells, not every cell of the table; the table
// interface still reports the whole row count and reaches any cell by its row and column.
QAccessibleInterface* makeGridAccessible(QTableView* view);

// The child number of a cell as makeGridAccessible numbers them; -1 when it is not exposed.
// A grid announces focus and selection with these numbers, not with Qt's own.
int gridAccessibleChild(QTableView* view, const QModelIndex& index);

} // namespace vrn
