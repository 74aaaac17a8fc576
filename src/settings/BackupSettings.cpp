#include "settings/BackupSettings.h"

#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Zálohování");
const QString kPath = QStringLiteral("Cesta k datům");
const QString kInterval = QStringLiteral("Interval automatické zálohy");
const QString kLast = QStringLiteral("Datum poslední archivace");
const QString kForbidden = QStringLiteral("Zákaz automatické zálohy");
} // namespace

QString BackupSettings::fileName(const QString& programDir) {
    return programDir + QStringLiteral("Zalohy.ini");
}

QString BackupSettings::defaultArchivePath(const QString& programDir) {
    return programDir + QStringLiteral("ZALOHA/");
}

BackupSettings BackupSettings::load(const QString& programDir) {
    IniFile ini(fileName(programDir));
    BackupSettings s;
    s.archivePath = ini.readString(kSection, kPath, defaultArchivePath(programDir));
    s.interval = ini.readString(kSection, kInterval, s.interval);
    s.lastArchive = ini.readString(kSection, kLast, s.lastArchive);
    // Written as 1 or 0; the yes/no words of the settings component are read too.
    const QString forbidden = ini.readString(kSection, kForbidden, QStringLiteral("0")).trimmed();
    s.exitBackupForbidden =
        forbidden == QStringLiteral("1") || ini.readBool(kSection, kForbidden, false);
    return s;
}

bool BackupSettings::save(const QString& programDir, QString* error) const {
    IniFile ini(fileName(programDir));
    IniFile::Batch batch(ini);
    ini.writeString(kSection, kPath, archivePath);
    ini.writeString(kSection, kInterval, interval);
    ini.writeString(kSection, kLast, lastArchive);
    ini.writeString(kSection, kForbidden,
                    exitBackupForbidden ? QStringLiteral("1") : QStringLiteral("0"));
    if (!batch.finish()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

std::optional<int> BackupSettings::intervalDays() const {
    bool ok = false;
    const int days = interval.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return days;
}

QDate BackupSettings::lastArchiveDate() const {
    return QDate::fromString(lastArchive.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

bool BackupSettings::fullBackupDue(const QDate& today) const {
    const std::optional<int> days = intervalDays();
    if (!days || *days <= 0)
        return false;
    // A date that cannot be read proves no backup: as if none had been made.
    const QDate last = lastArchiveDate();
    return !last.isValid() || last.daysTo(today) >= *days;
}

QString backupDirectoryProblem(const QString& dir) {
    if (dir.trimmed().isEmpty())
        return QStringLiteral("Adresář pro zálohy není zadán.");
    if (!QDir().mkpath(dir))
        return QStringLiteral("Adresář pro zálohy „%1“ neexistuje a nelze jej vytvořit.").arg(dir);
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("zkouska-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("Do adresáře pro zálohy „%1“ nelze zapisovat.").arg(dir);
    return {};
}

DriveKind driveKind(const QString& dir) {
    // The nearest existing directory tells the drive of one still to be created.
    QString existing = QFileInfo(dir).absoluteFilePath();
    while (!existing.isEmpty() && !QFileInfo(existing).isDir())
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo storage(existing);
    const QByteArray type = storage.fileSystemType().toLower();
    if (type == "tmpfs" || type == "ramfs")
        return DriveKind::Ram;
    if (type == "iso9660" || type == "udf")
        return DriveKind::CdRom;
    // /dev/sdb1 is removable when its disk says so in /sys.
    const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).fileName();
    if (!device.isEmpty()) {
        const QString sys = QStringLiteral("/sys/class/block/") + device;
        for (const QString& flag :
             {sys + QStringLiteral("/removable"), sys + QStringLiteral("/../removable")}) {
            QFile f(flag);
            if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1")
                return DriveKind::Removable;
        }
    }
    return DriveKind::Fixed;
}

} // namespace vrn
