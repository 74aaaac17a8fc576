#pragma once

#include "widgets/RecordTools.h"

namespace vrn {

class AppWindows;
class Dialogs;

// The program's record tools: the tool windows and choosers created at start-up, found by
// their object names and shown modally.
class AppRecordTools final : public RecordTools {
public:
    AppRecordTools(AppWindows& windows, Dialogs& dialogs)
        : m_windows(windows), m_dialogs(dialogs) {}

    void filterTable(Table& table) override;
    void searchTable(Table& table) override;
    std::optional<QDate> pickDate(const QDate& current) override;
    std::optional<QString> chooseCode(const QString& current) override;
    std::optional<QString> chooseField(const QString& current) override;

private:
    AppWindows& m_windows;
    Dialogs& m_dialogs;
};

} // namespace vrn
