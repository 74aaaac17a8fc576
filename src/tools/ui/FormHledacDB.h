#pragma once

#include "tools/RecordSearch.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vrn {

class DBGrid;
class Dialogs;
class IniFile;
class Table;

// The record search over any table and its grid: one field by whole value or beginning, or all
// fields continuing from the last hit. Settings are remembered per table in HLEDANI.ini.
class TFormHledacDB : public QWidget {
    Q_OBJECT
public:
    TFormHledacDB(const QString& programDir, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TFormHledacDB() override;

    QComboBox* SezPolDB = nullptr;
    QCheckBox* chKomplet = nullptr;
    QLineEdit* HledText = nullptr;
    QCheckBox* VelkaMala = nullptr;
    QCheckBox* CastiSlov = nullptr;
    QPushButton* tlHledej = nullptr;
    QPushButton* tlNastavVych = nullptr;
    QPushButton* tlZavri = nullptr;

    // Remembers the grid (may be null) and the table, prepares the window and shows it modally.
    void Open(DBGrid* grid, Table& table);
    // What showing the window does: fields, settings of the table, first record.
    void FormShow(DBGrid* grid, Table& table);

    const AllFieldsSearch* search() const { return m_search.get(); }

public slots:
    void tlHledejClick();
    void tlNastavVychClick();
    void chKompletClick();
    void SezPolDBChange();

private:
    void find(bool typed);
    void selectGridColumn(int field);

    Dialogs& m_dialogs;
    std::unique_ptr<IniFile> m_ini;
    QPointer<DBGrid> m_grid;
    Table* m_table = nullptr;
    std::unique_ptr<AllFieldsSearch> m_search;
};

} // namespace vrn
