#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vrn {

class Clock;
class Dialogs;
class IniFile;
class TDM;

// The audit trail: who changed what and when, filtered by period, user, operation or one
// document; a selected record shows its fields' old and new values. It only reads.
class TFormHistorie : public QWidget {
    Q_OBJECT
public:
    TFormHistorie(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                  QWidget* parent = nullptr);
    ~TFormHistorie() override;

    QCheckBox* chObdobi = nullptr;
    QDateEdit* edOd = nullptr;
    QDateEdit* edDo = nullptr;
    QComboBox* cbUzivatel = nullptr;
    QComboBox* cbOperace = nullptr;
    QLineEdit* edDoklad = nullptr;
    QPushButton* tlZobrazit = nullptr;
    QPushButton* tlOverit = nullptr;
    QPushButton* tlZavrit = nullptr;
    QTableWidget* GridHistorie = nullptr;
    QTableWidget* GridZmeny = nullptr;
    QLabel* labPocet = nullptr;

    // The newest records the list holds at most.
    static constexpr int kShownRecords = 5000;

    // Shows the window with the whole trail (the filters cleared).
    void showAll();
    // Shows the window with the history of one contract or invoice.
    void showDocument(const QString& contractNumber);

public slots:
    void tlZobrazitClick();
    void tlOveritClick();

private:
    void fillUsers();
    void showChanges();

    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    IniFile* m_setup;
};

} // namespace vrn
