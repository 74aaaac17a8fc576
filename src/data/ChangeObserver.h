#pragma once

namespace vrn {

class Table;
struct TableRow;

// Told about every record a Table writes, inside the write's own transaction, so that what it
// records commits or rolls back with the change. `before` is null for a new record, `after`
// null for a deleted one. Throwing refuses the change.
class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    virtual void recordChanged(Table& table, const TableRow* before, const TableRow* after) = 0;
};

} // namespace vrn
