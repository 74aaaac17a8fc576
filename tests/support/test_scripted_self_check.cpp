#include "support/ScriptedDialogs.h"

#include <QtTest>

using namespace vrn;

// The first two functions must fail through the script alone, with no check of their own: ctest
// expects this program to report exactly two failures and three passes (with init and cleanup) (see
// tests/CMakeLists.txt).
class ScriptedSelfCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unusedAnswerFails() {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MessageKind::Information, QStringLiteral("Hotovo"));
    }

    void unexpectedQuestionFails() {
        ScriptedDialogs dialogs;
        dialogs.confirm(QStringLiteral("Opravdu smazat?"));
    }

    void scriptUsedUpPasses() {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MessageKind::Warning, QStringLiteral("Pozor"));
        dialogs.warning(QStringLiteral("Pozor"));
    }
};

QTEST_GUILESS_MAIN(ScriptedSelfCheck)
#include "test_scripted_self_check.moc"
