/*
 * Checks that backup settings fall back to defaults when their file is unusable, come back from
 * disk as typed, and decide correctly when a full backup is due. The tests that use files work in
 * a temporary directory whose path ends in a slash, because the default archive folder is appended
 * to it directly. Values stay text through save and load and are interpreted only when asked for
 * as days or a date. The due check receives today's date as an argument, so its results do not
 * depend on the calendar.
 */
#include "base/IniFile.h"
#include "settings/BackupSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

class TestBackupSettings : public QObject {
    Q_OBJECT
private slots:
    void missingOrBrokenFileGivesDefaults_data();
    void missingOrBrokenFileGivesDefaults();
    void savedValuesReadBackAsTyped();
    void fullBackupDue_data();
    void fullBackupDue();
    void backupDirectoryProblems();
};

void TestBackupSettings::missingOrBrokenFileGivesDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    // Empty content tells the test to write no file at all.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x01\x02 not an ini\n[[[\n=\n");
    // The interval of 3 stands in a different section, so the default of 7 must win.
    QTest::newRow("other section") << QByteArray("[Jiné]\nInterval automatické zálohy=3\n");
}

void TestBackupSettings::missingOrBrokenFileGivesDefaults() {
    QFETCH(QByteArray, content);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + u'/';
    if (!content.isEmpty()) {
        // f closes at the end of this block, which flushes the content before load reads it.
        QFile f(BackupSettings::fileName(dir));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const BackupSettings s = BackupSettings::load(dir);
    QCOMPARE(s.archivePath, dir + QStringLiteral("ZALOHA/"));
    QCOMPARE(s.interval, QStringLiteral("7"));
    QCOMPARE(s.lastArchive, QStringLiteral("01.01.1900"));
    QVERIFY(!s.exitBackupForbidden);
    // A fresh installation asks for the full backup at its first exit.
    QVERIFY(s.fullBackupDue(QDate(2026, 12, 16)));
}

void TestBackupSettings::savedValuesReadBackAsTyped() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + u'/';
    BackupSettings s;
    s.archivePath = QStringLiteral("/media/záloha/");
    // Not a number on purpose: the text must survive the round trip, while intervalDays has no
    // value for it.
    s.interval = QStringLiteral("x");
    s.lastArchive = QStringLiteral("05.03.2008");
    s.exitBackupForbidden = true;
    QVERIFY(s.save(dir));
    // Windows-1250 on disk, the flag as 1.
    IniFile ini(BackupSettings::fileName(dir));
    // Reads the raw entry without load, so a mistake that save and load share would still show.
    QCOMPARE(ini.readString(QStringLiteral("Zálohování"),
                            QStringLiteral("Zákaz automatické zálohy"), {}),
             QStringLiteral("1"));
    const BackupSettings back = BackupSettings::load(dir);
    QCOMPARE(back.archivePath, s.archivePath);
    QCOMPARE(back.interval, QStringLiteral("x"));
    QVERIFY(!back.intervalDays());
    QCOMPARE(back.lastArchiveDate(), QDate(2008, 3, 5));
    QVERIFY(back.exitBackupForbidden);
}

// A backup is due once the days since the last one reach the interval: from 9 to 16 December is 7,
// due; from 10 December it is 6, not yet. An interval of 0 or one that is not a number turns it
// off.
void TestBackupSettings::fullBackupDue_data() {
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("due");
    // Today is 16.12.2026.
    QTest::newRow("seven days ago, interval 7") << "7"
                                                << "09.12.2026" << true;
    QTest::newRow("six days ago, interval 7") << "7"
                                              << "10.12.2026" << false;
    QTest::newRow("interval 0, ancient") << "0"
                                         << "01.01.1900" << false;
    QTest::newRow("today, interval 1") << "1"
                                       << "16.12.2026" << false;
    QTest::newRow("not a number") << "týden"
                                  << "01.01.1900" << false;
    // An unreadable last date counts as no backup yet, so the answer is yes.
    QTest::newRow("impossible date") << "7"
                                     << "99.99.9999" << true;
    QTest::newRow("not a date") << "7"
                                << "včera" << true;
    // The interval outweighs the date: 0 switches the backup off even when the last date is
    // unreadable.
    QTest::newRow("not a date, interval 0") << "0"
                                            << "99.99.9999" << false;
}

void TestBackupSettings::fullBackupDue() {
    QFETCH(QString, interval);
    QFETCH(QString, last);
    QFETCH(bool, due);
    BackupSettings s;
    s.interval = interval;
    s.lastArchive = last;
    QCOMPARE(s.fullBackupDue(QDate(2026, 12, 16)), due);
}

void TestBackupSettings::backupDirectoryProblems() {
    QTemporaryDir tmp;
    // The check also creates what is missing, both levels here, as the next line confirms.
    QVERIFY(backupDirectoryProblem(tmp.path() + QStringLiteral("/new/dir/")).isEmpty());
    QVERIFY(QDir(tmp.path() + QStringLiteral("/new/dir")).exists());
    // A plain file in the middle of the path makes creating a directory below it impossible.
    QFile blocker(tmp.path() + QStringLiteral("/file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(backupDirectoryProblem(tmp.path() + QStringLiteral("/file/x/")),
             QStringLiteral("Adresář pro zálohy „%1/file/x/“ neexistuje a nelze jej vytvořit.")
                 .arg(tmp.path()));
    // An empty path is a problem too, not a request for the default.
    QVERIFY(!backupDirectoryProblem(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(TestBackupSettings)
#include "test_backupsettings.moc"
