#pragma once

#include <QString>

#include <optional>

namespace vrn {

class Database;
class Table;

// What a goods label's barcode says: the goods code and the evidence number, which together
// identify one item. The text is "<Kod>-<Ev_cislo>" in plain decimals, so it is computed from
// the record, printed under the bars and read back to exactly one item.
struct GoodsBarcode {
    qint64 code = 0;
    qint64 evidenceNumber = 0;

    QString text() const;
    // Accepts only what text() writes (surrounding blanks aside); leading zeros are allowed
    // since they name the same numbers.
    static std::optional<GoodsBarcode> parse(const QString& text);
    bool operator==(const GoodsBarcode&) const = default;

    // The barcode of the goods table's current record; nothing on an empty table.
    static std::optional<GoodsBarcode> ofCurrent(Table& goods);
    // Makes the item with this barcode current in the goods table (within its filter); false
    // and the cursor unmoved when there is none.
    bool locate(Table& goods) const;

    // The stored item of this barcode, read without moving any cursor; nothing when there is
    // none. Throws vrn::Error when the database cannot be read.
    struct Item {
        QString description; // Popis
        QString position;    // Poloha
    };
    std::optional<Item> find(Database& db) const;
};

} // namespace vrn
