#pragma once

#include "cash/CashFilter.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vrn {

class AppWindows;
class Clock;
class Dialogs;
class IniFile;
class RecordTools;
class TDM;

// The cash filter: a time view and a transaction-type view combined into the filter of the
// cash table. Its choices live for the run of the program.
class TFormFiltrPokladny : public QWidget {
    Q_OBJECT
public:
    // tools may be null: the general filter is then not available.
    TFormFiltrPokladny(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup, AppWindows* windows,
                       RecordTools* tools, QWidget* parent = nullptr);
    ~TFormFiltrPokladny() override;

    QTabWidget* pages = nullptr;
    QWidget* tabCasFiltr = nullptr;
    QWidget* TabTypTr = nullptr;
    QWidget* TabObFiltr = nullptr;
    QRadioButton* DaDnesniDen = nullptr;
    QRadioButton* DaPoslUzaver = nullptr;
    QRadioButton* DaMinPracDen = nullptr;
    QRadioButton* DaTentoMesic = nullptr;
    QRadioButton* DaRozsahDni = nullptr;
    QRadioButton* DaNefiltrovat = nullptr;
    QLineEdit* daOd = nullptr;
    QLineEdit* daDo = nullptr;
    QPushButton* tlAplikujFiltr = nullptr;
    QRadioButton* TTrVklady = nullptr;
    QRadioButton* ttrVybery = nullptr;
    QRadioButton* ttrVkladyVybery = nullptr;
    QRadioButton* ttrTrzby = nullptr;
    QRadioButton* ttrPrijKauce = nullptr;
    QRadioButton* ttrVrKauce = nullptr;
    QRadioButton* ttrKauce = nullptr;
    QRadioButton* ttrKauceTrzby = nullptr;
    QRadioButton* ttrPrijmy = nullptr;
    QRadioButton* ttrVydaje = nullptr;
    QRadioButton* ttrProdeje = nullptr;
    QRadioButton* ttrNefiltrovat = nullptr;
    QPushButton* tlFiltrujKasu = nullptr;
    QPushButton* tlNefiltrovatPokl = nullptr;

    CashTimeView timeView() const;
    CashTypeView typeView() const;

    // The view since the last closing, as the cash window's first showing asks for it.
    void selectSinceLastClosing();

public slots:
    // Builds the expression from the choices and sets it on the cash table. A refused range
    // is reported and the table keeps the filter it had. Returns false then.
    bool tlAplikujFiltrClick();
    void tlNefiltrovatPoklClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void timeChosen(QRadioButton* button);
    void pageChosen(int index);
    QString lastClosingText() const;

    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    IniFile* m_setup;
    AppWindows* m_windows;
    RecordTools* m_tools;
};

} // namespace vrn
