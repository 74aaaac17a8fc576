/*
 * Checks or lists the change history of a program directory. runAudit strips the options from the
 * argument list first, so that only the directory may remain, then opens the database read-only
 * and either verifies the trail or prints the selected records. The exit code is 2 for wrong
 * arguments, 1 for a broken trail or a reported error and 0 otherwise.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "audit/AuditTrail.h"
#include "base/Error.h"
#include "data/Database.h"

#include <QDate>

namespace {

constexpr char kAuditUsage[] =
    "audit ADRESÁŘ --verify | audit ADRESÁŘ [--from dd.mm.rrrr] [--to dd.mm.rrrr] "
    "[--user JMÉNO] [--operation OPERACE] [--csv]";

// Comma separated, quoted where needed, like the program's exports.
QString csvField(const QString& text) {
    // A line break forces quotes as well, because rows end in CR LF and a bare break inside a
    // field would split the record.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a "b", c becomes "a ""b"", c".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A missing option is a success that leaves the date invalid, which runAudit reads as no limit on
// that side. False comes only after the message has been written, so the caller just returns 2.
bool takeDate(QStringList& args, const QString& name, QDate& date, QTextStream& err) {
    QString text;
    if (!vrnctl::takeOption(args, name, text))
        return true;
    date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (date.isValid())
        return true;
    err << QStringLiteral("Datum „%1“ u --%2 není platné; zadejte je jako dd.mm.rrrr.\n")
               .arg(text, name);
    return false;
}

int runAudit(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    const bool verify = vrnctl::takeFlag(args, QStringLiteral("verify"));
    const bool csv = vrnctl::takeFlag(args, QStringLiteral("csv"));
    vrn::TrailQuery query;
    if (!takeDate(args, QStringLiteral("from"), query.from, err) ||
        !takeDate(args, QStringLiteral("to"), query.to, err))
        return 2;
    vrnctl::takeOption(args, QStringLiteral("user"), query.user);
    vrnctl::takeOption(args, QStringLiteral("operation"), query.operation);
    // The CSV switch counts as selecting too, so --verify together with --csv is refused like
    // --verify with a period.
    const bool selecting = query.from.isValid() || query.to.isValid() || !query.user.isEmpty() ||
                           !query.operation.isEmpty() || csv;
    if (args.size() != 1 || (verify && selecting)) {
        err << "Použití: vrnctl " << kAuditUsage << "\n";
        return 2;
    }
    // Equal dates pass and select a single day; with only one limit given there is nothing to
    // compare.
    if (query.from.isValid() && query.to.isValid() && query.to < query.from) {
        err << "Konec období (--to) je před jeho začátkem (--from).\n";
        return 2;
    }
    const QString dir = vrnctl::programDirArg(args.first());
    try {
        vrn::Database db(dir + QStringLiteral("DATA/"), vrn::Database::OpenMode::ReadOnly);
        // A database without the audit table counts as one with an empty history, so neither
        // branch below queries a missing table.
        const bool hasTrail = db.tableExists(vrn::auditTableDef().name);
        if (verify) {
            const vrn::TrailCheck check = hasTrail ? vrn::verifyTrail(db) : vrn::TrailCheck();
            if (check.brokenId != 0) {
                err << QStringLiteral("Historie změn je porušena: %1\n").arg(check.problem);
                err << QStringLiteral("Neporušených záznamů před ním: %1.\n").arg(check.records);
                return 1;
            }
            out << QStringLiteral("Historie změn je neporušená (záznamů: %1).\n")
                       .arg(check.records);
            return 0;
        }
        const std::vector<vrn::AuditRecord> records =
            hasTrail ? vrn::readTrail(db, query) : std::vector<vrn::AuditRecord>();
        if (csv)
            out << "Poradi,Cas,Uzivatel,Stanice,Operace,Tabulka,Zaznam,Zmeny\r\n";
        for (const vrn::AuditRecord& r : records) {
            // The order must match the CSV header above; both output forms use this list.
            const QStringList fields{QString::number(r.id),
                                     vrn::czechTime(r.time),
                                     r.user,
                                     r.workstation,
                                     r.operation,
                                     r.table,
                                     r.key,
                                     r.changes};
            if (csv) {
                QStringList quoted;
                for (const QString& f : fields)
                    quoted << csvField(f);
                out << quoted.join(QLatin1Char(',')) << "\r\n";
            } else {
                out << fields.join(QLatin1Char('\t')) << '\n';
            }
        }
        return 0;
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(auditTrail, "audit", kAuditUsage, runAudit);
