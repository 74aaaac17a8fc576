#include "data/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vrn {

SafeFile::SafeFile(const QString& path) : m_path(path), m_file(path) {}

SafeFile::~SafeFile() {
    if (!m_done)
        m_file.cancelWriting();
}

bool SafeFile::fail(const QString& message) {
    if (m_error.isEmpty()) {
        m_error = message;
        m_detail = m_file.errorString();
    }
    m_file.cancelWriting();
    m_done = true;
    return false;
}

bool SafeFile::open() {
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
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

bool saveFileContents(const QString& path, const QByteArray& bytes, QString* error) {
    SafeFile f(path);
    if (f.open() && f.write(bytes) && f.commit())
        return true;
    if (error)
        *error = f.error();
    return false;
}

} // namespace vrn
