#include "base/ErrorReport.h"
#include "base/PrivateFiles.h"
#include "base/SafeFile.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vrn;

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

void makeFile(const QString& path, int mode) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
}

void makeFolder(const QString& path, int mode) {
    QVERIFY(QDir().mkpath(path));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void libraryFilesArePrivateWhateverTheMask();
    void exportsElsewhereKeepTheirModes();
    void tighteningNarrowsDataKeepsPrograms();
    void tighteningLeavesTheProgramsOwnFolder();

private:
    mode_t m_oldMask = 022;
};

void TestPrivateFiles::init() {
    // The common desktop mask: without explicit modes everything would be world-readable.
    m_oldMask = ::umask(022);
}

void TestPrivateFiles::cleanup() {
    setPrivateFolder(QString());
    ::umask(m_oldMask);
}

void TestPrivateFiles::libraryFilesArePrivateWhateverTheMask() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    setPrivateFolder(dir);
    {
        Database db(dir + QStringLiteral("DATA/"));
        Table kody(db, *findTableDef(QStringLiteral("Kody")));
        kody.open();
        kody.insert();
        kody.field(QStringLiteral("Kod")).setAsString(QStringLiteral("1"));
        kody.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačky"));
        kody.post();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString f = db.fileName() + QLatin1String(suffix);
            QVERIFY2(QFile::exists(f), qPrintable(f));
            QCOMPARE(modeOf(f) & 077, 0);
        }
    }
    // A file written anew, and one an older version left readable to everyone.
    makeFile(dir + QStringLiteral("SETUP.INI"), 0644);
    QVERIFY(saveFileContents(dir + QStringLiteral("SETUP.INI"), "[SETUP]\r\n"));
    QVERIFY(saveFileContents(dir + QStringLiteral("GridSklad.nas"), "layout"));
    QCOMPARE(modeOf(dir + QStringLiteral("SETUP.INI")), 0600);
    QCOMPARE(modeOf(dir + QStringLiteral("GridSklad.nas")), 0600);

    QVERIFY(appendErrorLog(dir, QStringLiteral("Chyba: zkouška")));
    QCOMPARE(modeOf(dir + QStringLiteral("Error.log")), 0600);

    // Archive volumes copy the whole database: private wherever they are kept.
    QTemporaryDir elsewhere;
    SafeFileGroup volumes;
    QVERIFY(volumes.add(elsewhere.filePath(QStringLiteral("ZALOHA.7Z.001")), "7z"));
    QVERIFY(volumes.commit());
    QCOMPARE(modeOf(elsewhere.filePath(QStringLiteral("ZALOHA.7Z.001"))), 0600);
}

void TestPrivateFiles::exportsElsewhereKeepTheirModes() {
    QTemporaryDir program, user;
    setPrivateFolder(program.path() + QLatin1Char('/'));
    const QString fresh = user.filePath(QStringLiteral("smlouvy.csv"));
    const QString shared = user.filePath(QStringLiteral("sdilene.csv"));
    makeFile(shared, 0664);
    QVERIFY(saveFileContents(fresh, "a;b\r\n"));
    QVERIFY(saveFileContents(shared, "a;b\r\n"));
    QCOMPARE(modeOf(fresh), 0644); // what the mask gives
    QCOMPARE(modeOf(shared), 0664);
}

void TestPrivateFiles::tighteningNarrowsDataKeepsPrograms() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/vrn");
    makeFolder(dir, 0755);
    makeFolder(dir + QStringLiteral("/DATA"), 0755);
    makeFile(dir + QStringLiteral("/DATA/vrn.db"), 0644);
    makeFolder(dir + QStringLiteral("/ZAL"), 0775);
    makeFile(dir + QStringLiteral("/ZAL/Zakaznici.DT1"), 0664);
    makeFile(dir + QStringLiteral("/Error.log"), 0640);
    makeFile(dir + QStringLiteral("/Ucty.ini"), 0600);
    makeFile(dir + QStringLiteral("/UpravDB"), 0755);
    // A link out of the folder is not followed: the target is not the program's.
    makeFile(tmp.filePath(QStringLiteral("outside.txt")), 0644);
    QVERIFY(
        QFile::link(tmp.filePath(QStringLiteral("outside.txt")), dir + QStringLiteral("/odkaz")));

    const QStringList changed = tightenProgramDir(dir + QLatin1Char('/'), QString());
    QCOMPARE(changed.size(), 6);
    QCOMPARE(modeOf(dir), 0700);
    QCOMPARE(modeOf(dir + QStringLiteral("/DATA")), 0700);
    QCOMPARE(modeOf(dir + QStringLiteral("/DATA/vrn.db")), 0600);
    QCOMPARE(modeOf(dir + QStringLiteral("/ZAL")), 0700);
    QCOMPARE(modeOf(dir + QStringLiteral("/ZAL/Zakaznici.DT1")), 0600);
    QCOMPARE(modeOf(dir + QStringLiteral("/Error.log")), 0600);
    QCOMPARE(modeOf(dir + QStringLiteral("/UpravDB")), 0755);
    QCOMPARE(modeOf(tmp.filePath(QStringLiteral("outside.txt"))), 0644);

    const QString note = tightenedNote(changed, QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
    QVERIFY(note.startsWith(QStringLiteral("==== 05.03.2008 10:00:00 ====\n")));
    QVERIFY(note.contains(QStringLiteral("(6)")));
    QVERIFY(note.contains(dir + QStringLiteral("/ZAL/Zakaznici.DT1")));
    // Once narrowed, nothing is left to say.
    QCOMPARE(tightenProgramDir(dir + QLatin1Char('/'), QString()), QStringList());
}

void TestPrivateFiles::tighteningLeavesTheProgramsOwnFolder() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/bin");
    makeFolder(dir, 0755);
    makeFile(dir + QStringLiteral("/vrn"), 0755);
    makeFile(dir + QStringLiteral("/SETUP.INI"), 0644);
    const QStringList changed =
        tightenProgramDir(dir + QLatin1Char('/'), dir + QStringLiteral("/vrn"));
    QCOMPARE(changed, QStringList{dir + QStringLiteral("/SETUP.INI")});
    QCOMPARE(modeOf(dir), 0755); // other accounts still start the program from here
    QCOMPARE(modeOf(dir + QStringLiteral("/SETUP.INI")), 0600);
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "test_privatefiles.moc"
