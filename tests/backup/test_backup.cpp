// Backup and restore without windows: the round trip is exact, and hostile, broken or
// interrupted restores leave every table as it was.
#include "BackupFixture.h"

#include "backup/Archive7z.h"
#include "backup/BackupTable.h"
#include "base/CzechText.h"
#include "base/Error.h"
#include "settings/BackupSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <csignal>

#include <sys/resource.h>

using namespace vrn;

namespace {

// Scripted as the expected question before a restore, so it has to match the program's text to the
// letter, the \r included.
const QString kQuestion =
    QStringLiteral("Pro pokračování obnovy dat musejí být odpojení všichni klienti!\rJe nyní "
                   "možno pokračovat v obnově dat?");

// symlink comes last with a default, so an ordinary file can be written as just a name and its
// bytes.
struct Item {
    QString name;
    QByteArray bytes;
    bool symlink = false;
};

// Writes a 7z archive exactly as given: names with paths, links, anything.
void make7z(const QString& path, const QList<Item>& items) {
    // Goes straight to libarchive because write7z() takes its entries from files in a folder, and
    // the tests need names and links that no such folder would give.
    archive* a = archive_write_new();
    archive_write_set_format_7zip(a);
    QVERIFY(archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK);
    for (const Item& it : items) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, it.name.toUtf8().constData());
        if (it.symlink) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, "/etc/passwd");
            // A link carries its target in the header and has no data of its own, hence size 0 and
            // no write below.
            archive_entry_set_size(e, 0);
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            // The size is part of the header, so it has to be known before archive_write_header().
            archive_entry_set_size(e, it.bytes.size());
        }
        archive_entry_set_perm(e, 0644);
        QVERIFY(archive_write_header(a, e) == ARCHIVE_OK);
        if (!it.symlink)
            archive_write_data(a, it.bytes.constData(), static_cast<size_t>(it.bytes.size()));
        archive_entry_free(e);
    }
    // The 7z format keeps its table of contents at the end of the file. It is written on closing,
    // and without it the archive could not be read.
    archive_write_close(a);
    archive_write_free(a);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copy files of the full backup just made, read back from its archive: the work folder
// keeps none once the archive is written.
QString copiesOf(BackupFixture& fx) {
    const QString dir = fx.tmp.path() + QStringLiteral("/copies/");
    // Emptied first, so that the files found there afterwards all come from this archive.
    QDir(dir).removeRecursively();
    ExtractRules rules;
    // The same kind of rules a restore needs: a list of the names allowed and a limit on the size
    // of each file.
    rules.names = backupFileNames();
    rules.maxSize = kMaxCopyFileSize;
    extract7z(archiveVolumes(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001")), dir, rules);
    return dir;
}

// The files of a good backup, as archive items.
QList<Item> goodItems(const QString& workDir) {
    // Keeps the order of backupFileNames(). A file that cannot be read becomes an empty item,
    // because readAll() does not report errors.
    QList<Item> out;
    for (const QString& name : backupFileNames())
        out << Item{name, readAll(QDir(workDir).filePath(name))};
    return out;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void weekdayNames_data();
    void weekdayNames();
    void fullBackupRoundTrip();
    void exitBackupIsOneWeekdayFile();
    void emptyTableAndCounterFile();
    void hostileArchivesAreRefused_data();
    void hostileArchivesAreRefused();
    void oversizeEntryIsRefused();
    void brokenVolumesAreRefused_data();
    void brokenVolumesAreRefused();
    void brokenCopyFilesAreRefused_data();
    void brokenCopyFilesAreRefused();
    void failureMidwayChangesNothing();
    void killMidwayChangesNothing();
    void declinedQuestionChangesNothing();
    void unwritableBackupDirectoryIsReported();
    void fullDiskIsReportedByVrnctl();
};

void TestBackup::weekdayNames_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    // The seven days from 14 to 20 December 2026 run from Monday to Sunday. The names are upper
    // case without diacritics, so PONDELI, not PONDĚLÍ.
    QTest::newRow("Monday") << QDate(2026, 12, 14) << "PONDELI.7Z";
    QTest::newRow("Tuesday") << QDate(2026, 12, 15) << "UTERY.7Z";
    QTest::newRow("Wednesday") << QDate(2026, 12, 16) << "STREDA.7Z";
    QTest::newRow("Thursday") << QDate(2026, 12, 17) << "CTVRTEK.7Z";
    QTest::newRow("Friday") << QDate(2026, 12, 18) << "PATEK.7Z";
    QTest::newRow("Saturday") << QDate(2026, 12, 19) << "SOBOTA.7Z";
    QTest::newRow("Sunday") << QDate(2026, 12, 20) << "NEDELE.7Z";
}

void TestBackup::weekdayNames() {
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QCOMPARE(weekdayArchiveName(day), name);
}

void TestBackup::fullBackupRoundTrip() {
    BackupFixture fx;
    // Taken before the backup: this is the state that the restore at the end has to reproduce to
    // the letter.
    const QStringList before = fx.exports();
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.view.log.first(), QStringLiteral("Zahájení zálohování tabulek..."));
    QVERIFY(fx.view.log.contains(QStringLiteral("Kopírování tabulky #6 \"Smlouvy\"")));
    QVERIFY(
        fx.view.log.contains(QStringLiteral("Příprava cílové cesty (%1)...").arg(fx.backupDir())));
    QVERIFY(fx.view.log.contains(QStringLiteral("Zahájení komprimace souboru Firmy.DT1...")));
    QVERIFY(fx.view.log.contains(QStringLiteral("Verze komprimační knihovny: ") +
                                 archiveLibraryVersion()));

    // Volumes of exactly 200 bytes, the last one shorter; no file under the bare name.
    const QStringList volumes = archiveVolumes(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001"));
    // More than three volumes, so that the sizes below are really checked on several full ones.
    QVERIFY(volumes.size() > 3);
    QCOMPARE(QFileInfo(volumes.last()).fileName(),
             QStringLiteral("ZALOHA.7Z.%1").arg(volumes.size(), 3, 10, QLatin1Char('0')));
    for (qsizetype i = 0; i + 1 < volumes.size(); ++i)
        QCOMPARE(QFileInfo(volumes[i]).size(), qint64(200));
    QVERIFY(QFileInfo(volumes.last()).size() <= 200 && QFileInfo(volumes.last()).size() > 0);
    QVERIFY(!QFile::exists(fx.backupDir() + QStringLiteral("ZALOHA.7Z")));
    // As many files as volumes means that no staging file or marker was left in the folder.
    QCOMPARE(QDir(fx.backupDir()).entryList(QDir::Files).size(), volumes.size());
    // The plain copies hold every customer's data: none stays in ZAL/ once the archive holds
    // them.
    QCOMPARE(QDir(fx.jobs->workDir()).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(copiesOf(fx)).entryList(QDir::Files).size(), backupFileNames().size());

    // A volume left over from an earlier, larger backup does not spoil the restore.
    {
        QFile stale(
            fx.backupDir() +
            QStringLiteral("ZALOHA.7Z.%1").arg(volumes.size() + 1, 3, 10, QLatin1Char('0')));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // The stale file carries the next number after the last volume, so it looks like part of
        // the set. Only the first volume is handed to the restore, which has to find out for
        // itself where the archive ends.
        stale.write(QByteArray(200, 'S'));
    }
    fx.scribble();
    // Proves that scribble() changed something. Otherwise the comparison after the restore would
    // hold even if nothing had been restored.
    QVERIFY(fx.exports() != before);
    // The answer has to be scripted before the call, because the question is asked in the middle
    // of the restore.
    fx.dialogs.expectMessage(MessageKind::Warning, kQuestion, Yes);
    QCOMPARE(fx.jobs->restoreArchive(volumes.first()), BackupJobs::RestoreResult::Done);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.exports(), before);
    // Eleven tables and the audit trail, two files each, and the counters.
    QVERIFY(fx.view.log.contains(QStringLiteral("Archív obsahuje 25 souborů.")));
    QVERIFY(fx.view.log.contains(QStringLiteral("Dekomprimuji \"Smlouvy.DT1\"...")));
    QVERIFY(fx.view.log.contains(QStringLiteral("Obnova tabulky #11 \"Uzaverky\"")));
    QVERIFY(fx.view.log.contains(QStringLiteral("Obnova tabulky #12 \"Audit\"")));
    // The first 29 characters reach up to the space after "za". What follows differs from run to
    // run and is not compared.
    QCOMPARE(fx.view.log.last().left(29), QStringLiteral("Obnova dat byla dokončena za "));
    // The data module's tables are open again and see the restored data.
    QVERIFY(fx.dm->tabSmlouvy->isOpen());
    QVERIFY(fx.dm->tabKody->recordCount() > 0);
}

void TestBackup::exitBackupIsOneWeekdayFile() {
    BackupFixture fx;
    const QStringList before = fx.exports();
    // Takes no folder: the target is AUTOZALOHA in the program directory, and the file name
    // follows from the weekday of the clock, here Wednesday 16 December.
    QCOMPARE(fx.jobs->RunExitBackup(), BackupJobs::Result::Done);
    const QString archive = fx.dir + QStringLiteral("AUTOZALOHA/STREDA.7Z");
    QVERIFY(QFileInfo(archive).isFile());
    QCOMPARE(QDir(fx.dir + QStringLiteral("AUTOZALOHA")).entryList(QDir::Files),
             QStringList{QStringLiteral("STREDA.7Z")});
    QVERIFY(fx.view.log.contains(
        QStringLiteral("Příprava cílové cesty (%1AUTOZALOHA/)...").arg(fx.dir)));

    // A week later the Wednesday archive is replaced by the new data.
    fx.scribble();
    const QStringList scribbled = fx.exports();
    // Seven days later is 23 December, again a Wednesday, so the second backup has to use the same
    // file name.
    fx.clock.set(fx.clock.now().addDays(7));
    QCOMPARE(fx.jobs->RunExitBackup(), BackupJobs::Result::Done);
    fx.dialogs.expectMessage(MessageKind::Warning, kQuestion, Yes);
    QCOMPARE(fx.jobs->restoreArchive(archive), BackupJobs::RestoreResult::Done);
    // The database already holds the scribbled data before this restore. Had the archive still
    // been the one of the week before, the restore would have brought back the first snapshot
    // instead.
    QCOMPARE(fx.exports(), scribbled);
    // Without a difference between the two states the comparison above could not tell the old
    // archive from the new one.
    QVERIFY(scribbled != before);
}

void TestBackup::emptyTableAndCounterFile() {
    BackupFixture fx;
    fx.db().run(QStringLiteral("DELETE FROM \"Uzaverky\""), {});
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    const QString copies = copiesOf(fx);
    const QByteArray empty = readAll(copies + QStringLiteral("Uzaverky.DT1"));
    // A table without rows still gives a file of four zero bytes. readAll() returns nothing for a
    // file that is absent, so this also proves that the copy exists.
    QCOMPARE(empty, QByteArray(4, '\0'));
    const QStringList lines =
        QString::fromLatin1(readAll(copies + QStringLiteral("STAVAUTOINC.TXT")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    // The order of the lines is part of the format: the second one belongs to Smlouvy.
    QCOMPARE(lines[1].toLongLong(), fx.db().readCounter(QStringLiteral("Smlouvy")));
}

void TestBackup::hostileArchivesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("symlink");
    // Where the bad entry imitates a good file, that file is left out, so the path or the link is
    // the reason for the refusal and not a duplicate name. The row "twice" keeps both on purpose,
    // and the last row adds nothing and only leaves a file out.
    QTest::addColumn<QString>("drop"); // a good file left out
    QTest::newRow("climbs out") << "../x" << false << "";
    QTest::newRow("climbs out, backslash") << "..\\x" << false << "";
    QTest::newRow("absolute") << "/tmp/vrn-hostile-x" << false << "";
    QTest::newRow("path to an expected name") << "sub/Firmy.DT1" << false << "Firmy.DT1";
    QTest::newRow("unexpected name") << "README.TXT" << false << "";
    QTest::newRow("link") << "Kody.DT1" << true << "Kody.DT1";
    QTest::newRow("twice") << "Kody.DT1" << false << "";
    QTest::newRow("missing file") << "" << false << "Smlouvy.DT1";
}

void TestBackup::hostileArchivesAreRefused() {
    QFETCH(QString, name);
    QFETCH(bool, symlink);
    QFETCH(QString, drop);
    BackupFixture fx;
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    QList<Item> items = goodItems(copiesOf(fx));
    // An empty drop matches no item, so all the good files stay in.
    items.removeIf([&](const Item& it) { return it.name == drop; });
    if (!name.isEmpty())
        items << Item{name, QByteArrayLiteral("hostile"), symlink};
    const QString archive = fx.tmp.path() + QStringLiteral("/hostile.7z");
    make7z(archive, items);
    fx.scribble();
    // Taken after scribble(), so the current data differ from the archive and even a single
    // restored table would show.
    const QStringList before = fx.exports();
    const QStringList workBefore = QDir(fx.jobs->workDir()).entryList(QDir::Files);

    // No dialog is scripted here: the refusal has to come while unpacking, before the user is
    // asked anything.
    QCOMPARE(fx.jobs->restoreArchive(archive), BackupJobs::RestoreResult::ExtractFailed);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(fx.view.log.contains(QStringLiteral("Během dekomprese souborů se vyskytly chyby!")));
    QCOMPARE(fx.exports(), before);
    // Nothing was written anywhere, ZAL/ included.
    QVERIFY(!QFile::exists(fx.dir + QStringLiteral("x")));
    // "../x" seen from the work folder is x in the program directory. The folder above that is
    // checked as well, in case the path was resolved from a different starting point.
    QVERIFY(!QFile::exists(fx.tmp.path() + QStringLiteral("/x")));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/vrn-hostile-x")));
    QVERIFY(!QDir(fx.jobs->workDir() + QStringLiteral("sub")).exists());
    QCOMPARE(QDir(fx.jobs->workDir()).entryList(QDir::Files), workBefore);
}

void TestBackup::oversizeEntryIsRefused() {
    QTemporaryDir tmp;
    const QString archive = tmp.path() + QStringLiteral("/big.7z");
    make7z(archive, {Item{QStringLiteral("Kody.DT1"), QByteArray(5000, 'x')}});
    ExtractRules rules;
    rules.names = {QStringLiteral("Kody.DT1")};
    // One byte below the size of the entry. The second half of the test allows exactly 5000 bytes,
    // which shows that the limit itself is still accepted.
    rules.maxSize = 4999;
    QVERIFY_THROWS_EXCEPTION(Error,
                             extract7z({archive}, tmp.path() + QStringLiteral("/ZAL/"), rules));
    QVERIFY(!QFile::exists(tmp.path() + QStringLiteral("/ZAL/Kody.DT1")));
    rules.maxSize = 5000;
    // The result is the number of files unpacked.
    QCOMPARE(extract7z({archive}, tmp.path() + QStringLiteral("/ZAL/"), rules), 1);
    QCOMPARE(QFileInfo(tmp.path() + QStringLiteral("/ZAL/Kody.DT1")).size(), qint64(5000));
}

void TestBackup::brokenVolumesAreRefused_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing middle volume") << "missing";
    QTest::newRow("truncated middle volume") << "truncated";
    QTest::newRow("truncated last volume") << "last";
    QTest::newRow("garbled volume") << "garbled";
}

void TestBackup::brokenVolumesAreRefused() {
    QFETCH(QString, fault);
    BackupFixture fx;
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    const QStringList volumes = archiveVolumes(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001"));
    // A volume from the middle has neighbours on both sides, so the fault cannot be taken for a
    // normal end of the archive.
    const QString& middle = volumes[volumes.size() / 2];
    if (fault == QStringLiteral("missing")) {
        QVERIFY(QFile::remove(middle));
    } else if (fault == QStringLiteral("truncated")) {
        // Half a volume missing in the middle moves all the bytes after it.
        QVERIFY(QFile::resize(middle, 100));
    } else if (fault == QStringLiteral("last")) {
        QVERIFY(QFile::resize(volumes.last(), QFileInfo(volumes.last()).size() / 2));
    } else {
        QFile f(middle);
        // ReadWrite does not truncate, so the 200 bytes written from the start replace the whole
        // contents while the size stays right. Nothing but the contents gives this fault away.
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(200, 'Z'));
    }
    fx.scribble();
    const QStringList before = fx.exports();
    // A damaged volume may only be seen after the question, by the check of the copy files.
    const BackupJobs::RestoreResult r = fx.jobs->restoreArchive(volumes.first());
    // All four faults have to end in the same result, whichever part of the unpacking notices
    // them.
    QVERIFY(r == BackupJobs::RestoreResult::ExtractFailed);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.exports(), before);
    // The window says in Czech what failed; the library's own words are only in Error.log.
    QFile log(fx.dir + QStringLiteral("Error.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log file is in Windows-1250, so it is decoded before it is compared with the Czech lines
    // of the window.
    const QString logged = fromWindows1250(log.readAll());
    // Group 1 is the message and group 3 the details, whose line may be absent. The dot also takes
    // in a CR before the line end, which is why both texts are trimmed.
    static const QRegularExpression line(QStringLiteral("^Chyba: (.*)\n(Podrobnosti: (.*)\n)?"),
                                         QRegularExpression::MultilineOption);
    QRegularExpressionMatch m; // the last report: that of the restore
    for (auto it = line.globalMatch(logged); it.hasNext();)
        m = it.next();
    QVERIFY2(m.hasMatch(), qPrintable(logged));
    // contains() on a list compares whole lines, so the window must show exactly the message that
    // was logged.
    QVERIFY2(fx.view.log.contains(m.captured(1).trimmed()), qPrintable(m.captured(0)));
    // For a missing volume no details are demanded. In the other cases they have to be in the log
    // file, and no line of the window may contain them.
    if (fault != QStringLiteral("missing")) {
        QVERIFY2(!m.captured(3).trimmed().isEmpty(), qPrintable(logged));
        for (const QString& shown : std::as_const(fx.view.log))
            QVERIFY2(!shown.contains(m.captured(3).trimmed()), qPrintable(shown));
    }
}

void TestBackup::brokenCopyFilesAreRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cut"); // bytes cut off the end
    QTest::addColumn<QByteArray>("append");
    QTest::addColumn<QString>("reason");
    // The cut takes the last three bytes, which belong to the last record. The fixture makes 60
    // contracts, hence "záznam 60" in the message; changing that default changes this text.
    QTest::newRow("cut row") << "Smlouvy.DT1" << 3 << QByteArray()
                             << "Soubor zálohy „Smlouvy.DT1“ je poškozený: záznam 60: soubor je "
                                "zkrácený.";
    QTest::newRow("trailing bytes") << "Sklad.DT1" << 0 << QByteArray("\1")
                                    << "Soubor zálohy „Sklad.DT1“ je poškozený: za posledním "
                                       "záznamem následují další data.";
    // Adds one more field line to the description of the table, so the structure no longer equals
    // the one the program defines.
    QTest::newRow("structure") << "Firmy.DCT" << 0 << QByteArray("pole\tNavic\tString\t5\t0\n")
                               << "Soubor zálohy „Firmy.DCT“ je poškozený: struktura tabulky "
                                  "neodpovídá programu.";
    // Eight bytes are enough to take away a last number of up to six digits together with its CR
    // LF.
    QTest::newRow("counter file") << "STAVAUTOINC.TXT" << 8 << QByteArray()
                                  << "Soubor „STAVAUTOINC.TXT“ neobsahuje čtyři čítače.";
}

void TestBackup::brokenCopyFilesAreRefused() {
    QFETCH(QString, file);
    QFETCH(int, cut);
    QFETCH(QByteArray, append);
    QFETCH(QString, reason);
    BackupFixture fx;
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    QList<Item> items = goodItems(copiesOf(fx));
    // Spoils one file and leaves the others as they were. The archive is then built anew and is
    // sound in itself, so the unpacking succeeds and only the check of the copies can object.
    for (Item& it : items)
        if (it.name == file)
            it.bytes = it.bytes.left(it.bytes.size() - cut) + append;
    const QString archive = fx.tmp.path() + QStringLiteral("/broken.7z");
    make7z(archive, items);
    fx.scribble();
    const QStringList before = fx.exports();
    fx.dialogs.expectMessage(MessageKind::Warning, kQuestion, Yes);
    // Two dialogs in this order: the question, answered with yes, and then the refusal. The reason
    // from the data row follows the fixed sentence after a \r.
    fx.dialogs.expectMessage(
        MessageKind::Error,
        QStringLiteral("Záloha je poškozená nebo neúplná - data nebyla změněna!\r") + reason);
    // Refused differs from ExtractFailed: the files were unpacked, but their contents were
    // rejected before any data changed.
    QCOMPARE(fx.jobs->restoreArchive(archive), BackupJobs::RestoreResult::Refused);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.exports(), before);
}

void TestBackup::failureMidwayChangesNothing() {
    BackupFixture fx;
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    fx.scribble();
    const QStringList before = fx.exports();
    // Positions count from 0 while the log counts from #1, so position 6 is the seventh table.
    // Seven tables have been replaced by then, and all of them have to be rolled back.
    fx.jobs->afterTableRestored = [](int position) {
        if (position == 6)
            throw Error(QStringLiteral("Disk je plný."));
    };
    fx.dialogs.expectMessage(MessageKind::Warning, kQuestion, Yes);
    // The user gets the general sentence about the tables, not the text of the error thrown above.
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Nepodařilo se obnovit tabulky - zřejmě je databáze "
                                            "používána některým uživatelem!"));
    QCOMPARE(fx.jobs->restoreArchive(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001")),
             BackupJobs::RestoreResult::Failed);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.exports(), before);
    // The tables have to be opened again after a failure too, or the program could not go on
    // working.
    QVERIFY(fx.dm->tabSmlouvy->isOpen());
}

void TestBackup::killMidwayChangesNothing() {
    BackupFixture fx;
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    fx.scribble();
    const QStringList before = fx.exports();
    // jobs was built on *dm, so it goes first.
    fx.jobs.reset();
    fx.dm.reset(); // the child has the database to itself

    QProcess child;
    // Whatever the child prints as an error appears in the output of this test, which helps when
    // it dies for another reason.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same program again. With the program name the three arguments make argc 4, which
    // main() recognises.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--restore-and-die"), fx.dir,
                 fx.backupDir() + QStringLiteral("ZALOHA.7Z.001")});
    QVERIFY(child.waitForFinished(120000));
    // QProcess reports death by a signal as CrashExit. A normal end would mean that the hook was
    // not reached.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // The line for table #7 shows that the kill came when several tables had already been
    // replaced, so there really was something to undo.
    QVERIFY2(child.readAllStandardOutput().contains("Obnova tabulky #7"), "killed too early");

    // The unfinished transaction has to be gone once the database is opened again. exports() needs
    // the new data module; jobs stays empty from here on.
    fx.dm = std::make_unique<TDM>(fx.dir, fx.dialogs, fx.info, fx.pump, fx.clock);
    fx.dm->DMCreate();
    QCOMPARE(fx.exports(), before);
}

void TestBackup::declinedQuestionChangesNothing() {
    BackupFixture fx;
    QCOMPARE(fx.jobs->RunBackup(fx.backupDir()), BackupJobs::Result::Done);
    fx.scribble();
    const QStringList before = fx.exports();
    // The answer is no, and the restore has to stop without touching the data.
    fx.dialogs.expectMessage(MessageKind::Warning, kQuestion, No);
    QCOMPARE(fx.jobs->restoreArchive(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001")),
             BackupJobs::RestoreResult::Declined);
    QCOMPARE(fx.exports(), before);
    // The closing line with the duration is logged after a refusal by the user as well, so it is
    // no proof that data were restored.
    QCOMPARE(fx.view.log.last().left(29), QStringLiteral("Obnova dat byla dokončena za "));
}

void TestBackup::unwritableBackupDirectoryIsReported() {
    BackupFixture fx;
    // A file where the directory should be: nothing can be created below it.
    QFile blocker(fx.tmp.path() + QStringLiteral("/soubor"));
    // A file in the path stops the creation of folders for any user, while missing permissions
    // would not stop root.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Only the start of the message is fixed; the reason after the \r may vary.
    fx.dialogs.expectMessageContaining(MessageKind::Error,
                                       QStringLiteral("Došlo k chybě při kompresi dat!\r"));
    QCOMPARE(fx.jobs->RunBackup(fx.tmp.path() + QStringLiteral("/soubor/ZALOHA/")),
             BackupJobs::Result::CompressFailed);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(fx.view.log.last().contains(QStringLiteral("nelze vytvořit")));
}

void TestBackup::fullDiskIsReportedByVrnctl() {
    const QString vrnctl = qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl");
    // Without VRN_BIN_DIR the path becomes /vrnctl, which normally does not exist, so the test is
    // skipped and does not fail.
    if (!QFileInfo(vrnctl).isExecutable())
        QSKIP("vrnctl not found (VRN_BIN_DIR)");
    // 600 contracts bring 1800 cash entries, enough for the copy of the cash book to outgrow the
    // limit of 65536 bytes used below.
    BackupFixture fx(600);
    // Closes the database here, so that vrnctl has it to itself.
    fx.dm.reset();
    auto run = [&](const QStringList& args, qint64 fileLimit) {
        QProcess p;
        // Runs in the child between fork and exec, so the limit applies to vrnctl and not to this
        // test.
        p.setChildProcessModifier([fileLimit] {
            // By default this signal kills a process that exceeds the limit. When it is ignored,
            // which survives exec, the write fails with an error instead, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl {};
            rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(fileLimit);
            ::setrlimit(RLIMIT_FSIZE, &rl);
        });
        p.start(vrnctl, args);
        p.waitForFinished(120000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    // A disk that is full at 64 kB: the database still opens, the cash book's copy does not fit.
    const auto [rc, err] = run({QStringLiteral("backup"), fx.dir}, 65536);
    QCOMPARE(rc, 1);
    QVERIFY2(err.contains(QStringLiteral("Nepodařilo se zkopírovat tabulky!")), qPrintable(err));
    QVERIFY(!QFile::exists(fx.dir + QStringLiteral("ZALOHA/ZALOHA.7Z.001")));
    // The date of the last archive must stay at the value it has when no backup was made, or the
    // user would believe in a backup that does not exist.
    QCOMPARE(BackupSettings::load(fx.dir).lastArchive, QStringLiteral("01.01.1900"));
    const auto [rcExit, errExit] =
        run({QStringLiteral("backup"), fx.dir, QStringLiteral("--exit")}, 65536);
    QCOMPARE(rcExit, 1);
    // The exit backup is held to the same rule: no partial weekday file may remain.
    QVERIFY(QDir(fx.dir + QStringLiteral("AUTOZALOHA")).entryList(QDir::Files).isEmpty());
}

namespace {

// The child of killMidwayChangesNothing: restores and is killed inside the transaction, after
// the seventh table was replaced.
int restoreAndDie(const QString& dir, const QString& archive) {
    // Nobody can answer in the child process, so the question before the restore gets its yes from
    // here.
    UnattendedDialogs dialogs(Yes);
    RecordingInfoWindow info;
    NullEventPump pump;
    FixedClock clock;
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    struct Printed final : BackupView {
        void clearLog() override {}
        void addLog(const QString& line) override {
            std::fputs(qPrintable(line + u'\n'), stdout);
            // SIGKILL discards what is still buffered, so each line is flushed at once. The parent
            // looks for the line of table #7 in this output.
            std::fflush(stdout);
        }
    } view;
    BackupJobs jobs(dm, dialogs, clock, view);
    jobs.afterTableRestored = [](int position) {
        if (position == 6)
            std::raise(SIGKILL);
    };
    // Does not return when the hook fires. A normal return gives exit code 0, and the parent
    // reports that as a failure.
    jobs.restoreArchive(archive);
    return 0;
}

} // namespace

// Written by hand instead of QTEST_MAIN, because the arguments must be looked at before Qt Test
// gets them and rejects an option it does not know.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--restore-and-die")
        return restoreAndDie(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_backup.moc"
