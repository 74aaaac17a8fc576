/*
 * Runs the contract filter window against a test fixture and checks both its choices and the
 * filter they leave on the contracts table. Tests that look at rows fill the table first, make
 * choices through the radio buttons, apply them and then walk the table to see which contract
 * numbers remain. Others read the table's filter text and its on/off state directly. Every test
 * builds its own fixture, so table, clock and window state do not carry over, and expected dialogs
 * are announced to the fixture before the step that raises them.
 */
#include "contracts/ContractsFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace vrn;

namespace {

// A finished contract record, written straight into the table.
void addInvoice(ContractsFixture& fx, const QString& number, const QDateTime& start,
                const QDateTime& end, bool paid, const QString& due) {
    Table& t = *fx.dm->tabSmlouvy;
    t.insert();
    t.field(QStringLiteral("Cislo_smlouvy")).setAsString(number);
    t.field(QStringLiteral("Pocatek")).setValue(toDayNumber(start));
    t.field(QStringLiteral("Konec")).setValue(toDayNumber(end));
    // A null due text is what marks a contract as open; any other text, even an empty one, marks
    // it as ended. Record B relies on this: it passes "01.01.1900", the same date an open contract
    // gets, yet is stored as ended.
    t.field(QStringLiteral("Ukoncena")).setValue(!due.isNull());
    t.field(QStringLiteral("Zaplacena")).setValue(paid);
    t.field(QStringLiteral("Splatna_dne"))
        .setAsString(due.isNull() ? QStringLiteral("01.01.1900") : due);
    t.field(QStringLiteral("DPH")).setValue(19);
    t.post();
}

// Collects contract numbers by moving the table's own cursor, so only rows that pass the active
// filter appear. The cursor is left at the end, and the numbers come in table order, which matters
// because the caller compares whole lists.
QStringList visible(ContractsFixture& fx) {
    Table& t = *fx.dm->tabSmlouvy;
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(QStringLiteral("Cislo_smlouvy")).asString();
    return out;
}

} // namespace

class TestFormFiltrSmluv : public QObject {
    Q_OBJECT
private slots:
    void windowAndControls();
    // Qt Test pairs this slot with kindsAndRanges by the _data suffix and runs that test once per
    // row, so the two names must change together.
    void kindsAndRanges_data();
    void kindsAndRanges();
    void openingResetsTheChoices();
    void badRangeKeepsTheTable();
    void removingTheFilter();
    void generalPageHandsOver();
    void accessibleToggleChoosesToo();
};

void TestFormFiltrSmluv::windowAndControls() {
    ContractsFixture fx;
    TFormFiltrSmluv& f = *fx.filtr;
    QCOMPARE(f.accessibleName(), QStringLiteral("FormFiltrSmluv"));
    QCOMPARE(f.daOd->accessibleName(), QStringLiteral("Od data:"));
    QCOMPARE(f.daDo->accessibleName(), QStringLiteral("Do data:"));
    QCOMPARE(f.pages->tabText(0), QStringLiteral("Zrychlené filtrování"));
    QCOMPARE(f.pages->tabText(1), QStringLiteral("Obecné filtrování"));
    QCOMPARE(f.tlFiltrujSmlouvy->toolTip(), QStringLiteral("Aktivace nastavených filtrů pokladny"));
    QCOMPARE(f.tlNefiltrovatPokl->toolTip(),
             QStringLiteral("Zrušení veškerého filtrování pokladny"));
}

void TestFormFiltrSmluv::kindsAndRanges_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");
    // Today is Monday 10.03.2008. A: open, started Friday; B: invoice started and ended
    // Friday, paid; C: invoice ended Monday, due Friday (overdue); D: ended Monday, due today;
    // E: started in February, open.
    QTest::newRow("last working day, both dates") << "DaMinPracDen"
                                                  << "chPodleOboji"
                                                  << "chSmlFakt" << QStringList{"A", "B"};
    // A also has an end on Monday, but it is still open, so its end does not count as an invoice
    // date.
    QTest::newRow("today by invoice date") << "DaDnesniDen"
                                           << "chPodleFaktury"
                                           << "" << QStringList{"C", "D"};
    // B started on the same Friday as A but has already ended, so choosing by contract start
    // leaves it out.
    QTest::newRow("this month, contracts by start") << "DaTentoMesic"
                                                    << "chPodleSmlouvy"
                                                    << "" << QStringList{"A"};
    // A and E are stored as unpaid too; they are missing because they have not ended.
    QTest::newRow("no date, unpaid") << "DaNefiltrovat"
                                     << ""
                                     << "RadioButton1" << QStringList{"C", "D"};
    // C was due on 07.03., before today's 10.03., so it is overdue. D is due on 10.03. itself,
    // which pins the comparison as strictly earlier.
    QTest::newRow("no date, overdue, due today excluded") << "DaNefiltrovat"
                                                          << ""
                                                          << "RadioButton2" << QStringList{"C"};
    QTest::newRow("no date, only contracts") << "DaNefiltrovat"
                                             << ""
                                             << "chSmlouvy" << QStringList{"A", "E"};
    QTest::newRow("no date, all") << "DaNefiltrovat"
                                  << ""
                                  << "chSmlFakt" << QStringList{"A", "B", "C", "D", "E"};
}

void TestFormFiltrSmluv::kindsAndRanges() {
    QFETCH(QString, period);
    QFETCH(QString, basis);
    QFETCH(QString, kind);
    ContractsFixture fx;
    // The clock is set before the window opens and before a period is chosen, because the expected
    // rows depend on today being this Monday.
    fx.clock.set(QDateTime(QDate(2008, 3, 10), QTime(9, 0)));
    const QDate fri(2008, 3, 7);
    const QDate mon(2008, 3, 10);
    addInvoice(fx, "A", QDateTime(fri, QTime(14, 0)), QDateTime(mon, QTime(14, 0)), false, {});
    addInvoice(fx, "B", QDateTime(fri, QTime(8, 0)), QDateTime(fri, QTime(16, 0)), true,
               "01.01.1900");
    addInvoice(fx, "C", QDateTime(QDate(2008, 2, 20), QTime(8, 0)), QDateTime(mon, QTime(8, 30)),
               false, "07.03.2008");
    addInvoice(fx, "D", QDateTime(QDate(2008, 2, 25), QTime(8, 0)), QDateTime(mon, QTime(8, 45)),
               false, "10.03.2008");
    addInvoice(fx, "E", QDateTime(QDate(2008, 2, 26), QTime(8, 0)),
               QDateTime(QDate(2008, 2, 27), QTime(8, 0)), false, {});

    TFormFiltrSmluv& f = *fx.filtr;
    fx.script.expectModal(QStringLiteral("FormFiltrSmluv"));
    f.openFromRegister();
    // Choices are made only after opening, which resets them. An empty name therefore keeps the
    // default: both document kinds, both dates or no date restriction.
    for (const QString& name : {period, basis, kind})
        if (!name.isEmpty())
            f.findChild<QRadioButton*>(name)->click();
    QVERIFY(f.tlFiltrujSmlouvyClick());
    QTEST(visible(fx), "expected");
    QCOMPARE(fx.problems(), QString());
}

void TestFormFiltrSmluv::openingResetsTheChoices() {
    ContractsFixture fx;
    TFormFiltrSmluv& f = *fx.filtr;
    // Start from choices that differ from the defaults, otherwise the checks after opening would
    // pass without any reset.
    f.RadioButton1->click();
    f.chPodleFaktury->click();
    f.DaDnesniDen->click();
    f.pages->setCurrentWidget(f.tabCasFiltr);
    QVERIFY(!f.ContractTypeCondition().isEmpty());
    // Taken after the period is chosen, so it holds the text that reopening must leave alone.
    const QString from = f.daOd->text();
    fx.script.expectModal(QStringLiteral("FormFiltrSmluv"));
    f.openFromRegister();
    QVERIFY(f.chSmlFakt->isChecked());
    QVERIFY(f.DaNefiltrovat->isChecked());
    QVERIFY(f.chPodleOboji->isChecked());
    QCOMPARE(f.ContractTypeCondition(), QString());
    QCOMPARE(f.pages->currentWidget(), f.tabCasFiltr);
    // The range fields keep their last text.
    QCOMPARE(f.daOd->text(), from);
    QCOMPARE(fx.problems(), QString());
}

void TestFormFiltrSmluv::badRangeKeepsTheTable() {
    ContractsFixture fx;
    Table& t = *fx.dm->tabSmlouvy;
    // A filter already in force gives the failed attempt something to damage; both its text and
    // its on state must survive.
    t.setFilter(QStringLiteral("Ukoncena=True"));
    t.setFiltered(true);
    TFormFiltrSmluv& f = *fx.filtr;
    f.DaRozsahDni->click();
    // March has no 32nd day, so the lower bound cannot be read as a date, while the upper one is
    // valid. The error must therefore name the first field. The texts go in after the period
    // button, since choosing a period can write to these fields.
    f.daOd->setText(QStringLiteral("32.03.2008 00:00:00"));
    f.daDo->setText(QStringLiteral("31.03.2008 00:00:00"));
    fx.script.expectMessageContaining(MessageKind::Error, QStringLiteral("„Od data:“"));
    QVERIFY(!f.tlFiltrujSmlouvyClick());
    QCOMPARE(t.filter(), QStringLiteral("Ukoncena=True"));
    QVERIFY(t.filtered());
    QCOMPARE(fx.problems(), QString());
}

void TestFormFiltrSmluv::removingTheFilter() {
    ContractsFixture fx;
    Table& t = *fx.dm->tabSmlouvy;
    TFormFiltrSmluv& f = *fx.filtr;
    t.setFilter(QStringLiteral("Ukoncena=True"));
    t.setFiltered(true);
    f.tlNefiltrovatPokl->click();
    QVERIFY(!t.filtered());

    // All documents without a date also take the filter off.
    t.setFiltered(true);
    f.chSmlFakt->click();
    f.DaNefiltrovat->click();
    QVERIFY(f.tlFiltrujSmlouvyClick());
    QVERIFY(!t.filtered());
}

void TestFormFiltrSmluv::generalPageHandsOver() {
    ContractsFixture fx;
    TFormFiltrSmluv& f = *fx.filtr;
    // Selecting the general page starts the external filter tool at once, so the expectation must
    // exist before the switch. The window then returns to the quick page by itself.
    fx.tools.expect(QStringLiteral("filter"));
    f.pages->setCurrentWidget(f.TabObFiltr);
    QVERIFY(fx.tools.problems().isEmpty());
    QCOMPARE(f.pages->currentWidget(), f.tabCasFiltr);
}

// A screen reader toggles a radio button without a click; the choice must count all the same.
void TestFormFiltrSmluv::accessibleToggleChoosesToo() {
    ContractsFixture fx;
    TFormFiltrSmluv& f = *fx.filtr;
    // One button from the period group and one from the document kind group, so both groups are
    // shown to react to a toggle and not just to a click.
    for (QRadioButton* b : {f.DaTentoMesic, f.chFaktury}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        QVERIFY(a && a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(b->isChecked());
    }
    // The clock is not set here, so these bounds depend on the fixture's starting date lying in
    // March 2008. The range runs to the last second of the 31st.
    QCOMPARE(f.daOd->text(), QStringLiteral("01.03.2008 00:00:00"));
    QCOMPARE(f.daDo->text(), QStringLiteral("31.03.2008 23:59:59"));
    f.tlFiltrujSmlouvy->click();
    QVERIFY(fx.dm->tabSmlouvy->filter().contains(QStringLiteral("Ukoncena=True")));
}

// Supplies a main function with the application object that widgets need. The moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestFormFiltrSmluv)
#include "test_formfiltrsmluv.moc"
