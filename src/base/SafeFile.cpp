/*
 * Writes files so that a target is replaced as a whole or keeps its old content. SafeFile takes
 * one file through open, write and commit on a QSaveFile; SafeFileGroup keeps pairs of temporary
 * and target paths that add fills and commit syncs and renames together. In both, m_done ends the
 * object's work: once a commit, a cancel or a failure has set it, later writes and commits return
 * false. The first failure's message and detail are kept, so a caller may test the final result
 * alone and still get the original reason.
 */
#include "base/SafeFile.h"

#include "base/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vrn {

SafeFile::SafeFile(const QString& path) : m_path(path), m_file(path) {}

SafeFile::~SafeFile() {
    if (!m_done)
        m_file.cancelWriting();
}

bool SafeFile::fail(const QString& message) {
    // The reason is read before cancelWriting, which may set an error of its own. A write after a
    // failure lands here again and must not replace the first message.
    if (m_error.isEmpty()) {
        m_error = message;
        m_detail = m_file.errorString();
    }
    m_file.cancelWriting();
    m_done = true;
    return false;
}

bool SafeFile::open() {
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Inside the program directory the file is the account's own, also when an older one
        // was wider; elsewhere it keeps what the mask and the folder give it.
        if (isInPrivateFolder(m_path) &&
            !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(QStringLiteral("Soubor „%1“ nelze otevřít pro zápis.")
                            .arg(QDir::toNativeSeparators(m_path)));
        return true;
    }
    // QSaveFile puts its temporary file into the target's folder, so the folder is looked at
    // first; the last message covers what remains, such as a target that is itself a directory.
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    if (!folder.isDir())
        return fail(QStringLiteral("Složka „%1“ neexistuje.")
                        .arg(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isWritable() || QStorageInfo(folder.filePath()).isReadOnly())
        return fail(QStringLiteral("Do složky „%1“ nelze zapisovat: je jen pro čtení nebo k ní "
                                   "chybí oprávnění.")
                        .arg(QDir::toNativeSeparators(folder.filePath())));
    return fail(QStringLiteral("Soubor „%1“ nelze otevřít pro zápis.")
                    .arg(QDir::toNativeSeparators(m_path)));
}

bool SafeFile::write(const QByteArray& bytes) {
    if (m_done || !m_file.isOpen())
        return fail(QStringLiteral("Soubor „%1“ není otevřen pro zápis.")
                        .arg(QDir::toNativeSeparators(m_path)));
    qint64 done = 0;
    // An unbuffered write may take fewer bytes than offered, so the loop goes on from the first
    // byte not yet taken. Empty bytes skip it and succeed.
    while (done < bytes.size()) {
        const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            // A write that stops short without an error of its own is a full disk too.
            if (m_file.error() == QFileDevice::NoError ||
                m_file.error() == QFileDevice::ResourceError || n == 0)
                return fail(QStringLiteral("Na disku není dost místa pro soubor „%1“.")
                                .arg(QDir::toNativeSeparators(m_path)));
            return fail(QStringLiteral("Do souboru „%1“ nelze zapisovat.")
                            .arg(QDir::toNativeSeparators(m_path)));
        }
        done += n;
    }
    return true;
}

bool SafeFile::commit() {
    if (m_done)
        return false;
    if (!m_file.commit()) {
        m_done = true;
        m_error = QStringLiteral("Soubor „%1“ nelze uložit.").arg(QDir::toNativeSeparators(m_path));
        m_detail = m_file.errorString();
        return false;
    }
    m_done = true;
    return true;
}

void SafeFile::cancel() {
    if (!m_done)
        m_file.cancelWriting();
    m_done = true;
}

SafeFileGroup::~SafeFileGroup() {
    if (!m_done)
        cancel();
}

bool SafeFileGroup::fail(const QString& message, const QString& detail) {
    if (m_error.isEmpty()) {
        m_error = message;
        m_detail = detail;
    }
    cancel();
    return false;
}

bool SafeFileGroup::add(const QString& path, const QByteArray& bytes) {
    if (m_done)
        return false;
    // The temporary file lies beside its target because rename cannot cross file systems. The
    // fixed name and Truncate let a new run overwrite one left behind by an interrupted run.
    const QString temp = path + QStringLiteral(".vrn-new");
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        // The single-file writer knows how to say why a folder refuses.
        SafeFile probe(path);
        if (!probe.open())
            return fail(probe.error(), probe.detail());
        probe.cancel();
        return fail(QStringLiteral("Soubor „%1“ nelze otevřít pro zápis.")
                        .arg(QDir::toNativeSeparators(path)),
                    f.errorString());
    }
    // Recorded as soon as the temporary file exists, so that cancel, called by each failure below,
    // removes it.
    m_files.append({temp, path});
    // Archives hold a copy of the whole database, wherever they are kept.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("Soubor „%1“ nelze otevřít pro zápis.")
                        .arg(QDir::toNativeSeparators(path)),
                    f.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(QStringLiteral("Na disku není dost místa pro soubor „%1“.")
                            .arg(QDir::toNativeSeparators(path)),
                        f.errorString());
        done += n;
    }
    f.close();
    // close can be the first call to report a write that failed, so the error is checked after it.
    if (f.error() != QFileDevice::NoError)
        return fail(
            QStringLiteral("Do souboru „%1“ nelze zapisovat.").arg(QDir::toNativeSeparators(path)),
            f.errorString());
    return true;
}

bool SafeFileGroup::commit() {
    if (m_done)
        return false;
    if (m_files.isEmpty()) {
        m_done = true;
        return true;
    }
    // One sync of the file system holding the files, then the renames, then the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_files.first().second).absolutePath());
    // The first target's folder stands for the whole group: syncfs covers the file system it lies
    // on and fsync the names in that folder, so a group's targets belong in one folder. The sync
    // has to precede the renames, or a crash could leave a new name on data not yet written.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::syncfs(dir) != 0) {
        // Read before close, which may overwrite errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (dir >= 0)
            ::close(dir);
        return fail(QStringLiteral("Soubory ve složce „%1“ nelze uložit na disk.")
                        .arg(QDir::toNativeSeparators(QString::fromLocal8Bit(folder))),
                    why);
    }
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const auto& [temp, target] = m_files[i];
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) !=
            0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(dir);
            m_files.remove(0, i); // the ones renamed are in place; the rest are dropped
            return fail(
                QStringLiteral("Soubor „%1“ nelze uložit.").arg(QDir::toNativeSeparators(target)),
                why);
        }
    }
    ::fsync(dir);
    ::close(dir);
    m_files.clear();
    m_done = true;
    return true;
}

void SafeFileGroup::cancel() {
    for (const auto& f : std::as_const(m_files))
        QFile::remove(f.first);
    m_files.clear();
    m_done = true;
}

bool saveFileContents(const QString& path, const QByteArray& bytes, QString* error) {
    SafeFile f(path);
    // Evaluation stops at the first step that fails, and f.error() then holds that step's reason;
    // the destructor drops anything uncommitted.
    if (f.open() && f.write(bytes) && f.commit())
        return true;
    if (error)
        *error = f.error();
    return false;
}

} // namespace vrn
