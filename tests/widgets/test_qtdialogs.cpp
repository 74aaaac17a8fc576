/*
 * Drives real modal boxes and checks their buttons, answers, captions, owner, position, focus
 * handling and accessible names, and also the separate information window. A modal call returns
 * only when its box closes, so the tests queue a zero-delay timer before the call. The timer fires
 * inside the event loop of the box, records what is needed into variables of the test and closes
 * the box. The checks follow once the call has returned. Queuing the timer after the call would
 * leave the box waiting for a user.
 */
#include "widgets/Accessibility.h"
#include "widgets/FormInfo.h"
#include "widgets/QtDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace vrn;

namespace {
// Presses the button with the given text in the message box that is about to open, and
// remembers the texts of all its buttons.
void pressLater(const QString& text, QStringList* seen, QString* title = nullptr) {
    // The lambda copies the pointers, not what they point to, so the caller's variables must live
    // until the box has closed. They do when the modal call follows in the same function.
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            if (title)
                *title = box->windowTitle();
            // The texts are collected in a loop of their own before any click, so the list is
            // complete even if the first button is the one to press.
            for (QAbstractButton* b : box->buttons())
                seen->append(b->text());
            for (QAbstractButton* b : box->buttons())
                if (b->text() == text) {
                    b->click();
                    return;
                }
            // With no matching button the box is still closed, so a wrong text ends in a failed
            // comparison and not in a hanging test.
            box->reject();
        }
    });
}
} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void messageButtons_data();
    void messageButtons();
    void closeBoxAnswersCancel();
    void carriageReturnsBreakLines();
    void focusReturnsToTheAskingControl_data();
    void focusReturnsToTheAskingControl();
    void boxAfterADialogBelongsToItsWindow();
    void infoWindow();
    void boxButtonsReachScreenReaders();
    void boxesOpenCentredAndOnScreen_data();
    void boxesOpenCentredAndOnScreen();
};

void TestQtDialogs::messageButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("caption");
    QTest::newRow("confirm OK/Cancel")
        << int(MessageKind::Confirmation) << (Ok | Cancel) << "Zrušit" << int(Cancel)
        << QStringList{"OK", "Zrušit"} << "Potvrzení";
    // Button texts are compared with their mnemonic, so the ampersand belongs to the text to
    // press.
    QTest::newRow("confirm Yes/No") << int(MessageKind::Confirmation) << (Yes | No) << "&Ano"
                                    << int(Yes) << QStringList{"&Ano", "&Ne"} << "Potvrzení";
    QTest::newRow("error OK") << int(MessageKind::Error) << int(Ok) << "OK" << int(Ok)
                              << QStringList{"OK"} << "Chyba";
    QTest::newRow("warning") << int(MessageKind::Warning) << int(Ok) << "OK" << int(Ok)
                             << QStringList{"OK"} << "Varování";
    // A plain message has no caption of its own kind: the application name set in the test body is
    // expected instead.
    QTest::newRow("plain") << int(MessageKind::Plain) << int(Ok) << "OK" << int(Ok)
                           << QStringList{"OK"} << "Varnelka průmyslového zboží";
}

void TestQtDialogs::messageButtons() {
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(QString, caption);
    // Set before the box opens, because the "plain" row expects this name as the window title.
    QApplication::setApplicationName(QStringLiteral("Varnelka průmyslového zboží"));
    QtDialogs dialogs;
    QStringList seen;
    QString title;
    pressLater(press, &seen, &title);
    const Button b =
        dialogs.message(static_cast<MessageKind>(kind), QStringLiteral("Text"), buttons);
    QCOMPARE(int(b), answer);
    // Comparing whole lists also catches an extra button or a changed order.
    QCOMPARE(seen, texts);
    QCOMPARE(title, caption);
}

void TestQtDialogs::closeBoxAnswersCancel() {
    QtDialogs dialogs;
    QTimer::singleShot(0, [] {
        // close() acts like the close box of the window: no button is clicked, yet the caller must
        // get Cancel.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->close();
    });
    QCOMPARE(dialogs.confirm(QStringLiteral("Chcete opravdu ukočit program VRN?"), Ok | Cancel),
             Cancel);
}

void TestQtDialogs::carriageReturnsBreakLines() {
    QtDialogs dialogs;
    QString shown;
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown = box->text();
                box->reject();
            }
    });
    dialogs.confirm(QStringLiteral("Nelze zjistit číslo smlouvy!\rJiný klient ji zřejmě nyní "
                                   "zpracovává...\rČekat dál?"));
    // Each single carriage return must have become a line feed by the time the box holds the text.
    QCOMPARE(shown, QStringLiteral("Nelze zjistit číslo smlouvy!\nJiný klient ji zřejmě nyní "
                                   "zpracovává...\nČekat dál?"));
}

void TestQtDialogs::focusReturnsToTheAskingControl_data() {
    QTest::addColumn<bool>("input");
    QTest::newRow("message box") << false;
    QTest::newRow("input box") << true;
}

void TestQtDialogs::focusReturnsToTheAskingControl() {
    QFETCH(bool, input);
    // The boxes are centred on the main window, but the user works in a tool window of it.
    QWidget main;
    main.setWindowTitle(QStringLiteral("Hlavní okno"));
    auto* mainEdit = new QLineEdit(&main);
    main.resize(400, 300);
    main.show();
    // With Qt::Tool the widget is a window of its own although main is its parent, so main and
    // tool can each be the active window.
    QWidget tool(&main, Qt::Tool);
    auto* first = new QLineEdit(&tool);
    auto* second = new QLineEdit(&tool);
    second->move(0, 40);
    tool.resize(200, 100);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    tool.activateWindow();
    // The second field gets the focus, not the first, so that focus merely falling to the first
    // field of the window would be noticed.
    second->setFocus();
    // The window system grants activation asynchronously, so the test waits for it before opening
    // a box.
    QTRY_COMPARE(QApplication::focusWidget(), second);
    QtDialogs dialogs(&main);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        // activeModalWidget finds the message box as well as the input box, so one timer serves
        // both rows.
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    if (input) {
        QString value;
        // Closing the input box without an answer must return false.
        QVERIFY(!dialogs.inputBox(QStringLiteral("Filtr"), QStringLiteral("Hodnota:"), value));
    } else {
        dialogs.error(QStringLiteral("Nesprávná hodnota práv!"));
    }
    // Without this check the focus comparisons could pass although no box had opened.
    QVERIFY(shown);
    QTRY_COMPARE(QApplication::activeWindow(), &tool);
    QCOMPARE(QApplication::focusWidget(), second);
    QVERIFY(!first->hasFocus() && !mainEdit->hasFocus());
}

void TestQtDialogs::boxAfterADialogBelongsToItsWindow() {
    // A file dialog of the maximised preview closes, and its error follows before the window
    // system has given the activation back: the error must not raise the main window over it.
    QWidget main;
    main.resize(400, 300);
    main.show();
    QWidget preview;
    preview.resize(300, 200);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &preview);
    QtDialogs dialogs(&main);
    QStringList owners;
    // Each call arms one timer for one box, so it has to be repeated before the second box.
    const auto closeNext = [&owners] {
        QTimer::singleShot(0, [&owners] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                // The owner is recorded by object name; a box without a parent adds an empty
                // string, which fails the comparison too.
                owners << (box->parentWidget() ? box->parentWidget()->objectName() : QString());
                box->close();
            }
        });
    };
    main.setObjectName(QStringLiteral("main"));
    preview.setObjectName(QStringLiteral("preview"));
    closeNext();
    dialogs.information(QStringLiteral("Export byl dokončen."));
    // Reproduces the moment when no window is active. The second box can't take its owner from the
    // active window now, but must still belong to preview and not to main, which was passed to the
    // constructor.
    QApplication::setActiveWindow(nullptr);
    closeNext();
    dialogs.error(QStringLiteral("Soubor nelze uložit."));
    QCOMPARE(owners, QStringList({QStringLiteral("preview"), QStringLiteral("preview")}));
    QTRY_COMPARE(QApplication::activeWindow(), &preview);
}

void TestQtDialogs::infoWindow() {
    TFormInfo info;
    // The window is driven through the InfoWindow interface, while the results are read from the
    // widgets of the form.
    InfoWindow& w = info;
    QCOMPARE(info.windowTitle(), QStringLiteral("Informace...."));
    QCOMPARE(info.toolTip(), QStringLiteral("Informační okno"));
    QVERIFY(!w.isVisible());
    w.showMessage(QStringLiteral("Zjištěno duplicitní číslo smlouvy"));
    QVERIFY(w.isVisible());
    QCOMPARE(info.IL->text(), QStringLiteral("Zjištěno duplicitní číslo smlouvy"));
    w.setProgress(0, 10, 7);
    // The bar holds the raw value within 0 to 10, so 7 is expected and not a percentage such as
    // 70.
    QCOMPARE(info.UK->value(), 7);
    w.resetProgress();
    QCOMPARE(info.UK->value(), 0);
    w.closeWindow();
    QVERIFY(!w.isVisible());
}

void TestQtDialogs::boxButtonsReachScreenReaders() {
    installAccessibility(); // as the program does
    QtDialogs dialogs(nullptr);
    QStringList names;
    QTimer::singleShot(0, [&names] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        // A std::function is needed because the lambda calls itself to go down the tree. The loop
        // condition tests i, so a null child simply ends that branch.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
            for (int c = 0; i && c < i->childCount(); ++c) {
                QAccessibleInterface* child = i->child(c);
                if (child && child->role() == QAccessible::Button)
                    names << child->text(QAccessible::Name);
                walk(child);
            }
        };
        walk(a);
        box->close();
    });
    dialogs.information(QStringLiteral("Účet zatím nemá heslo."));
    // contains() is enough here: the walk covers the whole box and may meet other buttons.
    QVERIFY2(names.contains(QStringLiteral("OK")), qPrintable(names.join(u", ")));
}

void TestQtDialogs::boxesOpenCentredAndOnScreen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("owner"); // empty: no window to belong to
    const QRect middle(150, 120, 500, 360);
    const QRect corner(0, 0, 160, 60); // centring on it would push a box off the top
    // Five kinds of window with three owners each give 15 rows.
    for (const char* kind : {"message", "input", "file", "dialog", "window"}) {
        QTest::addRow("%s over a window", kind) << QString::fromLatin1(kind) << middle;
        QTest::addRow("%s over a corner window", kind) << QString::fromLatin1(kind) << corner;
        QTest::addRow("%s without a window", kind) << QString::fromLatin1(kind) << QRect();
    }
}

void TestQtDialogs::boxesOpenCentredAndOnScreen() {
    QFETCH(QString, kind);
    QFETCH(QRect, owner);
    QWidget main;
    if (!owner.isEmpty()) {
        main.setGeometry(owner);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    // The available area leaves out space reserved by the system, such as a panel, so a box partly
    // under one counts as off screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QtDialogs dialogs(owner.isEmpty() ? nullptr : &main);
    QRect seen;
    QTimer::singleShot(0, [&seen] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // The frame geometry includes the title bar and borders, which must be on the screen
            // as well.
            seen = box->frameGeometry();
            box->close();
        }
    });
    if (kind == QStringLiteral("message")) {
        dialogs.error(QStringLiteral("Nesprávná hodnota práv!"));
    } else if (kind == QStringLiteral("input")) {
        QString value;
        dialogs.inputBox(QStringLiteral("Výběr"), QStringLiteral("Zadejte číslo:"), value);
    } else if (kind == QStringLiteral("file")) {
        dialogs.openFileName(QStringLiteral("Výběr zálohy"), QDir::tempPath(),
                             QStringLiteral("Zálohy dat (*.7z*)"));
    } else if (kind == QStringLiteral("dialog")) {
        QDialog dialog; // a window of its own, shown modally as the e-mail window is
        dialog.resize(300, 200);
        // The timer queued above closes this window too, so it must be modal by the time the timer
        // fires.
        dialogs.showModal(&dialog);
    } else {
        QWidget window;
        window.resize(300, 200);
        dialogs.showModal(&window);
    }
    // A default QRect is invalid, so this fails when the timer found no modal window.
    QVERIFY(seen.isValid());
    QVERIFY2(screen.contains(seen), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(seen.x())
                                                   .arg(seen.y())
                                                   .arg(seen.width())
                                                   .arg(seen.height())));
    QVERIFY(seen.top() > screen.top()); // room for the title bar
    // Without an owner the box is expected at the centre of the screen, otherwise at the centre of
    // the owner's frame.
    const QPoint expected = owner.isEmpty() ? screen.center() : main.frameGeometry().center();
    // The corner window is 160 wide and is left out: a box centred on it would not fit on the
    // screen and has to be shifted. The middle window, 500 wide, and the rows without an owner are
    // checked.
    if (owner.width() > 200 || owner.isEmpty()) {
        // Two pixels of tolerance absorb the rounding when odd sizes are halved.
        QVERIFY(std::abs(seen.center().x() - expected.x()) <= 2);
        QVERIFY(std::abs(seen.center().y() - expected.y()) <= 2);
    }
}

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
