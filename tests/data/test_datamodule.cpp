/*
 * Runs TDM on a fresh program directory with scripted dialogs, a recording info window and a fixed
 * clock, so that the questions, messages and waits it causes can be checked. Contract numbering is
 * the main subject: the last number is kept in the System table under an exclusive lock, and
 * numbers already used by contracts are skipped. Other tests cover opening, a failed connection,
 * the upgrade of an old cash book and calculated fields. Expected dialogs have to be queued before
 * the call that raises them. The executable also serves as its own worker process, chosen in main.
 */
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/UiHooks.h"
#include "data/SqlDialect.h"
#include "datamodule/DataModule.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEngine.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace vrn;

namespace {

// Asked while the System table cannot be locked, not when a duplicate number is found. The text is
// compared exactly, carriage returns included.
const QString kDuplicateQuestion = QStringLiteral(
    "Nelze zjistit číslo smlouvy!\rJiný klient ji zřejmě nyní zpracovává...\rČekat dál?");
const QString kUpgrade = QStringLiteral(
    "Nejprve je třeba upravit tabulku pokladna přiloženým programem \"UpravDB.exe\"!!!");

// Fixed day, real waits: used by the worker processes.
class WorkerClock final : public Clock {
public:
    // A fixed day keeps the prefix at 050308 even if the run crosses midnight.
    QDateTime now() const override { return QDateTime(QDate(2008, 3, 5), QTime(10, 0)); }
    // The workers compete for a real lock, so their pauses have to take real time.
    void sleep(int ms) override { m_real.sleep(ms); }
    int randomBelow(int bound) override { return m_real.randomBelow(bound); }

private:
    SystemClock m_real;
};

// Prints one number per line. A refused number would be an empty line, which the parent drops, so
// its total of 800 would fall short.
int runWorker(const QString& dir, int count) {
    UnattendedDialogs dialogs(Yes); // the workers must never give up
    RecordingInfoWindow info;
    NullEventPump pump;
    WorkerClock clock;
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i)
        out << dm.NextContractNumber() << '\n';
    return 0;
}

} // namespace

class TestDataModule : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedDialogs m_dialogs;
    RecordingInfoWindow m_info;
    NullEventPump m_pump;
    // init does not reset this clock, so its count of slept time keeps growing and numbering looks
    // at the difference. A test that changes the day makes its own clock.
    FixedClock m_clock{QDateTime(QDate(2008, 3, 5), QTime(10, 0))};

    // The final slash matters, as DATA/ and file names are appended directly.
    QString programDir() const { return m_dir->path() + QLatin1Char('/'); }

    // DMCreate does the opening work, so a test that must set UpgradeProgram first cannot use this
    // helper and builds TDM itself.
    std::unique_ptr<TDM> makeDm() {
        auto dm = std::make_unique<TDM>(programDir(), m_dialogs, m_info, m_pump, m_clock);
        dm->DMCreate();
        return dm;
    }

    static void addContract(TDM& dm, const QString& number) {
        dm.tabSmlouvy->insert();
        dm.tabSmlouvy->field("Cislo_smlouvy").setValue(number);
        dm.tabSmlouvy->post();
    }

    // System holds a single record: an existing one is edited, since a second insert would break
    // the count of 1 that numbering checks.
    static void setLast(TDM& dm, const QString& number) {
        Table& s = *dm.tabSystem;
        if (s.isEmpty())
            s.insert();
        else
            s.edit();
        s.field("Posledni_sml").setValue(number);
        s.post();
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        testengine::prepareProgramDir(programDir());
        m_dialogs.clear();
        m_info = RecordingInfoWindow();
    }

    void opensEveryTableOfAFreshDirectory() {
        auto dm = makeDm();
        QVERIFY(!dm->ConnectFailed);
        QCOMPARE(int(dm->tables().size()), 11);
        for (Table* t : dm->tables())
            QVERIFY2(t->isOpen(), qPrintable(t->name()));
        QCOMPARE(dm->tabKasa->def().object, QStringLiteral("tabKasa"));
        QCOMPARE(dm->tabSmlouvy->indexName(), QStringLiteral("Smlouva"));
        dm->DMDestroy();
        for (Table* t : dm->tables())
            QVERIFY(!t->isOpen());
        QVERIFY(m_dialogs.problems().isEmpty());
    }

    void numbering_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("info");
        // A null last number leaves System without a record, whereas the empty string in the next
        // row stores a record with an empty number.
        QTest::newRow("no System record")
            << QString() << QStringList() << "050308/S001" << QStringList();
        QTest::newRow("empty") << "" << QStringList() << "050308/S001" << QStringList();
        QTest::newRow("earlier day")
            << "040308/S007" << QStringList() << "050308/S001" << QStringList();
        QTest::newRow("009 to 010")
            << "050308/S009" << QStringList() << "050308/S010" << QStringList();
        // The trailing blank is ignored and 41 + 1 is padded to three digits, 042.
        QTest::newRow("short serial, blank")
            << "050308/S41 " << QStringList() << "050308/S042" << QStringList();
        QTest::newRow("duplicate skipped")
            << "050308/S009" << QStringList{"050308/S010"} << "050308/S011"
            << QStringList{"Zjištěno duplicitní číslo smlouvy (050308/S010)- hledám platné...",
                           "Nalezeno neduplicitní číslo smlouvy 050308/S011..."};
        // The contracts are stored in reverse order to show that the search does not depend on it.
        // 010 and 011 are both taken, yet only the first duplicate and the number finally found
        // are announced.
        QTest::newRow("two duplicates")
            << "050308/S009" << QStringList{"050308/S011", "050308/S010"} << "050308/S012"
            << QStringList{"Zjištěno duplicitní číslo smlouvy (050308/S010)- hledám platné...",
                           "Nalezeno neduplicitní číslo smlouvy 050308/S012..."};
    }
    void numbering() {
        QFETCH(QString, last);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QFETCH(QStringList, info);
        auto dm = makeDm();
        if (!last.isNull())
            setLast(*dm, last);
        for (const QString& n : existing)
            addContract(*dm, n);
        const qint64 sleptBefore = m_clock.sleptMs();
        QCOMPARE(dm->NextContractNumber(), expected);
        QCOMPARE(m_info.messages(), info);
        QVERIFY(!m_info.isVisible());
        // Duplicates cost 5 seconds of clock time in total, whether one or two were skipped;
        // without one there is no wait at all.
        QCOMPARE(m_clock.sleptMs() - sleptBefore, info.isEmpty() ? 0 : 5000);
        dm->tabSystem->first();
        QCOMPARE(dm->tabSystem->field("Posledni_sml").asString(), expected);
        QCOMPARE(dm->tabSystem->recordCount(), 1);
        QVERIFY(dm->tabSystem->isOpen());
        // The exclusive mode used for numbering has to be given up again, or other clients would
        // stay shut out.
        QVERIFY(!dm->tabSystem->exclusive());
        QVERIFY(m_dialogs.problems().isEmpty());
    }

    // The serial has three digits: the 1000th number of a day is refused, nothing is stored.
    void numberingEndsAt999_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("issued");
        QTest::addColumn<QStringList>("info");
        QTest::newRow("998, 999, refused")
            << "050308/S998" << QStringList() << QStringList{"050308/S999"} << QStringList();
        // 998 and 999 are both taken and 1000 does not fit, so the search fails after announcing
        // the first duplicate; no second message follows as no number was found.
        QTest::newRow("duplicates run past 999")
            << "050308/S997" << QStringList{"050308/S998", "050308/S999"} << QStringList()
            << QStringList{"Zjištěno duplicitní číslo smlouvy (050308/S998)- hledám platné..."};
    }
    void numberingEndsAt999() {
        QFETCH(QString, last);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, issued);
        QFETCH(QStringList, info);
        FixedClock clock(QDateTime(QDate(2008, 3, 5), QTime(18, 0)));
        TDM dm(programDir(), m_dialogs, m_info, m_pump, clock);
        dm.DMCreate();
        setLast(dm, last);
        for (const QString& n : existing)
            addContract(dm, n);
        for (const QString& n : issued)
            QCOMPARE(dm.NextContractNumber(), n);
        m_dialogs.expectMessage(
            MessageKind::Error,
            QStringLiteral("Nelze přidělit další číslo smlouvy: dnes již byla přidělena všechna "
                           "čísla až po 050308/S999.\rJeden den může mít nejvýše 999 smluv."));
        QCOMPARE(dm.NextContractNumber(), QString());
        m_dialogs.verify();
        QCOMPARE(m_info.messages(), info);
        QVERIFY(!m_info.isVisible());
        dm.tabSystem->first();
        // After a refusal the last number issued stays stored. In the second row that is still
        // 997: numbers merely tried are not recorded.
        QCOMPARE(dm.tabSystem->field("Posledni_sml").asString(),
                 issued.isEmpty() ? last : issued.last());
        QVERIFY(dm.tabSystem->isOpen());
        QVERIFY(!dm.tabSystem->exclusive());
        QCOMPARE(dm.tabSmlouvy->recordCount(), existing.size());
        // Asked again the same day, the answer stays the same; the next day starts at 001.
        m_dialogs.expectMessage(MessageKind::Error,
                                QStringLiteral("Nelze přidělit další číslo smlouvy: dnes již byla "
                                               "přidělena všechna čísla až po 050308/S999.\rJeden "
                                               "den může mít nejvýše 999 smluv."));
        QCOMPARE(dm.NextContractNumber(), QString());
        m_dialogs.verify();
        // With a new date the stored 050308 no longer matches, so the full day before does not
        // block 001.
        clock.set(QDateTime(QDate(2008, 3, 6), QTime(7, 0)));
        QCOMPARE(dm.NextContractNumber(), QStringLiteral("060308/S001"));
    }

    void lockHeldElsewhereAsksAfter101Failures() {
        auto dm = makeDm();
        setLast(*dm, QStringLiteral("050308/S003"));
        Database other(programDir() + QStringLiteral("DATA/"));
        QVERIFY(other.tryLockExclusive(QStringLiteral("System")));
        // Yes starts another round of attempts, which also fails; No ends it with an empty number
        // and System unchanged.
        m_dialogs.expectMessage(MessageKind::Confirmation, kDuplicateQuestion, Yes)
            .expectMessage(MessageKind::Confirmation, kDuplicateQuestion, No);
        QCOMPARE(dm->NextContractNumber(), QString());
        QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join('\n')));
        dm->tabSystem->first();
        QCOMPARE(dm->tabSystem->field("Posledni_sml").asString(), QStringLiteral("050308/S003"));
        QVERIFY(dm->tabSystem->isOpen());
        // Once the other client lets go, numbering works again.
        other.unlockExclusive(QStringLiteral("System"));
        QCOMPARE(dm->NextContractNumber(), QStringLiteral("050308/S004"));
    }

    void twoProcessesShareTheNumbering() {
        // The object is dropped at once; both workers then find a finished database and do not
        // race to create it.
        makeDm(); // creates the database
        const QString self = QCoreApplication::applicationFilePath();
        QProcess a, b;
        // The workers add no contracts, so the duplicate search has nothing to find and uniqueness
        // rests on the lock and the stored last number. Twice 400 stays below the daily limit of
        // 999.
        for (QProcess* p : {&a, &b})
            p->start(self, {QStringLiteral("--worker"), programDir(), QStringLiteral("400")});
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QStringList all =
            QString::fromUtf8(a.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts) +
            QString::fromUtf8(b.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(all.size(), 800);
        QSet<int> serials;
        for (const QString& n : all) {
            QVERIFY2(n.startsWith(QStringLiteral("050308/S")), qPrintable(n));
            // 050308/S is 8 characters long, so mid(8) leaves the digits: 001 gives 1.
            serials.insert(n.mid(8).toInt());
        }
        // 800 distinct values with lowest 1 and highest 800 can only be 1 to 800 without a gap.
        QCOMPARE(serials.size(), 800); // no duplicate
        QCOMPARE(*std::min_element(serials.begin(), serials.end()), 1);
        QCOMPARE(*std::max_element(serials.begin(), serials.end()), 800); // no gap
    }

    void oldCashBookIsUpgraded() {
        {
            Database db(programDir() + QStringLiteral("DATA/"));
            db.execSql("DROP TABLE \"Pokladna\"");
            // The cash book as old versions created it: no VAT field.
            const SqlDialect& d = db.dialect();
            const QString text = d.textColumn();
            // Column types come from the dialect, so the statement suits whichever database the
            // tests run on. %3 is used for all four text columns.
            db.execSql(QStringLiteral("CREATE TABLE \"Pokladna\" (%1, \"Datum_cas\" %2, "
                                      "\"Smlouva\" %3, \"Typ_transakce\" %3, \"Suma\" %4, "
                                      "\"Uzivatel\" %3, \"Poznamka\" %3)")
                           .arg(d.rowIdColumn(), d.columnType(FieldType::DateTime), text,
                                d.columnType(FieldType::Currency)));
            // Currency is stored as a whole number of ten-thousandths: 1000000 is the 100.0 read
            // back at the end.
            db.execSql("INSERT INTO \"Pokladna\" (\"Datum_cas\", \"Typ_transakce\", \"Suma\") "
                       "VALUES (39512.5, 'Tržba', 1000000)");
        }
        // An upgrade program that does nothing: three attempts, then the table stays closed.
        {
            for (int i = 0; i < 3; ++i)
                m_dialogs.expectMessage(MessageKind::Error, kUpgrade);
            TDM dm(programDir(), m_dialogs, m_info, m_pump, m_clock);
            // Exits with 0 but leaves the table as it was, so DMCreate finds the field still
            // lacking after each attempt.
            dm.UpgradeProgram = QStringLiteral("/bin/true");
            dm.DMCreate();
            QVERIFY(!dm.tabKasa->isOpen());
            QVERIFY(dm.tabSmlouvy->isOpen());
            QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join('\n')));
        }
        // The shipped upgrade program adds the field; the old record keeps its amount.
        m_dialogs.expectMessage(MessageKind::Error, kUpgrade);
        // Passed on to the child process through the environment, and unset after DMCreate so that
        // later tests do not see it.
        qputenv("VRN_HOME", programDir().toUtf8());
        TDM dm(programDir(), m_dialogs, m_info, m_pump, m_clock);
        dm.UpgradeProgram = qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/UpravDB");
        dm.DMCreate();
        qunsetenv("VRN_HOME");
        QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join('\n')));
        QVERIFY(dm.tabKasa->isOpen());
        dm.tabKasa->first();
        QCOMPARE(dm.tabKasa->field("Suma").asFloat(), 100.0);
        QCOMPARE(dm.tabKasa->field("DPH").asInteger(), 0);
        QCOMPARE(dm.tabKasa->field("Suma_vc").asFloat(), 100.0);
    }

    void runAndWaitGivesTheExitCode() {
        auto dm = makeDm();
        // The arguments are one string, and the quotes must keep exit 3 together. Split at the
        // blank, the shell would run exit alone and return 0.
        QCOMPARE(dm->RunAndWait(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 3\"")), 3);
        // A program that cannot be started gives 0 as well, without a dialog, so 0 is no proof
        // that it ran.
        QCOMPARE(dm->RunAndWait(programDir() + QStringLiteral("no-such-program"), QString()), 0);
        QVERIFY(m_dialogs.problems().isEmpty());
    }

    void connectionRetryAndGivingUp() {
        // A plain file stands where a directory is needed, so nothing can be created below it,
        // even with root rights.
        QFile blocker(m_dir->path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString connect = QStringLiteral(
            "Nelze připojit datový server!!\n\n1. není spuštěn server\n2. síťový server není "
            "dostupný\n3. není založena databáze VRN");
        const QString retry =
            QStringLiteral("Server nebyl aktivní, ale již je spuštěn - pokračovat....");
        m_dialogs.expectMessageContaining(MessageKind::Error, connect)
            .expectMessage(MessageKind::Confirmation, retry, Yes)
            .expectMessageContaining(MessageKind::Error, connect)
            .expectMessage(MessageKind::Confirmation, retry, No);
        TDM dm(m_dir->path() + QStringLiteral("/file/"), m_dialogs, m_info, m_pump, m_clock);
        dm.DMCreate();
        QVERIFY(dm.ConnectFailed);
        QVERIFY(dm.tables().empty());
        QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join('\n')));
    }

    void contractCalculatedFields_data() {
        QTest::addColumn<QString>("castka");
        QTest::addColumn<QString>("sleva");
        QTest::addColumn<QString>("dph");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("rounding");
        QTest::addColumn<double>("vat");
        QTest::newRow("100 at 19") << "100"
                                   << "0"
                                   << "19" << 100.0 << 119.0 << 0.0 << 19.0;
        // 103.7 x 1.19 = 123.403, which goes down to 123.0 although 123.5 is nearer. The VAT is
        // taken from the rounded total: 123 - 103.7 = 19.3.
        QTest::newRow("103.7 at 19") << "103,7"
                                     << "0"
                                     << "19" << 103.7 << 123.0 << -0.403 << 19.3;
        // The discount is stored as a negative amount and added: 900 - 50 = 850, and 850 x 1.19 =
        // 1011.5 needs no rounding as halves are allowed.
        QTest::newRow("discount") << "900"
                                  << "-50"
                                  << "19" << 850.0 << 1011.5 << 0.0 << 161.5;
        // 1.05 is inexact in binary; the total is still 105 crowns.
        QTest::newRow("100 at 5") << "100"
                                  << "0"
                                  << "5" << 100.0 << 105.0 << 0.0 << 5.0;
        QTest::newRow("no VAT value") << "100"
                                      << ""
                                      << "" << 100.0 << 100.0 << 0.0 << 0.0;
        // A VAT value of -1 marks a cancelled contract: the four amounts are 0 although Castka is
        // 100.
        QTest::newRow("cancelled") << "100"
                                   << "0"
                                   << "-1" << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void contractCalculatedFields() {
        QFETCH(QString, castka);
        QFETCH(QString, sleva);
        QFETCH(QString, dph);
        QFETCH(double, net);
        QFETCH(double, gross);
        QFETCH(double, rounding);
        QFETCH(double, vat);
        auto dm = makeDm();
        Table& t = *dm->tabSmlouvy;
        t.insert();
        t.field("Cislo_smlouvy").setValue("050308/S001");
        t.field("Pocatek").setAsString("03.03.2008 08:00");
        t.field("Konec").setAsString("05.03.2008 14:00");
        t.field("Castka").setAsString(castka);
        t.field("Sleva").setAsString(sleva);
        t.field("DPH").setAsString(dph);
        t.post();
        t.refresh();
        QCOMPARE(t.field("Kon_castka").asFloat(), net);
        QCOMPARE(t.field("Kon_Castka_VC_DPH").asFloat(), gross);
        QVERIFY(qAbs(t.field("Zaokrouhleni").asFloat() - rounding) < 1e-9);
        QVERIFY(qAbs(t.field("Kon_DPH").asFloat() - vat) < 1e-9);
        // From 3 March 08:00 to 5 March 14:00 is 2 days and 6 hours, and 6 / 24 = 0.25.
        QCOMPARE(t.field("Doba_pronajmu").asFloat(), 2.25);
        QCOMPARE(t.field("Doba_pronajmuT").asString(), QStringLiteral("2 dní, 6 hodin a 0 minut"));
        QCOMPARE(t.field("Datum_vyst").displayText(), QStringLiteral("05.03.2008"));
        // The expected text has no thousands separator, so the net amounts in the rows have to
        // stay below 1000.
        QCOMPARE(t.field("Kon_castka").displayText(),
                 QStringLiteral("%1 Kč").arg(QString::number(net, 'f', 2).replace('.', ',')));
    }

    void cashCalculatedFields_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("suma");
        QTest::addColumn<int>("dph");
        QTest::addColumn<QString>("withVat");
        QTest::addColumn<QString>("rounding");
        QTest::addColumn<QString>("vat");
        // The same 123.403 as in the contract test, but here it goes to 123.5: rounding 0.097 and
        // VAT 123.5 - 103.7 = 19.8.
        QTest::newRow("sale") << "Tržba"
                              << "103,7" << 19 << "123,5"
                              << "0,097"
                              << "19,8";
        QTest::newRow("transfer") << "Tržba převod"
                                  << "100" << 19 << "119"
                                  << "0"
                                  << "19";
        // A deposit carries no VAT: the rate of 19 is ignored and the amount passes unchanged.
        QTest::newRow("returned deposit") << "Vrácená kauce"
                                          << "-500" << 19 << "-500"
                                          << "0"
                                          << "0";
        QTest::newRow("deposit in") << "Vklad"
                                    << "1000" << 21 << "1000"
                                    << "0"
                                    << "0";
        // Unknown types leave the three fields empty, not 0; comparing as text keeps the two
        // apart.
        QTest::newRow("other type") << "Oprava"
                                    << "100" << 19 << ""
                                    << ""
                                    << "";
        QTest::newRow("case matters") << "tržba"
                                      << "100" << 19 << ""
                                      << ""
                                      << "";
    }
    void cashCalculatedFields() {
        QFETCH(QString, type);
        QFETCH(QString, suma);
        QFETCH(int, dph);
        QFETCH(QString, withVat);
        QFETCH(QString, rounding);
        QFETCH(QString, vat);
        auto dm = makeDm();
        Table& t = *dm->tabKasa;
        t.insert();
        t.field("Datum_cas").setAsString("05.03.2008 10:00");
        t.field("Typ_transakce").setValue(type);
        t.field("Suma").setAsString(suma);
        t.field("DPH").setValue(dph);
        t.post();
        t.first();
        QCOMPARE(t.field("Suma_vc").asString(), withVat);
        QCOMPARE(t.field("Zaokr").asString(), rounding);
        QCOMPARE(t.field("Castka_DPH").asString(), vat);
    }
};

int main(int argc, char** argv) {
    // Tested before QTest sees the arguments, as it would not know --worker. The 4 are the program
    // name, the switch, the directory and how many numbers to draw.
    if (argc == 4 && std::strcmp(argv[1], "--worker") == 0) {
        QCoreApplication app(argc, argv);
        return runWorker(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt());
    }
    QCoreApplication app(argc, argv);
    TestDataModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_datamodule.moc"
