/*
 * Runs the login window from an empty form to the rights level handed over on closing. Showing the
 * window resets the state and fills the list; tlPrihlasClick checks the password, and a successful
 * login is copied into state, recorded in the audit trail and followed by close(). closeEvent then
 * passes state.level to onClosed, so closing without a login passes 0. An administrator without a
 * password is led through setting one first, with the service account offered next.
 */
#include "access/ui/FormLogin.h"

#include "access/Passwords.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/UiHooks.h"
#include "datamodule/DataModule.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {
// 88 is the character code of X, shown in place of each typed character.
void maskWithX(QLineEdit* e) {
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 88; }"));
}
} // namespace

// The references and the main window pointer are kept without ownership, so they must stay valid
// as long as this window is in use. The child widgets belong to their Qt parents.
TFormLogin::TFormLogin(TDM& dm, Dialogs& dialogs, EventPump& pump, BuiltinPasswords& builtin,
                       QWidget* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_dm(dm), m_dialogs(dialogs),
      m_pump(pump), m_builtin(builtin), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Přihlášení uživatele..."));
    QFrame* frame = makeRaisedPanel(this);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 14, 16, 14);
    auto* title = new QLabel(QStringLiteral("Přihlášení uživatele..."), frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    Label1 = new QLabel(QStringLiteral("Přihlašovací jméno:"), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Login = new QComboBox(frame);
    Login->setObjectName(QStringLiteral("Login"));
    Login->setEditable(false);
    Login->setMinimumWidth(180);
    Label2 = new QLabel(QStringLiteral("Heslo:"), frame);
    Label2->setObjectName(QStringLiteral("Label2"));
    Heslo = new QLineEdit(frame);
    Heslo->setObjectName(QStringLiteral("Heslo"));
    maskWithX(Heslo);
    tlPrihlas = new QPushButton(QStringLiteral("Přihlásit"), frame);
    tlPrihlas->setObjectName(QStringLiteral("tlPrihlas"));
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Login, 1, 1);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(Heslo, 2, 1);
    grid->addWidget(tlPrihlas, 3, 1, Qt::AlignRight);
    Label1->setBuddy(Login);
    Label2->setBuddy(Heslo);

    Login->installEventFilter(this);
    // QComboBox emits activated for a choice made by the user, not for changes from code, so
    // filling or resetting the list in FormShow does not move the focus to the password.
    connect(Login, &QComboBox::activated, this, [this] {
        Heslo->clear();
        Heslo->setFocus();
    });
    connect(Heslo, &QLineEdit::returnPressed, this, &TFormLogin::tlPrihlasClick);
    connect(tlPrihlas, &QPushButton::clicked, this, &TFormLogin::tlPrihlasClick);
    // The default opens the real dialog. Being a public member, it can be replaced to supply the
    // two passwords another way.
    askNewPassword = [this](const QString& account, QString& first, QString& second) {
        return askNewBuiltinPassword(m_dialogs, this, account, first, second);
    };
    adjustSize();
}

QString TFormLogin::captionFor(const QString& fullName) {
    return QStringLiteral("Varnelka průmyslového zboží...            Přihlášen: ") + fullName;
}

void TFormLogin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
    centerOnScreen(this);
    activateWindow();
}

// Logs the previous user out of this window before anything else can happen: name and level are
// cleared on each show, so an abandoned login cannot pass on the level of an earlier one.
void TFormLogin::FormShow() {
    m_pump.setWaitCursor(true);
    Login->clear();
    state.fullName.clear();
    state.level = 0;
    Heslo->clear();
    Login->addItems(loginList(m_dm.tabUzivatele));
    // No login is preselected. tlPrihlasClick takes index -1 as an empty login and returns without
    // a message.
    Login->setCurrentIndex(-1);
    Login->setFocus();
    m_pump.setWaitCursor(false);
}

// Enter in the login list moves on to the password instead of reaching the combo box; returning
// true ends the handling of the key.
bool TFormLogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Login && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Heslo->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormLogin::tlPrihlasClick() {
    const QString login = Login->currentIndex() >= 0 ? Login->currentText() : QString();
    if (login.isEmpty())
        return;
    // The check works on a copy, so a refused or cancelled attempt leaves state as it was.
    LoginState next = state;
    const LoginResult result = checkLogin(login, Heslo->text(), m_dm.tabUzivatele, m_builtin, next);
    // NeedsNewPassword is not counted as a failure here: the login is still undecided and is
    // recorded as a success below once the password is stored.
    if (result != LoginResult::Success && result != LoginResult::NeedsNewPassword)
        recordLogin(login, false);
    switch (result) {
    case LoginResult::NoSuchLogin:
        return;
    case LoginResult::WrongPassword:
        m_dialogs.error(QStringLiteral("Zadané heslo není správné!\r\rOpakujte zadání!"));
        Heslo->clear();
        Heslo->setFocus();
        return;
    case LoginResult::Locked:
        m_dialogs.error(lockedServiceAccountMessage());
        Heslo->clear();
        Heslo->setFocus();
        return;
    case LoginResult::NeedsNewPassword:
        // Cancelling, or a password that is refused, leaves the window open with nobody logged in;
        // the next click starts the same path again.
        if (!setFirstPassword(login))
            return;
        // The administrator's new password was just typed twice.
        next.level = kAdministratorLevel;
        next.fullName = kAdminLogin;
        // The outcome is not looked at: the administrator is logged in whether or not the service
        // account gets its password now.
        offerServicePassword();
        break;
    case LoginResult::Success:
        break;
    }
    state = next;
    // Set before recordLogin, because a successful login is recorded under the user now logged in.
    m_dm.CurrentUserName = state.fullName;
    recordLogin(login, true);
    success();
}

bool TFormLogin::setFirstPassword(const QString& account) {
    m_dialogs.information(QStringLiteral("Účet \"") + account +
                          QStringLiteral("\" zatím nemá heslo.\nZadejte nové heslo dvakrát."));
    QString first, second;
    // An unset askNewPassword counts as a cancelled dialog.
    if (!askNewPassword || !askNewPassword(account, first, second))
        return false;
    return storeNewBuiltinPassword(m_dialogs, m_builtin, account, first, second);
}

void TFormLogin::offerServicePassword() {
    // A service password that is already stored is left untouched, so the question comes up just
    // when that account has none.
    if (m_builtin.hasPassword(kServiceLogin))
        return;
    m_dialogs.information(
        QStringLiteral("Zadejte také heslo servisního účtu \"KVB\".\nBez hesla zůstane účet "
                       "zamčený; heslo mu lze nastavit i později v okně \"Nastavení "
                       "uživatelů\"."));
    QString first, second;
    if (!askNewPassword || !askNewPassword(kServiceLogin, first, second))
        return;
    storeNewBuiltinPassword(m_dialogs, m_builtin, kServiceLogin, first, second);
}

// The empty test comes first, since two empty fields are equal and would pass the comparison. The
// comparison is exact: "abc" and "abc " do not match. Nothing is written until both tests have
// passed.
bool storeNewBuiltinPassword(Dialogs& dialogs, BuiltinPasswords& builtin, const QString& account,
                             const QString& first, const QString& second) {
    if (first.isEmpty()) {
        dialogs.error(QStringLiteral("Heslo nesmí být prázdné!"));
        return false;
    }
    if (first != second) {
        dialogs.error(QStringLiteral("Zadaná hesla se neshodují!\r\rOpakujte zadání!"));
        return false;
    }
    if (!builtin.setPassword(account, first)) {
        dialogs.error(QStringLiteral("Heslo nelze uložit."), builtin.errorString());
        return false;
    }
    return true;
}

// Returns what was typed without judging it; storeNewBuiltinPassword does the checks. On cancel,
// first and second keep the values the caller gave them.
bool askNewBuiltinPassword(Dialogs& dialogs, QWidget* parent, const QString& account,
                           QString& first, QString& second) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("NoveHeslo"));
    dlg.setWindowTitle(QStringLiteral("Nové heslo účtu ") + account);
    auto* form = new QFormLayout(&dlg);
    auto* e1 = new QLineEdit(&dlg);
    auto* e2 = new QLineEdit(&dlg);
    maskWithX(e1);
    maskWithX(e2);
    form->addRow(QStringLiteral("Nové heslo:"), e1);
    form->addRow(QStringLiteral("Heslo znovu:"), e2);
    auto* box = new QDialogButtonBox(&dlg);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Zrušit"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(box);
    fitWidthToTitle(&dlg);
    if (dialogs.showModal(&dlg) != QDialog::Accepted)
        return false;
    first = e1->text();
    second = e2->text();
    return true;
}

// Does nothing without a database. An Error from the audit trail is shown and goes no further, so
// tlPrihlasClick still reaches success() after a failed write.
void TFormLogin::recordLogin(const QString& login, bool succeeded) {
    if (!m_dm.database())
        return;
    try {
        auditLogin(*m_dm.database(), login, succeeded);
    } catch (const Error& e) {
        m_dialogs.error(e.message(), e.detail());
    }
}

// Needs state to be filled already: the caption, the data module's user name and, through close(),
// the level given to onClosed are all taken from it.
void TFormLogin::success() {
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(captionFor(state.fullName));
    m_dm.CurrentUserName = state.fullName;
    close();
}

// Reached by a successful login and by any other way of closing the window, so onClosed must be
// ready for level 0.
void TFormLogin::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (onClosed)
        onClosed(state.level);
}

} // namespace vrn
