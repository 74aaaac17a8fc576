/*
 * Builds a program directory with sample data in a temporary folder, opens a data module on it and
 * sets the backup jobs on top. A test takes exports() as a snapshot, runs a backup, spoils the
 * data with scribble(), restores, and compares a second snapshot with the first. Dialogs are
 * scripted and the window's log is kept, so messages can be checked too. db(), exports() and
 * scribble() go through dm and need it to exist.
 */
#pragma once

#include "access/Passwords.h"
#include "backup/BackupJobs.h"
#include "base/UiHooks.h"
#include "data/Csv.h"
#include "data/Database.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "demo/DemoData.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The log and bars of a backup window, remembered.
struct RecordingView final : vrn::BackupView {
    QStringList log;
    qint64 fileMax = 0, filePos = 0, totalMax = 0, totalPos = 0;
    void clearLog() override { log.clear(); }
    void addLog(const QString& line) override { log << line; }
    void setFileBar(qint64 maximum, qint64 position) override {
        // A negative argument leaves that half of the bar as it was, so maximum and position can
        // be set separately.
        if (maximum >= 0)
            fileMax = maximum;
        if (position >= 0)
            filePos = position;
    }
    void setTotalBar(qint64 maximum, qint64 position) override {
        if (maximum >= 0)
            totalMax = maximum;
        if (position >= 0)
            totalPos = position;
    }
};

// A program directory with sample data and its data module.
struct BackupFixture {
    // The order of the members matters: dir is made from tmp, and jobs uses dm, dialogs, clock and
    // view. Destruction runs backwards, so jobs goes first and tmp removes the folder last.
    QTemporaryDir tmp;
    QString dir = tmp.path() + QStringLiteral("/prog/");
    vrn::ScriptedDialogs dialogs;
    vrn::RecordingInfoWindow info;
    vrn::NullEventPump pump;
    vrn::FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(18, 0))}; // a Wednesday
    std::unique_ptr<vrn::TDM> dm;
    RecordingView view;
    std::unique_ptr<vrn::BackupJobs> jobs;

    explicit BackupFixture(int contracts = 60) {
        QDir().mkpath(dir);
        {
            // The inner block closes this connection before the data module opens the same
            // directory.
            vrn::Database db(dir + QStringLiteral("DATA/"));
            vrn::DemoOptions o;
            o.goods = 30;
            o.customers = 40;
            o.companies = 12;
            o.contracts = contracts;
            o.cash = contracts * 3;
            o.today = QDate(2026, 12, 15);
            vrn::generateDemoData(db, o);
        }
        dm = std::make_unique<vrn::TDM>(dir, dialogs, info, pump, clock);
        dm->DMCreate();
        jobs = std::make_unique<vrn::BackupJobs>(*dm, dialogs, clock, view);
    }

    QString backupDir() const { return tmp.path() + QStringLiteral("/zalohy/"); }
    vrn::Database& db() { return *dm->database(); }

    // Every table exported as CSV plus the counters: what a restore must bring back exactly.
    QStringList exports() {
        QStringList out;
        for (const vrn::TableDef& def : vrn::allTables()) {
            // A fresh table object reads the database itself, so the snapshot does not depend on
            // where the data module's cursors stand.
            vrn::Table t(db(), def);
            t.open();
            QString text;
            vrn::writeCsv(
                t, [&text](const QString& s) { text += s; }, vrn::accessPasswordHashing());
            out << def.name + u'\n' + text;
            if (def.hasAutoInc())
                out << QStringLiteral("counter %1 %2")
                           .arg(def.name)
                           .arg(db().readCounter(def.name));
        }
        return out;
    }

    // Changes every kind of data a restore replaces.
    void scribble() {
        db().run(QStringLiteral("DELETE FROM \"Pokladna\" WHERE \"Typ_transakce\" = ?"),
                 {QStringLiteral("Přijatá kauce")});
        db().run(QStringLiteral("UPDATE \"Sklad\" SET \"Popis\" = ?"), {QStringLiteral("změněno")});
        db().run(QStringLiteral("DELETE FROM \"Kody\""), {});
        db().writeCounter(QStringLiteral("Smlouvy"), 99999);
        // The SQL above went past the open tables, which would otherwise go on showing the old
        // rows.
        for (vrn::Table* t : dm->tables())
            if (t->isOpen())
                t->refresh();
    }

    QString problems() const { return dialogs.problems().join(u'\n'); }
};
