#pragma once

#include "registers/ui/RegisterWindow.h"

#include <QUrl>

#include <functional>
#include <optional>

class QPushButton;

namespace vrn {

class ClickLabel;
class TFormFirmy;

// The register of customers: the list and the detail page that edits one customer, with the
// link to the customer's company.
class TFormZakaznici : public RegisterWindow {
    Q_OBJECT
public:
    // The companies window is found in windows when needed (it is created later); tools may
    // be null: filter and search are then unavailable.
    TFormZakaznici(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                   AppWindows* windows, QWidget* parent = nullptr);

    // The window shown modally as a chooser: the ID of the customer current when it closes.
    std::optional<qint64> chooseCustomer();

    bool marked() const { return m_marked; }
    // Hands links to the desktop; tests replace it.
    std::function<void(const QUrl&)> openUrl;

    DBGrid* GridZakaznici = nullptr;
    QPushButton* Button2 = nullptr;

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

    // The detail page refilled from the current customer (the table's after-scroll).
    void tabZakazniciAfterScroll() { fillDetail(); }

public slots:
    void LabOznacenClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void tlEmailClick();
    void tlWWWClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormFirmy* companies() const;
    // Shows the company with the ID in the text; false when there is none.
    bool showLinkedCompany(const QString& id);
    void showMarked(bool marked);
    void blankDetail() override;
    bool inputAcceptable() override;
    QList<Question> deletionQuestions() const override;
    void printList(AppWindows& windows) override;
    void drawCell(const TableRow& row, const QString& field, CellStyle& style) const override;
    void cellClicked(const QString& field) override;

    bool m_marked = false;
};

} // namespace vrn
