#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vrn {

// "Zalohy.ini" in the program directory, section "Zálohování". Values are kept as typed: the
// settings window shows and saves them as texts and readers fall back to defaults.
struct BackupSettings {
    QString archivePath;                                // "Cesta k datům", ends with '/'
    QString interval = QStringLiteral("7");             // "Interval automatické zálohy"
    QString lastArchive = QStringLiteral("01.01.1900"); // "Datum poslední archivace"
    bool exitBackupForbidden = false;                   // "Zákaz automatické zálohy"

    static QString fileName(const QString& programDir);
    static QString defaultArchivePath(const QString& programDir);

    // A missing or unreadable file or key gives the default.
    static BackupSettings load(const QString& programDir);
    // False with the Czech reason when the file cannot be written.
    bool save(const QString& programDir, QString* error = nullptr) const;

    // The interval in days; nothing when the text is not a whole number.
    std::optional<int> intervalDays() const;
    // The last archive date ("dd.mm.yyyy"); invalid when the text is not a date.
    QDate lastArchiveDate() const;
    // The close query's rule: the interval is over and not switched off. An unreadable last
    // archive date counts as no backup at all.
    bool fullBackupDue(const QDate& today) const;
};

// Checks a backup directory: it must exist (or be creatable) and be writable. Returns the Czech
// reason when it is not usable, empty when it is.
QString backupDirectoryProblem(const QString& dir);

// What kind of drive holds a directory; a backup refuses removable, RAM and CD drives.
enum class DriveKind { Fixed, Removable, Ram, CdRom };
DriveKind driveKind(const QString& dir);

} // namespace vrn
