/*
 * Stores, checks and rewrites the setting that says which database server a program directory
 * uses. The text sits under one key of an INI file in that directory, and a missing file or key
 * reads as an empty text. Reading and saving take the text as it is, so a caller that needs it
 * checked passes it through ServerConnection::parse(), which either fills the fields or throws.
 * toString() turns parsed fields back into a text that parse() reads to the same values.
 */
#include "data/ServerSetting.h"

#include "base/Error.h"
#include "base/IniFile.h"

#include <QDir>

#include <algorithm>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Server");
const QString kKey = QStringLiteral("Pripojeni");

// Undoes the value reading in parse(). Backslashes are doubled before apostrophes are escaped; in
// the other order the backslash just put before an apostrophe would be doubled as well. For
// example, the value pokladna 'A' becomes 'pokladna \'A\''.
QString quoteValue(const QString& v) {
    if (!v.isEmpty() && !v.contains(QLatin1Char(' ')) && !v.contains(QLatin1Char('\'')) &&
        !v.contains(QLatin1Char('\\')))
        return v;
    QString q = v;
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    q.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}
} // namespace

// The directory must end in a slash, because the file name is appended directly.
QString serverSettingFile(const QString& programDir) {
    return programDir + QStringLiteral("DATABAZE.INI");
}

QString serverConnection(const QString& programDir) {
    if (!QFile::exists(serverSettingFile(programDir)))
        return {};
    IniFile ini(serverSettingFile(programDir));
    return ini.readString(kSection, kKey, QString()).trimmed();
}

void saveServerConnection(const QString& programDir, const QString& connection) {
    IniFile ini(serverSettingFile(programDir));
    // An empty text drops the whole section instead of storing an empty key. The flush is part of
    // the test, so a failed write is reported here; it is skipped when the change before it
    // already failed.
    const bool ok = connection.isEmpty()
                        ? ini.eraseSection(kSection) && ini.flush()
                        : ini.writeString(kSection, kKey, connection) && ini.flush();
    if (!ok)
        throw Error(QStringLiteral("Nastavení databázového serveru nelze uložit do %1.")
                        .arg(serverSettingFile(programDir)),
                    ini.errorString());
}

QString programDirOfData(const QString& dataDir) {
    // With "/srv/vrn/DATA/" the joined path is "/srv/vrn/DATA//..", which cleanPath() reduces to
    // "/srv/vrn". The slash it strips is put back, since serverSettingFile() relies on it.
    return QDir::cleanPath(dataDir + QStringLiteral("/..")) + QLatin1Char('/');
}

// Reads the text the way libpq reads a key=value connection string (keywords case-sensitive,
// values quoted with apostrophes or bare up to a blank, a backslash taking the next character
// as it is), and refuses whatever the driver or libpq could read otherwise: a ";" (the Qt
// driver turns it into a blank, so it would start a new option), a URI, control characters, a
// keyword given twice, a password in any form.
ServerConnection ServerConnection::parse(const QString& text) {
    ServerConnection c;
    // A text that may carry a password is not repeated: the message can reach Error.log.
    const bool secret = text.contains(QStringLiteral("pass"), Qt::CaseInsensitive) ||
                        text.contains(QStringLiteral("://")); // user:password@ of a URI
    // Only builds the exception, the caller throws it. The reason is set into the middle of a
    // sentence, so it has no capital letter and no full stop.
    const auto bad = [&](const QString& why) {
        if (secret)
            return Error(
                QStringLiteral("Nastavení připojení k serveru nelze použít: %1.").arg(why));
        return Error(QStringLiteral("Připojení k serveru „%1“ nelze použít: %2.").arg(text, why));
    };
    // libpq's blanks are the C locale's isspace(); other spaces belong to a value.
    const auto blank = [](QChar ch) {
        return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\v' ||
               ch == u'\f';
    };
    if (text.contains(QLatin1Char(';')))
        throw bad(QStringLiteral("středník není v nastavení dovolen (údaje se oddělují mezerou)"));
    if (text.trimmed().startsWith(QStringLiteral("postgres://")) ||
        text.trimmed().startsWith(QStringLiteral("postgresql://")))
        throw bad(QStringLiteral("zadejte údaje ve tvaru klíč=hodnota, ne jako adresu URI"));
    QStringList seen;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Each pass reads one keyword, its "=" and its value. The position i only moves forward, and
    // the loop ends once nothing but blanks is left.
    while (true) {
        while (i < n && blank(text[i]))
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && !blank(text[i]))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && blank(text[i]))
            ++i;
        // Blanks may stand on both sides of the "=". A word without one is refused: "host=a b"
        // fails at "b".
        if (i >= n || text[i] != u'=')
            throw bad(QStringLiteral("chybí „=“ za „%1“").arg(key));
        ++i;
        // Because blanks are skipped here, a bare value cannot be empty in the middle of the text:
        // in "host=a port= user=x" the port becomes "user=x" and the range check at the end
        // refuses it. An empty value is written as ''.
        while (i < n && blank(text[i]))
            ++i;
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'\\') {
                    ++i;
                    if (i < n)
                        value += text[i++];
                } else if (text[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            // The text 'abc\' also ends here: the backslash makes the last apostrophe part of the
            // value, so nothing closes it.
            if (!closed)
                throw bad(QStringLiteral("neukončený apostrof"));
        } else {
            while (i < n && !blank(text[i])) {
                if (text[i] == u'\\') {
                    ++i;
                    if (i < n)
                        value += text[i++];
                } else {
                    value += text[i++];
                }
            }
        }
        // A tab or line break inside a value would not survive the text written back.
        if (std::any_of(value.begin(), value.end(),
                        [](QChar ch) { return ch.category() == QChar::Other_Control; }))
            throw bad(QStringLiteral("hodnota údaje „%1“ obsahuje řídicí znak").arg(key));
        // Compared without regard to case, unlike the keywords below, so "Password" gets this
        // message too and not the one for an unknown keyword.
        if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("passfile"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0)
            throw bad(QStringLiteral("heslo se do nastavení neukládá, patří do souboru .pgpass"));
        if (seen.contains(key))
            throw bad(QStringLiteral("údaj „%1“ je zadán dvakrát").arg(key));
        seen << key;
        // Both keywords fill the same field, so toString() writes a hostaddr back as host. The
        // check after the loop keeps one from silently replacing the other.
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            c.host = value;
        else if (key == QLatin1String("port"))
            c.port = value;
        else if (key == QLatin1String("dbname"))
            c.dbname = value;
        else if (key == QLatin1String("user"))
            c.user = value;
        else if (key == QLatin1String("service"))
            c.service = value;
        else
            throw bad(QStringLiteral("neznámý údaj „%1“").arg(key));
    }
    if (seen.contains(QStringLiteral("host")) && seen.contains(QStringLiteral("hostaddr")))
        throw bad(QStringLiteral("zadejte jen jeden z údajů host a hostaddr"));
    if (c.host.isEmpty() && c.service.isEmpty())
        throw bad(QStringLiteral("chybí server (host) nebo služba (service)"));
    bool ok = true;
    // An empty port is accepted. toInt() gives 0 for a text that is no number, so "abc" and "0"
    // both fail the first test, and 65536 fails the last.
    if (!c.port.isEmpty() && (c.port.toInt(&ok) <= 0 || !ok || c.port.toInt() > 65535))
        throw bad(QStringLiteral("port musí být číslo 1 až 65535"));
    return c;
}

QString ServerConnection::toString() const {
    QStringList parts;
    // Empty fields are left out, which leaves their defaults to libpq. Host "db 1" with port 5432
    // gives host='db 1' port=5432.
    const auto add = [&](const char* key, const QString& v) {
        if (!v.isEmpty())
            parts << QString::fromLatin1(key) + QLatin1Char('=') + quoteValue(v);
    };
    add("service", service);
    add("host", host);
    add("port", port);
    add("dbname", dbname);
    add("user", user);
    return parts.join(QLatin1Char(' '));
}

} // namespace vrn
