#pragma once

#include "registers/ui/RegisterWindow.h"

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vrn {

class Clock;
class ScanDetector;

// The goods item the contract window chose; the goods table stands on it afterwards.
struct ChosenGoods {
    qint64 code = 0;
    qint64 evidenceNumber = 0;
    qint64 bookmark = 0;
};

// The inventory of goods: the list of every item and the detail page that edits one.
class TFormSklad : public RegisterWindow {
    Q_OBJECT
public:
    // tools may be null: filter, search, date picker and code chooser are then unavailable;
    // windows: where printing finds the catalogue and the preview (null: no printing).
    TFormSklad(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup, RecordTools* tools,
               AppWindows* windows = nullptr, QWidget* parent = nullptr);
    ~TFormSklad() override;

    // Selection mode: the window shown modally over the items on stock; the item current when
    // it closes is the choice. Nothing when that item is not on stock (the user is told).
    std::optional<ChosenGoods> chooseGoods();
    bool selectionMode() const { return choosing(); }
    bool pricesShown() const;
    // Hides the prices when they are shown (a logout leaves nothing for the next user).
    void hidePrices();
    // The code information popup, when shown.
    QWidget* codeInfo() const;

    DBGrid* GridSklad = nullptr;
    QPushButton* tlFiltr = nullptr;
    QPushButton* tlZobrCeny = nullptr;
    QPushButton* tlStitky = nullptr;
    QCheckBox* FiltrPodleKodu = nullptr;
    QMenu* MnuFiltr = nullptr;
    QAction* mnuSkladem = nullptr;
    QAction* mnuZapujcene = nullptr;
    QAction* mnuOprava = nullptr;
    QAction* mnuVyrazeno1 = nullptr;
    QAction* mnuVeskere = nullptr;
    QAction* mnuVlastni = nullptr;
    QLabel* labPoRevizi = nullptr;

    TKVBLabelEdit* EdKod = nullptr;
    QPushButton* tlVyberKod = nullptr;
    TKVBLabelEdit* edEvCislo = nullptr;
    TKVBLabelEdit* EdPopis = nullptr;
    QComboBox* EdPoloha = nullptr;
    TKVBLabelEdit* EdZakoupeno = nullptr;
    QPushButton* tlVybZakoupeno = nullptr;
    TKVBLabelEdit* EdPorCena = nullptr;
    TKVBLabelEdit* EdPocOprav = nullptr;
    TKVBLabelEdit* EdNaklOpr = nullptr;
    TKVBLabelEdit* EdPocPujcek = nullptr;
    TKVBLabelEdit* EdZiskZbozi = nullptr;
    TKVBLabelEdit* EdPoznamka = nullptr;
    TKVBLabelEdit* EdZapujcenoOdD = nullptr;
    QLineEdit* EdZapujcenoOdC = nullptr;
    QPushButton* tlVybZapujcenoOd = nullptr;
    TKVBLabelEdit* EdZapujcenoDoD = nullptr;
    QLineEdit* EdZapujcenoDoC = nullptr;
    QPushButton* tlVybZapujcenoDo = nullptr;
    QCheckBox* EdBlokovano = nullptr;
    TKVBLabelEdit* EdBlokovanoDoD = nullptr;
    QLineEdit* EdBlokovanoDoC = nullptr;
    QPushButton* tlVybBlokovanoDo = nullptr;
    TKVBLabelEdit* EdInfoOBlokovani = nullptr;
    TKVBLabelEdit* EdSazbaDen = nullptr;
    TKVBLabelEdit* EdSazbaVikend = nullptr;
    TKVBLabelEdit* EdSazba3D = nullptr;
    TKVBLabelEdit* EdSazba5D = nullptr;
    TKVBLabelEdit* EdSpecSazba = nullptr;
    TKVBLabelEdit* EdSpecSazba1 = nullptr;
    TKVBLabelEdit* EdKauce = nullptr;
    TKVBLabelEdit* EdSazbaDop = nullptr;
    TKVBLabelEdit* EdPopisDop = nullptr;
    TKVBLabelEdit* EdRevInt = nullptr;
    TKVBLabelEdit* EdPoslRev = nullptr;
    QPushButton* tlPosledniRevize = nullptr;
    TKVBLabelEdit* EdPristiRev = nullptr;
    TKVBLabelEdit* EdRIzol = nullptr;
    TKVBLabelEdit* EdRNulV = nullptr;
    TKVBLabelEdit* EdPoznRev = nullptr;
    QLabel* DBDobaPron = nullptr;
    QLabel* LabDobaPrR = nullptr;

    // The detail page refilled from the current record (the table's after-scroll).
    void QSkladAfterScroll() { fillDetail(); }
    // Filter by code: the goods of the current code, or no filter.
    void FiltrPodleKoduClick();
    // The status line's count of items due for revision.
    void updateRevisionStatus();

    // A scanned goods code: the item becomes current (the filter is dropped when it hides the
    // item); in the chooser it becomes the choice. Anything else is refused with a sound.
    void scanned(const QString& code);
    ScanDetector* scanner() const { return m_scanner; }

public slots:
    void tlZobrCenyClick();
    // The label sheet of the goods the list shows (its filter).
    void tlStitkyClick();
    void tlVyberKodClick();
    void tlFiltrClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Enter in a date or time mask, the position or a "..." button moves on to the next control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildListPage();
    void buildDetailPage();
    void bindDetail();
    void setView(const QString& filter);
    void cellClicked(const QString& field) override;
    void pickDate(TKVBLabelEdit* edit);
    void revisionInputChanged();
    // Empty date and time masks are stored as the empty date, then the typed amounts and
    // counts are checked, then a new item's code and number must be free.
    bool inputAcceptable() override;
    // Refuses amounts and counts the rules forbid, naming the field; false when refused.
    bool amountsAcceptable();
    QList<Question> deletionQuestions() const override;
    void afterWrite() override;
    void printList(AppWindows& windows) override;
    void drawCell(const TableRow& row, const QString& field, CellStyle& style) const override;
    void showCodeInfo(const QString& text);

    Clock& m_clock;
    ScanDetector* m_scanner = nullptr;
    int m_codesHandler = 0;
    QWidget* m_codeInfo = nullptr;
};

} // namespace vrn
