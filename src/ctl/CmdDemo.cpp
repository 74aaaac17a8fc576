/*
 * Fills a program directory with generated sample data. The options are read into DemoOptions
 * before the database is opened, so a wrong value touches nothing. Opening and generating have
 * separate try blocks, because only after a successful opening is there a database whose log can
 * be emptied on failure.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "data/Database.h"
#include "demo/DemoData.h"

#include <QElapsedTimer>

#include <memory>

namespace {

constexpr char kUsage[] = "demo ADRESÁŘ [--goods N] [--customers N] [--companies N] "
                          "[--contracts N] [--cash N] [--seed S] [--today dd.mm.rrrr]";

// A missing option is a success and leaves value alone, so the default in DemoOptions holds. The
// target is written only after the checks, and false means that the message is already out.
bool readCount(QStringList& args, const char* name, int& value, QTextStream& err) {
    QString text;
    if (!vrnctl::takeOption(args, QString::fromLatin1(name), text))
        return true;
    bool ok = false;
    const int v = text.toInt(&ok);
    // Zero is allowed and simply asks for none. Text such as "5e3" or a number too large for int
    // fails in toInt, and the upper limit catches the rest.
    if (!ok || v < 0 || v > 50'000'000) {
        err << QStringLiteral("Nesprávný počet u --%1: „%2“.\n").arg(QLatin1String(name), text);
        return false;
    }
    value = v;
    return true;
}

int runDemo(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    vrn::DemoOptions o;
    // The chain stops at the first wrong count, so only one message is printed.
    if (!readCount(args, "goods", o.goods, err) ||
        !readCount(args, "customers", o.customers, err) ||
        !readCount(args, "companies", o.companies, err) ||
        !readCount(args, "contracts", o.contracts, err) || !readCount(args, "cash", o.cash, err))
        return 2;
    QString text;
    if (vrnctl::takeOption(args, QStringLiteral("seed"), text)) {
        bool ok = false;
        // The seed is an unsigned 64-bit number; a negative or empty text is refused.
        o.seed = text.toULongLong(&ok);
        if (!ok) {
            err << QStringLiteral("Nesprávné semínko u --seed: „%1“.\n").arg(text);
            return 2;
        }
    }
    if (vrnctl::takeOption(args, QStringLiteral("today"), text)) {
        double d = 0;
        if (!vrn::parseCzechDateTime(text, d)) {
            err << QStringLiteral("Nesprávné datum u --today: „%1“.\n").arg(text);
            return 2;
        }
        // Only the day is kept; a time of day in the text is dropped.
        o.today = vrn::fromDayNumber(d).date();
    }
    if (args.size() != 1) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    const QString dir = vrnctl::programDirArg(args.first());
    // Declared outside both try blocks, because the second one uses it and its handler still needs
    // it for the checkpoint.
    std::unique_ptr<vrn::Database> db;
    try {
        db = std::make_unique<vrn::Database>(dir + QStringLiteral("DATA/"));
        // The empty tables go into the database file first, so that the write-ahead log holds
        // nothing but the sample data and a failed run leaves no log behind.
        db->checkpoint();
    } catch (const vrn::Error& e) {
        err << QStringLiteral("Ukázková data nelze vložit: ");
        vrnctl::reportError(err, e);
        return 1;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        // Progress goes to the error stream, which leaves standard output with the final summary
        // alone.
        const vrn::DemoCounts c = vrn::generateDemoData(*db, o, [&](const QString& s) {
            err << s << '\n';
            err.flush();
        });
        // The milliseconds are shown as seconds with one decimal, so 12345 prints as 12.3. Each
        // arg call fills the lowest number still open, so the calls must keep the order of the
        // text.
        out << QStringLiteral("Ukázková data vložena za %1 s: zboží %2, zákazníků %3, firem %4, "
                              "smluv %5, pokladních záznamů %6, uzávěrek %7.\n")
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                   .arg(c.goods)
                   .arg(c.customers)
                   .arg(c.companies)
                   .arg(c.contracts)
                   .arg(c.cash)
                   .arg(c.closings);
        return 0;
    } catch (const vrn::Error& e) {
        // Rolled back: the log holds only the lost records and is emptied.
        db->checkpoint();
        err << QStringLiteral("Ukázková data nelze vložit: ");
        vrnctl::reportError(err, e);
        return 1;
    }
}

} // namespace

VRNCTL_COMMAND(demo, "demo", kUsage, runDemo);
