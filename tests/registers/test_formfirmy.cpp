/*
 * Drives the company window through its real widgets and checks what ends up in the table. Each
 * test builds the Fixture first, then the scripted tools, then the form that refers to both, so
 * they are destroyed in the reverse order. Dialog answers and chooser results are queued before
 * the click that needs them, and fx.problems() has to be empty afterwards. The form works on
 * fx.dm->tabFirmy, so moving or filtering that table from a test also changes what the window
 * shows. One button, tlNove, both starts a new company and saves, depending on whether changes are
 * waiting.
 */
#include "access/Fixture.h"
#include "registers/ScriptedRecordTools.h"

#include "registers/ui/ClickLabel.h"
#include "registers/ui/FormFirmy.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vrn;

namespace {

// Replaces whatever the boxes hold, so it works on a new company and on a loaded one alike.
// Nothing is stored until the caller clicks tlNove. The postcode has five digits, so a save is
// never refused because of it.
void typeCompany(TFormFirmy& form, const QString& name, const QString& ic) {
    form.EdNazevFirmy->setText(name);
    form.EdIC->setText(ic);
    form.EdUliceCP->setText(QStringLiteral("Krátká 1"));
    form.EdObec->setText(QStringLiteral("Zlín"));
    form.EdPSC->setText(QStringLiteral("76001"));
}

// Every stored company as "Obor|Nazev|IC|www|Sleva_prirazka", read apart from the window.
QStringList stored(Fixture& fx) {
    // A second Table on the same database has a position of its own, so walking through it does
    // not scroll the form to another company.
    Table t(*fx.dm->database(), *findTableDef(QStringLiteral("Firmy")));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        // The order of this list fixes the pieces the tests look for: Obor comes first and the
        // discount last. An empty field still gets its separator, so a company without Obor starts
        // with a bar.
        for (const char* f : {"Obor", "Nazev", "IC", "www", "Sleva_prirazka"})
            row << t.field(QString::fromLatin1(f)).asString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Weighted 8 down to 2, the first seven digits give 16+35+30+45+24+18+8 = 176, which leaves 0
// modulo 11 and calls for the check digit 1, the last digit here. Saving it therefore raises no
// question.
const QString kValidIc = QStringLiteral("25596641");

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data only supplies rows to its
// namesake. No state is kept in the class, so the tests do not depend on their order.
class TestFormFirmy : public QObject {
    Q_OBJECT
private slots:
    void newCompanyThenUpdateWithLongWebAddress();
    void companyNumberWarning();
    void fieldOfActivityChosen();
    void markedCompanyDrawnBoldRed();
    void deleteAsksTwice();
    void sortingByTitle_data();
    void sortingByTitle();
    void chooserAndShowCompany();
};

void TestFormFirmy::newCompanyThenUpdateWithLongWebAddress() {
    Fixture fx;
    ScriptedRecordTools tools;
    TFormFirmy form(*fx.dm, fx.dialogs, nullptr, &tools);
    QList<QUrl> opened;
    // Puts the address into the list instead of opening it, so that it can be compared below.
    form.openUrl = [&](const QUrl& u) { opened << u; };
    form.show();
    form.tlNove1->click();
    QCOMPARE(form.PageControl1->currentWidget(), form.TabDetail);
    // A new company starts with 0 and not with an empty box; companyNumberWarning shows the same 0
    // being stored when nobody types a discount.
    QCOMPARE(form.edSlevaPrirazka->text(), QStringLiteral("0"));
    typeCompany(form, QStringLiteral("Stavby s.r.o."), kValidIc);
    const QString web = QStringLiteral("www.stavby-a-rekonstrukce-zlin.cz"); // 33
    const QString longWeb = web + QStringLiteral("/ab");                     // 36
    QTest::keyClicks(form.EdWWW->edit(), longWeb);
    // The box takes all 36 characters, so the cut to 30 happens on saving and not while typing.
    QCOMPARE(form.EdWWW->text(), longWeb);
    form.edSlevaPrirazka->setText(QStringLiteral("25"));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The first 30 characters end with "-zlin", so ".cz/ab" is lost.
    QCOMPARE(stored(fx), QStringList{QStringLiteral("|Stavby s.r.o.|25596641|") + longWeb.left(30) +
                                     QStringLiteral("|25")});
    // After a save the box is filled from the stored record, which lets the user see the shortened
    // address.
    QCOMPARE(form.EdWWW->text(), longWeb.left(30));
    // The caption tells what the next click will do: "Nová firma" starts a new company, "Uložit
    // změny" saves the waiting changes.
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nová firma"));
    // The web button opens the stored address, with a scheme put in front.
    form.tlWWW->click();
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://") + longWeb.left(30))});
    // A further change updates the same company.
    QTest::keyClicks(form.EdNazevFirmy->edit(), QStringLiteral(" 2"));
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    form.tlNove->click();
    // Still one row: the second save wrote over the company instead of adding another.
    QCOMPARE(stored(fx).size(), 1);
    QVERIFY(stored(fx).first().startsWith(QStringLiteral("|Stavby s.r.o. 2|")));
    // Letters in the discount: refused, nothing changes.
    form.edSlevaPrirazka->setText(QStringLiteral("5x"));
    fx.dialogs.expectMessage(
        MessageKind::Error,
        QStringLiteral("„5x“ není platné celé číslo (pole „Sleva / přirážka“)."));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(stored(fx).first().endsWith(QStringLiteral("|25")));
    // After a refusal the change is still waiting, so the typed text can be corrected and saved
    // with the same button.
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    // A discount beyond the field's range and a postcode of letters: refused by name.
    form.edSlevaPrirazka->setText(QStringLiteral("9999"));
    fx.dialogs.expectMessage(
        MessageKind::Error,
        QStringLiteral("Pole „Sleva / přirážka“ musí obsahovat celé číslo Kč od -999 do 999 "
                       "(sleva se zadává se znaménkem minus)."));
    form.tlNove->click();
    // -999 is the lowest value allowed, so the next refusal is due to the postcode alone.
    form.edSlevaPrirazka->setText(QStringLiteral("-999"));
    form.EdPSC->setText(QStringLiteral("abcdef"));
    fx.dialogs.expectMessage(
        MessageKind::Error,
        QStringLiteral("Pole „PSČ“ musí obsahovat PSČ o pěti číslicích, případně s mezerou za "
                       "třetí (např. 110 00)."));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(stored(fx).first().endsWith(QStringLiteral("|25")));
    // A space after the third digit is accepted, and the -999 that was waiting in its box is now
    // stored with it.
    form.EdPSC->setText(QStringLiteral("760 01"));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(stored(fx).first().endsWith(QStringLiteral("|-999")));
}

void TestFormFirmy::companyNumberWarning() {
    Fixture fx;
    ScriptedRecordTools tools;
    TFormFirmy form(*fx.dm, fx.dialogs, nullptr, &tools);
    form.show();
    form.tlNove->click();
    // Differs from kValidIc only in the last digit, 2 instead of 1, so the checksum fails.
    typeCompany(form, QStringLiteral("Zahraniční GmbH"), QStringLiteral("25596642"));
    const QString question = QStringLiteral("IČ neodpovídá kontrolnímu součtu. Uložit přesto?");
    fx.dialogs.expectMessage(MessageKind::Confirmation, question, No);
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(stored(fx).isEmpty());
    // Answering No keeps the typed company as a new one, so the next click can save it without
    // retyping.
    QVERIFY(form.mode().isNew());
    fx.dialogs.expectMessage(MessageKind::Confirmation, question, Yes);
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(stored(fx).size(), 1);
    // An empty IČ asks nothing.
    form.EdIC->setText(QString());
    // Clearing the box counts as a change, so this click saves and does not start a new company.
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // IC and www are both empty, hence the three bars between the name and the discount.
    QCOMPARE(stored(fx), QStringList{QStringLiteral("|Zahraniční GmbH|||0")});
}

void TestFormFirmy::fieldOfActivityChosen() {
    Fixture fx;
    ScriptedRecordTools tools;
    TFormFirmy form(*fx.dm, fx.dialogs, nullptr, &tools);
    form.show();
    form.tlNove->click();
    typeCompany(form, QStringLiteral("Stavby s.r.o."), kValidIc);
    // The text given is what the chooser will return; an expectation without a text means it is
    // closed without a choice.
    tools.expect(QStringLiteral("field"), QStringLiteral("Stavebnictví"));
    // Calling a signal emits it, so the connected slot runs as it would after a real click on the
    // label.
    form.LabOborPus->clicked();
    QCOMPARE(form.LabOborPus->text(), QStringLiteral("Stavebnictví"));
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(stored(fx).first().section(QLatin1Char('|'), 0, 0), QStringLiteral("Stavebnictví"));
    // Closed without a choice: nothing changes.
    tools.expect(QStringLiteral("field"));
    form.LabOborPusClick();
    QCOMPARE(form.LabOborPus->text(), QStringLiteral("Stavebnictví"));
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nová firma"));
    // Each entry holds the value the form handed to the chooser: nothing the first time, then the
    // field already chosen.
    QCOMPARE(tools.given(),
             (QStringList{QStringLiteral("field "), QStringLiteral("field Stavebnictví")}));
    QVERIFY2(tools.problems().isEmpty(), qPrintable(tools.problems().join(u'\n')));
}

void TestFormFirmy::markedCompanyDrawnBoldRed() {
    Fixture fx;
    ScriptedRecordTools tools;
    TFormFirmy form(*fx.dm, fx.dialogs, nullptr, &tools);
    TableModel* model = form.GridFirmy->tableModel();
    // Attached before the window is shown and the company added, so that every later change of the
    // model is checked; a broken rule of the model interface fails the test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    form.show();
    form.tlNove->click();
    typeCompany(form, QStringLiteral("Stavby s.r.o."), kValidIc);
    // Each call flips the mark in the form only; the table gets it with the save.
    form.LabOznacenClick();
    QCOMPARE(form.LabOznacen->text(), QStringLiteral("Označená firma!!"));
    form.tlNove->click();
    QVERIFY(fx.dm->tabFirmy->field(QStringLiteral("Oznacena")).asBoolean());
    const QModelIndex cell = model->index(0, 1);
    // The colours and the font are asked from the model by role, so the test needs no painted
    // picture.
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    QVERIFY(cell.data(Qt::FontRole).value<QFont>().bold());
    // Moving to another record drops an unsaved change of the mark.
    form.LabOznacenClick();
    QCOMPARE(form.LabOznacen->text(), QStringLiteral("Firma neoznačena..."));
    // The handler loads the form from the table's current row. That is still the same company, so
    // the stored mark comes back.
    form.tabFirmyAfterScroll();
    QCOMPARE(form.LabOznacen->text(), QStringLiteral("Označená firma!!"));
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nová firma"));
}

void TestFormFirmy::deleteAsksTwice() {
    Fixture fx;
    ScriptedRecordTools tools;
    TFormFirmy form(*fx.dm, fx.dialogs, nullptr, &tools);
    form.show();
    form.tlNove->click();
    // The blanks around the name are deliberate: the question below quotes the name without them.
    typeCompany(form, QStringLiteral(" Stavby s.r.o. "), kValidIc);
    form.tlNove->click();
    const QString first = QStringLiteral("Opravdu vymazat \"Stavby s.r.o.\" ze seznamu?");
    const QString second =
        QStringLiteral("POZOR!! VYMAZÁNÍ FIRMY ZNEMOŽNÍ TISK KOPIÍ DOKLADŮ TÉTO FIRMĚ!!!\n"
                       "Opravdu nenávratně vymazat firmu z tabulky?");
    // Cancel at the first question ends the matter, so no second one is queued for this click.
    fx.dialogs.expectMessage(MessageKind::Confirmation, first, Cancel);
    form.TlOdstr1->click();
    fx.dialogs.expectMessage(MessageKind::Confirmation, first, Ok);
    fx.dialogs.expectMessage(MessageKind::Warning, second, Cancel);
    form.TlOdstr1->click();
    QCOMPARE(stored(fx).size(), 1);
    fx.dialogs.expectMessage(MessageKind::Confirmation, first, Ok);
    fx.dialogs.expectMessage(MessageKind::Warning, second, Ok);
    // The other delete button goes through the same two questions.
    form.tlZrusZbozi->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(stored(fx).isEmpty());
    QVERIFY(form.EdNazevFirmy->text().isEmpty());
}

void TestFormFirmy::sortingByTitle_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("index");
    // These columns have an index of the same name; a column without one is expected to give an
    // empty index name, which is the natural order.
    for (const char* name : {"Nazev", "IC", "DIC", "Trzba", "Zapujcek", "Obor"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name);
    QTest::newRow("Obec: natural order") << QStringLiteral("Obec") << QString();
}

void TestFormFirmy::sortingByTitle() {
    QFETCH(QString, column);
    QFETCH(QString, index);
    Fixture fx;
    ScriptedRecordTools tools;
    TFormFirmy form(*fx.dm, fx.dialogs, nullptr, &tools);
    form.show();
    // Emitting the header's signal replaces a click on the title and needs no coordinates. The
    // section number is the field's place in the model.
    emit form.GridFirmy->horizontalHeader()->sectionClicked(
        form.GridFirmy->tableModel()->fieldNames().indexOf(column));
    QCOMPARE(fx.dm->tabFirmy->indexName(), index);
}

void TestFormFirmy::chooserAndShowCompany() {
    Fixture fx;
    ScriptedRecordTools tools;
    TFormFirmy form(*fx.dm, fx.dialogs, nullptr, &tools);
    for (const QString& name : {QStringLiteral("Alfa"), QStringLiteral("Beta")}) {
        // In each pass the first click starts a company and the second saves it, which leaves the
        // button ready to start the next.
        form.tlNove->click();
        typeCompany(form, name, kValidIc);
        form.tlNove->click();
    }
    // This is the table the form itself uses, so moving it changes the current company. After
    // next() that is Beta, and chooseCompany returns its ID.
    Table& t = *fx.dm->tabFirmy;
    t.first();
    const qint64 alfa = t.field(QStringLiteral("ID")).asInteger();
    t.next();
    const qint64 beta = t.field(QStringLiteral("ID")).asInteger();
    fx.dialogs.expectModal(QStringLiteral("FormFirmy"));
    QCOMPARE(form.chooseCompany(), std::optional<qint64>(beta));
    // A filter that hides the company does not keep it from being shown.
    t.setFilter(QStringLiteral("Nazev='Beta'"));
    // The filter text has no effect until it is switched on here; then only Beta is left in view
    // and Alfa has to be reached in spite of it.
    t.setFiltered(true);
    QVERIFY(form.showCompany(alfa));
    QVERIFY(form.isVisible());
    QCOMPARE(form.PageControl1->currentWidget(), form.TabDetail);
    QCOMPARE(form.EdNazevFirmy->text(), QStringLiteral("Alfa"));
    // No company has this ID, and the answer must be false rather than some other company.
    QVERIFY(!form.showCompany(beta + 100));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

// Creates the QApplication that widgets need and runs the slots. The .moc include below is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestFormFirmy)
#include "test_formfirmy.moc"
