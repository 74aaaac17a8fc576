/*
 * Drives the customer window through its buttons and edits, then checks the result in the tables,
 * the window texts and the scripted dialogs. Each test builds its own Windows bundle, so it starts
 * with no customers. The tlNove button has two roles: with no record in work it starts a new one,
 * and while one is being entered or changed it saves it. That is why tests click it, fill the
 * edits and click it again. An expected dialog has to be scripted before the click that raises it,
 * and problems() must be empty afterwards.
 */
#include "access/Fixture.h"
#include "registers/ScriptedRecordTools.h"

#include "registers/ui/ClickLabel.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormZakaznici.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vrn;

namespace {

// Read without the slash, 8501011233 is divisible by 11: its digits alternately added and
// subtracted (8-5+0-1+0-1+1-2+3-3) give 0. It therefore passes the checksum, and saving asks no
// question that a test would have to script.
const QString kValidBirthNumber = QStringLiteral("850101/1233");

// Writes straight to the company table without using the company window, and returns the ID of the
// new row. The table cursor is moved along the way, which companyLink has to allow for.
qint64 addCompany(Fixture& fx, const QString& name) {
    Table& t = *fx.dm->tabFirmy;
    t.insert();
    t.field(QStringLiteral("Nazev")).setAsString(name);
    t.field(QStringLiteral("Ulice_CP")).setAsString(QStringLiteral("Krátká 1"));
    t.field(QStringLiteral("Obec")).setAsString(QStringLiteral("Zlín"));
    t.field(QStringLiteral("PSC")).setAsString(QStringLiteral("76001"));
    t.post();
    // The ID is read from the row found by name, so each call within one test needs a name not
    // used before; with a repeated one the ID could belong to another company.
    t.locate(QStringLiteral("Nazev"), name);
    return t.field(QStringLiteral("ID")).asInteger();
}

// Fills the edits with values that pass the form's rules, apart from whatever the caller passes
// in. Discount, rentals, revenue and company are left as they are, so a new record keeps its
// defaults there. Nothing is saved, and the form should already be in a new record when this is
// called.
void typeCustomer(TFormZakaznici& form, const QString& surname, const QString& birth) {
    form.EdJmeno->setText(QStringLiteral("Jan"));
    form.EdPrijmeni->setText(surname);
    form.EdRodCis->setText(birth);
    form.EdCisloOP->setText(QStringLiteral("AB123456"));
    form.EdUliceCP->setText(QStringLiteral("Dlouhá 5"));
    form.EdObec->setText(QStringLiteral("Brno"));
    form.EdPSC->setText(QStringLiteral("60200"));
}

// Every stored customer as "Prijmeni Rodne_c Sleva_prirazka", read apart from the window.
QStringList stored(Fixture& fx) {
    // A second Table on the same database has its own cursor, so reading all rows does not scroll
    // the window's table or disturb an edit in progress. A record still being typed does not show
    // up here.
    Table t(*fx.dm->database(), *findTableDef(QStringLiteral("Zakaznici")));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << QStringList{t.field(QStringLiteral("Prijmeni")).asString(),
                           t.field(QStringLiteral("Rodne_c")).asString(),
                           t.field(QStringLiteral("Sleva_prirazka")).asString()}
                   .join(QLatin1Char(' '));
    return out;
}

// Member order matters: fx comes first because both windows are built from its data module and
// dialogs, and tools and registry must exist before the form that is given their addresses.
// Destruction runs in reverse, so the windows go before the things they point to.
struct Windows {
    Fixture fx;
    ScriptedRecordTools tools;
    AppWindows registry;
    TFormFirmy firmy{*fx.dm, fx.dialogs, nullptr, &tools};
    TFormZakaznici form{*fx.dm, fx.dialogs, nullptr, &tools, &registry};
    // Addresses the form asked to open, in the order of the requests.
    QList<QUrl> opened;
    Windows() {
        // The customer form receives only the registry, not the company window itself; this entry
        // is what lets companyLink see firmy appear after a click on "...".
        registry.add(&firmy);
        // Replaces the real opening of links, so no browser or mail program starts during a test.
        // The lambda keeps this, so a Windows object must stay where it was built.
        form.openUrl = [this](const QUrl& u) { opened << u; };
    }
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the suffix. Renaming one of such a pair means renaming the
// other.
class TestFormZakaznici : public QObject {
    Q_OBJECT
private slots:
    void newCustomerThenUpdate();
    void birthNumberWarning();
    void refusedInputStoresNothing_data();
    void refusedInputStoresNothing();
    void untouchedStoredValueIsNotChecked();
    void companyLink();
    void markingAndGridColours();
    void emailAndWeb_data();
    void emailAndWeb();
    void deleteAsksTwice();
    void sortingByTitle_data();
    void sortingByTitle();
    void chooserTakesTheCurrentCustomer();
};

void TestFormZakaznici::newCustomerThenUpdate() {
    Windows w;
    TFormZakaznici& form = w.form;
    form.show();
    form.tlNove1->click();
    QCOMPARE(form.PageControl1->currentWidget(), form.TabDetail);
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    // A new record starts with a discount of 0, not an empty field; birthNumberWarning relies on
    // this when it expects a stored row ending in 0.
    QCOMPARE(form.edSlevaPrirazka->text(), QStringLiteral("0"));
    typeCustomer(form, QStringLiteral("Novák"), kValidBirthNumber);
    form.edSlevaPrirazka->setText(QStringLiteral("-50"));
    form.tlNove->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QCOMPARE(stored(w.fx), QStringList{QStringLiteral("Novák 850101/1233 -50")});
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nový zákazník"));
    // Real key presses append to the text already there and switch the saved record into editing,
    // as the button caption shows on the next line. The following click therefore updates the one
    // row and does not begin a second customer.
    QTest::keyClicks(form.EdPrijmeni->edit(), QStringLiteral("ova"));
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    form.tlNove->click();
    QCOMPARE(stored(w.fx), QStringList{QStringLiteral("Novákova 850101/1233 -50")});
    // The full name follows the changed surname and puts it first, unlike the delete question,
    // which starts with the first name.
    QCOMPARE(w.fx.dm->tabZakaznici->field(QStringLiteral("CeleJmeno")).asString(),
             QStringLiteral("Novákova Jan"));
}

void TestFormZakaznici::birthNumberWarning() {
    Windows w;
    TFormZakaznici& form = w.form;
    form.show();
    form.tlNove->click();
    // One more than the valid number in the last digit: 8501011234 leaves a remainder of 1 when
    // divided by 11, so the checksum question must come.
    typeCustomer(form, QStringLiteral("Cizinec"), QStringLiteral("850101/1234"));
    const QString question =
        QStringLiteral("Rodné číslo neodpovídá kontrolnímu součtu. Uložit přesto?");
    w.fx.dialogs.expectMessage(MessageKind::Confirmation, question, No);
    form.tlNove->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QVERIFY(stored(w.fx).isEmpty());
    // Answering No leaves the form in the new record with its texts intact, so the second click
    // below can save the same input without typing it again.
    QVERIFY(form.mode().isNew());
    w.fx.dialogs.expectMessage(MessageKind::Confirmation, question, Yes);
    form.tlNove->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QCOMPARE(stored(w.fx), QStringList{QStringLiteral("Cizinec 850101/1234 0")});
    // The number unchanged: saving other changes asks nothing.
    QTest::keyClicks(form.EdObec->edit(), QStringLiteral("-Lisen"));
    form.tlNove->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QCOMPARE(w.fx.dm->tabZakaznici->field(QStringLiteral("Obec")).asString(),
             QStringLiteral("Brno-Lisen"));
}

// Each row spoils one field of an otherwise valid customer and gives the exact message expected.
// The control column holds the object name of a TKVBLabelEdit, which the test looks up with
// findChild, so it must match an existing edit.
void TestFormZakaznici::refusedInputStoresNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in rentals")
        << QStringLiteral("EdZapujcek") << QStringLiteral("x1")
        << QStringLiteral("„x1“ není platné celé číslo (pole „Zápůjček“).");
    QTest::newRow("letters in revenue")
        << QStringLiteral("EdTrzba") << QStringLiteral("12,5a")
        << QStringLiteral("„12,5a“ není platné číslo (pole „Tržba“).");
    QTest::newRow("no town") << QStringLiteral("EdObec") << QString()
                             << QStringLiteral("Pole „Obec“ musí mít hodnotu.");
    QTest::newRow("postcode of letters")
        << QStringLiteral("EdPSC") << QStringLiteral("abcdef")
        << QStringLiteral("Pole „PSČ“ musí obsahovat PSČ o pěti číslicích, případně s mezerou "
                          "za třetí (např. 110 00).");
    QTest::newRow("postcode of four digits")
        << QStringLiteral("EdPSC") << QStringLiteral("6020")
        << QStringLiteral("Pole „PSČ“ musí obsahovat PSČ o pěti číslicích, případně s mezerou "
                          "za třetí (např. 110 00).");
    QTest::newRow("surcharge 9999")
        << QStringLiteral("edSlevaPrirazka") << QStringLiteral("9999")
        << QStringLiteral("Pole „Sleva / přirážka“ musí obsahovat celé číslo Kč od -999 do 999 "
                          "(sleva se zadává se znaménkem minus).");
    // A decimal comma is refused here with the same range message as 9999, whereas letters in the
    // rentals or revenue field get a message quoting the typed text.
    QTest::newRow("discount in hellers")
        << QStringLiteral("edSlevaPrirazka") << QStringLiteral("-5,5")
        << QStringLiteral("Pole „Sleva / přirážka“ musí obsahovat celé číslo Kč od -999 do 999 "
                          "(sleva se zadává se znaménkem minus).");
    QTest::newRow("negative rentals")
        << QStringLiteral("EdZapujcek") << QStringLiteral("-1")
        << QStringLiteral("Pole „Zápůjček“ musí obsahovat celé číslo od 0 do 999999.");
    QTest::newRow("revenue with three decimals")
        << QStringLiteral("EdTrzba") << QStringLiteral("1,005")
        << QStringLiteral("Částka v poli „Tržba“ smí mít nejvýše dvě desetinná místa.");
}

// A value stored before the rules (an old foreign postcode) does not block a change of another
// field; the rule applies once the field is typed into.
void TestFormZakaznici::untouchedStoredValueIsNotChecked() {
    Windows w;
    TFormZakaznici& form = w.form;
    {
        // The row is posted through the table because the form would refuse this postcode. The
        // birth number fails the checksum as well (8551011234 leaves a remainder of 4 when divided
        // by 11), so the first save also shows that an untouched number raises no question.
        Table& t = *w.fx.dm->tabZakaznici;
        t.insert();
        // The first entry spells out std::pair so that the element type can be deduced; the others
        // may then be plain brace lists. The values contain Czech letters, hence fromUtf8.
        for (const auto& [f, v] : {std::pair{"Jmeno", "Eva"},
                                   {"Prijmeni", "Malá"},
                                   {"Rodne_c", "855101/1234"},
                                   {"Cislo_OP", "X1"},
                                   {"Ulice_CP", "Hlavní 1"},
                                   {"Obec", "Wien"},
                                   {"PSC", "A-1010"}})
            t.field(QString::fromLatin1(f)).setAsString(QString::fromUtf8(v));
        t.post();
    }
    form.show();
    // The row was posted before the window was shown, so the scroll handler is called directly to
    // bring the current record into the edits.
    form.tabZakazniciAfterScroll();
    QCOMPARE(form.EdPSC->text(), QStringLiteral("A-1010"));
    QTest::keyClicks(form.EdObec->edit(), QStringLiteral(" 1"));
    form.tlNove->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QCOMPARE(w.fx.dm->tabZakaznici->field(QStringLiteral("Obec")).asString(),
             QStringLiteral("Wien 1"));
    form.EdPSC->setText(QStringLiteral("A-1020"));
    // After the successful save above, a key press puts the record back into editing, so that
    // tlNove saves and does not start a new customer. The town is acceptable; the refusal must
    // come from the postcode.
    QTest::keyClicks(form.EdObec->edit(), QStringLiteral("0"));
    w.fx.dialogs.expectMessageContaining(MessageKind::Error, QStringLiteral("Pole „PSČ“"));
    form.tlNove->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QCOMPARE(w.fx.dm->tabZakaznici->field(QStringLiteral("PSC")).asString(),
             QStringLiteral("A-1010"));
}

void TestFormZakaznici::refusedInputStoresNothing() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Windows w;
    TFormZakaznici& form = w.form;
    form.show();
    form.tlNove->click();
    typeCustomer(form, QStringLiteral("Novák"), kValidBirthNumber);
    // Done after typeCustomer, which would otherwise overwrite the bad town or postcode with a
    // valid one.
    form.findChild<TKVBLabelEdit*>(control)->setText(text);
    w.fx.dialogs.expectMessage(MessageKind::Error, message);
    form.tlNove->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QVERIFY(stored(w.fx).isEmpty());
    // A refusal must not throw the input away: the form stays in the new record and the surname is
    // still in its edit.
    QVERIFY(form.mode().isNew());
    QCOMPARE(form.EdPrijmeni->text(), QStringLiteral("Novák"));
}

void TestFormZakaznici::companyLink() {
    Windows w;
    const qint64 stavby = addCompany(w.fx, QStringLiteral("Stavby s.r.o."));
    TFormZakaznici& form = w.form;
    form.show();
    form.tlNove->click();
    typeCustomer(form, QStringLiteral("Novák"), kValidBirthNumber);
    w.fx.dm->tabFirmy->first();
    // The company window opens as a modal chooser and gives back the company the table stands on,
    // here the only one.
    w.fx.dialogs.expectModal(QStringLiteral("FormFirmy"));
    form.SpeedButton1->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QCOMPARE(form.EdIDFirmy->text(), QString::number(stavby));
    form.tlNove->click();
    Table& t = *w.fx.dm->tabZakaznici;
    QCOMPARE(t.field(QStringLiteral("ID_firmy")).asInteger(), stavby);

    // "..." shows the linked company on its detail page.
    addCompany(w.fx, QStringLiteral("Jiná a.s."));
    form.SpeedButton2->click();
    QVERIFY(w.firmy.isVisible());
    QCOMPARE(w.firmy.PageControl1->currentWidget(), w.firmy.TabDetail);
    QCOMPARE(w.firmy.EdNazevFirmy->text(), QStringLiteral("Stavby s.r.o."));
    w.firmy.hide();

    // The company deleted: "..." says so, a click into the grid cell stays silent.
    w.fx.dm->tabFirmy->remove();
    w.fx.dialogs.expectMessage(
        MessageKind::Error,
        QStringLiteral("Firma nebyla nalezena v tabulce, zřejmě byla odstraněna!"));
    form.SpeedButton2->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    const int column =
        form.GridZakaznici->tableModel()->fieldNames().indexOf(QStringLiteral("ID_firmy"));
    emit form.GridZakaznici->cellClicked(column, QStringLiteral("ID_firmy"));
    QVERIFY(!w.firmy.isVisible());

    form.SpeedButton3->click();
    QVERIFY(form.EdIDFirmy->text().isEmpty());
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    form.tlNove->click();
    // Clearing the link must store null, not 0 or the old ID.
    QVERIFY(t.field(QStringLiteral("ID_firmy")).isNull());
}

void TestFormZakaznici::markingAndGridColours() {
    Windows w;
    TFormZakaznici& form = w.form;
    TableModel* model = form.GridZakaznici->tableModel();
    // The tester checks the model's consistency whenever it signals a change, so it is created
    // before the first customer is inserted and stays attached until the end of the test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    form.show();
    form.tlNove->click();
    typeCustomer(form, QStringLiteral("Novák"), kValidBirthNumber);
    QCOMPARE(form.LabOznacen->text(), QStringLiteral("Zákazník neoznačen..."));
    form.LabOznacen->clicked();
    QCOMPARE(form.LabOznacen->text(), QStringLiteral("Označený zákazník!!"));
    form.tlNove->click();
    QVERIFY(w.fx.dm->tabZakaznici->field(QStringLiteral("Oznacen")).asBoolean());
    QCOMPARE(model->rowCount(), 1);
    const int jmeno = model->fieldNames().indexOf(QStringLiteral("Jmeno"));
    const int firma = model->fieldNames().indexOf(QStringLiteral("ID_firmy"));
    QCOMPARE(model->index(0, jmeno).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(model->index(0, jmeno).data(Qt::FontRole).value<QFont>().bold());
    // The customer has no company, so this background does not depend on a link being set.
    QCOMPARE(model->index(0, firma).data(Qt::BackgroundRole).value<QColor>(),
             QColor(255, 255, 128));
    // Unmarked again: black, normal weight.
    form.LabOznacenClick();
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    form.tlNove->click();
    QCOMPARE(model->index(0, jmeno).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QVERIFY(!model->index(0, jmeno).data(Qt::FontRole).value<QFont>().bold());
}

// Expected addresses are listed mail first, as the test clicks that button first. The rows cover a
// leading space that is trimmed, a missing scheme that is added, a mail text without @ that opens
// nothing, and a web field of spaces only. In the second row "Http" must be recognised as a scheme
// despite its capital; QUrl then writes it in lower case.
void TestFormZakaznici::emailAndWeb_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("both") << QStringLiteral(" jan@novak.cz") << QStringLiteral("www.novak.cz")
                          << QStringList{QStringLiteral("mailto:jan@novak.cz"),
                                         QStringLiteral("http://www.novak.cz")};
    QTest::newRow("no @, scheme given")
        << QStringLiteral("novak.cz") << QStringLiteral("Http://novak.cz/a")
        << QStringList{QStringLiteral("http://novak.cz/a")};
    QTest::newRow("empty") << QString() << QStringLiteral("  ") << QStringList{};
}

void TestFormZakaznici::emailAndWeb() {
    QFETCH(QString, email);
    QFETCH(QString, web);
    QFETCH(QStringList, opened);
    Windows w;
    w.form.show();
    // The buttons work from the texts in the edits, so no customer has to be saved first.
    w.form.edEmail->setText(email);
    w.form.EdWWW->setText(web);
    w.form.tlEmail->click();
    w.form.tlWWW->click();
    QStringList got;
    for (const QUrl& u : w.opened)
        got << u.toString();
    QCOMPARE(got, opened);
}

void TestFormZakaznici::deleteAsksTwice() {
    Windows w;
    TFormZakaznici& form = w.form;
    form.show();
    form.tlNove->click();
    // The spaces around the surname must be gone in the question, which has a single space between
    // the names and none before the closing quote.
    typeCustomer(form, QStringLiteral(" Novák "), kValidBirthNumber);
    form.tlNove->click();
    const QString first = QStringLiteral("Opravdu vymazat \"Jan Novák\" ze seznamu?");
    const QString second = QStringLiteral(
        "POZOR!! VYMAZÁNÍ ZÁKAZNÍKA ZNEMOŽNÍ TISK KOPIÍ JEMU DŘÍVE VYSTAVENÝCH DOKLADŮ "
        "(SMLOUVA/FAKTURA)!!!\nOpravdu nenávratně vymazat zákazníka z tabulky?");
    w.fx.dialogs.expectMessage(MessageKind::Warning, first, Ok);
    w.fx.dialogs.expectMessage(MessageKind::Warning, second, Cancel);
    // Both questions must be answered Ok for the row to go. This round cancels the second one and
    // the customer stays; the next round confirms both, using the other delete button.
    form.TlOdstr1->click();
    QCOMPARE(stored(w.fx).size(), 1);
    w.fx.dialogs.expectMessage(MessageKind::Warning, first, Ok);
    w.fx.dialogs.expectMessage(MessageKind::Warning, second, Ok);
    form.tlZrusZbozi->click();
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QVERIFY(stored(w.fx).isEmpty());
}

// The index name is not always the column name: Cislo_OP sorts by OP and Rodne_c by RC. Titul has
// no index of its own here and leaves the table in natural order.
void TestFormZakaznici::sortingByTitle_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("index");
    QTest::newRow("Jmeno") << QStringLiteral("Jmeno") << QStringLiteral("Jmeno");
    QTest::newRow("Prijmeni") << QStringLiteral("Prijmeni") << QStringLiteral("Prijmeni");
    QTest::newRow("Cislo_OP") << QStringLiteral("Cislo_OP") << QStringLiteral("OP");
    QTest::newRow("Rodne_c") << QStringLiteral("Rodne_c") << QStringLiteral("RC");
    QTest::newRow("Titul: natural order") << QStringLiteral("Titul") << QString();
}

void TestFormZakaznici::sortingByTitle() {
    QFETCH(QString, column);
    QFETCH(QString, index);
    Windows w;
    w.form.show();
    // Emitting the header signal stands in for a mouse click, which would depend on column widths
    // and scrolling. The position in fieldNames() serves as the section number.
    emit w.form.GridZakaznici->horizontalHeader()->sectionClicked(
        w.form.GridZakaznici->tableModel()->fieldNames().indexOf(column));
    QCOMPARE(w.fx.dm->tabZakaznici->indexName(), index);
}

void TestFormZakaznici::chooserTakesTheCurrentCustomer() {
    Windows w;
    TFormZakaznici& form = w.form;
    // An empty register gives no customer.
    w.fx.dialogs.expectModal(QStringLiteral("FormZakaznici"));
    QVERIFY(!form.chooseCustomer());
    for (const QString& surname : {QStringLiteral("Adam"), QStringLiteral("Bílý")}) {
        form.tlNove->click();
        // Both customers get the same birth number, and the second save still goes through, so the
        // number does not have to be unique.
        typeCustomer(form, surname, kValidBirthNumber);
        form.tlNove->click();
    }
    form.show();
    Table& t = *w.fx.dm->tabZakaznici;
    t.last();
    const qint64 id = t.field(QStringLiteral("ID")).asInteger();
    w.fx.dialogs.expectModal(QStringLiteral("FormZakaznici"));
    // The chosen ID comes from the row the table stands on, so last() above decides the result.
    // The window was visible beforehand and must be hidden once the choice is made.
    QCOMPARE(form.chooseCustomer(), std::optional<qint64>(id));
    QVERIFY2(w.fx.problems().isEmpty(), qPrintable(w.fx.problems()));
    QVERIFY(!form.isVisible());
    QCOMPARE(t.field(QStringLiteral("Prijmeni")).asString(), QStringLiteral("Bílý"));
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file, and its name has to follow the
// name of that file.
QTEST_MAIN(TestFormZakaznici)
#include "test_formzakaznici.moc"
