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
    // After the compression: the read-back check ("Kontrola zapsaného archivu...") and the
    // replacement of the previous archive ("Nahrazení předchozí zálohy...").
    std::function<void(const QString& phase)> phase;
    // During the read-back check: bytes checked of all.
    std::function<void(qint64 done, qint64 total)> checkProgress;
};

// Writes the files (bare names inside sourceDir) into a 7z archive, LZMA at level 9. With
// volumeSize > 0 the archive is cut into volumes archivePath.001, .002, … of that many bytes
// (the last one shorter) and no file carries the bare archive name; otherwise it is the one file
// archivePath.
//
// The new archive never endangers the one it replaces: it is written into the folder
// archivePath + ".new", synced and read back whole (every byte decompressed and checked), and
// only then renamed to archivePath + ".ready" — the moment the new archive counts. From then on
// that folder holds the complete new archive until the copies beside it are in place and volumes
// of an older, longer archive are gone; then it is removed. A failure before that moment leaves
// the old archive untouched; a crash at any point is finished or undone by
// recoverArchive(). Throws vrn::Error (Czech message, technical detail).
void write7z(const QString& sourceDir, const QStringList& files, const QString& archivePath,
             qint64 volumeSize, const ArchiveWriteEvents& events = {});

// Reads every entry of the archive (its volumes in order) to its end — libarchive checks each
// stream's CRC — and compares it byte for byte with the file of sourceDir it was made from;
// the archive must hold exactly `files`. Throws vrn::Error saying what differs.
void verify7z(const QStringList& volumes, const QString& sourceDir, const QStringList& files,
              const std::function<void(qint64 done, qint64 total)>& progress = {});

// Finishes a replacement of archivePath that a crash interrupted after its new archive was
// complete, or throws away one interrupted before; removes temporary files that such a crash
// left beside the archive. Safe to call at any time; write7z() calls it first. Throws
// vrn::Error when the folder cannot be put right.
void recoverArchive(const QString& archivePath);

// Test seam: called with the name of each step of write7z() ("compressing" before each file,
// "staged",
// "verified", "committed", "replaced", "pruned", "done"), so a test can stop a child process at
// an exact moment. Empty in the programs.
extern std::function<void(const char* step)> archiveStepHook;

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
