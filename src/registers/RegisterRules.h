#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

namespace vrn {

class Database;
class Table;
struct TableDef;
struct TableRow;

// The four positions of a goods item, in the order the detail page offers them.
QStringList goodsPositions();
QString positionOnStock(); // "Na skladě"

// Calculated fields of the registers: next revision and rental duration of the goods, full
// name and address of customers and companies.
void tabSkladCalcFields(Table& table);
void tabZakazniciCalcFields(Table& table);
void tabFirmyCalcFields(Table& table);
// Installs the handlers above on tables that have none yet.
void installRegisterCalcFields(Table* sklad, Table* zakaznici, Table* firmy);

// The next revision shown while the user types: the last revision (today when it is no valid
// date) plus the interval (0 when it is no whole number), as "dd.mm.yyyy".
QString nextRevisionText(const QString& interval, const QString& lastRevision, const QDate& today);

// An item is due for revision when it is revised periodically (an interval above zero), is not
// discarded, and its next revision is today or past.
bool isRevisionDue(const TableDef& def, const TableRow& row, const QDate& today);
// The number of such items in the whole inventory, whatever the window shows.
qint64 countRevisionDue(Database& db, const QDate& today);

// Whether an item with this code and evidence number is stored (the cursor stays put).
bool goodsExists(Database& db, qint64 code, qint64 evidenceNumber);

// The rule of a typed field that customers and companies share (postcode, rentals, revenue,
// discount or surcharge), by field name; the message names the field by caption. Empty when
// the text may be stored, when it is no number at all (the table refuses that in its own
// words) or when the field has no such rule.
QString checkPartyField(const QString& fieldName, const QString& caption, const QString& text);

// The links the e-mail and web buttons hand to the desktop; an empty URL means nothing opens.
QUrl mailLink(const QString& address);
QUrl webLink(const QString& address);

// The edit mode of a register's detail page, told by its save button's caption: browse (the
// "new" caption), changes pending, or a new record not yet stored.
class DetailMode {
public:
    explicit DetailMode(QString newCaption) : m_newCaption(std::move(newCaption)) {}

    static QString saveCaption() { return QStringLiteral("Uložit změny"); }
    QString caption() const { return m_pending ? saveCaption() : m_newCaption; }
    bool pending() const { return m_pending; }
    bool isNew() const { return m_new; }

    // Any change by the user.
    void markChanged() { m_pending = true; }
    // The save button in browse mode: an empty page for a new record.
    void startNew() {
        m_pending = true;
        m_new = true;
    }
    // A successful save, or the page refilled from the table (unsaved input dropped).
    void reset() {
        m_pending = false;
        m_new = false;
    }

private:
    QString m_newCaption;
    bool m_pending = false;
    bool m_new = false;
};

} // namespace vrn
