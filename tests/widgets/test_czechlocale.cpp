// Qt's own dialogs, menus and calendars speak Czech once the program has set itself up.
#include "widgets/CzechLocale.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace vrn;

class TestCzechLocale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(installCzech(*qApp), "qtbase_cs.qm not found"); }
    void fileDialog();
    void contextMenu();
    void calendarAndNumbers();
};

void TestCzechLocale::fileDialog() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        texts << b->text().remove(u'&');
    QVERIFY2(texts.contains(QStringLiteral("Zrušit")), qPrintable(texts.join(u", ")));
    QVERIFY2(!texts.contains(QStringLiteral("Cancel")), qPrintable(texts.join(u", ")));
}

void TestCzechLocale::contextMenu() {
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text().remove(u'&').section(u'\t', 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("Vložit")), qPrintable(texts.join(u", ")));
    QVERIFY2(!texts.contains(QStringLiteral("Paste")), qPrintable(texts.join(u", ")));
}

void TestCzechLocale::calendarAndNumbers() {
    QDateEdit date;
    date.setCalendarPopup(true);
    date.setDate(QDate(2026, 12, 16));
    const auto* month =
        date.calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("prosinec"));
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1\u00a0234,50"));
}

QTEST_MAIN(TestCzechLocale)
#include "test_czechlocale.moc"
