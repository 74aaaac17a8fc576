#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "access/Passwords.h"
#include "base/Error.h"
#include "base/SafeFile.h"
#include "data/Csv.h"
#include "data/Database.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kUsage[] =
    "export ADRESÁŘ TABULKA [--filter VÝRAZ] [--index NÁZEV] [--out SOUBOR.csv]";

// Every byte goes to standard output or the export fails: a full disk, a closed pipe or
// /dev/full is a Czech message and a non-zero exit, never a silent half-file.
void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int why = n < 0 ? errno : ENOSPC;
            throw vrn::Error(QStringLiteral("Export nelze zapsat na standardní výstup: %1.")
                                 .arg(vrn::czechSystemError(why)));
        }
        done += n;
    }
}

// A regular file behind standard output is synced, so that space the disk only refuses when
// the data reach it is reported too.
void syncOutput(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (::fsync(fd) != 0 && errno != EINVAL)
        throw vrn::Error(QStringLiteral("Export nelze zapsat na standardní výstup: %1.")
                             .arg(vrn::czechSystemError(errno)));
}

int runExport(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    QString filter, index, outFile;
    const bool hasFilter = vrnctl::takeOption(args, QStringLiteral("filter"), filter);
    const bool hasIndex = vrnctl::takeOption(args, QStringLiteral("index"), index);
    const bool hasOut = vrnctl::takeOption(args, QStringLiteral("out"), outFile);
    if (args.size() != 2) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    // An export only reads, so it works in a program directory that cannot be written.
    vrnctl::Session s(vrnctl::programDirArg(args[0]), err, vrn::Database::OpenMode::ReadOnly);
    vrn::Table* t = s.openTable(args[1], err);
    if (!t)
        return 1;
    try {
        if (hasIndex)
            t->setIndexName(index);
        if (hasFilter) {
            t->setFilter(filter);
            t->setFiltered(true);
        }
        out.flush();
        if (hasOut) {
            QByteArray bytes;
            vrn::writeCsv(
                *t, [&bytes](const QString& text) { bytes += text.toUtf8(); },
                vrn::accessPasswordHashing());
            QString why;
            if (!vrn::saveFileContents(outFile, bytes, &why))
                throw vrn::Error(
                    QStringLiteral("Export nelze zapsat do souboru %1: %2").arg(outFile, why));
        } else {
            vrn::writeCsv(
                *t, [](const QString& text) { writeAll(STDOUT_FILENO, text.toUtf8()); },
                vrn::accessPasswordHashing());
            syncOutput(STDOUT_FILENO);
        }
        return 0;
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(exportTable, "export", kUsage, runExport);
