#pragma once

#include "data/Schema.h"

#include <QHash>
#include <QVariantList>

struct sqlite3_stmt;

namespace vrn {

class Database;

// Appends many records to one table with the table layer's rules (conversion by field type,
// texts cut to size, required fields, auto-increment numbers) but one prepared statement bound
// natively (on a server, many rows per statement), for sample data and large loads. The caller
// owns the transaction; finish() writes what is still gathered.
class BulkAppender {
public:
    BulkAppender(Database& db, const TableDef& def);
    ~BulkAppender();
    BulkAppender(const BulkAppender&) = delete;
    BulkAppender& operator=(const BulkAppender&) = delete;

    // Values by field name; fields not named stay empty. Returns the AutoInc value given, or 0.
    qint64 append(const QVariantMap& values);
    // Values of the stored fields in physical order (AutoInc fields are ignored).
    qint64 append(const QVariantList& storedValues);
    // Writes the auto-increment counter; call before committing.
    void finish();
    qint64 count() const { return m_count; }

private:
    static constexpr int kBatchRows = 500;
    qint64 appendBatched(const QVariantList& storedValues);
    void flush();

    Database& m_db;
    const TableDef& m_def;
    QVector<int> m_stored;            // field indexes of stored fields
    QHash<QString, int> m_slotByName; // lower-case name -> position among stored fields
    sqlite3_stmt* m_stmt = nullptr;
    qint64 m_counter = 0;
    qint64 m_count = 0;
    bool m_hasAutoInc = false;
    // Server path: rows gathered for one multi-row INSERT.
    QString m_insertHead;
    QString m_rowMarks;
    QVariantList m_pending;
    int m_pendingRows = 0;
};

} // namespace vrn
