#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vrn {

class BuiltinPasswords;
class DBGrid;
class DBNavigator;
class Dialogs;
class IniFile;
class Table;
class TDM;
class TKVBLabelEdit;

// The users window: the users with their rights levels, edited in the fields below the grid.
// Passwords are stored as hashes; the password field stays empty unless a new one is typed.
class TFormUzivatele : public QWidget {
    Q_OBJECT
public:
    TFormUzivatele(TDM& dm, Dialogs& dialogs, IniFile* setup, QWidget* parent = nullptr);
    ~TFormUzivatele() override;

    DBGrid* GridUzivatele = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    TKVBLabelEdit* EdJmeno = nullptr;
    TKVBLabelEdit* EdPrijmeni = nullptr;
    TKVBLabelEdit* EdLogin = nullptr;
    TKVBLabelEdit* EdHeslo = nullptr;
    QLabel* labPrava = nullptr;
    QLineEdit* edPrava = nullptr;
    QPushButton* tlNovyUzivatel = nullptr;
    QPushButton* tlOdstranUzivatele = nullptr;
    QPushButton* tlUlozZmeny = nullptr;
    QPushButton* tlZavrit = nullptr;
    // Gives the locked service account its first password; only at the administrator's level.
    QPushButton* tlHesloKVB = nullptr;

    // Set by the start-up: the built-in passwords and the logged-in user's rights level.
    BuiltinPasswords* builtin = nullptr;
    std::function<int()> currentLevel;
    // Asks for the new password twice; replaceable by tests.
    std::function<bool(const QString& account, QString& first, QString& second)> askNewPassword;

    bool newUserMode() const { return m_newUser; }

    // Copies the current user into the fields (the data module's after-scroll of the users).
    void UzivateleAfterScroll(Table& table);

public slots:
    void tlNovyUzivatelClick();
    void tlUlozZmenyClick();
    void tlOdstranUzivateleClick();
    void tlHesloKVBClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fieldChanged();
    // The table has no user: empty fields, nothing to save or delete.
    void showNoUser();
    void EdPrijmeniKeyPress();

    TDM& m_dm;
    Dialogs& m_dialogs;
    IniFile* m_setup;
    bool m_newUser = false;
    bool m_storingNewUser = false;
};

} // namespace vrn
