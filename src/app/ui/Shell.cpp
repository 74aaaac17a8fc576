#include "app/ui/Shell.h"

#include "access/Passwords.h"
#include "access/ui/ApplyRights.h"
#include "access/ui/FormLogin.h"
#include "app/StartupMarkers.h"
#include "app/ui/AppRecordTools.h"
#include "app/ui/FormVRN.h"
#include "app/ui/SplashForm.h"
#include "audit/AuditTrail.h"
#include "backup/ui/FormZaloha.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/ErrorReport.h"
#include "base/IniFile.h"
#include "base/PrivateFiles.h"
#include "datamodule/DataModule.h"
#include "registers/ui/FormSklad.h"
#include "widgets/DBGrid.h"
#include "widgets/EnterPressesButton.h"
#include "widgets/FormInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QWindow>

namespace vrn {

VrnShell::VrnShell(QString programDir, QString programFile, Dialogs& dialogs, Clock& clock,
                   EventPump& pump)
    : m_programDir(std::move(programDir)), m_programFile(std::move(programFile)),
      m_dialogs(dialogs), m_clock(clock), m_pump(pump) {
    IniFile::Options o;
    o.encodeLineBreaks = true;
    m_setup = std::make_unique<IniFile>(m_programDir + QStringLiteral("SETUP.INI"), o);
    m_builtin = std::make_unique<BuiltinPasswords>(BuiltinPasswords::defaultPath(m_programDir));
}

VrnShell::~VrnShell() {
    shutdown();
}

void VrnShell::create(const StartupRow& row) {
    if (!row.create)
        return;
    QWidget* w = row.create(*m_context);
    if (!w)
        return;
    if (w->objectName().isEmpty())
        w->setObjectName(row.objectName);
    m_windows.add(w);
    m_created.append(w);
}

void setDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setWindowIcon(programIcon());
    // X11 takes the window class from the application name when the first window is made and
    // keeps it; the desktop entry's StartupWMClass needs the plain program name there, not the
    // Czech title the program sets after this.
    QApplication::setApplicationName(QString::fromLatin1(kWindowClass));
    QWindow first;
    first.create();
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/cz.vrn.Vrn-%1.png").arg(size), QSize(size, size));
    return icon;
}

bool VrnShell::start() {
    // Everything the program writes from now on is the account's own; what an older version
    // left readable to others is narrowed once, and Error.log says so.
    makeFilesPrivate();
    setPrivateFolder(m_programDir);
    QDir().mkpath(m_programDir);
    if (const QStringList changed = tightenProgramDir(m_programDir, m_programFile);
        !changed.isEmpty())
        appendErrorLog(m_programDir, tightenedNote(changed, m_clock.now()));
    // A marker left by a crash of a previous run is cleared first.
    clearStaleErrorMarker(m_programDir, m_programFile);
    setDesktopIdentity();
    QApplication::setApplicationName(QStringLiteral("Varnelka průmyslového zboží"));
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        installEnterPressesButtons(*app);
    m_main = new TFormVRN(m_programDir, m_dialogs, m_windows);
    m_windows.add(m_main);
    // The data module connects before any window that shows data is made.
    m_dm = std::make_unique<TDM>(m_programDir, m_dialogs, m_infoProxy, m_pump, m_clock);
    m_dm->DMCreate();
    m_context = std::make_unique<AppContext>(AppContext{m_programDir, m_programFile, m_dialogs,
                                                        m_clock, m_pump, *m_setup, m_windows,
                                                        *m_builtin, m_dm.get(), m_main});
    m_tools = std::make_unique<AppRecordTools>(m_windows, m_dialogs);
    m_context->tools = m_tools.get();
    // About and the contract filter are needed before the splash shows.
    if (!m_dm->ConnectFailed)
        for (const StartupRow& row : earlyWindows())
            create(row);
    auto splash = std::make_unique<TSplashForm>(m_clock, m_pump);
    auto step = [&](const QString& text) {
        splash->setStep(text);
        if (onSplashStep)
            onSplashStep(text);
    };
    step(QStringLiteral("Inicializace datového modulu..."));
    // The user gave up connecting: end quietly.
    if (m_dm->ConnectFailed) {
        splash->close();
        splash.reset();
        shutdown();
        return false;
    }
    // The windows, each announced on the splash.
    for (const StartupRow& row : startupWindows()) {
        if (!row.stepText.isEmpty())
            step(row.stepText);
        if (row.objectName == QStringLiteral("FormInfo")) {
            m_info = new TFormInfo;
            m_infoProxy.target = m_info;
            m_windows.add(m_info);
            m_created.append(m_info);
            continue;
        }
        create(row);
    }
    m_login = m_windows.get<TFormLogin>();
    step(QStringLiteral("Spuštění programu..."));
    m_clock.sleep(1000);
    splash->close();
    splash.reset();

    // Wiring of the main window and the login.
    m_main->onLogin = [this] { loginCommand(); };
    m_main->beforeContracts = [this] {
        if (m_dm->tabSmlouvy && m_dm->tabSmlouvy->isOpen())
            m_dm->tabSmlouvy->setFiltered(false);
    };
    m_main->reportError = [this] {
        if (reportError)
            reportError();
    };
    if (m_login)
        m_login->onClosed = [this](int level) { applyRights(level); };
    if (auto* zaloha = m_windows.get<TFormZaloha>())
        m_main->closeSteps.push_back([zaloha] { zaloha->closeQueryBackups(); });

    // The main window waits behind the login.
    m_main->show();
    if (m_login) {
        m_login->state.level = -1;
        m_login->show();
        m_login->raise();
    }
    return true;
}

void VrnShell::applyRights(int level) {
    ApplyRights(m_windows.all(), *m_dm, level, m_pump);
}

void VrnShell::loginCommand() {
    if (!m_login)
        return;
    m_login->state.level = 0;
    m_login->state.fullName = QStringLiteral("nikdo");
    m_main->setWindowTitle(TFormLogin::captionFor(QStringLiteral("nikdo")));
    m_dm->CurrentUserName = QStringLiteral("nikdo");
    // The inventory hides its prices again; anything going wrong there is ignored.
    if (auto* sklad = m_windows.get<TFormSklad>()) {
        try {
            sklad->hidePrices();
        } catch (...) {
        }
    }
    applyRights(0);
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

void VrnShell::saveGridLayouts() {
    // Grids save their layouts here, while a message can still say why one was not saved; the
    // detail of each failure goes to the log.
    QStringList failures;
    QString cause;
    for (QWidget* window : std::as_const(m_created)) {
        if (!window)
            continue;
        for (DBGrid* grid : window->findChildren<DBGrid*>()) {
            QString why;
            if (grid->layoutPath().isEmpty() || grid->saveLayout(&why))
                continue;
            failures << grid->layoutPath() + QStringLiteral(": ") + why;
            if (cause.isEmpty())
                cause = why;
        }
    }
    if (failures.isEmpty())
        return;
    QString text = QStringLiteral("Rozložení sloupců tabulek nelze uložit (souborů: %1).\n\n%2")
                       .arg(failures.size())
                       .arg(cause);
    if (appendErrorLog(m_programDir, QStringLiteral("Rozložení sloupců tabulek nelze uložit:\n") +
                                         failures.join(u'\n')))
        text += QStringLiteral("\n\nPodrobnosti jsou zapsány v souboru Error.log.");
    else
        text += QStringLiteral("\n\nPodrobnosti nelze zapsat ani do souboru Error.log.");
    m_dialogs.message(MessageKind::Warning, text, Ok);
}

void VrnShell::shutdown() {
    if (!m_created.isEmpty())
        saveGridLayouts();
    if (m_dm && m_dm->database() && !m_dm->database()->connectionLost()) {
        try {
            auditEvent(*m_dm->database(), audit::kExit);
        } catch (const Error&) {
            // The program ends whatever the database says now.
        }
    }
    // Windows first, then the tables.
    for (qsizetype i = m_created.size() - 1; i >= 0; --i)
        delete m_created.at(i);
    m_created.clear();
    m_login = nullptr;
    m_info = nullptr;
    m_infoProxy.target = nullptr;
    delete m_main;
    m_main = nullptr;
    m_windows.clear();
    if (m_dm) {
        m_dm->DMDestroy();
        m_dm.reset();
    }
    m_context.reset();
}

} // namespace vrn
