/*
 * Moves the data of a program directory from its local database to a database server and switches
 * the directory over to it. Nothing is copied if the directory already uses a server or if the
 * target holds tables of the program. The source is read within one read transaction and
 * everything is written within one transaction on the server; the connection setting is saved just
 * before the commit.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/Error.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/ServerSetting.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

const char kUsage[] = "migrate ADRESÁŘ --to PŘIPOJENÍ   (např. --to \"host=server dbname=vrn "
                      "user=pokladna\"; heslo patří do ~/.pgpass)";

// The number of values bound to one statement grows with it: a table of 20 columns binds 500 × 20
// = 10,000 in a full batch.
constexpr int kRowsPerInsert = 500;

// Copies one table's stored columns row by row in insertion order, so the server's hidden key
// keeps the same order and every ID keeps its value.
qint64 copyTable(vrn::Database& from, vrn::Database& to, const vrn::TableDef& def) {
    // A source that lacks some column of the current definition can still be copied: the column is
    // left out of the INSERT and the server fills in its default. Calculated fields are not stored
    // and are left out too.
    const QStringList present = from.columnNames(def.name);
    QStringList cols;
    for (const vrn::FieldDef& f : def.fields)
        if (!f.calculated && present.contains(f.name, Qt::CaseInsensitive))
            cols << vrn::Database::quoted(f.name);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(vrn::Database::quoted(def.name), cols.join(u", "));
    // The column list, the SELECT and these marks all come from cols, which keeps each value under
    // its own column. Three columns give (?, ?, ?), repeated once for each row of the batch.
    const QString marks =
        QStringLiteral("(%1)").arg(QStringList(cols.size(), QStringLiteral("?")).join(u", "));
    QSqlQuery q = from.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY _rid")
                               .arg(cols.join(u", "), vrn::Database::quoted(def.name)),
                           {});
    QVariantList binds;
    int rows = 0;
    qint64 total = 0;
    const auto flush = [&] {
        // An INSERT with no rows after VALUES is not valid SQL. This happens with an empty table
        // or when the last batch was exactly full.
        if (rows == 0)
            return;
        to.run(head + QStringList(rows, marks).join(u", "), binds);
        binds.clear();
        rows = 0;
    };
    while (q.next()) {
        for (int i = 0; i < cols.size(); ++i)
            binds << q.value(i);
        ++total;
        // With 1,200 rows this sends 500 and 500; the remaining 200 go out with the flush after
        // the loop.
        if (++rows == kRowsPerInsert)
            flush();
    }
    flush();
    return total;
}

int runMigrate(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    QString connection;
    if (!vrnctl::takeOption(args, QStringLiteral("to"), connection) || args.size() != 1 ||
        connection.trimmed().isEmpty()) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    const QString dir = vrnctl::programDirArg(args.first());
    // A stored connection means that the directory already works with a server, and its local
    // files may no longer be current.
    if (!vrn::serverConnection(dir).isEmpty()) {
        err << QStringLiteral("Programový adresář %1 už používá databázový server (%2); není co "
                              "převádět.\n")
                   .arg(dir, vrn::serverSettingFile(dir));
        return 1;
    }
    try {
        vrn::Database from(dir + QStringLiteral("DATA/"), vrn::Database::OpenMode::ReadOnly);
        vrn::Database to(vrn::Database::ServerTag{}, connection.trimmed(),
                         vrn::Database::OpenMode::MustExist);
        // The names are all collected before refusing, so that the message lists every table found
        // and not just the first.
        QStringList present;
        for (const vrn::TableDef& def : vrn::allTables())
            if (to.tableExists(def.name))
                present << def.name;
        if (to.tableExists(QStringLiteral("_counters")))
            present << QStringLiteral("_counters");
        if (!present.isEmpty()) {
            err << QStringLiteral("Databáze %1 už obsahuje tabulky programu (%2). Převod se "
                                  "provádí jen do prázdné databáze; nic nebylo změněno.\n")
                       .arg(to.fileName(), present.join(u", "));
            return 1;
        }
        // Rows and counters are read as of one moment, even if another client writes to the source
        // during the copy.
        vrn::ReadTransaction snapshot(from);
        vrn::Transaction tx(to);
        to.createMissingTables();
        for (const vrn::TableDef& def : vrn::allTables()) {
            // A table missing in the source stays empty on the server, where createMissingTables
            // has made it.
            if (!from.tableExists(def.name))
                continue;
            const qint64 rows = copyTable(from, to, def);
            // The rows bring their own IDs, so the counter must be carried over as well; otherwise
            // the server could give out an ID that is already used.
            if (def.hasAutoInc())
                to.writeCounter(def.name, from.readCounter(def.name));
            out << QStringLiteral("%1: %2 záznamů\n").arg(def.name).arg(rows);
        }
        // The audit trail moves whole, its chain unchanged (appending is all the server allows).
        if (from.tableExists(vrn::auditTableDef().name))
            out << QStringLiteral("%1: %2 záznamů\n")
                       .arg(vrn::auditTableDef().name)
                       .arg(copyTable(from, to, vrn::auditTableDef()));
        // The setting is written before the commit and taken back if the commit fails, so the
        // directory never points at a half-filled server.
        vrn::saveServerConnection(dir, connection.trimmed());
        try {
            // Up to here the directory names a server whose data are not yet committed, so nothing
            // else should be put between saving the setting and this call.
            tx.commit();
        } catch (...) {
            // An empty connection returns the directory to its local database. The exception then
            // goes on to the outer handler, which reports it.
            vrn::saveServerConnection(dir, QString());
            throw;
        }
        out << QStringLiteral("Data programového adresáře %1 jsou převedena na server %2. "
                              "Program i vrnctl nyní pracují se serverem.\n")
                   .arg(dir, to.fileName());
        return 0;
    } catch (const vrn::Error& e) {
        err << QStringLiteral("Převod na databázový server se nezdařil, nic nebylo změněno: %1\n")
                   .arg(e.message());
        // The detail is printed on a line of its own, and only if the error carries one.
        if (!e.detail().isEmpty())
            err << e.detail() << "\n";
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(migrate, "migrate", kUsage, runMigrate);
