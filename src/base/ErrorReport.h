#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vrn {

// The report of an error that no handler caught: message, details, call stack and system data.
struct ErrorReport {
    QString message;
    QString detail;
    QStringList stack;
    QDateTime time;

    QString toText() const;
};

// The call stack of the caller, one frame a line, demangled where possible.
QStringList currentStackTrace(int skipFrames = 1);

// Processor, system and program data plus the loaded modules.
QString systemData();

// Appends the report to ProgramDir + "Error.log" (Windows-1250). False when it cannot.
bool appendErrorLog(const QString& programDir, const QString& reportText);

// The bug report mail of the exception dialog.
QString bugReportSubject();
QString bugReportBody(const QString& reportText);

// Writes a report of a fatal signal (segmentation fault, abort ...) to ProgramDir + "Error.log"
// and ends the program the signal's default way. Installed once at start-up.
void installCrashHandler(const QString& programDir);

} // namespace vrn
