// The settings window: loading, saving into the System record and "Zalohy.ini", the data
// module's copies and the choice of the backup directory.
#include "base/UiHooks.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "settings/BackupSettings.h"
#include "settings/BarcodeSettings.h"
#include "settings/ui/FormParametry.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "widgets/LabelEdit.h"
#include "widgets/ScanDetector.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vrn;

namespace {

// The order of members matters. dir is computed from tmp, so tmp comes first; dm comes last, so it
// is destroyed first, while the dialogs, info window, pump and clock handed to it still exist.
struct Fixture {
    QTemporaryDir tmp;
    QString dir = tmp.path() + u'/';
    ScriptedDialogs dialogs;
    RecordingInfoWindow info;
    NullEventPump pump;
    // Fixes today at 16.12.2026, which the day count in dayCountWhenShown is worked out from.
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDM> dm;
    Fixture() {
        dm = std::make_unique<TDM>(dir, dialogs, info, pump, clock);
        dm->DMCreate();
    }
    // Opens the System table separately and reads its first record, so it returns what was really
    // stored and not the window's or the data module's copy.
    QString system(const char* field) {
        Table t(*dm->database(), *findTableDef(QStringLiteral("System")));
        t.open();
        t.first();
        return t.field(QString::fromLatin1(field)).asString();
    }
    // The tests require this to be empty after a click; otherwise the joined text becomes the
    // failure message.
    QString problems() const { return dialogs.problems().join(u'\n'); }
};

} // namespace

class TestFormParametry : public QObject {
    Q_OBJECT
private slots:
    void freshInstallation();
    void namesAsTheUserSeesThem();
    void saveStoresEverythingAndRefreshesCopies();
    void numbersThatAreNotNumbersAreKeptWithAWarning();
    void savedRecordLoadsBack();
    void labelsAndScanner();
    void chooseDirectory_data();
    void chooseDirectory();
    void dayCountWhenShown();
};

// Nothing is saved or shown here: constructing the window is enough to load it, and with no
// earlier save the values are the defaults.
void TestFormParametry::freshInstallation() {
    Fixture fx;
    TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    QCOMPARE(form.labCesta->text(), fx.dir + QStringLiteral("ZALOHA/"));
    QCOMPARE(form.edIntAutZal->text(), QStringLiteral("7"));
    QCOMPARE(form.labPoslArch->text(), QStringLiteral("01.01.1900"));
    QVERIFY(!form.ChZakAutoZal->isChecked());
    QCOMPARE(form.edVychSplatnost->text(), QStringLiteral("14"));
    // The low rate starts out blank, unlike the due days, which show the 14 the data module works
    // with.
    QVERIFY(form.EdNizkeDPH->text().isEmpty());
    QCOMPARE(fx.dm->DefaultDueDays, 14);
    QCOMPARE(form.labDatabaze->text(), QStringLiteral("VRN"));
    QCOMPARE(form.labProtokol->text(), QStringLiteral("Lokální"));
    QVERIFY(form.LabServer->text().isEmpty());
}

void TestFormParametry::namesAsTheUserSeesThem() {
    Fixture fx;
    TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("Parametry..."));
    QCOMPARE(form.Zalozky->count(), 4);
    // Tab indexes start at 0, so this is the third of the four.
    QCOMPARE(form.Zalozky->tabText(2), QStringLiteral("Datový server"));
    QCOMPARE(form.Zalozky->tabText(3), QStringLiteral("Zálohování dat"));
    // An accessible name set on the edit takes precedence; without one, the label's text is
    // compared. Either way the trailing space is part of the expected text.
    QCOMPARE(form.edNazevFirmy->edit()->accessibleName().isEmpty()
                 ? form.edNazevFirmy->label()->text()
                 : form.edNazevFirmy->edit()->accessibleName(),
             QStringLiteral("Název firmy: "));
    // The buddy link ties the label to its edit for the keyboard and for assistive tools.
    QCOMPARE(form.edNazevFirmy->label()->buddy(), form.edNazevFirmy->edit());
    QCOMPARE(form.tlNastavServer->text(), QStringLiteral("Nastavení"));
    QCOMPARE(form.tlNastavServer->toolTip(), QStringLiteral("Nastavení databázového serveru"));
    QCOMPARE(form.labCesta->accessibleName(), QStringLiteral("Cesta k archívu:"));
    QCOMPARE(form.ChZakAutoZal->text(),
             QStringLiteral("  zakázat automatické zálohování při ukončení programu "
                            "(nedoporučuje se)"));
    QCOMPARE(form.EdZaokrNa->buttons().size(), 4);
    // button takes the id given to it in the group, not its position; the same ids are what a save
    // stores.
    QCOMPARE(form.EdZpZaokr->button(2)->text(), QStringLiteral("Dolů"));
}

void TestFormParametry::saveStoresEverythingAndRefreshesCopies() {
    Fixture fx;
    TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    form.edNazevFirmy->setText(QStringLiteral("Půjčovna Žďár s.r.o."));
    form.edBanka->setText(QStringLiteral("KB"));
    form.edVychSplatnost->setText(QStringLiteral("21"));
    form.edPlatceDPHFirma->setChecked(true);
    form.EdNizkeDPH->setText(QStringLiteral("10"));
    form.EdVysokeDPH->setText(QStringLiteral("21"));
    // Selects the low rate as the default. The record then holds the rate itself, so Vych_DPH is
    // expected to be "10", taken from EdNizkeDPH.
    form.radVychNisi->setChecked(true);
    // The id goes into the record unchanged: button 2 gives Zaokrouhleni "2" and RoundingStep 2.
    form.EdZaokrNa->button(2)->setChecked(true);
    form.EdZpZaokr->button(1)->setChecked(true);
    form.edIntAutZal->setText(QStringLiteral("3"));
    form.ChZakAutoZal->setChecked(true);
    form.Button4->click(); // any "Uložit" saves everything
    // All numbers typed above are valid, so the save must not bring up any warning.
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));

    QCOMPARE(fx.system("Nazev"), QStringLiteral("Půjčovna Žďár s.r.o."));
    // The check box is stored as a phrase, while the data module keeps the same fact as a flag.
    QCOMPARE(fx.system("Platce_DPH"), QStringLiteral("plátce DPH"));
    QCOMPARE(fx.system("Vych_DPH"), QStringLiteral("10"));
    QCOMPARE(fx.system("Zaokrouhleni"), QStringLiteral("2"));
    QCOMPARE(fx.system("Typ_zaokrouhleni"), QStringLiteral("1"));
    QCOMPARE(fx.system("Splatnost"), QStringLiteral("21"));
    // From here on the data module's copies are checked: they must follow the save at once, as
    // numbers, without a restart.
    QCOMPARE(fx.dm->DefaultDueDays, 21);
    QCOMPARE(fx.dm->LowVatRate, 10);
    QCOMPARE(fx.dm->HighVatRate, 21);
    QCOMPARE(fx.dm->RoundingStep, 2);
    QCOMPARE(fx.dm->RoundingMode, 1);
    QVERIFY(fx.dm->OwnCompany.VatPayer);
    QCOMPARE(fx.dm->OwnCompany.Bank, QStringLiteral("KB"));
    // The backup values live in their own file, so they are read back from there and not from the
    // System record.
    const BackupSettings s = BackupSettings::load(fx.dir);
    QCOMPARE(s.interval, QStringLiteral("3"));
    QVERIFY(s.exitBackupForbidden);

    // Changing the low rate later moves the default along with it.
    form.EdNizkeDPH->setText(QStringLiteral("12"));
    // A second save from the same window, through another button. The low rate is still selected,
    // so the stored default follows it from 10 to 12.
    form.tlUlozit->click();
    QCOMPARE(fx.system("Vych_DPH"), QStringLiteral("12"));
}

void TestFormParametry::numbersThatAreNotNumbersAreKeptWithAWarning() {
    Fixture fx;
    TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    form.edVychSplatnost->setText(QStringLiteral("a"));
    // A valid number among the wrong ones: the warning below must not mention it.
    form.EdNizkeDPH->setText(QStringLiteral("5"));
    form.EdVysokeDPH->setText(QStringLiteral("x2"));
    form.edIntAutZal->setText(QStringLiteral("t"));
    // Announced before the click, because the message appears during the save. There is one
    // message for all three fields, with a line for each, naming the field and what the program
    // will do instead.
    fx.dialogs.expectMessage(
        MessageKind::Warning,
        QStringLiteral("Hodnota „a“ v poli „Výchozí splatnost:“ není celé číslo, program použije "
                       "14.\nHodnota „x2“ v poli „Vysoká sazba DPH [%]:“ není celé číslo, program "
                       "použije 22.\nHodnota „t“ v poli „Interval automatického zálohování "
                       "[dní]:“ není celé číslo, automatická záloha se nebude nabízet."));
    form.Button6->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The record keeps the text as typed while the data module works with the fallback: "a" is
    // stored and 14 used, "x2" is stored and 22 used.
    QCOMPARE(fx.system("Splatnost"), QStringLiteral("a"));
    QCOMPARE(fx.system("Vyzsi_DPH"), QStringLiteral("x2"));
    QCOMPARE(fx.dm->DefaultDueDays, 14);
    QCOMPARE(fx.dm->HighVatRate, 22);
    // The interval has no fallback number; the text stays in the file and the automatic backup is
    // simply not offered.
    QCOMPARE(BackupSettings::load(fx.dir).interval, QStringLiteral("t"));
}

// The label margins and the scanner interval go to "Stitky.ini"; the open windows' scanners
// take the new interval at once; values out of range keep the defaults with a warning.
void TestFormParametry::labelsAndScanner() {
    Fixture fx;
    QWidget goods;
    // Created before the window and never passed to it, so a changed interval shows that a save
    // reaches detectors that already exist.
    ScanDetector scanner(&goods);
    TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    QCOMPARE(form.EdHorniOkrajStitku->text(), QStringLiteral("0"));
    QCOMPARE(form.EdLevyOkrajStitku->text(), QStringLiteral("0"));
    QCOMPARE(form.EdIntervalCtecky->text(), QStringLiteral("30"));
    QCOMPARE(form.EdIntervalCtecky->label()->buddy(), form.EdIntervalCtecky->edit());
    // Both rates get whole numbers so that the save has nothing to say about them and the checks
    // below concern only the label and scanner fields.
    form.EdNizkeDPH->setText(QStringLiteral("12"));
    form.EdVysokeDPH->setText(QStringLiteral("21"));
    form.EdHorniOkrajStitku->setText(QStringLiteral("2"));
    form.EdLevyOkrajStitku->setText(QStringLiteral("3"));
    form.EdIntervalCtecky->setText(QStringLiteral("45"));
    form.Button4->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    BarcodeSettings s = BarcodeSettings::load(fx.dir);
    QCOMPARE(s.topMargin, 2);
    QCOMPARE(s.leftMargin, 3);
    QCOMPARE(s.scanInterval, 45);
    QCOMPARE(scanner.interval(), 45);
    // A second window shows 45, so the value is loaded when a window is built and not just
    // remembered by the first one.
    TFormParametry again(*fx.dm, fx.dialogs, fx.clock, nullptr);
    QCOMPARE(again.EdIntervalCtecky->text(), QStringLiteral("45"));

    // Three ways to be wrong: not a number, one above the top of 0 to 30, and one below the bottom
    // of 5 to 200.
    form.EdHorniOkrajStitku->setText(QStringLiteral("x"));
    form.EdLevyOkrajStitku->setText(QStringLiteral("31"));
    form.EdIntervalCtecky->setText(QStringLiteral("4"));
    fx.dialogs.expectMessage(
        MessageKind::Warning,
        QStringLiteral("Hodnota „x“ v poli „Horní okraj štítků [mm]:“ není celé číslo od 0 do 30, "
                       "program použije 0.\nHodnota „31“ v poli „Levý okraj štítků [mm]:“ není "
                       "celé číslo od 0 do 30, program použije 0.\nHodnota „4“ v poli „Interval "
                       "čtečky [ms]:“ není celé číslo od 5 do 200, program použije 30."));
    form.Button4->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    s = BarcodeSettings::load(fx.dir);
    // The fallback is the default and not the last good value: after 2, 3 and 45 were saved,
    // loading gives 0, 0 and 30.
    QCOMPARE(s.topMargin, 0);
    QCOMPARE(s.leftMargin, 0);
    QCOMPARE(s.scanInterval, 30);
    // The live detector follows the fallback as well, from 45 back to 30.
    QCOMPARE(scanner.interval(), 30);
}

void TestFormParametry::savedRecordLoadsBack() {
    Fixture fx;
    {
        // This window is gone at the end of the block, so the next one can take its values only
        // from what was stored.
        TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
        form.edNazevFirmy->setText(QStringLiteral("Firma"));
        // The leading zero is deliberate: the stored default must still be recognised as the low
        // rate, or radVychNisi would not be checked after loading.
        form.EdNizkeDPH->setText(QStringLiteral("05"));
        form.EdVysokeDPH->setText(QStringLiteral("22"));
        form.radVychNisi->setChecked(true);
        form.EdZpZaokr->button(2)->setChecked(true);
        form.tlUlozit->click();
    }
    TFormParametry again(*fx.dm, fx.dialogs, fx.clock, nullptr);
    QCOMPARE(again.edNazevFirmy->text(), QStringLiteral("Firma"));
    QVERIFY(again.radVychNisi->isChecked());
    QCOMPARE(again.EdZpZaokr->checkedId(), 2);
    // The rounding step was not touched before the save, so it comes back as id 0.
    QCOMPARE(again.EdZaokrNa->checkedId(), 0);
}

void TestFormParametry::chooseDirectory_data() {
    QTest::addColumn<QString>("chosen"); // relative to the temporary folder; "" = cancelled
    QTest::addColumn<QString>("shown");  // expected labCesta, relative; "" = unchanged
    QTest::addColumn<bool>("warned");
    // The window adds the missing slash at the end; the next row checks that one already there is
    // not doubled.
    QTest::newRow("without a slash") << "zalohy"
                                     << "zalohy/" << false;
    QTest::newRow("with a slash") << "zalohy/"
                                  << "zalohy/" << false;
    QTest::newRow("cancelled") << ""
                               << "" << false;
    // The test puts a plain file named "soubor" in the directory, so a folder below it cannot be
    // made. The user is warned and the old path stays.
    QTest::newRow("cannot be created") << "soubor/x"
                                       << "" << true;
}

void TestFormParametry::chooseDirectory() {
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    QFETCH(bool, warned);
    Fixture fx;
    QFile blocker(fx.dir + QStringLiteral("soubor"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    const QString before = form.labCesta->text();
    // The answer of the directory dialog is scripted before the click; a null string plays the
    // part of a cancelled dialog.
    fx.dialogs.expectDirectory(chosen.isEmpty() ? QString() : fx.dir + chosen);
    if (warned)
        fx.dialogs.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Adresář pro zálohy „%1“ neexistuje a nelze jej vytvořit.")
                .arg(fx.dir + chosen));
    form.spVyberAdresar->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // "zalohy" has to show as the full path ending in "zalohy/"; a cancelled or refused choice
    // leaves the text as it was before the click.
    QCOMPARE(form.labCesta->text(), shown.isEmpty() ? before : fx.dir + shown);
    // Kept in the file only by the next save.
    QCOMPARE(BackupSettings::load(fx.dir).archivePath, fx.dir + QStringLiteral("ZALOHA/"));
}

void TestFormParametry::dayCountWhenShown() {
    Fixture fx;
    TFormParametry form(*fx.dm, fx.dialogs, fx.clock, nullptr);
    // The date is written straight into the label, since the count is worked out from its text
    // when the window is shown: from 9 to 16 December is 7 days.
    form.labPoslArch->setText(QStringLiteral("09.12.2026"));
    form.show();
    QCOMPARE(form.labDobaodp->text(), QStringLiteral("(7 d.)"));
    // The count changes only on showing, so the window has to be hidden before the second show can
    // refresh it.
    form.hide();
    // Text that is not a date leaves the count empty, and the earlier "(7 d.)" must not remain.
    form.labPoslArch->setText(QStringLiteral("nikdy"));
    form.show();
    QVERIFY(form.labDobaodp->text().isEmpty());
}

// The tests build real widgets, so they need the full application object that this macro creates.
QTEST_MAIN(TestFormParametry)
#include "test_formparametry.moc"
