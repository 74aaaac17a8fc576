#pragma once

#include <QStringList>
#include <QTextStream>

namespace vrnctl {

// One sub-command of vrnctl. run() gets the arguments after the command name and returns the
// process exit code: 0 on success, non-zero after writing a Czech message to err.
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

bool registerCommand(const Command& command);

// Small argument helpers shared by the commands.
// Returns the value of "--name VALUE" (or "--name=VALUE") and removes it from args.
bool takeOption(QStringList& args, const QString& name, QString& value);
// True when "--name" is given; removes it from args.
bool takeFlag(QStringList& args, const QString& name);

} // namespace vrnctl

// Registers a command from its own source file.
#define VRNCTL_COMMAND(ident, name, usage, fn)                                                     \
    static const bool ident##_registered = vrnctl::registerCommand({name, usage, fn})
