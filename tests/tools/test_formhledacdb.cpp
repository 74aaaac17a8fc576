#include "access/Fixture.h"

#include "app/ui/AppRecordTools.h"
#include "base/IniFile.h"
#include "tools/ui/FormHledacDB.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace vrn;

namespace {

void addContract(Fixture& fx, const QString& number, const QString& name, const QString& note) {
    Table& t = *fx.dm->tabSmlouvy;
    t.insert();
    t.field(QStringLiteral("Cislo_smlouvy")).setAsString(number);
    t.field(QStringLiteral("Cele_jmeno")).setAsString(name);
    t.field(QStringLiteral("Poznamka")).setAsString(note);
    t.post();
}

QString current(Fixture& fx) {
    return fx.dm->tabSmlouvy->field(QStringLiteral("Cislo_smlouvy")).asString();
}

struct SearchFixture : Fixture {
    DBGrid grid;
    TFormHledacDB form;
    SearchFixture()
        : grid(*dm->tabSmlouvy,
               {{QStringLiteral("Cislo_smlouvy"), {}},
                {QStringLiteral("Cele_jmeno"), {}},
                {QStringLiteral("Poznamka"), {}}},
               QString()),
          form(dir, dialogs) {
        addContract(*this, QStringLiteral("1"), QStringLiteral("Jana Malá"), QString());
        addContract(*this, QStringLiteral("2"), QStringLiteral("Petr Novák"),
                    QStringLiteral("NOVÁK volal"));
        addContract(*this, QStringLiteral("3"), QStringLiteral("Novotný"), QString());
        dm->tabSmlouvy->setIndexName(QStringLiteral("Smlouva"));
        grid.show();
    }
    int field(const char* name) {
        return dm->tabSmlouvy->def().fieldIndex(QString::fromLatin1(name));
    }
    QString gridField() { return grid.tableModel()->fieldAt(grid.currentIndex().column()); }
};

} // namespace

class TestFormHledacDB : public QObject {
    Q_OBJECT
private slots:
    void missingSectionGivesDefaults();
    void allFieldsContinueAndWrap();
    void oneFieldByBeginningOrWholeValue();
    void storedSettingsAreUsed();
    void registersReachItThroughTheRecordTools();
};

void TestFormHledacDB::missingSectionGivesDefaults() {
    SearchFixture fx;
    fx.dm->tabSmlouvy->last();
    fx.dialogs.expectModal(QStringLiteral("FormHledacDB"), 0);
    fx.form.Open(&fx.grid, *fx.dm->tabSmlouvy);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.form.accessibleName(), QStringLiteral("Prohledávání tabulky..."));
    QVERIFY(fx.form.chKomplet->isChecked());
    QVERIFY(fx.form.CastiSlov->isChecked());
    QVERIFY(!fx.form.VelkaMala->isChecked());
    QCOMPARE(fx.form.SezPolDB->currentIndex(), -1);
    QCOMPARE(fx.form.SezPolDB->count(), fx.dm->tabSmlouvy->fieldCount());
    QVERIFY(!fx.form.SezPolDB->isEnabled() && !fx.form.VelkaMala->isEnabled() &&
            !fx.form.CastiSlov->isEnabled());
    QCOMPARE(fx.form.pos(), QPoint(0, 150));
    QCOMPARE(current(fx), QStringLiteral("1")); // opening goes to the first record
    QCOMPARE(fx.form.HledText->accessibleName(), QStringLiteral("Hledaný text:"));
    // A stored choice beyond the field list leaves the choice empty.
    IniFile ini(fx.dir + QStringLiteral("HLEDANI.ini"));
    ini.writeInteger(QStringLiteral("Smlouvy"), QStringLiteral("Výchozí hledání"), 999);
    fx.form.FormShow(&fx.grid, *fx.dm->tabSmlouvy);
    QCOMPARE(fx.form.SezPolDB->currentIndex(), -1);
}

void TestFormHledacDB::allFieldsContinueAndWrap() {
    SearchFixture fx;
    fx.form.FormShow(&fx.grid, *fx.dm->tabSmlouvy);
    fx.form.show();
    fx.form.HledText->setText(QStringLiteral("novák"));
    const QStringList expected{"2 Cele_jmeno", "2 Poznamka", "1", "2 Cele_jmeno"};
    for (const QString& step : expected) {
        fx.form.tlHledej->click();
        // A hit selects the column of its field; a miss goes back to the first record.
        const QString seen =
            step.contains(u' ') ? current(fx) + u' ' + fx.gridField() : current(fx);
        QCOMPARE(seen, step);
    }
    // Enter in the text searches too; an empty text never matches.
    fx.form.HledText->clear();
    QTest::keyClick(fx.form.HledText, Qt::Key_Return);
    QCOMPARE(current(fx), QStringLiteral("1"));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

void TestFormHledacDB::oneFieldByBeginningOrWholeValue() {
    SearchFixture fx;
    fx.form.FormShow(&fx.grid, *fx.dm->tabSmlouvy);
    fx.form.show();
    fx.form.chKomplet->setChecked(false);
    QVERIFY(fx.form.SezPolDB->isEnabled());
    fx.form.HledText->setText(QStringLiteral("Nov"));
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Vyberte položku která se prohledává!"));
    fx.form.tlHledej->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));

    fx.form.SezPolDB->setCurrentIndex(fx.field("Cele_jmeno"));
    QCOMPARE(fx.gridField(), QStringLiteral("Cele_jmeno"));
    // Typing searches at once by the beginning, whatever the case.
    fx.form.HledText->clear();
    QTest::keyClicks(fx.form.HledText, QStringLiteral("nov"));
    QCOMPARE(current(fx), QStringLiteral("3"));
    // Case-sensitive: "nov" begins no name, the record stays.
    fx.form.VelkaMala->setChecked(true);
    fx.form.tlHledej->click();
    QCOMPARE(current(fx), QStringLiteral("3"));
    // Whole value only.
    fx.form.CastiSlov->setChecked(false);
    fx.form.VelkaMala->setChecked(false);
    fx.form.HledText->setText(QStringLiteral("petr novák"));
    fx.form.tlHledej->click();
    QCOMPARE(current(fx), QStringLiteral("2"));
    fx.form.HledText->setText(QStringLiteral("Petr"));
    fx.form.tlHledej->click();
    QCOMPARE(current(fx), QStringLiteral("2"));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

void TestFormHledacDB::storedSettingsAreUsed() {
    SearchFixture fx;
    fx.form.FormShow(&fx.grid, *fx.dm->tabSmlouvy);
    fx.form.chKomplet->setChecked(false);
    fx.form.SezPolDB->setCurrentIndex(fx.field("Poznamka"));
    fx.form.VelkaMala->setChecked(true);
    fx.form.CastiSlov->setChecked(false);
    fx.form.move(40, 60);
    fx.form.tlNastavVych->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    TFormHledacDB other(fx.dir, fx.dialogs);
    other.FormShow(&fx.grid, *fx.dm->tabSmlouvy);
    QVERIFY(!other.chKomplet->isChecked());
    QVERIFY(other.SezPolDB->isEnabled());
    QCOMPARE(other.SezPolDB->currentIndex(), fx.field("Poznamka"));
    QVERIFY(other.VelkaMala->isChecked());
    QVERIFY(!other.CastiSlov->isChecked());
    QCOMPARE(other.pos(), fx.form.pos());
    QCOMPARE(fx.gridField(), QStringLiteral("Poznamka"));
    // Another table keeps the defaults.
    other.FormShow(nullptr, *fx.dm->tabKody);
    QVERIFY(other.chKomplet->isChecked());
}

void TestFormHledacDB::registersReachItThroughTheRecordTools() {
    SearchFixture fx;
    IniFile ini(fx.dir + QStringLiteral("HLEDANI.ini"));
    ini.writeInteger(QStringLiteral("Smlouvy"), QStringLiteral("Výchozí hledání"),
                     fx.field("Poznamka"));
    // The register window holding the grid over the table, and the search window.
    QWidget owner;
    fx.grid.setParent(&owner);
    const auto giveBack = qScopeGuard([&] { fx.grid.setParent(nullptr); });
    AppWindows windows;
    windows.add(&owner);
    windows.add(&fx.form);
    AppRecordTools tools(windows, fx.dialogs);
    fx.dm->tabSmlouvy->last();
    fx.dialogs.expectModal(QStringLiteral("FormHledacDB"), 0);
    tools.searchTable(*fx.dm->tabSmlouvy);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(current(fx), QStringLiteral("1"));
    QCOMPARE(fx.gridField(), QStringLiteral("Poznamka"));
}

QTEST_MAIN(TestFormHledacDB)
#include "test_formhledacdb.moc"
