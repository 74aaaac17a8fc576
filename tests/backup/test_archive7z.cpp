// The archive of a backup: read back at any cut into volumes, and replaced so that a failure or
// a kill at any moment leaves either the whole previous archive or the whole new one.
#include "backup/Archive7z.h"
#include "backup/BackupTable.h"
#include "base/Error.h"
#include "data/Database.h"
#include "demo/DemoData.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace vrn;

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check here leaves only this helper. The failure is recorded, but the calling test goes
// on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The copy files of a backup of sample data made with these options.
QStringList makeCopies(const QString& dir, const DemoOptions& options) {
    QDir().mkpath(dir);
    Database db(dir + QStringLiteral("DATA/"));
    generateDemoData(db, options);
    TBackupTable copier(db);
    copier.backupDirectory = dir;
    copier.tableList = backupTableNames();
    // An empty list tells the caller that the copying failed; cutPointsRoundTrip() checks for it
    // before it builds an archive.
    if (!copier.BackupTables())
        return {};
    // Fixed counters will do, since these tests compare files and do not restore a database.
    writeCounterFile(dir, {1, 2, 3, 4});
    return backupFileNames();
}

// Files of random bytes: they do not compress, so their archive's size is known in advance.
QStringList makeNoise(const QString& dir, int files, int bytesEach, quint32 seed) {
    QDir().mkpath(dir);
    QRandomGenerator random(seed);
    QStringList names;
    for (int i = 0; i < files; ++i) {
        // The sizes differ by 37 bytes from file to file: four files from 3000 are 3000, 3037,
        // 3074 and 3111, together 12222 bytes. The buffer may start uninitialized because the loop
        // below sets each byte.
        QByteArray bytes(bytesEach + i * 37, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(random.bounded(256));
        const QString name = QStringLiteral("SOUBOR%1.DAT").arg(i);
        writeAll(QDir(dir).filePath(name), bytes);
        names << name;
    }
    return names;
}

// Empty when the archive (first volume or single file) holds exactly the files of sourceDir.
// Read in memory: extracting to disk syncs every file and would make the test crawl.
QString differences(const QString& first, const QString& sourceDir, const QStringList& files) {
    try {
        // verify7z() reports a mismatch by throwing. The space joined in below keeps the result
        // non-empty even if both texts of the error were empty, so a failure cannot pass for a
        // match.
        verify7z(archiveVolumes(first), sourceDir, files);
    } catch (const Error& e) {
        return e.message() + u' ' + e.detail();
    }
    return {};
}

// Cuts one archive file into volumes of `size` bytes, as `split -b` does.
QString cutInto(const QByteArray& archive, const QString& dir, int size) {
    // Without this, volumes of the previous cut would stay behind: smaller pieces make more files,
    // and the caller goes from small sizes to large ones.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // Numbers start at 001 and the last piece takes what is left. An archive of 1000 bytes cut at
    // 300 gives .001 to .003 with 300 bytes each and .004 with 100.
    for (qsizetype at = 0, n = 1; at < archive.size(); at += size, ++n)
        writeAll(QStringLiteral("%1/A.7Z.%2").arg(dir).arg(n, 3, 10, QLatin1Char('0')),
                 archive.mid(at, size));
    return dir + QStringLiteral("/A.7Z.001");
}

// Everything in the backup folder that is not a volume of ZALOHA.7Z.
QStringList strays(const QString& folder) {
    QStringList out;
    // Anchored at both ends, so ZALOHA.7Z.017.vrn-new or a bare ZALOHA.7Z counts as a stray. A
    // directory counts as one whatever its name.
    static const QRegularExpression volume(QStringLiteral("^ZALOHA\\.7Z\\.[0-9]{3}$"));
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (!info.isFile() || !volume.match(info.fileName()).hasMatch())
            out << info.fileName();
    return out;
}

} // namespace

class TestArchive7z : public QObject {
    Q_OBJECT
private slots:
    void cutPointsRoundTrip_data();
    void cutPointsRoundTrip();
    void failureKeepsPreviousArchive_data();
    void failureKeepsPreviousArchive();
    void killAtEachStep_data();
    void killAtEachStep();
    void killAtRandomMoments();
    void weekdayArchiveReplacedWhole();

private:
    // Holds a QTemporaryDir, which cannot be copied, so prepare() fills a Sets that the test owns.
    // The folders disappear with it.
    struct Sets {
        QTemporaryDir tmp;
        QString oldDir, newDir, folder, archive;
        QStringList oldFiles, newFiles;
    };
    // An archive of oldFiles in place; newFiles ready to replace it. `longer`: the new archive
    // has more volumes than the old one (otherwise fewer, so old volumes must go).
    static void prepare(Sets& s, bool longer);
    static void expectOneWhole(const Sets& s, const QString& which);
};

void TestArchive7z::cutPointsRoundTrip_data() {
    QTest::addColumn<int>("contracts");
    QTest::addColumn<int>("cash");
    QTest::addColumn<int>("goods");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("step"); // every step-th cut size between 90 and 310 bytes
    // The first set is the one whose 100- and 200-byte volumes could not be read back.
    QTest::newRow("small shop, seed 1") << 30 << 50 << 40 << quint64(1) << 1;
    // The step sets the number of cuts tried: step 1 gives 221 sizes, step 3 gives 74 (90 to 309)
    // and step 7 gives 32 (90 to 307).
    QTest::newRow("small shop, seed 2") << 30 << 50 << 40 << quint64(2) << 3;
    QTest::newRow("busier shop, seed 5") << 120 << 400 << 60 << quint64(5) << 7;
}

void TestArchive7z::cutPointsRoundTrip() {
    QFETCH(int, contracts);
    QFETCH(int, cash);
    QFETCH(int, goods);
    QFETCH(quint64, seed);
    QFETCH(int, step);
    QTemporaryDir tmp;
    DemoOptions o;
    o.contracts = contracts;
    o.cash = cash;
    o.goods = goods;
    o.customers = 20;
    o.companies = 5;
    o.seed = seed;
    // A fixed day and seed keep the sample data the same from run to run, so a cut size that fails
    // can be tried again.
    o.today = QDate(2026, 12, 15);
    const QString src = tmp.path() + QStringLiteral("/ZAL/");
    const QStringList files = makeCopies(src, o);
    QVERIFY(!files.isEmpty());
    const QString whole = tmp.path() + QStringLiteral("/A.7Z");
    // Volume size 0 writes one file. It is compressed once and then cut in memory, which is what
    // makes hundreds of sizes affordable.
    write7z(src, files, whole, 0);
    QCOMPARE(differences(whole, src, files), QString());
    const QByteArray bytes = readAll(whole);
    // Bad sizes are collected instead of stopping at the first one, so a failure shows the whole
    // pattern.
    QStringList failed;
    for (int size = 90; size <= 310; size += step) {
        const QString first = cutInto(bytes, tmp.path() + QStringLiteral("/cut"), size);
        const QString why = differences(first, src, files);
        if (!why.isEmpty())
            failed << QStringLiteral("%1 B: %2").arg(size).arg(why);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
}

void TestArchive7z::prepare(Sets& s, bool longer) {
    s.oldDir = s.tmp.path() + QStringLiteral("/old/");
    s.newDir = s.tmp.path() + QStringLiteral("/new/");
    s.folder = s.tmp.path() + QStringLiteral("/zalohy/");
    s.archive = s.folder + QStringLiteral("ZALOHA.7Z");
    // Noise keeps the volume counts predictable. At 200 bytes a volume, 12222 bytes need at least
    // 62 volumes and the larger set of 24222 bytes at least 122. The seeds differ, so the old
    // files cannot be mistaken for the new ones.
    s.oldFiles = makeNoise(s.oldDir, 4, longer ? 3000 : 6000, 1);
    s.newFiles = makeNoise(s.newDir, 4, longer ? 6000 : 3000, 2);
    QDir().mkpath(s.folder);
    write7z(s.oldDir, s.oldFiles, s.archive, 200);
    // The starting point is checked too, otherwise a broken old archive would look like damage
    // done by the replacement.
    QCOMPARE(differences(s.archive + QStringLiteral(".001"), s.oldDir, s.oldFiles), QString());
}

// The folder holds exactly one archive, whole: the old or the new one as `which` says.
void TestArchive7z::expectOneWhole(const Sets& s, const QString& which) {
    const QString first = s.archive + QStringLiteral(".001");
    // Both comparisons are made up front so that the last branch can print why neither archive
    // fits. Any value other than "old" or "new" accepts either one.
    const QString asOld = differences(first, s.oldDir, s.oldFiles);
    const QString asNew = differences(first, s.newDir, s.newFiles);
    if (which == QStringLiteral("old"))
        QVERIFY2(asOld.isEmpty(), qPrintable(asOld));
    else if (which == QStringLiteral("new"))
        QVERIFY2(asNew.isEmpty(), qPrintable(asNew));
    else
        QVERIFY2(asOld.isEmpty() || asNew.isEmpty(), qPrintable(asOld + u'\n' + asNew));
    QCOMPARE(strays(s.folder), QStringList());
}

void TestArchive7z::failureKeepsPreviousArchive_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("source vanishes while compressing") << "vanish";
    QTest::newRow("written volume damaged") << "damage";
    QTest::newRow("written volume missing") << "missing";
}

void TestArchive7z::failureKeepsPreviousArchive() {
    QFETCH(QString, fault);
    Sets s;
    prepare(s, true);
    // Leftovers of an earlier crash must not survive the next backup.
    writeAll(s.archive + QStringLiteral(".017.vrn-new"), "x");
    // This is the very folder in which the new volumes are staged, so write7z() has to cope with
    // finding it already there.
    QDir().mkpath(s.archive + QStringLiteral(".new"));
    // write7z() calls the hook at named steps, and each fault strikes at the one where it hurts.
    // The lambda refers to local variables, so the hook must be cleared before they go out of
    // scope.
    archiveStepHook = [&](const char* step) {
        const QString name = QString::fromLatin1(step);
        if (fault == QStringLiteral("vanish") && name == QStringLiteral("compressing"))
            QFile::remove(s.newDir + s.newFiles.last());
        const QString staged = s.archive + QStringLiteral(".new/ZALOHA.7Z.003");
        if (fault == QStringLiteral("damage") && name == QStringLiteral("staged")) {
            QFile f(staged);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Offset 50 of the third 200-byte volume is byte 450 of the archive, inside the data
            // of the first file. The volume keeps its size, so the damage shows only when the
            // contents are read.
            f.seek(50);
            f.write("\xff\xff\xff\xff");
        }
        if (fault == QStringLiteral("missing") && name == QStringLiteral("staged"))
            QVERIFY(QFile::remove(staged));
    };
    bool threw = false;
    try {
        write7z(s.newDir, s.newFiles, s.archive, 200);
    } catch (const Error& e) {
        threw = true;
        QVERIFY2(e.message().contains(QStringLiteral("ZALOHA.7Z")), qPrintable(e.message()));
    }
    // Cleared before the checks below, which return from the test when they fail.
    archiveStepHook = nullptr;
    QVERIFY(threw);
    expectOneWhole(s, QStringLiteral("old"));
}

void TestArchive7z::killAtEachStep_data() {
    QTest::addColumn<bool>("longer");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("expect");
    // The commit is the turning point. A kill up to "verified" must leave the old archive, and one
    // from "committed" on must end with the new archive, even when the volumes are only partly
    // exchanged.
    for (const bool longer : {true, false}) {
        const char* kind = longer ? "longer" : "shorter";
        auto row = [&](const char* step, int occurrence, const char* expect) {
            QTest::addRow("%s, %s #%d", kind, step, occurrence)
                << longer << QString::fromLatin1(step) << occurrence << QString::fromLatin1(expect);
        };
        row("compressing", 2, "old");
        row("staged", 1, "old");
        row("verified", 1, "old");
        row("committed", 1, "new");
        row("replaced", 1, "new");
        // Far enough in to leave a mixture of old and new volumes. The shorter archive has at
        // least 62 of them, so the step does come 40 times; a count that is never reached fails
        // the row.
        row("replaced", 40, "new");
        row("pruned", 1, "new");
        row("done", 1, "new");
    }
}

void TestArchive7z::killAtEachStep() {
    QFETCH(bool, longer);
    QFETCH(QString, step);
    QFETCH(int, occurrence);
    QFETCH(QString, expect);
    Sets s;
    prepare(s, longer);
    // The kill must hit a separate process. The child works on the same folders, but the hook it
    // sets exists only in its own memory.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        int seen = 0;
        archiveStepHook = [&](const char* name) {
            // The counter moves only when the name matches, so occurrence counts this step and no
            // other. SIGKILL cannot be caught, so no destructor or cleanup code runs.
            if (QString::fromLatin1(name) == step && ++seen == occurrence)
                ::raise(SIGKILL);
        };
        // The child must leave through _exit(). A normal return would run the destructor of its
        // copy of Sets, delete the folders the parent is about to inspect, and carry on with the
        // tests.
        try {
            write7z(s.newDir, s.newFiles, s.archive, 200);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0); // the step never came
    }
    int status = 0;
    // Waiting first makes sure the child no longer touches the folder when recovery starts.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
             qPrintable(QStringLiteral("child status %1").arg(status)));
    recoverArchive(s.archive); // what the next start does
    expectOneWhole(s, expect);
}

void TestArchive7z::killAtRandomMoments() {
    QElapsedTimer timer;
    qint64 duration = 0;
    {
        Sets s;
        prepare(s, true);
        // One undisturbed run gives the time scale in microseconds, so the kills below suit the
        // speed of the machine.
        timer.start();
        write7z(s.newDir, s.newFiles, s.archive, 200);
        duration = timer.nsecsElapsed() / 1000;
        expectOneWhole(s, QStringLiteral("new"));
    }
    QRandomGenerator random(20261216);
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        Sets s;
        // Rounds alternate between a longer and a shorter new archive. Rounds 0, 1, 4, 5, 8 and 9
        // aim late, so each kind gets three late kills and three anywhere. With a duration of
        // 90000 µs a late kill comes after 60000 to 90000 µs.
        prepare(s, round % 2 == 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            try {
                write7z(s.newDir, s.newFiles, s.archive, 200);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        // Half the kills aim at the last third, where the old archive gives way to the new.
        const qint64 from = round % 4 < 2 ? duration * 2 / 3 : 0;
        ::usleep(static_cast<useconds_t>(from + random.bounded(duration - from + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child that finished before the signal stays a zombie until waitpid(), so its exit code
        // can still be read. Such a round is valid, but the code has to be 0.
        if (WIFSIGNALED(status))
            ++killed;
        else
            QCOMPARE(WEXITSTATUS(status), 0);
        recoverArchive(s.archive);
        expectOneWhole(s, QStringLiteral("either"));
        // A check that fails in expectOneWhole() returns only from there, so the loop has to ask
        // whether to go on.
        if (QTest::currentTestFailed())
            return;
    }
    // If every child finished in time, the rounds proved nothing about kills, so at least one has
    // to be hit.
    QVERIFY2(killed > 0, "no child was killed while it worked");
}

void TestArchive7z::weekdayArchiveReplacedWhole() {
    Sets s;
    prepare(s, true);
    const QString weekday = s.folder + QStringLiteral("STREDA.7Z");
    write7z(s.oldDir, s.oldFiles, weekday, 0);
    // An archive without volumes is staged under its own name in the .new folder. With that file
    // gone, the write must fail and leave the previous archive in place.
    archiveStepHook = [&](const char* step) {
        if (QString::fromLatin1(step) == QStringLiteral("staged"))
            QFile::remove(weekday + QStringLiteral(".new/STREDA.7Z"));
    };
    QVERIFY_THROWS_EXCEPTION(Error, write7z(s.newDir, s.newFiles, weekday, 0));
    archiveStepHook = nullptr;
    QCOMPARE(differences(weekday, s.oldDir, s.oldFiles), QString());
    write7z(s.newDir, s.newFiles, weekday, 0);
    QCOMPARE(differences(weekday, s.newDir, s.newFiles), QString());
    // expectOneWhole() looks for volumes of ZALOHA.7Z and would call this archive a stray, so the
    // leftovers are checked by name.
    QVERIFY(!QFileInfo::exists(weekday + QStringLiteral(".new")));
    QVERIFY(!QFileInfo::exists(weekday + QStringLiteral(".ready")));
}

QTEST_GUILESS_MAIN(TestArchive7z)
#include "test_archive7z.moc"
