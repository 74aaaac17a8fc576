#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class Dialogs;
class IniFile;
class TFormNahledSestavy;

// Sends the previewed report by e-mail: one PNG picture of all pages handed to the desktop's
// mail program with the recipient, subject and text typed here.
class TformOdesliReport : public QWidget {
    Q_OBJECT
public:
    // The hand-over to the mail program: recipient, subject, body, attachments; returns 0 when
    // handed over, -1 when no mail program can take it, 1 when cancelled.
    using MailHandover = std::function<int(const QString& recipient, const QString& subject,
                                           const QString& body, const QStringList& attachments)>;

    TformOdesliReport(Dialogs& dialogs, IniFile* setup, QWidget* parent = nullptr);
    ~TformOdesliReport() override;

    // Replaces the desktop hand-over (tests).
    void setHandover(MailHandover handover) { m_handover = std::move(handover); }

    // What the preview fills in before showing the window.
    void prepare(TFormNahledSestavy* preview, const QString& subject);

    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edPrijemcelEmailu_Email = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* edPredmetEmailu = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* edTextZpravy = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* SBPosliZpravu = nullptr;
    QPushButton* SBZrusSendMail = nullptr;

public slots:
    void SBPosliZpravuClick();
    void SBZrusSendMailClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(int result);

    Dialogs& m_dialogs;
    IniFile* m_setup;
    MailHandover m_handover;
    QPointer<TFormNahledSestavy> m_preview;
};

} // namespace vrn
