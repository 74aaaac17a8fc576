#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vrn {

class Table;

// What the register windows ask of the shared tool windows (record filter, record search, date
// picker, the codes and fields-of-activity choosers). The start-up registry hands one
// implementation to every window; tests hand a scripted one.
class RecordTools {
public:
    virtual ~RecordTools() = default;
    // The record filter over the caller's table, shown modally.
    virtual void filterTable(Table& table) = 0;
    // The record search over the caller's table; a hit becomes the table's current record.
    virtual void searchTable(Table& table) = 0;
    // The date picker preset with `current`; nothing on Cancel.
    virtual std::optional<QDate> pickDate(const QDate& current) = 0;
    // The codes window as a chooser: the chosen code, nothing on Cancel.
    virtual std::optional<QString> chooseCode(const QString& current) = 0;
    // The fields-of-activity window as a chooser: the chosen description, nothing on Cancel.
    virtual std::optional<QString> chooseField(const QString& current) = 0;
};

} // namespace vrn
