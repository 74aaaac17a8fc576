/*
 * Hashes and checks passwords with libsodium and keeps the hashes of the built-in accounts in an
 * ini file. The free functions work on strings alone; BuiltinPasswords adds the file. Its
 * hasPassword and check both go through storedHash, which opens the file anew on each call, so
 * nothing read earlier is held in the object. An empty string means "no hash" throughout, and
 * callers have to test for it.
 */
#include "access/Passwords.h"

#include "base/IniFile.h"

#include <QFile>

#include <sodium.h>

namespace vrn {

namespace {

const QString kSection = QStringLiteral("Účty");

// The static runs sodium_init once, at the first use; later calls reuse the result. A negative
// return is the failure, while 1 means the library was already initialised.
bool sodiumReady() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString hashPassword(const QString& password) {
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The salt is random and stored inside the result, so hashing the same password twice gives
    // different texts. Compare through verifyPassword, never with ==.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password) {
    if (!sodiumReady() || !looksLikePasswordHash(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

// A cheap test of prefix and length that accepts the other argon2 variants too; isArgon2idHash is
// the strict one that decodes the text.
bool looksLikePasswordHash(const QString& text) {
    return text.startsWith(QStringLiteral("$argon2")) && text.size() < crypto_pwhash_STRBYTES;
}

bool isArgon2idHash(const QString& text) {
    if (!text.startsWith(QStringLiteral("$argon2id$")) || text.size() >= crypto_pwhash_STRBYTES ||
        !sodiumReady())
        return false;
    const QByteArray h = text.toLatin1();
    // -1 when the text does not decode as an argon2id hash; 0 or 1 (parameters differ) otherwise.
    return crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

PasswordHashing accessPasswordHashing() {
    return {hashPassword, isArgon2idHash};
}

BuiltinPasswords::BuiltinPasswords(QString path) : m_path(std::move(path)) {}

QString BuiltinPasswords::defaultPath(const QString& programDir) {
    return programDir + QStringLiteral("Ucty.ini");
}

QString BuiltinPasswords::storedHash(const QString& account) const {
    if (!QFile::exists(m_path))
        return {};
    // A file others can read is tightened before use.
    if (QFile::permissions(m_path) & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
        QFile::setPermissions(m_path, kOwnerOnly);
    IniFile ini(m_path);
    const QString h = ini.readString(kSection, account, QString());
    // An entry that does not look like a hash gives the same result as a missing one.
    return looksLikePasswordHash(h) ? h : QString();
}

bool BuiltinPasswords::hasPassword(const QString& account) const {
    return !storedHash(account).isEmpty();
}

bool BuiltinPasswords::check(const QString& account, const QString& password) const {
    const QString h = storedHash(account);
    return !h.isEmpty() && verifyPassword(h, password);
}

bool BuiltinPasswords::setPassword(const QString& account, const QString& password) {
    const QString h = hashPassword(password);
    if (h.isEmpty()) {
        m_error = QStringLiteral("Heslo nelze zašifrovat.");
        return false;
    }
    if (!QFile::exists(m_path)) {
        // Created owner-only before anything is written into it.
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly)) {
            m_error = f.errorString();
            return false;
        }
    }
    IniFile ini(m_path);
    if (!ini.writeString(kSection, account, h)) {
        m_error = ini.errorString();
        return false;
    }
    // A file that existed already skipped the creation branch above, so its permissions are
    // narrowed here.
    if (!QFile::setPermissions(m_path, kOwnerOnly)) {
        m_error = QStringLiteral("Nelze nastavit oprávnění souboru %1.").arg(m_path);
        return false;
    }
    m_error.clear();
    return true;
}

} // namespace vrn
