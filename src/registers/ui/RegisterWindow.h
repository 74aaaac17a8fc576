#pragma once

#include "base/Dialogs.h"
#include "data/TableModel.h"
#include "registers/RegisterRules.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace vrn {

class AppWindows;
class DBGrid;
class DBNavigator;
class Field;
class IniFile;
class RecordTools;
class Table;
class TDM;
class TKVBLabelEdit;

// The texts and names that tell one register window from another.
struct RegisterTexts {
    QString window;     // object name
    QString title;      // window title, also its accessible name
    QString hint;       // the window's permission key
    QString section;    // the SETUP.INI section of its placement
    QString list;       // caption of the list page
    QString grid;       // object name of the list's grid
    QString gridName;   // accessible name of the grid
    QString newRecord;  // caption of the "new" buttons
    QString remove;     // caption of the "delete" buttons
    QString removeHint; // permission key of the list page's delete button
};

// What the register windows of goods, customers and companies share: a list page with the grid
// over the register's table and a detail page that edits its current record. The detail page's
// controls are bound to the record's fields; the page is refilled whenever the table moves,
// saved by the save button (the window's own checks, the write, the message of a refusal),
// and the record is deleted only after the window's questions. The window can be shown as a
// chooser for another window, and a click on a column title sorts by that column's index.
// Each window builds its own controls between the calls below, in the order they are made:
// that order is the tab order and the order in which rights are applied.
class RegisterWindow : public QWidget {
    Q_OBJECT
public:
    ~RegisterWindow() override;

    const DetailMode& mode() const { return m_mode; }
    // Shown modally over its list to choose a record for another window.
    bool choosing() const { return m_choosing; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSeznam = nullptr;
    QWidget* TabDetail = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    QPushButton* tlNove1 = nullptr;
    QPushButton* TlOdstr1 = nullptr;
    QPushButton* tlHledat = nullptr;
    QPushButton* tlTisk = nullptr;
    // Shown only while the window is open to choose: closes it with the current record.
    QPushButton* tlVybrat = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* tlNove = nullptr;
    QPushButton* tlZrusZbozi = nullptr;
    QPushButton* tlZavrit = nullptr;

    // The detail page refilled from the current record (the table's after-scroll). Nothing
    // happens while a save is writing the page.
    void fillDetail();

public slots:
    // Browsing: an empty page for a new record. Changes pending: the page is checked and stored.
    void tlNoveClick();
    void tlNove1Click();
    // Deletes the current record once the window's questions are answered with OK.
    void tlZrusZboziClick();
    void tlHledatClick();
    void tlTiskClick();

protected:
    // One control of the detail page bound to a field of the current record.
    struct Binding {
        QString field;
        // Shows the field; null when there is no current record.
        std::function<void(const Field*)> show;
        // Writes the control into the field; empty for a control that only shows.
        std::function<void(Field&)> store;
        // A new record starts with what the control showed instead of an empty control.
        bool keptForNew = false;
    };
    // Asked with OK and Cancel.
    struct Question {
        MessageKind kind;
        QString text;
    };

    // table: which of the data module's tables the register edits (looked up on every use, as
    // the data module opens its tables anew with every connection).
    RegisterWindow(TDM& dm, Table* TDM::*table, Dialogs& dialogs, IniFile* setup,
                   RecordTools* tools, AppWindows* windows, const RegisterTexts& texts,
                   QWidget* parent);

    Table& table() const;

    // Building, in this order. The list page with its grid and DBNavigator1 (which the window
    // places); returns the page's layout for the rows under the grid.
    QVBoxLayout* buildList(std::initializer_list<const char*> fields);
    // The list page's buttons: new and delete, the window's filter, search and print, the
    // window's further buttons, and at the right the chooser's "Vybrat" and close.
    void buildListButtons(QVBoxLayout* list, const std::function<void(QHBoxLayout*)>& filter,
                          const std::function<void(QHBoxLayout*)>& more = {});
    // The detail page; returns the grid its controls are laid out in.
    QGridLayout* buildDetail();
    // An edit on the detail page whose changes count as changes of the record.
    TKVBLabelEdit* addEdit(QGridLayout* grid, const char* name, const QString& caption, int limit,
                           int row, int column, int span = 1);
    // The detail page's navigator and its new, delete and close buttons.
    void buildDetailButtons();
    // The window's default size and stored place; the page follows the table from here on.
    void finishBuilding(const QSize& designed);

    // A push button on page, added to row when there is one.
    QPushButton* addButton(QWidget* page, QBoxLayout* row, const char* name, const QString& caption,
                           const QString& hint = {});

    // Bindings are shown and stored in the order they are made.
    void bind(Binding binding);
    // The edit shows the field's text and stores what was typed.
    void bindText(TKVBLabelEdit* edit, const char* field);
    // Enter in this edit moves to the save button while changes are pending.
    void enterMovesToSave(TKVBLabelEdit* edit);
    // Where typing starts on the page of a new record.
    void setNewRecordFocus(QWidget* widget) { m_newRecordFocus = widget; }
    // A title click switches the table to the index of that column (column, index); any
    // other column shows the natural order.
    void setSortIndexes(std::initializer_list<std::pair<const char*, const char*>> indexes);

    // A change typed or chosen by the user: the save button offers to save.
    void markChanged();
    // Whether the text typed into a bound edit differs from the stored one (always, for a new
    // record or without a current record).
    bool typedChange(TKVBLabelEdit* edit, const QString& field) const;
    // Each text field the user changed, by rule(field, caption without its colon, text); the
    // first refusal is shown and its field focused. False when refused.
    bool typedTextsAcceptable(
        const std::function<QString(const QString&, const QString&, const QString&)>& rule);

    // Shows the window modally over its list as a chooser; prepare runs once the window is
    // hidden, before it shows.
    void runChooser(const std::function<void()>& prepare = {});
    // The ID of the current record; nothing when the table is closed or empty.
    std::optional<qint64> currentId() const;

    // The window's own parts.
    // The page emptied for a new record, while it counts as no change.
    virtual void blankDetail();
    // The window's rules before a save; false (the user told) leaves the typed values as they are.
    virtual bool inputAcceptable() { return true; }
    virtual QList<Question> deletionQuestions() const = 0;
    // After a save went to the table, and after a deletion was tried.
    virtual void afterWrite() {}
    virtual void printList(AppWindows& windows) = 0;
    virtual void drawCell(const TableRow& row, const QString& field, CellStyle& style) const;
    virtual void cellClicked(const QString& field);

    void showEvent(QShowEvent* event) override;

    TDM& m_dm;
    Dialogs& m_dialogs;
    IniFile* m_setup;
    RecordTools* m_tools;
    AppWindows* m_windows;
    DBGrid* m_grid = nullptr;
    // Set while the page shows the record: what the controls report is no change by the user.
    bool m_filling = false;

private:
    void store();
    void titleClicked(const QString& field);
    void showMode();

    Table* TDM::*m_table;
    RegisterTexts m_texts;
    DetailMode m_mode;
    QList<Binding> m_bindings;
    QList<QPair<TKVBLabelEdit*, QString>> m_textEdits;
    QList<QPair<QString, QString>> m_sortIndexes;
    QVBoxLayout* m_detailLayout = nullptr;
    QWidget* m_newRecordFocus = nullptr;
    bool m_choosing = false;
    bool m_storing = false;
    int m_scrollHandler = 0;
};

} // namespace vrn
