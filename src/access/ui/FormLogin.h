#pragma once

#include "access/Login.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vrn {

class BuiltinPasswords;
class Dialogs;
class EventPump;
class TDM;

// Asks for a new password of a built-in account twice, in a small dialog shown through
// dialogs; false when cancelled.
bool askNewBuiltinPassword(Dialogs& dialogs, QWidget* parent, const QString& account,
                           QString& first, QString& second);
// Checks the two typed passwords (not empty, the same) and stores the first; every refusal is
// said in Czech. True when stored.
bool storeNewBuiltinPassword(Dialogs& dialogs, BuiltinPasswords& builtin, const QString& account,
                             const QString& first, const QString& second);

// The login window: a login from the list, its password, and the user's name in the main
// window's caption on success. Closing it, however, hands the level left behind to onClosed.
class TFormLogin : public QWidget {
    Q_OBJECT
public:
    TFormLogin(TDM& dm, Dialogs& dialogs, EventPump& pump, BuiltinPasswords& builtin,
               QWidget* mainWindow, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* Login = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Heslo = nullptr;
    QPushButton* tlPrihlas = nullptr;

    LoginState state;

    // Runs ApplyRights with the level; set by the start-up.
    std::function<void(int level)> onClosed;
    // Asks for a new password of a built-in account twice; false when cancelled.
    std::function<bool(const QString& account, QString& first, QString& second)> askNewPassword;

    static QString captionFor(const QString& fullName);

public slots:
    void FormShow();
    void tlPrihlasClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void success();
    // Writes the login into the audit trail; a failure to write is said, the login stands.
    void recordLogin(const QString& login, bool succeeded);
    bool setFirstPassword(const QString& account);
    // A fresh directory: the administrator's first password is followed by the service
    // account's, which may be left for later (the account then stays locked).
    void offerServicePassword();

    TDM& m_dm;
    Dialogs& m_dialogs;
    EventPump& m_pump;
    BuiltinPasswords& m_builtin;
    QWidget* m_mainWindow;
};

} // namespace vrn
