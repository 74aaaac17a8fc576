#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QObject;
class QPrinter;

namespace vrn {

// The four message-box kinds, plus the plain box of the application title.
enum class MessageKind { Warning, Error, Confirmation, Information, Plain };

enum Button : int {
    NoButton = 0,
    Ok = 1 << 0,
    Cancel = 1 << 1,
    Yes = 1 << 2,
    No = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    YesToAll = 1 << 7,
};
using Buttons = int;

QString messageKindName(MessageKind kind);

// Every message box, input box, file dialog, print dialog and modal showing of a window goes
// through this interface, so a test can drive a whole flow and check the exact texts.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Button message(MessageKind kind, const QString& text, Buttons buttons,
                           const QString& caption = {}) = 0;
    // A message whose technical cause (a system's or library's own words, often English) is
    // kept out of the Czech sentence: it goes to the box's details. Without details to show,
    // the plain message.
    virtual Button detailedMessage(MessageKind kind, const QString& text, const QString& detail,
                                   Buttons buttons) {
        Q_UNUSED(detail);
        return message(kind, text, buttons);
    }
    // Returns false on Cancel; value holds the initial text and receives the answer.
    virtual bool inputBox(const QString& caption, const QString& prompt, QString& value) = 0;
    // File and folder choosers return an empty text when cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString directory(const QString& caption, const QString& dir) = 0;
    // Shows a window (a QWidget) modally and returns its result code (QDialog::Accepted = 1).
    virtual int showModal(QObject* window) = 0;
    // The printer set-up / print dialog; true when accepted.
    virtual bool printDialog(QPrinter* printer, bool setupOnly) = 0;

    void warning(const QString& text) { message(MessageKind::Warning, text, Ok); }
    void error(const QString& text) { message(MessageKind::Error, text, Ok); }
    void error(const QString& text, const QString& detail) {
        detailedMessage(MessageKind::Error, text, detail, Ok);
    }
    void information(const QString& text) { message(MessageKind::Information, text, Ok); }
    void plain(const QString& text) { message(MessageKind::Plain, text, Ok); }
    Button confirm(const QString& text, Buttons buttons = Yes | No) {
        return message(MessageKind::Confirmation, text, buttons);
    }
};

// For programs with nobody at the screen: every question gets the same answer (No also takes
// Cancel, Yes also takes OK, otherwise OK), every text goes to the sink, nothing else is shown.
class UnattendedDialogs final : public Dialogs {
public:
    explicit UnattendedDialogs(Button answer, std::function<void(const QString&)> sink = {})
        : m_answer(answer), m_sink(std::move(sink)) {}

    Button message(MessageKind kind, const QString& text, Buttons buttons,
                   const QString& caption = {}) override;
    // The details go to the sink after the message: it is read by administrators.
    Button detailedMessage(MessageKind kind, const QString& text, const QString& detail,
                           Buttons buttons) override;
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
    int showModal(QObject*) override { return 0; }
    bool printDialog(QPrinter*, bool) override { return false; }

private:
    Button m_answer;
    std::function<void(const QString&)> m_sink;
};

} // namespace vrn
