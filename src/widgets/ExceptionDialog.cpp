/*
 * Takes an error from a catch block or a direct call through the log, a modal dialog and, if the
 * user asks, the mail program. reportCurrentException() turns the exception into a message, a
 * detail and a stack; report() stamps them with the clock's time, writes the log and then runs the
 * dialog. The dialog renders the report to text once, and the details box, the clipboard and the
 * mail all use that copy.
 */
#include "widgets/ExceptionDialog.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/MailHandover.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace vrn {

ExceptionDialog::ExceptionDialog(const ErrorReport& report, SendFn send, QWidget* parent)
    : QDialog(parent), m_text(report.toText()), m_send(std::move(send)) {
    setObjectName(QStringLiteral("ExceptionDialog"));
    setWindowTitle(QStringLiteral("Varnelka průmyslového zboží - application error"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    m_message = new QLabel(report.message, this);
    m_message->setObjectName(QStringLiteral("labZprava"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_message, 1);
    layout->addLayout(top);

    m_details = new QPlainTextEdit(m_text, this);
    m_details->setObjectName(QStringLiteral("memPodrobnosti"));
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_details->setMinimumSize(560, 240);
    // Hidden at first, so the dialog opens with just the message and the buttons; the minimum size
    // above takes up room only once the box is shown.
    m_details->hide();
    layout->addWidget(m_details, 1);

    auto* buttons = new QHBoxLayout;
    m_toggle = new QPushButton(QStringLiteral("&Podrobnosti >>"), this);
    m_toggle->setObjectName(QStringLiteral("tlPodrobnosti"));
    auto* sendButton = new QPushButton(QStringLiteral("&Odeslat"), this);
    sendButton->setObjectName(QStringLiteral("tlOdeslat"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("tlOK"));
    ok->setDefault(true);
    buttons->addWidget(m_toggle);
    buttons->addStretch(1);
    buttons->addWidget(sendButton);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    connect(m_toggle, &QPushButton::clicked, this, [this] {
        const bool show = !m_details->isVisible();
        m_details->setVisible(show);
        m_toggle->setText(show ? QStringLiteral("&Podrobnosti <<")
                               : QStringLiteral("&Podrobnosti >>"));
        // Fits the window to the box just shown or hidden; otherwise it would stay tall after
        // hiding.
        adjustSize();
    });
    connect(sendButton, &QPushButton::clicked, this, &ExceptionDialog::send);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &ExceptionDialog::copyToClipboard);
}

void ExceptionDialog::copyToClipboard() {
    QApplication::clipboard()->setText(m_text);
}

// The dialog stays open afterwards; without a send function the click does nothing.
void ExceptionDialog::send() {
    if (m_send)
        m_send(bugReportSubject(), bugReportBody(m_text));
}

// The dialogs and the clock are held by reference and must outlive the handler. Mail goes through
// handOverMail() until setMail() replaces it.
ExceptionHandler::ExceptionHandler(QString programDir, Dialogs& dialogs, Clock& clock)
    : m_programDir(std::move(programDir)), m_dialogs(dialogs), m_clock(clock),
      m_mail([](const QString& to, const QString& subject, const QString& body) {
          return handOverMail(to, subject, body);
      }) {}

void ExceptionHandler::report(const QString& message, const QString& detail,
                              const QStringList& stack) {
    ErrorReport r;
    r.message = message;
    r.detail = detail;
    r.stack = stack;
    r.time = m_clock.now();
    // Logged before the check below, so an error that gets no dialog still leaves its entry.
    m_logFailed = !appendErrorLog(m_programDir, r.toText());
    // An error raised while the dialog is up is logged only.
    if (m_inside)
        return;
    m_inside = true;
    ExceptionDialog dlg(r, [this](const QString& subject, const QString& body) {
        // Asked for when the user sends, not when the error occurs; with no recipient function the
        // address is empty.
        const QString to = m_recipient ? m_recipient() : QString();
        if (m_mail(to, subject, body) != 0)
            m_dialogs.error(QStringLiteral("Hlášení o chybě nelze předat poštovnímu programu."));
    });
    QApplication::beep();
    // dlg lives on this stack frame, so the call must not return before the dialog is closed.
    m_dialogs.showModal(&dlg);
    m_inside = false;
}

// Call it only while an exception is being handled: a bare throw with none active ends in
// std::terminate().
void ExceptionHandler::reportCurrentException() {
    const QStringList stack = currentStackTrace(2);
    try {
        // Rethrown just to learn the type: Error brings its own detail, std::exception only
        // what(), anything else a fixed text.
        throw;
    } catch (const Error& e) {
        report(e.message(), e.detail(), stack);
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()), QString(), stack);
    } catch (...) {
        report(QStringLiteral("Neznámá chyba"), QString(), stack);
    }
}

} // namespace vrn
