/*
 * Adapts a data-layer table to the interface reports read from, mostly by passing calls straight
 * on. It keeps no cursor of its own: a report walking this set moves the table itself, and other
 * users of that table see the move.
 */
#include "report/TableDataSet.h"

#include "data/Table.h"

namespace vrn {

QString TableDataSet::name() const {
    return m_table.def().object;
}

bool TableDataSet::isOpen() const {
    return m_table.isOpen();
}

void TableDataSet::open() {
    m_table.open();
}

void TableDataSet::first() {
    m_table.first();
}

void TableDataSet::next() {
    m_table.next();
}

bool TableDataSet::eof() const {
    return m_table.eof();
}

int TableDataSet::fieldIndex(const QString& fieldName) const {
    return m_table.def().fieldIndex(fieldName);
}

QString TableDataSet::displayText(int field) const {
    return m_table.field(field).displayText();
}

TAlignment TableDataSet::fieldAlignment(int field) const {
    // Numbers line up on the right as in the grids; texts, dates and yes/no on the left.
    const FieldType t = m_table.def().fields[field].type;
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Smallint:
    case FieldType::Float:
    case FieldType::Currency:
        return taRightJustify;
    default:
        return taLeftJustify;
    }
}

// The label falls back to the field name when the definition has none. field indexes the
// definition directly, so it has to be a valid position.
QString TableDataSet::displayLabel(int field) const {
    const FieldDef& f = m_table.def().fields[field];
    return f.label.isEmpty() ? f.name : f.label;
}

// A null image whatever the field: table fields are offered as text and values.
QImage TableDataSet::picture(int) const {
    return {};
}

QVariant TableDataSet::value(int field) const {
    return m_table.field(field).value();
}

int TableDataSet::recordCount() const {
    return static_cast<int>(m_table.recordCount());
}

} // namespace vrn
