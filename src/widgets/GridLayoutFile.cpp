/*
 * Stores a header's state behind a magic number, a format number and the column names, and reads
 * them back in the same order. Loading touches the header only after these checks have passed.
 */
#include "widgets/GridLayoutFile.h"

#include "base/SafeFile.h"

#include <QDataStream>
#include <QFile>
#include <QHeaderView>

namespace vrn {

namespace {
constexpr quint32 kMagic = 0x564e4153; // "VNAS"
constexpr quint32 kFormat = 1;
constexpr qint64 kMaxFile = 1 << 20;
} // namespace

bool saveGridLayout(const QHeaderView* header, const QStringList& columns, const QString& path,
                    QString* error) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Loading sets the same stream version, so the encoding does not depend on the Qt in use.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat << columns << header->saveState();
    return out.status() == QDataStream::Ok && saveFileContents(path, bytes, error);
}

bool loadGridLayout(QHeaderView* header, const QStringList& columns, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFile)
        return false;
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0;
    QStringList savedColumns;
    QByteArray state;
    in >> magic >> format;
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat)
        return false;
    in >> savedColumns >> state;
    // Leftover bytes are refused too. The names must match in order as well, so a reordered list
    // counts as another column set.
    if (in.status() != QDataStream::Ok || !in.atEnd() || savedColumns != columns)
        return false;
    if (header->count() != columns.size())
        return false;
    // Taken beforehand so that a failed restoreState can be undone.
    const QByteArray before = header->saveState();
    if (header->restoreState(state))
        return true;
    header->restoreState(before);
    return false;
}

} // namespace vrn
