/*
 * Runs the backup and restore jobs from the command line. Both commands open a session, give
 * BackupJobs a printed log and dialogs that need no user, and turn the job's result into an exit
 * code. They differ in the answer the dialogs are given: No for a backup, Yes for a restore.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "backup/BackupJobs.h"
#include "settings/BackupSettings.h"

#include <QFileInfo>

namespace {

constexpr char kBackupUsage[] =
    "backup ADRESÁŘ [--exit]   (plná záloha do adresáře záloh z Zalohy.ini; --exit: záloha dne "
    "v týdnu do AUTOZALOHA/)";
constexpr char kRestoreUsage[] =
    "restore ADRESÁŘ ARCHIV    (první svazek ZALOHA.7Z.001 nebo archiv dne v týdnu; otázku na "
    "odpojení ostatních klientů zodpoví ano)";

// The log of the backup window, line by line on standard output.
class PrintedLog final : public vrn::BackupView {
public:
    // Keeps only a reference, so the stream must outlive the log.
    explicit PrintedLog(QTextStream& out) : m_out(out) {}
    // Lines already printed cannot be taken back, so clearing does nothing.
    void clearLog() override {}
    void addLog(const QString& line) override {
        m_out << line << '\n';
        // Flushed after each line, so that progress shows while a long job is still running.
        m_out.flush();
    }

private:
    QTextStream& m_out;
};

int runBackup(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    const bool exitBackup = vrnctl::takeFlag(args, QStringLiteral("exit"));
    if (args.size() != 1) {
        err << "Použití: vrnctl " << kBackupUsage << "\n";
        return 2;
    }
    const QString dir = vrnctl::programDirArg(args[0]);
    vrnctl::Session s(dir, err);
    if (!s.ok())
        return 1;
    PrintedLog log(out);
    vrn::UnattendedDialogs dialogs(vrn::No, [&err](const QString& text) {
        err << text << '\n';
        err.flush();
    });
    vrn::BackupJobs jobs(*s.dm, dialogs, s.clock, log);
    // The exit backup ends here: the archive directory is not checked and the last archive date is
    // not recorded by this command.
    if (exitBackup)
        return jobs.RunExitBackup() == vrn::BackupJobs::Result::Done ? 0 : 1;

    vrn::BackupSettings settings = vrn::BackupSettings::load(dir);
    // An empty text means the directory can be used; otherwise the reason is printed before the
    // job starts.
    const QString problem = vrn::backupDirectoryProblem(settings.archivePath);
    if (!problem.isEmpty()) {
        err << problem << '\n';
        return 1;
    }
    if (jobs.RunBackup(settings.archivePath) != vrn::BackupJobs::Result::Done)
        return 1;
    // As the backup window does: only a backup that exists moves the last archive date.
    QString why;
    // A failure here gives exit code 1 although the archive itself has already been made.
    if (!vrn::recordFullBackup(dir, s.clock.today(), &why)) {
        err << why << '\n';
        return 1;
    }
    return 0;
}

int runRestore(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "Použití: vrnctl " << kRestoreUsage << "\n";
        return 2;
    }
    vrnctl::Session s(vrnctl::programDirArg(args[0]), err);
    if (!s.ok())
        return 1;
    PrintedLog log(out);
    // Nobody at the screen: the question about the other clients is answered yes.
    vrn::UnattendedDialogs dialogs(vrn::Yes, [&err](const QString& text) {
        err << text << '\n';
        err.flush();
    });
    vrn::BackupJobs jobs(*s.dm, dialogs, s.clock, log);
    // A relative archive name is resolved against the current directory before the job gets it.
    const vrn::BackupJobs::RestoreResult result =
        jobs.restoreArchive(QFileInfo(args[1]).absoluteFilePath());
    // Only a failed extraction gets a message here; other unsuccessful results show just as exit
    // code 1.
    if (result == vrn::BackupJobs::RestoreResult::ExtractFailed)
        err << QStringLiteral("Během dekomprese souborů se vyskytly chyby!\n");
    return result == vrn::BackupJobs::RestoreResult::Done ? 0 : 1;
}

} // namespace

VRNCTL_COMMAND(backupData, "backup", kBackupUsage, runBackup);
VRNCTL_COMMAND(restoreData, "restore", kRestoreUsage, runRestore);
