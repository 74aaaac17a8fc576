#pragma once

class QString;
class QWidget;

namespace vrn {

class IniFile;

// Restores a window's place from its SETUP.INI section, fitted to the screens present; nothing
// happens when the section is missing or damaged.
void restoreWindowPlacement(QWidget* window, const IniFile& ini, const QString& section,
                            bool withSize = true);
bool saveWindowPlacement(const QWidget* window, IniFile& ini, const QString& section,
                         bool withSize = true);

} // namespace vrn
