/*
 * Collects the build's version data and turns it into texts for display. currentVersionInfo()
 * fills the structure from build macros, and projectState() and revisionText() derive their texts
 * from it. The change list is separate: changeListPath() chooses the file and loadChangeList()
 * reads it.
 */
#include "app/VersionInfo.h"

#include "app/Revision.h" // written by the build
#include "base/CzechText.h"
#include "base/ProgramDir.h"

#include <QFile>
#include <QFileInfo>

namespace vrn {

#ifndef VRN_VERSION
#define VRN_VERSION "0.0.0"
#endif

VersionInfo currentVersionInfo() {
    VersionInfo v;
    v.fileDescription = QStringLiteral("Varnelka průmyslového zboží");
    v.productName = QStringLiteral("VRN");
    v.productVersion = QStringLiteral(VRN_VERSION);
    v.fileVersion = QStringLiteral(VRN_VERSION) + QStringLiteral(".0");
    v.internalName = QStringLiteral("VRN");
    v.originalFileName = QStringLiteral("vrn");
    v.legalCopyright = QStringLiteral("Všechna práva vyhrazena.");
    v.legalTrademarks = QString();
    v.comments = QStringLiteral("Půjčovna nářadí a průmyslového zboží");
    // The fixed-part signature every version resource carries.
    v.signature = 0xFEEF04BDu;
#ifndef NDEBUG
    v.debug = true;
#endif
    // The macro must be a string literal, because it is joined with its neighbours at compile
    // time; an empty one leaves the marker empty.
    if (!QStringLiteral(VRN_REVISION_NUMBER).isEmpty())
        v.revisionMarker = QStringLiteral("$Rev: " VRN_REVISION_NUMBER " $");
    v.revision = QStringLiteral(VRN_REVISION);
    return v;
}

// currentVersionInfo() sets no flag but debug, so its data gives either the first text or the
// last.
QString projectState(const VersionInfo& v) {
    if (v.debug)
        return QStringLiteral("testovací verze");
    if (v.patched)
        return QStringLiteral("opravaná záplata");
    if (v.preRelease)
        return QStringLiteral("předdistribuční verze");
    if (v.privateBuild)
        return QStringLiteral("soukromý překlad");
    if (v.specialBuild)
        return QStringLiteral("speciální překlad");
    return QStringLiteral("distribuční verze");
}

// For "$Rev: 12 $" the blank is at index 5, the rest "12 $" loses its '$' and is trimmed to "12".
// "$Rev: $" leaves an empty text, which is no number, and gives "-".
QString revisionFromMarker(const QString& marker) {
    const qsizetype blank = marker.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QStringLiteral("-");
    QString rest = marker.mid(blank + 1);
    rest.remove(QLatin1Char('$'));
    rest = rest.trimmed();
    bool ok = false;
    rest.toLongLong(&ok);
    return ok ? rest : QStringLiteral("-");
}

QString revisionText(const VersionInfo& v) {
    return v.revision.isEmpty() ? revisionFromMarker(v.revisionMarker) : v.revision;
}

QString changeListPath(const QString& programDir, const QString& programFilePath) {
    const QFileInfo program(programFilePath);
    const QString name = program.completeBaseName() + QStringLiteral(".zme");
    if (QFileInfo::exists(programDir + name))
        return programDir + name;
    const QString installed = installedDataDir(program.absolutePath()) + name;
    return QFileInfo::exists(installed) ? installed : programDir + name;
}

QStringList loadChangeList(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("Soubor \"") + path + QStringLiteral("\" nenalezen!")};
    QString text = fromWindows1250(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break leaves an empty last item: "a\nb\n" splits into "a", "b" and "", and the
    // last is dropped. An empty file thus gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace vrn
