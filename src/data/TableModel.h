#pragma once

#include "data/Table.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>

namespace vrn {

// How one cell is drawn; the grid's owner may change it per cell.
struct CellStyle {
    std::optional<QColor> background;
    std::optional<QColor> foreground;
    std::optional<QFont> font;
};

// A read-only model over a Table: columns are fields (titled by their display labels unless
// given). The row count comes from the table; rows are read in blocks where the view looks, so
// a jump to the end of a million records reads one block, not every record before it.
class TableModel : public QAbstractTableModel, public TableListener {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title; // empty: the field's display label, or its name
    };

    TableModel(Table& table, QList<Column> columns, QObject* parent = nullptr);
    ~TableModel() override;

    Table& table() const { return m_table; }
    QStringList fieldNames() const;
    QString fieldAt(int column) const { return m_columns.value(column).field; }

    // Per-cell drawing: called with the row, the column's field name and the style to change.
    std::function<void(const TableRow&, const QString&, CellStyle&)> onDrawCell;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const TableRow* rowAt(int row) const;
    // The row of the table's current record; -1 when there is none or it is outside the view.
    int currentRowNumber();
    // Drops every cached row; the view reloads.
    void reload();
    // Columns whose values must not be seen (by eye, in the selected row, or by a screen
    // reader): their cells read empty. Fields by name; an empty list shows every value.
    void setHiddenFields(const QStringList& fields);
    bool isHidden(int column) const { return m_hidden.value(column); }

    void tableScrolled(Table&) override { emit currentMoved(); }
    void tableChanged(Table&) override { reload(); }

signals:
    void currentMoved();

private:
    const std::vector<TableRow>* block(int number) const;
    void forget(int number) const;

    Table& m_table;
    QList<Column> m_columns;
    QVector<int> m_fieldIndex;
    QVector<bool> m_hidden;
    int m_count = 0;
    // Blocks of rows by block number, the order they were read in, and rows by insertion key.
    mutable std::unordered_map<int, std::vector<TableRow>> m_blocks;
    mutable std::deque<int> m_lru;
    mutable std::unordered_map<qint64, int> m_byRid;
};

} // namespace vrn
