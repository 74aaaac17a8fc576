#pragma once

#include "report/ReportModel.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace vrn {

// The data a report reads: a cursor over records with named fields. The data layer's tables
// implement it through an adapter; the engine knows nothing else about them. Field names are
// resolved to indexes once per generation, so fieldIndex may be slow but displayText must not.
class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;

    virtual QString name() const = 0;
    virtual bool isOpen() const = 0;
    virtual void open() = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // Index of a field by name (case-insensitive), -1 when there is none.
    virtual int fieldIndex(const QString& name) const = 0;
    // The current record's field as the table formats it for display.
    virtual QString displayText(int field) const = 0;
    // The field's alignment (numbers are right-aligned in the tables).
    virtual TAlignment fieldAlignment(int field) const = 0;
    // The field's display label (data grid headings).
    virtual QString displayLabel(int field) const = 0;
    // A picture field of the current record; a null image when the field holds none.
    virtual QImage picture(int field) const = 0;
    // The raw value (the catalogue's handlers compute totals from it).
    virtual QVariant value(int field) const { return displayText(field); }
    // Number of records, -1 when unknown.
    virtual int recordCount() const { return -1; }
};

// A data set held in memory: for tests, benchmarks and reports of computed rows.
class MemoryDataSet : public ReportDataSet {
public:
    struct Field {
        Field(QString n, TAlignment a = taLeftJustify, QString l = {})
            : name(std::move(n)), alignment(a), label(std::move(l)) {}
        QString name;
        TAlignment alignment;
        QString label; // empty: the name
    };

    MemoryDataSet(QString name, std::vector<Field> fields);

    void addRecord(QStringList values);
    void setPicture(int record, int field, const QImage& image);
    // Fails when opened (tests of failing data sets).
    QString openError;

    QString name() const override { return m_name; }
    bool isOpen() const override { return m_open; }
    void open() override;
    void close() { m_open = false; }
    void first() override { m_pos = 0; }
    void next() override {
        if (m_pos < static_cast<int>(m_rows.size()))
            ++m_pos;
    }
    bool eof() const override { return m_pos >= static_cast<int>(m_rows.size()); }
    int fieldIndex(const QString& name) const override;
    QString displayText(int field) const override;
    TAlignment fieldAlignment(int field) const override;
    QString displayLabel(int field) const override;
    QImage picture(int field) const override;
    int recordCount() const override { return static_cast<int>(m_rows.size()); }

    int position() const { return m_pos; }

private:
    QString m_name;
    std::vector<Field> m_fields;
    std::vector<QStringList> m_rows;
    std::vector<std::vector<QImage>> m_pictures;
    bool m_open = false;
    int m_pos = 0;
};

} // namespace vrn
