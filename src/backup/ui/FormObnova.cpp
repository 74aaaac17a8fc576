/*
 * Runs a restore from the window's button: the user picks an archive, m_jobs restores it while
 * reporting into this window's log and bars, and restored() tells other windows to re-read their
 * data. The window placement is loaded in the constructor and saved in the destructor, so a given
 * setup object must outlive the window.
 */
#include "backup/ui/FormObnova.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "base/UiHooks.h"
#include "datamodule/DataModule.h"
#include "settings/BackupSettings.h"
#include "settings/ui/FormParametry.h"
#include "widgets/WindowPlacementUi.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Obnova dat");
} // namespace

TFormObnova::TFormObnova(TDM& dm, Dialogs& dialogs, Clock& clock, EventPump& pump, IniFile* setup,
                         TFormParametry* settings, QWidget* parent)
    : TBackupWindow(pump, QStringLiteral("Obnovit data"),
                    QStringLiteral("Obnovit data ze zálohy na pevném disku"),
                    QStringLiteral("Uzavřít okno obnovy dat"), parent),
      m_dm(dm), m_dialogs(dialogs), m_pump(pump), m_setup(setup), m_settings(settings),
      m_jobs(dm, dialogs, clock, *this) {
    setObjectName(QStringLiteral("FormObnova"));
    setWindowTitle(QStringLiteral("Obnova dat..."));
    setToolTip(QStringLiteral("Obnova zálohovaných dat"));
    Log->setAccessibleName(windowTitle());
    tlObnovPD = actionButton();
    tlObnovPD->setObjectName(QStringLiteral("tlObnovPD"));
    connect(tlObnovPD, &QPushButton::clicked, this, &TFormObnova::tlObnovPDClick);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormObnova::~TFormObnova() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormObnova::tlObnovPDClick() {
    // The slot is public, so a disabled button alone does not keep a second call out.
    if (isBusy())
        return;
    const Busy busy(*this);
    // Without a settings window the directory comes from the stored settings.
    const QString dir = m_settings ? m_settings->backupDirectory()
                                   : BackupSettings::load(m_dm.ProgramDir).archivePath;
    // The volumes of a split archive are listed too; the first one is chosen.
    const QString file = m_dialogs.openFileName(QStringLiteral("Výběr zálohy"), dir,
                                                QStringLiteral("Zálohy dat (*.7z* *.7Z*)"));
    if (file.isEmpty())
        return;
    m_pump.setWaitCursor(true);
    const BackupJobs::RestoreResult result = m_jobs.restoreArchive(file);
    m_pump.setWaitCursor(false);
    // A failed restore is announced as well, since tables may already have changed. Directly
    // connected slots run while the window is still busy.
    if (result == BackupJobs::RestoreResult::Done || result == BackupJobs::RestoreResult::Failed)
        emit restored();
}

} // namespace vrn
