/*
 * Tests VrnShell, which starts the program, owns its windows and ends it, together with the
 * clean-up of error markers done at start-up. Each shell test creates an Env with its own
 * temporary folder, places any files it needs there, calls make() and then start(). After that it
 * drives the real login and main windows and checks titles, enabled commands and the files left in
 * the folder. Messages are scripted through env.dialogs and have to be announced before the step
 * that shows them.
 */
#include "access/Passwords.h"
#include "access/ui/FormLogin.h"
#include "app/StartupMarkers.h"
#include "app/ui/FormVRN.h"
#include "app/ui/Shell.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "datamodule/DataModule.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "widgets/Hints.h"
#include "widgets/QtDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

namespace {

// The fixed part of the message. The shell may add the cause after it, so the tests look for this
// text inside the message and do not compare the whole.
const QString kConnectError = QStringLiteral(
    "Nelze připojit datový server!!\n\n1. není spuštěn server\n2. síťový server není "
    "dostupný\n3. není založena databáze VRN");
const QString kConnectRetry =
    QStringLiteral("Server nebyl aktivní, ale již je spuštěn - pokračovat....");

// Holds what a shell needs for one test. Members are destroyed in reverse order of declaration, so
// the shell goes before the pump, clock and dialogs it was given, and the temporary folder goes
// last, after the shell has written its files there.
struct Env {
    QTemporaryDir tmp;
    QString dir = tmp.path() + QLatin1Char('/');
    ScriptedDialogs dialogs;
    FixedClock clock;
    QtEventPump pump;
    std::unique_ptr<VrnShell> shell;
    QStringList steps;

    // Kept apart from construction so that a test can put files or passwords into dir before the
    // shell exists.
    void make() {
        shell = std::make_unique<VrnShell>(dir, dir + QStringLiteral("vrn"), dialogs, clock, pump);
        // Captures this Env, so the callback is good only as long as the Env lives.
        shell->onSplashStep = [this](const QString& s) { steps << s; };
    }
    QString problems() const { return dialogs.problems().join(QLatin1Char('\n')); }
};

// Actions and widgets have no common isEnabled(), so the type is tried first. The argument must be
// one of the two, since the second cast is used without a null check.
bool isOn(QObject* e) {
    if (auto* a = qobject_cast<QAction*>(e))
        return a->isEnabled();
    return qobject_cast<QWidget*>(e)->isEnabled();
}

// Creates an empty file, or empties an existing one. A failed QVERIFY returns from this helper
// only, and the calling test goes on.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void staleMarker_data();
    void staleMarker();
    void startUpInOrder();
    void adminLoginOnEmptyPermissionsEnablesEverything();
    void logInCommandLogsOut();
    void givingUpTheConnectionEndsQuietly();
    void unsavedGridLayoutIsNamed();
};

void TestShell::staleMarker_data() {
    QTest::addColumn<bool>("marker");
    QTest::newRow("ERR.ODE present") << true;
    QTest::newRow("no ERR.ODE") << false;
}

void TestShell::staleMarker() {
    QFETCH(bool, marker);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    if (marker)
        touch(dir + QStringLiteral("ERR.ODE"));
    // Present in both rows, because whether it is deleted depends on ERR.ODE alone.
    touch(dir + QStringLiteral("vrn.err"));
    // The result tells whether a marker was found. With ERR.ODE both files are gone afterwards;
    // without it vrn.err has to survive.
    QCOMPARE(clearStaleErrorMarker(dir, QStringLiteral("/opt/bin/vrn")), marker);
    QVERIFY(!QFile::exists(dir + QStringLiteral("ERR.ODE")));
    QCOMPARE(QFile::exists(dir + QStringLiteral("vrn.err")), !marker);
}

void TestShell::startUpInOrder() {
    Env env;
    // Left there to show that start() does the marker clean-up itself.
    touch(env.dir + QStringLiteral("ERR.ODE"));
    env.make();
    QVERIFY(env.shell->start());
    QVERIFY2(env.problems().isEmpty(), qPrintable(env.problems()));
    QVERIFY(!QFile::exists(env.dir + QStringLiteral("ERR.ODE")));
    const QStringList expected = {"Inicializace datového modulu...",
                                  "Parametry programu...",
                                  "Login...",
                                  "Uživatelé...",
                                  "Práva...",
                                  "Sklad...",
                                  "Kódy...",
                                  "Výběr data...",
                                  "Pokladna...",
                                  "Uzávěrky pokladny...",
                                  "Informační okno...",
                                  "Stav pokladny...",
                                  "Filtrování pokladny...",
                                  "Náhled sestav...",
                                  "Sestavy e-mailem...",
                                  "Sestavy...",
                                  "Zákazníci...",
                                  "Firmy...",
                                  "Smlouvy...",
                                  "Obory firem...",
                                  "Filtr databází...",
                                  "Prohledávač databází...",
                                  "Zálohování dat...",
                                  "Obnova dat...",
                                  "Prodej zboží...",
                                  "Spuštění programu..."};
    // Compares texts, count and order, so a window added to the start-up with its own step needs a
    // line here too.
    QCOMPARE(env.steps, expected);
    QCOMPARE(env.clock.sleptMs(), 2000); // the two waits of the splash window
    // Windows in creation order, the main window first.
    QStringList names;
    for (QWidget* w : env.shell->windows().all())
        names << w->objectName();
    // There are 28 windows but 26 steps: FormVRN, FormAbout, FormFiltrSmluv and FormHistorie have
    // no step of their own, while the first and last steps belong to no window.
    QCOMPARE(names,
             QStringList(
                 {"FormVRN",          "FormAbout",        "FormFiltrSmluv",    "FormParametry",
                  "FormLogin",        "FormUzivatele",    "FormPrava",         "FormSklad",
                  "FormKody",         "FormVybDatum",     "FormPokladna",      "FormUzaverky",
                  "FormInfo",         "FormStavPokladny", "FormFiltrPokladny", "FormNahledSestavy",
                  "formOdesliReport", "FormSestavy",      "FormZakaznici",     "FormFirmy",
                  "FormSmlouvy",      "FormObory",        "FormFiltrDB",       "FormHledacDB",
                  "FormZaloha",       "FormObnova",       "FormProdejZb",      "FormHistorie"}));
    TFormVRN* main = env.shell->mainWindow();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Varnelka průmyslového zboží"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Varnelka zboží..."));
    // The desktop entry the windows belong to, and the icon the package installs in its sizes.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("cz.vrn.Vrn"));
    const QList<QSize> iconSizes{{48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QCOMPARE(main->windowIcon().availableSizes(), iconSizes);
    QCOMPARE(env.shell->loginWindow()->windowIcon().availableSizes(), iconSizes);
    QVERIFY(main->isVisible());
    QVERIFY(env.shell->loginWindow()->isVisible());
    // The login window is open but nobody has logged in yet, which is level 0.
    QCOMPARE(env.shell->loginWindow()->state.level, 0);
    // Before any login only About and Konec are enabled on the tool bar.
    for (QPushButton* b : main->findChildren<QPushButton*>())
        QCOMPARE(b->isEnabled(), b == main->tlOProgramu || b == main->tlKonec);
    QVERIFY(main->mnuKonec->isEnabled());
    QVERIFY(!main->mnuUzivatele->isEnabled());
    // Empty means that no login has taken place; after a log-out the name is "nikdo" instead.
    QCOMPARE(env.shell->dm()->CurrentUserName, QString());
    // Called explicitly because the two files checked next are written while the program ends.
    env.shell->shutdown();
    QVERIFY(QFile::exists(env.dir + QStringLiteral("GridUzivatele.nas")));
    QVERIFY(QFile::exists(env.dir + QStringLiteral("SETUP.INI")));
}

void TestShell::adminLoginOnEmptyPermissionsEnablesEverything() {
    Env env;
    // Stored before the shell is made, in the default password file under the test folder, so that
    // the login below finds it.
    BuiltinPasswords(BuiltinPasswords::defaultPath(env.dir))
        .setPassword(QStringLiteral("Administrátor"), QStringLiteral("admin heslo"));
    env.make();
    QVERIFY(env.shell->start());
    TFormLogin* login = env.shell->loginWindow();
    // findText() gives -1 for a name that is not in the list, which would clear the selection and
    // make the login fail.
    login->Login->setCurrentIndex(login->Login->findText(QStringLiteral("Administrátor")));
    login->Heslo->setText(QStringLiteral("admin heslo"));
    login->tlPrihlas->click();
    QVERIFY2(env.problems().isEmpty(), qPrintable(env.problems()));
    QVERIFY(!login->isVisible());
    TFormVRN* main = env.shell->mainWindow();
    // After a login the title changes from the short start-up text to the long name followed by
    // the user.
    QCOMPARE(main->windowTitle(),
             QStringLiteral("Varnelka průmyslového zboží...            Přihlášen: Administrátor"));
    int guarded = 0;
    for (QObject* e : main->findChildren<QObject*>()) {
        if (!qobject_cast<QPushButton*>(e) && !qobject_cast<QAction*>(e))
            continue;
        // Actions that belong directly to the main window are left out of both the check and the
        // count.
        if (qobject_cast<QAction*>(e) && qobject_cast<QAction*>(e)->parent() == main)
            continue;
        ++guarded;
        QVERIFY2(isOn(e), qPrintable(e->objectName()));
    }
    // Without this the loop would also pass if it found nothing to check.
    QVERIFY(guarded > 30);
    // The test added no permissions itself, so these rows were created by the program during
    // start-up or login.
    QVERIFY(env.shell->dm()->tabPrava->recordCount() > 0);
}

void TestShell::logInCommandLogsOut() {
    Env env;
    env.make();
    QVERIFY(env.shell->start());
    TFormLogin* login = env.shell->loginWindow();
    login->close(); // closed without a login at start-up
    TFormVRN* main = env.shell->mainWindow();
    // Closing the login window without logging in grants nothing, so the button is still disabled
    // and a click would have no effect.
    QVERIFY(!main->tlLogin->isEnabled());
    // Give the log-in command a way in, as an administrator would have it.
    main->tlLogin->setEnabled(true);
    // The command logs out first and only then offers the login window, so the title and user name
    // already say "nikdo" while that window is open.
    main->tlLogin->click();
    QCOMPARE(main->windowTitle(),
             QStringLiteral("Varnelka průmyslového zboží...            Přihlášen: nikdo"));
    QCOMPARE(env.shell->dm()->CurrentUserName, QStringLiteral("nikdo"));
    QVERIFY(login->isVisible());
    // Giving up this second login must not bring back any earlier state.
    login->close();
    QCOMPARE(main->windowTitle(),
             QStringLiteral("Varnelka průmyslového zboží...            Přihlášen: nikdo"));
    // Stricter than at start-up, where tlOProgramu and tlKonec are enabled: after a log-out these
    // two are disabled as well.
    for (QPushButton* b : main->findChildren<QPushButton*>())
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(!main->mnuKonec->isEnabled());
    QVERIFY(main->N1->isEnabled()); // no hint: always enabled
    QVERIFY2(env.problems().isEmpty(), qPrintable(env.problems()));
}

void TestShell::givingUpTheConnectionEndsQuietly() {
    Env env;
    touch(env.dir + QStringLiteral("DATA")); // a file where the database folder should be
    env.make();
    // The fixed words, then the real cause; its detail goes to Error.log.
    env.dialogs
        .expectMessageContaining(MessageKind::Error,
                                 kConnectError + QStringLiteral("\n\nPříčina: Adresář databáze"))
        .expectMessage(MessageKind::Confirmation, kConnectRetry, Yes)
        .expectMessageContaining(MessageKind::Error, kConnectError)
        .expectMessage(MessageKind::Confirmation, kConnectRetry, No);
    // The first attempt fails and Yes starts a second one; that fails too and No ends the start,
    // so start() returns false after two errors and two questions.
    QVERIFY(!env.shell->start());
    QVERIFY2(env.problems().isEmpty(), qPrintable(env.problems()));
    // The connection is made before any window, so giving up leaves no registered window and no
    // main window, and the steps stop after the first.
    QVERIFY(env.shell->windows().all().isEmpty());
    QVERIFY(!env.shell->mainWindow());
    QCOMPARE(env.steps, QStringList({"Inicializace datového modulu..."}));
    // Covers windows outside the shell's own list too, so a splash window left on the screen would
    // be noticed.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QFile log(env.dir + QStringLiteral("Error.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("DATA"));
}

// A layout file that cannot be written is named at the end, once for all grids, with the cause;
// the other grids' layouts are saved.
void TestShell::unsavedGridLayoutIsNamed() {
    Env env;
    // A file cannot be opened for writing under the name of an existing folder, so saving this one
    // layout fails.
    QVERIFY(QDir().mkpath(env.dir + QStringLiteral("GridKasa.nas"))); // a folder in its place
    env.make();
    QVERIFY(env.shell->start());
    // Announced before the shell is destroyed, since the warning appears during that. The number 1
    // counts the files that failed.
    env.dialogs.expectMessageContaining(
        MessageKind::Warning,
        QStringLiteral("Rozložení sloupců tabulek nelze uložit (souborů: 1)."));
    // Destroys the shell without a call to shutdown(), so the saving and the warning must also
    // happen on this way out. It is done here, and not left to the end of the test, so that the
    // results can be checked.
    env.shell.reset();
    QVERIFY2(env.problems().isEmpty(), qPrintable(env.problems()));
    // One failed layout must not stop the saving of the others.
    QVERIFY(QFile::exists(env.dir + QStringLiteral("GridSklad.nas")));
    QFile log(env.dir + QStringLiteral("Error.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The warning gives only the number of files; the name of the failed one is looked for in the
    // log.
    QVERIFY(log.readAll().contains("GridKasa.nas"));
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
