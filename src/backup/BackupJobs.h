#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace vrn {

class Clock;
class Dialogs;
class TBackupTable;
class TDM;

// What the backup and restore windows show; the command-line tool prints the log instead.
class BackupView {
public:
    virtual ~BackupView() = default;
    virtual void clearLog() = 0;
    virtual void addLog(const QString& line) = 0;
    // "Zpracování souboru …:" above the file bar.
    virtual void setFileLabel(const QString&) {}
    // The file bar (Ukazatel1) and the total bar (Ukazatel2); a negative value leaves it.
    virtual void setFileBar(qint64 maximum, qint64 position) {
        Q_UNUSED(maximum);
        Q_UNUSED(position);
    }
    virtual void setTotalBar(qint64 maximum, qint64 position) {
        Q_UNUSED(maximum);
        Q_UNUSED(position);
    }
    // Lets the window repaint during long work.
    virtual void processEvents() {}
};

// The weekday archive name of the exit backup ("STREDA.7Z" on a Wednesday).
QString weekdayArchiveName(const QDate& day);

// Finishes or undoes the replacement of a full or weekday archive that a crash interrupted
// (see write7z) and removes its temporary files; run at start-up. What cannot be put right is
// written to Error.log with the given time.
void recoverInterruptedBackups(const QString& programDir, const QDateTime& now);

// Stores a successful full backup's date in Zalohy.ini at once, so the reminder counts from it.
// False with the Czech reason when the file cannot be written.
bool recordFullBackup(const QString& programDir, const QDate& day, QString* error = nullptr);

// The full backup, the exit backup and the restore with their log lines and messages.
class BackupJobs {
public:
    BackupJobs(TDM& dm, Dialogs& dialogs, Clock& clock, BackupView& view);

    QString workDir() const; // ProgramDir + "ZAL/"
    QString exitDir() const; // ProgramDir + "AUTOZALOHA/"

    enum class Result { CopyFailed, CompressFailed, Done };
    // The full backup into backupDir (ending with '/') as volumes ZALOHA.7Z.001, …. Only Done
    // moves the last archive date (recordFullBackup); a failure leaves the previous backup as
    // it was.
    Result RunBackup(const QString& backupDir);
    // The weekday archive in AUTOZALOHA/, one file.
    Result RunExitBackup();

    enum class RestoreResult { ExtractFailed, Declined, Refused, Failed, Done };
    // Extracts the archive (first volume or a weekday archive) into ZAL/, asks about the other
    // clients, checks every copy file and replaces all tables and counters at once.
    RestoreResult restoreArchive(const QString& chosenFile);

    // Tests stop a restore half-way with it (see TBackupTable::afterTableRestored).
    std::function<void(int position)> afterTableRestored;

private:
    bool copyTables(TBackupTable& component, std::vector<qint64>& counters);
    void compress(const QString& archivePath, qint64 volumeSize);
    RestoreResult restoreTables();
    // Writes to the log and Error.log; returns a note for the box when Error.log refused it.
    QString logDetail(const QString& message, const QString& detail);

    TDM& m_dm;
    Dialogs& m_dialogs;
    Clock& m_clock;
    BackupView& m_view;
};

} // namespace vrn
