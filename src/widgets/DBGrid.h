#pragma once

#include "data/TableModel.h"

#include <QTableView>

class QToolButton;

namespace vrn {

// The grid over a table: follows the table's current record and moves it when the user picks
// another row; saves its column layout to its ".nas" file when destroyed.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    // layoutPath: the ".nas" file (empty: no layout file).
    DBGrid(Table& table, QList<TableModel::Column> columns, const QString& layoutPath,
           QWidget* parent = nullptr);
    ~DBGrid() override;

    TableModel* tableModel() const { return m_model; }
    const QString& layoutPath() const { return m_layoutPath; }
    bool layoutLoaded() const { return m_layoutLoaded; }
    // False with the Czech reason in error. Once saved (or refused) here, the destructor does
    // not write the file again.
    bool saveLayout(QString* error = nullptr) const;
    // A title click switches the table to the index named like the column's field, when the
    // table has one. Off where the window maps titles to indexes itself.
    void setIndexOnTitleClick(bool on) { m_indexOnTitleClick = on; }

signals:
    void titleClicked(int column, const QString& field);
    void cellClicked(int column, const QString& field);

protected:
    // A grid coming into view shows its table's current record.
    void showEvent(QShowEvent* event) override;
    // Focus and selection are announced with the child numbers of the grid's accessible
    // interface, which lists only the rows in view.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void followTable();
    void rowPicked(const QModelIndex& current);

    TableModel* m_model = nullptr;
    QString m_layoutPath;
    bool m_layoutLoaded = false;
    bool m_shownOnce = false;
    mutable bool m_layoutSaved = false;
    bool m_syncing = false;
    bool m_indexOnTitleClick = true;
};

// First, prior, next, last and refresh over a table.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(Table& table, QWidget* parent = nullptr);

    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;
    QToolButton* btnRefresh = nullptr;

private:
    Table& m_table;
};

} // namespace vrn
