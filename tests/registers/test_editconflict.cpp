// Two workstations editing one customer: the window's save after a refusal never writes back
// the old value of a field its user did not touch.
#include "access/Fixture.h"
#include "registers/ScriptedRecordTools.h"

#include "registers/ui/FormZakaznici.h"
#include "widgets/AppWindows.h"
#include "widgets/LabelEdit.h"

#include <QPushButton>

using namespace vrn;

namespace {

// The whole text the refusal must show; a change of wording in the window has to be repeated here.
const QString kChanged =
    QStringLiteral("Záznam mezitím změnil jiný uživatel. Načtěte jej znovu a změnu opakujte.");

// Finds the edit box by its object name. A scenario that changes another field through either user
// needs that field added to the map, since the form is checked for both users' fields.
TKVBLabelEdit* editOf(TFormZakaznici& form, const QString& field) {
    static const QHash<QString, QString> names{
        {QStringLiteral("Telefon"), QStringLiteral("EdTelefon")},
        {QStringLiteral("Obec"), QStringLiteral("EdObec")},
        {QStringLiteral("PSC"), QStringLiteral("EdPSC")},
        {QStringLiteral("Ulice_CP"), QStringLiteral("EdUliceCP")}};
    return form.findChild<TKVBLabelEdit*>(names.value(field));
}

QString name(const QString& change) {
    return change.section(u'=', 0, 0);
}
// Takes everything after the first "=", so a value may itself contain one, and "Telefon=" gives an
// empty value.
QString value(const QString& change) {
    return change.section(u'=', 1);
}

} // namespace

class TestEditConflict : public QObject {
    Q_OBJECT
private slots:
    void repeatedSaveKeepsTheOtherUsersChanges_data();
    void repeatedSaveKeepsTheOtherUsersChanges();
};

void TestEditConflict::repeatedSaveKeepsTheOtherUsersChanges_data() {
    // Changes as "Field=value"; an empty value clears the field.
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("expected");
    // No field is changed by both users, so the first save goes through and the record ends up
    // with all three changes.
    QTest::newRow("different fields")
        << QStringList{"Telefon=777111222", "Obec=Praha"} << QStringList{"PSC=11000"} << false
        << QStringList{"Telefon=777111222", "Obec=Praha", "PSC=11000"};
    // Both users change Obec. The first save is refused, the repeated one writes Ostrava, and the
    // other user's phone and the untouched PSC stay.
    QTest::newRow("same field") << QStringList{"Telefon=777111222", "Obec=Praha"}
                                << QStringList{"Obec=Ostrava"} << true
                                << QStringList{"Telefon=777111222", "Obec=Ostrava", "PSC=60200"};
    // Brno to BRNO must count as a change of mine. A comparison ignoring case would take the field
    // as untouched and let Praha replace it.
    QTest::newRow("my change only in case")
        << QStringList{"Telefon=777111222", "Obec=Praha"} << QStringList{"Obec=BRNO"} << true
        << QStringList{"Telefon=777111222", "Obec=BRNO"};
    // The same from the other side: ignoring case would miss that Obec had changed and save
    // without a refusal.
    QTest::newRow("their change only in case")
        << QStringList{"Telefon=777111222", "Obec=BRNO"} << QStringList{"Obec=Ostrava"} << true
        << QStringList{"Telefon=777111222", "Obec=Ostrava"};
    // An emptied phone is a change too, so the repeated save must not bring back 600000000.
    QTest::newRow("a field they cleared")
        << QStringList{"Telefon=", "Obec=Praha"} << QStringList{"Obec=Ostrava"} << true
        << QStringList{"Telefon=", "Obec=Ostrava", "Ulice_CP=Hlavní 1"};
}

void TestEditConflict::repeatedSaveKeepsTheOtherUsersChanges() {
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, mine);
    QFETCH(bool, refused);
    QFETCH(QStringList, expected);
    Fixture fx;
    ScriptedRecordTools tools;
    // Declared before the form that receives its address, so it outlives the form.
    AppWindows registry;
    Table& t = *fx.dm->tabZakaznici;
    t.insert();
    // The common starting record. The scenarios' values are changes against these, and fields
    // nobody changes must still hold them at the end.
    for (const QString& c : {QStringLiteral("Jmeno=Jan"), QStringLiteral("Prijmeni=Novák"),
                             QStringLiteral("Rodne_c=850101/1233"), QStringLiteral("Cislo_OP=OP1"),
                             QStringLiteral("Ulice_CP=Hlavní 1"), QStringLiteral("Obec=Brno"),
                             QStringLiteral("PSC=60200"), QStringLiteral("Telefon=600000000")})
        t.field(name(c)).setAsString(value(c));
    t.post();
    t.first();
    TFormZakaznici form(*fx.dm, fx.dialogs, nullptr, &tools, &registry);
    form.show();
    // Proves that the form has loaded the old values before the other user saves; without that
    // order there would be no conflict to detect.
    QCOMPARE(editOf(form, QStringLiteral("Telefon"))->text(), QStringLiteral("600000000"));

    // The other workstation saves first.
    {
        // A second Database over the same directory plays the other workstation. The block closes
        // its table and connection before this user saves.
        Database other(fx.dir + QStringLiteral("DATA/"));
        // Both connections must work in the same mode, or the test would be mixing two kinds of
        // access.
        QCOMPARE(other.isServer(), fx.dm->database()->isServer());
        Table a(other, *findTableDef(QStringLiteral("Zakaznici")));
        a.open();
        a.first();
        a.edit();
        for (const QString& c : theirs)
            a.field(name(c)).setAsString(value(c));
        a.post();
    }
    for (const QString& c : mine)
        editOf(form, name(c))->setText(value(c));
    // One button serves two purposes: its caption shows whether a click saves pending changes or
    // starts a new customer. Typing must have switched it to saving before it is clicked.
    QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    if (refused) {
        fx.dialogs.expectMessage(MessageKind::Error, kChanged);
        form.tlNove->click();
        QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
        // Typed values kept, the other user's shown where this user changed nothing, the save
        // still pending.
        QStringList myFields;
        for (const QString& c : mine) {
            myFields << name(c);
            QCOMPARE(editOf(form, name(c))->text(), value(c));
        }
        // In "same field", Telefon must now show 777111222, while Obec is skipped because this
        // user typed Ostrava there.
        for (const QString& c : theirs)
            if (!myFields.contains(name(c)))
                QCOMPARE(editOf(form, name(c))->text(), value(c));
        QCOMPARE(form.tlNove->text(), QStringLiteral("Uložit změny"));
    }
    // The repeated save after a refusal, or the first one when none is expected. No message is
    // scripted for it, and nothing is retyped in between.
    form.tlNove->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The caption is back to a new customer, so no change is left pending.
    QCOMPARE(form.tlNove->text(), QStringLiteral("Nový zákazník"));

    // A separate Table reads the stored record, independent of the cursor and edit state of the
    // one the form uses.
    Table check(*fx.dm->database(), *findTableDef(QStringLiteral("Zakaznici")));
    check.open();
    check.first();
    for (const QString& c : expected)
        QCOMPARE(check.field(name(c)).asString(), value(c));
    // No scenario touches the surname, so it must come through both users' saves unchanged.
    QCOMPARE(check.field(QStringLiteral("Prijmeni")).asString(), QStringLiteral("Novák"));
}

QTEST_MAIN(TestEditConflict)
#include "test_editconflict.moc"
