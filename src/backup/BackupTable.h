#pragma once

#include "audit/AuditTrail.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace vrn {

class Database;

// Copy files of one table T, written by BackupTables and read by RestoreTables. They hold what
// the table layer stores, independent of the engine, so that a copy taken on the embedded
// database restores onto a server and back.
//
// T.DCT — the structure, UTF-8 text, one item per line, fields separated by a tab:
//     VRN-KOPIE<TAB>1
//     tabulka<TAB>T
//     pole<TAB>name<TAB>type<TAB>size<TAB>required (0/1)      one line per stored field
//     index<TAB>name<TAB>unique (0/1)<TAB>field;field…        one line per index
//   type is one of AutoInc String Integer Word Smallint Float Currency DateTime Date Boolean.
//
// T.DT1 — the records, little-endian binary:
//     int32    N, the number of records
//     N records in insertion order; each holds, for every stored field in the order of T.DCT,
//       uint8  0 = empty value, 1 = a value follows:
//       int64  AutoInc, Integer, Word, Smallint; Currency in ten-thousandths of a crown
//       float64 (IEEE 754 bits) Float, DateTime, Date (days since 30.12.1899)
//       uint8  Boolean, 0 or 1
//       uint32 byte length + UTF-8 bytes: String
//   and nothing after the last record.
//
// The tables have no large binary fields, so no T.BL1 is ever written or accepted.

// The tables a backup holds, in the order they are copied and restored.
QStringList backupTableNames();
// The tables whose counters "STAVAUTOINC.TXT" holds, in the order of its lines.
QStringList counterTableNames();
// Every file name a backup consists of, as written into the archive.
QStringList backupFileNames();
QString counterFileName();

// Removes the copy files and the counter file from dir, then dir itself when nothing else is
// left in it. The copies are plain text of every record: once they are in an archive nothing
// needs them. Returns false when a copy could not be removed.
bool removeCopies(const QString& dir);

// The largest copy file a restore accepts.
constexpr qint64 kMaxCopyFileSize = qint64(512) * 1024 * 1024;

// Writes the counter file (the values of counterTableNames()) into dir through SafeFile.
// Throws vrn::Error.
void writeCounterFile(const QString& dir, const std::vector<qint64>& counters);
// The four counters; throws vrn::Error when the file is missing, short or not numbers.
std::vector<qint64> readCounterFile(const QString& dir);

// The table backup component: copies tables into copy files and puts them back.
class TBackupTable {
public:
    explicit TBackupTable(Database& db);

    QString backupDirectory; // with a trailing slash
    QStringList tableList;   // only the file name of an entry counts
    int bufferSize = 10000;  // bytes per batch, at most 65000
    bool stopOnCopyFailure = true;

    std::function<void(int number, const QString& name)> OnTableCopyBegin; // number from 1
    std::function<void(int position, int percent)> OnTableCopying;         // position from 0
    std::function<void(int number, const QString& name)> OnTableRestoreBegin;
    std::function<void(int position, int percent)> OnTableRestoring;
    // Lets pending window messages run between batches.
    std::function<void()> processEvents;
    // Runs inside the restore's transaction after each table was replaced (tests stop a restore
    // half-way with it).
    std::function<void(int position)> afterTableRestored;

    // Copies the listed tables. False when a table could not be copied (failureDetail() says
    // why); throws vrn::Error when a file cannot be written or the engine fails.
    bool BackupTables();
    const QString& failureDetail() const { return m_failure; }

    // Reads and checks the copy files of every listed table. Throws vrn::Error naming the file
    // and what is wrong; nothing in the database is touched.
    void checkCopies() const;

    // Who restores and when, for the restore's audit record on a connection without a trail
    // (the trail attached to the connection stamps it otherwise).
    QString restoredBy;
    QDateTime restoredAt;

    // Replaces the contents of every listed table and sets the counters (of counterTableNames()),
    // all in one transaction: either everything is replaced or nothing changed. The audit
    // trail is replaced by the backup's (kept when the backup holds none), and one "obnova"
    // record naming the replaced trail's length and last hash is appended to it. Throws
    // vrn::Error. Callers check the copies first, so that a broken file is refused before the
    // database is locked.
    void RestoreTables(const std::vector<qint64>& counters);

private:
    // The audit trail listed, but a backup older than the trail has no copy of it.
    bool trailMissing(const TableDef& def) const;
    void appendRestoreRecord(const TrailSummary& replaced, bool trailReplaced);
    bool copyTable(const TableDef& def, int position);
    // Decodes T.DCT and T.DT1; each row (stored fields in schema order, storage form) goes to
    // the sink. Returns the record count.
    qint64 readCopy(const TableDef& def, const std::function<void(const QVariantList&)>& sink,
                    const std::function<void(qint64 done, qint64 total)>& progress = {}) const;
    void restoreTable(const TableDef& def, int position);
    int batchRows(const TableDef& def) const;

    Database& m_db;
    QString m_failure;
};

} // namespace vrn
