/*
 * Checks how ApplyRights enables or disables buttons and menu actions by comparing a user level
 * with the levels stored in the tabPrava table. A row is keyed by the window's hint and the
 * element's hint, and a walk over the windows adds a missing row at level 0. An element with a
 * hint ends up enabled only when the user level is greater than its row's level. Each test builds
 * its own Fixture and so starts on a fresh database, runs the walk or calls IsElementAllowed
 * directly, then compares the outcome with the rows in the table.
 */
#include "Fixture.h"

#include "access/Rights.h"
#include "access/ui/ApplyRights.h"
#include "app/ui/FormVRN.h"
#include "widgets/AppWindows.h"
#include "widgets/Hints.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <set>

using namespace vrn;

namespace {

// Two windows built here differ only in object name. Their hints are equal, so their buttons must
// end up on the same permission row. The caller owns the returned window, and the button goes with
// it as its child.
QWidget* codesWindow(const char* name) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    w->setToolTip(QStringLiteral("Zpracování kódů zboží"));
    auto* b = new QPushButton(QStringLiteral("Tisk"), w);
    b->setObjectName(QStringLiteral("tlTisk"));
    b->setToolTip(QStringLiteral("Tisk seznamu"));
    return w;
}

// The filter is turned off first so that the count covers the whole table and not just the rows of
// the last lookup.
qint64 rowCount(Table& t) {
    t.setFiltered(false);
    return t.recordCount();
}

// Returns -1 when the row does not exist, which keeps a missing row apart from one created at
// level 0. The filter comes from permissionFilter, so a hint containing quotes can be looked up as
// well.
int levelOf(Fixture& fx, const QString& window, const QString& element) {
    Table& t = *fx.dm->tabPrava;
    t.setFilter(permissionFilter(window, element));
    t.setFiltered(true);
    t.first();
    const int v = t.eof() ? -1 : static_cast<int>(t.field(QStringLiteral("Prava")).asInteger());
    t.setFiltered(false);
    return v;
}

} // namespace

class TestApplyRights : public QObject {
    Q_OBJECT
private slots:
    void adminOnFreshTableCreatesRowsAndEnablesAll();
    void levelZeroDisablesEveryGuardedElement();
    void boundaries_data();
    void boundaries();
    void elementsWithoutHintAndOtherControls();
    void hintsAreTrimmedAndQuotesHandled();
};

// Level 100 is above the 0 given to new rows, so one walk over an empty table must both fill it
// and leave everything enabled.
void TestApplyRights::adminOnFreshTableCreatesRowsAndEnablesAll() {
    Fixture fx;
    AppWindows windows;
    TFormVRN main(fx.dir, fx.dialogs, windows);
    windows.add(&main);
    std::unique_ptr<QWidget> kody(codesWindow("FormKody")), obory(codesWindow("FormObory"));
    windows.add(kody.get());
    windows.add(obory.get());
    QCOMPARE(rowCount(*fx.dm->tabPrava), 0);
    ApplyRights(windows.all(), *fx.dm, 100, fx.pump);

    // Collects the expected row keys. The set merges repeated hint pairs while guarded counts
    // every element with a hint: the two code windows add 2 to guarded but only one pair.
    std::set<std::pair<QString, QString>> pairs;
    int guarded = 0;
    for (QWidget* w : windows.all())
        for (QObject* e : guardedElements(w)) {
            const QString h = hintOf(e).trimmed();
            if (!h.isEmpty()) {
                pairs.insert({hintOf(w), h});
                ++guarded;
            }
            // A guarded element is either an action or a widget, and these have no common base
            // with isEnabled, hence the two casts.
            const bool enabled = qobject_cast<QAction*>(e) ? qobject_cast<QAction*>(e)->isEnabled()
                                                           : qobject_cast<QWidget*>(e)->isEnabled();
            QVERIFY2(enabled, qPrintable(e->objectName()));
        }
    // Button and menu item with one hint, and the two code windows, share their rows.
    QVERIFY(static_cast<int>(pairs.size()) < guarded);
    QCOMPARE(rowCount(*fx.dm->tabPrava), static_cast<qint64>(pairs.size()));
    // A result of 0 proves that the row exists, since levelOf would give -1 otherwise.
    QCOMPARE(levelOf(fx, "Hlavní formulář aplikace", "Zpracování smluv a fakturace..."), 0);
    QCOMPARE(levelOf(fx, "Zpracování kódů zboží", "Tisk seznamu"), 0);
    QCOMPARE(levelOf(fx, "Hlavní formulář aplikace", "Zobrazení nápovědy k programu..."), 0);
    QVERIFY(main.N3->isEnabled()); // separators too
    // The walk leaves the permission table unfiltered; a second walk adds nothing.
    QVERIFY(!fx.dm->tabPrava->filtered());
    ApplyRights(windows.all(), *fx.dm, 100, fx.pump);
    QCOMPARE(rowCount(*fx.dm->tabPrava), static_cast<qint64>(pairs.size()));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

void TestApplyRights::levelZeroDisablesEveryGuardedElement() {
    Fixture fx;
    AppWindows windows;
    TFormVRN main(fx.dir, fx.dialogs, windows);
    windows.add(&main);
    // The second walk finds these rows already present and must switch off what the first one
    // enabled, because 0 is not greater than 0.
    ApplyRights(windows.all(), *fx.dm, 100, fx.pump); // all rows at 0
    ApplyRights(windows.all(), *fx.dm, 0, fx.pump);
    for (QObject* e : guardedElements(&main)) {
        bool enabled = false;
        if (auto* a = qobject_cast<QAction*>(e))
            enabled = a->isEnabled();
        else
            enabled = qobject_cast<QWidget*>(e)->isEnabled();
        // Only elements whose hint is blank after trimming may stay enabled at level 0.
        QCOMPARE(enabled, hintOf(e).trimmed().isEmpty());
    }
    // The exit commands too; only the close box is left.
    QVERIFY(!main.tlKonec->isEnabled());
    QVERIFY(!main.mnuKonec->isEnabled());
    QVERIFY(main.N1->isEnabled());
    // Menu states before any login differ: the designed states (tested with the main window).
}

// Pins the comparison as strictly greater: 50 at 50 is refused and 49 at 50 is allowed. Levels are
// not capped at 100, so 999 still refuses 101.
void TestApplyRights::boundaries_data() {
    QTest::addColumn<int>("required");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("49 at 50") << 49 << 50 << true;
    QTest::newRow("50 at 50") << 50 << 50 << false;
    QTest::newRow("60 at 60") << 60 << 60 << false;
    QTest::newRow("60 at 61") << 60 << 61 << true;
    QTest::newRow("0 at 1") << 0 << 1 << true;
    QTest::newRow("0 at -1") << 0 << -1 << false;
    QTest::newRow("999 at 101") << 999 << 101 << false;
}

void TestApplyRights::boundaries() {
    QFETCH(int, required);
    QFETCH(int, level);
    QFETCH(bool, enabled);
    Fixture fx;
    AppWindows windows;
    TFormVRN main(fx.dir, fx.dialogs, windows);
    windows.add(&main);
    // Both texts must equal the hints in the main window. With a mismatch the walk would add its
    // own row at 0, and "50 at 50" would come out enabled.
    fx.setPermission(QStringLiteral("Hlavní formulář aplikace"),
                     QStringLiteral("Zpracování smluv a fakturace..."), required);
    ApplyRights(windows.all(), *fx.dm, level, fx.pump);
    // Toolbar button and menu item share the row.
    QCOMPARE(main.tlSmlouvy->isEnabled(), enabled);
    QCOMPARE(main.Seznamsmluv1->isEnabled(), enabled);
}

void TestApplyRights::elementsWithoutHintAndOtherControls() {
    Fixture fx;
    QWidget w;
    w.setObjectName(QStringLiteral("FormX")); // no hint: the empty window name
    auto* plain = new QPushButton(QStringLiteral("Bez nápovědy"), &w);
    // Disabled beforehand, so the later check shows that the walk actively enables elements
    // without a hint, even at level 0.
    plain->setEnabled(false);
    auto* blank = new QPushButton(QStringLiteral("Jen mezery"), &w);
    blank->setToolTip(QStringLiteral("   "));
    blank->setEnabled(false);
    auto* guardedButton = new QPushButton(QStringLiteral("Hlídané"), &w);
    guardedButton->setToolTip(QStringLiteral("Hlídané tlačítko"));
    // The tool button and the check box have hints too, yet they are left alone: at level 0 a
    // guarded element would be disabled and would add a row.
    auto* speed = new QToolButton(&w);
    speed->setToolTip(QStringLiteral("Rychlé tlačítko"));
    auto* check = new QCheckBox(&w);
    check->setToolTip(QStringLiteral("Zaškrtnutí"));
    ApplyRights({&w}, *fx.dm, 0, fx.pump);
    QVERIFY(plain->isEnabled());
    QVERIFY(blank->isEnabled());
    QVERIFY(!guardedButton->isEnabled());
    QVERIFY(speed->isEnabled());
    QVERIFY(check->isEnabled());
    QCOMPARE(rowCount(*fx.dm->tabPrava), 1);
    QCOMPARE(levelOf(fx, QString(), "Hlídané tlačítko"), 0);
    // Windows without a hint share the empty name: the row is found again, not duplicated.
    ApplyRights({&w}, *fx.dm, 1, fx.pump);
    QCOMPARE(rowCount(*fx.dm->tabPrava), 1);
    QVERIFY(guardedButton->isEnabled());
}

void TestApplyRights::hintsAreTrimmedAndQuotesHandled() {
    Fixture fx;
    Table& t = *fx.dm->tabPrava;
    // The element hint is trimmed before the row is stored, so the lookup below finds it without
    // the surrounding spaces.
    QVERIFY(IsElementAllowed(t, "Okno ", "  Prvek s mezerami  ", 5));
    QVERIFY(IsElementAllowed(t, "Okno", "Muj 'citat'", 5));
    QCOMPARE(levelOf(fx, "Okno ", "Prvek s mezerami"), 0);
    QCOMPARE(levelOf(fx, "Okno", "Muj 'citat'"), 0);
    // Comparisons are exact: another case is another row.
    fx.setPermission("Okno", "PRVEK", 7);
    // Level 1 would be refused by the "PRVEK" row at 7. It passes because "prvek" gets a new row
    // at 0, the fourth in the table.
    QVERIFY(IsElementAllowed(t, "Okno", "prvek", 1));
    QCOMPARE(rowCount(t), 4);
    QVERIFY(!IsElementAllowed(t, "Okno", "PRVEK", 7));
    QVERIFY(IsElementAllowed(t, "Okno", "", 0)); // no hint: the table is not touched
    QCOMPARE(rowCount(t), 4);
}

QTEST_MAIN(TestApplyRights)
#include "test_applyrights.moc"
