#pragma once

#include "base/ErrorReport.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class Clock;
class Dialogs;

// Shows an error that no handler caught, with its report; Ctrl+C copies the report and
// "&Odeslat" hands it to the mail program.
class ExceptionDialog : public QDialog {
    Q_OBJECT
public:
    using SendFn = std::function<void(const QString& subject, const QString& body)>;

    ExceptionDialog(const ErrorReport& report, SendFn send, QWidget* parent = nullptr);

    QString reportText() const { return m_text; }
    void copyToClipboard();
    void send();

private:
    QString m_text;
    SendFn m_send;
    QLabel* m_message = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_toggle = nullptr;
};

// Turns an uncaught error into a log entry and the dialog above.
class ExceptionHandler {
public:
    using RecipientFn = std::function<QString()>;
    using MailFn =
        std::function<int(const QString& to, const QString& subject, const QString& body)>;

    ExceptionHandler(QString programDir, Dialogs& dialogs, Clock& clock);

    void setRecipient(RecipientFn fn) { m_recipient = std::move(fn); }
    void setMail(MailFn fn) { m_mail = std::move(fn); }

    // Logs the report and shows the dialog modally.
    void report(const QString& message, const QString& detail, const QStringList& stack);
    // For the error being handled in a catch block.
    void reportCurrentException();

    // Error.log could not be written the last time.
    bool lastLogFailed() const { return m_logFailed; }

private:
    QString m_programDir;
    Dialogs& m_dialogs;
    Clock& m_clock;
    RecipientFn m_recipient;
    MailFn m_mail;
    bool m_logFailed = false;
    bool m_inside = false;
};

} // namespace vrn
