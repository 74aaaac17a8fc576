#pragma once

#include <QString>
#include <QStringList>

namespace vrn {

// The program's version data as the About window shows it.
struct VersionInfo {
    QString fileDescription;
    QString productName;
    QString productVersion;
    QString fileVersion;
    QString internalName;
    QString originalFileName;
    QString legalCopyright;
    QString legalTrademarks;
    QString comments;
    quint32 signature = 0;
    // Build flags, in the order the project state is chosen from them.
    bool debug = false;
    bool patched = false;
    bool preRelease = false;
    bool privateBuild = false;
    bool specialBuild = false;
    QString revisionMarker; // "$Rev: n $" or empty when the build has none
    QString revision;       // "count (commit)" from the build, "neznámá" outside git
};

// The data of this build.
VersionInfo currentVersionInfo();

// "testovací verze", "opravaná záplata", ... by the first flag that applies.
QString projectState(const VersionInfo& v);

// The number of a "$Rev: 12 $" marker: the text after the first blank with '$' removed and
// blanks trimmed; "-" when there is no such number.
QString revisionFromMarker(const QString& marker);

// The "Revize programu:" text: the build's revision, else the marker's number.
QString revisionText(const VersionInfo& v);

// The list of changes: the lines of the Windows-1250 text file, or one line
// "Soubor \"<path>\" nenalezen!" when it cannot be read.
QStringList loadChangeList(const QString& path);

// The change list is named like the program file with ".zme": the program directory's copy
// when there is one (a build tree keeps it beside the program), else the installed one. When
// neither exists, the program directory's path, which the window names as missing.
QString changeListPath(const QString& programDir, const QString& programFilePath);

} // namespace vrn
