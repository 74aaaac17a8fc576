#pragma once

#include "data/BulkAppender.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "support/TestEngine.h"

#include <QTemporaryDir>

// An empty database with every table, in a folder that disappears with the fixture; on a
// server run, a fresh database on the test server named by that folder's settings.
struct TempDatabase {
    static QString dataDirOf(const QTemporaryDir& d) {
        vrn::testengine::prepareProgramDir(d.path() + QLatin1Char('/'));
        return d.path() + QStringLiteral("/DATA/");
    }
    QTemporaryDir dir;
    vrn::Database db{dataDirOf(dir)};
};

// A database whose Kody table holds codes 1..rows ("Kód N"), inserted in reverse so that the
// index order differs from the insertion order.
struct TempCodesDatabase : TempDatabase {
    explicit TempCodesDatabase(int rows) {
        vrn::Transaction tx(db);
        vrn::BulkAppender a(db, *vrn::findTableDef(QStringLiteral("Kody")));
        for (int i = rows; i >= 1; --i)
            a.append(QVariantList{i, QStringLiteral("Kód %1").arg(i)});
        a.finish();
        tx.commit();
    }
};
