#include "base/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <csignal>
#include <sys/resource.h>

using namespace vrn;

class TestSafeFile : public QObject {
    Q_OBJECT

    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void writesAndReplaces() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        QVERIFY(saveFileContents(path, "first"));
        QVERIFY(saveFileContents(path, "second"));
        QCOMPARE(contents(path), QByteArray("second"));
    }

    void missingFolderIsReported() {
        QTemporaryDir dir;
        QString why;
        QVERIFY(!saveFileContents(dir.filePath("no/such/folder/a.txt"), "x", &why));
        QCOMPARE(why,
                 QStringLiteral("Složka „%1“ neexistuje.").arg(dir.filePath("no/such/folder")));
    }

    void fullDiskKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.txt");
        QVERIFY(saveFileContents(path, "old contents"));
        // A file-size limit stands in for a full disk.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        QString why;
        const bool ok = saveFileContents(path, QByteArray(100000, 'x'), &why);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!ok);
        QVERIFY2(
            why.startsWith(QStringLiteral("Na disku není dost místa pro soubor „%1“").arg(path)) ||
                why == QStringLiteral("Do souboru „%1“ nelze zapisovat.").arg(path),
            qPrintable(why));
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.txt"});
    }

    void readOnlyFolderIsNamed() {
        if (geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QString why;
        const bool ok = saveFileContents(dir.filePath("a.txt"), "x", &why);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!ok);
        QVERIFY2(why.startsWith(QStringLiteral("Do složky „%1“ nelze zapisovat").arg(dir.path())),
                 qPrintable(why));
    }

    // A cancelled file never reaches the target, whatever is written or committed after.
    void cancelledWritesNeverLand() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        QVERIFY(saveFileContents(path, "old"));
        SafeFile f(path);
        QVERIFY(f.open());
        QVERIFY(f.write("new"));
        f.cancel();
        QVERIFY(!f.write("more"));
        QVERIFY(!f.commit());
        QCOMPARE(contents(path), QByteArray("old"));
    }

    // A group's files replace their targets only together, at commit; before it, and after a
    // failure, neither the targets nor any temporary file are seen in the folder.
    void groupLandsTogetherOrNotAtAll() {
        QTemporaryDir dir;
        const QString a = dir.filePath("v.001"), b = dir.filePath("v.002");
        QVERIFY(saveFileContents(a, "old a"));
        {
            SafeFileGroup g;
            QVERIFY(g.add(a, "new a"));
            QVERIFY(g.add(b, "new b"));
            QCOMPARE(contents(a), QByteArray("old a"));
            QVERIFY(!QFile::exists(b));
        } // destroyed uncommitted
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"v.001"});
        QCOMPARE(contents(a), QByteArray("old a"));

        SafeFileGroup g;
        QVERIFY(g.add(a, "new a"));
        QVERIFY(g.add(b, "new b"));
        QVERIFY(g.commit());
        QCOMPARE(contents(a), QByteArray("new a"));
        QCOMPARE(contents(b), QByteArray("new b"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"v.001", "v.002"}));

        // A volume that cannot be written fails the group and drops what it had written.
        SafeFileGroup bad;
        QVERIFY(bad.add(dir.filePath("w.001"), "x"));
        QVERIFY(!bad.add(dir.filePath("no/such/w.002"), "y"));
        QCOMPARE(bad.error(),
                 QStringLiteral("Složka „%1“ neexistuje.").arg(dir.filePath("no/such")));
        QVERIFY(!bad.commit());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"v.001", "v.002"}));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
