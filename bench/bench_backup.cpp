// The full backup (copy of every table, counter file, 7z volumes of 200 bytes) of a sample
// database of 10,000 contracts and 100,000 cash records, beside the 7z program compressing the
// same copy files the same way, plus the restore of our archive.
// Usage: bench_backup WORKDIR [SEVENZIP]
#include "BenchSupport.h"
#include "backup/Archive7z.h"
#include "backup/BackupJobs.h"
#include "backup/BackupTable.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "data/Database.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <vector>

using namespace vrn;

namespace {

// Keeps the log and notes when compression starts, which splits the time into its two phases.
class SilentView final : public BackupView {
public:
    // Log, clock and copy mark are reset together, so one view can serve every run. copyMs is
    // measured from this call, not from the timer in main, and -1 means that compression has not
    // been announced yet.
    void clearLog() override {
        lines.clear();
        clock.start();
        copyMs = -1;
    }
    void addLog(const QString& l) override {
        lines << l;
        // The first matching log line fixes the time; after it copyMs is no longer negative and
        // later lines cannot move it. The match depends on the literal start of the text, so if
        // the backup job words that line differently, copyMs stays at -1.
        if (copyMs < 0 && l.startsWith(QStringLiteral("Zahájení komprese")))
            copyMs = clock.nsecsElapsed() / 1e6;
    }
    QStringList lines;
    QElapsedTimer clock;
    double copyMs = -1;
};

// Sums the sizes of the files named prefix, dot, anything, and writes their number to count. With
// the prefix ZALOHA.7Z the file ZALOHA.7Z.001 counts, but a plain ZALOHA.7Z does not. A folder
// that is missing or has no match gives 0 for both.
qint64 volumesSize(const QString& dir, const QString& prefix, int* count) {
    const QFileInfoList files =
        QDir(dir).entryInfoList({prefix + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    qint64 total = 0;
    for (const QFileInfo& f : files)
        total += f.size();
    *count = static_cast<int>(files.size());
    return total;
}

// A path from the command line is taken as it stands and wins over the search. Otherwise the first
// of the three names found on the search path is used; an empty result tells main to stop before
// it creates anything.
QString findSevenZip(const QString& given) {
    if (!given.isEmpty())
        return given;
    for (const char* name : {"7z", "7zz", "7za"}) {
        QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString sevenZip = findSevenZip(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (sevenZip.isEmpty()) {
        line(QStringLiteral("no 7z program found (Debian package 7zip or p7zip-full)"));
        return 1;
    }
    const QString dir = work + QStringLiteral("/backup-10k/");
    if (!QFile::exists(dir + QStringLiteral("DATA/complete"))) {
        QDir(dir).removeRecursively();
        line(QStringLiteral("creating the sample database (10,000 contracts, 100,000 cash "
                            "records)..."));
        QElapsedTimer t;
        t.start();
        {
            // The database has a block of its own, so its destructor has run before the mark is
            // written and before TDM opens the same folder.
            Database db(dir + QStringLiteral("DATA/"));
            DemoOptions o;
            o.contracts = 10000;
            o.cash = 100000;
            o.goods = 1000;
            o.customers = 3000;
            o.companies = 300;
            o.today = QDate(2026, 12, 15);
            generateDemoData(db, o);
        }
        QFile done(dir + QStringLiteral("DATA/complete"));
        done.open(QIODevice::WriteOnly);
        line(
            QStringLiteral("sample database created in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
    }

    // The restore's question about other clients is answered yes.
    UnattendedDialogs dialogs(Yes);
    RecordingInfoWindow info;
    NullEventPump pump;
    SystemClock clock;
    // Declared after the four objects passed to it, so it is destroyed before them; jobs and view
    // follow for the same reason of lifetime.
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    SilentView view;
    BackupJobs jobs(dm, dialogs, clock, view);

    const QString ours = work + QStringLiteral("/backup-ours/");
    const QString theirs = work + QStringLiteral("/backup-7z/");
    // The 7z run reads its input from here, so it has to come after RunBackup in each run.
    const QString copies = dir + QStringLiteral("ZAL/");
    constexpr int kRuns = 3;
    std::vector<double> oursMs, copyMs, sevenMs, restoreMs;
    int oursCount = 0, sevenCount = 0;
    qint64 oursSize = 0, sevenSize = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Both target folders start empty in each run; volumes left by a longer earlier archive
        // would otherwise be counted by volumesSize.
        QDir(ours).removeRecursively();
        QDir().mkpath(ours);
        QElapsedTimer t;
        t.start();
        if (jobs.RunBackup(ours) != BackupJobs::Result::Done) {
            line(QStringLiteral("our backup failed: ") + view.lines.join(u'\n'));
            return 1;
        }
        oursMs.push_back(t.nsecsElapsed() / 1e6);
        // Taken before the restore, because jobs reports both operations to the same view and a
        // clearLog would reset the value.
        copyMs.push_back(view.copyMs);
        oursSize = volumesSize(ours, QStringLiteral("ZALOHA.7Z"), &oursCount);

        // The reference compresses the copy files our backup just left in ZAL/.
        QDir(theirs).removeRecursively();
        QDir().mkpath(theirs);
        // Highest compression level, volumes of 200 bytes, no progress display and the lowest
        // output level, so that console output takes little part in the time.
        QStringList args{QStringLiteral("a"),   QStringLiteral("-mx9"), QStringLiteral("-v200b"),
                         QStringLiteral("-bd"), QStringLiteral("-bb0"), theirs + "ZALOHA.7Z"};
        for (const QString& f : backupFileNames())
            args << copies + f;
        QProcess p;
        // Errors of 7z go straight to our console, while its normal output is collected by
        // QProcess and dropped after the time has been taken.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        t.restart();
        p.start(sevenZip, args);
        // The -1 waits without a limit; the default would give up after 30 seconds. The measured
        // time includes starting the process.
        p.waitForFinished(-1);
        sevenMs.push_back(t.nsecsElapsed() / 1e6);
        p.readAllStandardOutput();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            line(QStringLiteral("7z failed with code %1").arg(p.exitCode()));
            return 1;
        }
        sevenSize = volumesSize(theirs, QStringLiteral("ZALOHA.7Z"), &sevenCount);

        t.restart();
        // Works on the archive that RunBackup wrote in this same run, named by its first volume.
        const BackupJobs::RestoreResult r = jobs.restoreArchive(ours + "ZALOHA.7Z.001");
        restoreMs.push_back(t.nsecsElapsed() / 1e6);
        if (r != BackupJobs::RestoreResult::Done) {
            line(QStringLiteral("the restore failed: ") + view.lines.join(u'\n'));
            return 1;
        }
    }
    qint64 copyBytes = 0;
    for (const QString& f : backupFileNames())
        copyBytes += QFileInfo(copies + f).size();
    line(QStringLiteral("copy files: %1 bytes in %2 files")
             .arg(copyBytes)
             .arg(backupFileNames().size()));
    line(QStringLiteral("full backup %1 ms, 7z -mx9 -v200b %2 ms (medians of %3 runs; 7z: %4)")
             .arg(median(oursMs), 0, 'f', 0)
             .arg(median(sevenMs), 0, 'f', 0)
             .arg(kRuns)
             .arg(sevenZip));
    // The second figure is a difference of medians, not a median of differences. Totals of 900,
    // 1000 and 1100 ms with copy times of 100, 150 and 400 ms print 150 and 850, although the
    // single differences have the median 800.
    line(QStringLiteral("our backup: copying the tables %1 ms, compressing and writing %2 ms")
             .arg(median(copyMs), 0, 'f', 0)
             .arg(median(oursMs) - median(copyMs), 0, 'f', 0));
    line(QStringLiteral("archive sizes: ours %1 bytes in %2 volumes, 7z %3 bytes in %4 volumes")
             .arg(oursSize)
             .arg(oursCount)
             .arg(sevenSize)
             .arg(sevenCount));
    line(QStringLiteral("restore %1 ms (median of %2 runs)")
             .arg(median(restoreMs), 0, 'f', 0)
             .arg(kRuns));
    // Above 1 our backup is the slower one. Its time includes copying the tables, which the 7z run
    // finds already done.
    line(QStringLiteral("backup ratio: %1").arg(median(oursMs) / median(sevenMs), 0, 'f', 2));
    return 0;
}
