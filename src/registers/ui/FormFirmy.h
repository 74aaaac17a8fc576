#pragma once

#include "registers/ui/RegisterWindow.h"

#include <QUrl>

#include <functional>
#include <optional>

class QPushButton;

namespace vrn {

class ClickLabel;

// The register of companies: the list and the detail page that edits one company.
class TFormFirmy : public RegisterWindow {
    Q_OBJECT
public:
    // tools may be null: filter, search and the fields-of-activity chooser are then unavailable;
    // windows: where printing finds the catalogue and the preview (null: no printing).
    TFormFirmy(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
               AppWindows* windows = nullptr, QWidget* parent = nullptr);

    // The window shown modally as a chooser: the ID of the company current when it closes.
    std::optional<qint64> chooseCompany();
    // Shows the company with this ID on the detail page; false when no company has it.
    bool showCompany(qint64 id);

    bool marked() const { return m_marked; }
    // Hands links to the desktop; tests replace it.
    std::function<void(const QUrl&)> openUrl;

    DBGrid* GridFirmy = nullptr;
    QPushButton* Button2 = nullptr;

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

    // The detail page refilled from the current company (the table's after-scroll).
    void tabFirmyAfterScroll() { fillDetail(); }

public slots:
    void LabOborPusClick();
    void LabOznacenClick();
    void tlEmailClick();
    void tlWWWClick();

private:
    void showMarked(bool marked);
    void blankDetail() override;
    bool inputAcceptable() override;
    QList<Question> deletionQuestions() const override;
    void printList(AppWindows& windows) override;
    void drawCell(const TableRow& row, const QString& field, CellStyle& style) const override;

    bool m_marked = false;
};

} // namespace vrn
