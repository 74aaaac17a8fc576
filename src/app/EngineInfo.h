#pragma once

#include <QString>

namespace vrn {

// The embedded database engine as the information box names it.
struct EngineInfo {
    QString name;
    QString version;
    QString file;
};

EngineInfo databaseEngineInfo(const QString& programDir);

} // namespace vrn
