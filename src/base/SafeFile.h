#pragma once

#include <QByteArray>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <utility>

namespace vrn {

// The one way the program writes a file: through a temporary file that replaces the target
// only at commit, when every byte is on disk. Unbuffered, so a short write (a full disk) is
// seen at once instead of being lost in a buffer flushed at commit. Every failure leaves the
// old file as it was and is described in Czech by error(); the system's own words go to
// detail().
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile(); // not committed: the target stays untouched
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    bool open();
    // After the first failure every later write is refused, so callers may check at commit.
    bool write(const QByteArray& bytes);
    bool commit();
    void cancel();

    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }
    const QString& detail() const { return m_detail; }

private:
    bool fail(const QString& message);

    QString m_path;
    QSaveFile m_file;
    QString m_error;
    QString m_detail;
    bool m_done = false;
};

// Files that appear together, such as the volumes of one archive: each is written to a
// temporary file beside its target, and commit() puts all of them on disk with one sync of the
// file system before renaming them into place. Thousands of small files then cost one sync,
// not one each. Until commit no target changes; a group destroyed uncommitted leaves nothing.
class SafeFileGroup {
public:
    SafeFileGroup() = default;
    ~SafeFileGroup();
    SafeFileGroup(const SafeFileGroup&) = delete;
    SafeFileGroup& operator=(const SafeFileGroup&) = delete;

    bool add(const QString& path, const QByteArray& bytes);
    bool commit();
    void cancel();

    const QString& error() const { return m_error; }
    const QString& detail() const { return m_detail; }

private:
    bool fail(const QString& message, const QString& detail);

    QList<std::pair<QString, QString>> m_files; // temporary file, target
    QString m_error;
    QString m_detail;
    bool m_done = false;
};

// Writes a whole file through SafeFile; false with the Czech reason in error.
bool saveFileContents(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace vrn
