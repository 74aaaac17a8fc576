/*
 * Checks who may log in, from the bare functions up to the login window. loginList and checkLogin
 * are called directly with the user table and the store of built-in accounts, fx.builtin;
 * checkLogin reports the level and the full name through a LoginState. The window tests put
 * TFormLogin on the same data, replace its hooks askNewPassword and onClosed with lambdas, and
 * follow a click on the login button to the messages, the main window's title and the level handed
 * to onClosed. Expected messages have to be registered with fx.dialogs before the click that
 * brings them up.
 */
#include "Fixture.h"

#include "access/Login.h"
#include "access/ui/FormLogin.h"
#include "widgets/QtDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace vrn;

namespace {
const QString kWrong = QStringLiteral("Zadané heslo není správné!\r\rOpakujte zadání!");

// findText gives -1 for a login that is not in the list, which leaves nothing chosen instead of
// failing here.
void choose(TFormLogin& f, const QString& login) {
    f.Login->setCurrentIndex(f.Login->findText(login));
}
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void listHoldsTableUsersAndBuiltinsSorted();
    void passwordsCompareExactly_data();
    void passwordsCompareExactly();
    void builtinAccountIsCheckedFirst();
    void firstOfDuplicateLoginsWins();
    void plainPasswordOfOlderDataIsReplacedByItsHash();
    void firstBuiltinLoginSetsThePassword_data();
    void firstBuiltinLoginSetsThePassword();
    void serviceAccountWithoutPasswordIsLocked_data();
    void serviceAccountWithoutPasswordIsLocked();
    void mismatchedNewPasswordsAreRefused();
    void newPasswordDialogFitsItsTexts_data();
    void newPasswordDialogFitsItsTexts();
    void windowFlow();
};

// The order ignores case and places č near c. By character codes the list would run Administrátor,
// KVB, adam, novak, čermák.
void TestLogin::listHoldsTableUsersAndBuiltinsSorted() {
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "x", 50);
    fx.addUser("Eva", "Čermáková", "čermák", "x", 50);
    fx.addUser("Petr", "Adam", "adam", "x", 50);
    QCOMPARE(loginList(fx.dm->tabUzivatele),
             QStringList({"adam", "Administrátor", "čermák", "KVB", "novak"}));
    // Without a user table the list still offers the two built-in accounts.
    QCOMPARE(loginList(nullptr), QStringList({"Administrátor", "KVB"}));
}

void TestLogin::passwordsCompareExactly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::newRow("exact") << "Tajne 1" << true;
    QTest::newRow("case differs") << "tajne 1" << false;
    QTest::newRow("trailing blank") << "Tajne 1 " << false;
    QTest::newRow("blank missing") << "Tajne1" << false;
    QTest::newRow("empty") << "" << false;
}

// Each typed text is tried on a table user and on the built-in administrator, because their
// passwords are kept in two different places but have to be compared by the same rule.
void TestLogin::passwordsCompareExactly() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "Tajne 1", 50);
    QVERIFY(fx.builtin.setPassword(kAdminLogin, QStringLiteral("Tajne 1")));
    for (const QString& login : {QStringLiteral("novak"), kAdminLogin}) {
        LoginState s;
        const LoginResult r = checkLogin(login, typed, fx.dm->tabUzivatele, fx.builtin, s);
        QCOMPARE(r, ok ? LoginResult::Success : LoginResult::WrongPassword);
    }
}

// A table user may bear the name of a built-in account and even have level 999. The name must
// still reach the built-in account alone, so the table's password is refused and the level comes
// out as 100 or 101.
void TestLogin::builtinAccountIsCheckedFirst() {
    Fixture fx;
    fx.addUser("Falešný", "Admin", kAdminLogin, "tabulka", 999);
    fx.addUser("Jiný", "Servis", kServiceLogin, "tabulka", 999);
    QVERIFY(fx.builtin.setPassword(kAdminLogin, QStringLiteral("spravne")));
    QVERIFY(fx.builtin.setPassword(kServiceLogin, QStringLiteral("servis")));
    LoginState s;
    // The table's password is correct for the table user, so any fallback to the table after the
    // built-in check would show here as Success.
    QCOMPARE(checkLogin(kAdminLogin, "tabulka", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::WrongPassword);
    QCOMPARE(checkLogin(kServiceLogin, "tabulka", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::WrongPassword);
    QCOMPARE(checkLogin(kAdminLogin, "spravne", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::Success);
    QCOMPARE(s.level, 100);
    QCOMPARE(s.fullName, QStringLiteral("Administrátor"));
    QCOMPARE(checkLogin(kServiceLogin, "servis", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::Success);
    QCOMPARE(s.level, 101);
    QCOMPARE(s.fullName, QStringLiteral("KVB Administrátor"));
    // Only hashes lie in the file, and only its owner may read it.
    QFile f(fx.builtin.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains("spravne") && !bytes.contains("servis"));
    QVERIFY(bytes.contains("$argon2id$"));
    QCOMPARE(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

// Two users share one login and only the first in index order counts. They are added in the
// opposite order, so a search by order of insertion would meet Zeman first and fail the test.
void TestLogin::firstOfDuplicateLoginsWins() {
    Fixture fx;
    // Index "Jmeno" orders by surname: Adam comes before Zeman.
    fx.addUser("Karel", "Zeman", "pokladna", "druhy", 20);
    fx.addUser("Jana", "Adam", "pokladna", "prvni", 70);
    LoginState s;
    // This is the right password of the second user. It is refused because the search stops at the
    // first matching login and does not try the next record.
    QCOMPARE(checkLogin("pokladna", "druhy", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::WrongPassword);
    QCOMPARE(checkLogin("pokladna", "prvni", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::Success);
    QCOMPARE(s.fullName, QStringLiteral("Jana Adam"));
    QCOMPARE(s.level, 70);
    // The login is compared case-sensitively.
    QCOMPARE(checkLogin("Pokladna", "prvni", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::NoSuchLogin);
}

// The password starts out as plain text. A wrong try must fail even then, with case counting; the
// first right one logs in and puts the hash in the text's place; and the same password must go on
// working against that hash.
void TestLogin::plainPasswordOfOlderDataIsReplacedByItsHash() {
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "stare", 50, true);
    LoginState s;
    QCOMPARE(checkLogin("novak", "Stare", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::WrongPassword);
    QCOMPARE(checkLogin("novak", "stare", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::Success);
    // checkLogin works on this same table, so it is positioned anew before the field is read.
    fx.dm->tabUzivatele->first();
    const QString stored = fx.dm->tabUzivatele->field(QStringLiteral("Heslo")).asString();
    QVERIFY(looksLikePasswordHash(stored));
    QCOMPARE(checkLogin("novak", "stare", fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::Success);
}

void TestLogin::firstBuiltinLoginSetsThePassword_data() {
    // What the first administrator answers when asked for the service account's password too.
    QTest::addColumn<bool>("giveServicePassword");
    QTest::newRow("both passwords") << true;
    QTest::newRow("service account left for later") << false;
}

// Logging in to an administrator account without a password sets one instead of comparing. The
// window then asks for the service account's password too, and that answer may not affect the
// administrator's own login: the level is 100 in both rows.
void TestLogin::firstBuiltinLoginSetsThePassword() {
    QFETCH(bool, giveServicePassword);
    Fixture fx;
    QWidget main;
    TFormLogin form(*fx.dm, fx.dialogs, fx.pump, fx.builtin, &main);
    // This is not a level the test expects from the window, so it shows that onClosed was never
    // called.
    int closedWith = -99;
    form.onClosed = [&](int level) { closedWith = level; };
    QStringList asked;
    form.askNewPassword = [&](const QString& account, QString& a, QString& b) {
        asked << account;
        if (account == kServiceLogin) {
            a = b = QStringLiteral("servis 1");
            // Both texts are filled in even when false is returned, so the second row also proves
            // that the entries of a cancelled question are ignored.
            return giveServicePassword;
        }
        a = b = QStringLiteral("nove Heslo");
        return true;
    };
    form.show();
    choose(form, kAdminLogin);
    fx.dialogs
        .expectMessage(
            MessageKind::Information,
            QStringLiteral("Účet \"Administrátor\" zatím nemá heslo.\nZadejte nové heslo dvakrát."))
        .expectMessage(MessageKind::Information,
                       QStringLiteral("Zadejte také heslo servisního účtu \"KVB\".\nBez hesla "
                                      "zůstane účet zamčený; heslo mu lze nastavit i později v "
                                      "okně \"Nastavení uživatelů\"."));
    form.tlPrihlasClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(asked, QStringList({kAdminLogin, kServiceLogin}));
    QCOMPARE(closedWith, 100);
    QVERIFY(fx.builtin.check(kAdminLogin, QStringLiteral("nove Heslo")));
    QCOMPARE(fx.builtin.hasPassword(kServiceLogin), giveServicePassword);
    QCOMPARE(main.windowTitle(),
             QStringLiteral("Varnelka průmyslového zboží...            Přihlášen: Administrátor"));
    QCOMPARE(fx.dm->CurrentUserName, QStringLiteral("Administrátor"));
    LoginState s;
    // Without a password the service account answers Locked and not WrongPassword, although a text
    // was typed.
    QCOMPARE(
        checkLogin(kServiceLogin, QStringLiteral("servis 1"), fx.dm->tabUzivatele, fx.builtin, s),
        giveServicePassword ? LoginResult::Success : LoginResult::Locked);
}

void TestLogin::serviceAccountWithoutPasswordIsLocked_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("anything") << "cokoli";
    QTest::newRow("the administrator's password") << "spravce 1";
    QTest::newRow("blank") << " ";
}

// As long as the service account has no password of its own, nothing typed may open it, not even
// the administrator's password, and trying may not set one. The same text goes through checkLogin
// first and then through the window.
void TestLogin::serviceAccountWithoutPasswordIsLocked() {
    QFETCH(QString, typed);
    Fixture fx;
    QVERIFY(fx.builtin.setPassword(kAdminLogin, QStringLiteral("spravce 1")));
    // The account file is compared byte for byte at the end, so an attempt that changed anything
    // in it would show. It is closed in between so that the same QFile can be opened again.
    QFile file(fx.builtin.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    LoginState s;
    QCOMPARE(checkLogin(kServiceLogin, typed, fx.dm->tabUzivatele, fx.builtin, s),
             LoginResult::Locked);
    QCOMPARE(s.level, 0);

    QWidget main;
    TFormLogin form(*fx.dm, fx.dialogs, fx.pump, fx.builtin, &main);
    QList<int> closed;
    form.onClosed = [&](int level) { closed << level; };
    bool asked = false;
    form.askNewPassword = [&](const QString&, QString& a, QString& b) {
        // The hook would agree and hand over the typed text, so a window that wrongly asked for a
        // new password would get one and fail the checks below.
        asked = true;
        a = b = typed;
        return true;
    };
    form.show();
    choose(form, kServiceLogin);
    form.Heslo->setText(typed);
    fx.dialogs.expectMessage(
        MessageKind::Error,
        QStringLiteral("Účet \"KVB\" zatím nemá heslo, a proto je zamčený.\nHeslo mu nastaví "
                       "uživatel s právy správce v okně \"Nastavení uživatelů\" tlačítkem "
                       "\"Heslo účtu KVB...\"."));
    form.tlPrihlasClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(!asked);
    QVERIFY(form.isVisible());
    QVERIFY(form.Heslo->text().isEmpty());
    QVERIFY(closed.isEmpty());
    QCOMPARE(form.state.level, 0);
    QVERIFY(main.windowTitle().isEmpty());
    QVERIFY(!fx.builtin.hasPassword(kServiceLogin));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Two different entries are refused with a message, the window stays open for another try, and
// neither built-in account gets a password. The question for the service account does not come up,
// as the administrator's password was not set.
void TestLogin::mismatchedNewPasswordsAreRefused() {
    Fixture fx;
    TFormLogin form(*fx.dm, fx.dialogs, fx.pump, fx.builtin, nullptr);
    form.askNewPassword = [](const QString&, QString& a, QString& b) {
        a = QStringLiteral("jedno");
        b = QStringLiteral("druhe");
        return true;
    };
    form.show();
    choose(form, kAdminLogin);
    fx.dialogs
        .expectMessage(
            MessageKind::Information,
            QStringLiteral("Účet \"Administrátor\" zatím nemá heslo.\nZadejte nové heslo dvakrát."))
        .expectMessage(MessageKind::Error,
                       QStringLiteral("Zadaná hesla se neshodují!\r\rOpakujte zadání!"));
    form.tlPrihlasClick();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(form.isVisible());
    QVERIFY(!fx.builtin.hasPassword(kAdminLogin));
    QVERIFY(!fx.builtin.hasPassword(kServiceLogin));
}

void TestLogin::newPasswordDialogFitsItsTexts_data() {
    QTest::addColumn<QString>("account");
    QTest::newRow("administrator") << kAdminLogin;
    QTest::newRow("service") << kServiceLogin;
}

// Runs the real password dialog, with QtDialogs instead of the scripted dialogs, and measures
// whether its title and labels fit. The hook is left as the window made it, because it is what
// opens the dialog.
void TestLogin::newPasswordDialogFitsItsTexts() {
    QFETCH(QString, account);
    Fixture fx;
    QtDialogs real;
    TFormLogin form(*fx.dm, real, fx.pump, fx.builtin, nullptr);
    QString title;
    int width = 0;
    int titleWidth = 0;
    QStringList cut;
    // askNewPassword blocks until the dialog is closed, so the measuring has to be queued
    // beforehand. The timer fires as soon as the dialog's own event loop runs.
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        // If no dialog is open, nothing is recorded and the comparison of the title below fails.
        if (!dlg)
            return;
        title = dlg->windowTitle();
        width = dlg->width();
        QFont bold = dlg->font();
        bold.setBold(true); // title bars commonly use a bold face
        // The title, the window icon and the title bar's buttons.
        titleWidth = QFontMetrics(bold).horizontalAdvance(title) + 3 * dlg->fontMetrics().height();
        // A label narrower than its size hint does not show its whole text. The texts are
        // collected so that a failure can name them.
        for (auto* label : dlg->findChildren<QLabel*>())
            if (label->width() < label->sizeHint().width())
                cut.append(label->text());
        // Ends the blocking call, which must then return false because no password was given.
        dlg->close();
    });
    QString first, second;
    QVERIFY(!form.askNewPassword(account, first, second));
    QCOMPARE(title, QStringLiteral("Nové heslo účtu ") + account);
    QVERIFY2(width >= titleWidth, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleWidth)));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", ")));
}

// Follows one window through several uses: nothing chosen, a wrong password, the right one, and a
// second showing that is closed without a login. The list collects every reported level, so a call
// too many would be noticed as well.
void TestLogin::windowFlow() {
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "heslo", 50);
    QWidget main;
    TFormLogin form(*fx.dm, fx.dialogs, fx.pump, fx.builtin, &main);
    QList<int> closed;
    form.onClosed = [&](int level) { closed << level; };
    // Set to something show() has to overwrite; otherwise the 0 checked below could simply be the
    // starting value.
    form.state.level = -1;
    form.show();
    QCOMPARE(form.state.level, 0); // showing resets the level
    QCOMPARE(form.Login->currentIndex(), -1);
    QCOMPARE(form.Heslo->echoMode(), QLineEdit::Password);
    // Nothing chosen: the button does nothing.
    form.tlPrihlas->click();
    QVERIFY(form.isVisible());
    // Choosing a login empties the password field.
    form.Heslo->setText(QStringLiteral("zbytek"));
    choose(form, "novak");
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the signal is sent by hand.
    emit form.Login->activated(form.Login->currentIndex());
    QVERIFY(form.Heslo->text().isEmpty());
    // Wrong password: message, emptied field, window stays.
    form.Heslo->setText(QStringLiteral("spatne"));
    fx.dialogs.expectMessage(MessageKind::Error, kWrong);
    // Enter in the password field has to log in just as the button does.
    QTest::keyClick(form.Heslo, Qt::Key_Return);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(form.Heslo->text().isEmpty());
    QVERIFY(form.isVisible());
    QVERIFY(closed.isEmpty());
    form.Heslo->setText(QStringLiteral("heslo"));
    form.tlPrihlas->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(closed, QList<int>({50}));
    QCOMPARE(main.windowTitle(),
             QStringLiteral("Varnelka průmyslového zboží...            Přihlášen: Jan Novák"));
    QCOMPARE(fx.dm->CurrentUserName, QStringLiteral("Jan Novák"));
    // Closed without a login: level 0 goes to the rights walk.
    form.show();
    form.close();
    // Closing without a login reports 0, even though the login before it had succeeded with 50.
    QCOMPARE(closed, QList<int>({50, 0}));
}

QTEST_MAIN(TestLogin)
#include "test_login.moc"
