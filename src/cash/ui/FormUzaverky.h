#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace vrn {

class DBGrid;
class DBNavigator;
class Dialogs;
class IniFile;
class RecordTools;
class TDM;

// The list of the daily closings; it only reads.
class TFormUzaverky : public QWidget {
    Q_OBJECT
public:
    // tools may be null: filter and search are then not available.
    TFormUzaverky(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                  QWidget* parent = nullptr);
    ~TFormUzaverky() override;

    DBGrid* GridUzaverky = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    QPushButton* tlFiltruj = nullptr;
    QPushButton* tlHledat = nullptr;
    QPushButton* tlTiskSeznamu = nullptr;
    QPushButton* tlZavrit = nullptr;

    // Previews the list of closings; not set while the program cannot print reports.
    std::function<void()> printList;

    void sortByColumn(const QString& field);

public slots:
    void tlFiltrujClick();
    void tlHledatClick();
    void tlTiskSeznamuClick();

private:
    TDM& m_dm;
    Dialogs& m_dialogs;
    IniFile* m_setup;
    RecordTools* m_tools;
};

} // namespace vrn
