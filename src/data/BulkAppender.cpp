/*
 * Loads many records into one table quickly, with conversion and required-field checks on each
 * value. A local database gets one prepared SQLite statement that is bound and stepped per row; a
 * server gets rows gathered into multi-row INSERTs. Automatic numbers are counted in memory from
 * the stored counter, so finish() must be called after the last append to send gathered rows and
 * save the counter.
 */
#include "data/BulkAppender.h"

#include "base/Error.h"
#include "data/Database.h"
#include "data/FieldValue.h"

#include <sqlite3.h>

namespace vrn {

namespace {

// sqlite3_errmsg describes the latest failed call on the connection, so this must be called before
// another SQLite call is made.
[[noreturn]] void engineError(sqlite3* h, const QString& what) {
    const QString text = QString::fromUtf8(sqlite3_errmsg(h));
    throw Error(text, what);
}

} // namespace

// Calculated fields have no column and are skipped, so a slot is a position among the stored
// fields, not a field index. With fields A, B (calculated) and C, m_stored is {0, 2} and "c" maps
// to slot 1.
BulkAppender::BulkAppender(Database& db, const TableDef& def) : m_db(db), m_def(def) {
    QStringList cols, marks;
    for (int i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].calculated)
            continue;
        m_slotByName.insert(def.fields[i].name.toLower(), static_cast<int>(m_stored.size()));
        m_stored << i;
        cols << Database::quoted(def.fields[i].name);
        marks << QStringLiteral("?");
        m_hasAutoInc = m_hasAutoInc || def.fields[i].type == FieldType::AutoInc;
    }
    if (m_hasAutoInc)
        m_counter = db.readCounter(def.name);
    if (db.isServer()) {
        // A server is fed many rows per statement: one round trip per row would dominate.
        m_insertHead = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                           .arg(Database::quoted(def.name), cols.join(u", "));
        m_rowMarks = QStringLiteral("(%1)").arg(marks.join(u", "));
        // m_stmt stays null on this path, and append() takes that as the sign to gather rows
        // instead.
        return;
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(Database::quoted(def.name), cols.join(u", "), marks.join(u", "))
                               .toUtf8();
    auto* h = static_cast<sqlite3*>(db.nativeHandle());
    if (sqlite3_prepare_v2(h, sql.constData(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK)
        engineError(h, QString::fromUtf8(sql));
}

// Rows still gathered are not sent from here; that is left to finish().
BulkAppender::~BulkAppender() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

qint64 BulkAppender::appendBatched(const QVariantList& storedValues) {
    qint64 given = 0;
    for (int k = 0; k < m_stored.size(); ++k) {
        const FieldDef& f = m_def.fields[m_stored[k]];
        if (f.type == FieldType::AutoInc) {
            given = ++m_counter;
            m_pending << given;
            continue;
        }
        // A list shorter than the stored fields is filled up with nulls, which checkRequired then
        // judges.
        const QVariant stored =
            toStorage(f, k < storedValues.size() ? storedValues[k] : QVariant());
        checkRequired(f, stored);
        m_pending << databaseValue(f, stored);
    }
    ++m_pendingRows;
    ++m_count;
    if (m_pendingRows >= kBatchRows)
        flush();
    return given;
}

void BulkAppender::flush() {
    if (m_pendingRows == 0)
        return;
    // The row pattern is repeated once per row and the values follow in the same order: two rows
    // of three columns give "(?, ?, ?), (?, ?, ?)" and six values.
    QStringList rows(m_pendingRows, m_rowMarks);
    m_db.run(m_insertHead + rows.join(u", "), m_pending);
    m_pending.clear();
    m_pendingRows = 0;
}

// Names are matched without regard to case, and an unknown one is refused rather than dropped.
// Values given for AutoInc fields are ignored further on.
qint64 BulkAppender::append(const QVariantMap& values) {
    QVariantList list(m_stored.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto slot = m_slotByName.constFind(it.key().toLower());
        if (slot == m_slotByName.constEnd())
            throw Error(
                QStringLiteral("Pole „%1“ v tabulce „%2“ neexistuje.").arg(it.key(), m_def.name));
        list[*slot] = it.value();
    }
    return append(list);
}

qint64 BulkAppender::append(const QVariantList& storedValues) {
    if (!m_stmt)
        return appendBatched(storedValues);
    qint64 given = 0;
    // A statement that has been stepped must be reset before it can be bound again. Resetting
    // keeps the old bindings, so each slot is bound anew below, nulls included; otherwise a value
    // from the previous row would be repeated.
    sqlite3_reset(m_stmt);
    for (int k = 0; k < m_stored.size(); ++k) {
        const FieldDef& f = m_def.fields[m_stored[k]];
        // SQLite numbers its parameters from 1.
        const int slot = k + 1;
        int rc = SQLITE_OK;
        if (f.type == FieldType::AutoInc) {
            given = ++m_counter;
            rc = sqlite3_bind_int64(m_stmt, slot, given);
        } else {
            const QVariant stored =
                toStorage(f, k < storedValues.size() ? storedValues[k] : QVariant());
            checkRequired(f, stored);
            const QVariant v = databaseValue(f, stored);
            if (v.isNull()) {
                rc = sqlite3_bind_null(m_stmt, slot);
            } else if (v.metaType().id() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy, because text is gone before the
                // statement is stepped.
                rc = sqlite3_bind_text(m_stmt, slot, text.constData(),
                                       static_cast<int>(text.size()), SQLITE_TRANSIENT);
            } else if (v.metaType().id() == QMetaType::Double) {
                rc = sqlite3_bind_double(m_stmt, slot, v.toDouble());
            } else {
                rc = sqlite3_bind_int64(m_stmt, slot, v.toLongLong());
            }
        }
        if (rc != SQLITE_OK)
            engineError(static_cast<sqlite3*>(m_db.nativeHandle()), m_def.name);
    }
    if (sqlite3_step(m_stmt) != SQLITE_DONE)
        engineError(static_cast<sqlite3*>(m_db.nativeHandle()), m_def.name);
    ++m_count;
    return given;
}

void BulkAppender::finish() {
    flush();
    if (m_hasAutoInc)
        m_db.writeCounter(m_def.name, m_counter);
}

} // namespace vrn
