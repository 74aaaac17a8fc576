#pragma once

#include <QByteArray>
#include <QString>

namespace vrn {

// Writes a whole file through a temporary file that replaces the target only when every byte
// is on disk. Unbuffered, so a short write (a full disk) is seen at once instead of being lost
// in a buffer flushed at commit. Returns false with the reason in error.
bool saveFileContents(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace vrn
