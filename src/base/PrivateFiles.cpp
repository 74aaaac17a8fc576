/*
 * Narrows the permissions of files and folders to the owning account. One static folder, set by
 * setPrivateFolder, is shared with isInPrivateFolder, which answers false for every path until a
 * non-empty folder has been set. Both the single-path call and the sweep of the program directory
 * go through tighten, and the paths the sweep returns are what tightenedNote lists for the log.
 */
#include "base/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vrn {

namespace {

QString& privateFolder() {
    static QString folder;
    return folder;
}

// The mode of path without following a symbolic link; false when it cannot be read.
bool ownMode(const QByteArray& native, struct stat& st) {
    return ::lstat(native.constData(), &st) == 0 && st.st_uid == ::geteuid();
}

// True means that chmod really changed something: a path that is already private, missing, foreign
// or a link gives false, as does a refused chmod.
bool tighten(const QString& path, bool keepPrograms) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (!ownMode(native, st) || S_ISLNK(st.st_mode))
        return false;
    if ((st.st_mode & 077) == 0)
        return false;
    if (keepPrograms && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0)
        return false;
    // The mask keeps the owner's bits and the set-id and sticky bits: 0644 becomes 0600 and 0755
    // becomes 0700.
    return ::chmod(native.constData(), st.st_mode & 07700) == 0;
}

} // namespace

void makeFilesPrivate() {
    ::umask(077);
}

void setPrivateFolder(const QString& folder) {
    privateFolder() =
        folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool isInPrivateFolder(const QString& path) {
    const QString& folder = privateFolder();
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The slash keeps a sibling out: with /data/vrn set, /data/vrn2/a is not inside. Paths are
    // compared as text, so symbolic links are not resolved.
    return p == folder || p.startsWith(folder + QLatin1Char('/'));
}

bool makePrivate(const QString& path) {
    return tighten(path, false);
}

QStringList tightenProgramDir(const QString& programDir, const QString& programFile) {
    QStringList changed;
    const QString dir = QDir::cleanPath(programDir);
    const bool holdsProgram =
        !programFile.isEmpty() &&
        QDir::cleanPath(QFileInfo(programFile).absolutePath()) == QDir(dir).absolutePath();
    if (!holdsProgram && tighten(dir, true))
        changed << dir;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (tighten(path, true))
            changed << path;
    }
    return changed;
}

QString tightenedNote(const QStringList& changed, const QDateTime& now) {
    QString s =
        QStringLiteral("==== %1 ====\n").arg(now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    s += QStringLiteral("Soubory a složky programového adresáře (%1) mohly číst i jiné účty "
                        "počítače; jejich oprávnění byla omezena jen na vlastníka:\n")
             .arg(changed.size());
    // A long list (a build folder used as the program directory) is cut short.
    constexpr qsizetype kListed = 20;
    for (qsizetype i = 0; i < changed.size() && i < kListed; ++i)
        s += QStringLiteral("  ") + QDir::toNativeSeparators(changed[i]) + QLatin1Char('\n');
    // With 25 paths, 20 are listed and this line counts the other 5.
    if (changed.size() > kListed)
        s += QStringLiteral("  … a dalších %1\n").arg(changed.size() - kListed);
    return s;
}

} // namespace vrn
