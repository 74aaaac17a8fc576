#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vrn {

class Clock;
class Dialogs;
class IniFile;
class ScanDetector;
class TDM;

// A sale over the counter, booked as one "Prodej" record of the cash book. Shown modally.
class TFormProdejZb : public QDialog {
    Q_OBJECT
public:
    TFormProdejZb(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                  QWidget* parent = nullptr);
    ~TFormProdejZb() override;

    QLineEdit* EdPopisZb = nullptr;
    QLineEdit* edCena = nullptr;
    QLineEdit* edVcDPH = nullptr;
    QRadioButton* DPH1 = nullptr;
    QRadioButton* DPH2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    int lowerRate() const { return m_lower; }
    int higherRate() const { return m_higher; }
    // The rate of the chosen radio button.
    int chosenRate() const;

    // Empties the inputs and selects the default rate of the settings (every showing).
    void prepare();

    // A scanned goods code: the item's description becomes the sale's; a code of no item is
    // refused with a sound and changes nothing.
    void scanned(const QString& code);
    ScanDetector* scanner() const { return m_scanner; }

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edCenaChange();
    void edVcDPHChange();
    void readRates();

    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    IniFile* m_setup;
    ScanDetector* m_scanner = nullptr;
    int m_lower = 0;
    int m_higher = 0;
    int m_default = 0;
    // Set while one price edit writes into the other, so the two never call each other.
    bool m_writingNet = false;
    bool m_writingGross = false;
};

} // namespace vrn
