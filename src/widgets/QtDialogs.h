#pragma once

#include "base/Dialogs.h"
#include "base/UiHooks.h"

class QWidget;

namespace vrn {

// The real dialogs: Qt message boxes with Czech buttons, input box, file choosers, modal windows.
class QtDialogs final : public Dialogs {
public:
    // parent: the window the boxes are centred on (may be null).
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    Button message(MessageKind kind, const QString& text, Buttons buttons,
                   const QString& caption = {}) override;
    Button detailedMessage(MessageKind kind, const QString& text, const QString& detail,
                           Buttons buttons) override;
    bool inputBox(const QString& caption, const QString& prompt, QString& value) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString directory(const QString& caption, const QString& dir) override;
    int showModal(QObject* window) override;
    bool printDialog(QPrinter* printer, bool setupOnly) override;

    // Texts used on the buttons and as captions; shared with the tests.
    static QString buttonText(Button b);
    static QString captionFor(MessageKind kind);

private:
    QWidget* m_parent = nullptr;
    QString m_detail; // for the next message box
};

// Pending events and the hourglass pointer.
class QtEventPump final : public EventPump {
public:
    void processEvents() override;
    void setWaitCursor(bool on) override;

private:
    int m_depth = 0;
};

} // namespace vrn
