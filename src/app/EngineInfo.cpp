/*
 * Describes the database engine by the version of the SQLite library loaded at run time;
 * programDir must end with a separator.
 */
#include "app/EngineInfo.h"

#include <sqlite3.h>

namespace vrn {

EngineInfo databaseEngineInfo(const QString& programDir) {
    return {QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion()),
            programDir + QStringLiteral("DATA/vrn.db")};
}

} // namespace vrn
