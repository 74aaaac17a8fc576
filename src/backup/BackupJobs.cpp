/*
 * Backs up the database tables into 7z archives and restores them, reporting progress to a view
 * and failures to the error log. Both kinds of backup share one path: copyTables() writes plain
 * copies into workDir(), the counters go into a file beside them, and compress() packs the copies
 * and deletes them. A restore runs the other way: restoreArchive() unpacks into the same folder,
 * then restoreTables() checks the copies and loads them into the tables. The job methods turn an
 * Error from the steps they guard into a result value for the caller. recoverInterruptedBackups()
 * stands apart and settles archives that a crash left half replaced.
 */
#include "backup/BackupJobs.h"

#include "backup/Archive7z.h"
#include "backup/BackupTable.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/ErrorReport.h"
#include "data/Database.h"
#include "datamodule/DataModule.h"
#include "settings/BackupSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vrn {

namespace {

constexpr qint64 kVolumeSize = 200;
const QString kCopyFailed = QStringLiteral("Nepodařilo se zkopírovat tabulky!");
// Heads the message box for every Error that RunBackup() catches after the tables are copied, so
// it also covers a target folder that cannot be created or a counter file that cannot be written.
const QString kCompressFailed = QStringLiteral("Došlo k chybě při kompresi dat!");
const QString kExtractFailed = QStringLiteral("Během dekomprese souborů se vyskytly chyby!");
const QString kRestoreFailed =
    QStringLiteral("Nepodařilo se obnovit tabulky - zřejmě je databáze používána některým "
                   "uživatelem!");
// The text ends with \r, so restoreTables() can append the cause directly and it starts on its own
// line. The other headings have no line break at the end, and their callers add one.
const QString kBrokenBackup =
    QStringLiteral("Záloha je poškozená nebo neúplná - data nebyla změněna!\r");
const QString kOtherClients =
    QStringLiteral("Pro pokračování obnovy dat musejí být odpojení všichni klienti!\rJe nyní "
                   "možno pokračovat v obnově dat?");

// The order in which the restore closes and reopens the data module's tables.
const QStringList& reopenOrder() {
    // restoreTables() walks this list twice, to close and to reopen. Both loops skip a name that
    // tableByName() does not find, without any message, so a misspelled name here would leave its
    // table open during the restore.
    static const QStringList order{
        QStringLiteral("Firmy"),     QStringLiteral("Pokladna"),  QStringLiteral("Kody"),
        QStringLiteral("Prava"),     QStringLiteral("Sklad"),     QStringLiteral("Smlouvy"),
        QStringLiteral("System"),    QStringLiteral("Uzivatele"), QStringLiteral("Zakaznici"),
        QStringLiteral("Kategorie"), QStringLiteral("Uzaverky")};
    return order;
}

} // namespace

// Gives each weekday its own archive name, so an exit backup is replaced a week later. dayOfWeek()
// runs from 1 for Monday to 7 for Sunday: 3 January 2024 is a Wednesday, gives 3, and index 2 is
// STREDA.7Z. The date must be valid, because an invalid one gives 0 and the index would be -1.
QString weekdayArchiveName(const QDate& day) {
    static const char* const names[] = {"PONDELI.7Z", "UTERY.7Z",  "STREDA.7Z", "CTVRTEK.7Z",
                                        "PATEK.7Z",   "SOBOTA.7Z", "NEDELE.7Z"};
    return QString::fromLatin1(names[day.dayOfWeek() - 1]);
}

// Goes through eight archives: the full backup in the folder from the settings and the seven
// weekday ones. programDir must end with a slash, since the subfolder name is simply appended to
// it.
void recoverInterruptedBackups(const QString& programDir, const QDateTime& now) {
    QStringList archives{
        QDir(BackupSettings::load(programDir).archivePath).filePath(QStringLiteral("ZALOHA.7Z"))};
    // These seven dates run from Monday to Sunday and so produce every weekday name once; day 5,
    // for example, is a Friday and gives PATEK.7Z.
    for (int day = 1; day <= 7; ++day)
        archives << programDir + QStringLiteral("AUTOZALOHA/") +
                        weekdayArchiveName(QDate(2024, 1, day)); // 1 January 2024 was a Monday
    // A folder that does not exist, such as one on a drive that is not connected, is skipped
    // without an error. A failure on one archive is logged and the loop goes on to the next.
    for (const QString& archive : std::as_const(archives)) {
        if (!QFileInfo(archive).absoluteDir().exists())
            continue;
        try {
            recoverArchive(archive);
        } catch (const Error& e) {
            ErrorReport report;
            report.message = e.message();
            report.detail = e.detail();
            report.time = now;
            appendErrorLog(programDir, report.toText());
        }
    }
}

// Loads the settings first and changes only the date, so the other saved values are written back
// as they were. 5 March 2024 is stored as 05.03.2024. RunBackup() does not call this itself;
// recording the date is left to its caller.
bool recordFullBackup(const QString& programDir, const QDate& day, QString* error) {
    BackupSettings settings = BackupSettings::load(programDir);
    settings.lastArchive = day.toString(QStringLiteral("dd.MM.yyyy"));
    return settings.save(programDir, error);
}

BackupJobs::BackupJobs(TDM& dm, Dialogs& dialogs, Clock& clock, BackupView& view)
    : m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_view(view) {}

// Both backups and the restore put their plain files here, so two of these jobs must not overlap.
// ProgramDir has to end with a slash.
QString BackupJobs::workDir() const {
    return m_dm.ProgramDir + QStringLiteral("ZAL/");
}

QString BackupJobs::exitDir() const {
    return m_dm.ProgramDir + QStringLiteral("AUTOZALOHA/");
}

// Returns an empty string when the error log was written, otherwise a sentence starting with \r
// that the caller can append to its message box. Callers that show no box ignore the result.
QString BackupJobs::logDetail(const QString& message, const QString& detail) {
    m_view.addLog(message);
    ErrorReport report;
    report.message = message;
    report.detail = detail;
    report.time = m_clock.now();
    // A full disk refuses the log as well; the box then says so, once.
    if (!appendErrorLog(m_dm.ProgramDir, report.toText()))
        return QStringLiteral("\rPodrobnosti nelze zapsat ani do souboru Error.log.");
    return {};
}

// Reports its own failures, so a caller that gets false only has to return. The counters are
// filled in the order of counterTableNames(), and that order must hold through the counter file to
// RestoreTables(), because the vector carries no names.
bool BackupJobs::copyTables(TBackupTable& component, std::vector<qint64>& counters) {
    Database* db = m_dm.database();
    if (!db) {
        m_dialogs.error(kCopyFailed);
        return false;
    }
    component.backupDirectory = workDir();
    component.tableList = backupTableNames();
    component.processEvents = [this] { m_view.processEvents(); };
    component.OnTableCopyBegin = [this](int number, const QString& name) {
        m_view.addLog(QStringLiteral("Kopírování tabulky #%1 \"%2\"").arg(number).arg(name));
        m_view.setFileBar(100, 0);
        m_view.processEvents();
    };
    component.OnTableCopying = [this](int, int percent) { m_view.setFileBar(-1, percent); };
    try {
        // One snapshot for every table and the counters, however other clients write meanwhile.
        ReadTransaction snapshot(*db);
        if (!component.BackupTables()) {
            const QString note = logDetail(kCopyFailed, component.failureDetail());
            // The cause's first line is Czech; the system's words stay in the log.
            m_dialogs.error(kCopyFailed + u'\r' + component.failureDetail().section(u'\n', 0, 0) +
                            note);
            return false;
        }
        // Still inside the snapshot, so the counters belong to the same moment as the copied rows.
        // The snapshot ends with the try block, so no transaction stays open during the long
        // compression.
        counters.clear();
        for (const QString& t : counterTableNames())
            counters.push_back(db->readCounter(t));
    } catch (const Error& e) {
        const QString note = logDetail(e.message(), e.detail());
        m_dialogs.error(kCopyFailed + u'\r' + e.message() + note);
        return false;
    }
    return true;
}

void BackupJobs::compress(const QString& archivePath, qint64 volumeSize) {
    ArchiveWriteEvents events;
    // The total becomes the range of the overall bar. With a total of 0 the range is left alone.
    events.preProgress = [this](qint64 total) {
        if (total > 0)
            m_view.setTotalBar(total, -1);
    };
    events.addFile = [this](const QString& name, qint64 size) {
        m_view.addLog(QStringLiteral("Zahájení komprimace souboru %1...").arg(name));
        m_view.setFileLabel(QStringLiteral("Zpracování souboru \"%1\":").arg(name));
        m_view.setFileBar(size, 1);
        m_view.processEvents();
    };
    // Both figures are bytes: fileDone is measured against the size set as the range in addFile,
    // totalDone against the total from preProgress.
    events.progress = [this](const QString& name, qint64 fileDone, qint64 totalDone) {
        m_view.setFileLabel(QStringLiteral("Zpracování souboru \"%1\":").arg(name));
        m_view.setFileBar(-1, fileDone);
        m_view.setTotalBar(-1, totalDone);
        m_view.processEvents();
    };
    events.phase = [this](const QString& phase) {
        m_view.addLog(phase);
        m_view.setFileLabel(phase);
        m_view.setFileBar(100, 0);
        m_view.processEvents();
    };
    // The check is shown in percent because the phase callback has set the bar's range to 100: 300
    // of 1200 bytes gives 25. A total of 0 counts as finished, which also avoids dividing by zero.
    events.checkProgress = [this](qint64 done, qint64 total) {
        m_view.setFileBar(-1, total > 0 ? done * 100 / total : 100);
        m_view.processEvents();
    };
    // Reads the copies from workDir() and returns only when the new archive is in place, so they
    // must not be removed any earlier. An Error leaves compress() here and is handled by the
    // calling backup.
    write7z(workDir(), backupFileNames(), archivePath, volumeSize, events);
    // The plain copies hold every customer's data and were only a step towards the archive.
    removeCopies(workDir());
    // Not the last phase at 0 %: the window shows that the backup is finished.
    m_view.setFileLabel(QStringLiteral("Záloha dat byla dokončena."));
    m_view.setFileBar(100, 100);
}

BackupJobs::Result BackupJobs::RunBackup(const QString& backupDir) {
    m_view.clearLog();
    m_view.addLog(QStringLiteral("Zahájení zálohování tabulek..."));
    TBackupTable component(*m_dm.database());
    std::vector<qint64> counters;
    // copyTables() has already logged the failure or shown it in a box, so nothing more is
    // reported here.
    if (!copyTables(component, counters))
        return Result::CopyFailed;
    try {
        m_view.addLog(QString());
        m_view.addLog(QStringLiteral("Příprava cílové cesty (%1)...").arg(backupDir));
        // mkpath() also succeeds when the folder already exists. A real failure is thrown as an
        // Error so that it takes the same way out as a failed compression.
        if (!QDir().mkpath(backupDir))
            throw Error(QStringLiteral("Adresář pro zálohy „%1“ nelze vytvořit.").arg(backupDir));
        // The counter file must be in workDir() before compress() packs the files there; a restore
        // reads it back from the same folder.
        writeCounterFile(workDir(), counters);
        m_view.addLog(QStringLiteral("Zahájení komprese dat...."));
        m_view.addLog(QStringLiteral("Verze komprimační knihovny: ") + archiveLibraryVersion());
        const QString archive = QDir(backupDir).filePath(QStringLiteral("ZALOHA.7Z"));
        QFile::remove(archive);
        compress(archive, kVolumeSize);
    } catch (const Error& e) {
        const QString note = logDetail(e.message(), e.detail());
        m_dialogs.error(kCompressFailed + u'\r' + e.message() + note);
        return Result::CompressFailed;
    }
    return Result::Done;
}

BackupJobs::Result BackupJobs::RunExitBackup() {
    // The name is fixed before the copying starts, so a backup that runs past midnight still goes
    // under the day on which it began.
    const QString name = weekdayArchiveName(m_clock.today());
    m_view.clearLog();
    m_view.addLog(QStringLiteral("Zahájení zálohování tabulek..."));
    m_view.setFileBar(100, -1);
    TBackupTable component(*m_dm.database());
    std::vector<qint64> counters;
    if (!copyTables(component, counters))
        return Result::CopyFailed;
    try {
        m_view.setFileBar(10001, -1);
        m_view.addLog(QString());
        m_view.addLog(QStringLiteral("Příprava cílové cesty (%1)...").arg(exitDir()));
        if (!QDir().mkpath(exitDir()))
            throw Error(QStringLiteral("Adresář „%1“ nelze vytvořit.").arg(exitDir()));
        writeCounterFile(workDir(), counters);
        m_view.addLog(QStringLiteral("Zahájení komprese dat...."));
        // The archive of the same weekday is replaced only by a complete new one.
        compress(exitDir() + name, 0);
    } catch (const Error& e) {
        // The program is ending: no message box, but the log and Error.log say why.
        logDetail(e.message(), e.detail());
        return Result::CompressFailed;
    }
    return Result::Done;
}

BackupJobs::RestoreResult BackupJobs::restoreArchive(const QString& chosenFile) {
    QElapsedTimer timer;
    timer.start();
    m_view.setFileBar(10001, -1);
    m_view.clearLog();
    m_view.addLog(QString());
    m_view.addLog(QStringLiteral("Příprava cílové cesty (%1)...").arg(workDir()));
    QDir().mkpath(workDir());
    m_view.addLog(QStringLiteral("Zahájení dekomprese dat...."));
    // Every way out of restoreArchive() passes through here, so the bars are reset and the time is
    // logged after a failure as well.
    auto finish = [&](RestoreResult result) {
        m_view.addLog(QStringLiteral("Obnova dat byla dokončena za %1 ms...").arg(timer.elapsed()));
        m_view.setFileBar(-1, 0);
        m_view.setTotalBar(-1, 0);
        return result;
    };
    try {
        // A backup that a crash interrupted is finished or undone before its volumes are read.
        static const QRegularExpression volumeNumber(QStringLiteral("\\.[0-9]{3,}$"));
        try {
            recoverArchive(QString(chosenFile).remove(volumeNumber));
        } catch (const Error& e) {
            logDetail(e.message(), e.detail()); // a read-only folder: read what is there
        }
        const QStringList volumes = archiveVolumes(chosenFile);
        const qsizetype count = static_cast<qsizetype>(list7z(volumes).size());
        m_view.addLog(QStringLiteral("Archív obsahuje %1 souborů.").arg(count));
        // An archive that breaks these rules makes extract7z() throw. The restore then ends as
        // ExtractFailed before restoreTables() is called, so the database is not touched.
        ExtractRules rules;
        rules.names = backupFileNames();
        rules.maxSize = kMaxCopyFileSize;
        ArchiveReadEvents events;
        events.extractFile = [this](const QString& name) {
            m_view.addLog(QStringLiteral("Dekomprimuji \"%1\"...").arg(name));
            m_view.processEvents();
        };
        events.openVolume = [this](const QString& volume) { m_view.addLog(volume); };
        extract7z(volumes, workDir(), rules, events);
    } catch (const Error& e) {
        logDetail(e.message(), e.detail());
        m_view.addLog(kExtractFailed);
        return finish(RestoreResult::ExtractFailed);
    }
    m_view.addLog(QStringLiteral("Dekomprimace proběhla bez chyb..."));
    // restoreTables() runs before the body of finish(), so the logged time includes the restore
    // itself and the wait for the user's answer.
    return finish(restoreTables());
}

BackupJobs::RestoreResult BackupJobs::restoreTables() {
    // Asked before anything is closed, so any answer other than Yes leaves the tables open and
    // unchanged.
    if (m_dialogs.message(MessageKind::Warning, kOtherClients, Yes | No) != Yes)
        return RestoreResult::Declined;
    Database* db = m_dm.database();
    if (!db) {
        m_dialogs.error(kRestoreFailed);
        return RestoreResult::Failed;
    }
    TBackupTable component(*db);
    component.backupDirectory = workDir();
    component.tableList = backupTableNames();
    component.restoredBy = m_dm.CurrentUserName;
    component.restoredAt = m_clock.now();
    std::vector<qint64> counters;
    // Every copy file is read and checked before the first table is touched.
    try {
        // Both calls throw on a bad copy, and the method returns while the tables are still open.
        // That is why this check has to stay ahead of the closing loop.
        counters = readCounterFile(workDir());
        component.checkCopies();
    } catch (const Error& e) {
        logDetail(e.message(), e.detail());
        m_dialogs.error(kBrokenBackup + e.message());
        return RestoreResult::Refused;
    }

    m_view.setFileBar(100, -1);
    m_view.addLog(QString());
    m_view.addLog(QStringLiteral("Uzavření otevřených tabulek..."));
    for (const QString& name : reopenOrder())
        if (Table* t = m_dm.tableByName(name))
            m_dm.CloseTable(*t);
    m_view.addLog(QStringLiteral("Nastavení modulu obnovy dat..."));
    component.processEvents = [this] { m_view.processEvents(); };
    component.afterTableRestored = afterTableRestored;
    component.OnTableRestoreBegin = [this](int number, const QString& name) {
        m_view.addLog(QStringLiteral("Obnova tabulky #%1 \"%2\"").arg(number).arg(name));
        m_view.setFileBar(-1, 0);
        m_view.processEvents();
    };
    component.OnTableRestoring = [this](int, int percent) { m_view.setFileBar(-1, percent); };
    m_view.addLog(QStringLiteral("Zahájení obnovy dat..."));
    // The outcome is kept in a variable instead of being returned from the catch, because the
    // tables closed above must be reopened after a failed restore too.
    RestoreResult result = RestoreResult::Done;
    try {
        // The catch below tells the user that no data was changed, so RestoreTables() has to undo
        // all its work before it throws.
        component.RestoreTables(counters);
    } catch (const Error& e) {
        logDetail(e.message(), e.detail());
        m_view.addLog(QStringLiteral("Data nebyla změněna."));
        // A lost server is no colleague holding the tables: say what happened.
        m_dialogs.error(isConnectionLost(e) ? e.message() : kRestoreFailed);
        result = RestoreResult::Failed;
    }
    m_view.addLog(QStringLiteral("Opětovná aktivace obnovených tabulek..."));
    for (const QString& name : reopenOrder())
        if (Table* t = m_dm.tableByName(name))
            m_dm.OpenTable(*t);
    if (result == RestoreResult::Done)
        m_view.addLog(QStringLiteral("Obnova dat byla dokončena..."));
    return result;
}

} // namespace vrn
