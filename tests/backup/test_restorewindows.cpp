// After a restore every open window lists the restored records at once, without its refresh.
#include "BackupFixture.h"

#include "access/ui/FormPrava.h"
#include "access/ui/FormUzivatele.h"
#include "backup/ui/FormObnova.h"
#include "backup/ui/FormZaloha.h"
#include "cash/ui/FormPokladna.h"
#include "cash/ui/FormUzaverky.h"
#include "contracts/ui/FormSmlouvy.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormKody.h"
#include "registers/ui/FormObory.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "settings/ui/FormParametry.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

using namespace vrn;

namespace {

// The same text stands in test_formzaloha.cpp; a change of the restore window's wording has to be
// made in both.
const QString kQuestion =
    QStringLiteral("Pro pokračování obnovy dat musejí být odpojení všichni klienti!\rJe nyní "
                   "možno pokračovat v obnově dat?");

using Factory = std::function<QWidget*(BackupFixture&, AppWindows&)>;

} // namespace

// Lets a Factory travel through the test table as a QVariant. The macro specialises a Qt template,
// so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Factory)

class TestRestoreWindows : public QObject {
    Q_OBJECT
private slots:
    void gridsShowTheRestoredRecords_data();
    void gridsShowTheRestoredRecords();
};

// The rows hold factories and not windows, because a window needs the fixture that the test
// function creates for each row. Each lambda is wrapped in Factory explicitly, since the type
// streamed in must be exactly the column's type.
void TestRestoreWindows::gridsShowTheRestoredRecords_data() {
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("table");
    QTest::newRow("codes") << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
        return new TFormKody(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
    }) << "Kody";
    QTest::newRow("goods") << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
        return new TFormSklad(*fx.dm, fx.dialogs, fx.clock, nullptr, nullptr, &w);
    }) << "Sklad";
    QTest::newRow("customers") << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
        return new TFormZakaznici(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
    }) << "Zakaznici";
    QTest::newRow("companies") << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
        return new TFormFirmy(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
    }) << "Firmy";
    // The second value is the table behind the grid, which need not resemble the window's name:
    // here it is Kategorie.
    QTest::newRow("fields of activity")
        << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
               return new TFormObory(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
           })
        << "Kategorie";
    QTest::newRow("cash book") << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
        return new TFormPokladna(*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &w, nullptr);
    }) << "Pokladna";
    QTest::newRow("closings") << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
        return new TFormUzaverky(*fx.dm, fx.dialogs, nullptr, nullptr, &w);
    }) << "Uzaverky";
    // This window and the next are built without the registry, so the parameter has no name. The
    // test registers every window itself afterwards.
    QTest::newRow("rights") << Factory([](BackupFixture& fx, AppWindows&) -> QWidget* {
        return new TFormPrava(*fx.dm, fx.dialogs, nullptr, nullptr);
    }) << "Prava";
    QTest::newRow("users") << Factory([](BackupFixture& fx, AppWindows&) -> QWidget* {
        return new TFormUzivatele(*fx.dm, fx.dialogs, nullptr);
    }) << "Uzivatele";
    QTest::newRow("contracts") << Factory([](BackupFixture& fx, AppWindows& w) -> QWidget* {
        return new TFormSmlouvy(*fx.dm, fx.dialogs, fx.clock, nullptr, &w, nullptr);
    }) << "Smlouvy";
}

// Backup, changed data, open window, restore: the window is open across the whole restore, and its
// grid is then compared with the table.
void TestRestoreWindows::gridsShowTheRestoredRecords() {
    QFETCH(Factory, make);
    QFETCH(QString, table);
    BackupFixture fx(20);
    // The sample data have no users and no permissions; one of each.
    {
        // These records go in before the backup so that the archive contains them. Without them
        // the rows for users and rights would fail the check for a count above zero.
        Table& users = *fx.dm->tabUzivatele;
        users.insert();
        for (const char* f : {"Jmeno", "Prijmeni", "Login", "Heslo"})
            users.field(QString::fromLatin1(f)).setAsString(QStringLiteral("eva"));
        users.field(QStringLiteral("Prava")).setValue(1);
        users.post();
        Table& rights = *fx.dm->tabPrava;
        rights.insert();
        rights.field(QStringLiteral("Okno")).setAsString(QStringLiteral("Sklad zboží"));
        rights.field(QStringLiteral("Prvek"))
            .setAsString(QStringLiteral("Zobrazit nákup, zisk..."));
        rights.field(QStringLiteral("Prava")).setValue(5);
        rights.post();
    }
    TFormParametry settings{*fx.dm, fx.dialogs, fx.clock, nullptr};
    settings.labCesta->setText(fx.backupDir());
    TFormZaloha zaloha{*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &settings};
    TFormObnova obnova{*fx.dm, fx.dialogs, fx.clock, fx.pump, nullptr, &settings};
    zaloha.tlZalohuj->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    fx.scribble();

    // Declared before the window, so it is destroyed after it; the windows built with its address
    // can still reach it while they are being deleted.
    AppWindows registry;
    std::unique_ptr<QWidget> window(make(fx, registry));
    registry.add(window.get());
    // The window opens on the changed data, so the grid has to move to the restored records during
    // the restore.
    window->show();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    Table* t = fx.dm->tableByName(table);
    QVERIFY(t);
    DBGrid* grid = nullptr;
    // A window may have several grids. The right one is found by the address of the table behind
    // its model, not by its name or position.
    for (DBGrid* g : window->findChildren<DBGrid*>())
        if (&g->tableModel()->table() == t)
            grid = g;
    QVERIFY(grid);

    obnova.show();
    fx.dialogs.expectOpenFile(fx.backupDir() + QStringLiteral("ZALOHA.7Z.001"));
    fx.dialogs.expectMessage(MessageKind::Warning, kQuestion, Yes);
    obnova.tlObnovPD->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));

    // Without the navigator's refresh: the grid lists what the table holds now.
    QVERIFY(t->isOpen());
    const qint64 count = t->recordCount();
    // Rules out a pass in which an empty grid agrees with an empty table.
    QVERIFY(count > 0);
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(qint64(grid->tableModel()->rowCount()), count);
    QVERIFY(grid->tableModel()->rowAt(0));
    // The goods' descriptions were scribbled over before the restore; the backup's come back.
    if (table == QLatin1String("Sklad")) {
        // The column is looked up by field name, as its position is up to the model; indexOf gives
        // -1 if the grid has no such field.
        const int popis = grid->tableModel()->fieldNames().indexOf(QStringLiteral("Popis"));
        QVERIFY(popis >= 0);
        // Only the first row is examined, and only for the absence of the overwriting text.
        QVERIFY(grid->tableModel()->index(0, popis).data().toString() != QStringLiteral("změněno"));
    }
    // When the table reports a bookmark other than 0, the grid's selected row must also match the
    // model's current row. With 0 this comparison is left out.
    if (t->bookmark() != 0)
        QCOMPARE(grid->currentIndex().row(), grid->tableModel()->currentRowNumber());
}

// Creates the QApplication before the test functions run, which the widgets built by the factories
// depend on.
QTEST_MAIN(TestRestoreWindows)
#include "test_restorewindows.moc"
