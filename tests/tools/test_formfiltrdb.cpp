/*
 * Drives the filter window TFormFiltrDB through its widgets against the cash table tabKasa and
 * checks both the condition texts it builds and the records that remain. Each test makes its own
 * Fixture, adds records with addCash(), shows the form, enters conditions with addCondition() and
 * applies them with tlAktFiltr, then compares notes() with the expected remarks. Messages have to
 * be scripted in fx.dialogs before the click that raises them, and fx.problems() must stay empty.
 */
#include "access/Fixture.h"

#include "base/Error.h"
#include "data/Filter.h"
#include "data/SqlDialect.h"
#include "tools/ui/FormFiltrDB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace vrn;

namespace {

// Suma is text with a decimal comma, as in "1500,50". Poznamka serves as the record's label, which
// notes() reads back, so each test gives its records distinct notes.
void addCash(Fixture& fx, const QString& when, const QString& suma, const QString& note) {
    Table& t = *fx.dm->tabKasa;
    t.insert();
    t.field(QStringLiteral("Datum_cas")).setAsString(when);
    t.field(QStringLiteral("Typ_transakce")).setAsString(QStringLiteral("Vklad"));
    t.field(QStringLiteral("Suma")).setAsString(suma);
    t.field(QStringLiteral("DPH")).setValue(0);
    t.field(QStringLiteral("Poznamka")).setAsString(note);
    t.post();
}

// Chooses a field by name, an operator and, after the first condition, a relation; types the
// value into whichever input the field shows and adds the condition.
void addCondition(TFormFiltrDB& form, const QString& field, const QString& op, const QString& value,
                  const QString& relation = {}) {
    // PomPolF() lists the field names in the same order as the captions in SezPolF, so an index in
    // one selects in the other. An unknown name gives -1, which selects nothing.
    form.SezPolF->setCurrentIndex(static_cast<int>(form.PomPolF().indexOf(field)));
    form.OperatorF->setCurrentText(op);
    if (!relation.isEmpty())
        form.PodminkaF->setCurrentIndex(form.PodminkaF->findText(relation));
    // isHidden() asks about the widget's own state, so it answers correctly even while the window
    // itself is not shown.
    if (!form.FiltrDatumCas->isHidden())
        form.FiltrDatumCas->setText(value);
    else if (!form.FiltrBoolean->isHidden())
        form.FiltrBoolean->setCurrentIndex(value == QLatin1String("NE") ? 1 : 0);
    else
        form.FiltrText->setText(value);
    form.TlPridatF->click();
}

// Sorted so that the comparison does not depend on the order in which the table delivers its
// records. Moves the table's cursor to the end.
QStringList notes(Table& t) {
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(QStringLiteral("Poznamka")).asString();
    out.sort();
    return out;
}

// These must equal the entries of PodminkaF to the last space: findText() matches exactly by
// default, and a miss returns -1, which clears the choice.
const QString kAnd = QStringLiteral("   I (AND) ");
const QString kOr = QStringLiteral("NEBO (OR)");

} // namespace

class TestFormFiltrDB : public QObject {
    Q_OBJECT
private slots:
    void showingStartsEmpty();
    void missingChoicesAreNamed();
    void dateAndCurrencyConditionsWithAndOr();
    void quoteInTheValue();
    void refusedConditionKeepsTheWindowAndTheTableUnfiltered();
    void removingAndCancelling();
};

void TestFormFiltrDB::showingStartsEmpty() {
    Fixture fx;
    TFormFiltrDB form(fx.dialogs, nullptr);
    form.show();
    // Open() shows the window modally, so its answer has to be scripted first. The scripted dialog
    // returns at once without showing anything, hence the separate show() above.
    fx.dialogs.expectModal(QStringLiteral("FormFiltrDB"), 1);
    form.Open(*fx.dm->tabKasa);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(form.accessibleName(), QStringLiteral("Nastavení filtru tabulky..."));
    // One entry per table field: the list shows captions, while PomPolF() keeps the matching field
    // names.
    QCOMPARE(form.SezPolF->count(), fx.dm->tabKasa->fieldCount());
    QCOMPARE(form.SezPolF->itemText(0), QStringLiteral("Datum a čas:"));
    QCOMPARE(form.PomPolF().at(0), QStringLiteral("Datum_cas"));
    // Nothing is preselected, and so the add button stays disabled and all three inputs stay
    // hidden until a field is chosen.
    QCOMPARE(form.SezPolF->currentIndex(), -1);
    QVERIFY(!form.TlPridatF->isEnabled());
    QVERIFY(form.FiltrText->isHidden() && form.FiltrDatumCas->isHidden() &&
            form.FiltrBoolean->isHidden());
    QCOMPARE(form.SezPolF->accessibleName(), QStringLiteral("Položka pro filtrování:"));
    // A date and time field shows the masked input with its hint.
    form.SezPolF->setCurrentIndex(0);
    QVERIFY(form.TlPridatF->isEnabled());
    QVERIFY(!form.FiltrDatumCas->isHidden());
    QCOMPARE(form.FiltrDatumCas->inputMask(), QStringLiteral("00.00.0000 00:00:00"));
    QCOMPARE(form.labNapoveda->text(), QStringLiteral("Datum a čas ve tvaru: DD.MM.RRRR HH:MM:SS"));
    // Applying no conditions switches an empty filter on: every record shows.
    form.tlAktFiltr->click();
    QVERIFY(fx.dm->tabKasa->filtered());
    QVERIFY(fx.dm->tabKasa->filter().isEmpty());
    QCOMPARE(form.property("modalResult").toInt(), 1);
}

void TestFormFiltrDB::missingChoicesAreNamed() {
    Fixture fx;
    TFormFiltrDB form(fx.dialogs, nullptr);
    // FormShow() prepares the window without the modal call, so unlike Open() it needs no
    // expectModal().
    form.FormShow(*fx.dm->tabKasa);
    form.show();
    fx.dialogs.expectMessage(MessageKind::Information,
                             QStringLiteral("Nejdříve vyberte filtrovanou položku!"));
    // Called directly because the button is disabled while no field is chosen, and click() on a
    // disabled button does nothing.
    form.TlPridatFClick();
    form.SezPolF->setCurrentIndex(static_cast<int>(form.PomPolF().indexOf("Suma")));
    fx.dialogs.expectMessage(MessageKind::Information,
                             QStringLiteral("Nejdříve vyberte operátor!"));
    form.TlPridatF->click();
    // The first condition needs no relation and is accepted. The next one, also given without a
    // relation, is refused with a message, so only Suma>5 is left at the end.
    addCondition(form, QStringLiteral("Suma"), QStringLiteral(">"), QStringLiteral("5"));
    fx.dialogs.expectMessage(MessageKind::Information,
                             QStringLiteral("Nejdříve vyberte vztah k předešlým podmínkám!"));
    addCondition(form, QStringLiteral("Suma"), QStringLiteral("<"), QStringLiteral("9"));
    fx.dialogs.expectMessage(MessageKind::Information,
                             QStringLiteral("Nejdříve vyberte podmínku pro zrušení!"));
    // No row of the condition list is selected, so there is nothing to remove.
    form.tlVymazPodm->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(form.conditions().expression(), QStringList({"Suma>5"}));
}

void TestFormFiltrDB::dateAndCurrencyConditionsWithAndOr() {
    Fixture fx;
    // Each record probes one part of the filter: 500 is large enough but dated too early, 1500,50
    // meets both date and amount, 99,99 falls just short of 100, and -250 gets in only through the
    // OR.
    addCash(fx, QStringLiteral("28.02.2008 18:00"), QStringLiteral("500"), QStringLiteral("před"));
    addCash(fx, QStringLiteral("01.03.2008 08:00"), QStringLiteral("1500,50"),
            QStringLiteral("velký"));
    addCash(fx, QStringLiteral("02.03.2008 09:00"), QStringLiteral("99,99"),
            QStringLiteral("malý"));
    addCash(fx, QStringLiteral("03.03.2008 10:00"), QStringLiteral("-250"),
            QStringLiteral("výběr"));
    TFormFiltrDB form(fx.dialogs, nullptr);
    form.FormShow(*fx.dm->tabKasa);
    form.show();
    addCondition(form, QStringLiteral("Datum_cas"), QStringLiteral(">="),
                 QStringLiteral("01.03.2008 00:00:00"));
    addCondition(form, QStringLiteral("Suma"), QStringLiteral(">"), QStringLiteral("100"), kAnd);
    addCondition(form, QStringLiteral("Suma"), QStringLiteral("<"), QStringLiteral("0"), kOr);
    // The first condition carries no relation; later ones start with "AND " or "OR  ", both four
    // characters wide.
    QCOMPARE(form.conditions().expression(),
             QStringList({"Datum_cas>='01.03.2008 00:00:00'", "AND Suma>100", "OR  Suma<0"}));
    QCOMPARE(form.PodminkyF->count(), 3);
    // The list shows the field's caption, "Bez DPH:", where the expression uses its name, Suma.
    QVERIFY(form.PodminkyF->item(1)->text().startsWith(QStringLiteral("   A Bez DPH:")));
    form.tlAktFiltr->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(notes(*fx.dm->tabKasa), QStringList({"velký", "výběr"}));

    // Case-insensitive with a trailing * as a wildcard.
    form.FormShow(*fx.dm->tabKasa);
    addCondition(form, QStringLiteral("Poznamka"), QStringLiteral("="), QStringLiteral("V*"));
    form.CastiSlov->setChecked(true);
    form.tlAktFiltr->click();
    QCOMPARE(notes(*fx.dm->tabKasa), QStringList({"velký", "výběr"}));
    // The condition stays in the window after applying, so only the case option changes here. "V*"
    // now needs a capital V, which none of the notes has.
    form.VelkaMala->setChecked(true);
    form.tlAktFiltr->click();
    QVERIFY(notes(*fx.dm->tabKasa).isEmpty());
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

void TestFormFiltrDB::quoteInTheValue() {
    Fixture fx;
    // The two notes differ only in the apostrophe. A filter that lost it would find the wrong
    // record, and one that passed it on unescaped would end the text after "pan O".
    addCash(fx, QStringLiteral("01.03.2008"), QStringLiteral("1"), QStringLiteral("pan O'Neill"));
    addCash(fx, QStringLiteral("01.03.2008"), QStringLiteral("1"), QStringLiteral("pan ONeill"));
    TFormFiltrDB form(fx.dialogs, nullptr);
    form.FormShow(*fx.dm->tabKasa);
    form.show();
    addCondition(form, QStringLiteral("Poznamka"), QStringLiteral("="),
                 QStringLiteral("pan O'Neill"));
    form.tlAktFiltr->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(notes(*fx.dm->tabKasa), QStringList({"pan O'Neill"}));
}

void TestFormFiltrDB::refusedConditionKeepsTheWindowAndTheTableUnfiltered() {
    Fixture fx;
    addCash(fx, QStringLiteral("01.03.2008"), QStringLiteral("1"), QStringLiteral("a"));
    TFormFiltrDB form(fx.dialogs, nullptr);
    form.FormShow(*fx.dm->tabKasa);
    form.show();
    // 31 February does not exist, yet the window accepts the condition; the date is rejected only
    // when the filter is compiled.
    addCondition(form, QStringLiteral("Datum_cas"), QStringLiteral("="),
                 QStringLiteral("31.02.2024 00:00:00"));
    QString message;
    try {
        // Compiles the same text as the window will, to learn the exact message to script instead
        // of repeating its wording here. The check below for a non-empty message proves that
        // compiling did throw.
        compileFilter(form.conditions().filterText(), fx.dm->tabKasa->def(), FilterCaseInsensitive,
                      fx.dm->database()->dialect());
    } catch (const Error& e) {
        message = e.message();
    }
    QVERIFY(!message.isEmpty());
    fx.dialogs.expectMessage(MessageKind::Error, message);
    form.tlAktFiltr->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The refused filter must leave no trace on the table, and the window stays open with its
    // condition so that the user can correct it.
    QVERIFY(!fx.dm->tabKasa->filtered());
    QVERIFY(form.isVisible());
    QCOMPARE(form.conditions().size(), 1);
}

void TestFormFiltrDB::removingAndCancelling() {
    Fixture fx;
    addCash(fx, QStringLiteral("01.03.2008"), QStringLiteral("1"), QStringLiteral("a"));
    addCash(fx, QStringLiteral("02.03.2008"), QStringLiteral("2"), QStringLiteral("b"));
    TFormFiltrDB form(fx.dialogs, nullptr);
    form.FormShow(*fx.dm->tabKasa);
    form.show();
    addCondition(form, QStringLiteral("Suma"), QStringLiteral("="), QStringLiteral("1"));
    addCondition(form, QStringLiteral("Suma"), QStringLiteral("="), QStringLiteral("2"), kOr);
    addCondition(form, QStringLiteral("Poznamka"), QStringLiteral("<>"), QStringLiteral("x"), kAnd);
    // Removes Suma=1, the condition without a relation. Suma=2 moves up to first place and must
    // lose its OR, while the AND after it stays.
    form.PodminkyF->setCurrentRow(0);
    form.tlVymazPodm->click();
    QCOMPARE(form.conditions().expression(), QStringList({"Suma=2", "AND Poznamka<>'x'"}));
    // The row is rebuilt as well: blanks stand where the relation was.
    QVERIFY(form.PodminkyF->item(0)->text().startsWith(QStringLiteral("     Bez DPH:")));
    form.tlAktFiltr->click();
    // Only b is left: its Suma is 2 and its note is not x. Had the removed condition still
    // counted, a would show too.
    QCOMPARE(notes(*fx.dm->tabKasa), QStringList({"b"}));
    // "Zrušit filtrování" removes the filter.
    form.FormShow(*fx.dm->tabKasa);
    form.show();
    form.tlZrusFiltr->click();
    QVERIFY(!fx.dm->tabKasa->filtered());
    // Cancelling the filter reports 0, where applying one reports 1.
    QCOMPARE(form.property("modalResult").toInt(), 0);
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

// The widgets need a QApplication, which QTEST_MAIN creates when Qt Widgets is in use; a guiless
// main would not do.
QTEST_MAIN(TestFormFiltrDB)
#include "test_formfiltrdb.moc"
