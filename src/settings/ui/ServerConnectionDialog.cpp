/*
 * Builds and runs the dialog that picks between the embedded database and a PostgreSQL server for
 * one program directory. An empty connection string stands for the embedded database throughout:
 * load reads it that way, connectionText returns it and tlUlozitClick stores it. load fills the
 * fields from the stored setting, syncEnabled follows the check box, and both the test and the
 * save build their string with connectionText. The save goes through tryConnection first, so a
 * server setting is stored only after a connection to it has succeeded.
 */
#include "settings/ui/ServerConnectionDialog.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/ErrorReport.h"
#include "data/Database.h"
#include "data/ServerSetting.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {
// The widgets start without a parent; they pass to the dialog when the finished form is added to
// its layout, so nothing here deletes them.
QLineEdit* addField(QFormLayout* form, const QString& label, const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    auto* caption = new QLabel(label);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

QPushButton* addButton(QHBoxLayout* row, const QString& text, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // The text is copied because remove changes the string in place; "&Uložit" is announced as
    // "Uložit", without the shortcut mark.
    b->setAccessibleName(QString(text).remove(u'&'));
    row->addWidget(b);
    return b;
}
} // namespace

ServerConnectionDialog::ServerConnectionDialog(QString programDir, Dialogs& dialogs,
                                               QWidget* parent)
    : QDialog(parent), m_programDir(std::move(programDir)), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("ServerConnectionDialog"));
    setWindowTitle(QStringLiteral("Nastavení databázového serveru"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    cbVestavena = new QCheckBox(QStringLiteral("Vestavěná databáze (jedno pracoviště)"));
    cbVestavena->setObjectName(QStringLiteral("cbVestavena"));
    cbVestavena->setAccessibleName(cbVestavena->text());
    layout->addWidget(cbVestavena);
    auto* form = new QFormLayout;
    edServer = addField(form, QStringLiteral("Server:"), QStringLiteral("edServer"));
    edPort = addField(form, QStringLiteral("Port:"), QStringLiteral("edPort"));
    edPort->setValidator(new QIntValidator(1, 65535, edPort));
    // The placeholder is only displayed. With nothing typed, text() stays empty and connectionText
    // passes an empty port on, not 5432.
    edPort->setPlaceholderText(QStringLiteral("5432"));
    edDatabaze = addField(form, QStringLiteral("Databáze:"), QStringLiteral("edDatabaze"));
    edUzivatel = addField(form, QStringLiteral("Uživatel:"), QStringLiteral("edUzivatel"));
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("Heslo program neukládá: patří do souboru ~/.pgpass "
                                           "uživatele tohoto počítače."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    tlVyzkouset = addButton(buttons, QStringLiteral("&Vyzkoušet"), QStringLiteral("tlVyzkouset"));
    tlUlozit = addButton(buttons, QStringLiteral("&Uložit"), QStringLiteral("tlUlozit"));
    tlStorno = addButton(buttons, QStringLiteral("&Storno"), QStringLiteral("tlStorno"));
    layout->addLayout(buttons);
    tlUlozit->setDefault(true);
    connect(cbVestavena, &QCheckBox::toggled, this, &ServerConnectionDialog::syncEnabled);
    connect(tlVyzkouset, &QPushButton::clicked, this, &ServerConnectionDialog::tlVyzkousetClick);
    connect(tlUlozit, &QPushButton::clicked, this, &ServerConnectionDialog::tlUlozitClick);
    connect(tlStorno, &QPushButton::clicked, this, &QDialog::reject);
    // Must come last: load writes to every field and switches the test button, so all of them have
    // to exist by now.
    load();
}

void ServerConnectionDialog::load() {
    const QString text = serverConnection(m_programDir);
    // Stays default-constructed when the setting is empty or does not parse, which leaves the
    // fields blank apart from the database name.
    ServerConnection c;
    if (!text.isEmpty()) {
        try {
            c = ServerConnection::parse(text);
        } catch (const Error&) {
            // A hand-edited setting that does not parse is shown empty and replaced on save.
        }
    }
    // Decided by the stored text and not by the parse result, so an unreadable setting still opens
    // in server mode.
    cbVestavena->setChecked(text.isEmpty());
    edServer->setText(c.host);
    edPort->setText(c.port);
    edDatabaze->setText(c.dbname.isEmpty() ? QStringLiteral("vrn") : c.dbname);
    edUzivatel->setText(c.user);
    // Called directly because toggled fires only on a change: a new box is already unchecked, so
    // setChecked(false) for a server setting emits nothing.
    syncEnabled();
}

void ServerConnectionDialog::syncEnabled() {
    const bool server = !cbVestavena->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(edServer), static_cast<QWidget*>(edPort),
                       static_cast<QWidget*>(edDatabaze), static_cast<QWidget*>(edUzivatel),
                       static_cast<QWidget*>(tlVyzkouset)})
        w->setEnabled(server);
}

QString ServerConnectionDialog::connectionText() const {
    if (cbVestavena->isChecked())
        return {};
    ServerConnection c;
    c.host = edServer->text().trimmed();
    c.port = edPort->text().trimmed();
    c.dbname = edDatabaze->text().trimmed();
    c.user = edUzivatel->text().trimmed();
    return c.toString();
}

bool ServerConnectionDialog::tryConnection(const QString& connection) {
    try {
        // Parsed only for the exception it throws, so malformed text is reported through the same
        // path as a refused connection.
        ServerConnection::parse(connection);
        // MustExist: trying never creates anything on the server.
        Database probe(Database::ServerTag{}, connection, Database::OpenMode::MustExist);
        return true;
    } catch (const Error& e) {
        // The log gets the message and the detail, the user only the message.
        appendErrorLog(m_programDir, e.message() + u'\n' + e.detail());
        m_dialogs.message(MessageKind::Error, e.message(), Ok);
        return false;
    }
}

void ServerConnectionDialog::tlVyzkousetClick() {
    if (tryConnection(connectionText()))
        m_dialogs.message(MessageKind::Information,
                          QStringLiteral("Spojení s databázovým serverem funguje."), Ok);
}

// The dialog closes as accepted only once the setting is stored. A failed trial or a failed write
// returns early and leaves the typed values on screen; the embedded choice has no server to try
// and goes straight to the write.
void ServerConnectionDialog::tlUlozitClick() {
    const QString text = connectionText();
    if (!text.isEmpty() && !tryConnection(text))
        return;
    try {
        saveServerConnection(m_programDir, text);
    } catch (const Error& e) {
        m_dialogs.message(MessageKind::Error, e.message(), Ok);
        return;
    }
    accept();
}

} // namespace vrn
