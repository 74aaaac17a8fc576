#pragma once

#include "backup/ui/BackupWindow.h"

namespace vrn {

class Dialogs;
class IniFile;
class TDM;
class TFormParametry;

// The restore window: the archive is chosen, extracted into ZAL/ and replaces every table.
class TFormObnova : public TBackupWindow {
    Q_OBJECT
public:
    TFormObnova(TDM& dm, Dialogs& dialogs, Clock& clock, EventPump& pump, IniFile* setup,
                TFormParametry* settings, QWidget* parent = nullptr);
    ~TFormObnova() override;

    QPushButton* tlObnovPD = nullptr;

public slots:
    void tlObnovPDClick();

signals:
    // The tables were replaced (wholly or in part): windows re-read what they keep beside them.
    void restored();

private:
    TDM& m_dm;
    Dialogs& m_dialogs;
    EventPump& m_pump;
    IniFile* m_setup;
    TFormParametry* m_settings;
    BackupJobs m_jobs;
};

} // namespace vrn
