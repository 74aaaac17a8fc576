#pragma once

#include "data/TableModel.h"
#include "registers/RegisterRules.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTabWidget;

namespace vrn {

class AppWindows;
class ClickLabel;
class DBGrid;
class DBNavigator;
class Dialogs;
class IniFile;
class RecordTools;
class Table;
class TDM;
class TFormFirmy;
class TKVBLabelEdit;

// The register of customers: the list and the detail page that edits one customer, with the
// link to the customer's company.
class TFormZakaznici : public QWidget {
    Q_OBJECT
public:
    // The companies window is found in windows when needed (it is created later); tools may
    // be null: filter and search are then unavailable.
    TFormZakaznici(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                   AppWindows* windows, QWidget* parent = nullptr);
    ~TFormZakaznici() override;

    // The window shown modally as a chooser: the ID of the customer current when it closes.
    std::optional<qint64> chooseCustomer();

    const DetailMode& mode() const { return m_mode; }
    bool marked() const { return m_marked; }
    // Hands links to the desktop; tests replace it.
    std::function<void(const QUrl&)> openUrl;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSeznam = nullptr;
    QWidget* TabDetail = nullptr;
    DBGrid* GridZakaznici = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    QPushButton* tlNove1 = nullptr;
    QPushButton* TlOdstr1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* tlHledat = nullptr;
    QPushButton* tlTisk = nullptr;
    // Shown only while the window is open to choose: closes it with the current record.
    QPushButton* tlVybrat = nullptr;
    QPushButton* Button1 = nullptr;

    ClickLabel* LabOznacen = nullptr;
    TKVBLabelEdit* edTitul = nullptr;
    TKVBLabelEdit* EdJmeno = nullptr;
    TKVBLabelEdit* EdPrijmeni = nullptr;
    TKVBLabelEdit* EdRodCis = nullptr;
    TKVBLabelEdit* EdCisloOP = nullptr;
    TKVBLabelEdit* EdUliceCP = nullptr;
    TKVBLabelEdit* EdObec = nullptr;
    TKVBLabelEdit* EdPSC = nullptr;
    TKVBLabelEdit* EdIDFirmy = nullptr;
    TKVBLabelEdit* EdTelefon = nullptr;
    TKVBLabelEdit* EdMobil = nullptr;
    TKVBLabelEdit* edEmail = nullptr;
    TKVBLabelEdit* EdWWW = nullptr;
    TKVBLabelEdit* EdZapujcek = nullptr;
    TKVBLabelEdit* EdTrzba = nullptr;
    TKVBLabelEdit* EdPoznamka = nullptr;
    TKVBLabelEdit* edSlevaPrirazka = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* tlEmail = nullptr;
    QPushButton* tlWWW = nullptr;
    QPushButton* tlNove = nullptr;
    QPushButton* tlZrusZbozi = nullptr;
    QPushButton* tlZavrit = nullptr;

    // The detail page refilled from the current customer (the table's after-scroll).
    void tabZakazniciAfterScroll();

public slots:
    void tlNoveClick();
    void tlNove1Click();
    void tlZrusZboziClick();
    void LabOznacenClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void tlEmailClick();
    void tlWWWClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormFirmy* companies() const;
    // Shows the company with the ID in the text; false when there is none.
    bool showLinkedCompany(const QString& id);
    void markChanged();
    void showMarked(bool marked);
    void titleClicked(const QString& field);
    void cellClicked(const QString& field);
    void drawCell(const TableRow& row, const QString& field, CellStyle& style) const;
    void writeRecord(Table& t);

    TDM& m_dm;
    Dialogs& m_dialogs;
    IniFile* m_setup;
    RecordTools* m_tools;
    AppWindows* m_windows;
    DetailMode m_mode{QStringLiteral("Nový zákazník")};
    bool m_marked = false;
    bool m_filling = false;
    bool m_storing = false;
    int m_scrollHandler = 0;
};

} // namespace vrn
