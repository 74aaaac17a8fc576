/*
 * Edits the users table through fields that mirror its current record. When the current record
 * changes, the data module's hook copies it into the fields, and a change in a field enables
 * saving. m_newUser decides whether saving inserts a record or edits the current one, while
 * m_storingNewUser keeps the hook from overwriting typed text during an insert. The constructor
 * installs the hook and the destructor takes it away, so the data module must outlive the window.
 * A separate button gives the built-in service account its first password, without touching the
 * table.
 */
#include "access/ui/FormUzivatele.h"

#include "access/Login.h"
#include "access/Passwords.h"
#include "access/ui/ApplyRights.h"
#include "access/ui/FormLogin.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/LabelEdit.h"
#include "widgets/WindowPlacementUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace vrn {

namespace {
// The constructor reads the window placement from this section and the destructor writes it back,
// so changing the text loses placements already saved.
const QString kSection = QStringLiteral("Nastavení uživatelů");

// The shared label width makes the inputs of these fields start in one column; the rights row in
// the constructor is aligned to the same width.
TKVBLabelEdit* labelled(QWidget* parent, const char* name, const QString& caption, int limit) {
    auto* e = new TKVBLabelEdit(caption, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLabelWidth(130);
    e->setMaxLength(limit);
    return e;
}
} // namespace

// The setup may be null, in which case the placement is neither restored nor saved.
TFormUzivatele::TFormUzivatele(TDM& dm, Dialogs& dialogs, IniFile* setup, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dm(dm), m_dialogs(dialogs), m_setup(setup) {
    setObjectName(QStringLiteral("FormUzivatele"));
    setWindowTitle(QStringLiteral("Nastavení uživatelů"));
    setToolTip(QStringLiteral("Seznam uživatelů programu"));
    Table& users = *dm.tabUzivatele;

    auto* layout = new QVBoxLayout(this);
    GridUzivatele = new DBGrid(users,
                               {{QStringLiteral("Jmeno"), {}},
                                {QStringLiteral("Prijmeni"), {}},
                                {QStringLiteral("Login"), {}},
                                {QStringLiteral("Prava"), {}}},
                               dm.ProgramDir + QStringLiteral("GridUzivatele.nas"), this);
    GridUzivatele->setObjectName(QStringLiteral("GridUzivatele"));
    layout->addWidget(GridUzivatele, 1);
    DBNavigator1 = new DBNavigator(users, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    auto* fields = new QGridLayout;
    EdJmeno = labelled(this, "EdJmeno", QStringLiteral("Jméno:"), 20);
    EdPrijmeni = labelled(this, "EdPrijmeni", QStringLiteral("Příjmení:"), 30);
    EdLogin = labelled(this, "EdLogin", QStringLiteral("Přihlašovací jméno:"), 20);
    EdHeslo = labelled(this, "EdHeslo", QStringLiteral("Heslo:"), 15);
    EdHeslo->setPasswordChar(QLatin1Char('X'));
    labPrava = new QLabel(QStringLiteral("Práva:"), this);
    edPrava = makeDigitsField(3, this);
    edPrava->setObjectName(QStringLiteral("edPrava"));
    labPrava->setBuddy(edPrava);
    fields->addWidget(EdJmeno, 0, 0, 1, 2);
    fields->addWidget(EdPrijmeni, 1, 0, 1, 2);
    fields->addWidget(EdLogin, 2, 0, 1, 2);
    fields->addWidget(EdHeslo, 3, 0, 1, 2);
    auto* pravaRow = new QHBoxLayout;
    pravaRow->setSpacing(0);
    // The rights level has a plain label and input, so its label gets the width of a labelled
    // field's label plus its gap. The row's zero spacing adds nothing to that, and the inputs line
    // up.
    labPrava->setFixedWidth(EdJmeno->labelWidth() + EdJmeno->gap());
    pravaRow->addWidget(labPrava);
    pravaRow->addWidget(edPrava);
    pravaRow->addStretch(1);
    fields->addLayout(pravaRow, 4, 0, 1, 2);
    layout->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    // Adds the button to the row as it creates it, so the order of the calls below is the order
    // from left to right.
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    tlNovyUzivatel = button("tlNovyUzivatel", QStringLiteral("Nový uživatel"),
                            QStringLiteral("Přidání uživatele do seznamu"));
    tlOdstranUzivatele = button("tlOdstranUzivatele", QStringLiteral("Odstranit uživatele"),
                                QStringLiteral("Odstranit uživatele ze seznamu"));
    tlUlozZmeny = button("tlUlozZmeny", QStringLiteral("Uložit změny"),
                         QStringLiteral("Uložit změny v seznamu uživatelů"));
    // No hint: not a permission row, the click itself checks the level.
    tlHesloKVB = button("tlHesloKVB", QStringLiteral("Heslo účtu KVB..."), QString());
    // The stretch takes the spare width and pushes the closing button, added after it, to the
    // right edge.
    buttons->addStretch(1);
    tlZavrit =
        button("tlZavrit", QStringLiteral("Zavřít"), QStringLiteral("Uzavření seznamu uživatelů"));
    tlUlozZmeny->setEnabled(false);
    layout->addLayout(buttons);

    for (TKVBLabelEdit* e : {EdJmeno, EdPrijmeni, EdLogin, EdHeslo})
        connect(e, &TKVBLabelEdit::changed, this, &TFormUzivatele::fieldChanged);
    connect(edPrava, &QLineEdit::textChanged, this, &TFormUzivatele::fieldChanged);
    connect(EdPrijmeni, &TKVBLabelEdit::keyPressed, this, &TFormUzivatele::EdPrijmeniKeyPress);
    connect(tlNovyUzivatel, &QPushButton::clicked, this, &TFormUzivatele::tlNovyUzivatelClick);
    connect(tlOdstranUzivatele, &QPushButton::clicked, this,
            &TFormUzivatele::tlOdstranUzivateleClick);
    connect(tlUlozZmeny, &QPushButton::clicked, this, &TFormUzivatele::tlUlozZmenyClick);
    connect(tlHesloKVB, &QPushButton::clicked, this, &TFormUzivatele::tlHesloKVBClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
    askNewPassword = [this](const QString& account, QString& first, QString& second) {
        return askNewBuiltinPassword(m_dialogs, this, account, first, second);
    };

    // The default size and the centring come first, so that a saved placement has the last word.
    resizeToContents(this, QSize(560, 460));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
    // Installed last, because the handler uses the fields and buttons created above. The lambda
    // holds this window's address, so the hook must not outlive the window.
    m_dm.usersWindowAfterScroll = [this](Table& t) { UzivateleAfterScroll(t); };
}

// The hook goes first: the data module lives on, and its next scroll would otherwise call into a
// destroyed window.
TFormUzivatele::~TFormUzivatele() {
    m_dm.usersWindowAfterScroll = nullptr;
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

// Called by the data module's hook, by showEvent and after a new user has been stored. Besides
// filling the fields it ends new-user mode, so moving to another record drops a new user that was
// typed but not saved.
void TFormUzivatele::UzivateleAfterScroll(Table& t) {
    // While a new user is being stored, a failed post returns the table to the user that was
    // current before; the fields must keep what was typed for the next try.
    if (m_storingNewUser)
        return;
    // A bookmark of 0 means that the table has no current record.
    if (!t.isOpen() || t.bookmark() == 0) {
        showNoUser();
        return;
    }
    EdJmeno->setText(t.field(QStringLiteral("Jmeno")).asString());
    EdPrijmeni->setText(t.field(QStringLiteral("Prijmeni")).asString());
    EdLogin->setText(t.field(QStringLiteral("Login")).asString());
    // The stored value is a hash: it is never shown; an empty field keeps the password.
    EdHeslo->setText(QString());
    try {
        // Pads the level to three digits: 50 is shown as "050" and 5 as "005".
        edPrava->setText(QStringLiteral("%1").arg(t.field(QStringLiteral("Prava")).asInteger(), 3,
                                                  10, QLatin1Char('0')));
    } catch (const Error&) {
    }
    m_newUser = false;
    // Has to follow the setText calls: a changed text in edPrava emits textChanged, and
    // fieldChanged then enables saving although the user typed nothing.
    tlUlozZmeny->setEnabled(false);
    // showNoUser() disables deleting for everybody, so enabling it again has to ask the rights
    // anew instead of passing plain true.
    tlOdstranUzivatele->setEnabled(allowedByRights(tlOdstranUzivatele));
}

void TFormUzivatele::showNoUser() {
    for (TKVBLabelEdit* e : {EdJmeno, EdPrijmeni, EdLogin, EdHeslo})
        e->setText(QString());
    edPrava->setText(QString());
    // Whatever is typed next can only become a new user.
    m_newUser = true;
    // Comes after the fields are emptied, since clearing edPrava can itself enable saving through
    // fieldChanged.
    tlUlozZmeny->setEnabled(false);
    tlOdstranUzivatele->setEnabled(false);
}

// Each show fills the fields from the table again, so text typed before the window was hidden and
// not saved is replaced.
void TFormUzivatele::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Table& users = *m_dm.tabUzivatele;
    if (!users.isOpen() || users.isEmpty()) {
        // Emptying the fields first matters: tlNovyUzivatelClick() then changes the level from ""
        // to "050", which emits textChanged and enables the save button that showNoUser() has just
        // disabled.
        showNoUser();
        tlNovyUzivatelClick();
        return;
    }
    UzivateleAfterScroll(users);
}

// Reacts to changes made by code as well as by typing, so methods that fill the fields set the
// button's state afterwards.
void TFormUzivatele::fieldChanged() {
    tlUlozZmeny->setEnabled(true);
}

// Offers the first name as the login once the user types in the surname field. With "Jan" and an
// empty or blank login, the login becomes "Jan"; a login already filled in stays.
void TFormUzivatele::EdPrijmeniKeyPress() {
    if (EdLogin->text().trimmed().isEmpty() && !EdJmeno->text().isEmpty())
        EdLogin->setText(EdJmeno->text());
}

// Only prepares the fields. The table is not touched until tlUlozZmenyClick() inserts the record,
// so leaving without saving needs no cancel.
void TFormUzivatele::tlNovyUzivatelClick() {
    for (TKVBLabelEdit* e : {EdJmeno, EdPrijmeni, EdLogin, EdHeslo})
        e->setText(QString());
    edPrava->setText(QStringLiteral("050"));
    EdJmeno->setFocus();
    m_newUser = true;
}

void TFormUzivatele::tlUlozZmenyClick() {
    Table& users = *m_dm.tabUzivatele;
    const QString password = EdHeslo->text();
    // Leaves the rights level out because the two paths handle it differently: a new user's level
    // is written as text, while an edited one is parsed first so that a bad number gets its own
    // message.
    auto writeCommon = [&] {
        users.field(QStringLiteral("Jmeno")).setAsString(EdJmeno->text());
        users.field(QStringLiteral("Prijmeni")).setAsString(EdPrijmeni->text());
        users.field(QStringLiteral("Login")).setAsString(EdLogin->text());
        if (!password.isEmpty())
            users.field(QStringLiteral("Heslo")).setAsString(hashPassword(password));
    };
    if (m_newUser) {
        try {
            // The flag holds through insert() and post(), and the destructor resets it at the end
            // of the try block, even when an exception leaves it.
            const QScopedValueRollback<bool> storing(m_storingNewUser, true);
            users.insert();
            writeCommon();
            users.field(QStringLiteral("Prava")).setAsString(edPrava->text());
            users.post();
        } catch (const Error& e) {
            // A failure can also come before the table has entered the insert state, and then
            // there is no started record to cancel.
            if (users.state() == Table::State::Insert) {
                // The first guard was already undone when the exception left the try block.
                // Without a second one, a scroll caused by cancel() would replace the typed fields
                // and end new-user mode.
                const QScopedValueRollback<bool> storing(m_storingNewUser, true);
                users.cancel();
            }
            m_dialogs.error(e.message());
            return; // still a new user, fields as typed
        }
        m_dm.OpenTable(users);
        // The storing flag is off again here, so the call is not turned away by its first check;
        // it also empties the password field and disables saving.
        UzivateleAfterScroll(users); // the stored user, new-user mode off
        return;
    }
    if (users.isEmpty())
        return;
    try {
        users.edit();
        writeCommon();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    bool ok = false;
    // Read as a decimal number, so the zeros shown in front do no harm: "050" gives 50. An empty
    // field fails the conversion and ends in the message below.
    const int level = edPrava->text().trimmed().toInt(&ok);
    if (!ok) {
        m_dialogs.error(QStringLiteral("Nesprávná hodnota práv!"));
        edPrava->setFocus();
        return; // the record stays in edit state
    }
    try {
        users.field(QStringLiteral("Prava")).setValue(level);
        users.post();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    m_dm.OpenTable(users);
    tlUlozZmeny->setEnabled(false);
    m_newUser = false;
}

void TFormUzivatele::tlOdstranUzivateleClick() {
    Table& users = *m_dm.tabUzivatele;
    if (!users.isOpen() || users.isEmpty())
        return;
    // The question names the record stored in the table, not the text in the fields: with "Jan"
    // stored and "Jana" typed but unsaved, it asks about "Jan".
    const QString question =
        QStringLiteral("Opravdu chcete odstranit uživatele \"") +
        users.field(QStringLiteral("Jmeno")).asString().trimmed() + QLatin1Char(' ') +
        users.field(QStringLiteral("Prijmeni")).asString().trimmed() + QStringLiteral("\"?");
    // Any answer other than Ok, closing the question included, leaves the user in place.
    if (m_dialogs.confirm(question, Ok | Cancel) != Ok)
        return;
    users.remove();
}

// The checks run from the cheapest to the dialog: no password store, too low a level, a password
// already set. The user is asked to type only when the result can be used.
void TFormUzivatele::tlHesloKVBClick() {
    if (!builtin)
        return;
    // The level is asked for at each click rather than kept, and it counts as 0 when no source has
    // been set.
    const int level = currentLevel ? currentLevel() : 0;
    if (level < kAdministratorLevel) {
        m_dialogs.error(QStringLiteral("Heslo účtu \"KVB\" může nastavit jen uživatel s právy "
                                       "správce (úroveň %1 a vyšší).")
                            .arg(kAdministratorLevel));
        return;
    }
    // Once set, the password is the service account's own: an administrator does not replace it.
    if (builtin->hasPassword(kServiceLogin)) {
        m_dialogs.information(QStringLiteral("Účet \"KVB\" již heslo má."));
        return;
    }
    QString first, second;
    // The callback fills both strings by reference and returns false when the user gives up, which
    // ends the action without a message.
    if (!askNewPassword || !askNewPassword(kServiceLogin, first, second))
        return;
    // Success is reported only when the storing function returns true.
    if (storeNewBuiltinPassword(m_dialogs, *builtin, kServiceLogin, first, second))
        m_dialogs.information(QStringLiteral("Heslo účtu \"KVB\" bylo nastaveno."));
}

} // namespace vrn
