/*
 * Writes, verifies, lists and unpacks 7z archives through libarchive, as one file or as numbered
 * volumes. write7z builds the archive in a staging folder, compares it with the sources in
 * verify7z, renames the folder to ready and only then lets finishReplacement swap the files in.
 * recoverArchive runs near the start of a write and completes or discards what an interrupted run
 * left, as told by the folders it finds. Readers see the volumes as one seekable stream set up by
 * openReader, and extract7z checks the whole list of entries before it writes. Failures leave as
 * Error; inside libarchive callbacks they are return codes.
 */
#include "backup/Archive7z.h"

#include "base/Error.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrn {

// Called with a step name at points of write7z and finishReplacement; an empty hook does nothing.
// It is one global without a lock, so set it only while no archive is being written.
std::function<void(const char* step)> archiveStepHook;

namespace {

constexpr qint64 kChunk = 64 * 1024;

void step(const char* name) {
    if (archiveStepHook)
        archiveStepHook(name);
}

// archive_free serves readers and writers alike. Freeing a writer that is still open closes it
// first, which can call the write callback once more, so the callback's target must outlive the
// handle.
struct ArchiveDeleter {
    void operator()(archive* a) const {
        if (a)
            archive_free(a);
    }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

// Only for entries made with archive_entry_new. The entry that archive_read_next_header returns
// belongs to the reader and must not be freed.
struct EntryDeleter {
    void operator()(archive_entry* e) const {
        if (e)
            archive_entry_free(e);
    }
};

// The text lives in the handle, so it is copied here and must be fetched before the handle is
// freed. libarchive gives null when it recorded no error.
QString libError(archive* a) {
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("neznámá chyba knihovny libarchive");
}

// Three digits at least: number 1 gives .001, 12 gives .012 and 1000 gives .1000. isVolumeOf and
// archiveVolumes depend on this form.
QString volumeName(const QString& archivePath, int number) {
    return archivePath + QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
}

// Receives the archive's bytes from the writer and cuts them into volume files (or keeps one
// file); each file is written whole through SafeFile.
class VolumeSink {
public:
    VolumeSink(QString archivePath, qint64 volumeSize)
        : m_path(std::move(archivePath)), m_volumeSize(volumeSize) {}

    // Takes all the bytes or fails. With volumes of 100 bytes, adding 250 writes .001 and .002 and
    // keeps 50 pending; a size of zero or less means no splitting, and the whole archive gathers
    // in memory until finish().
    bool add(const char* data, qint64 size) {
        m_pending.append(data, size);
        if (m_volumeSize <= 0)
            return true;
        while (m_pending.size() >= m_volumeSize) {
            if (!writeVolume(m_pending.left(m_volumeSize)))
                return false;
            m_pending.remove(0, m_volumeSize);
        }
        return true;
    }

    // Writes what is left: the single file, the last short volume, or one empty volume when no
    // bytes came at all. An archive of exactly 200 bytes in volumes of 100 gets no empty third
    // one, since add() cut the second as soon as it was full.
    bool finish() {
        if (m_volumeSize <= 0 || !m_pending.isEmpty() || m_written.isEmpty())
            if (!writeFile(m_volumeSize <= 0 ? m_path : nextVolume(), m_pending))
                return false;
        if (!m_files.commit()) {
            m_error = m_files.error();
            m_detail = m_files.detail();
            return false;
        }
        return true;
    }

    void discard() {
        m_files.cancel();
        m_written.clear();
    }

    const QStringList& written() const { return m_written; }
    const QString& error() const { return m_error; }
    const QString& detail() const { return m_detail; }

private:
    QString nextVolume() const {
        return volumeName(m_path, static_cast<int>(m_written.size()) + 1);
    }
    bool writeVolume(const QByteArray& bytes) { return writeFile(nextVolume(), bytes); }
    // The volumes go to disk together at finish(): one sync for the whole archive.
    bool writeFile(const QString& path, const QByteArray& bytes) {
        if (!m_files.add(path, bytes)) {
            m_error = m_files.error();
            m_detail = m_files.detail();
            return false;
        }
        m_written.append(path);
        return true;
    }

    QString m_path;
    qint64 m_volumeSize;
    QByteArray m_pending;
    QStringList m_written;
    SafeFileGroup m_files;
    // Kept here because the callback can only tell libarchive that it failed; write7z fetches the
    // text afterwards.
    QString m_error;
    QString m_detail;
};

la_ssize_t sinkWrite(archive*, void* client, const void* buffer, size_t length) {
    auto* sink = static_cast<VolumeSink*>(client);
    if (!sink->add(static_cast<const char*>(buffer), static_cast<qint64>(length)))
        return -1;
    return static_cast<la_ssize_t>(length);
}

[[noreturn]] void writeFailed(const QString& archivePath, const QString& why,
                              const QString& detail) {
    throw Error(QStringLiteral("Archiv „%1“ nelze zapsat: %2").arg(archivePath, why), detail);
}

// The volumes of a split archive read as one stream of bytes. libarchive's own reading of a
// file list switches files inside its read-ahead buffer and, for some cut points, hands the 7z
// reader bytes of the wrong volume when a read or a seek straddles a volume boundary (an
// archive that reads whole fails when cut at 100 or 200 bytes). Here libarchive sees one
// seekable file and never learns where the cuts are.
class VolumeStream {
public:
    // Volumes of 100, 100 and 40 bytes get the starts 0, 100 and 200 and a total of 240. The sizes
    // are taken once; read() notices a volume that has shrunk since.
    explicit VolumeStream(const QStringList& volumes) {
        qint64 start = 0;
        for (const QString& v : volumes) {
            const qint64 size = QFileInfo(v).size();
            m_parts.push_back({v, start, size});
            start += size;
        }
        m_total = start;
        m_buffer.resize(static_cast<qsizetype>(kChunk));
    }

    // Fills the buffer across volume borders, so a block shorter than kChunk comes only at the end
    // of the stream, and 0 means the end. The block handed out is the stream's own buffer and is
    // overwritten by the next call.
    la_ssize_t read(archive* a, const void** out) {
        *out = m_buffer.constData();
        qint64 filled = 0;
        while (filled < kChunk && m_pos < m_total) {
            const size_t i = partAt(m_pos);
            if (!openPart(a, i))
                return -1;
            const Part& p = m_parts[i];
            const qint64 inPart = m_pos - p.start;
            if (m_file.pos() != inPart && !m_file.seek(inPart))
                return failed(a, p.path, m_file.errorString());
            // Stops at the end of the buffer or of the volume, whichever is nearer. From position
            // 90 in volumes of 100, 100 and 40 bytes the passes take 10, 100 and 40, so the block
            // has 150 bytes.
            const qint64 want = std::min(kChunk - filled, p.size - inPart);
            const qint64 got = m_file.read(m_buffer.data() + filled, want);
            if (got != want) // a volume shorter than when the list was made
                return failed(a, p.path, m_file.errorString());
            filled += got;
            m_pos += got;
        }
        return static_cast<la_ssize_t>(filled);
    }

    // Only the position moves; the right volume is opened by the next read(). A target beyond the
    // end is cut to the total and the position really reached is returned, while one before the
    // start is an error and leaves the position as it was.
    la_int64_t seek(la_int64_t offset, int whence) {
        qint64 target = offset;
        if (whence == SEEK_CUR)
            target += m_pos;
        else if (whence == SEEK_END)
            target += m_total;
        if (target < 0)
            return ARCHIVE_FATAL;
        m_pos = std::min<qint64>(target, m_total);
        return m_pos;
    }

    la_int64_t skip(la_int64_t request) {
        const qint64 before = m_pos;
        m_pos = std::min<qint64>(m_pos + std::max<la_int64_t>(request, 0), m_total);
        return m_pos - before;
    }

private:
    struct Part {
        QString path;
        qint64 start = 0;
        qint64 size = 0;
    };

    // Expects pos below m_total. The first volume starting after pos is found and the one before
    // it taken: with starts 0, 100 and 200, position 100 gives index 1. An empty volume shares its
    // start with the next one and is passed over.
    size_t partAt(qint64 pos) const {
        const auto it = std::upper_bound(m_parts.begin(), m_parts.end(), pos,
                                         [](qint64 p, const Part& part) { return p < part.start; });
        return static_cast<size_t>(it - m_parts.begin()) - 1;
    }

    bool openPart(archive* a, size_t i) {
        if (m_open == static_cast<qsizetype>(i))
            return true;
        m_file.close();
        m_file.setFileName(m_parts[i].path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            failed(a, m_parts[i].path, m_file.errorString());
            m_open = -1;
            return false;
        }
        m_open = static_cast<qsizetype>(i);
        return true;
    }

    // Records the reason in the libarchive handle, from where libError takes it when the library
    // call comes back with a failure.
    la_ssize_t failed(archive* a, const QString& path, const QString& why) {
        archive_set_error(a, EIO, "%s: %s", QFile::encodeName(path).constData(),
                          why.toLocal8Bit().constData());
        return -1;
    }

    std::vector<Part> m_parts;
    qint64 m_total = 0;
    qint64 m_pos = 0;
    QFile m_file;
    qsizetype m_open = -1;
    QByteArray m_buffer;
};

la_ssize_t streamRead(archive* a, void* client, const void** buffer) {
    return static_cast<VolumeStream*>(client)->read(a, buffer);
}
la_int64_t streamSkip(archive*, void* client, la_int64_t request) {
    return static_cast<VolumeStream*>(client)->skip(request);
}
la_int64_t streamSeek(archive*, void* client, la_int64_t offset, int whence) {
    return static_cast<VolumeStream*>(client)->seek(offset, whence);
}

// A reader with the stream it reads; the stream lives as long as the reader.
struct Reader {
    // Declared before the handle and so destroyed after it, because the handle's callbacks point
    // to the stream. Being on the heap, the stream keeps its address when the Reader is moved.
    std::unique_ptr<VolumeStream> stream;
    ArchivePtr handle;
    ::archive* get() const { return handle.get(); }
};

Reader openReader(const QStringList& volumes) {
    if (volumes.isEmpty())
        throw Error(QStringLiteral("Archiv nebyl zadán."));
    for (const QString& v : volumes)
        if (!QFileInfo(v).isFile())
            throw Error(QStringLiteral("Soubor archivu „%1“ neexistuje.").arg(v));
    Reader r;
    r.stream = std::make_unique<VolumeStream>(volumes);
    r.handle.reset(archive_read_new());
    archive* a = r.handle.get();
    archive_read_support_format_7zip(a);
    archive_read_support_filter_none(a);
    archive_read_set_read_callback(a, streamRead);
    archive_read_set_skip_callback(a, streamSkip);
    // A 7z archive is described by a header that usually lies at its end, so the reader must be
    // able to seek. All callbacks have to be set before archive_read_open1, which starts reading.
    archive_read_set_seek_callback(a, streamSeek);
    archive_read_set_callback_data(a, r.stream.get());
    if (archive_read_open1(a) != ARCHIVE_OK)
        throw Error(QStringLiteral("Archiv „%1“ nelze otevřít.").arg(volumes.first()), libError(a));
    return r;
}

ArchiveEntry entryOf(archive_entry* e) {
    ArchiveEntry out;
    const char* utf8 = archive_entry_pathname_utf8(e);
    out.name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(e));
    // -1 marks a size the archive does not state; extract7z refuses it.
    out.size = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
    // A hard link can carry the type of a regular file, so links are asked for separately.
    out.regularFile = archive_entry_filetype(e) == AE_IFREG && !archive_entry_symlink(e) &&
                      !archive_entry_hardlink(e);
    return out;
}

// A bare file name: no directory part of any system, nothing that means "here" or "up".
bool isBareName(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    return true;
}

} // namespace

namespace {

// Has to follow the failed call closely, as later calls may overwrite errno; hence the saved
// values around clean-up below.
QString sysError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void folderFailed(const QString& archivePath, const QString& path) {
    throw Error(QStringLiteral("Archiv „%1“ nelze nahradit novým: soubor „%2“ nelze změnit.")
                    .arg(QDir::toNativeSeparators(archivePath), QDir::toNativeSeparators(path)),
                sysError());
}

// Puts a folder's entries (renames, new and removed names) on disk.
void syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Syncs the file system that holds path; false with errno set when that fails.
bool syncFileSystem(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

void removeTree(const QString& archivePath, const QString& path) {
    if (!QFileInfo::exists(path))
        return;
    if (!QDir(path).removeRecursively())
        folderFailed(archivePath, path);
}

struct ArchiveFolders {
    QString parent;  // the folder of the archive, ending with '/'
    QString base;    // the archive's file name
    QString staging; // being written; worthless until renamed to ready
    QString ready;   // a complete, checked new archive
    QString done;    // a ready folder whose files are all in place, being removed
};

// For /z/a.7z the folders are /z/a.7z.new, /z/a.7z.ready and /z/a.7z.done. They lie beside the
// archive, so that renames and links can stay on one file system.
ArchiveFolders foldersOf(const QString& archivePath) {
    const QFileInfo info(archivePath);
    ArchiveFolders f;
    f.parent = info.absolutePath() + u'/';
    f.base = info.fileName();
    f.staging = archivePath + QStringLiteral(".new");
    f.ready = archivePath + QStringLiteral(".ready");
    f.done = archivePath + QStringLiteral(".done");
    return f;
}

// Wants a dot and at least three digits after the base name: for a.7z it accepts a.7z.001 and
// refuses a.7z.12 and a.7z.new. Only names that pass may be pruned as old volumes.
bool isVolumeOf(const QString& name, const QString& base) {
    if (!name.startsWith(base + u'.') || name.size() < base.size() + 4)
        return false;
    for (qsizetype i = base.size() + 1; i < name.size(); ++i)
        if (!name[i].isDigit())
            return false;
    return true;
}

// Places a copy of source under target in one rename: a second name for the same file where
// the file system allows it, a copy otherwise. The source stays whole either way.
void placeFile(const QString& archivePath, const QString& source, const QString& target) {
    // recoverArchive finds leftovers by this suffix. The file is prepared under the temporary
    // name, so the target's name goes from the old file to the new one in one step.
    const QString temp = target + QStringLiteral(".vrn-swap");
    const QByteArray tempName = QFile::encodeName(temp);
    ::unlink(tempName.constData());
    if (::link(QFile::encodeName(source).constData(), tempName.constData()) != 0) {
        QFile::remove(temp);
        if (!QFile::copy(source, temp))
            folderFailed(archivePath, target);
    }
    if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0) {
        const int saved = errno;
        ::unlink(tempName.constData());
        errno = saved;
        folderFailed(archivePath, target);
    }
}

// Moves the complete archive of the ready folder into place. Repeatable after a crash at any
// point: the ready folder stays whole until every file beside it is in place.
void finishReplacement(const QString& archivePath, const ArchiveFolders& f) {
    const QStringList newFiles = QDir(f.ready).entryList(QDir::Files, QDir::Name);
    for (const QString& name : newFiles) {
        placeFile(archivePath, f.ready + u'/' + name, f.parent + name);
        step("replaced");
    }
    // Volumes of an older, longer archive would otherwise follow the new last volume.
    const QStringList present = QDir(f.parent).entryList(QDir::Files, QDir::Name);
    for (const QString& name : present)
        if (isVolumeOf(name, f.base) && !newFiles.contains(name) && !QFile::remove(f.parent + name))
            folderFailed(archivePath, f.parent + name);
    step("pruned");
    // The placed files must be on disk before the ready folder loses its name, since recovery can
    // repeat the placement only while that folder is there.
    if (!syncFileSystem(f.parent))
        folderFailed(archivePath, f.parent);
    // Removal takes several steps. Under the name done, a half-removed folder is simply deleted by
    // recovery; under the name ready it would be taken for a complete archive.
    if (::rename(QFile::encodeName(f.ready).constData(), QFile::encodeName(f.done).constData()) !=
        0)
        folderFailed(archivePath, f.ready);
    syncFolder(f.parent);
    removeTree(archivePath, f.done);
    step("done");
}

} // namespace

// Compares the archive with the source files byte for byte, in both directions: nothing extra,
// nothing missing, nothing shorter. The sources must not change meanwhile. The messages begin in
// lower case because write7z sets them into a sentence of its own.
void verify7z(const QStringList& volumes, const QString& sourceFolder, const QStringList& files,
              const std::function<void(qint64 done, qint64 total)>& progress) {
    const QDir sourceDir(sourceFolder);
    qint64 total = 0;
    for (const QString& f : files)
        total += QFileInfo(sourceDir.filePath(f)).size();
    qint64 checked = 0;
    Reader a = openReader(volumes);
    QStringList seen;
    archive_entry* e = nullptr;
    int rc = ARCHIVE_OK;
    QByteArray buffer(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    // A warning still delivers a usable entry. Other codes end the loop, and the check after it
    // accepts ARCHIVE_EOF alone.
    while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        const ArchiveEntry entry = entryOf(e);
        if (!files.contains(entry.name) || seen.contains(entry.name))
            throw Error(QStringLiteral("v zapsaném archivu je navíc soubor „%1“.").arg(entry.name));
        seen << entry.name;
        QFile original(sourceDir.filePath(entry.name));
        if (!original.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("soubor „%1“ nelze přečíst.").arg(original.fileName()),
                        original.errorString());
        for (;;) {
            const la_ssize_t n =
                archive_read_data(a.get(), buffer.data(), static_cast<size_t>(buffer.size()));
            if (n < 0)
                throw Error(QStringLiteral("zapsaný archiv nelze přečíst."), libError(a.get()));
            if (n == 0)
                break;
            if (original.read(n) != QByteArrayView(buffer.constData(), n))
                throw Error(QStringLiteral("soubor „%1“ se v zapsaném archivu liší od originálu.")
                                .arg(entry.name));
            checked += n;
            if (progress)
                progress(checked, total);
        }
        // Catches an entry shorter than its source: if 90 of 100 bytes were stored, all of them
        // compare equal and 10 stay unread.
        if (!original.atEnd())
            throw Error(
                QStringLiteral("soubor „%1“ je v zapsaném archivu neúplný.").arg(entry.name));
    }
    if (rc != ARCHIVE_EOF)
        throw Error(QStringLiteral("zapsaný archiv nelze přečíst."), libError(a.get()));
    for (const QString& f : files)
        if (!seen.contains(f))
            throw Error(QStringLiteral("v zapsaném archivu chybí soubor „%1“.").arg(f));
}

void recoverArchive(const QString& archivePath) {
    const ArchiveFolders f = foldersOf(archivePath);
    // Goes first because finishReplacement renames ready to done, which fails on a folder that
    // still has files.
    removeTree(archivePath, f.done);
    // A ready folder holds a verified archive, so its placement is completed. Without it the
    // staging folder may be half written and is dropped, and the archive files in place stay as
    // they are.
    if (QFileInfo(f.ready).isDir())
        finishReplacement(archivePath, f);
    removeTree(archivePath, f.staging);
    // Temporary files of an interrupted write or placement.
    const QStringList present = QDir(f.parent).entryList(QDir::Files, QDir::Name);
    // Has to come after finishReplacement: when a repeated run links a file already in place,
    // rename sees two names of the same file and does nothing, so the .vrn-swap name stays behind
    // until this loop.
    for (const QString& name : present)
        if (name.startsWith(f.base) &&
            (name.endsWith(QStringLiteral(".vrn-new")) ||
             name.endsWith(QStringLiteral(".vrn-swap"))) &&
            !QFile::remove(f.parent + name))
            folderFailed(archivePath, f.parent + name);
}

void write7z(const QString& sourceDir, const QStringList& files, const QString& archivePath,
             qint64 volumeSize, const ArchiveWriteEvents& events) {
    const QDir dir(sourceDir);
    qint64 total = 0;
    for (const QString& f : files) {
        const QFileInfo info(dir.filePath(f));
        if (!info.isFile())
            writeFailed(archivePath, QStringLiteral("soubor „%1“ chybí.").arg(info.filePath()), {});
        total += info.size();
    }
    recoverArchive(archivePath);
    const ArchiveFolders folders = foldersOf(archivePath);
    if (::mkdir(QFile::encodeName(folders.staging).constData(), 0700) != 0)
        writeFailed(archivePath,
                    QStringLiteral("složku „%1“ nelze vytvořit.")
                        .arg(QDir::toNativeSeparators(folders.staging)),
                    sysError());
    if (events.preProgress)
        events.preProgress(total);

    const QString staged = folders.staging + u'/' + folders.base;
    // Must be declared before the writer, which may call into it until it is freed.
    VolumeSink sink(staged, volumeSize);
    ArchivePtr a(archive_write_new());
    // Does not return: writeFailed throws. The writer is freed first, as it may still send bytes
    // to the sink; then the pending files and the staging folder go. None of its calls comes after
    // the swap has begun, so the archive in place stays.
    auto fail = [&](const QString& why, const QString& detail) {
        a.reset();
        sink.discard();
        QDir(folders.staging).removeRecursively();
        writeFailed(archivePath, why, detail);
    };
    archive_write_set_format_7zip(a.get());
    archive_write_set_bytes_per_block(a.get(), 0); // no padding after the archive's end
    if (archive_write_set_format_option(a.get(), "7zip", "compression", "lzma1") != ARCHIVE_OK ||
        archive_write_set_format_option(a.get(), "7zip", "compression-level", "9") != ARCHIVE_OK)
        fail(QStringLiteral("knihovna nezná kompresi LZMA."), libError(a.get()));
    if (archive_write_open2(a.get(), &sink, nullptr, sinkWrite, nullptr, nullptr) != ARCHIVE_OK)
        fail(QStringLiteral("archiv nelze založit."), libError(a.get()));

    qint64 done = 0;
    for (const QString& name : files) {
        step("compressing");
        QFile in(dir.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("soubor „%1“ nelze přečíst.").arg(in.fileName()), in.errorString());
        const qint64 size = in.size();
        if (events.addFile)
            events.addFile(name, size);
        std::unique_ptr<archive_entry, EntryDeleter> e(archive_entry_new());
        archive_entry_set_pathname_utf8(e.get(), name.toUtf8().constData());
        archive_entry_set_size(e.get(), size);
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0600);
        archive_entry_set_mtime(e.get(), QFileInfo(in).lastModified().toSecsSinceEpoch(), 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK)
            fail(QStringLiteral("soubor „%1“ nelze přidat.").arg(name), libError(a.get()));
        qint64 fileDone = 0;
        // An empty file gets a header only. No data before the stated size is reached means a read
        // error or a file that has become shorter.
        while (fileDone < size) {
            const QByteArray chunk = in.read(kChunk);
            if (chunk.isEmpty())
                fail(QStringLiteral("soubor „%1“ nelze přečíst.").arg(in.fileName()),
                     in.errorString());
            // The sink's own message is preferred, as libarchive knows only that its callback
            // failed.
            if (archive_write_data(a.get(), chunk.constData(), static_cast<size_t>(chunk.size())) <
                0)
                fail(sink.error().isEmpty() ? QStringLiteral("komprese selhala.") : sink.error(),
                     sink.detail().isEmpty() ? libError(a.get()) : sink.detail());
            fileDone += chunk.size();
            done += chunk.size();
            if (events.progress)
                events.progress(name, fileDone, done);
        }
    }
    // Closing sends the remaining data and the 7z header through sinkWrite, so it must succeed
    // before sink.finish() writes the last volume.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        fail(sink.error().isEmpty() ? QStringLiteral("komprese selhala.") : sink.error(),
             sink.detail().isEmpty() ? libError(a.get()) : sink.detail());
    a.reset();
    if (!sink.finish())
        fail(sink.error(), sink.detail());
    step("staged");

    // What is on disk must hold every file, byte for byte.
    if (events.phase)
        events.phase(QStringLiteral("Kontrola zapsaného archivu..."));
    try {
        // Reads the files sink.finish() has committed; the Error is caught so that fail can clean
        // up and add the archive's name.
        verify7z(sink.written(), sourceDir, files, events.checkProgress);
    } catch (const Error& e) {
        fail(e.message(), e.detail());
    }
    step("verified");

    if (events.phase)
        events.phase(QStringLiteral("Nahrazení předchozí zálohy..."));
    // The new archive counts from this rename on.
    if (::rename(QFile::encodeName(folders.staging).constData(),
                 QFile::encodeName(folders.ready).constData()) != 0)
        fail(QStringLiteral("složku „%1“ nelze přejmenovat.")
                 .arg(QDir::toNativeSeparators(folders.staging)),
             sysError());
    syncFolder(folders.parent);
    step("committed");
    // No clean-up from here on: if this throws, the ready folder stays and the next recoverArchive
    // completes the replacement.
    finishReplacement(archivePath, folders);
}

QStringList archiveVolumes(const QString& chosenFile) {
    // Matches a final 1 with or without zeros before it, such as .001 or .1, but not .002 or .011;
    // any other file is returned alone.
    static const QRegularExpression firstVolume(QStringLiteral("\\.(0*1)$"));
    const QRegularExpressionMatch m = firstVolume.match(chosenFile);
    if (!m.hasMatch())
        return {chosenFile};
    const QString base = chosenFile.left(m.capturedStart());
    // The width of the chosen suffix carries over: .001 is followed by .002, and .1 by .2.
    const int width = static_cast<int>(m.capturedLength(1));
    QStringList out{chosenFile};
    for (int n = 2;; ++n) {
        const QString next = base + QStringLiteral(".%1").arg(n, width, 10, QLatin1Char('0'));
        // The first gap ends the list, so with .003 missing a present .004 is left out.
        if (!QFileInfo(next).isFile())
            break;
        out << next;
    }
    return out;
}

std::vector<ArchiveEntry> list7z(const QStringList& volumes) {
    Reader a = openReader(volumes);
    std::vector<ArchiveEntry> out;
    archive_entry* e = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        out.push_back(entryOf(e));
        // libarchive's codes fall with severity, so this passes warnings and stops at
        // ARCHIVE_FAILED and ARCHIVE_FATAL.
        if (archive_read_data_skip(a.get()) < ARCHIVE_WARN)
            throw Error(QStringLiteral("Archiv „%1“ je poškozený.").arg(volumes.first()),
                        libError(a.get()));
    }
    if (rc != ARCHIVE_EOF)
        throw Error(QStringLiteral("Archiv „%1“ je poškozený nebo neúplný.").arg(volumes.first()),
                    libError(a.get()));
    return out;
}

int extract7z(const QStringList& volumes, const QString& targetDir, const ExtractRules& rules,
              const ArchiveReadEvents& events) {
    const QString archiveName = volumes.isEmpty() ? QString() : volumes.first();
    auto refuse = [&](const QString& why) {
        throw Error(QStringLiteral("Archiv „%1“ nelze obnovit: %2").arg(archiveName, why));
    };
    // Everything is checked before the first byte is written.
    const std::vector<ArchiveEntry> entries = list7z(volumes);
    QSet<QString> seen;
    for (const ArchiveEntry& e : entries) {
        if (!isBareName(e.name))
            refuse(QStringLiteral("položka „%1“ obsahuje cestu.").arg(e.name));
        if (!e.regularFile)
            refuse(QStringLiteral("položka „%1“ není obyčejný soubor.").arg(e.name));
        // Names are compared without regard to case, so DATA.DB and data.db count as the same
        // file; two such entries would be written to one target.
        const QString key = e.name.toUpper();
        bool expected = false;
        for (const QString& n : rules.names)
            expected = expected || n.toUpper() == key;
        if (!expected)
            refuse(QStringLiteral("neočekávaný soubor „%1“.").arg(e.name));
        if (seen.contains(key))
            refuse(QStringLiteral("soubor „%1“ je v archivu dvakrát.").arg(e.name));
        seen.insert(key);
        if (e.size < 0 || e.size > rules.maxSize)
            refuse(QStringLiteral("soubor „%1“ je větší, než záloha může obsahovat.").arg(e.name));
    }
    for (const QString& n : rules.names)
        if (!seen.contains(n.toUpper()))
            refuse(QStringLiteral("chybí soubor „%1“.").arg(n));

    if (!QDir().mkpath(targetDir))
        throw Error(QStringLiteral("Adresář „%1“ nelze vytvořit.").arg(targetDir));
    if (events.openVolume)
        for (const QString& v : volumes)
            events.openVolume(v);
    Reader a = openReader(volumes);
    archive_entry* e = nullptr;
    int count = 0;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        const ArchiveEntry entry = entryOf(e);
        QString target;
        // The file gets the spelling from the rules, not the one in the archive.
        for (const QString& n : rules.names)
            if (n.toUpper() == entry.name.toUpper())
                target = n;
        // The archive changed between the two readings.
        if (target.isEmpty() || !isBareName(entry.name) || !entry.regularFile)
            refuse(QStringLiteral("neočekávaný soubor „%1“.").arg(entry.name));
        if (events.extractFile)
            events.extractFile(entry.name);
        // Each file is committed separately and none is taken back later, so after an Error
        // targetDir may hold some of the files.
        SafeFile out(QDir(targetDir).filePath(target));
        if (!out.open())
            throw Error(out.error(), out.detail());
        qint64 got = 0;
        QByteArray buffer(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
        for (;;) {
            const la_ssize_t n =
                archive_read_data(a.get(), buffer.data(), static_cast<size_t>(buffer.size()));
            if (n < 0)
                throw Error(
                    QStringLiteral("Archiv „%1“ je poškozený nebo neúplný.").arg(archiveName),
                    libError(a.get()));
            if (n == 0)
                break;
            got += n;
            // Counts the bytes really unpacked, as the size checked earlier is only what the
            // header claims.
            if (got > rules.maxSize)
                refuse(QStringLiteral("soubor „%1“ je větší, než záloha může obsahovat.")
                           .arg(entry.name));
            if (!out.write(buffer.left(static_cast<qsizetype>(n))))
                throw Error(out.error(), out.detail());
        }
        if (!out.commit())
            throw Error(out.error(), out.detail());
        ++count;
    }
    if (rc != ARCHIVE_EOF)
        throw Error(QStringLiteral("Archiv „%1“ je poškozený nebo neúplný.").arg(archiveName),
                    libError(a.get()));
    return count;
}

QString archiveLibraryVersion() {
    QString digits = QString::number(archive_version_number());
    if (digits.size() > 2)
        digits.insert(digits.size() - 2, u'.');
    return digits;
}

} // namespace vrn
