#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vrn {

enum class FieldType {
    AutoInc,
    String,
    Integer,
    Word,
    Smallint,
    Float,
    Currency,
    DateTime,
    Date,
    Boolean
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters, String only
    bool required = false;
    QString label;       // display label; empty when the table has none
    QString format;      // display format ("0.00 Kč", "0.0", "0 %", "dd.mm.yyyy")
    QString boolValues;  // "Ano;Ne" when the field is shown with those words
    bool hidden = false; // hidden in grids
    bool calculated = false;

    // The label without its trailing colon, or the name when there is no label; used in messages.
    QString caption() const;
    bool isNumeric() const;
    // The password column: holds an argon2id hash, is never filtered and never stored in the
    // clear.
    bool isSecret() const;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
};

struct TableDef {
    QString name;            // table name in the database
    QString object;          // data-module object ("tabSmlouvy")
    QString defaultIndex;    // index the object is opened on; empty = sequential
    QList<FieldDef> fields;  // stored fields in physical order, then calculated fields
    QList<IndexDef> indexes; // without the built-in sequential index

    int storedFieldCount() const;
    int fieldIndex(const QString& name) const;        // case-insensitive; -1 when unknown
    const IndexDef* index(const QString& name) const; // case-insensitive; nullptr when unknown
    bool hasAutoInc() const;
};

// Name of the built-in index that gives records in insertion order.
QString sequentialIndexName();

// The eleven tables, in the order the data module opens them.
const QList<TableDef>& allTables();
const TableDef* findTableDef(const QString& name); // case-insensitive

// The audit trail: one record per operation, chained by hashes; appended only.
const TableDef& auditTableDef();

} // namespace vrn
