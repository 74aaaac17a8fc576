#pragma once

#include "report/ReportDataSet.h"

namespace vrn {

class Table;

// Lets a report read a data-layer table: the table's cursor, current filter, range and order,
// with the fields shown as the grids show them.
class TableDataSet final : public ReportDataSet {
public:
    explicit TableDataSet(Table& table) : m_table(table) {}

    Table& table() const { return m_table; }

    QString name() const override;
    bool isOpen() const override;
    void open() override;
    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString& name) const override;
    QString displayText(int field) const override;
    TAlignment fieldAlignment(int field) const override;
    QString displayLabel(int field) const override;
    QImage picture(int field) const override;
    QVariant value(int field) const override;
    int recordCount() const override;

private:
    Table& m_table;
};

} // namespace vrn
