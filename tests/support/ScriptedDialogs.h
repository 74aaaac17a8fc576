#pragma once

#include "base/Dialogs.h"

#include <QStringList>

#include <deque>

namespace vrn {

// Answers from a script of expected calls in order. A call that does not match the next
// expectation, or an expectation left unused, is a problem; problems fail the running test when
// the script is verified, which its destructor does too, so no test can forget the check.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Call { Message, Input, OpenFile, SaveFile, Directory, Modal, Print };

    struct Expectation {
        Call call = Call::Message;
        MessageKind kind = MessageKind::Information;
        QString text; // message text, input prompt, or window objectName for Modal
        Button answer = Ok;
        QString value; // input answer or file name
        bool accepted = true;
        int result = 1;
        bool part = false; // the message only has to contain text (words from a server)
    };

    ScriptedDialogs() = default;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    ~ScriptedDialogs() override;

    ScriptedDialogs& expectMessage(MessageKind kind, const QString& text, Button answer = Ok);
    // A message that contains text: for messages that quote another program's words.
    ScriptedDialogs& expectMessageContaining(MessageKind kind, const QString& text,
                                             Button answer = Ok);
    ScriptedDialogs& expectInput(const QString& prompt, const QString& answer,
                                 bool accepted = true);
    ScriptedDialogs& expectOpenFile(const QString& fileName);
    ScriptedDialogs& expectSaveFile(const QString& fileName);
    ScriptedDialogs& expectDirectory(const QString& dir);
    ScriptedDialogs& expectModal(const QString& objectName, int result = 1);
    ScriptedDialogs& expectPrint(bool accepted);

    Button message(MessageKind kind, const QString& text, Buttons buttons,
                   const QString& caption = {}) override;
    // Checked as message(); the details are kept for the test to read.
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

    // Problems so far, plus one for every expectation not yet used. Empty means the script ran.
    QStringList problems() const;
    bool allUsed() const { return m_script.empty(); }
    // Every call seen, as "kind: text", for diagnostics.
    const QStringList& seen() const { return m_seen; }
    // The details of every message so far (empty for a message without them), in order.
    const QStringList& details() const { return m_details; }
    void clear();
    // Fails the running test with every problem so far and starts a fresh script. Without a
    // running test function the test program ends, since a problem must never pass unseen.
    void verify();

private:
    const Expectation* take(Call call, const QString& what);

    std::deque<Expectation> m_script;
    Expectation m_current;
    QStringList m_problems;
    QStringList m_seen;
    QStringList m_details;
    QString m_pendingDetail;
};

} // namespace vrn
