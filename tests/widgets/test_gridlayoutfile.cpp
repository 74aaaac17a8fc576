/*
 * Checks that column widths and order survive a save to a file and a load into another view, and
 * that an absent, damaged or foreign file is refused. A refused load must return false and leave
 * the header as it was. The column names are passed to both the save and the load, which is how a
 * layout made for other columns can be told apart.
 */
#include "widgets/GridLayoutFile.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

class TestGridLayoutFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void badFilesAreIgnored_data();
    void badFilesAreIgnored();
};

static const QStringList kCols = {"Jmeno", "Prijmeni", "Login", "Prava"};

void TestGridLayoutFile::roundTrip() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("GridUzivatele.nas"));
    QStandardItemModel model(3, 4);
    {
        // This view is gone before the second one is created, so the second can get its layout
        // only from the file.
        QTableView view;
        view.setModel(&model);
        view.horizontalHeader()->resizeSection(1, 177);
        view.horizontalHeader()->moveSection(3, 0);
        QVERIFY(saveGridLayout(view.horizontalHeader(), kCols, path));
    }
    QTableView view;
    view.setModel(&model);
    QVERIFY(loadGridLayout(view.horizontalHeader(), kCols, path));
    QCOMPARE(view.horizontalHeader()->sectionSize(1), 177);
    // moveSection(3, 0) put logical column 3 at the first visual position, so visual index 0 must
    // map to 3 again.
    QCOMPARE(view.horizontalHeader()->logicalIndex(0), 3);
}

void TestGridLayoutFile::badFilesAreIgnored_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("otherColumns");
    // Empty content means that no file is written at all.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("garbage") << QByteArray("not a layout at all") << false;
    // "truncate" and "good" are markers for the test body, not file contents: both start from a
    // properly saved layout.
    QTest::newRow("truncated") << QByteArray("truncate") << false;
    QTest::newRow("other columns") << QByteArray("good") << true;
}

void TestGridLayoutFile::badFilesAreIgnored() {
    QFETCH(QByteArray, content);
    QFETCH(bool, otherColumns);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("GridPrava.nas"));
    QStandardItemModel model(3, 4);
    if (content == "good" || content == "truncate") {
        QTableView v;
        v.setModel(&model);
        v.horizontalHeader()->resizeSection(0, 211);
        QVERIFY(saveGridLayout(v.horizontalHeader(), kCols, path));
        if (content == "truncate") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() - 9));
        }
    } else if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTableView view;
    view.setModel(&model);
    // The saved file holds 211 for this column, so a width still at 55 after the load shows that
    // nothing was applied.
    view.horizontalHeader()->resizeSection(0, 55);
    // The other list also has four names, so the column count alone can't give the mismatch away.
    const QStringList cols = otherColumns ? QStringList{"Okno", "Prvek", "Prava", "X"} : kCols;
    QVERIFY(!loadGridLayout(view.horizontalHeader(), cols, path));
    QCOMPARE(view.horizontalHeader()->sectionSize(0), 55);
    QCOMPARE(view.horizontalHeader()->count(), 4);
}

QTEST_MAIN(TestGridLayoutFile)
#include "test_gridlayoutfile.moc"
