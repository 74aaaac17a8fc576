/*
 * Lists the login names and decides whether a name and password are accepted. checkLogin hands the
 * two built-in accounts to builtinLogin, which asks BuiltinPasswords, and looks up other names in
 * the users table. Success fills the caller's LoginState with level and full name; other results
 * leave it untouched. checkLogin does not call auditLogin, so recording the attempt is a separate
 * step for the caller.
 */
#include "access/Login.h"

#include "access/Passwords.h"
#include "audit/AuditTrail.h"
#include "base/CzechText.h"
#include "base/Error.h"
#include "data/Database.h"
#include "data/Table.h"

#include <algorithm>

namespace vrn {

// Walks the table from first to last and leaves its cursor at the end. The two built-in names are
// added even when the table is missing or closed, so the list is never empty.
QStringList loginList(Table* users) {
    QStringList out;
    if (users && users->isOpen()) {
        users->first();
        while (!users->eof()) {
            out.append(users->field(QStringLiteral("Login")).asString());
            users->next();
        }
    }
    out << kAdminLogin << kServiceLogin;
    std::stable_sort(out.begin(), out.end(),
                     [](const QString& a, const QString& b) { return czechCompare(a, b) < 0; });
    return out;
}

QString lockedServiceAccountMessage() {
    return QStringLiteral("Účet \"KVB\" zatím nemá heslo, a proto je zamčený.\n"
                          "Heslo mu nastaví uživatel s právy správce v okně \"Nastavení "
                          "uživatelů\" tlačítkem \"Heslo účtu KVB...\".");
}

static LoginResult builtinLogin(const QString& login, const QString& password,
                                const BuiltinPasswords& builtin, int level, const QString& fullName,
                                LoginState& state) {
    // The service account ranks above the administrator: whoever came first would own it, so
    // without a password it stays shut until an administrator gives it one.
    if (!builtin.hasPassword(login))
        return login == kServiceLogin ? LoginResult::Locked : LoginResult::NeedsNewPassword;
    if (!builtin.check(login, password))
        return LoginResult::WrongPassword;
    state.level = level;
    state.fullName = fullName;
    return LoginResult::Success;
}

// Without an audit trail for db nothing is recorded. In both cases the login that was tried is the
// last value passed on.
void auditLogin(Database& db, const QString& login, bool succeeded) {
    AuditTrail* trail = AuditTrail::of(db);
    if (!trail)
        return;
    const QString users = QStringLiteral("Uzivatele");
    if (succeeded)
        trail->append(db, audit::kLogin, users, login);
    else
        trail->appendAs(db, QString(), audit::kFailedLogin, users, login);
}

LoginResult checkLogin(const QString& login, const QString& password, Table* usersTable,
                       const BuiltinPasswords& builtin, LoginState& state) {
    // The built-in names are settled before the table is looked at, so a table row with the same
    // login cannot answer for them.
    if (login == kServiceLogin)
        return builtinLogin(login, password, builtin, 101, QStringLiteral("KVB Administrátor"),
                            state);
    if (login == kAdminLogin)
        return builtinLogin(login, password, builtin, kAdministratorLevel, kAdminLogin, state);
    if (login.isEmpty() || !usersTable || !usersTable->isOpen())
        return LoginResult::NoSuchLogin;
    Table& users = *usersTable;
    users.first();
    while (!users.eof() && users.field(QStringLiteral("Login")).asString() != login)
        users.next();
    if (users.eof())
        return LoginResult::NoSuchLogin;
    const QString stored = users.field(QStringLiteral("Heslo")).asString();
    // A stored value that is not a hash is compared as it stands; after a match it is replaced by
    // the password's hash, so the next login takes this first branch.
    if (looksLikePasswordHash(stored)) {
        if (!verifyPassword(stored, password))
            return LoginResult::WrongPassword;
    } else {
        if (stored != password)
            return LoginResult::WrongPassword;
        const QString hash = hashPassword(password);
        if (!hash.isEmpty()) {
            try {
                users.edit();
                users.field(QStringLiteral("Heslo")).setAsString(hash);
                users.post();
            } catch (const Error&) {
                // The login stands; the hash is written at the next chance.
                if (users.state() != Table::State::Browse)
                    users.cancel();
            }
        }
    }
    state.fullName = users.field(QStringLiteral("Jmeno")).asString() + QLatin1Char(' ') +
                     users.field(QStringLiteral("Prijmeni")).asString();
    state.level = static_cast<int>(users.field(QStringLiteral("Prava")).asInteger());
    return LoginResult::Success;
}

} // namespace vrn
