/*
 * Shows a Table to Qt views as a read-only grid in which each row counts from the start, though
 * rows are read only when asked for, in blocks of 200. A cell request goes from data() through
 * rowAt() to block(), which answers from its cache or reads from the Table. The cached blocks,
 * their reading order and the map from insertion key to row number describe one view and must
 * change together. A change of the table reaches reload(), which drops the three, so a row pointer
 * must not be kept across a later read or reload.
 */
#include "data/TableModel.h"

#include <algorithm>

namespace vrn {

namespace {
constexpr int kBlock = 200;
// Blocks kept in memory: a few screens around every place the view has been.
constexpr size_t kMaxBlocks = 40;
} // namespace

TableModel::TableModel(Table& table, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)) {
    for (Column& c : m_columns) {
        Field* f = m_table.findField(c.field);
        // An unknown field gets -1 and keeps its column: data() then returns empty text, and the
        // title falls back to the field name given.
        m_fieldIndex.append(f ? f->index() : -1);
        if (c.title.isEmpty())
            c.title = f && !f->displayLabel().isEmpty() ? f->displayLabel() : c.field;
    }
    m_hidden.fill(false, m_columns.size());
    m_count = m_table.isOpen() ? static_cast<int>(m_table.recordCount()) : 0;
    m_table.addListener(this);
}

void TableModel::setHiddenFields(const QStringList& fields) {
    for (int c = 0; c < m_columns.size(); ++c)
        m_hidden[c] = fields.contains(m_columns.at(c).field, Qt::CaseInsensitive);
    // With no rows, m_count - 1 would be -1 and give an invalid index, so nothing is announced.
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, columnCount() - 1), {Qt::DisplayRole});
}

TableModel::~TableModel() {
    // The table keeps a plain pointer to this model, so it is taken out here; the table therefore
    // has to outlive the model.
    m_table.removeListener(this);
}

QStringList TableModel::fieldNames() const {
    QStringList out;
    for (const Column& c : m_columns)
        out.append(c.field);
    return out;
}

int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

bool TableModel::canFetchMore(const QModelIndex&) const {
    return false; // every row is addressable at once
}

void TableModel::fetchMore(const QModelIndex&) {}

void TableModel::forget(int number) const {
    const auto it = m_blocks.find(number);
    if (it == m_blocks.end())
        return;
    // The keys are read from the block's own rows, so this runs before the erase. The number in
    // m_lru is left to the caller.
    for (const TableRow& r : it->second)
        m_byRid.erase(r.rid);
    m_blocks.erase(it);
}

const std::vector<TableRow>* TableModel::block(int number) const {
    const auto found = m_blocks.find(number);
    if (found != m_blocks.end())
        return &found->second;
    // number * kBlock is the block's first row: with 450 rows, block 2 starts at 400 and is read,
    // block 3 would start at 600 and is refused.
    if (!m_table.isOpen() || number < 0 || number * kBlock >= m_count)
        return nullptr;
    // A neighbour already read gives the rows by key; otherwise read by position.
    std::vector<TableRow> rows;
    const auto before = m_blocks.find(number - 1);
    // Only a full block ends directly before this one, so a short one cannot serve as the starting
    // point.
    if (before != m_blocks.end() && static_cast<int>(before->second.size()) == kBlock) {
        rows = m_table.readRows(&before->second.back(), kBlock);
    } else {
        const auto after = m_blocks.find(number + 1);
        if (after != m_blocks.end() && !after->second.empty()) {
            rows = m_table.readRows(&after->second.front(), kBlock, true);
            // The rows arrive nearest-first; the index in the vector must match the row number, so
            // they are turned into view order.
            std::reverse(rows.begin(), rows.end());
        } else {
            rows = m_table.readRowsAt(static_cast<qint64>(number) * kBlock, kBlock);
        }
    }
    // Room is made only after the read, because the evicted block may be the very neighbour whose
    // row was the starting point. A cache hit does not move a number in the queue, so the block
    // read longest ago goes first.
    while (m_lru.size() >= kMaxBlocks) {
        forget(m_lru.front());
        m_lru.pop_front();
    }
    for (size_t i = 0; i < rows.size(); ++i)
        m_byRid[rows[i].rid] = number * kBlock + static_cast<int>(i);
    m_lru.push_back(number);
    // References into an unordered_map survive later insertions, so this pointer holds until the
    // block is evicted or the model reloads.
    return &(m_blocks[number] = std::move(rows));
}

const TableRow* TableModel::rowAt(int row) const {
    if (row < 0 || row >= m_count)
        return nullptr;
    const std::vector<TableRow>* rows = block(row / kBlock);
    const size_t i = static_cast<size_t>(row % kBlock);
    // Row 450 is entry 50 of block 2. A block can come back shorter than the count promised, and
    // the missing rows then give nullptr.
    return rows && i < rows->size() ? &(*rows)[i] : nullptr;
}

int TableModel::currentRowNumber() {
    if (!m_table.isOpen())
        return -1;
    const qint64 rid = m_table.bookmark();
    if (rid == 0)
        return -1;
    const auto it = m_byRid.find(rid);
    if (it != m_byRid.end())
        return it->second;
    const qint64 position = m_table.positionOf(m_table.currentRow());
    // The position is the number of rows before the key, so a record sorting behind the last row
    // gets m_count, which is no row.
    if (position >= m_count)
        return -1;
    const TableRow* row = rowAt(static_cast<int>(position));
    // A record outside the filter has a position but is not in the view.
    return row && row->rid == rid ? static_cast<int>(position) : -1;
}

void TableModel::reload() {
    beginResetModel();
    m_blocks.clear();
    m_lru.clear();
    m_byRid.clear();
    m_count = m_table.isOpen() ? static_cast<int>(m_table.recordCount()) : 0;
    endResetModel();
    // Only after every view has taken the reset may rows be read again.
    emit currentMoved();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    const TableRow* row = rowAt(index.row());
    if (!row || index.column() < 0 || index.column() >= m_columns.size())
        return {};
    const int field = m_fieldIndex.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (m_hidden.value(index.column()))
            return QString();
        return field >= 0 ? m_table.displayText(*row, field) : QString();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!onDrawCell)
            return {};
        // The handler runs anew for each of the three roles with an empty style; whatever it
        // leaves unset falls back to the view's default.
        CellStyle style;
        onDrawCell(*row, m_columns.at(index.column()).field, style);
        if (role == Qt::BackgroundRole && style.background)
            return *style.background;
        if (role == Qt::ForegroundRole && style.foreground)
            return *style.foreground;
        if (role == Qt::FontRole && style.font)
            return *style.font;
        return {};
    }
    case Qt::TextAlignmentRole: {
        if (field < 0)
            return {};
        const FieldType t = m_table.def().fields.at(field).type;
        if (t == FieldType::String || t == FieldType::Boolean)
            return {};
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).title;
    return {};
}

} // namespace vrn
