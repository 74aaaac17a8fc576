// What a screen reader or an AT-SPI driver can do with the program's windows.
#include "widgets/Accessibility.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vrn;

namespace {

// A label that acts on a click, as the registers' marking labels do.
class PressLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
};

QAccessibleInterface* iface(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installAccessibility(); }
    void toggleActsAsAClick_data();
    void toggleActsAsAClick();
    void pressableLabel();
    void windowsAreWindows();
};

void TestAccessibility::toggleActsAsAClick_data() {
    QTest::addColumn<bool>("radio");
    QTest::newRow("check box") << false;
    QTest::newRow("radio button") << true;
}

void TestAccessibility::toggleActsAsAClick() {
    QFETCH(bool, radio);
    QWidget window;
    QAbstractButton* button =
        radio
            ? static_cast<QAbstractButton*>(new QRadioButton(QStringLiteral("&Za období"), &window))
            : new QCheckBox(QStringLiteral("&filtrovat podle kódu"), &window);
    if (radio) // a second choice, so the first one is not checked alone
        new QRadioButton(QStringLiteral("Vše"), &window);
    window.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QAccessibleInterface* a = iface(button);
    QVERIFY(a);
    QCOMPARE(a->role(), radio ? QAccessible::RadioButton : QAccessible::CheckBox);
    QCOMPARE(a->text(QAccessible::Name),
             radio ? QStringLiteral("Za období") : QStringLiteral("filtrovat podle kódu"));
    QVERIFY(!a->state().checked);
    QVERIFY(a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(clicks.count(), 1);
    QVERIFY(button->isChecked());
    QVERIFY(a->state().checked);
}

void TestAccessibility::pressableLabel() {
    QWidget window;
    auto* label = new PressLabel(QStringLiteral("Obor působnosti:"), &window);
    QCOMPARE(iface(label)->role(), QAccessible::StaticText); // asked before it is marked
    markPressable(label);
    window.show();
    QSignalSpy clicks(label, &PressLabel::clicked);
    QAccessibleInterface* a = iface(label);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Button);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Obor působnosti:"));
    QVERIFY(a->actionInterface());
    QVERIFY(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 0); // later, so a box it opens does not block the caller
    QTRY_COMPARE(clicks.count(), 1);
}

void TestAccessibility::windowsAreWindows() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sklad zboží..."));
    QWidget tool(&window, Qt::Tool);
    tool.setWindowTitle(QStringLiteral("Záloha dat..."));
    window.show();
    tool.show();
    QCOMPARE(iface(&window)->role(), QAccessible::Window);
    QCOMPARE(iface(&window)->text(QAccessible::Name), QStringLiteral("Sklad zboží..."));
    QCOMPARE(iface(&tool)->role(), QAccessible::Window);
    QWidget inner(&window);
    QVERIFY(iface(&inner)->role() != QAccessible::Window);
    // Made alone, then put into the window: a button stays a button, a pane stops being a
    // window.
    auto* button = new QPushButton(QStringLiteral("OK"));
    auto* pane = new QWidget;
    QVERIFY(iface(button));
    QCOMPARE(iface(pane)->role(), QAccessible::Window);
    button->setParent(&window);
    pane->setParent(&window);
    QCOMPARE(iface(button)->role(), QAccessible::Button);
    QVERIFY(iface(pane)->role() != QAccessible::Window);
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
