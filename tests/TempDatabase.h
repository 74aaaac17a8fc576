#pragma once

#include "data/Database.h"

#include <QTemporaryDir>

// An empty database with every table, in a folder that disappears with the fixture.
struct TempDatabase {
    QTemporaryDir dir;
    vrn::Database db{dir.path() + QStringLiteral("/DATA/")};
};
