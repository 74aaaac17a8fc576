#include "widgets/CzechLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace vrn {

CzechSystemTime::CzechSystemTime() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"})
        m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    // LC_ALL would outrank LC_TIME: its value goes to LANG, which the other categories follow
    // unless set on their own.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "cs_CZ.UTF-8");
}

CzechSystemTime::~CzechSystemTime() {
    restore();
}

void CzechSystemTime::restore() {
    if (m_saved.empty())
        return;
    for (const Saved& s : m_saved) {
        if (s.set)
            qputenv(s.name, s.value);
        else
            qunsetenv(s.name);
    }
    m_saved.clear();
    // The C library keeps the desktop's own settings (a Czech locale may not be installed), and
    // so do the programs started from here.
    std::setlocale(LC_ALL, "");
}

bool installCzech(QCoreApplication& app) {
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QLocale::setDefault(czech);
    auto* translator = new QTranslator(&app);
    if (!translator->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace vrn
