#include "widgets/FormInfo.h"
#include "widgets/QtDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vrn;

namespace {
// Presses the button with the given text in the message box that is about to open, and
// remembers the texts of all its buttons.
void pressLater(const QString& text, QStringList* seen, QString* title = nullptr) {
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            if (title)
                *title = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                seen->append(b->text());
            for (QAbstractButton* b : box->buttons())
                if (b->text() == text) {
                    b->click();
                    return;
                }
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
    void infoWindow();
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
    QTest::newRow("confirm Yes/No") << int(MessageKind::Confirmation) << (Yes | No) << "&Ano"
                                    << int(Yes) << QStringList{"&Ano", "&Ne"} << "Potvrzení";
    QTest::newRow("error OK") << int(MessageKind::Error) << int(Ok) << "OK" << int(Ok)
                              << QStringList{"OK"} << "Chyba";
    QTest::newRow("warning") << int(MessageKind::Warning) << int(Ok) << "OK" << int(Ok)
                             << QStringList{"OK"} << "Varování";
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
    QApplication::setApplicationName(QStringLiteral("Varnelka průmyslového zboží"));
    QtDialogs dialogs;
    QStringList seen;
    QString title;
    pressLater(press, &seen, &title);
    const Button b =
        dialogs.message(static_cast<MessageKind>(kind), QStringLiteral("Text"), buttons);
    QCOMPARE(int(b), answer);
    QCOMPARE(seen, texts);
    QCOMPARE(title, caption);
}

void TestQtDialogs::closeBoxAnswersCancel() {
    QtDialogs dialogs;
    QTimer::singleShot(0, [] {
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
    QWidget tool(&main, Qt::Tool);
    auto* first = new QLineEdit(&tool);
    auto* second = new QLineEdit(&tool);
    second->move(0, 40);
    tool.resize(200, 100);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    tool.activateWindow();
    second->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), second);
    QtDialogs dialogs(&main);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    if (input) {
        QString value;
        QVERIFY(!dialogs.inputBox(QStringLiteral("Filtr"), QStringLiteral("Hodnota:"), value));
    } else {
        dialogs.error(QStringLiteral("Nesprávná hodnota práv!"));
    }
    QVERIFY(shown);
    QTRY_COMPARE(QApplication::activeWindow(), &tool);
    QCOMPARE(QApplication::focusWidget(), second);
    QVERIFY(!first->hasFocus() && !mainEdit->hasFocus());
}

void TestQtDialogs::infoWindow() {
    TFormInfo info;
    InfoWindow& w = info;
    QCOMPARE(info.windowTitle(), QStringLiteral("Informace...."));
    QCOMPARE(info.toolTip(), QStringLiteral("Informační okno"));
    QVERIFY(!w.isVisible());
    w.showMessage(QStringLiteral("Zjištěno duplicitní číslo smlouvy"));
    QVERIFY(w.isVisible());
    QCOMPARE(info.IL->text(), QStringLiteral("Zjištěno duplicitní číslo smlouvy"));
    w.setProgress(0, 10, 7);
    QCOMPARE(info.UK->value(), 7);
    w.resetProgress();
    QCOMPARE(info.UK->value(), 0);
    w.closeWindow();
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
