#include "backup/ui/FormZaloha.h"

#include "data/Clock.h"
#include "data/DataModule.h"
#include "data/Dialogs.h"
#include "data/Error.h"
#include "data/UiHooks.h"
#include "settings/BackupSettings.h"
#include "settings/IniFile.h"
#include "settings/ui/FormParametry.h"
#include "widgets/LabelEdit.h"
#include "widgets/WindowPlacementUi.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Záloha dat");
} // namespace

TFormZaloha::TFormZaloha(TDM& dm, Dialogs& dialogs, Clock& clock, EventPump& pump, IniFile* setup,
                         TFormParametry* settings, QWidget* parent)
    : TBackupWindow(pump, QStringLiteral("Provést zálohu dat"),
                    QStringLiteral("Provedení zálohy nat a jejich komprese"),
                    QStringLiteral("Uzavření okna zálohování"), parent),
      m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_pump(pump), m_setup(setup),
      m_settings(settings), m_jobs(dm, dialogs, clock, *this) {
    setObjectName(QStringLiteral("FormZaloha"));
    setWindowTitle(QStringLiteral("Záloha dat..."));
    setToolTip(QStringLiteral("Záloha dat ve formátu ZIP...."));
    Log->setAccessibleName(windowTitle());
    tlZalohuj = actionButton();
    tlZalohuj->setObjectName(QStringLiteral("tlZalohuj"));
    connect(tlZalohuj, &QPushButton::clicked, this, &TFormZaloha::tlZalohujClick);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormZaloha::~TFormZaloha() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormZaloha::tlZalohujClick() {
    if (isBusy())
        return;
    const Busy busy(*this);
    const QString dir = m_settings ? m_settings->backupDirectory()
                                   : BackupSettings::load(m_dm.ProgramDir).archivePath;
    const QString problem = backupDirectoryProblem(dir);
    if (!problem.isEmpty()) {
        m_dialogs.warning(problem);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    m_pump.setWaitCursor(true);
    const BackupJobs::Result result = m_jobs.RunBackup(dir);
    m_pump.setWaitCursor(false);
    // Only a backup that exists moves the date, and it is stored at once: the reminder at exit
    // must neither be silenced by a failure nor ask again after a success.
    if (result == BackupJobs::Result::Done) {
        if (m_settings)
            m_settings->setLastArchive(m_clock.today());
        QString why;
        if (!recordFullBackup(m_dm.ProgramDir, m_clock.today(), &why))
            m_dialogs.error(why);
    }
    addLog(QStringLiteral("Záloha dat byla dokončna za %1 ms...").arg(timer.elapsed()));
}

void TFormZaloha::RunExitBackup() {
    if (isBusy())
        return;
    const Busy busy(*this);
    m_pump.setWaitCursor(true);
    m_jobs.RunExitBackup();
    m_pump.setWaitCursor(false);
}

void TFormZaloha::closeQueryBackups() {
    // The saved settings decide, not what may stand unsaved in the settings window.
    const BackupSettings s = BackupSettings::load(m_dm.ProgramDir);
    // The date is no field the user can correct; an unreadable one counts as no backup (the
    // question comes) instead of an error that would keep the program from closing.
    if (!s.intervalDays())
        throw Error(
            QStringLiteral("„%1“ není platný interval automatického zálohování.").arg(s.interval));
    if (s.fullBackupDue(m_clock.today()) &&
        m_dialogs.confirm(QStringLiteral("Program vyžaduje provedení automativké zálohy dat!\nJe "
                                         "možné ji nyní provést?")) == Yes) {
        show();
        m_pump.processEvents();
        tlZalohujClick(); // stores the new date when the backup succeeded
    }
    if (!s.exitBackupForbidden) {
        show();
        m_pump.processEvents();
        RunExitBackup();
    }
}

} // namespace vrn
