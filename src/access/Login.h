#pragma once

#include <QString>
#include <QStringList>

namespace vrn {

class BuiltinPasswords;
class Table;

// Who is logged in, as the login window holds it and the rights walk reads it.
struct LoginState {
    QString fullName;
    int level = 0;
};

inline const QString kAdminLogin = QStringLiteral("Administrátor");
inline const QString kServiceLogin = QStringLiteral("KVB");

enum class LoginResult {
    Success,
    WrongPassword,
    NoSuchLogin,      // nothing happens
    NeedsNewPassword, // the administrator without a password yet: the first login sets it
    Locked,           // the service account without a password: nobody may claim it
};

// The lowest rights level that may give the service account its first password.
inline constexpr int kAdministratorLevel = 100;

// The message of a login refused because the service account has no password yet.
QString lockedServiceAccountMessage();

// The logins of the users table in its current order plus the two built-in accounts, sorted.
QStringList loginList(Table* users);

// Checks a login; on success fills state. Built-in accounts are checked before the table, and
// a table user is the first record in the table's current order whose login matches exactly.
// A password still stored as typed (older data) is accepted when it matches exactly and is
// replaced by its hash at once.
// Records a login in the connection's audit trail: a successful one under the user now logged
// in, a failed one under no user with the name tried (never the password).
class Database;
void auditLogin(Database& db, const QString& login, bool succeeded);

LoginResult checkLogin(const QString& login, const QString& password, Table* users,
                       const BuiltinPasswords& builtin, LoginState& state);

} // namespace vrn
