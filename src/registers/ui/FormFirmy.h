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
class TKVBLabelEdit;

// The register of companies: the list and the detail page that edits one company.
class TFormFirmy : public QWidget {
    Q_OBJECT
public:
    // tools may be null: filter, search and the fields-of-activity chooser are then unavailable;
    // windows: where printing finds the catalogue and the preview (null: no printing).
    TFormFirmy(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
               AppWindows* windows = nullptr, QWidget* parent = nullptr);
    ~TFormFirmy() override;

    // The window shown modally as a chooser: the ID of the company current when it closes.
    std::optional<qint64> chooseCompany();
    // Shows the company with this ID on the detail page; false when no company has it.
    bool showCompany(qint64 id);

    const DetailMode& mode() const { return m_mode; }
    bool marked() const { return m_marked; }
    // Hands links to the desktop; tests replace it.
    std::function<void(const QUrl&)> openUrl;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSeznam = nullptr;
    QWidget* TabDetail = nullptr;
    DBGrid* GridFirmy = nullptr;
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

    ClickLabel* LabOborPus = nullptr;
    ClickLabel* LabOznacen = nullptr;
    TKVBLabelEdit* EdNazevFirmy = nullptr;
    TKVBLabelEdit* EdIC = nullptr;
    TKVBLabelEdit* EdDIC = nullptr;
    TKVBLabelEdit* EdUliceCP = nullptr;
    TKVBLabelEdit* EdObec = nullptr;
    TKVBLabelEdit* EdPSC = nullptr;
    TKVBLabelEdit* EdTelefon = nullptr;
    TKVBLabelEdit* EdMobil = nullptr;
    TKVBLabelEdit* EdFax = nullptr;
    TKVBLabelEdit* edEmail = nullptr;
    TKVBLabelEdit* EdWWW = nullptr;
    TKVBLabelEdit* EdZapujcek = nullptr;
    TKVBLabelEdit* EdTrzba = nullptr;
    TKVBLabelEdit* EdPoznamka = nullptr;
    TKVBLabelEdit* edSlevaPrirazka = nullptr;
    QPushButton* tlEmail = nullptr;
    QPushButton* tlWWW = nullptr;
    QPushButton* tlNove = nullptr;
    QPushButton* tlZrusZbozi = nullptr;
    QPushButton* tlZavrit = nullptr;

    // The detail page refilled from the current company (the table's after-scroll).
    void tabFirmyAfterScroll();

public slots:
    void tlNoveClick();
    void tlNove1Click();
    void tlZrusZboziClick();
    void LabOborPusClick();
    void LabOznacenClick();
    void tlEmailClick();
    void tlWWWClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void markChanged();
    void showMarked(bool marked);
    void titleClicked(const QString& field);
    void drawCell(const TableRow& row, const QString& field, CellStyle& style) const;
    void writeRecord(Table& t);

    TDM& m_dm;
    Dialogs& m_dialogs;
    IniFile* m_setup;
    RecordTools* m_tools;
    AppWindows* m_windows;
    DetailMode m_mode{QStringLiteral("Nová firma")};
    bool m_marked = false;
    bool m_filling = false;
    bool m_storing = false;
    int m_scrollHandler = 0;
};

} // namespace vrn
