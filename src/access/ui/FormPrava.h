/*
 * Declares a window that shows guarded elements in a grid, with an edit field, a navigator and
 * buttons around it. The controls are public pointers that stay null until they are assigned, and
 * showEvent, eventFilter and the click slots react to the user.
 */
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vrn {

class RecordTools;
class DBGrid;
class DBNavigator;
class Dialogs;
class IniFile;
class Table;
class TDM;

// The permissions window: the required level of every guarded element.
class TFormPrava : public QWidget {
    Q_OBJECT
public:
    TFormPrava(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
               QWidget* parent = nullptr);
    ~TFormPrava() override;

    DBGrid* GridPrava = nullptr;
    QWidget* panelTlacitek = nullptr;
    QLabel* labPrava = nullptr;
    QLineEdit* edPrava = nullptr;
    QPushButton* tlUlozZmeny = nullptr;
    QPushButton* Button1 = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    QPushButton* tlZavrit = nullptr;

    void PravaAfterScroll(Table& table);

public slots:
    void tlUlozZmenyClick();
    void Button1Click();
    void GridPravaTitleClick(const QString& field);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Both references are kept for the window's whole life, so the data module and the dialogs
    // must outlive it.
    TDM& m_dm;
    Dialogs& m_dialogs;
    IniFile* m_setup;
    RecordTools* m_tools;
};

} // namespace vrn
