#pragma once

#include "BenchSupport.h"
#include "data/Database.h"
#include "demo/DemoData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

// A sample database made once per work folder and kept for later runs: `dir` gets a DATA
// folder of demo data and a "complete" mark, so a run stopped half-way is made again.
inline void ensureSampleDatabase(const QString& dir, const vrn::DemoOptions& options,
                                 const QString& what) {
    if (QFile::exists(dir + QStringLiteral("DATA/complete")))
        return;
    QDir(dir).removeRecursively();
    line(QStringLiteral("creating the sample database (%1)...").arg(what));
    QElapsedTimer t;
    t.start();
    {
        vrn::Database db(dir + QStringLiteral("DATA/"));
        vrn::generateDemoData(db, options);
    }
    QFile done(dir + QStringLiteral("DATA/complete"));
    done.open(QIODevice::WriteOnly);
    line(QStringLiteral("sample database created in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
}
