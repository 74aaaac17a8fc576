/*
 * Drives the user administration window through its own widgets and checks both what it shows and
 * what ends up in the Uzivatele table. The tests build a fresh Fixture, add users where they need
 * them, show the window and then click or type. Expected messages are registered with fx.dialogs
 * before the click that raises them, and verify() or problems() settles afterwards whether they
 * came. The window works on the shared table fx.dm->tabUzivatele, so a test can look at that
 * table's state and current record directly, while users() reads through a separate Table.
 */
#include "Fixture.h"

#include "access/Login.h"
#include "access/ui/ApplyRights.h"
#include "access/ui/FormUzivatele.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "widgets/DBGrid.h"
#include "widgets/LabelEdit.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace vrn;

namespace {
// Reads the record on which the shared table currently stands, so a caller that needs a certain
// user must position the table first, as the tests do with first().
QString field(Fixture& fx, const char* name) {
    return fx.dm->tabUzivatele->field(QString::fromLatin1(name)).asString();
}

// Every stored user as "Jmeno Prijmeni Login Prava", sorted; read through a table of its own so
// that the window's table does not move.
QStringList users(Fixture& fx) {
    Table t(*fx.dm->database(), *findTableDef(QStringLiteral("Uzivatele")));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out.append(QStringLiteral("%1 %2 %3 %4")
                       .arg(t.field(QStringLiteral("Jmeno")).asString(),
                            t.field(QStringLiteral("Prijmeni")).asString(),
                            t.field(QStringLiteral("Login")).asString())
                       .arg(t.field(QStringLiteral("Prava")).asInteger()));
    // Sorting makes the result independent of the table's record order, so a list taken before an
    // insert can be extended, sorted again and compared with one taken afterwards.
    out.sort();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data only fills the rows for the slot
// of the same name without that ending, which then runs once per row.
class TestFormUzivatele : public QObject {
    Q_OBJECT
private slots:
    void emptyTableStartsANewUser();
    void surnameKeyFillsAnEmptyLogin();
    void newUserIsStoredWithAHashedPassword();
    void failedInsertKeepsNewUserMode_data();
    void failedInsertKeepsNewUserMode();
    void deletingTheLastUserEmptiesTheFields();
    void emptyTableKeepsTheRightsVerdictOnDelete();
    void editKeepsPasswordUnlessTyped();
    void badLevelLeavesRecordInEditState();
    void deleteAsksByName();
    void layoutAndPlacementAreKept();
    void servicePasswordOnlyFromAnAdministrator_data();
    void servicePasswordOnlyFromAnAdministrator();
};

// One stored user opens the window in edit mode, with level 70 padded to 070. Once that user is
// deleted, the next showing finds no record and goes into new-user mode by itself, proposing level
// 050.
void TestFormUzivatele::emptyTableStartsANewUser() {
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "x", 70);
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    QVERIFY(!form.newUserMode());
    QCOMPARE(form.EdLogin->text(), QStringLiteral("novak"));
    QCOMPARE(form.edPrava->text(), QStringLiteral("070"));
    QVERIFY(form.EdHeslo->text().isEmpty()); // the hash is never shown
    QVERIFY(!form.tlUlozZmeny->isEnabled());
    // Deleting the only user: the next showing starts a new one.
    fx.dialogs.expectMessage(MessageKind::Confirmation,
                             QStringLiteral("Opravdu chcete odstranit uživatele \"Jan Novák\"?"),
                             Ok);
    form.tlOdstranUzivatele->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The new-user mode is expected from showing the window again, not from the delete: right
    // after a delete the level field is empty and does not yet hold 050.
    form.hide();
    form.show();
    QVERIFY(form.newUserMode());
    QCOMPARE(form.edPrava->text(), QStringLiteral("050"));
    QVERIFY(form.EdJmeno->text().isEmpty());
}

// Typing into the surname copies the first name into the login, but only while the login is empty:
// Petr and then Dvorak give the login Petr, while eva2 stays. Real key clicks are sent, because
// setText would produce no key events.
void TestFormUzivatele::surnameKeyFillsAnEmptyLogin() {
    Fixture fx;
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    QTest::keyClicks(form.EdJmeno->edit(), QStringLiteral("Petr"));
    QTest::keyClicks(form.EdPrijmeni->edit(), QStringLiteral("Dvorak"));
    QCOMPARE(form.EdLogin->text(), QStringLiteral("Petr"));
    // A login typed before stays.
    form.tlNovyUzivatelClick();
    QTest::keyClicks(form.EdJmeno->edit(), QStringLiteral("Eva"));
    QTest::keyClicks(form.EdLogin->edit(), QStringLiteral("eva2"));
    QTest::keyClicks(form.EdPrijmeni->edit(), QStringLiteral("Mala"));
    QCOMPARE(form.EdLogin->text(), QStringLiteral("eva2"));
}

// With an empty table the window is in new-user mode as soon as it is shown, so no click on
// tlNovyUzivatel is needed. The level is not touched, so the proposed 050 must arrive as the
// number 50.
void TestFormUzivatele::newUserIsStoredWithAHashedPassword() {
    Fixture fx;
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    QVERIFY(form.newUserMode());
    form.EdJmeno->setText(QStringLiteral("Jan"));
    form.EdPrijmeni->setText(QStringLiteral("Novák"));
    form.EdLogin->setText(QStringLiteral("novak"));
    // The accented letter and the trailing blank must survive up to the hash. Trimming the text
    // anywhere on the way would make the verifyPassword check below fail.
    form.EdHeslo->setText(QStringLiteral("Tajné "));
    QVERIFY(form.tlUlozZmeny->isEnabled());
    form.tlUlozZmeny->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QVERIFY(!form.newUserMode());
    QVERIFY(!form.tlUlozZmeny->isEnabled());
    Table& t = *fx.dm->tabUzivatele;
    QCOMPARE(t.recordCount(), 1);
    t.first();
    QCOMPARE(field(fx, "Login"), QStringLiteral("novak"));
    QCOMPARE(t.field(QStringLiteral("Prava")).asInteger(), 50);
    // The inequality rules out that the plain text was stored; verifyPassword then proves that the
    // stored value belongs to exactly the typed text.
    QVERIFY(field(fx, "Heslo") != QStringLiteral("Tajné "));
    QVERIFY(verifyPassword(field(fx, "Heslo"), QStringLiteral("Tajné ")));
    // The field has to be empty after a save, because a text left in it would count as a new
    // password at the next save.
    QVERIFY(form.EdHeslo->text().isEmpty());
}

void TestFormUzivatele::failedInsertKeepsNewUserMode_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("empty table") << false;
    // A failed insert used to fall back onto the user that was current before.
    QTest::newRow("beside a user") << true;
}

// Provokes a refused insert by leaving out the first name. The window must keep its mode and the
// typed values, so that adding the name and saving again is enough, and the stored users may not
// change before that second save.
void TestFormUzivatele::failedInsertKeepsNewUserMode() {
    QFETCH(bool, existing);
    Fixture fx;
    // The data layer's own text for a missing first name.
    QString expected;
    Table& t = *fx.dm->tabUzivatele;
    // The same incomplete insert is made directly on the table first, so that the expected message
    // comes from the data layer itself. cancel() drops the half-made record before the window
    // starts to use the same table.
    try {
        t.insert();
        t.field(QStringLiteral("Prijmeni")).setAsString(QStringLiteral("Novák"));
        t.field(QStringLiteral("Login")).setAsString(QStringLiteral("novak"));
        t.field(QStringLiteral("Heslo")).setAsString(hashPassword(QStringLiteral("h")));
        t.field(QStringLiteral("Prava")).setAsString(QStringLiteral("050"));
        t.post();
    } catch (const Error& e) {
        expected = e.message();
        t.cancel();
    }
    // Had the post gone through, the text would be empty and the rest of the test would prove
    // nothing.
    QVERIFY(!expected.isEmpty());
    if (existing)
        fx.addUser("Eva", "Malá", "eva", "e", 70);
    // Taken after the optional user was added, so it is either empty or holds "Eva Malá eva 70".
    const QStringList before = users(fx);
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    form.tlNovyUzivatel->click();
    form.EdPrijmeni->setText(QStringLiteral("Novák"));
    form.EdLogin->setText(QStringLiteral("novak"));
    form.EdHeslo->setText(QStringLiteral("h"));
    // The level differs from the proposed 050, so a window that reset its fields after the failure
    // would be noticed.
    form.edPrava->setText(QStringLiteral("060"));
    fx.dialogs.expectMessage(MessageKind::Error, expected);
    form.tlUlozZmeny->click();
    fx.dialogs.verify();
    QVERIFY(form.newUserMode());
    QVERIFY(form.EdJmeno->text().isEmpty());
    QCOMPARE(form.EdPrijmeni->text(), QStringLiteral("Novák"));
    QCOMPARE(form.EdLogin->text(), QStringLiteral("novak"));
    QCOMPARE(form.EdHeslo->text(), QStringLiteral("h"));
    QCOMPARE(form.edPrava->text(), QStringLiteral("060"));
    // The failed insert may not stay pending: the table is back in Browse although the fields
    // still hold the typed data.
    QCOMPARE(t.state(), Table::State::Browse);
    QCOMPARE(users(fx), before);
    // Corrected, the next save inserts and leaves the other user as it was.
    form.EdJmeno->setText(QStringLiteral("Jan"));
    QVERIFY(form.tlUlozZmeny->isEnabled());
    form.tlUlozZmeny->click();
    fx.dialogs.verify();
    QVERIFY(!form.newUserMode());
    // The expected list is the old one plus the new user, with 060 read back as the number 60. It
    // is sorted again because users() returns its rows sorted.
    QStringList after = before;
    after.append(QStringLiteral("Jan Novák novak 60"));
    after.sort();
    QCOMPARE(users(fx), after);
    QCOMPARE(form.EdLogin->text(), QStringLiteral("novak"));
}

// Here the window stays open across the delete. The fields turn empty, saving and deleting are
// switched off and only a new user can be started; text typed then makes a new user without a
// click on tlNovyUzivatel.
void TestFormUzivatele::deletingTheLastUserEmptiesTheFields() {
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "x", 70);
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    QVERIFY(form.tlOdstranUzivatele->isEnabled());
    fx.dialogs.expectMessage(MessageKind::Confirmation,
                             QStringLiteral("Opravdu chcete odstranit uživatele \"Jan Novák\"?"),
                             Ok);
    form.tlOdstranUzivatele->click();
    fx.dialogs.verify();
    QCOMPARE(fx.dm->tabUzivatele->recordCount(), 0);
    for (TKVBLabelEdit* e : {form.EdJmeno, form.EdPrijmeni, form.EdLogin, form.EdHeslo})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName() + ": " + e->text()));
    QVERIFY(form.edPrava->text().isEmpty());
    QVERIFY(!form.tlUlozZmeny->isEnabled());
    QVERIFY(!form.tlOdstranUzivatele->isEnabled());
    QVERIFY(form.tlNovyUzivatel->isEnabled());
    // Typed into the empty window, the user is inserted and can be deleted again.
    form.EdJmeno->setText(QStringLiteral("Eva"));
    form.EdPrijmeni->setText(QStringLiteral("Malá"));
    form.EdLogin->setText(QStringLiteral("eva"));
    form.EdHeslo->setText(QStringLiteral("e"));
    // The level is typed as well, since the delete has left this field empty instead of proposing
    // 050.
    form.edPrava->setText(QStringLiteral("040"));
    form.tlUlozZmeny->click();
    fx.dialogs.verify();
    QCOMPARE(users(fx), QStringList{QStringLiteral("Eva Malá eva 40")});
    QVERIFY(form.tlOdstranUzivatele->isEnabled());
    QVERIFY(!form.tlUlozZmeny->isEnabled());
}

// The delete button can be disabled for two reasons, an empty table and a permission. When the
// first reason goes away, the second must still hold: deleting needs 500 here, while the rights
// are applied for level 100.
void TestFormUzivatele::emptyTableKeepsTheRightsVerdictOnDelete() {
    Fixture fx;
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    fx.setPermission(QStringLiteral("Seznam uživatelů programu"),
                     QStringLiteral("Odstranit uživatele ze seznamu"), 500);
    // The rights are applied before the window is shown, so both the showing and the later save
    // have a chance to switch the button on wrongly.
    ApplyRights({&form}, *fx.dm, 100, fx.pump);
    form.show();
    // Both reasons apply at this point, so only the check after the save can tell them apart.
    QVERIFY(!form.tlOdstranUzivatele->isEnabled());
    form.EdJmeno->setText(QStringLiteral("Eva"));
    form.EdPrijmeni->setText(QStringLiteral("Malá"));
    form.EdLogin->setText(QStringLiteral("eva"));
    form.EdHeslo->setText(QStringLiteral("e"));
    form.tlUlozZmeny->click();
    fx.dialogs.verify();
    QCOMPARE(fx.dm->tabUzivatele->recordCount(), 1);
    // A user in the table does not lift what the rights forbid.
    QVERIFY(!form.tlOdstranUzivatele->isEnabled());
}

// Saves the same user twice. With the password field empty the stored hash must still match the
// old password; with a text typed it must match the new one.
void TestFormUzivatele::editKeepsPasswordUnlessTyped() {
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "puvodni", 50);
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    form.EdPrijmeni->setText(QStringLiteral("Nováček"));
    form.edPrava->setText(QStringLiteral("999"));
    form.tlUlozZmeny->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    Table& t = *fx.dm->tabUzivatele;
    t.first();
    QCOMPARE(field(fx, "Prijmeni"), QStringLiteral("Nováček"));
    QCOMPARE(t.field(QStringLiteral("Prava")).asInteger(), 999);
    QVERIFY(verifyPassword(field(fx, "Heslo"), QStringLiteral("puvodni")));
    form.EdHeslo->setText(QStringLiteral("nove"));
    form.tlUlozZmeny->click();
    t.first();
    QVERIFY(verifyPassword(field(fx, "Heslo"), QStringLiteral("nove")));
}

// An empty level is refused with a message. The change stays open, so correcting the field and
// saving once more completes it, and 049 is stored as 49.
void TestFormUzivatele::badLevelLeavesRecordInEditState() {
    Fixture fx;
    fx.addUser("Jan", "Novák", "novak", "x", 50);
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    form.edPrava->clear();
    fx.dialogs.expectMessage(MessageKind::Error, QStringLiteral("Nesprávná hodnota práv!"));
    form.tlUlozZmeny->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // Unlike a refused insert, which goes back to Browse, a refused edit keeps the table in Edit,
    // and the save button stays enabled with it.
    QCOMPARE(fx.dm->tabUzivatele->state(), Table::State::Edit);
    QVERIFY(form.tlUlozZmeny->isEnabled());
    form.edPrava->setText(QStringLiteral("049"));
    form.tlUlozZmeny->click();
    QCOMPARE(fx.dm->tabUzivatele->state(), Table::State::Browse);
    QCOMPARE(fx.dm->tabUzivatele->field(QStringLiteral("Prava")).asInteger(), 49);
}

// The names are given with blanks around them, and the question must show them trimmed with a
// single blank between. The scripted answer is Cancel, so the user must still be there afterwards.
void TestFormUzivatele::deleteAsksByName() {
    Fixture fx;
    fx.addUser("  Jan ", " Novák  ", "novak", "x", 50);
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.show();
    fx.dialogs.expectMessage(MessageKind::Confirmation,
                             QStringLiteral("Opravdu chcete odstranit uživatele \"Jan Novák\"?"),
                             Cancel);
    form.tlOdstranUzivatele->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(fx.dm->tabUzivatele->recordCount(), 1);
}

void TestFormUzivatele::layoutAndPlacementAreKept() {
    Fixture fx;
    // Both windows get a pointer to this object, so it is declared ahead of them and outlives
    // them.
    IniFile setup(fx.dir + QStringLiteral("SETUP.INI"));
    {
        TFormUzivatele form(*fx.dm, fx.dialogs, &setup);
        form.GridUzivatele->setColumnWidth(2, 173);
        form.move(40, 50);
        form.resize(600, 500);
    }
    // The column widths lie in a file of their own in the data directory, while the window's
    // placement goes into the INI file. Both are looked for only after the block above has
    // destroyed the first window.
    QVERIFY(QFile::exists(fx.dir + QStringLiteral("GridUzivatele.nas")));
    QVERIFY(setup.hasKey(QStringLiteral("Nastavení uživatelů"), QStringLiteral("Width")));
    TFormUzivatele again(*fx.dm, fx.dialogs, &setup);
    // Tells a layout read from the file apart from a default that happens to have the same width.
    QVERIFY(again.GridUzivatele->layoutLoaded());
    QCOMPARE(again.GridUzivatele->columnWidth(2), 173);
    QCOMPARE(again.size(), QSize(600, 500));
}

// The limit lies between 99 and 100 and has no upper end: 500, above the levels of both built-in
// accounts, passes too.
void TestFormUzivatele::servicePasswordOnlyFromAnAdministrator_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("nobody logged in") << 0 << false;
    QTest::newRow("clerk") << 50 << false;
    QTest::newRow("just below the administrator") << 99 << false;
    QTest::newRow("administrator") << 100 << true;
    QTest::newRow("table user above the administrator") << 500 << true;
}

// The window learns the current level and the new password through two hooks, which are replaced
// by lambdas here. A level that is too low must be turned away before the password is asked for,
// so the counter stays 0 for 99 and reaches 1 for 100.
void TestFormUzivatele::servicePasswordOnlyFromAnAdministrator() {
    QFETCH(int, level);
    QFETCH(bool, allowed);
    Fixture fx;
    QVERIFY(fx.builtin.setPassword(kAdminLogin, QStringLiteral("spravce")));
    TFormUzivatele form(*fx.dm, fx.dialogs, nullptr);
    form.builtin = &fx.builtin;
    form.currentLevel = [level] { return level; };
    int asked = 0;
    form.askNewPassword = [&](const QString& account, QString& a, QString& b) {
        ++asked;
        if (account != kServiceLogin)
            return false;
        // The two texts are the password and its repetition, so they have to agree.
        a = b = QStringLiteral("servisni heslo");
        return true;
    };
    form.show();
    if (allowed)
        fx.dialogs.expectMessage(MessageKind::Information,
                                 QStringLiteral("Heslo účtu \"KVB\" bylo nastaveno."));
    else
        fx.dialogs.expectMessage(MessageKind::Error,
                                 QStringLiteral("Heslo účtu \"KVB\" může nastavit jen uživatel s "
                                                "právy správce (úroveň 100 a vyšší)."));
    form.tlHesloKVB->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    QCOMPARE(asked, allowed ? 1 : 0);
    QCOMPARE(fx.builtin.hasPassword(kServiceLogin), allowed);
    if (!allowed)
        return;
    // The password set in this window must also work at login, where the service account gets
    // level 101, one above the administrator's.
    LoginState s;
    QCOMPARE(checkLogin(kServiceLogin, QStringLiteral("servisni heslo"), fx.dm->tabUzivatele,
                        fx.builtin, s),
             LoginResult::Success);
    QCOMPARE(s.level, 101);
    // Once set, an administrator does not replace it.
    fx.dialogs.expectMessage(MessageKind::Information,
                             QStringLiteral("Účet \"KVB\" již heslo má."));
    form.tlHesloKVB->click();
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
    // The count is still 1, so the second click was answered by the message alone, without asking
    // for a password.
    QCOMPARE(asked, 1);
}

QTEST_MAIN(TestFormUzivatele)
#include "test_formuzivatele.moc"
