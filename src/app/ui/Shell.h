#pragma once

#include "app/ui/StartupWindows.h"
#include "base/UiHooks.h"
#include "widgets/AppWindows.h"

#include <QStringList>

#include <functional>
#include <memory>

class QIcon;

namespace vrn {

// The desktop entry's name without ".desktop", also the icon's name in the theme.
inline constexpr char kDesktopId[] = "cz.vrn.Vrn";
// The window class the desktop entry names in StartupWMClass.
inline constexpr char kWindowClass[] = "vrn";

// The program's icon, in the sizes the package installs into the icon theme.
QIcon programIcon();

// Tells the desktop which entry and icon the program's windows belong to.
void setDesktopIdentity();

class BuiltinPasswords;
class Clock;
class Dialogs;
class EventPump;
class IniFile;
class TDM;
class TFormInfo;
class TFormLogin;
class TFormVRN;

// The program from start to end: creates the main window, the data module and every window in
// their order, shows the login, and tears everything down after the main window closed.
class VrnShell {
public:
    VrnShell(QString programDir, QString programFile, Dialogs& dialogs, Clock& clock,
             EventPump& pump);
    ~VrnShell();
    VrnShell(const VrnShell&) = delete;
    VrnShell& operator=(const VrnShell&) = delete;

    // Runs start-up up to the login window. False when the user gave up connecting: then
    // nothing is left to run and the program ends.
    bool start();
    // Destroys the windows, then closes the tables.
    void shutdown();

    // The log-in command of the main window: logs out, then shows the login window.
    void loginCommand();
    void applyRights(int level);

    // Called with the text of every splash step, in order (tests, benchmark).
    std::function<void(const QString&)> onSplashStep;
    // Handles an error raised by a step of the close query.
    std::function<void()> reportError;

    TDM* dm() const { return m_dm.get(); }
    TFormVRN* mainWindow() const { return m_main; }
    TFormLogin* loginWindow() const { return m_login; }
    TFormInfo* infoWindow() const { return m_info; }
    AppWindows& windows() { return m_windows; }
    IniFile& setup() { return *m_setup; }
    BuiltinPasswords& builtinPasswords() { return *m_builtin; }

private:
    void saveGridLayouts();
    // Forwards to the information window once it exists.
    class InfoProxy final : public InfoWindow {
    public:
        InfoWindow* target = nullptr;
        bool isVisible() const override { return target && target->isVisible(); }
        void showMessage(const QString& t) override {
            if (target)
                target->showMessage(t);
        }
        void setMessage(const QString& t) override {
            if (target)
                target->setMessage(t);
        }
        void setProgress(int a, int b, int c) override {
            if (target)
                target->setProgress(a, b, c);
        }
        void resetProgress() override {
            if (target)
                target->resetProgress();
        }
        void closeWindow() override {
            if (target)
                target->closeWindow();
        }
    };

    void create(const StartupRow& row);

    QString m_programDir;
    QString m_programFile;
    Dialogs& m_dialogs;
    Clock& m_clock;
    EventPump& m_pump;
    std::unique_ptr<IniFile> m_setup;
    std::unique_ptr<BuiltinPasswords> m_builtin;
    InfoProxy m_infoProxy;
    AppWindows m_windows;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<RecordTools> m_tools;
    std::unique_ptr<TDM> m_dm;
    TFormVRN* m_main = nullptr;
    TFormLogin* m_login = nullptr;
    TFormInfo* m_info = nullptr;
    QList<QWidget*> m_created; // owned, in creation order
};

} // namespace vrn
