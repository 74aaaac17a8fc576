/*
 * Prints the state of the cash desk since the last closing, as a table or as JSON. The totals are
 * computed once, up to the session clock's current time, and then take one of two ways: JSON gets
 * the numeric amounts, while the table gets the texts prepared by cashStateFigures.
 */
#include "ctl/Commands.h"
#include "ctl/CtlSupport.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "cash/CashState.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr char kUsage[] = "cash ADRESÁŘ [--json]";

int runCash(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList args = arguments;
    const bool json = vrnctl::takeFlag(args, QStringLiteral("json"));
    // The known switch is gone from the list by now, so an argument still starting with two dashes
    // is an unknown option and must not be taken for the directory.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        err << "Použití: vrnctl " << kUsage << "\n";
        return 2;
    }
    // Only reads, so it works in a program directory that cannot be written.
    vrnctl::Session s(vrnctl::programDirArg(args[0]), err, vrn::Database::OpenMode::ReadOnly);
    if (!s.ok())
        return 1;
    vrn::CashSinceClosing cash;
    try {
        cash = vrn::cashStateSinceLastClosing(*s.dm->database(), s.clock.now());
    } catch (const vrn::Error& e) {
        vrnctl::reportError(err, e);
        return 1;
    }
    const vrn::CashTotals& t = cash.totals;
    if (json) {
        QJsonObject o;
        // The start is cut out of the period text: "A - B" gives "A", and a text without the
        // separator would be taken whole.
        o[QStringLiteral("Od")] = cash.period().section(QStringLiteral(" - "), 0, 0);
        o[QStringLiteral("Do")] = vrn::formatCzechDateTime(cash.end);
        // Without an earlier closing the key stays in the object with an empty text, so readers
        // find the same keys each time.
        o[QStringLiteral("Posledni_uzaverka")] =
            cash.last.exists ? vrn::formatCzechDateTime(cash.last.moment) : QString();
        // Amounts are written as JSON numbers and not as formatted text, so that a script can
        // calculate with them.
        o[QStringLiteral("Vklady")] = t.deposits.toDouble();
        o[QStringLiteral("Vkladu")] = t.nDeposits;
        o[QStringLiteral("Vybery")] = t.withdrawals.toDouble();
        o[QStringLiteral("Vyberu")] = t.nWithdrawals;
        o[QStringLiteral("Trzby")] = t.revenue.toDouble();
        o[QStringLiteral("Trzeb")] = t.nRevenue;
        o[QStringLiteral("Prodeje")] = t.sales.toDouble();
        o[QStringLiteral("Prodeju")] = t.nSales;
        o[QStringLiteral("Kauce_pr")] = t.received.toDouble();
        o[QStringLiteral("Prijatych_kauci")] = t.nReceived;
        o[QStringLiteral("Kauce_vr")] = t.returned.toDouble();
        o[QStringLiteral("Vracenych_kauci")] = t.nReturned;
        o[QStringLiteral("Mezisoucet_kauci")] = t.depositBalance().toDouble();
        o[QStringLiteral("Poc_stav")] = t.initial.toDouble();
        o[QStringLiteral("Vysledek")] = t.state.toDouble();
        o[QStringLiteral("Transakci")] = t.transactions();
        // QJsonObject keeps its keys sorted, so the output does not follow the order of the
        // assignments above.
        out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        return 0;
    }
    const vrn::CashStateFigures f = vrn::cashStateFigures(t, cash.period(), t.initial.amountText());
    // The default count of -1 means that the line has no count, as for the subtotal and the two
    // states; a real count of 0 is still printed as (0).
    const auto line = [&out](const QString& caption, const QString& amount, qint64 count = -1) {
        // Captions fill 19 columns and amounts end at column 37. The longest caption has 17
        // characters; one over 19 would not be cut but would push its amount out of line.
        out << caption.leftJustified(19) << amount.rightJustified(18);
        if (count >= 0)
            out << QStringLiteral("  (%1)").arg(count);
        out << '\n';
    };
    out << QStringLiteral("Stav pokladny od poslední uzávěrky: ") << f.period << '\n';
    line(QStringLiteral("Vklady:"), f.deposits, t.nDeposits);
    line(QStringLiteral("Výběry:"), f.withdrawals, t.nWithdrawals);
    line(QStringLiteral("Tržby:"), f.revenue, t.nRevenue);
    line(QStringLiteral("Prodeje:"), f.sales, t.nSales);
    line(QStringLiteral("Přijaté kauce:"), f.received, t.nReceived);
    line(QStringLiteral("Vrácené kauce:"), f.returned, t.nReturned);
    line(QStringLiteral("Mezisoučet kaucí:"), f.depositBalance);
    line(QStringLiteral("Počáteční stav:"), f.initial);
    line(QStringLiteral("STAV POKLADNY:"), f.state);
    return 0;
}

} // namespace

VRNCTL_COMMAND(cash, "cash", kUsage, runCash);
