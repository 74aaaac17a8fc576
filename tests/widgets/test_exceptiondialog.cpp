#include "app/ui/VrnApplication.h"
#include "base/Clock.h"
#include "base/CzechText.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/ErrorReport.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "widgets/ExceptionDialog.h"

#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace vrn;

namespace {
// An object whose event handler fails the way a handler without a catch would.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        // Only the User event throws; other events Qt may deliver to the object still get the
        // normal handling.
        if (e->type() == QEvent::User)
            throw Error(QStringLiteral("Tabulka Smlouvy není otevřena"),
                        QStringLiteral("detail X"));
        return QObject::event(e);
    }
};

// The file name is appended directly, so dir must end with a slash. A log that can't be opened
// reads as an empty string, which makes the contains() checks fail.
QString readLog(const QString& dir) {
    QFile f(dir + QStringLiteral("Error.log"));
    return f.open(QIODevice::ReadOnly) ? fromWindows1250(f.readAll()) : QString();
}
} // namespace

class TestExceptionDialog : public QObject {
    Q_OBJECT
private slots:
    void uncaughtErrorIsLoggedAndShown();
    void dialogCopiesAndSends();
    void crashSignalLeavesAReport();
};

void TestExceptionDialog::uncaughtErrorIsLoggedAndShown() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    ScriptedDialogs dialogs;
    FixedClock clock;
    ExceptionHandler handler(dir, dialogs, clock);
    // The cast is unchecked and holds only because main creates a VrnApplication.
    auto* app = static_cast<VrnApplication*>(QCoreApplication::instance());
    app->setExceptionHandler(&handler);
    // The expectation comes first because sendEvent delivers synchronously, so the dialog is asked
    // for before that call returns.
    dialogs.expectModal(QStringLiteral("ExceptionDialog"));
    Thrower t;
    QEvent ev(QEvent::User);
    QCoreApplication::sendEvent(&t, &ev);
    // Detached before the first check: a failing QVERIFY returns at once, and the application
    // would keep a pointer to a handler that is already destroyed.
    app->setExceptionHandler(nullptr);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    const QString log = readLog(dir);
    QVERIFY(log.contains(QStringLiteral("Chyba: Tabulka Smlouvy není otevřena")));
    QVERIFY(log.contains(QStringLiteral("Podrobnosti: detail X")));
    QVERIFY(log.contains(QStringLiteral("05.03.2008 10:00:00")));
    QVERIFY(log.contains(QStringLiteral("Zásobník volání:")));
    QVERIFY(log.contains(QStringLiteral("Načtené moduly:")));
    QVERIFY(log.contains(QStringLiteral("\r\n")));
    // A second error is appended, not written over the first.
    dialogs.expectModal(QStringLiteral("ExceptionDialog"));
    handler.report(QStringLiteral("druhá"), {}, {});
    // One marker comes from the thrown error and one from the direct report() call, so a count of
    // 2 shows that the first entry survived.
    QCOMPARE(readLog(dir).count(QStringLiteral("==== ")), 2);
}

void TestExceptionDialog::dialogCopiesAndSends() {
    ErrorReport r;
    r.message = QStringLiteral("Chybné datum");
    r.time = QDateTime(QDate(2008, 3, 5), QTime(8, 0));
    QString subject, body;
    ExceptionDialog dlg(r, [&](const QString& s, const QString& b) {
        subject = s;
        body = b;
    });
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Varnelka průmyslového zboží - application error"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(&dlg, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), dlg.reportText());
    QVERIFY(dlg.reportText().contains(QStringLiteral("Chybné datum")));
    auto* send = dlg.findChild<QPushButton*>(QStringLiteral("tlOdeslat"));
    QVERIFY(send);
    QCOMPARE(send->text(), QStringLiteral("&Odeslat"));
    send->click();
    QCOMPARE(subject, QStringLiteral("Bugreport aplikace VRN..."));
    QVERIFY(body.startsWith(
        QStringLiteral("Doplňte prosím postup, který vedl k pádu aplikace:\n\n\n\n==== ")));
    QVERIFY(body.endsWith(dlg.reportText()));
}

void TestExceptionDialog::crashSignalLeavesAReport() {
    // This function runs in both processes. In the child the variable is set, and its value is the
    // directory for the log.
    if (qEnvironmentVariableIsSet("VRN_CRASH_CHILD")) {
        installCrashHandler(qEnvironmentVariable("VRN_CRASH_CHILD"));
        std::raise(SIGSEGV);
        return;
    }
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VRN_CRASH_CHILD"), dir);
    child.setProcessEnvironment(env);
    // Passing the function name makes the child run this test alone.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("crashSignalLeavesAReport")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QString log = readLog(dir);
    // SIGSEGV is number 11 on Linux. The stack heading is expected without diacritics here, unlike
    // in the report of an ordinary exception.
    QVERIFY2(log.contains(QStringLiteral("signal 11")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("Zasobnik volani")));
}

int main(int argc, char** argv) {
    VrnApplication app(argc, argv);
    TestExceptionDialog t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_exceptiondialog.moc"
