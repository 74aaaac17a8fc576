#pragma once

#include "data/BulkAppender.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QTemporaryDir>

// An empty database with every table, in a folder that disappears with the fixture.
struct TempDatabase {
    QTemporaryDir dir;
    vrn::Database db{dir.path() + QStringLiteral("/DATA/")};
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
