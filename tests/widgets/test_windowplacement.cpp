// A window restored from SETUP.INI stays on a screen present and no larger than it, whatever
// numbers the file holds.
#include "base/IniFile.h"
#include "widgets/WindowPlacementUi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace vrn;

// Qt Test runs the test slot once per row of its _data slot, and each run writes its own INI file,
// restores a widget from it and compares the result with the primary screen.
class TestWindowPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedNumbersAreFittedToTheScreen_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("width");
        QTest::newRow("width 30000") << "10"
                                     << "30000";
        // Any right edge computed as left plus width, here 10 + 2147483647, exceeds a 32-bit int.
        QTest::newRow("width 2147483647") << "10"
                                          << "2147483647";
        QTest::newRow("left 2147483647") << "2147483647"
                                         << "400";
        QTest::newRow("left far negative") << "-2147483647"
                                           << "400";
    }
    void storedNumbersAreFittedToTheScreen() {
        QFETCH(QString, left);
        QFETCH(QString, width);
        // The directory is deleted when the run ends, so no row sees another's stored values.
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("SETUP.INI")));
        const QString section = QStringLiteral("Sklad zboží");
        ini.writeString(section, QStringLiteral("Left"), left);
        ini.writeString(section, QStringLiteral("Top"), QStringLiteral("10"));
        ini.writeString(section, QStringLiteral("Width"), width);
        // Height reuses the width string, so one row strains both dimensions: 30000 gives a 30000
        // by 30000 window.
        ini.writeString(section, QStringLiteral("Height"), width);
        QWidget w;
        w.resize(300, 200);
        restoreWindowPlacement(&w, ini, section);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // contains() needs the whole rectangle inside the available area, so a window that fits in
        // size but sticks out at one edge still fails.
        QVERIFY2(screen.contains(QRect(w.pos(), w.size())),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                .arg(w.x())
                                .arg(w.y())
                                .arg(w.width())
                                .arg(w.height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }
};

// Creates the QApplication that QWidget and primaryScreen() depend on.
QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
