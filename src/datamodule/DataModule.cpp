/*
 * Owns the database connection and the program's Table objects, and runs the work that spans them:
 * connecting with retries, opening and closing, numbering contracts and filling the calculated
 * fields of contracts and cash records. DMCreate() drops the previous state, connects and calls
 * openTables(), which attaches the handlers before it opens the tables. Contract numbering uses an
 * exclusive opening of the System table as a lock between workstations and afterwards returns that
 * table to shared use. Errors from opening and numbering are mostly shown in dialogs, so callers
 * have to look at the resulting state.
 */
#include "datamodule/DataModule.h"
#include "audit/AuditTrail.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/ErrorReport.h"
#include "base/Money.h"
#include "base/MoneyRules.h"
#include "base/UiHooks.h"
#include "data/ServerSetting.h"
#include "data/TransactionTypes.h"
#include "registers/RegisterRules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace vrn {

namespace {

const QString kConnectError = QStringLiteral(
    "Nelze připojit datový server!!\n\n1. není spuštěn server\n2. síťový server není "
    "dostupný\n3. není založena databáze VRN");
const QString kConnectRetry =
    QStringLiteral("Server nebyl aktivní, ale již je spuštěn - pokračovat....");
const QString kUpgradeNeeded = QStringLiteral(
    "Nejprve je třeba upravit tabulku pokladna přiloženým programem \"UpravDB.exe\"!!!");

QString zeroPad3(qint64 v) {
    // Three is a minimum width: 7 becomes "007", while 1000 would keep four digits and no longer
    // fit the number.
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// The contract number keeps three digits for the day's serial (the field is 11 characters).
constexpr qint64 kLastDaySerial = 999;

// The day has used up its serials: no lock conflict, so no reason to try again.
struct DaySerialsUsedUp {
    // The last number of the day, quoted in the refusal. The struct is not derived from Error, so
    // a handler for Error does not catch it.
    QString lastNumber;
};

} // namespace

TDM::TDM(const QString& programDir, Dialogs& dialogs, InfoWindow& info, EventPump& pump,
         Clock& clock)
    : ProgramDir(programDir), m_dialogs(dialogs), m_info(info), m_pump(pump), m_clock(clock),
      m_notices(std::make_unique<QObject>()), m_audit(std::make_unique<AuditTrail>(clock)) {
    // The name is read at each call, so a user who signs in later is the one reported.
    m_audit->userSource = [this] { return CurrentUserName; };
    // applicationDirPath() needs an application object; without one the bare program name is left
    // to the system's search path.
    UpgradeProgram = QCoreApplication::instance()
                         ? QCoreApplication::applicationDirPath() + QStringLiteral("/UpravDB")
                         : QStringLiteral("UpravDB");
}

TDM::~TDM() {
    teardown();
}

void TDM::teardown() {
    // Tables hold a reference to the database, so they are closed and destroyed before m_db is
    // reset. The tab pointers point into m_owned and are cleared with it.
    for (Table* t : m_tables)
        if (t->isOpen())
            t->close();
    m_tables.clear();
    m_owned.clear();
    tabUzivatele = tabPrava = tabSklad = tabKody = tabKasa = tabUzaverky = tabZakaznici = tabObory =
        tabFirmy = tabSmlouvy = tabSystem = nullptr;
    m_db.reset();
}

void TDM::watchConnection() {
    if (!m_db)
        return;
    // The audit and the callback are tied to one Database object, so both are set up again for
    // each new connection.
    m_audit->attach(*m_db);
    // Said after the action that reconnected has finished, not in the middle of it.
    m_db->onReconnected = [this] {
        // A zero timer fires from the event loop. m_notices is its context object, so a message
        // still waiting is dropped once that object is destroyed.
        QTimer::singleShot(0, m_notices.get(), [this] {
            m_dialogs.information(
                QStringLiteral("Spojení s databázovým serverem bylo obnoveno. Můžete pokračovat "
                               "v práci."));
        });
    };
}

bool TDM::connect() {
    for (;;) {
        try {
            m_db = std::make_unique<Database>(ProgramDir + QStringLiteral("DATA/"));
            watchConnection();
            describeConnection();
            ConnectFailed = false;
            ConnectError.clear();
            ConnectErrorDetail.clear();
            return true;
        } catch (const Error& e) {
            // The constructor may have succeeded and a later call in the block failed, so a
            // half-prepared connection is dropped too.
            m_db.reset();
            ConnectError = e.message();
            ConnectErrorDetail = e.detail();
        }
        // The fixed words name the usual causes; the real one (a full disk, a read-only folder,
        // the server's answer) follows them, and its detail goes to the log.
        QString text = kConnectError + QStringLiteral("\n\nPříčina: ") + ConnectError;
        const QString logged =
            ConnectError + (ConnectErrorDetail.isEmpty() ? QString() : u'\n' + ConnectErrorDetail);
        // The log is written on each failed attempt because that test stands first; the remark
        // that it cannot be written is added only once.
        if (!appendErrorLog(ProgramDir, logged) && !m_logFailureTold) {
            m_logFailureTold = true;
            text += QStringLiteral("\n\nPodrobnosti nelze zapsat ani do souboru %1.")
                        .arg(ProgramDir + QStringLiteral("Error.log"));
        }
        m_dialogs.message(MessageKind::Error, text, Ok);
        // Yes goes round the loop and builds a new Database; any other answer ends with
        // ConnectFailed set and no connection.
        if (m_dialogs.message(MessageKind::Confirmation, kConnectRetry, Yes | No) != Yes) {
            ConnectFailed = true;
            return false;
        }
    }
}

void TDM::describeConnection() {
    // The values for a local database are set first, so they also stand when there is no
    // connection.
    ServerName.clear();
    DatabaseName = QStringLiteral("VRN");
    Protocol = 0;
    if (!m_db || !m_db->isServer())
        return;
    try {
        const ServerConnection c = ServerConnection::parse(m_db->serverConnection());
        // A service name takes precedence over the host, and a port is appended, as in
        // "host:port".
        ServerName = c.service.isEmpty() ? c.host : c.service;
        if (!c.port.isEmpty())
            ServerName += u':' + c.port;
        DatabaseName = c.dbname;
    } catch (const Error&) {
        // The connection opened, so the text parsed before; nothing to describe otherwise.
    }
    // Set outside the try: a server connection counts as one even if its text could not be taken
    // apart.
    Protocol = 1;
}

void TDM::DMCreate() {
    teardown();
    // After a failed connect the tab pointers stay null, so callers must check ConnectFailed
    // before they use a table.
    if (!connect())
        return;
    openTables();
}

void TDM::DMCreate(std::unique_ptr<Database> connection) {
    teardown();
    m_db = std::move(connection);
    watchConnection();
    // A null connection is accepted and treated like a failed one: no tables are made.
    ConnectFailed = !m_db;
    if (m_db)
        openTables();
}

void TDM::openTables() {
    // Filled purely by position: the order and number of entries must match allTables(), or a
    // pointer ends up on the wrong table or the array is overrun.
    Table** targets[] = {&tabUzivatele, &tabPrava, &tabSklad, &tabKody,    &tabKasa,  &tabUzaverky,
                         &tabZakaznici, &tabObory, &tabFirmy, &tabSmlouvy, &tabSystem};
    int i = 0;
    for (const TableDef& def : allTables()) {
        m_owned.push_back(std::make_unique<Table>(*m_db, def));
        Table* t = m_owned.back().get();
        *targets[i++] = t;
        m_tables.push_back(t);
    }
    // Handlers are attached before the opening loop below, so that the first records read already
    // get their calculated values.
    tabSmlouvy->onCalcFields = [this](Table& t) { tabSmlouvyCalcFields(t); };
    tabKasa->onCalcFields = [this](Table& t) { tabKasaCalcFields(t); };
    // The registers' calculated fields belong to the tables, not to their windows: every
    // command, sheet and window reads the same values.
    installRegisterCalcFields(tabSklad, tabZakaznici, tabFirmy);
    tabUzivatele->addAfterScroll([this](Table& t) { UzivateleAfterScroll(t); });
    tabPrava->addAfterScroll([this](Table& t) { PravaAfterScroll(t); });

    for (Table* t : m_tables) {
        if (t == tabKasa)
            openCashBook();
        else
            OpenTable(*t);
    }
}

void TDM::openCashBook() {
    // A message naming "Sazba DPH" is taken as the sign of an old cash book; the upgrade program
    // then runs and the table is tried again. Its exit code is not looked at, since the next
    // opening shows whether it helped. Any other error is shown once. When the attempts run out,
    // the table stays closed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            tabKasa->open();
            return;
        } catch (const Error& e) {
            if (!e.message().contains(QStringLiteral("Sazba DPH"))) {
                m_dialogs.plain(e.message());
                return;
            }
            m_dialogs.error(kUpgradeNeeded);
            RunAndWait(UpgradeProgram, QString());
        }
    }
}

void TDM::DMDestroy() {
    static const char* const order[] = {"Kody",     "Prava",    "Sklad",     "Uzivatele",
                                        "Pokladna", "Uzaverky", "Zakaznici", "Kategorie",
                                        "Firmy",    "Smlouvy",  "System"};
    // Names without a table and tables already closed are passed over, so this can run after a
    // failed start or a second time. The objects themselves live on until teardown().
    for (const char* name : order)
        if (Table* t = tableByName(QString::fromLatin1(name)))
            CloseTable(*t);
}

Table* TDM::tableByName(const QString& name) const {
    for (Table* t : m_tables)
        if (t->name().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

void TDM::OpenTable(Table& table) {
    if (table.isOpen())
        return;
    try {
        table.open();
    } catch (const Error& e) {
        // The error ends here in a dialog, so the caller learns of it only through isOpen().
        m_dialogs.plain(e.message());
    }
}

void TDM::CloseTable(Table& table) {
    if (table.isOpen())
        table.close();
}

int TDM::RunAndWait(const QString& program, const QString& arguments) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(QProcess::splitCommand(arguments));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    // A timeout of -1 waits without limit. The result 0 also covers a program that did not start
    // or crashed, so it does not prove success.
    if (!p.waitForStarted(-1))
        return 0;
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit)
        return 0;
    return p.exitCode();
}

qint64 TDM::ReadAutoIncCounter(Table& table) {
    return table.autoIncCounter();
}

void TDM::WriteAutoIncCounter(Table& table, qint64 value) {
    table.setAutoIncCounter(value);
}

// ------------------------------------------------------------------ contract numbering

QString TDM::tryNextContractNumber() {
    const QDate today = m_clock.today();
    const QString prefix = today.toString(QStringLiteral("ddMMyy"));
    // Exclusive mode can be set only while the table is closed. From the opening on, no other
    // workstation can take a number until NextContractNumber() closes the table.
    CloseTable(*tabSystem);
    tabSystem->setExclusive(true);
    tabSystem->open();
    tabSystem->first();
    QString base = tabSystem->field(QStringLiteral("Posledni_sml")).asString().trimmed();
    QString candidate;
    for (;;) {
        // A stored number from another day, or none at all, starts the serial again at 001.
        if (base.left(6) != prefix) {
            candidate = prefix + QStringLiteral("/S001");
        } else {
            bool ok = false;
            // Skips the six digits of the day and "/S": a stored number ending in "/S017" gives
            // 17, and the candidate ends in "/S018".
            const qint64 serial = base.mid(8).toLongLong(&ok);
            if (!ok)
                throw Error(QStringLiteral("Poslední číslo smlouvy „%1“ nelze přečíst.").arg(base));
            if (serial >= kLastDaySerial) {
                // The throw bypasses the closing further down, so the progress window has to go
                // here.
                if (m_info.isVisible())
                    m_info.closeWindow();
                throw DaySerialsUsedUp{prefix + QStringLiteral("/S") + zeroPad3(kLastDaySerial)};
            }
            candidate = prefix + QStringLiteral("/S") + zeroPad3(serial + 1);
        }
        // With the filter off and the cache dropped, the search also meets contracts that were
        // hidden or have just been stored by others. It moves the table's cursor and leaves the
        // filter off.
        tabSmlouvy->setFiltered(false);
        tabSmlouvy->refresh();
        tabSmlouvy->first();
        if (!tabSmlouvy->locate(QStringLiteral("Cislo_smlouvy"), candidate))
            break;
        if (!m_info.isVisible()) {
            m_info.showMessage(QStringLiteral("Zjištěno duplicitní číslo smlouvy (") + candidate +
                               QStringLiteral(")- hledám platné..."));
            m_info.resetProgress();
        }
        m_pump.processEvents();
        // The taken number becomes the base, so the next round tries the serial after it. The
        // serial grows each time, and the limit above ends the search.
        base = candidate;
    }
    if (m_info.isVisible()) {
        m_info.setMessage(QStringLiteral("Nalezeno neduplicitní číslo smlouvy ") + candidate +
                          QStringLiteral("..."));
        m_pump.processEvents();
        m_clock.sleep(5000);
        m_info.closeWindow();
    }
    // A fresh installation has no System record yet; the number must still be kept.
    if (tabSystem->isEmpty())
        tabSystem->insert();
    else
        tabSystem->edit();
    tabSystem->field(QStringLiteral("Posledni_sml")).setAsString(candidate);
    {
        // The number counter is bookkeeping; the contract stored under it is what is audited.
        const ObserverPause counter(*m_db);
        // The pause covers only this block, so observers are active again before the number is
        // returned.
        tabSystem->post();
    }
    return candidate;
}

bool TDM::isContention(const Error& e) {
    // A conflict shows up in two ways: as a refused exclusive opening or as a busy database.
    // Anything else makes NextContractNumber() give up at once.
    if (dynamic_cast<const TableLockedError*>(&e))
        return true;
    const auto* db = dynamic_cast<const DatabaseError*>(&e);
    return db && db->kind() == DatabaseError::Kind::Busy;
}

QString TDM::NextContractNumber() {
    // Repeats tryNextContractNumber() while another workstation is in the way. The result is empty
    // when no number was assigned, and callers must check for that. The ways out of the loop lead
    // through the common end, which restores shared access and the cursor.
    m_pump.setWaitCursor(true);
    int failures = 0;
    QString result;
    QString refusal;
    for (;;) {
        try {
            result = tryNextContractNumber();
            break;
        } catch (const DaySerialsUsedUp& full) {
            if (tabSystem->state() == Table::State::Edit ||
                tabSystem->state() == Table::State::Insert)
                tabSystem->cancel();
            refusal = QStringLiteral("Nelze přidělit další číslo smlouvy: dnes již byla přidělena "
                                     "všechna čísla až po %1.\rJeden den může mít nejvýše 999 "
                                     "smluv.")
                          .arg(full.lastNumber);
            break;
        } catch (const Error& e) {
            // A failed post can leave the table in edit state, so the edit is dropped before the
            // table is closed.
            if (tabSystem->state() == Table::State::Edit ||
                tabSystem->state() == Table::State::Insert)
                tabSystem->cancel();
            CloseTable(*tabSystem);
            // Only another workstation holding the number is worth waiting for; a lost
            // connection or any other fault ends the numbering at once with its own words.
            if (!isContention(e)) {
                if (m_info.isVisible())
                    m_info.closeWindow();
                refusal = e.message();
                result.clear();
                break;
            }
            // The question comes at the 101st conflict in a row; answering Yes starts the count
            // again.
            if (++failures > 100) {
                if (m_dialogs.confirm(QStringLiteral("Nelze zjistit číslo smlouvy!\rJiný klient ji "
                                                     "zřejmě nyní zpracovává...\rČekat dál?")) !=
                    Yes) {
                    result.clear();
                    break;
                }
                failures = 0;
            }
            // The random pause keeps two waiting workstations from trying again in step.
            m_clock.sleep(m_clock.randomBelow(100));
        }
    }
    // Closed first because the exclusive flag may change only then; the reopening below is shared.
    CloseTable(*tabSystem);
    tabSystem->setExclusive(false);
    if (m_db && m_db->connectionLost()) {
        // The refusal says it once; while the server is away the table stays closed, and the
        // next numbering opens it again.
        try {
            tabSystem->open();
        } catch (const Error&) {
        }
    } else {
        OpenTable(*tabSystem);
    }
    m_pump.setWaitCursor(false);
    // Told only once the System record is free again, so other clients need not wait.
    if (!refusal.isEmpty())
        m_dialogs.error(refusal);
    return result;
}

// ------------------------------------------------------------------ calculated fields

void TDM::tabSmlouvyCalcFields(Table& t) {
    const double start = t.field(QStringLiteral("Pocatek")).asFloat();
    const double end = t.field(QStringLiteral("Konec")).asFloat();
    if (!t.field(QStringLiteral("Konec")).isNull())
        t.field(QStringLiteral("Datum_vyst")).setValue(std::floor(end));
    const double x = end - start;
    double days = 0;
    // The number goes through its formatted text and back, so the stored value is the one the text
    // shows.
    ParseAmount(FormatDays(x), days);
    t.field(QStringLiteral("Doba_pronajmu")).setValue(days);
    t.field(QStringLiteral("Doba_pronajmuT")).setValue(FormatDuration(x));
    const Field& vat = t.field(QStringLiteral("DPH"));
    const double vatRate = vat.isNull() ? 0.0 : static_cast<double>(vat.asInteger());
    // An empty rate counts as 0, but a negative one sets the four amounts to zero and skips the
    // calculation.
    if (vatRate < 0) {
        for (const char* f : {"Kon_castka", "Kon_Castka_VC_DPH", "Zaokrouhleni", "Kon_DPH"})
            t.field(QString::fromLatin1(f)).setValue(0.0);
        return;
    }
    // Sleva is added, so it lowers the amount only when it is negative.
    const double net =
        t.field(QStringLiteral("Castka")).asFloat() + t.field(QStringLiteral("Sleva")).asFloat();
    t.field(QStringLiteral("Kon_castka")).setValue(net);
    // The contract's amounts are floating fields: the unrounded product is kept for the rounding
    // shown beside the total.
    const long double v = WithVat(net, vatRate);
    const std::optional<Money> gross = Money::roundToHalf(v, RoundVariant::Contract);
    if (!gross)
        throw Error(QStringLiteral("Částka smlouvy je mimo rozsah."));
    t.field(QStringLiteral("Kon_Castka_VC_DPH")).setMoney(*gross);
    // Total minus unrounded product: if 1210.20 were rounded to 1210.00, this would be -0.20.
    t.field(QStringLiteral("Zaokrouhleni"))
        .setValue(static_cast<double>(gross->toLongDouble() - v));
    // Taken from the rounded total, so the tax includes the rounding and net plus tax gives the
    // total.
    t.field(QStringLiteral("Kon_DPH")).setValue(static_cast<double>(gross->toLongDouble() - net));
}

void TDM::tabKasaCalcFields(Table& t) {
    const TransactionType* type =
        bookedTransactionType(t.field(QStringLiteral("Typ_transakce")).asString());
    // A text that matches no booked type leaves the three calculated fields untouched.
    if (!type)
        return;
    const Field& suma = t.field(QStringLiteral("Suma"));
    if (!type->vat) {
        t.field(QStringLiteral("Suma_vc")).setValue(suma.asFloat());
        t.field(QStringLiteral("Zaokr")).setValue(0.0);
        t.field(QStringLiteral("Castka_DPH")).setValue(0.0);
        return;
    }
    // The exact rule on the stored net, the one the cash sums evaluate in SQL.
    const qint64 net = suma.value().toLongLong();
    const qint64 rate = t.field(QStringLiteral("DPH")).asInteger();
    // Throws when net x (100 + rate) overflows, so the same product can be formed again below.
    const Money gross = cashGross(net, rate);
    // The rounding against the unrounded net x (100 + rate), which is in millionths, kept to the
    // ten-thousandth (halves away from zero) like any stored amount.
    const qint64 diff = gross.toStored() * 100 - net * (100 + rate);
    const qint64 rounding = (diff < 0 ? -1 : 1) * ((std::llabs(diff) + 50) / 100);
    const auto crowns = [](qint64 stored) {
        return static_cast<double>(stored) / Money::kStoredPerCrown;
    };
    t.field(QStringLiteral("Suma_vc")).setMoney(gross);
    t.field(QStringLiteral("Zaokr")).setValue(crowns(rounding));
    t.field(QStringLiteral("Castka_DPH")).setValue(crowns(gross.toStored() - net));
}

void TDM::UzivateleAfterScroll(Table& t) {
    // The hook is tested at each scroll, so a window may set it after the tables were opened.
    if (usersWindowAfterScroll)
        usersWindowAfterScroll(t);
}

void TDM::PravaAfterScroll(Table& t) {
    if (rightsWindowAfterScroll)
        rightsWindowAfterScroll(t);
}

} // namespace vrn
