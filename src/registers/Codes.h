#pragma once

#include <QString>

namespace vrn {

class Table;

// Rules of the goods codes and the fields of activity that tests call without a window. Each
// works on the caller's table object so that its grid follows, and checks and writes inside one
// transaction that keeps other workstations out.

// Outcome of a refused change; the message is the one the user sees.
struct CodeResult {
    bool ok = false;
    QString message;
};

// Adds a code with its description to Kody; refuses a code that exists. A code that is not a
// whole number is refused by the table's conversion (thrown as vrn::Error).
CodeResult addCode(Table& kody, const QString& code, const QString& description);
// Deletes the current code unless a goods item carries it (whatever view the goods window has).
CodeResult deleteCurrentCode(Table& kody);
// Stores a new description into the current record (codes or fields of activity).
void renameCurrent(Table& table, const QString& description);

// Longest description of a field of activity.
constexpr int kFieldOfActivityMax = 30;
// Adds a field of activity; refuses one that exists (compared as the register orders,
// without regard to case). The text must already be trimmed and not too long.
CodeResult addFieldOfActivity(Table& obory, const QString& description);

} // namespace vrn
