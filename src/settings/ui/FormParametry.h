#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vrn {

class Clock;
class Dialogs;
class IniFile;
class TDM;
class TKVBLabelEdit;

// The settings window: the own company and the program parameters (the System record), the
// database server, and the backup settings ("Zalohy.ini"). Its controls are the program's live
// copy of these settings; other windows read them directly.
class TFormParametry : public QWidget {
    Q_OBJECT
public:
    TFormParametry(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                   QWidget* parent = nullptr);
    ~TFormParametry() override;

    QTabWidget* Zalozky = nullptr;

    // Page "Parametry firmy".
    TKVBLabelEdit *edNazevFirmy, *edUliceCPFirmy, *edObecFirmy, *edPSCFirmy, *edICFirmy,
        *edDICFirmy;
    QCheckBox* edPlatceDPHFirma = nullptr;
    TKVBLabelEdit *edTelefon, *edFax, *edMobil, *edEmail, *edWWW, *edVedenaU, *edBanka,
        *edCisloUctu, *edVychSplatnost;
    QPushButton* tlUlozit = nullptr;
    QPushButton* Button1 = nullptr;

    // Page "Parametry programu".
    TKVBLabelEdit* EdNizkeDPH = nullptr;
    TKVBLabelEdit* EdVysokeDPH = nullptr;
    QRadioButton* radVychNisi = nullptr;
    QRadioButton* radVychVysi = nullptr;
    QButtonGroup* EdZaokrNa = nullptr;
    QButtonGroup* EdZpZaokr = nullptr;
    // Group "Ostatní:": the goods label sheet and the barcode scanner ("Stitky.ini").
    TKVBLabelEdit* EdHorniOkrajStitku = nullptr;
    TKVBLabelEdit* EdLevyOkrajStitku = nullptr;
    TKVBLabelEdit* EdIntervalCtecky = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;

    // Page "Datový server".
    QLabel* LabServer = nullptr;
    QLabel* labProtokol = nullptr;
    QLabel* labDatabaze = nullptr;
    QPushButton* tlNastavServer = nullptr;
    QPushButton* Button3 = nullptr;

    // Page "Zálohování dat".
    QLabel* labCesta = nullptr;
    QPushButton* spVyberAdresar = nullptr;
    TKVBLabelEdit* edIntAutZal = nullptr;
    QLabel* labPoslArch = nullptr;
    QLabel* labDobaodp = nullptr;
    QCheckBox* ChZakAutoZal = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button5 = nullptr;

    // The backup directory as shown, ending with '/'.
    QString backupDirectory() const;
    // Sets the date of the last archive (a full backup finished); stored by the next save.
    void setLastArchive(const QDate& day);

public slots:
    // Every "Uložit" button: "Zalohy.ini", the System record, then the data module's copies.
    void tlUlozitClick();
    void spVyberAdresarClick();
    // The database server's set-up; filled by the server's own piece.
    virtual void tlNastavServerClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void loadSystemRecord();
    // The data module's copies and the server page's labels.
    void refreshCopies();
    QStringList fallbackWarnings() const;

    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    IniFile* m_setup;
};

} // namespace vrn
