#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace vrn {

class AppWindows;
class Clock;
class DBGrid;
class DBNavigator;
class Dialogs;
class EventPump;
class IniFile;
class RecordTools;
class TableListener;
class TDM;

// The cash book: browsing, deposits and withdrawals, the cash state and the daily closing.
class TFormPokladna : public QWidget {
    Q_OBJECT
public:
    // windows: where the cash filter, the state window and the information window are found
    // (may be null); tools: the record search (null: not available).
    TFormPokladna(TDM& dm, Dialogs& dialogs, Clock& clock, EventPump& pump, IniFile* setup,
                  AppWindows* windows, RecordTools* tools, QWidget* parent = nullptr);
    ~TFormPokladna() override;

    DBGrid* GridKasa = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    QPushButton* tlVklad = nullptr;
    QPushButton* tlVyber = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* tlHledat = nullptr;
    QPushButton* tlStavKasy = nullptr;
    QPushButton* tlTisk = nullptr;
    QPushButton* tlUzaverka = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* labPoslUz = nullptr;
    QLabel* labPocStav = nullptr;

    // Shows the contract window on the contract that is current in the contracts table. Not
    // set while the program has no contract window; the cash window then only locates.
    std::function<void()> showContractWindow;

    // Reads the last closing into labPoslUz and labPocStav.
    void loadLastClosing();
    // A click on a cell of the given field: a contract or invoice number opens its contract.
    // Returns true when the contract was found.
    bool openDocument(const QString& field, const QString& value);
    // The sort of a column title.
    void sortByColumn(const QString& field);

public slots:
    void tlVkladClick();
    void tlVyberClick();
    void Button2Click();
    void tlHledatClick();
    void tlStavKasyClick();
    void tlTiskClick();
    void tlUzaverkaClick();
    void labPocStavClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setInitialState(const QString& text);
    void movement(bool deposit);
    void applyCashFilter();
    void afterClosing();
    // A record booked anywhere (here, a sale, a contract) while the window is shown: the view
    // that ends "now" is applied again so that the record is listed.
    void followBookings();

    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    EventPump& m_pump;
    IniFile* m_setup;
    AppWindows* m_windows;
    RecordTools* m_tools;
    bool m_firstShow = true;
    std::optional<double> m_lastClosing; // Datum_cas of the closing the labels show
    std::unique_ptr<TableListener> m_bookings;
    bool m_applying = false;
    bool m_followPending = false;
};

} // namespace vrn
