#pragma once

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "data/Database.h"
#include "datamodule/DataModule.h"

#include <QTextStream>

#include <memory>

namespace vrnctl {

// The data module of a program directory, opened without a window.
struct Session {
    // Opens the program directory's database; a directory without one is refused (only init
    // and demo create a program directory). ReadOnly works in a folder that cannot be written.
    Session(const QString& dir, QTextStream& err,
            vrn::Database::OpenMode mode = vrn::Database::OpenMode::MustExist);
    bool ok() const { return dm && !dm->ConnectFailed; }
    // The open table of that name; nullptr after a message on err.
    vrn::Table* openTable(const QString& name, QTextStream& err);

    // Messages go to standard error; every question is answered No, so nothing waits.
    vrn::UnattendedDialogs dialogs;
    vrn::RecordingInfoWindow info;
    vrn::NullEventPump pump;
    vrn::SystemClock clock;
    std::unique_ptr<vrn::TDM> dm;
};

// Writes an error to err: the Czech message and, for an engine error, the engine's own text.
void reportError(QTextStream& err, const vrn::Error& error);

// "DIR" given on the command line as a program directory path ending in '/'.
QString programDirArg(const QString& arg);

} // namespace vrnctl
