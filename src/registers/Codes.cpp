/*
 * Changes the small lookup registers through the caller's Table: insert or edit, set the fields,
 * post. Adding and deleting open a Transaction, take the writers' lock, look for a conflict, write
 * and commit last, so a refusal or an exception leaves before the commit. Refusals come back as a
 * CodeResult with a message, while conversion and storage failures travel on as exceptions.
 */
#include "registers/Codes.h"

#include "base/Error.h"
#include "data/Database.h"
#include "data/FieldValue.h"
#include "data/Table.h"

namespace vrn {

namespace {

// Table and field names are quoted into the text because SQL placeholders can carry only values.
bool exists(Database& db, const QString& table, const QString& field, const QVariant& value) {
    QSqlQuery q = db.run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                             .arg(Database::quoted(table), Database::quoted(field)),
                         {value});
    return q.next();
}

} // namespace

CodeResult addCode(Table& kody, const QString& code, const QString& description) {
    const FieldDef& kod = kody.field(QStringLiteral("Kod")).def();
    // Converting first gives the table's own message for a code that is no number.
    const QVariant value = toStorage(kod, code.trimmed());
    Database& db = kody.database();
    Transaction tx(db);
    // The lock must come before the lookup; otherwise another workstation could add the same code
    // between the check and the insert.
    db.lockWriters(QStringLiteral("Kody"));
    if (value.isValid() && exists(db, kody.name(), kod.name, value))
        return {false, QStringLiteral("Zadaný kód již existuje - použijte jiný!")};
    kody.insert();
    try {
        kody.field(QStringLiteral("Kod")).setValue(value);
        kody.field(QStringLiteral("Popis")).setAsString(description);
        kody.post();
    } catch (...) {
        // Ends the insert before rethrowing, so the caller's table is not left holding a
        // half-filled record.
        kody.cancel();
        throw;
    }
    tx.commit();
    return {true, {}};
}

CodeResult deleteCurrentCode(Table& kody) {
    // With no current record there is nothing to delete, and the refusal carries an empty message.
    if (kody.isEmpty())
        return {false, {}};
    Database& db = kody.database();
    Transaction tx(db);
    db.lockWriters(QStringLiteral("Kody"));
    const QVariant code = kody.field(QStringLiteral("Kod")).value();
    if (code.isValid() && exists(db, QStringLiteral("Sklad"), QStringLiteral("Kod"), code))
        return {false, QStringLiteral("Ve skladu je zboží s tímto kódem - kód nelze zrušit!")};
    kody.remove();
    tx.commit();
    return {true, {}};
}

void renameCurrent(Table& table, const QString& description) {
    if (table.isEmpty())
        return;
    table.edit();
    try {
        table.field(QStringLiteral("Popis")).setAsString(description);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

CodeResult addFieldOfActivity(Table& obory, const QString& description) {
    Database& db = obory.database();
    Transaction tx(db);
    db.lockWriters(QStringLiteral("Kategorie"));
    // The column compares by the Czech collation, so "Stavby" and "STAVBY" are one field.
    if (exists(db, obory.name(), QStringLiteral("Popis"), description))
        return {false, QStringLiteral("Kategorie s tímto názvem již existuje!")};
    obory.insert();
    try {
        obory.field(QStringLiteral("Popis")).setAsString(description);
        obory.post();
    } catch (...) {
        obory.cancel();
        throw;
    }
    tx.commit();
    return {true, {}};
}

} // namespace vrn
