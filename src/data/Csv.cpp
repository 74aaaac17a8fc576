#include "data/Csv.h"

#include "data/Database.h"
#include "data/Error.h"
#include "data/Table.h"

namespace vrn {

namespace {

QString csvField(const QString& s) {
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) &&
        !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool isSecret(const FieldDef& f) {
    return f.name == QLatin1String("Heslo");
}

} // namespace

static qint64 insertRecords(Table& table, const QList<QStringList>& records,
                            const QVector<int>& target);

void writeCsv(Table& table, QTextStream& out) {
    const TableDef& def = table.def();
    QStringList header;
    for (const FieldDef& f : def.fields)
        header << csvField(f.name);
    out << header.join(QLatin1Char(',')) << "\r\n";
    std::vector<TableRow> rows = table.readRows(nullptr, 500);
    while (!rows.empty()) {
        for (const TableRow& row : rows) {
            QStringList cells;
            for (int i = 0; i < def.fields.size(); ++i)
                cells << (isSecret(def.fields[i]) ? QString()
                                                  : csvField(table.displayText(row, i)));
            out << cells.join(QLatin1Char(',')) << "\r\n";
        }
        const TableRow last = rows.back();
        rows = table.readRows(&last, 500);
    }
}

QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, fieldStarted = false;
    int line = 1, quoteLine = 0;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            record << field;
            records << record;
            record.clear();
            field.clear();
            fieldStarted = false;
            ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw Error(QStringLiteral("Řádek %1: neuzavřené uvozovky.").arg(quoteLine));
    if (fieldStarted || !record.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

qint64 importCsv(Table& table, const QByteArray& utf8) {
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<QStringList> records = parseCsv(text);
    if (records.isEmpty())
        throw Error(QStringLiteral("Soubor je prázdný, chybí řádek se jmény polí."));
    const TableDef& def = table.def();
    // Column -> field index; -1 for columns the table computes or assigns itself.
    QVector<int> target;
    for (const QString& name : records.first()) {
        const int f = def.fieldIndex(name.trimmed());
        if (f < 0)
            throw Error(QStringLiteral("Řádek 1: pole „%1“ v tabulce „%2“ neexistuje.")
                            .arg(name.trimmed(), def.name));
        const bool computed = def.fields[f].calculated || def.fields[f].type == FieldType::AutoInc;
        if (!computed && target.contains(f))
            throw Error(
                QStringLiteral("Řádek 1: pole „%1“ je uvedeno dvakrát.").arg(name.trimmed()));
        target << (computed ? -1 : f);
    }
    Database& db = table.database();
    qint64 count = 0;
    try {
        Transaction tx(db);
        count = insertRecords(table, records, target);
        tx.commit();
    } catch (...) {
        // The rolled-back records must not linger in the cursor.
        table.refresh();
        throw;
    }
    table.refresh();
    return count;
}

static qint64 insertRecords(Table& table, const QList<QStringList>& records,
                            const QVector<int>& target) {
    qint64 count = 0;
    // Lines are counted as in the file; a quoted field may span lines, so track them.
    int line = 1;
    for (int r = 1; r < records.size(); ++r) {
        ++line;
        const QStringList& cells = records[r];
        if (cells.size() == 1 && cells.first().isEmpty())
            continue; // blank line
        if (cells.size() != target.size())
            throw Error(QStringLiteral("Řádek %1: %2 hodnot místo %3.")
                            .arg(line)
                            .arg(cells.size())
                            .arg(target.size()));
        try {
            table.insert();
            for (int c = 0; c < cells.size(); ++c)
                if (target[c] >= 0)
                    table.field(target[c]).setAsString(cells[c]);
            table.post();
        } catch (const Error& e) {
            table.cancel();
            throw Error(QStringLiteral("Řádek %1: %2").arg(line).arg(e.message()), e.detail());
        }
        for (const QString& cell : cells)
            line += static_cast<int>(cell.count(QLatin1Char('\n')));
        ++count;
    }
    return count;
}

} // namespace vrn
