#pragma once

#include "data/Database.h"
#include "data/Table.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vrn {

class AuditTrail;
class Clock;
class Dialogs;
class EventPump;
class InfoWindow;

// The data module: owns the database connection and the eleven table objects, holds the state
// many windows share, issues contract numbers and runs the upgrade program.
class TDM {
public:
    TDM(const QString& programDir, Dialogs& dialogs, InfoWindow& info, EventPump& pump,
        Clock& clock);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Creation routine: connects (asking to retry on failure) and opens the tables. May run
    // again on a live module.
    void DMCreate();
    // The same on a connection the caller opened (a command-line tool that must not create a
    // program directory or that only reads).
    void DMCreate(std::unique_ptr<Database> connection);
    // Closes the tables in the shutdown order.
    void DMDestroy();

    void OpenTable(Table& table);
    void CloseTable(Table& table);

    // Starts program + arguments, waits for it and returns its exit code; 0 when it could not
    // be started.
    int RunAndWait(const QString& program, const QString& arguments);

    // The next contract number DDMMYY/Snnn, or an empty text when the user gives up.
    QString NextContractNumber();

    qint64 ReadAutoIncCounter(Table& table);
    void WriteAutoIncCounter(Table& table, qint64 value);

    // Calculated fields and after-scroll handlers of the data module.
    void tabSmlouvyCalcFields(Table& table);
    void tabKasaCalcFields(Table& table);
    void UzivateleAfterScroll(Table& table);
    void PravaAfterScroll(Table& table);
    // Set by the users and permissions windows once they exist; empty before.
    std::function<void(Table&)> usersWindowAfterScroll;
    std::function<void(Table&)> rightsWindowAfterScroll;

    Database* database() { return m_db.get(); }
    // The audit trail of the connection: stamps records with CurrentUserName, this machine's
    // name and the clock. Attached to every connection the data module opens.
    AuditTrail* auditTrail() { return m_audit.get(); }
    // ServerName, DatabaseName and Protocol from the open connection: empty, "VRN" and 0 for the
    // embedded database; the server, its database and 1 (TCP/IP) for a server.
    void describeConnection();
    // All table objects in the order they are opened.
    const std::vector<Table*>& tables() const { return m_tables; }
    Table* tableByName(const QString& name) const;

    // Shared state.
    QString ProgramDir;
    QString DatabaseName = QStringLiteral("VRN");
    QString ServerName;
    int Protocol = 0;
    QString CurrentUserName;
    bool ConnectFailed = false;
    // Why the last connection attempt failed (the folder, the engine), for Error.log and tools.
    QString ConnectError;
    QString ConnectErrorDetail;
    struct Company {
        QString Name, Street, Town, PostCode, RegNo, VatNo, Bank, Account;
        bool VatPayer = false;
    } OwnCompany;
    int DefaultDueDays = 14;
    int LowVatRate = 5;
    int HighVatRate = 22;
    int RoundingStep = 0;
    int RoundingMode = 0;
    // The upgrade program of an old cash book; found beside the program.
    QString UpgradeProgram;

    Table* tabUzivatele = nullptr;
    Table* tabPrava = nullptr;
    Table* tabSklad = nullptr;
    Table* tabKody = nullptr;
    Table* tabKasa = nullptr;
    Table* tabUzaverky = nullptr;
    Table* tabZakaznici = nullptr;
    Table* tabObory = nullptr;
    Table* tabFirmy = nullptr;
    Table* tabSmlouvy = nullptr;
    Table* tabSystem = nullptr;

private:
    bool connect();
    void openTables();
    void openCashBook();
    void teardown();
    QString tryNextContractNumber();
    static bool isContention(const Error& e);
    void watchConnection();

    Dialogs& m_dialogs;
    InfoWindow& m_info;
    EventPump& m_pump;
    Clock& m_clock;
    std::unique_ptr<QObject> m_notices; // context of notices said after the current action
    std::unique_ptr<AuditTrail> m_audit;
    std::unique_ptr<Database> m_db;
    std::vector<std::unique_ptr<Table>> m_owned;
    std::vector<Table*> m_tables;
    bool m_logFailureTold = false; // Error.log could not be written, and the user was told
};

} // namespace vrn
