#pragma once

#include "base/DateTimeText.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "cash/CashBook.h"
#include "datamodule/DataModule.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEngine.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A data module over a fresh database in a temporary program directory (on a server run, a
// fresh database on the test server), with helpers that write cash records as the other parts
// of the program do.
struct CashFixture {
    QTemporaryDir tmp;
    QString dir = tmp.path() + QLatin1Char('/');
    vrn::ScriptedDialogs dialogs;
    vrn::RecordingInfoWindow info;
    vrn::NullEventPump pump;
    vrn::FixedClock clock{QDateTime(QDate(2008, 3, 5), QTime(10, 0))};
    std::unique_ptr<vrn::TDM> dm;

    CashFixture() {
        vrn::testengine::prepareProgramDir(dir);
        dm = std::make_unique<vrn::TDM>(dir, dialogs, info, pump, clock);
        dm->DMCreate();
        dm->CurrentUserName = QStringLiteral("Jan Novák");
    }

    vrn::Database& db() { return *dm->database(); }

    // One record at the given moment.
    void book(const QDateTime& when, const QString& type, const QString& amount, int vat = 0,
              const QString& document = QStringLiteral("X")) {
        vrn::CashEntry e;
        e.document = document;
        e.type = type;
        e.amount = amount;
        e.vatRate = QString::number(vat);
        vrn::bookCashEntry(*dm->tabKasa, e, dm->CurrentUserName, when);
    }

    // The book of the worked closing example: deposits, a withdrawal, a received and a returned
    // deposit, revenue at 19 % and a sale at 9 %, booked on 5 March 2008 from 8:00.
    void bookWorkedExample() {
        const QDate day(2008, 3, 5);
        book(QDateTime(day, QTime(8, 0)), QStringLiteral("Vklad"), QStringLiteral("1000"));
        book(QDateTime(day, QTime(8, 10)), QStringLiteral("Výběr"), QStringLiteral("-200"));
        book(QDateTime(day, QTime(8, 20)), QStringLiteral("Přijatá kauce"), QStringLiteral("500"),
             0, QStringLiteral("050308/S001"));
        book(QDateTime(day, QTime(8, 30)), QStringLiteral("Vrácená kauce"), QStringLiteral("-500"),
             0, QStringLiteral("050308/S001"));
        book(QDateTime(day, QTime(8, 40)), QStringLiteral("Tržba"), QStringLiteral("100"), 19,
             QStringLiteral("050308/F001"));
        book(QDateTime(day, QTime(8, 50)), QStringLiteral("Prodej"), QStringLiteral("50"), 9,
             QStringLiteral("PRODEJ"));
    }

    // Every closing record as "Poc_stav Transakci Vysledek Vkladu Vklady ...", oldest first.
    QStringList closings() {
        vrn::Table t(db(), *vrn::findTableDef(QStringLiteral("Uzaverky")));
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(t.field(QStringLiteral("Poc_stav")).asString(),
                            t.field(QStringLiteral("Transakci")).asString(),
                            t.field(QStringLiteral("Vysledek")).asString(),
                            t.field(QStringLiteral("Datum_cas")).asString());
        return out;
    }

    QString problems() const { return dialogs.problems().join(QLatin1Char('\n')); }
};
