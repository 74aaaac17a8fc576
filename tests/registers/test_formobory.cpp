/*
 * Checks the register of fields of activity, whose names are typed into an input dialog and not
 * into the window. Answers are queued in the order in which the form will ask for them; then comes
 * the click, and then a look at the table or at the returned choice. Rows prepared in advance go
 * through fx.dm->tabObory, the table the form itself uses, so they and the form share one current
 * row.
 */
#include "access/Fixture.h"

#include "app/ui/AppRecordTools.h"
#include "registers/ui/FormObory.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QToolButton>

using namespace vrn;

namespace {

void addField(Fixture& fx, const QString& popis) {
    Table& t = *fx.dm->tabObory;
    t.insert();
    t.field(QStringLiteral("Popis")).setAsString(popis);
    t.post();
}

// The stored fields of activity in their order, read without moving the window's table.
QStringList fields(Fixture& fx) {
    // The definition is named Kategorie, but it is the same table that the data module offers as
    // tabObory.
    Table t(*fx.dm->database(), *findTableDef(QStringLiteral("Kategorie")));
    t.setIndexName(QStringLiteral("Nazev"));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(QStringLiteral("Popis")).asString();
    return out;
}

const QString kPrompt = QStringLiteral("Zadejte popis nového oboru:");

} // namespace

class TestFormObory : public QObject {
    Q_OBJECT
private slots:
    void newFieldOfActivity();
    void tooLongIsOfferedAgainCut();
    void renameAndItsCancel();
    void navigatorMovesAndChooserTakesTheCurrent();
};

void TestFormObory::newFieldOfActivity() {
    Fixture fx;
    addField(fx, QStringLiteral("Stavebnictví"));
    TFormObory form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    QCOMPARE(form.accessibleName(), QStringLiteral("Obory působnosti firem..."));
    // The blanks around the answer are dropped before it is stored, as the list at the end shows.
    fx.dialogs.expectInput(kPrompt, QStringLiteral("  Zemědělství "));
    form.tlNovyUzivatel->click();
    // Cancel and an empty answer add nothing.
    fx.dialogs.expectInput(kPrompt, QStringLiteral("Doprava"), false);
    form.tlNovyUzivatel->click();
    fx.dialogs.expectInput(kPrompt, QStringLiteral("   "));
    form.tlNovyUzivatel->click();
    // The register orders without regard to case, so this is the same field.
    fx.dialogs.expectInput(kPrompt, QStringLiteral("STAVEBNICTVÍ"));
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Kategorie s tímto názvem již existuje!"));
    form.tlNovyUzivatel->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fields(fx), QStringList({"Stavebnictví", "Zemědělství"}));
}

void TestFormObory::tooLongIsOfferedAgainCut() {
    Fixture fx;
    TFormObory form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    const QString thirty = QStringLiteral("Výroba a opravy strojů, náčiní"); // 30 characters
    QCOMPARE(thirty.size(), 30);
    fx.dialogs.expectInput(kPrompt, thirty + QStringLiteral("x"));
    fx.dialogs.expectMessage(MessageKind::Error,
                             QStringLiteral("Je třeba zadat maximálně 30 znaků!"));
    fx.dialogs.expectInput(kPrompt, thirty);
    // One click covers the whole exchange: 31 characters are refused, the dialog comes again, and
    // 30 are accepted.
    form.tlNovyUzivatel->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fields(fx), QStringList({thirty}));
}

void TestFormObory::renameAndItsCancel() {
    Fixture fx;
    addField(fx, QStringLiteral("Doprava"));
    TFormObory form(*fx.dm, fx.dialogs, nullptr, nullptr);
    form.show();
    // A cancelled rename is not silent: it brings an error message, while a cancelled new field
    // brings none.
    fx.dialogs.expectInput(QStringLiteral("Nový název oboru:"), QStringLiteral("x"), false);
    fx.dialogs.expectMessage(MessageKind::Error, QStringLiteral("Popis nelze změnit!"));
    form.Button1->click();
    fx.dialogs.expectInput(QStringLiteral("Nový název oboru:"), QStringLiteral("Silniční doprava"));
    form.Button1->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fields(fx), QStringList({"Silniční doprava"}));
}

void TestFormObory::navigatorMovesAndChooserTakesTheCurrent() {
    Fixture fx;
    for (const char* f : {"Čalounictví", "Cukrářství", "Chemie"})
        addField(fx, QString::fromUtf8(f));
    AppWindows windows;
    AppRecordTools tools(windows, fx.dialogs);
    auto* form = new TFormObory(*fx.dm, fx.dialogs, nullptr, &tools);
    // Owns the parentless form and, being declared last, deletes it before the tools it refers to.
    const std::unique_ptr<TFormObory> owner(form);
    windows.add(form);
    QAbstractItemModelTester tester(form->GridObory->tableModel());
    Table& t = *fx.dm->tabObory;
    // Czech order puts C before Č and treats Ch as a letter of its own after H, hence Cukrářství,
    // Čalounictví, Chemie. An order by character codes would start with Chemie.
    t.first();
    QCOMPARE(t.field(QStringLiteral("Popis")).asString(), QStringLiteral("Cukrářství"));
    form->DBNavigator1->btnNext->click();
    QCOMPARE(t.field(QStringLiteral("Popis")).asString(), QStringLiteral("Čalounictví"));
    form->DBNavigator1->btnLast->click();
    QCOMPARE(t.field(QStringLiteral("Popis")).asString(), QStringLiteral("Chemie"));
    // The chooser has no cancel: whatever is current when it closes is the choice.
    fx.dialogs.expectModal(QStringLiteral("FormObory"), 0);
    // The value passed in differs from the register in case and still finds its row; what comes
    // back is the stored spelling.
    QCOMPARE(tools.chooseField(QStringLiteral("čalounictví")),
             std::optional<QString>(QStringLiteral("Čalounictví")));
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

QTEST_MAIN(TestFormObory)
#include "test_formobory.moc"
