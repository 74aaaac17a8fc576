// Qt's own dialogs, menus and calendars speak Czech once the program has set itself up.
#include "widgets/CzechLocale.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    void fileDialogDates();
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

// The file dialog's "Date Modified" column: Qt formats it with the system's locale, which on an
// English desktop gave "16 Dec 2026".
void TestCzechLocale::fileDialogDates() {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("ZALOHA.7Z")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(14, 30)),
                          QFileDevice::FileModificationTime));
    f.close();
    QFileSystemModel model;
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = model.setRootPath(dir.path());
    QVERIFY(loaded.wait(5000) || model.rowCount(root) > 0);
    QTRY_COMPARE(model.rowCount(root), 1);
    const QString shown = model.index(0, 3, root).data().toString();
    QVERIFY2(shown.startsWith(QStringLiteral("16.12.")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("Dec")), qPrintable(shown));
}

// As on a desktop in English: the program must be Czech all the same.
int main(int argc, char** argv) {
    qputenv("LC_ALL", "en_GB.UTF-8");
    qputenv("LANG", "en_GB.UTF-8");
    CzechSystemTime czechTime;
    QApplication app(argc, argv);
    czechTime.restore();
    if (qgetenv("LC_ALL") != "en_GB.UTF-8" || qEnvironmentVariableIsSet("LC_TIME"))
        qFatal("the environment was not given back");
    TestCzechLocale test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_czechlocale.moc"
