#pragma once

#include <QString>

namespace vrn {

// Which database a program directory uses: a libpq connection string without a password
// ("host=server port=5432 dbname=vrn user=pokladna") kept in the directory's DATABAZE.INI, or
// nothing for the embedded database in DATA/.
QString serverSettingFile(const QString& programDir);
QString serverConnection(const QString& programDir);
// Writes (or, with an empty text, removes) the setting; throws vrn::Error when it cannot.
void saveServerConnection(const QString& programDir, const QString& connection);
// The program directory a data directory ("…/DATA/") belongs to.
QString programDirOfData(const QString& dataDir);

// Parsed keywords of a connection string, for showing and checking it. Throws vrn::Error with
// a Czech message for a malformed text or one that carries a password.
struct ServerConnection {
    QString host, port, dbname, user, service;
    static ServerConnection parse(const QString& text);
    QString toString() const;
};

} // namespace vrn
