#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vrn {

class AppWindows;
class BuiltinPasswords;
class Clock;
class Dialogs;
class EventPump;
class IniFile;
class InfoWindow;
class RecordTools;
class TDM;
class TFormVRN;

// What a window gets when it is created at start-up.
struct AppContext {
    QString programDir;
    QString programFile;
    Dialogs& dialogs;
    Clock& clock;
    EventPump& pump;
    IniFile& setup; // SETUP.INI: window placements
    AppWindows& windows;
    BuiltinPasswords& builtin;
    TDM* dm = nullptr;
    TFormVRN* main = nullptr;
    RecordTools* tools = nullptr; // filter, search, date picker, choosers
};

using WindowFactory = std::function<QWidget*(AppContext&)>;

struct StartupRow {
    QString stepText; // empty: the splash keeps its text
    QString objectName;
    WindowFactory create; // empty while the window does not exist in the program yet
};

// Created right after the data module, before the splash window.
std::vector<StartupRow> earlyWindows();
// The windows in the order start-up creates them, each under its splash text.
std::vector<StartupRow> startupWindows();

} // namespace vrn
