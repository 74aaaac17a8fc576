#pragma once

#include "access/Passwords.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "datamodule/DataModule.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEngine.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A data module over a fresh database in a temporary program directory.
struct Fixture {
    QTemporaryDir tmp;
    QString dir = tmp.path() + QLatin1Char('/');
    vrn::ScriptedDialogs dialogs;
    vrn::RecordingInfoWindow info;
    vrn::NullEventPump pump;
    vrn::FixedClock clock;
    std::unique_ptr<vrn::TDM> dm;
    vrn::BuiltinPasswords builtin{vrn::BuiltinPasswords::defaultPath(dir)};

    Fixture() {
        // On a server run (a test registered once more for the server) the directory names a
        // fresh database on the test server; otherwise nothing changes.
        vrn::testengine::prepareProgramDir(dir);
        dm = std::make_unique<vrn::TDM>(dir, dialogs, info, pump, clock);
        dm->DMCreate();
    }

    // Appends a user; the password is stored as a hash unless plain is set.
    void addUser(const QString& jmeno, const QString& prijmeni, const QString& login,
                 const QString& password, int level, bool plain = false) {
        vrn::Table& t = *dm->tabUzivatele;
        t.insert();
        t.field(QStringLiteral("Jmeno")).setAsString(jmeno);
        t.field(QStringLiteral("Prijmeni")).setAsString(prijmeni);
        t.field(QStringLiteral("Login")).setAsString(login);
        t.field(QStringLiteral("Heslo"))
            .setAsString(plain ? password : vrn::hashPassword(password));
        t.field(QStringLiteral("Prava")).setValue(level);
        t.post();
    }

    void setPermission(const QString& window, const QString& element, int level) {
        vrn::Table& t = *dm->tabPrava;
        t.setFilter(QStringLiteral("Okno='%1' AND Prvek='%2'").arg(window, element));
        t.setFiltered(true);
        t.first();
        if (t.eof()) {
            t.insert();
            t.field(QStringLiteral("Okno")).setAsString(window);
            t.field(QStringLiteral("Prvek")).setAsString(element);
        } else {
            t.edit();
        }
        t.field(QStringLiteral("Prava")).setValue(level);
        t.post();
        t.setFiltered(false);
    }

    QString problems() const { return dialogs.problems().join(QLatin1Char('\n')); }
};
