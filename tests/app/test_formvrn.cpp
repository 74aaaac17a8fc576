/*
 * Tests the main window TFormVRN: the starting state of its buttons and menu items, its hints, the
 * closing sequence, the owner-drawn menu and the search for the manual. The window gets its
 * dialogs from ScriptedDialogs, where a test first states the message it expects and the answer to
 * give, then runs the command and looks at problems(). Other behaviour is observed through the
 * window's public hooks, such as closeSteps, reportError, beforeContracts and openUrl, which the
 * tests fill with small recording functions. These must be set before the command that uses them
 * is run.
 */
#include "app/ui/FormVRN.h"
#include "base/Dialogs.h"
#include "contracts/ContractsFixture.h"
#include "support/ScriptedDialogs.h"
#include "widgets/AppWindows.h"
#include "widgets/Hints.h"
#include "widgets/MenuDrawing.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

class TestFormVRN : public QObject {
    Q_OBJECT
private slots:
    void initialStates_data();
    void initialStates();
    void captionsAndHintsOfTheToolBar();
    void closeQueryCancelledKeepsRunning();
    void closeQueryAcceptedRunsStepsInOrder();
    void closeStepErrorKeepsTheProgramRunning();
    void contractsButtonRunsItsFilterResetFirst();
    void commandsOfMissingWindowsDoNothing();
    void menuMeasure();
    void menuDrawing_data();
    void menuDrawing();
    void manualLookup_data();
    void manualLookup();
};

void TestFormVRN::initialStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    // Commands that stay disabled in a newly built window, before anything has granted access to
    // them.
    const char* disabled[] = {"tlLogin",      "tlKody",       "tlSklad",      "tlPokladna",
                              "tlProdej",     "tlZakaznici",  "tlFirmy",      "tlSmlouvy",
                              "tlZaloha",     "tlObnova",     "mnuPrihlasUz", "N3",
                              "mnuUzivatele", "mnuPrava",     "N4",           "Nastavenprogramu1",
                              "Kdy1",         "Sklad2",       "Zkaznci2",     "Firmy1",
                              "Seznamsmluv1", "mnuZalohaDat", "mnuObnovaDat"};
    const char* enabled[] = {
        "tlOProgramu",      "tlKonec",  "N1",      "mnuKonec", "Oborypsobnostifirem1",
        "Pokladna2",        "Uzvrky1",  "N5",      "Prodej1",  "N6",
        "mnuVyber",         "mnuVklad", "Npovda2", "N2",       "Oprogramu1",
        "Odatabzovmstroji1"};
    // The object name is also the row name, so a failing row says at once which control is wrong.
    for (const char* n : disabled)
        QTest::newRow(n) << QString::fromLatin1(n) << false;
    for (const char* n : enabled)
        QTest::newRow(n) << QString::fromLatin1(n) << true;
}

void TestFormVRN::initialStates() {
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    ScriptedDialogs dialogs;
    AppWindows windows;
    TFormVRN form(QStringLiteral("/tmp/"), dialogs, windows);
    QCOMPARE(form.windowTitle(), QStringLiteral("Varnelka zboží..."));
    QCOMPARE(hintOf(&form), QStringLiteral("Hlavní formulář aplikace"));
    // A name is looked up among the buttons first and then among the actions, so one table serves
    // the tool bar and the menus. The button branch returns early because the checks below concern
    // actions.
    if (auto* b = form.findChild<QPushButton*>(name)) {
        QCOMPARE(b->isEnabled(), enabled);
        QCOMPARE(b->size(), QSize(55, 30));
        return;
    }
    auto* a = form.findChild<QAction*>(name);
    // A name found neither as a button nor as an action fails here, before the pointer is used.
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->isEnabled(), enabled);
    // Of the names in the table only N1 to N6 are two characters long and start with N; longer
    // ones such as Npovda2 are ordinary items and skip these checks.
    if (name.startsWith(QLatin1Char('N')) && name.size() == 2) {
        QVERIFY(a->isSeparator());
        QVERIFY(hintOf(a).isEmpty());
    }
}

void TestFormVRN::captionsAndHintsOfTheToolBar() {
    ScriptedDialogs dialogs;
    AppWindows windows;
    TFormVRN form(QStringLiteral("/tmp/"), dialogs, windows);
    // Button and menu item that do the same thing share the hint, hence one permission row.
    QCOMPARE(hintOf(form.tlSmlouvy), hintOf(form.Seznamsmluv1));
    QCOMPARE(hintOf(form.tlLogin), hintOf(form.mnuPrihlasUz));
    QCOMPARE(form.tlPokladna->toolTip(),
             QStringLiteral("Pokladní transakce (vklad, výběr, prohlížení pokladny....)."));
    QCOMPARE(form.tlOProgramu->text(), QStringLiteral("About..."));
    QCOMPARE(form.mnuKonec->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    // Only the help menu header carries a hint.
    QCOMPARE(hintOf(form.mnuNapoveda->menuAction()),
             QStringLiteral("Zobrazení nápovědy k programu..."));
    QVERIFY(hintOf(form.mnuSoubor->menuAction()).isEmpty());
    QVERIFY(hintOf(form.Odatabzovmstroji1).contains(QStringLiteral("SQLite")));
    QVERIFY(form.tlKonec->parentWidget() == form.prPanel);
    QVERIFY(form.tlLogin->parentWidget() == form.PanelTlacitek);
    // The right panel stays at the right end whatever the width.
    form.show();
    // The window is resized after it is shown, so the check below sees the layout at a width other
    // than the starting one.
    form.resize(1200, form.height());
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // QRect::right() is the last column inside the rectangle. In a central widget 1200 wide it
    // must be 1197, which leaves columns 1198 and 1199 free as a margin.
    QCOMPARE(form.prPanel->geometry().right(), form.centralWidget()->width() - 3);
}

void TestFormVRN::closeQueryCancelledKeepsRunning() {
    ScriptedDialogs dialogs;
    AppWindows windows;
    TFormVRN form(QStringLiteral("/tmp/"), dialogs, windows);
    int steps = 0;
    // Counts runs of the close steps; after Cancel it has to be still zero, since the steps belong
    // to an accepted close.
    form.closeSteps.push_back([&] { ++steps; });
    form.show();
    dialogs.expectMessage(MessageKind::Confirmation,
                          QStringLiteral("Chcete opravdu ukočit program VRN?"), Cancel);
    // The three closing tests each start differently, by this button handler, by the menu action
    // and by close(), and each has to reach the same question.
    form.tlKonecClick();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(form.isVisible());
    QCOMPARE(steps, 0);
}

void TestFormVRN::closeQueryAcceptedRunsStepsInOrder() {
    ScriptedDialogs dialogs;
    AppWindows windows;
    TFormVRN form(QStringLiteral("/tmp/"), dialogs, windows);
    QStringList order;
    // Each step adds its own word, so the list compared at the end proves both that the steps ran
    // and in which order.
    form.closeSteps.push_back([&] { order << "full"; });
    form.closeSteps.push_back([&] { order << "exit"; });
    form.show();
    dialogs.expectMessage(MessageKind::Confirmation,
                          QStringLiteral("Chcete opravdu ukočit program VRN?"), Ok);
    form.mnuKonec->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(!form.isVisible());
    QCOMPARE(order, QStringList({"full", "exit"}));
}

void TestFormVRN::closeStepErrorKeepsTheProgramRunning() {
    ScriptedDialogs dialogs;
    AppWindows windows;
    TFormVRN form(QStringLiteral("/tmp/"), dialogs, windows);
    bool reported = false;
    bool secondRan = false;
    // The first step fails after the user has already agreed to close. The error must cancel the
    // close and keep the second step from running.
    form.closeSteps.push_back([] { throw std::runtime_error("'x' is not a valid date"); });
    form.closeSteps.push_back([&] { secondRan = true; });
    form.reportError = [&] {
        try {
            // Rethrows the exception being handled in order to inspect it. This works only while a
            // handler is active, so the window has to call reportError from inside its catch
            // block; called elsewhere, a bare throw ends the program.
            throw;
        } catch (const std::exception& e) {
            reported = QByteArray(e.what()).contains("valid date");
        }
    };
    form.show();
    dialogs.expectMessage(MessageKind::Confirmation,
                          QStringLiteral("Chcete opravdu ukočit program VRN?"), Ok);
    form.close();
    QVERIFY(dialogs.problems().isEmpty());
    QVERIFY(form.isVisible());
    QVERIFY(reported);
    QVERIFY(!secondRan);
}

void TestFormVRN::contractsButtonRunsItsFilterResetFirst() {
    ContractsFixture fx;
    TFormVRN form(fx.dir, fx.dialogs, fx.windows);
    // Starts as true so that the test also fails if the hook is never called.
    bool visibleWhenReset = true;
    form.beforeContracts = [&] { visibleWhenReset = fx.w->isVisible(); };
    form.tlSmlouvyClick();
    // The reset hook must run while fx.w is still hidden, so that the window does not appear with
    // the old filter.
    QVERIFY(!visibleWhenReset);
    QVERIFY(fx.w->isVisible());
}

void TestFormVRN::commandsOfMissingWindowsDoNothing() {
    ScriptedDialogs dialogs; // any dialog would be a problem
    AppWindows windows;
    TFormVRN form(QStringLiteral("/tmp/"), dialogs, windows);
    // No window has been registered in windows, so each of these handlers finds nothing to open
    // and has to return without a crash or a message.
    form.tlKodyClick();
    form.tlProdejClick();
    form.mnuVyberClick();
    form.tlOProgramuClick();
    QVERIFY(dialogs.problems().isEmpty());
}

void TestFormVRN::menuMeasure() {
    // The caption "-" marks a separator, which gets a height of 10 in place of 30; the width is
    // 330 for both.
    QCOMPARE(mnuKonecMeasureItem(QStringLiteral("-")), QSize(330, 10));
    QCOMPARE(mnuKonecMeasureItem(QStringLiteral("Konec")), QSize(330, 30));
    // The real menu takes those sizes.
    ScriptedDialogs dialogs;
    AppWindows windows;
    TFormVRN form(QStringLiteral("/tmp/"), dialogs, windows);
    // Polishing and sizing the menu lets its items be measured without opening it on the screen.
    form.mnuSoubor->ensurePolished();
    form.mnuSoubor->adjustSize();
    QCOMPARE(form.mnuSoubor->actionGeometry(form.mnuPrihlasUz).size(), QSize(330, 30));
    QCOMPARE(form.mnuSoubor->actionGeometry(form.N3).height(), 10);
}

void TestFormVRN::menuDrawing_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<QColor>("at100x25");
    // The colour is the one expected right of the band; a separator keeps the plain background
    // around its line.
    QTest::newRow("plain") << false << false << QColor(231, 228, 220);
    QTest::newRow("selected") << true << false << QColor(255, 255, 136);
    QTest::newRow("separator") << false << true << QColor(231, 228, 220);
}

void TestFormVRN::menuDrawing() {
    QFETCH(bool, selected);
    QFETCH(bool, separator);
    QFETCH(QColor, at100x25);
    QImage img(330, 30, QImage::Format_RGB32);
    // White differs from each expected colour, so a pixel the drawing code missed is noticed.
    img.fill(Qt::white);
    QPainter p(&img);
    MenuItemLook look;
    look.caption = separator ? QStringLiteral("-") : QStringLiteral("Ko&nec");
    look.hint = separator ? QString() : QStringLiteral("Ukončení programu VRN");
    look.selected = selected;
    look.itemsInMenu = 8;
    // The item rectangle has the height that mnuKonecMeasureItem() gives for the same kind of
    // item, 10 for a separator and 30 otherwise.
    mnuKonecDrawItem(p, look, QRect(0, 0, 330, separator ? 10 : 30));
    p.end();
    // Band along the left: outline at x=1, fill inside.
    QCOMPARE(img.pixelColor(1, 5), QColor(143, 158, 184));
    QCOMPARE(img.pixelColor(10, 5), QColor(219, 224, 232));
    // Right of the band and below the texts: the background or the selection.
    QCOMPARE(img.pixelColor(300, 27 - (separator ? 20 : 0)), at100x25);
    if (selected)
        QCOMPARE(img.pixelColor(30, 15), QColor(255, 170, 136)); // selection outline
    // The separator line runs through the middle of the item, at y 5 of 10.
    if (separator)
        QCOMPARE(img.pixelColor(100, 5), QColor(Qt::gray));
}

void TestFormVRN::manualLookup_data() {
    QTest::addColumn<bool>("beside");    // Návod/Návod.pdf in the program directory
    QTest::addColumn<bool>("installed"); // the installed copy
    QTest::addColumn<QString>("opens");  // which copy is opened: "beside", "installed" or none
    QTest::newRow("beside wins over installed") << true << true << "beside";
    QTest::newRow("beside alone") << true << false << "beside";
    QTest::newRow("installed when none beside") << false << true << "installed";
    QTest::newRow("neither: told so") << false << false << "";
}

void TestFormVRN::manualLookup() {
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, opens);
    QTemporaryDir tmp;
    const QString programDir = tmp.filePath(QStringLiteral("program")) + QLatin1Char('/');
    const QString besideFile = programDir + QStringLiteral("Návod/Návod.pdf");
    const QString installedFile = tmp.filePath(QStringLiteral("share/vrn/Návod/Návod.pdf"));
    // Only the program directory is made here; the Návod folder below it appears later, either
    // with a real file or with a folder in the file's place.
    QVERIFY(QDir().mkpath(programDir));
    // A folder of the manual's name is no manual.
    if (!beside)
        QVERIFY(QDir().mkpath(besideFile));
    // An empty string stands for a copy that this row does not have, and the loop skips it.
    for (const QString& f :
         {beside ? besideFile : QString(), installed ? installedFile : QString()}) {
        if (f.isEmpty())
            continue;
        QVERIFY(QDir().mkpath(QFileInfo(f).path()));
        QFile pdf(f);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }

    ScriptedDialogs dialogs;
    AppWindows windows;
    TFormVRN form(programDir, dialogs, windows);
    // The build points the lookup at the installation's data folder.
    QVERIFY(QDir::isAbsolutePath(form.installedManual));
    QVERIFY(form.installedManual.endsWith(QStringLiteral("/vrn/Návod/Návod.pdf")));
    form.installedManual = installedFile;
    QList<QUrl> opened;
    // Records the address instead of opening a viewer.
    form.openUrl = [&](const QUrl& u) { opened << u; };
    const QString expected = opens == QStringLiteral("beside")      ? besideFile
                             : opens == QStringLiteral("installed") ? installedFile
                                                                    : QString();
    // The message is expected only when neither copy exists, and it has to list both searched
    // paths, the one beside the program first.
    if (expected.isEmpty())
        dialogs.expectMessage(MessageKind::Warning,
                              QStringLiteral("Návod k programu není nainstalován.\n\n"
                                             "Program ho hledal v souborech:\n%1\n%2")
                                  .arg(besideFile, installedFile));
    form.Npovda2->trigger();
    dialogs.verify();
    // manualPath() must agree with what the command opened, and is empty when no manual was found.
    QCOMPARE(form.manualPath(), expected);
    // Comparing the whole list also catches a manual opened twice, or one opened along with the
    // warning.
    QCOMPARE(opened,
             expected.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(expected)});
}

QTEST_MAIN(TestFormVRN)
#include "test_formvrn.moc"
