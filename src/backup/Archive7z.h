#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vrn {

// What the archive writer reports while it works; every member may stay empty.
struct ArchiveWriteEvents {
    std::function<void(qint64 total)> preProgress;                 // before the first file
    std::function<void(const QString& name, qint64 size)> addFile; // a file starts
    std::function<void(const QString& name, qint64 fileDone, qint64 totalDone)> progress;
};

// Writes the files (bare names inside sourceDir) into a 7z archive, LZMA at level 9. With
// volumeSize > 0 the archive is cut into volumes archivePath.001, .002, … of that many bytes
// (the last one shorter) and no file carries the bare archive name; otherwise it is the one file
// archivePath. Every file goes through SafeFile. Afterwards the archive's list is read back and
// compared with the files given. Throws vrn::Error (Czech message, technical detail).
void write7z(const QString& sourceDir, const QStringList& files, const QString& archivePath,
             qint64 volumeSize, const ArchiveWriteEvents& events = {});

// The files that make up an archive: for the first volume of a split archive (a name ending in
// ".001") the volumes that follow it without a gap, otherwise the file itself.
QStringList archiveVolumes(const QString& chosenFile);

struct ArchiveEntry {
    QString name; // as stored in the archive, path included
    qint64 size = 0;
    bool regularFile = false;
};

// The entries of an archive (its volumes in order). Throws vrn::Error when it cannot be read.
std::vector<ArchiveEntry> list7z(const QStringList& volumes);

// What a restore accepts from an archive: exactly these bare names (compared case-insensitively,
// written under the spelling given here), each at most maxSize bytes.
struct ExtractRules {
    QStringList names;
    qint64 maxSize = 0;
};

struct ArchiveReadEvents {
    std::function<void(const QString& name)> extractFile;
    std::function<void(const QString& volume)> openVolume;
};

// Checks every entry against the rules before anything is written: an entry with a path
// (a slash, a backslash, "..", an absolute name), anything but a regular file, an unexpected or
// repeated name, an entry over the size limit, or an expected name that is missing refuses the
// whole archive. Then writes each entry under its expected name into targetDir, counting the
// bytes against the limit again. Returns the number of files. Throws vrn::Error.
int extract7z(const QStringList& volumes, const QString& targetDir, const ExtractRules& rules,
              const ArchiveReadEvents& events = {});

// The compression library's version as the log shows it: its version number with a point
// before the last two digits.
QString archiveLibraryVersion();

} // namespace vrn
