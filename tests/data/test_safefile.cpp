#include "data/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
        QVERIFY(!why.isEmpty());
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
        QVERIFY(!why.isEmpty());
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.txt"});
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
