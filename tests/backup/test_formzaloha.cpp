// The backup and restore windows and the close query's backups, driven as a user would.
#include "BackupFixture.h"

#include "backup/Archive7z.h"
#include "backup/ui/FormObnova.h"
#include "backup/ui/FormZaloha.h"
#include "data/Error.h"
#include "settings/BackupSettings.h"
#include "settings/ui/FormParametry.h"
#include "widgets/LabelEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace vrn;

namespace {

// The restore test hands this whole text to expectMessage, so the spelling and the \r between the
// two sentences belong to what is expected.
const QString kQuestion =
    QStringLiteral("Pro pokračování obnovy dat musejí být odpojení všichni klienti!\rJe nyní "
                   "možno pokračovat v obnově dat?");
// Expected by closeQuery whenever a row has a nonzero answer. The line break here is \n, not \r as
// in kQuestion.
const QString kFullBackupQuestion =
    QStringLiteral("Program vyžaduje provedení automativké zálohy dat!\nJe možné ji nyní provést?");

// A file that cannot be opened gives the same empty array as an empty file, so a caller comparing
// contents has to establish separately that the file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A user who clicks while the work lets events through.
struct ClickingPump final : EventPump {
    // May stay empty; the pump then only counts its calls.
    std::function<void()> click;
    int calls = 0;
    // The counter goes up before the comparison, so the click fires once, on the fifth call. Calls
    // made from inside the click count as six and more and cannot set it off again.
    void processEvents() override {
        if (++calls == 5 && click)
            click();
    }
    void setWaitCursor(bool) override {}
};

// The members are built in the order they are declared: fx first, because the windows use it, then
// settings, because both other windows receive its address. Destruction runs the other way, so
// settings outlives them. Keep this order when adding a window.
struct Windows {
    BackupFixture& fx;
    TFormParametry settings{*fx.dm, fx.dialogs, fx.clock, nullptr};
    TFormZaloha zaloha{*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &settings};
    TFormObnova obnova{*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &settings};
    explicit Windows(BackupFixture& f) : fx(f) { settings.labCesta->setText(fx.backupDir()); }

    // An empty log gives a list holding one empty string, so first() and last() can be called on
    // the result without a check.
    QStringList log(const TBackupWindow& w) const { return w.Log->toPlainText().split(u'\n'); }
};

} // namespace

// Each test function builds its own fixture and windows, so their order does not matter. The
// exception to watch is archiveStepHook, which lives outside the tests and has to be cleared by
// the one that sets it.
class TestFormZaloha : public QObject {
    Q_OBJECT
private slots:
    void namesAsTheUserSeesThem();
    void backupButtonWritesTheArchive();
    void failedBackupKeepsDateAndPreviousArchive();
    void secondClickDuringBackupIsIgnored();
    void backupIntoAnUnwritableDirectoryIsRefused();
    void closeQuery_data();
    void closeQuery();
    void restoreWindowRoundTrip();
    void restoreCancelledInTheFileDialog();
};

void TestFormZaloha::namesAsTheUserSeesThem() {
    BackupFixture fx(5);
    Windows w(fx);
    QCOMPARE(w.zaloha.windowTitle(), QStringLiteral("Záloha dat..."));
    QCOMPARE(w.obnova.windowTitle(), QStringLiteral("Obnova dat..."));
    QCOMPARE(w.zaloha.tlZalohuj->text(), QStringLiteral("Provést zálohu dat"));
    QCOMPARE(w.zaloha.tlZalohuj->toolTip(),
             QStringLiteral("Provedení zálohy nat a jejich komprese"));
    QCOMPARE(w.obnova.tlObnovPD->text(), QStringLiteral("Obnovit data"));
    QCOMPARE(w.obnova.Button1->toolTip(), QStringLiteral("Uzavřít okno obnovy dat"));
    QCOMPARE(w.zaloha.Ukazatel1->accessibleName(), QStringLiteral("Zpracování souboru:"));
    QCOMPARE(w.zaloha.Ukazatel2->accessibleName(),
             QStringLiteral("Celkový průběh komprimace dat:"));
    // The range has 10000 steps: 1 stands for nothing done and 10001 for finished.
    QCOMPARE(w.zaloha.Ukazatel1->minimum(), 1);
    QCOMPARE(w.zaloha.Ukazatel1->maximum(), 10001);
    // Showing the window empties the log.
    w.zaloha.Log->appendPlainText(QStringLiteral("staré"));
    w.zaloha.show();
    QVERIFY(w.zaloha.Log->toPlainText().isEmpty());
}

void TestFormZaloha::backupButtonWritesTheArchive() {
    BackupFixture fx(20);
    Windows w(fx);
    w.zaloha.show();
    w.zaloha.tlZalohuj->click();
    // The problems text is also the failure message, so a failed run prints what went wrong and
    // not just a false condition.
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    const QStringList log = w.log(w.zaloha);
    QCOMPARE(log.first(), QStringLiteral("Zahájení zálohování tabulek..."));
    QVERIFY(log.contains(QStringLiteral("Kopírování tabulky #1 \"Firmy\"")));
    // The line ends with a measured time that differs from run to run, so only the text around the
    // number is compared.
    QVERIFY(log.last().startsWith(QStringLiteral("Záloha dat byla dokončna za ")));
    QVERIFY(log.last().endsWith(QStringLiteral(" ms...")));
    QVERIFY(QFile::exists(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001")));
    // The date has to arrive in the settings window whose address TFormZaloha was given at
    // construction.
    QCOMPARE(w.settings.labPoslArch->text(), QStringLiteral("16.12.2026"));
    QCOMPARE(w.zaloha.Ukazatel2->value(), w.zaloha.Ukazatel2->maximum());
    // The file line shows the backup finished, not its last phase at 0 %.
    QCOMPARE(w.zaloha.Label1->text(), QStringLiteral("Záloha dat byla dokončena."));
    QCOMPARE(w.zaloha.Ukazatel1->value(), w.zaloha.Ukazatel1->maximum());
    // Stored at once, so the reminder at exit counts from this backup.
    QCOMPARE(BackupSettings::load(fx.dir).lastArchive, QStringLiteral("16.12.2026"));
}

// A good backup comes first, then the data are changed and a second run is broken halfway. Date,
// volumes and bytes must afterwards be those from before the second run.
void TestFormZaloha::failedBackupKeepsDateAndPreviousArchive() {
    BackupFixture fx(20);
    Windows w(fx);
    w.zaloha.tlZalohuj->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    const QString first = fx.backupDir() + QStringLiteral("ZALOHA.7Z.001");
    const QStringList before = archiveVolumes(first);
    // At least eleven volumes, so the test really works with a split archive and not with a single
    // file.
    QVERIFY(before.size() > 10);
    QList<QByteArray> bytes;
    for (const QString& v : before)
        bytes << readFile(v);
    // The first backup has just set 16.12.2026. An older date in both the label and the stored
    // settings makes a wrong update by the failed run visible in either place.
    w.settings.labPoslArch->setText(QStringLiteral("01.12.2026"));
    QVERIFY(recordFullBackup(fx.dir, QDate(2026, 12, 1)));
    fx.scribble(); // the next archive differs

    // The new archive is damaged on disk before its check.
    archiveStepHook = [&](const char* step) {
        // The step arrives as a plain char pointer; wrapping it in QByteArray compares the text
        // and not the address. Other steps pass untouched.
        if (QByteArray(step) == "staged")
            QFile::remove(fx.backupDir() + QStringLiteral("ZALOHA.7Z.new/ZALOHA.7Z.002"));
    };
    fx.dialogs.expectMessageContaining(MessageKind::Error,
                                       QStringLiteral("Došlo k chybě při kompresi dat!\r"));
    w.zaloha.tlZalohuj->click();
    // The hook holds a reference to the local fx, so it must be cleared before this function ends.
    // Keep checks out of the lines between setting and clearing it: a failing QVERIFY returns at
    // once and would leave the hook behind for later tests.
    archiveStepHook = nullptr;
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(w.settings.labPoslArch->text(), QStringLiteral("01.12.2026"));
    QCOMPARE(BackupSettings::load(fx.dir).lastArchive, QStringLiteral("01.12.2026"));
    // The list is compared before the contents, since readFile alone would not tell a missing
    // volume from an empty one.
    QCOMPARE(archiveVolumes(first), before);
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(readFile(before[i]), bytes[i]);
    // No subdirectory may remain, which includes the ZALOHA.7Z.new directory the second run was
    // staged in.
    QCOMPARE(QDir(fx.backupDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(readFile(fx.dir + QStringLiteral("Error.log")).contains("ZALOHA.7Z.002"));
}

// The windows are built by hand here because Windows passes on the fixture's pump, while this test
// needs one that clicks in the middle of the work.
void TestFormZaloha::secondClickDuringBackupIsIgnored() {
    BackupFixture fx(20);
    TFormParametry settings{*fx.dm, fx.dialogs, fx.clock, nullptr};
    settings.labCesta->setText(fx.backupDir());
    ClickingPump pump;
    TFormZaloha zaloha{*fx.dm, fx.dialogs, fx.clock, pump, nullptr, &settings};
    // Starts as true so that the check below fails if the click never happens.
    bool enabledMeanwhile = true;
    pump.click = [&] {
        enabledMeanwhile = zaloha.tlZalohuj->isEnabled() || zaloha.Button1->isEnabled();
        zaloha.tlZalohujClick(); // even a direct call is refused while the backup runs
        zaloha.close();
    };
    zaloha.show();
    zaloha.tlZalohujClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The click comes on call five, so a higher count shows that the backup went on letting events
    // through after it.
    QVERIFY(pump.calls > 5);
    QVERIFY(!enabledMeanwhile);
    // The close() made during the backup must have been refused.
    QVERIFY(zaloha.isVisible());
    QVERIFY(zaloha.tlZalohuj->isEnabled());
    const QStringList log = zaloha.Log->toPlainText().split(u'\n');
    // A second accepted run would have written this line twice.
    QCOMPARE(log.count(QStringLiteral("Zahájení zálohování tabulek...")), 1);
    QVERIFY(log.contains(QStringLiteral("Kontrola zapsaného archivu...")));
    QVERIFY(QFile::exists(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001")));
}

void TestFormZaloha::backupIntoAnUnwritableDirectoryIsRefused() {
    BackupFixture fx(5);
    Windows w(fx);
    // An ordinary file stands where the path needs a directory, so nothing can be created below
    // it, whatever rights the user running the test has.
    QFile blocker(fx.tmp.path() + QStringLiteral("/soubor"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = fx.tmp.path() + QStringLiteral("/soubor/ZALOHA/");
    w.settings.labCesta->setText(bad);
    fx.dialogs.expectMessage(
        MessageKind::Warning,
        QStringLiteral("Adresář pro zálohy „%1“ neexistuje a nelze jej vytvořit.").arg(bad));
    w.zaloha.tlZalohuj->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The date must stay at the value a new fixture starts with.
    QCOMPARE(w.settings.labPoslArch->text(), QStringLiteral("01.01.1900"));
}

// Each row gives the stored settings, the user's answer and the two archives expected: full is the
// one in the backup directory, weekday the one in AUTOZALOHA. The second depends only on
// forbidden, not on the interval or the answer.
void TestFormZaloha::closeQuery_data() {
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("forbidden");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("weekday");
    // Today is Wednesday 16.12.2026.
    QTest::newRow("due, accepted") << "7"
                                   << "09.12.2026" << false << int(Yes) << true << true;
    QTest::newRow("due, declined") << "7"
                                   << "09.12.2026" << false << int(No) << false << true;
    // From 10.12. to 16.12. is six days, less than the interval of seven. The rows with 09.12.
    // give exactly seven and are due, so the limit itself counts.
    QTest::newRow("one day short") << "7"
                                   << "10.12.2026" << false << 0 << false << true;
    // Interval 0 turns the question off, however old the last backup is.
    QTest::newRow("interval 0") << "0"
                                << "01.01.1900" << false << 0 << false << true;
    // The ban does not silence the question about an overdue full backup; it only takes away the
    // weekday archive.
    QTest::newRow("forbidden, declined") << "7"
                                         << "01.01.1900" << true << int(No) << false << false;
    QTest::newRow("forbidden, accepted") << "7"
                                         << "01.01.1900" << true << int(Yes) << true << false;
    // An unreadable date counts as no backup: the question comes and the program can close.
    QTest::newRow("impossible date, declined") << "7"
                                               << "99.99.9999" << false << int(No) << false << true;
    QTest::newRow("not a date, accepted") << "7"
                                          << "včera" << false << int(Yes) << true << true;
}

void TestFormZaloha::closeQuery() {
    QFETCH(QString, interval);
    QFETCH(QString, last);
    QFETCH(bool, forbidden);
    QFETCH(int, answer);
    QFETCH(bool, full);
    QFETCH(bool, weekday);
    BackupFixture fx(5);
    Windows w(fx);
    BackupSettings stored = BackupSettings::load(fx.dir);
    stored.interval = interval;
    stored.lastArchive = last;
    stored.exitBackupForbidden = forbidden;
    QVERIFY(stored.save(fx.dir));
    // Unsaved edits in the settings window saying the opposite do not count.
    w.settings.labPoslArch->setText(QStringLiteral("16.12.2026"));
    w.settings.ChZakAutoZal->setChecked(!forbidden);
    if (answer)
        fx.dialogs.expectMessage(MessageKind::Confirmation, kFullBackupQuestion,
                                 static_cast<Button>(answer));
    w.zaloha.closeQueryBackups();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(QFile::exists(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001")), full);
    // STREDA is Wednesday, the weekday of the fixture's date.
    QCOMPARE(QFile::exists(fx.dir + QStringLiteral("AUTOZALOHA/STREDA.7Z")), weekday);
    // An accepted full backup stores today's date at once.
    const BackupSettings saved = BackupSettings::load(fx.dir);
    // Without a full backup the stored text stays exactly as it was, even an unreadable one such
    // as 99.99.9999.
    QCOMPARE(saved.lastArchive, full ? QStringLiteral("16.12.2026") : last);
    // The check box in the settings window holds the opposite value, so saving the window's state
    // along with the date would show here.
    if (full)
        QCOMPARE(saved.exitBackupForbidden, forbidden);
}

void TestFormZaloha::restoreWindowRoundTrip() {
    BackupFixture fx(20);
    Windows w(fx);
    const QStringList before = fx.exports();
    w.zaloha.tlZalohuj->click();
    fx.scribble();
    w.obnova.show();
    // Both answers are prepared before the click, in the order the user meets them: first the
    // file, then the warning.
    fx.dialogs.expectOpenFile(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001"));
    fx.dialogs.expectMessage(MessageKind::Warning, kQuestion, Yes);
    w.obnova.tlObnovPD->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.exports(), before);
    const QStringList log = w.log(w.obnova);
    QCOMPARE(log.at(1), QStringLiteral("Příprava cílové cesty (%1ZAL/)...").arg(fx.dir));
    QVERIFY(log.contains(QStringLiteral("Dekomprimace proběhla bez chyb...")));
    QVERIFY(log.contains(QStringLiteral("Obnova dat byla dokončena...")));
    QVERIFY(log.last().startsWith(QStringLiteral("Obnova dat byla dokončena za ")));
}

// An empty file name stands for a cancelled dialog. No warning is expected after it, nothing is
// logged and the ZAL directory is not created.
void TestFormZaloha::restoreCancelledInTheFileDialog() {
    BackupFixture fx(5);
    Windows w(fx);
    w.obnova.show();
    fx.dialogs.expectOpenFile(QString());
    w.obnova.tlObnovPD->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(w.obnova.Log->toPlainText().isEmpty());
    QVERIFY(!QDir(fx.dir + QStringLiteral("ZAL")).exists());
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFormZaloha)
#include "test_formzaloha.moc"
