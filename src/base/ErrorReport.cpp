/*
 * Collects call stacks and system data, forms them into error reports and appends these to
 * Error.log. There are two separate ways into that log. An ordinary report is built as a QString
 * by toText and written by appendErrorLog in Windows-1250. A fatal signal is written by the signal
 * handler with plain system calls, using a path that installCrashHandler must have stored
 * beforehand.
 */
#include "base/ErrorReport.h"

#include "base/CzechText.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace vrn {

namespace {

QString demangleFrame(const char* symbol) {
    // "module(mangled+0x12) [0xaddr]"
    QString line = QString::fromLocal8Bit(symbol);
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
    // A frame without a symbol name, such as "module(+0x12) [0xaddr]", has nothing to demangle and
    // is returned as it is.
    if (open < 0 || plus < 0 || plus == open + 1)
        return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    // __cxa_demangle allocates the name with malloc, so it must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), std::free);
    // Names that are not mangled C++, such as main, give a nonzero status and keep their original
    // line.
    if (status != 0 || !name)
        return line;
    return line.left(open + 1) + QString::fromLocal8Bit(name.get()) + line.mid(plus);
}

QStringList loadedModules() {
    QStringList out;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return out;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& l : lines) {
        // The path starts at the first slash of a line. Lines without one, such as the heap, the
        // stack and anonymous memory, are skipped.
        const qsizetype slash = l.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(l.mid(slash));
        // A module is usually mapped in several pieces, each on its own line, so its path is added
        // only once.
        if (!out.contains(path))
            out.append(path);
    }
    return out;
}

} // namespace

// Frame 0 is this function itself, which is why callers normally skip one. At most 64 frames are
// recorded.
QStringList currentStackTrace(int skipFrames) {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, n);
    QStringList out;
    if (!symbols)
        return out;
    for (int i = skipFrames; i < n; ++i)
        out.append(demangleFrame(symbols[i]));
    // The array and its texts are one allocation, so a single free releases them all.
    std::free(symbols);
    return out;
}

QString systemData() {
    QString s;
    s += QStringLiteral("Program: %1 %2\n")
             .arg(QCoreApplication::applicationFilePath(), QStringLiteral(VRN_VERSION));
    s += QStringLiteral("Systém: %1 (%2 %3)\n")
             .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    s += QStringLiteral("Procesor: %1, počet jader: %2\n")
             .arg(QSysInfo::currentCpuArchitecture())
             .arg(QThread::idealThreadCount());
    s += QStringLiteral("Qt: %1\n").arg(QString::fromLatin1(qVersion()));
    s += QStringLiteral("Načtené moduly:\n");
    for (const QString& m : loadedModules())
        s += QStringLiteral("  ") + m + QLatin1Char('\n');
    return s;
}

QString ErrorReport::toText() const {
    QString s;
    s += QStringLiteral("==== %1 ====\n").arg(time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    s += QStringLiteral("Chyba: ") + message + QLatin1Char('\n');
    if (!detail.isEmpty())
        s += QStringLiteral("Podrobnosti: ") + detail + QLatin1Char('\n');
    s += QStringLiteral("Zásobník volání:\n");
    for (const QString& f : stack)
        s += QStringLiteral("  ") + f + QLatin1Char('\n');
    // System data is gathered when the text is made, not when the error happened.
    s += systemData();
    return s;
}

// The file name is joined directly to programDir, which therefore has to end with a separator.
bool appendErrorLog(const QString& programDir, const QString& reportText) {
    QFile f(programDir + QStringLiteral("Error.log"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Error reports quote data of the records being worked on.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = reportText;
    // Reducing every CRLF to LF first keeps the next step from turning an existing CRLF into CR CR
    // LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!text.endsWith(QStringLiteral("\r\n")))
        text += QStringLiteral("\r\n");
    const QByteArray bytes = toWindows1250(text);
    // QFile buffers its writes, so a full disk may show only at the flush.
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

QString bugReportSubject() {
    return QStringLiteral("Bugreport aplikace VRN...");
}

QString bugReportBody(const QString& reportText) {
    return QStringLiteral("Doplňte prosím postup, který vedl k pádu aplikace:\n\n\n\n") +
           reportText;
}

namespace {

// Filled before any handler is installed, because the handler must not allocate memory to build a
// path.
char g_crashLogPath[4096];

void writeAll(int fd, const char* text) {
    size_t len = std::strlen(text);
    while (len > 0) {
        // write may take only part of the text, so the loop goes on from the first unwritten byte.
        const ssize_t w = ::write(fd, text, len);
        if (w <= 0)
            return;
        text += w;
        len -= static_cast<size_t>(w);
    }
}

// Only async-signal-safe calls here, apart from backtrace, which is loaded beforehand.
extern "C" void crashSignalHandler(int sig) {
    const int fd = ::open(g_crashLogPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        writeAll(fd, "==== Pad programu: signal ");
        char num[16];
        int n = sig, i = 15;
        num[i] = '\0';
        // Digits fill the buffer from its end: signal 11 puts '1' at index 14 and '1' at 13, and
        // the text starts at num + 13.
        do {
            num[--i] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && i > 0);
        writeAll(fd, num + i);
        writeAll(fd, " (");
        writeAll(fd, sigdescr_np(sig) ? sigdescr_np(sig) : "?");
        // Plain ASCII, which reads the same in Windows-1250, as no conversion can run here.
        writeAll(fd, ") ====\r\nZasobnik volani:\r\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        writeAll(fd, "\r\n");
        ::close(fd);
    }
    // With the default action restored, raising the signal again ends the process with the
    // original signal as its cause.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void installCrashHandler(const QString& programDir) {
    const QByteArray path = QFile::encodeName(programDir + QStringLiteral("Error.log"));
    // One byte stays reserved for the terminator; a longer path is cut.
    const size_t len = std::min(static_cast<size_t>(path.size()), sizeof(g_crashLogPath) - 1);
    std::memcpy(g_crashLogPath, path.constData(), len);
    g_crashLogPath[len] = '\0';
    // The first call loads the unwinder, which must not happen inside the handler.
    void* warm[2];
    ::backtrace(warm, 2);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) {
        struct sigaction sa {};
        sa.sa_handler = crashSignalHandler;
        sigemptyset(&sa.sa_mask);
        // The handler is dropped on entry, so a second signal of the same kind takes the default
        // action.
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

} // namespace vrn
