/*
 * Builds the application, its services and the shell, then runs the event loop until the main
 * window accepts its close. Errors reach one ExceptionHandler by three ways: from event handlers
 * through VrnApplication, from close steps through the shell's reportError, and otherwise through
 * the terminate handler. The handler is declared before the shell and so outlives it.
 */
#include "app/ui/FormVRN.h"
#include "app/ui/Shell.h"
#include "app/ui/VrnApplication.h"
#include "backup/BackupJobs.h"
#include "base/Clock.h"
#include "base/ErrorReport.h"
#include "base/IniFile.h"
#include "base/PrivateFiles.h"
#include "base/ProgramDir.h"
#include "report/Fonts.h"
#include "widgets/Accessibility.h"
#include "widgets/CzechLocale.h"
#include "widgets/ExceptionDialog.h"
#include "widgets/QtDialogs.h"

#include <QFont>

#include <exception>

namespace {

vrn::ExceptionHandler* g_handler = nullptr;

// Errors outside the event loop still reach the log and the dialog before the program ends.
[[noreturn]] void onTerminate() {
    // terminate can also run without an active exception, and then there is nothing to report.
    if (g_handler && std::current_exception()) {
        try {
            g_handler->reportCurrentException();
        } catch (...) {
        }
    }
    std::abort();
}

} // namespace

int main(int argc, char** argv) {
    vrn::makeFilesPrivate();
    vrn::CzechSystemTime czechTime;
    vrn::VrnApplication app(argc, argv);
    czechTime.restore();
    // Closing the last visible window does not end the loop; closeAccepted below does.
    app.setQuitOnLastWindowClosed(false);
    vrn::installFontSubstitutes();
    vrn::installCzech(app);
    vrn::installAccessibility();
    const QString dir = vrn::resolveProgramDir(QCoreApplication::applicationDirPath());

    vrn::SystemClock clock;
    vrn::QtDialogs dialogs;
    vrn::QtEventPump pump;
    // Installed before anything else runs.
    vrn::installCrashHandler(dir);
    vrn::ExceptionHandler handler(dir, dialogs, clock);
    // A backup that a crash interrupted is finished or undone before anyone relies on it.
    vrn::recoverInterruptedBackups(dir, clock.now());
    // SETUP.INI is read when the handler asks for the recipient, not here.
    handler.setRecipient([dir] {
        vrn::IniFile setup(dir + QStringLiteral("SETUP.INI"));
        return setup.readString(QStringLiteral("SETUP"), QStringLiteral("E-mail podpory"), {});
    });
    g_handler = &handler;
    std::set_terminate(onTerminate);
    app.setExceptionHandler(&handler);

    vrn::VrnShell shell(dir, QCoreApplication::applicationFilePath(), dialogs, clock, pump);
    shell.reportError = [&handler] { handler.reportCurrentException(); };
    if (!shell.start())
        return 0;
    dialogs.setParent(shell.mainWindow());
    // Queued, so quit runs only after the code that emitted the signal has returned.
    QObject::connect(shell.mainWindow(), &vrn::TFormVRN::closeAccepted, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    const int rc = vrn::VrnApplication::exec();
    // The dialogs let go of the main window before shutdown deletes it.
    dialogs.setParent(nullptr);
    shell.shutdown();
    g_handler = nullptr;
    return rc;
}
