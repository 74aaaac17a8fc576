#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vrn {

class Dialogs;

// Chooses the database a program directory uses: the embedded file for one workstation or a
// PostgreSQL server for several. The password is never asked for or stored: it comes from the
// user's ~/.pgpass (or PGPASSFILE) or a service file, as with every PostgreSQL client. Saving
// first tries the connection; a failure keeps the old setting.
class ServerConnectionDialog : public QDialog {
    Q_OBJECT
public:
    ServerConnectionDialog(QString programDir, Dialogs& dialogs, QWidget* parent = nullptr);

    // Fills the fields from the directory's setting.
    void load();
    // The connection string the fields describe; empty for the embedded database.
    QString connectionText() const;

    QCheckBox* cbVestavena;
    QLineEdit* edServer;
    QLineEdit* edPort;
    QLineEdit* edDatabaze;
    QLineEdit* edUzivatel;
    QPushButton* tlVyzkouset;
    QPushButton* tlUlozit;
    QPushButton* tlStorno;

public Q_SLOTS:
    void tlVyzkousetClick();
    void tlUlozitClick();

private:
    // Tries the connection; on failure tells the user with the server's words.
    bool tryConnection(const QString& connection);
    void syncEnabled();

    QString m_programDir;
    Dialogs& m_dialogs;
};

} // namespace vrn
