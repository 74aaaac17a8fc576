/*
 * Holds records as rows of strings with a separate table of pictures, all read through one cursor,
 * m_pos. Rows are added first, open() sets the cursor to row 0, and displayText() and picture()
 * read the row under it. The -1 that fieldIndex() gives for an unknown name reads as empty text or
 * a null image.
 */
#include "report/ReportDataSet.h"

#include "base/Error.h"

namespace vrn {

MemoryDataSet::MemoryDataSet(QString name, std::vector<Field> fields)
    : m_name(std::move(name)), m_fields(std::move(fields)) {}

void MemoryDataSet::addRecord(QStringList values) {
    // Short records are padded to the field count; surplus values are kept.
    while (values.size() < static_cast<qsizetype>(m_fields.size()))
        values.append(QString());
    m_rows.push_back(std::move(values));
}

void MemoryDataSet::setPicture(int record, int field, const QImage& image) {
    // The table grows to the rows present now, so the record must already have been added;
    // otherwise at() throws std::out_of_range.
    if (m_pictures.size() < m_rows.size())
        m_pictures.resize(m_rows.size());
    auto& row = m_pictures.at(record);
    if (row.size() < m_fields.size())
        row.resize(m_fields.size());
    row.at(field) = image;
}

void MemoryDataSet::open() {
    if (!openError.isEmpty())
        throw Error(openError);
    m_open = true;
    m_pos = 0;
}

int MemoryDataSet::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString MemoryDataSet::displayText(int field) const {
    if (eof() || field < 0)
        return {};
    const QStringList& row = m_rows[m_pos];
    return field < row.size() ? row[field] : QString();
}

TAlignment MemoryDataSet::fieldAlignment(int field) const {
    if (field < 0 || field >= static_cast<int>(m_fields.size()))
        return taLeftJustify;
    return m_fields[field].alignment;
}

QString MemoryDataSet::displayLabel(int field) const {
    if (field < 0 || field >= static_cast<int>(m_fields.size()))
        return {};
    const Field& f = m_fields[field];
    return f.label.isEmpty() ? f.name : f.label;
}

QImage MemoryDataSet::picture(int field) const {
    // Rows added after the last setPicture() have no entry in m_pictures.
    if (eof() || field < 0 || m_pos >= static_cast<int>(m_pictures.size()))
        return {};
    const auto& row = m_pictures[m_pos];
    return field < static_cast<int>(row.size()) ? row[field] : QImage();
}

} // namespace vrn
