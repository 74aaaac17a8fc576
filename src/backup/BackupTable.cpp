/*
 * Copies database tables into a pair of files each, a .DCT with the structure as text and a .DT1
 * with the records in binary, and loads such pairs back. Writing goes from BackupTables through
 * copyTable, which relies on structureText and encodeValue for the two formats; readCopy is the
 * one decoder, so a change to either format has to be made on both sides. checkCopies runs
 * readCopy with nowhere to send the rows, as a check only, while RestoreTables lets restoreTable
 * feed them into INSERTs inside a single transaction. The identifier counters travel in a text
 * file of their own and must be read before RestoreTables, which takes them as its argument.
 */
#include "backup/BackupTable.h"

#include "audit/AuditTrail.h"
#include "base/Error.h"
#include "base/SafeFile.h"
#include "data/Database.h"
#include "data/FieldValue.h"
#include "data/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace vrn {

namespace {

// First line of each .DCT; readCopy compares it exactly, including case, so changing it makes
// existing copies unreadable.
const QString kMagic = QStringLiteral("VRN-KOPIE\t1");
constexpr qint64 kMaxStructureSize = 64 * 1024;

// These names are written into the .DCT and compared on restore, so renaming one makes existing
// copies of tables with such a field fail the structure check.
QString typeName(FieldType t) {
    switch (t) {
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Word:
        return QStringLiteral("Word");
    case FieldType::Smallint:
        return QStringLiteral("Smallint");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    }
    return {};
}

// The four ways a value is laid out in a .DT1: Int and Real take 8 bytes, Flag takes 1, and Text
// takes a 4-byte length followed by that many bytes of UTF-8.
enum class Kind { Int, Real, Flag, Text };

// The default covers AutoInc, Integer, Word, Smallint and Currency. A new field type not listed
// here would also be written as a whole number, losing any fraction.
Kind kindOf(FieldType t) {
    switch (t) {
    case FieldType::String:
        return Kind::Text;
    case FieldType::Float:
    case FieldType::DateTime:
    case FieldType::Date:
        return Kind::Real;
    case FieldType::Boolean:
        return Kind::Flag;
    default:
        return Kind::Int;
    }
}

// The order of this list is the order of the .DCT lines, of the values within a record and of the
// INSERT columns. The pointers lead into def.fields, so def must outlive the list.
QList<const FieldDef*> storedFields(const TableDef& def) {
    QList<const FieldDef*> out;
    for (const FieldDef& f : def.fields)
        if (!f.calculated)
            out << &f;
    return out;
}

// One tab-separated line per item, e.g. a required String field X of size 40 gives "pole", "X",
// "String", "40", "1". readCopy builds the same text from the program's own definition and
// compares it with the file.
QString structureText(const TableDef& def) {
    QStringList lines{kMagic, QStringLiteral("tabulka\t") + def.name};
    for (const FieldDef* f : storedFields(def))
        lines << QStringLiteral("pole\t%1\t%2\t%3\t%4")
                     .arg(f->name, typeName(f->type))
                     .arg(f->size)
                     .arg(f->required ? 1 : 0);
    for (const IndexDef& ix : def.indexes)
        lines << QStringLiteral("index\t%1\t%2\t%3")
                     .arg(ix.name)
                     .arg(ix.unique ? 1 : 0)
                     .arg(ix.fields.join(u';'));
    return lines.join(u'\n') + u'\n';
}

// Fixes the byte order so that a copy reads the same on any machine. Callers name T explicitly,
// because the width belongs to the file format and Cursor::get must ask for the same one.
template <typename T> void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Writes a presence byte, then the value if there is one. The text "Ab" becomes 01, 02 00 00 00,
// 41 62; a missing value is the single byte 00 whatever its type.
void encodeValue(QByteArray& out, const FieldDef& f, const QVariant& v) {
    // A valid but null String variant is still written as present, with length 0; only an invalid
    // variant makes a text field absent.
    if (!v.isValid() || (v.isNull() && f.type != FieldType::String)) {
        out.append('\0');
        return;
    }
    out.append('\1');
    switch (kindOf(f.type)) {
    case Kind::Int:
        put<qint64>(out, v.toLongLong());
        break;
    case Kind::Real: {
        const double d = v.toDouble();
        quint64 bits = 0;
        // Moves the bits of the double unchanged into an integer, so that put can apply the byte
        // order without any rounding; readCopy reverses it.
        std::memcpy(&bits, &d, sizeof bits);
        put<quint64>(out, bits);
        break;
    }
    case Kind::Flag:
        out.append(v.toBool() ? '\1' : '\0');
        break;
    case Kind::Text: {
        const QByteArray text = v.toString().toUtf8();
        // The length counts UTF-8 bytes, not characters: "č" is stored with length 2.
        put<quint32>(out, static_cast<quint32>(text.size()));
        out.append(text);
        break;
    }
    }
}

// Reads a copy file whole, refusing one over the size limit.
QByteArray readLimited(const QString& path, qint64 limit) {
    QFile f(path);
    if (!f.exists())
        throw Error(QStringLiteral("Soubor zálohy „%1“ chybí.").arg(QFileInfo(path).fileName()));
    // Refuses by size before anything is read, so an oversized file never reaches memory.
    if (f.size() > limit)
        throw Error(
            QStringLiteral("Soubor zálohy „%1“ je příliš velký.").arg(QFileInfo(path).fileName()));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Soubor zálohy „%1“ nelze přečíst.").arg(QFileInfo(path).fileName()),
            f.errorString());
    // Read what the file holds, plus one byte to notice growth: asking for the limit itself
    // would allocate it for every small file.
    QByteArray bytes = f.read(std::min(f.size(), limit) + 1);
    if (bytes.size() > limit)
        throw Error(
            QStringLiteral("Soubor zálohy „%1“ je příliš velký.").arg(QFileInfo(path).fileName()));
    return bytes;
}

// Bounds-checked little-endian reading of a record file.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : m_bytes(bytes) {}
    // The sum is made in 64 bits, so even the largest 32-bit length read from a file cannot wrap
    // around and pass as available.
    bool has(qint64 n) const { return n >= 0 && m_pos + n <= m_bytes.size(); }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    // When too few bytes remain, both the value and the position stay as they were; bytes() below
    // behaves the same way.
    template <typename T> bool get(T& value) {
        if (!has(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    bool bytes(qint64 n, QByteArray& out) {
        if (!has(n))
            return false;
        out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return true;
    }

private:
    // A reference, not a copy: the byte array must outlive the cursor and stay unchanged.
    const QByteArray& m_bytes;
    qint64 m_pos = 0;
};

// The tables of the schema and the audit trail.
const TableDef* copyTableDef(const QString& entry) {
    // An entry may carry a directory, of which only the part after the last slash counts; an
    // extension is not removed. Callers test the result for null, meaning an unknown table.
    const QString name = QFileInfo(entry).fileName();
    if (name.compare(auditTableDef().name, Qt::CaseInsensitive) == 0)
        return &auditTableDef();
    return findTableDef(name);
}

bool isTrail(const TableDef& def) {
    return def.name == auditTableDef().name;
}

} // namespace

// backupFileNames builds on this list, so a table added here also has its two files cleared by
// removeCopies.
QStringList backupTableNames() {
    return {QStringLiteral("Firmy"),     QStringLiteral("Kody"),      QStringLiteral("Pokladna"),
            QStringLiteral("Prava"),     QStringLiteral("Sklad"),     QStringLiteral("Smlouvy"),
            QStringLiteral("System"),    QStringLiteral("Uzivatele"), QStringLiteral("Zakaznici"),
            QStringLiteral("Kategorie"), QStringLiteral("Uzaverky"),  auditTableDef().name};
}

QStringList counterTableNames() {
    return {QStringLiteral("Firmy"), QStringLiteral("Smlouvy"), QStringLiteral("Uzivatele"),
            QStringLiteral("Zakaznici")};
}

QString counterFileName() {
    return QStringLiteral("STAVAUTOINC.TXT");
}

// Two files for each of the twelve tables plus the counter file, 25 names in all.
QStringList backupFileNames() {
    QStringList out;
    for (const QString& t : backupTableNames())
        out << t + QStringLiteral(".DCT") << t + QStringLiteral(".DT1");
    out << counterFileName();
    return out;
}

// Carries on after a file that cannot be removed, and reports false at the end. A file that is not
// there is no failure, and files with other names are left alone, which also keeps the directory.
bool removeCopies(const QString& dir) {
    const QDir d(dir);
    bool ok = true;
    for (const QString& name : backupFileNames())
        if (d.exists(name) && !QFile::remove(d.filePath(name)))
            ok = false;
    QDir().rmdir(dir); // only when empty
    return ok;
}

// Writes one number per line in the order given, e.g. 12, 7, 3, 40 on four lines. The number of
// counters is not checked here; the reader insists on four.
void writeCounterFile(const QString& dir, const std::vector<qint64>& counters) {
    QString text;
    for (const qint64 value : counters)
        text += QString::number(value) + QStringLiteral("\r\n");
    QString why;
    if (!saveFileContents(QDir(dir).filePath(counterFileName()), text.toLatin1(), &why))
        throw Error(why);
}

std::vector<qint64> readCounterFile(const QString& dir) {
    const QString path = QDir(dir).filePath(counterFileName());
    const QByteArray bytes = readLimited(path, 4096);
    const QStringList lines = QString::fromLatin1(bytes).split(u'\n');
    std::vector<qint64> out;
    for (const QString& line : lines) {
        // Stopping at four keeps the empty piece after the last line break from being parsed as a
        // number; anything after the fourth line is ignored.
        if (out.size() == 4)
            break;
        bool ok = false;
        // trimmed() takes off the carriage return that splitting at the line feed leaves behind.
        const qint64 v = line.trimmed().toLongLong(&ok);
        if (!ok || v < 0)
            throw Error(
                QStringLiteral("Soubor „%1“ neobsahuje čtyři čítače.").arg(counterFileName()),
                QString::fromLatin1(bytes));
        out.push_back(v);
    }
    // Catches a short file whose last line has no line break: "12\n7" gives two numbers. With a
    // break at the end, the empty third piece has already failed above.
    if (out.size() != 4)
        throw Error(QStringLiteral("Soubor „%1“ neobsahuje čtyři čítače.").arg(counterFileName()),
                    QString::fromLatin1(bytes));
    return out;
}

TBackupTable::TBackupTable(Database& db) : m_db(db) {}

// Estimates 16 bytes per stored field. With 10 fields a record counts as 160 bytes, so a
// bufferSize of 32000 gives 200 rows, one above 65000 gives 406, and one below 160 still gives 1.
int TBackupTable::batchRows(const TableDef& def) const {
    // A record image is about this long; at least one record per batch.
    const int recordLength = std::max(1, static_cast<int>(storedFields(def).size()) * 16);
    const int buffer = std::clamp(bufferSize, recordLength, 65000);
    return std::max(1, buffer / recordLength);
}

// Reports failure in two ways. An empty list, a missing data directory, an unknown table, a table
// that will not open or a record count that does not match return false with m_failure set; a
// directory or file that cannot be written throws Error and ends the run whatever
// stopOnCopyFailure says.
bool TBackupTable::BackupTables() {
    m_failure.clear();
    if (tableList.isEmpty() || !QFileInfo(m_db.dataDir()).isDir()) {
        m_failure = QStringLiteral("Není co zálohovat nebo adresář databáze neexistuje.");
        return false;
    }
    if (!QDir().mkpath(backupDirectory)) {
        // The cause (a full disk, a read-only volume) belongs in the message the user sees.
        const int why = errno;
        throw Error(QStringLiteral("Adresář „%1“ nelze vytvořit: %2.")
                        .arg(backupDirectory, czechSystemError(why)));
    }
    bool ok = true;
    // Without stopOnCopyFailure the remaining tables are still copied after a failure; the result
    // stays false and m_failure holds the latest reason.
    for (int i = 0; i < tableList.size() && (ok || !stopOnCopyFailure); ++i) {
        const TableDef* def = copyTableDef(tableList[i]);
        if (!def) {
            m_failure = QStringLiteral("Tabulka „%1“ neexistuje.").arg(tableList[i]);
            ok = false;
            continue;
        }
        // This event counts tables from 1, while OnTableCopying gets the index from 0.
        if (OnTableCopyBegin)
            OnTableCopyBegin(i + 1, def->name);
        // copyTable stands first so that it runs even when an earlier table has failed; swapped,
        // the && would skip it.
        ok = copyTable(*def, i) && ok;
    }
    return ok;
}

// Writes the structure, then the record count, then the records batch by batch, and commits the
// .DT1 only if the count still holds at the end.
bool TBackupTable::copyTable(const TableDef& def, int position) {
    Table t(m_db, def);
    try {
        t.open();
    } catch (const Error& e) {
        m_failure = e.message() + u'\n' + e.detail();
        return false;
    }
    const qint64 count = t.recordCount();
    const QDir dir(backupDirectory);
    QString why;
    if (!saveFileContents(dir.filePath(def.name + QStringLiteral(".DCT")),
                          structureText(def).toUtf8(), &why))
        throw Error(why);

    SafeFile out(dir.filePath(def.name + QStringLiteral(".DT1")));
    if (!out.open())
        throw Error(out.error(), out.detail());
    QByteArray header;
    // The count goes in ahead of the records, so it is a promise that the check after the loop has
    // to confirm before commit.
    put<qint32>(header, static_cast<qint32>(count));
    out.write(header);
    const QList<const FieldDef*> fields = storedFields(def);
    // Positions of the stored fields in row.values. The list index k alone will not do, since
    // storedFields leaves calculated fields out.
    QList<int> indexes;
    for (const FieldDef* f : fields)
        indexes << def.fieldIndex(f->name);
    const int batch = batchRows(def);
    qint64 copied = 0;
    int lastPercent = 0;
    // A null start reads from the beginning; each later call passes the last row of the previous
    // batch as the point to continue from, and an empty batch ends the loop.
    std::vector<TableRow> rows = t.readRows(nullptr, batch);
    while (!rows.empty()) {
        if (processEvents)
            processEvents();
        QByteArray bytes;
        for (const TableRow& row : rows)
            for (qsizetype k = 0; k < fields.size(); ++k)
                encodeValue(bytes, *fields[k], row.values.value(indexes[k]));
        if (!out.write(bytes))
            throw Error(out.error(), out.detail());
        copied += static_cast<qint64>(rows.size());
        // Rows can turn up although the count was 0, hence the guard against dividing by zero. The
        // event fires only when the whole percentage rises, so with many small batches most of
        // them pass silently.
        const int percent = count > 0 ? static_cast<int>(copied * 100 / count) : 100;
        if (percent > lastPercent && OnTableCopying) {
            lastPercent = percent;
            OnTableCopying(position, percent);
        }
        // Has to be a copy: the assignment below replaces the vector in which the row lives.
        const TableRow last = rows.back();
        rows = t.readRows(&last, batch);
    }
    // A table that changed under the copy (outside one snapshot) must not pass as a backup.
    if (copied != count || copied != t.recordCount()) {
        out.cancel();
        m_failure = QStringLiteral("Počet zkopírovaných záznamů tabulky „%1“ (%2) nesouhlasí.")
                        .arg(def.name)
                        .arg(copied);
        return false;
    }
    if (!out.commit())
        throw Error(out.error(), out.detail());
    return true;
}

// Decodes and checks one table's copy and returns its record count; any defect throws Error. Rows
// reach the sink as they are decoded, before the rest of the file has been checked, so a sink that
// stores them must be able to undo it. Without a sink this is a pure check.
qint64 TBackupTable::readCopy(const TableDef& def,
                              const std::function<void(const QVariantList&)>& sink,
                              const std::function<void(qint64, qint64)>& progress) const {
    const QDir dir(backupDirectory);
    const QString dctName = def.name + QStringLiteral(".DCT");
    const QString dt1Name = def.name + QStringLiteral(".DT1");
    auto broken = [](const QString& file, const QString& why) {
        return Error(QStringLiteral("Soubor zálohy „%1“ je poškozený: %2").arg(file, why));
    };

    // The structure must be the one this program keeps.
    const QString structure =
        QString::fromUtf8(readLimited(dir.filePath(dctName), kMaxStructureSize));
    const QList<const FieldDef*> fields = storedFields(def);
    QStringList want = structureText(def).split(u'\n', Qt::SkipEmptyParts);
    QStringList got = structure.split(u'\n', Qt::SkipEmptyParts);
    // Leaves index lines out and ignores case, so a copy made with other indexes is still
    // accepted. Names, types, sizes, required flags and the order of fields must all match.
    auto fieldLines = [](const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            if (!l.startsWith(QStringLiteral("index\t")))
                out << l.toLower();
        return out;
    };
    // value(0) gives an empty string for an empty file, which then fails here as an unknown
    // format.
    if (got.value(0) != kMagic)
        throw broken(dctName, QStringLiteral("neznámý formát."));
    if (fieldLines(got) != fieldLines(want))
        throw broken(dctName, QStringLiteral("struktura tabulky neodpovídá programu."));

    const QByteArray bytes = readLimited(dir.filePath(dt1Name), kMaxCopyFileSize);
    Cursor c(bytes);
    qint32 count = 0;
    if (!c.get(count) || count < 0)
        throw broken(dt1Name, QStringLiteral("chybí počet záznamů."));
    // Stateless, so each text stands alone: a character cut off at the end of one value is an
    // error instead of being carried into the next.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // One list is reused for all records, so each field has to be set in each pass, absent ones
    // included, and a sink must not keep a reference to it.
    QVariantList row(fields.size());
    for (qint64 r = 0; r < count; ++r) {
        auto bad = [&](const QString& why) {
            return broken(dt1Name, QStringLiteral("záznam %1: %2").arg(r + 1).arg(why));
        };
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const FieldDef& f = *fields[k];
            quint8 present = 0;
            // Anything but 0 or 1 shows that reading has lost its place in the file, or that the
            // file is damaged.
            if (!c.get(present) || present > 1)
                throw bad(QStringLiteral("soubor je zkrácený nebo vadný."));
            if (!present) {
                row[k] = QVariant();
                continue;
            }
            switch (kindOf(f.type)) {
            case Kind::Int: {
                qint64 v = 0;
                if (!c.get(v))
                    throw bad(QStringLiteral("soubor je zkrácený."));
                row[k] = v;
                break;
            }
            case Kind::Real: {
                quint64 bits = 0;
                if (!c.get(bits))
                    throw bad(QStringLiteral("soubor je zkrácený."));
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                // Any bit pattern can be read as a double, so NaN and infinities have to be turned
                // away explicitly.
                if (!std::isfinite(d))
                    throw bad(QStringLiteral("pole „%1“ nemá platné číslo.").arg(f.name));
                row[k] = d;
                break;
            }
            case Kind::Flag: {
                quint8 v = 0;
                if (!c.get(v) || v > 1)
                    throw bad(QStringLiteral("pole „%1“ nemá platnou hodnotu.").arg(f.name));
                row[k] = v == 1;
                break;
            }
            case Kind::Text: {
                quint32 length = 0;
                QByteArray text;
                // The cursor compares the length with what is left before copying, so a damaged
                // length cannot cause a huge allocation.
                if (!c.get(length) || !c.bytes(length, text))
                    throw bad(QStringLiteral("soubor je zkrácený."));
                const QString s = utf8.decode(text);
                // f.size is compared with the decoded length in UTF-16 units, not with the bytes
                // in the file; a size of 0 means no limit.
                if (utf8.hasError() || (f.size > 0 && s.size() > f.size))
                    throw bad(QStringLiteral("pole „%1“ nemá platný text.").arg(f.name));
                row[k] = s;
                break;
            }
            }
        }
        if (sink)
            sink(row);
        if (progress)
            progress(r + 1, count);
    }
    // Bytes left over mean that the count and the content disagree, e.g. a header saying 10 with
    // 11 records behind it.
    if (!c.atEnd())
        throw broken(dt1Name, QStringLiteral("za posledním záznamem následují další data."));
    return count;
}

// Only the trail may be absent, and only its .DCT decides. With the .DCT there but the .DT1 gone,
// readCopy runs and throws; the same goes for any other table with a file missing.
bool TBackupTable::trailMissing(const TableDef& def) const {
    return isTrail(def) &&
           !QFileInfo::exists(QDir(backupDirectory).filePath(def.name + QStringLiteral(".DCT")));
}

// Goes through all the copies without touching the database and throws at the first defect.
// RestoreTables reads the files again and relies on its transaction, not on this having been
// called.
void TBackupTable::checkCopies() const {
    for (const QString& entry : tableList) {
        const TableDef* def = copyTableDef(entry);
        if (!def)
            throw Error(QStringLiteral("Tabulka „%1“ neexistuje.").arg(entry));
        if (!trailMissing(*def))
            readCopy(*def, {});
    }
}

// Replaces the listed tables and the counters as one unit: an Error from any step leaves before
// tx.commit(). The counters must come in the order of counterTableNames.
void TBackupTable::RestoreTables(const std::vector<qint64>& counters) {
    const QStringList counterTables = counterTableNames();
    if (counters.size() != static_cast<size_t>(counterTables.size()))
        throw Error(QStringLiteral("Soubor „%1“ neobsahuje čtyři čítače.").arg(counterFileName()));
    Transaction tx(m_db);
    m_db.lockWriters(QStringLiteral("obnova dat"));
    // Comes before the trail summary and the loop, since both work on tables that the database may
    // not have yet.
    m_db.createMissingTables();
    // The trail that the restore replaces, as its record will name it.
    const TrailSummary replaced = trailSummary(m_db);
    bool trailReplaced = false;
    for (int i = 0; i < tableList.size(); ++i) {
        const TableDef* def = copyTableDef(tableList[i]);
        if (!def)
            throw Error(QStringLiteral("Tabulka „%1“ neexistuje.").arg(tableList[i]));
        // A backup older than the trail holds none: the trail stays as it is.
        if (trailMissing(*def))
            continue;
        if (OnTableRestoreBegin)
            OnTableRestoreBegin(i + 1, def->name);
        if (isTrail(*def)) {
            // The trail's guards refuse every removal; the restore lifts them only inside its
            // own transaction, so no other connection ever sees the table unguarded.
            m_db.dropAuditGuards();
            restoreTable(*def, i);
            // An Error in restoreTable skips this line, so the guards' return then depends on the
            // transaction not being committed.
            m_db.createAuditGuards();
            trailReplaced = true;
        } else {
            restoreTable(*def, i);
        }
        if (afterTableRestored)
            afterTableRestored(i);
    }
    for (size_t k = 0; k < counters.size(); ++k)
        m_db.writeCounter(counterTables[static_cast<qsizetype>(k)], counters[k]);
    // A counter below an identifier in its table would hand out that identifier again.
    for (const QString& t : counterTables) {
        QSqlQuery q =
            m_db.run(QStringLiteral("SELECT MAX(%1) FROM %2")
                         .arg(Database::quoted(QStringLiteral("ID")), Database::quoted(t)),
                     {});
        // With a highest identifier of 57, a counter of 57 passes and one of 56 is refused. An
        // empty table yields NULL and has nothing to compare.
        if (q.next() && !q.value(0).isNull() && q.value(0).toLongLong() > m_db.readCounter(t))
            throw Error(QStringLiteral("Čítač tabulky „%1“ v souboru „%2“ je nižší než "
                                       "identifikátory jejích záznamů.")
                            .arg(t, counterFileName()));
    }
    // Comes after the tables, because replacing the trail would delete a record written earlier,
    // and before the commit, so that the record and the restored data are stored together.
    appendRestoreRecord(replaced, trailReplaced);
    tx.commit();
}

// Records the restore in the trail itself, with each field as a pair of old and new value, e.g.
// "120" and "95" for the number of trail records.
void TBackupTable::appendRestoreRecord(const TrailSummary& replaced, bool trailReplaced) {
    // Read before the new record is appended, so that record is not counted. If the trail was not
    // replaced, both summaries describe the same trail.
    const TrailSummary restored = trailSummary(m_db);
    const QJsonObject fields{
        {QStringLiteral("Záznamů historie"),
         QJsonArray{QString::number(replaced.records), QString::number(restored.records)}},
        {QStringLiteral("Poslední otisk"), QJsonArray{replaced.lastHash, restored.lastHash}},
        {QStringLiteral("Historie ze zálohy"),
         QJsonArray{QJsonValue::Null,
                    trailReplaced ? QStringLiteral("Ano") : QStringLiteral("Ne")}}};
    const QJsonArray changes{QJsonObject{{QStringLiteral("t"), auditTableDef().name},
                                         {QStringLiteral("k"), QString()},
                                         {QStringLiteral("f"), fields}}};
    // With an AuditTrail attached to the database, that object writes the record. Otherwise it is
    // put together here from restoredBy and restoredAt, with the current time when restoredAt is
    // not valid.
    if (AuditTrail* trail = AuditTrail::of(m_db)) {
        trail->append(m_db, audit::kRestore, QString(), QString(), changes);
        return;
    }
    AuditRecord r;
    r.time = (restoredAt.isValid() ? restoredAt : QDateTime::currentDateTime())
                 .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.user = restoredBy;
    r.workstation = QSysInfo::machineHostName();
    r.operation = audit::kRestore;
    r.changes = QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact));
    appendAuditRecord(m_db, r);
}

// Deletes the old rows before the new ones have been read, so it must run inside the transaction
// of RestoreTables; a defect found half-way then leaves nothing committed.
void TBackupTable::restoreTable(const TableDef& def, int position) {
    const QList<const FieldDef*> fields = storedFields(def);
    QStringList columns, marks;
    for (const FieldDef* f : fields) {
        columns << Database::quoted(f->name);
        marks << QStringLiteral("?");
    }
    m_db.run(QStringLiteral("DELETE FROM %1").arg(Database::quoted(def.name)), {});
    // Loading without the secondary indexes and building them once afterwards sorts once
    // instead of record by record.
    m_db.dropIndexes(def);
    QSqlQuery insert =
        m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(Database::quoted(def.name), columns.join(u", "), marks.join(u", ")));
    const int batch = batchRows(def);
    int lastPercent = 0;
    readCopy(
        def,
        [&](const QVariantList& row) {
            // Every position is bound again for each record, so the reused statement carries
            // nothing over from the previous one; an absent field goes through databaseValue as an
            // invalid variant.
            for (qsizetype k = 0; k < fields.size(); ++k)
                insert.bindValue(static_cast<int>(k), databaseValue(*fields[k], row[k]));
            m_db.exec(insert);
        },
        [&](qint64 done, qint64 total) {
            // Here the batch size only sets how often events are handled, e.g. after records 200,
            // 400 and so on; rows are still inserted one at a time.
            if (done % batch == 0 && processEvents)
                processEvents();
            // total cannot be 0 here, because readCopy reports progress only after a record.
            const int percent = static_cast<int>(done * 100 / total);
            if (percent > lastPercent && OnTableRestoring) {
                lastPercent = percent;
                OnTableRestoring(position, percent);
            }
        });
    // readCopy does not look for duplicates, so rows that clash under a unique secondary index
    // come to light only at this step.
    m_db.createIndexes(def);
}

} // namespace vrn
