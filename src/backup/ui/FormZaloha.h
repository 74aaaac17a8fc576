#pragma once

#include "backup/ui/BackupWindow.h"

namespace vrn {

class Clock;
class Dialogs;
class IniFile;
class TDM;
class TFormParametry;

// The backup window: runs the full backup on its button and the backups of the close query,
// and shows their log and progress.
class TFormZaloha : public TBackupWindow {
    Q_OBJECT
public:
    // settings: the settings window whose backup directory and last archive date are used.
    TFormZaloha(TDM& dm, Dialogs& dialogs, Clock& clock, EventPump& pump, IniFile* setup,
                TFormParametry* settings, QWidget* parent = nullptr);
    ~TFormZaloha() override;

    QPushButton* tlZalohuj = nullptr;

    // The automatic exit backup into AUTOZALOHA/.
    void RunExitBackup();
    // The backup steps of the close query: the full backup when its interval has passed and the
    // user agrees, then the exit backup unless the settings forbid it. Throws vrn::Error when
    // the last archive date or the interval is not readable (the close is then cancelled).
    void closeQueryBackups();

public slots:
    void tlZalohujClick();

private:
    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    EventPump& m_pump;
    IniFile* m_setup;
    TFormParametry* m_settings;
    BackupJobs m_jobs;
};

} // namespace vrn
