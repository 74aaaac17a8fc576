#pragma once

#include "base/UiHooks.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "report/Fonts.h"
#include "report/ReportGenerator.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <utility>

// A data module over a fresh database in a temporary program directory, with helpers that
// store records from Czech texts as the windows do.
struct ReportsFixture {
    QTemporaryDir tmp;
    QString dir = tmp.path() + QLatin1Char('/');
    vrn::ScriptedDialogs dialogs;
    vrn::RecordingInfoWindow info;
    vrn::NullEventPump pump;
    vrn::FixedClock clock{QDateTime(QDate(2008, 3, 5), QTime(10, 0))};
    std::unique_ptr<vrn::TDM> dm;

    // Texts are stored as typed into a window; other values (yes/no) as they are.
    using Values = std::initializer_list<std::pair<const char*, QVariant>>;

    explicit ReportsFixture(const QByteArray& openingHours = {}) {
        vrn::installFontSubstitutes();
        if (!openingHours.isNull()) {
            QFile f(dir + QStringLiteral("OtDoba.INI"));
            if (f.open(QIODevice::WriteOnly))
                f.write(openingHours);
        }
        dm = std::make_unique<vrn::TDM>(dir, dialogs, info, pump, clock);
        dm->DMCreate();
    }

    static void put(vrn::Table& t, Values values) {
        for (const auto& [name, value] : values) {
            vrn::Field& f = t.field(QString::fromUtf8(name));
            if (value.typeId() == QMetaType::QString)
                f.setAsString(value.toString());
            else
                f.setValue(value);
        }
    }
    static void add(vrn::Table& t, Values values) {
        t.insert();
        put(t, values);
        t.post();
    }
    // The one own-company record.
    void setSystem(Values values) {
        vrn::Table& t = *dm->tabSystem;
        t.first();
        if (t.isEmpty())
            t.insert();
        else
            t.edit();
        put(t, values);
        t.post();
    }
    // Appends and returns the new record's ID.
    static qint64 addWithId(vrn::Table& t, Values values) {
        t.insert();
        put(t, values);
        t.post();
        return t.field(QStringLiteral("ID")).asInteger();
    }
};

// Every text a generation prints, in the order it prints them, one a line: what a page shows,
// without the positions.
class TextCollector final : public vrn::TTiskoveSestavyGenerator {
public:
    QStringList texts;

protected:
    void OutputText(vrn::TPruhReportu&, vrn::ReportItem& item) override { texts << itemText(item); }
};

inline QStringList printedTexts(vrn::TTiskoveSestavy& sheet, const vrn::Clock* clock) {
    TextCollector g;
    g.setClock(clock);
    g.Generate(sheet);
    return g.texts;
}
