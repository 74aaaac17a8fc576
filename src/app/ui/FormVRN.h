#pragma once

#include <QMainWindow>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QUrl;
class QWidget;

namespace vrn {

class AppWindows;
class Dialogs;
class SelfDrawnMenuStyle;

// The main window: tool bar, self-drawn menu, and the close query that ends the program.
class TFormVRN : public QMainWindow {
    Q_OBJECT
public:
    TFormVRN(const QString& programDir, Dialogs& dialogs, AppWindows& windows,
             QWidget* parent = nullptr);
    ~TFormVRN() override;

    // Tool bar.
    QWidget* PanelTlacitek = nullptr;
    QWidget* prPanel = nullptr;
    QPushButton* tlLogin = nullptr;
    QPushButton* tlKody = nullptr;
    QPushButton* tlSklad = nullptr;
    QPushButton* tlPokladna = nullptr;
    QPushButton* tlProdej = nullptr;
    QPushButton* tlZakaznici = nullptr;
    QPushButton* tlFirmy = nullptr;
    QPushButton* tlSmlouvy = nullptr;
    QPushButton* tlZaloha = nullptr;
    QPushButton* tlObnova = nullptr;
    QPushButton* tlOProgramu = nullptr;
    QPushButton* tlKonec = nullptr;

    // Menu.
    QMenu* mnuSoubor = nullptr;
    QMenu* mnuSklad = nullptr;
    QMenu* mnuZakaznici = nullptr;
    QMenu* mnuSmlouvy = nullptr;
    QMenu* mnuPokladna = nullptr;
    QMenu* mnuArchivace = nullptr;
    QMenu* mnuNapoveda = nullptr;
    QAction *mnuPrihlasUz, *N3, *mnuUzivatele, *mnuPrava, *N4, *Nastavenprogramu1, *N1, *mnuKonec;
    QAction* mnuHistorie;
    QAction *Kdy1, *Sklad2;
    QAction *Zkaznci2, *Firmy1, *Oborypsobnostifirem1;
    QAction* Seznamsmluv1;
    QAction *Pokladna2, *Uzvrky1, *N5, *Prodej1, *N6, *mnuVyber, *mnuVklad;
    QAction *mnuZalohaDat, *mnuObnovaDat;
    QAction *Npovda2, *N2, *Oprogramu1, *Odatabzovmstroji1;

    // Wiring done by the start-up: the log-in command, what runs before the contracts window
    // is shown, the steps of the close query after its confirmation (backups plug in here),
    // and the report of an error raised by one of them.
    std::function<void()> onLogin;
    std::function<void()> beforeContracts;
    std::vector<std::function<void()>> closeSteps;
    std::function<void()> reportError;

    // The manual installed with the program, looked for when the program directory has none.
    QString installedManual;
    // Opens the manual's file in the desktop's viewer; tests replace it.
    std::function<void(const QUrl&)> openUrl;
    // The manual to open: the program directory's, else the installed one; empty when neither
    // exists.
    QString manualPath() const;

public slots:
    void tlLoginClick();
    void tlKodyClick();
    void tlSkladClick();
    void tlPokladnaClick();
    void tlProdejClick();
    void tlZakazniciClick();
    void tlFirmyClick();
    void tlSmlouvyClick();
    void tlZalohaClick();
    void tlObnovaClick();
    void tlOProgramuClick();
    void tlKonecClick();
    void mnuUzivateleClick();
    void mnuPravaClick();
    void mnuHistorieClick();
    void Nastavenprogramu1Click();
    void Oborypsobnostifirem1Click();
    void Uzvrky1Click();
    void mnuVyberClick();
    void mnuVkladClick();
    void Npovda2Click();
    void Odatabzovmstroji1Click();

signals:
    // The close query agreed: the program ends.
    void closeAccepted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* makeButton(QWidget* panel, const char* name, const QString& caption,
                            const QString& hint, bool enabled);
    QAction* makeItem(QMenu* menu, const char* name, const QString& caption, const QString& hint,
                      bool enabled);
    void buildMenu();
    void FormResize();
    // Shows a window of the program non-modally in front; nothing when it does not exist.
    void showWindow(QWidget* window);

    QString m_programDir;
    Dialogs& m_dialogs;
    AppWindows& m_windows;
    SelfDrawnMenuStyle* m_menuStyle = nullptr;
};

} // namespace vrn
