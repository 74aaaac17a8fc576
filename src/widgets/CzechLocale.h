#pragma once

#include <QByteArray>

#include <vector>

class QCoreApplication;

namespace vrn {

// Makes Qt's own texts (file, print and page dialogs, context menus, calendars) Czech and sets
// the Czech locale (month names, decimal comma), whatever the desktop's language. Without the
// translation file the program goes on with Qt's built-in texts. Returns whether the
// translation was loaded.
bool installCzech(QCoreApplication& app);

// Some of Qt's widgets (the file dialog's "Date Modified") format dates with the system's
// locale, which Qt reads from the environment once, while the application object is made.
// Made before it, this points the system's dates at Czech for that moment; restore() (or the
// destructor), called once the application object exists, gives the environment and the C
// library their own settings back.
class CzechSystemTime {
public:
    CzechSystemTime();
    ~CzechSystemTime();
    CzechSystemTime(const CzechSystemTime&) = delete;
    CzechSystemTime& operator=(const CzechSystemTime&) = delete;
    void restore();

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

} // namespace vrn
