#pragma once

#include <QString>
#include <QStringList>

class QHeaderView;

namespace vrn {

// A grid's column layout (order, widths, hidden columns) in its ".nas" file. The file names
// the columns it was saved for, so a layout of another column set is not applied.
// False with the Czech reason (a full disk, a read-only folder) in error.
bool saveGridLayout(const QHeaderView* header, const QStringList& columns, const QString& path,
                    QString* error = nullptr);
// False, with the grid left as it is, when the file is missing, damaged or for other columns.
bool loadGridLayout(QHeaderView* header, const QStringList& columns, const QString& path);

} // namespace vrn
