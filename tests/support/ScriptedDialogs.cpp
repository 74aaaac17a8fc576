/*
 * Plays back a queue of expected dialog calls, filled through the chained expect functions, when
 * the code under test opens dialogs. Each dialog override goes through take(), which logs the
 * call, pops the front entry and checks its type; the override then compares what else it can and
 * returns the scripted answer, or a refusal on a mismatch. Mismatches collect in m_problems
 * instead of stopping anything, so the code under test runs on. verify(), which the destructor
 * also calls, joins them and the leftover entries into one test failure.
 */
#include "support/ScriptedDialogs.h"

#include <QObject>
#include <QtTest>

#include <utility>

#include <cstdio>
#include <cstdlib>

namespace vrn {

static QString callName(ScriptedDialogs::Call c) {
    switch (c) {
    case ScriptedDialogs::Call::Message:
        return QStringLiteral("message");
    case ScriptedDialogs::Call::Input:
        return QStringLiteral("input");
    case ScriptedDialogs::Call::OpenFile:
        return QStringLiteral("open file");
    case ScriptedDialogs::Call::SaveFile:
        return QStringLiteral("save file");
    case ScriptedDialogs::Call::Directory:
        return QStringLiteral("directory");
    case ScriptedDialogs::Call::Modal:
        return QStringLiteral("modal");
    case ScriptedDialogs::Call::Print:
        return QStringLiteral("print");
    }
    // Reached only by a value outside the enumerators. With no default branch, the compiler can
    // warn when a new Call has no name here.
    return {};
}

ScriptedDialogs& ScriptedDialogs::expectMessage(MessageKind kind, const QString& text,
                                                Button answer) {
    Expectation e;
    e.call = Call::Message;
    e.kind = kind;
    e.text = text;
    e.answer = answer;
    m_script.push_back(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessageContaining(MessageKind kind, const QString& text,
                                                          Button answer) {
    expectMessage(kind, text, answer);
    // expectMessage() has just appended its entry, so back() is the one to switch to a substring
    // check.
    m_script.back().part = true;
    return *this;
}

// With accepted false the answer is never handed out; inputBox() then only reports the cancel.
ScriptedDialogs& ScriptedDialogs::expectInput(const QString& prompt, const QString& answer,
                                              bool accepted) {
    Expectation e;
    e.call = Call::Input;
    e.text = prompt;
    e.value = answer;
    e.accepted = accepted;
    m_script.push_back(e);
    return *this;
}

// Only the answer is scripted. The text stays empty and openFileName() logs its caption without
// comparing it; the save and directory dialogs work the same way.
ScriptedDialogs& ScriptedDialogs::expectOpenFile(const QString& fileName) {
    Expectation e;
    e.call = Call::OpenFile;
    e.value = fileName;
    m_script.push_back(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(const QString& fileName) {
    Expectation e;
    e.call = Call::SaveFile;
    e.value = fileName;
    m_script.push_back(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectDirectory(const QString& dir) {
    Expectation e;
    e.call = Call::Directory;
    e.value = dir;
    m_script.push_back(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectModal(const QString& objectName, int result) {
    Expectation e;
    e.call = Call::Modal;
    e.text = objectName;
    e.result = result;
    m_script.push_back(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectPrint(bool accepted) {
    Expectation e;
    e.call = Call::Print;
    e.accepted = accepted;
    m_script.push_back(e);
    return *this;
}

// The result points at m_current, so it holds only until the next take() overwrites it. Null means
// the problem is already recorded and the caller just has to return its refusal.
const ScriptedDialogs::Expectation* ScriptedDialogs::take(Call call, const QString& what) {
    // Logged before any check, so seen() also lists the calls the script did not expect.
    m_seen.append(callName(call) + QStringLiteral(": ") + what);
    if (m_script.empty()) {
        m_problems.append(QStringLiteral("unexpected %1: %2").arg(callName(call), what));
        return nullptr;
    }
    // Copied because pop_front() destroys the element. The entry is used up even when its type is
    // wrong: with Message then Input scripted, an Input call consumes the Message entry, and the
    // Input entry waits for the next call.
    m_current = m_script.front();
    m_script.pop_front();
    if (m_current.call != call) {
        m_problems.append(QStringLiteral("expected %1 \"%2\", got %3: %4")
                              .arg(callName(m_current.call), m_current.text, callName(call), what));
        return nullptr;
    }
    return &m_current;
}

Button ScriptedDialogs::message(MessageKind kind, const QString& text, Buttons buttons,
                                const QString&) {
    // Each message adds exactly one entry, even one the script refuses, so details() lines up with
    // the messages by index. The exchange empties the pending text, or the next plain message
    // would inherit it.
    m_details.append(std::exchange(m_pendingDetail, {}));
    const Expectation* e = take(Call::Message, messageKindName(kind) + QLatin1Char(' ') + text);
    if (!e)
        return Cancel;
    // The kind must match exactly. The text must too, unless part is set: a scripted "refused"
    // then fits "login refused by host".
    if (e->kind != kind || (e->part ? !text.contains(e->text) : e->text != text)) {
        m_problems.append(QStringLiteral("expected %1 \"%2\", got %3 \"%4\"")
                              .arg(messageKindName(e->kind), e->text, messageKindName(kind), text));
        return Cancel;
    }
    // The scripted answer is returned even so; the problem surfaces later in verify().
    if (!(buttons & e->answer)) {
        m_problems.append(QStringLiteral("answer not among the buttons of \"%1\"").arg(text));
    }
    return e->answer;
}

Button ScriptedDialogs::detailedMessage(MessageKind kind, const QString& text,
                                        const QString& detail, Buttons buttons) {
    // Handed over through a member because message() has no parameter for it; message() takes it
    // out again at once.
    m_pendingDetail = detail;
    return message(kind, text, buttons);
}

bool ScriptedDialogs::inputBox(const QString& caption, const QString& prompt, QString& value) {
    const Expectation* e = take(Call::Input, caption + QStringLiteral(" / ") + prompt);
    if (!e)
        return false;
    if (e->text != prompt) {
        m_problems.append(
            QStringLiteral("expected input prompt \"%1\", got \"%2\"").arg(e->text, prompt));
        return false;
    }
    // On a scripted cancel the caller's value keeps what it held before the call.
    if (e->accepted)
        value = e->value;
    return e->accepted;
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString&, const QString&) {
    const Expectation* e = take(Call::OpenFile, caption);
    return e ? e->value : QString();
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString&, const QString&) {
    const Expectation* e = take(Call::SaveFile, caption);
    return e ? e->value : QString();
}

QString ScriptedDialogs::directory(const QString& caption, const QString&) {
    const Expectation* e = take(Call::Directory, caption);
    return e ? e->value : QString();
}

int ScriptedDialogs::showModal(QObject* window) {
    // A null window counts as one with an empty name, so it goes through the same comparison.
    const QString name = window ? window->objectName() : QString();
    const Expectation* e = take(Call::Modal, name);
    if (!e)
        return 0;
    if (e->text != name) {
        m_problems.append(QStringLiteral("expected modal \"%1\", got \"%2\"").arg(e->text, name));
        return 0;
    }
    return e->result;
}

// The script does not tell setup from printing; the difference shows only in the log.
bool ScriptedDialogs::printDialog(QPrinter*, bool setupOnly) {
    const Expectation* e =
        take(Call::Print, setupOnly ? QStringLiteral("setup") : QStringLiteral("print"));
    return e && e->accepted;
}

// Works on a copy and leaves the script alone, so a test may ask in the middle of a run; entries
// still waiting then count as unused.
QStringList ScriptedDialogs::problems() const {
    QStringList all = m_problems;
    for (const Expectation& e : m_script)
        all.append(QStringLiteral("unused expectation %1: %2").arg(callName(e.call), e.text));
    return all;
}

void ScriptedDialogs::clear() {
    m_script.clear();
    m_problems.clear();
    m_seen.clear();
    m_details.clear();
}

ScriptedDialogs::~ScriptedDialogs() {
    verify();
}

void ScriptedDialogs::verify() {
    const QStringList all = problems();
    // Cleared before reporting, so the destructor's verify() after an explicit one does not report
    // the same problems twice.
    clear();
    if (all.isEmpty())
        return;
    const QByteArray text = "scripted dialogs: " + all.join(QStringLiteral("; ")).toUtf8();
    if (QTest::currentTestFunction()) {
        // A test that already failed made the script go wrong; its own failure says why.
        if (!QTest::currentTestFailed())
            QTest::qFail(text.constData(), __FILE__, __LINE__);
        return;
    }
    std::fprintf(stderr, "%s\n", text.constData());
    std::abort();
}

} // namespace vrn
