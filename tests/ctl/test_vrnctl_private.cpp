// A shop's data stay private to the account that runs the program: after a day's commands under
// a permissive umask, nothing below the program directory is readable by anyone else.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestVrnctlPrivate : public QObject {
    Q_OBJECT
private slots:
    void dayOfCommandsLeavesNothingReadable();
};

namespace {

struct Run {
    int code = -1;
    QString err;
};

Run vrnctl(const QStringList& args) {
    QProcess p;
    // The account's own mask would hide the fault: start as a shared machine's default does.
    p.setChildProcessModifier([] { ::umask(022); });
    p.start(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"), args);
    p.waitForFinished(300000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

void TestVrnctlPrivate::dayOfCommandsLeavesNothingReadable() {
    if (!QFileInfo(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl")).isExecutable())
        QSKIP("vrnctl not found (VRN_BIN_DIR)");
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/prog/");
    auto ok = [](const Run& r) { return r.code == 0 ? QString() : r.err; };
    QCOMPARE(ok(vrnctl({QStringLiteral("demo"), dir, QStringLiteral("--contracts"),
                        QStringLiteral("20"), QStringLiteral("--cash"), QStringLiteral("60")})),
             QString());
    QCOMPARE(ok(vrnctl({QStringLiteral("backup"), dir})), QString());
    QVERIFY(QFile::exists(dir + QStringLiteral("ZALOHA/ZALOHA.7Z.001")));
    // The plain copies were only a step towards the archive.
    QVERIFY(!QFile::exists(dir + QStringLiteral("ZAL/Zakaznici.DT1")));
    QCOMPARE(ok(vrnctl({QStringLiteral("backup"), dir, QStringLiteral("--exit")})), QString());
    QCOMPARE(ok(vrnctl({QStringLiteral("export"), dir, QStringLiteral("Zakaznici"),
                        QStringLiteral("--out"), dir + QStringLiteral("zakaznici.csv")})),
             QString());
    // An error that reaches Error.log.
    QFile junk(tmp.path() + QStringLiteral("/rozbita.7z"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("není to archiv");
    junk.close();
    QVERIFY(vrnctl({QStringLiteral("restore"), dir, junk.fileName()}).code != 0);
    QVERIFY(QFile::exists(dir + QStringLiteral("Error.log")));

    QStringList readable;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList paths{dir};
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : std::as_const(paths)) {
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0);
        if ((st.st_mode & 077) != 0)
            readable << QStringLiteral("%1 %2").arg(st.st_mode & 0777, 0, 8).arg(path);
    }
    QVERIFY(paths.size() > 10);
    QVERIFY2(readable.isEmpty(), qPrintable(readable.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestVrnctlPrivate)
#include "test_vrnctl_private.moc"
