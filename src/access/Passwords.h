#pragma once

#include "data/Csv.h"

#include <QString>

namespace vrn {

// Password hashes (argon2id, in the self-describing text form "$argon2id$v=19$m=...").
// Passwords are compared exactly: case and trailing blanks count.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& hash, const QString& password);
bool looksLikePasswordHash(const QString& text);
// A complete argon2id hash string ("$argon2id$v=19$m=…,t=…,p=…$salt$hash") as libsodium reads
// it; anything else (a password that merely starts like one) is not.
bool isArgon2idHash(const QString& text);
// The users table's password column as exports and imports keep it: argon2id hashes.
PasswordHashing accessPasswordHashing();

// The passwords of the two built-in accounts, kept as hashes in a file of the installation that
// only its owner may read or write. An account without a stored hash has no password yet.
class BuiltinPasswords {
public:
    explicit BuiltinPasswords(QString path);

    const QString& path() const { return m_path; }
    bool hasPassword(const QString& account) const;
    bool check(const QString& account, const QString& password) const;
    // Stores the hash of a new password; false (see errorString) when the file cannot be written.
    bool setPassword(const QString& account, const QString& password);
    QString errorString() const { return m_error; }

    // The file in a program directory.
    static QString defaultPath(const QString& programDir);

private:
    QString storedHash(const QString& account) const;

    QString m_path;
    QString m_error;
};

} // namespace vrn
