/*
 * Reads and writes the label margins and the scanner interval as two sections of one ini file.
 * Reading passes each number through a range check; writing stores the fields as they are, so the
 * caller must have checked them.
 */
#include "settings/BarcodeSettings.h"

#include "base/IniFile.h"

namespace vrn {

namespace {
const QString kLabels = QStringLiteral("Štítky");
const QString kTop = QStringLiteral("Horní okraj");
const QString kLeft = QStringLiteral("Levý okraj");
const QString kScanner = QStringLiteral("Čtečka");
const QString kInterval = QStringLiteral("Interval kláves čtečky");

// Both limits belong to the range: with 0 to 30 a margin of 30 is kept, while 31 gives the default
// 0.
int within(int value, int low, int high, int def) {
    return value < low || value > high ? def : value;
}
} // namespace

QString BarcodeSettings::fileName(const QString& programDir) {
    return programDir + QStringLiteral("Stitky.ini");
}

BarcodeSettings BarcodeSettings::load(const QString& programDir) {
    IniFile ini(fileName(programDir));
    BarcodeSettings s;
    // The new struct still holds its defaults here, and they serve both a missing key and a number
    // out of range.
    s.topMargin = within(ini.readInteger(kLabels, kTop, s.topMargin), 0, MaxMargin, s.topMargin);
    s.leftMargin =
        within(ini.readInteger(kLabels, kLeft, s.leftMargin), 0, MaxMargin, s.leftMargin);
    s.scanInterval = within(ini.readInteger(kScanner, kInterval, s.scanInterval), MinInterval,
                            MaxInterval, s.scanInterval);
    return s;
}

bool BarcodeSettings::save(const QString& programDir, QString* error) const {
    IniFile ini(fileName(programDir));
    IniFile::Batch batch(ini);
    ini.writeInteger(kLabels, kTop, topMargin);
    ini.writeInteger(kLabels, kLeft, leftMargin);
    ini.writeInteger(kScanner, kInterval, scanInterval);
    if (!batch.finish()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

} // namespace vrn
