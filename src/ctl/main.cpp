/*
 * Starts the tool, picks the sub-command named by the first argument and turns its result into the
 * exit code. Commands enter a shared registry from static initialisers in their own source files,
 * so the registry is filled before main looks into it. The option helpers take what they recognise
 * out of the argument list, which lets a command treat the remainder as positional or unknown.
 */
#include "base/PrivateFiles.h"
#include "ctl/Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace vrnctl {

// The map is a local static so that it is built on first use. The order in which source files
// initialise their statics is not fixed, and a plain global could still be unbuilt when a command
// registers.
static std::map<std::string, Command>& registry() {
    static std::map<std::string, Command> commands;
    return commands;
}

bool registerCommand(const Command& command) {
    // A second command of the same name replaces the first.
    registry()[command.name] = command;
    return true;
}

// The first match is taken and a repeat stays in args. The next argument is the value whatever it
// looks like, so "--discount -5" works. "--day3" does not match "day", since the name must end
// there or be followed by '='. Without a match value keeps its content.
bool takeOption(QStringList& args, const QString& name, QString& value) {
    const QString flag = QStringLiteral("--") + name;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == flag && i + 1 < args.size()) {
            value = args[i + 1];
            args.remove(i, 2);
            return true;
        }
        if (args[i].startsWith(flag + QLatin1Char('='))) {
            value = args[i].mid(flag.size() + 1);
            args.removeAt(i);
            return true;
        }
    }
    return false;
}

bool takeFlag(QStringList& args, const QString& name) {
    return args.removeAll(QStringLiteral("--") + name) > 0;
}

} // namespace vrnctl

int main(int argc, char** argv) {
    // The program directory's files hold personal data: the account's own from the start.
    vrn::makeFilesPrivate();
    // Reports lay out text, which needs the font system: a GUI application without a screen.
    const bool fonts =
        argc > 1 && (std::strcmp(argv[1], "report") == 0 || std::strcmp(argv[1], "labels") == 0);
    // This has to be set before QGuiApplication is constructed, which reads it; a platform the
    // user chose is kept.
    if (fonts && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        fonts ? std::make_unique<QGuiApplication>(argc, argv)
              : std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    const auto& commands = vrnctl::registry();
    if (args.isEmpty() || !commands.count(args.first().toStdString())) {
        err << (args.isEmpty() ? QStringLiteral("Chybí příkaz.\n")
                               : QStringLiteral("Neznámý příkaz: %1\n").arg(args.first()));
        err << "Použití:\n";
        for (const auto& [name, command] : commands)
            err << "  vrnctl " << command.usage << "\n";
        return 2;
    }
    const vrnctl::Command& command = commands.at(args.takeFirst().toStdString());
    int rc = command.run(args, out, err);
    // What a command printed counts only when it reached its reader.
    out.flush();
    // flush() passes the text to stdout and fflush() on to the system, so a full disk may show
    // only here. A command's own error code is kept.
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << QStringLiteral("Výstup programu nelze zapsat (plný disk nebo uzavřený výstup).\n");
        if (rc == 0)
            rc = 1;
    }
    err.flush();
    return rc;
}
