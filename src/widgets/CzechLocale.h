#pragma once

class QCoreApplication;

namespace vrn {

// Makes Qt's own texts (file, print and page dialogs, context menus, calendars) Czech and sets
// the Czech locale (month names, decimal comma), whatever the desktop's language. Without the
// translation file the program goes on with Qt's built-in texts. Returns whether the
// translation was loaded.
bool installCzech(QCoreApplication& app);

} // namespace vrn
