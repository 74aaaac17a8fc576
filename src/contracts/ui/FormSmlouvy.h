#pragma once

#include "contracts/ContractDraft.h"
#include "data/TableModel.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace vrn {

class AppWindows;
class Clock;
class DBGrid;
class DBNavigator;
class DateField;
class Dialogs;
class Error;
class IniFile;
class RecordTools;
class ScanDetector;
class TDM;
struct GoodsBarcode;
class TKVBLabelEdit;
class ValueButton;
class ValueLabel;

// The contracts and invoices: the register of every contract with its state, and the document
// page that writes a new contract or closes one into an invoice. The page shows a ContractDraft
// and feeds it what is chosen, typed and edited; the draft decides and stores.
class TFormSmlouvy : public QWidget {
    Q_OBJECT
public:
    // windows: where the registers, the contract filter and the print windows are found (may be
    // null); tools: the record search (null: not available).
    TFormSmlouvy(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup, AppWindows* windows,
                 RecordTools* tools, QWidget* parent = nullptr);
    ~TFormSmlouvy() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSmlouvy = nullptr;
    QWidget* TabZalSmlouvu = nullptr;

    // Register page.
    QLabel* labPoTerminu = nullptr;
    DBGrid* GridSmluv = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    QPushButton* tlNovaSml1 = nullptr;
    QPushButton* tlUtvorFakturu = nullptr;
    QPushButton* tlZaplacena = nullptr;
    QPushButton* tlKopieSmlouvy = nullptr;
    QPushButton* tlFiltrovani = nullptr;
    QPushButton* tlHledat = nullptr;
    QPushButton* tlKopieFaktury = nullptr;
    QPushButton* tlSeznamSmluv = nullptr;
    QCheckBox* chZaokrCasy = nullptr;
    QPushButton* tlStorno = nullptr;
    QPushButton* tlIsdoc = nullptr;
    QPushButton* tlHistorie = nullptr;
    QPushButton* tlZavrit = nullptr;
    // Shows the history of the contract of that number (set by the history window).
    std::function<void(const QString& number)> showHistory;
    QPushButton* tlZMZakaznika = nullptr;
    QPushButton* tlZMFirmu = nullptr;

    // Document page.
    ValueButton* labJmenoZakaznika = nullptr;
    ValueButton* labRCZakaznika = nullptr;
    ValueButton* labIDZakaznika = nullptr;
    QPushButton* tlVyberZakaznika = nullptr;
    QPushButton* tlZrusVybZakaznika = nullptr;
    ValueButton* LabNazevFirmy = nullptr;
    ValueButton* LabICFirmy = nullptr;
    ValueButton* labDicFirmy = nullptr;
    ValueButton* labIDFirmy = nullptr;
    QPushButton* tlVyberFirmu = nullptr;
    QPushButton* tlZrusVybFirmu = nullptr;
    ValueButton* labPopisZbozi = nullptr;
    ValueButton* labKodZbozi = nullptr;
    ValueButton* labEvCislo = nullptr;
    QPushButton* tlVyberZbozi = nullptr;
    QPushButton* tlZrusVybZbozi = nullptr;
    ValueButton* labSazbaDen = nullptr;
    ValueButton* labSazbaVikend = nullptr;
    ValueButton* labSazba3D = nullptr;
    ValueButton* labSazba5D = nullptr;
    ValueButton* labSazbaSpec1 = nullptr;
    ValueButton* labSazbaSpec2 = nullptr;
    ValueButton* labCenaDoplnku = nullptr;
    ValueButton* labPopisDop = nullptr;
    ValueButton* labSlevaPrirazka = nullptr;
    ValueButton* labKauce = nullptr;
    ValueButton* labTypUct = nullptr;
    QComboBox* EdSazbaDPH = nullptr;
    DateField* edDatZacPron = nullptr;
    QTimeEdit* edCasZacPron = nullptr;
    DateField* edDatKonPron = nullptr;
    QTimeEdit* edCasKonPron = nullptr;
    QPushButton* tlVybDatZac = nullptr; // date pickers "..." beside the two dates
    QPushButton* tlVybDatKon = nullptr;
    TKVBLabelEdit* edPoznamka = nullptr;
    TKVBLabelEdit* edPoznamkaFakt = nullptr;
    ValueLabel* labCenaPron = nullptr;
    ValueLabel* LabCenaPronNorm = nullptr;
    ValueLabel* LabZaokrouhleni = nullptr;
    ValueLabel* labVcDPH = nullptr;
    ValueLabel* labDobaPron = nullptr;
    ValueLabel* labUctDelka = nullptr;
    QPushButton* tlTiskNoveSmlouvy = nullptr;
    QPushButton* tlZrusSml = nullptr;

    // The detail panel's text of a field of Smlouvy (for the panel's clicks and for tests).
    QWidget* detailOf(const QString& field) const { return m_detail.value(field.toLower()); }
    QString detailText(const QString& field) const;

    // The document on the document page.
    ContractDraft& draft() { return m_draft; }
    void RecalculatePrice();
    QChar BillingModeCode() const;
    // Re-reads the contracts after an operation and refreshes the overdue count.
    void refreshContracts(const QString& currentNumber = {});
    // The overdue count above the grid.
    void updateOverdue();
    // Shows the register page on the contract that is current in the contracts table.
    void showOnCurrentContract();

    // A scanned goods code. On the register: the item's open contract becomes current and its
    // invoice (the return) is offered; an item on stock is offered for a new contract. On the
    // document page: the item on stock becomes the contract's goods. A code of no item is
    // refused with a sound and changes nothing.
    void scanned(const QString& code);
    ScanDetector* scanner() const { return m_scanner; }

public slots:
    void tlNovaSml1Click();
    void tlVyberZakaznikaClick();
    void tlZrusVybZakaznikaClick();
    void tlVyberFirmuClick();
    void tlZrusVybFirmuClick();
    void tlVyberZboziClick();
    void tlZrusVybZboziClick();
    void tlTiskNoveSmlouvyClick();
    void tlZrusSmlClick();
    void tlUtvorFakturuClick();
    void tlZaplacenaClick();
    void tlStornoClick();
    void tlHistorieClick();
    void tlZMZakaznikaClick();
    void tlZMFirmuClick();
    void tlKopieSmlouvyClick();
    void tlKopieFakturyClick();
    void tlIsdocClick();
    void tlFiltrovaniClick();
    void tlHledatClick();
    void tlSeznamSmluvClick();
    void labTypUctClick();
    void edDatZacPronChange();
    void EdSazbaDPHChange();
    void DBText5Click();
    void DBText7Click();
    void DBText10Click();
    void GridSmluvTitleClick(const QString& field);
    void GridSmluvCellClick(const QString& field);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildRegister();
    void buildDocument();
    void showPage(QWidget* page);
    void fillDetail();
    void drawCell(const TableRow& row, const QString& field, CellStyle& style) const;
    void bindDraft();
    // Shows the draft in the widgets of the document page.
    void showDraft();
    void showDocumentPage();
    // An amount, or the accessory's description when there is no amount.
    void editValue(ValueButton* label, const QString& caption, const QString& prompt,
                   std::optional<ContractDraft::Amount> amount);
    QDateTime roundedNow() const;
    void storeContract();
    void IssueInvoice();
    void removeDocumentFilters();
    bool currentContract(QString& number);
    // A question about the current contract, naming its number (and its invoice's).
    QString currentDocumentQuestion(const QString& question);
    void openInCreationOrder();
    // Takes what was typed into the date fields; false (with a message) when it is no date.
    bool commitDates();
    void reportFailure(const QString& message, const Error& e);
    void refreshTables();
    bool showCustomerDetail(const QVariant& id, bool unfilter);
    bool showCompanyDetail(const QVariant& id);
    bool showGoodsDetail(const QString& code, const QString& evNo, bool unfilter);
    // The number of the open contract of the item; empty when it has none.
    QString openContractOf(const GoodsBarcode& key);
    void takeScannedGoods(const GoodsBarcode& key);

    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    IniFile* m_setup;
    AppWindows* m_windows;
    RecordTools* m_tools;
    ScanDetector* m_scanner = nullptr;
    QHash<QString, QWidget*> m_detail; // by lower-case field name
    ContractDraft m_draft;
    // Changes of the widgets do not reach the draft: it is being shown, or the window is going.
    bool m_quiet = false;
    int m_scrollHandler = 0;
};

} // namespace vrn
