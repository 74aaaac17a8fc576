#include "data/ServerSetting.h"

#include "data/Error.h"
#include "settings/IniFile.h"

#include <QDir>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Server");
const QString kKey = QStringLiteral("Pripojeni");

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
    const bool ok = connection.isEmpty()
                        ? ini.eraseSection(kSection) && ini.flush()
                        : ini.writeString(kSection, kKey, connection) && ini.flush();
    if (!ok)
        throw Error(QStringLiteral("Nastavení databázového serveru nelze uložit do %1.")
                        .arg(serverSettingFile(programDir)),
                    ini.errorString());
}

QString programDirOfData(const QString& dataDir) {
    return QDir::cleanPath(dataDir + QStringLiteral("/..")) + QLatin1Char('/');
}

ServerConnection ServerConnection::parse(const QString& text) {
    ServerConnection c;
    const auto bad = [&](const QString& why) {
        return Error(QStringLiteral("Připojení k serveru „%1“ nelze použít: %2.").arg(text, why));
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            throw bad(QStringLiteral("chybí „=“ za „%1“").arg(text.mid(i)));
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                throw bad(QStringLiteral("neukončený apostrof"));
        } else {
            while (i < n && !text[i].isSpace())
                value += text[i++];
        }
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
        else if (key == QLatin1String("password"))
            throw bad(QStringLiteral("heslo se do nastavení neukládá, patří do souboru .pgpass"));
        else
            throw bad(QStringLiteral("neznámý údaj „%1“").arg(key));
    }
    if (c.host.isEmpty() && c.service.isEmpty())
        throw bad(QStringLiteral("chybí server (host) nebo služba (service)"));
    bool ok = true;
    if (!c.port.isEmpty() && (c.port.toInt(&ok) <= 0 || !ok || c.port.toInt() > 65535))
        throw bad(QStringLiteral("port musí být číslo 1 až 65535"));
    return c;
}

QString ServerConnection::toString() const {
    QStringList parts;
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
