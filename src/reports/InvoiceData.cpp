/*
 * Collects everything an invoice document needs from the database into one InvoiceData value and
 * writes its short SID text. Reading starts at the current contract, adds the own company's
 * record, then narrows the company and customer tables to the contract's party and copies the
 * fields out. The tables are shared with the rest of the program, so KeepView notes their filter
 * and position first and restores them afterwards. A refusal comes back as an error text with no
 * invoice set, so callers test the optional before using it. The text writer works on the finished
 * value alone and touches no table.
 */
#include "reports/InvoiceData.h"

#include "base/DateTimeText.h"
#include "base/Error.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "reports/Documents.h"
#include "reports/QrPayment.h"

#include <QStringList>

namespace vrn {

namespace {

QString text(Table& t, const char* field) {
    // A missing field and an empty table both read as empty text, so optional columns need no
    // check by the caller. The amounts and dates below go through field instead.
    Field* f = t.findField(QString::fromLatin1(field));
    return f && !t.isEmpty() ? f->asString().trimmed() : QString();
}

Money amount(Table& t, const char* field) {
    return t.field(QString::fromLatin1(field)).asMoney();
}

// A date field's day; invalid for no value and for the 1 January 1900 that stands for none.
QDate day(Table& t, const char* field) {
    const Field& f = t.field(QString::fromLatin1(field));
    if (f.isNull())
        return {};
    const QDate d = fromDayNumber(f.asDateTime()).date();
    // The comparison is strict, so 1 January 1900 itself is dropped and 2 January 1900 would be
    // kept.
    return d.isValid() && d > QDate(1900, 1, 1) ? d : QDate();
}

// Only a plain whole number is taken: "21" gives 21, while an empty text or "21 %" gives the
// fallback.
qint64 rateSetting(Table& system, const char* field, qint64 fallback) {
    bool ok = false;
    const qint64 rate = text(system, field).toLongLong(&ok);
    return ok ? rate : fallback;
}

// Puts back a table's filter and current record after the parties were narrowed for reading.
class KeepView {
public:
    // Must be constructed before the table is narrowed, since it records the filter, its on/off
    // state and the bookmark as they are at that moment. A bookmark of 0 means there is no
    // position to return to.
    explicit KeepView(Table& t)
        : m_t(t), m_filter(t.filter()), m_filtered(t.filtered()),
          m_bookmark(t.isOpen() ? t.bookmark() : 0) {}
    ~KeepView() {
        // An exception leaving a destructor would end the program, so a database error stops here.
        try {
            if (!m_t.isOpen())
                return;
            // Filtering is off while the old expression is put back, and the bookmark comes last
            // because it has to be found among the rows of the restored view.
            m_t.setFiltered(false);
            m_t.setFilter(m_filter);
            m_t.setFiltered(m_filtered);
            if (m_bookmark == 0 || !m_t.gotoBookmark(m_bookmark))
                m_t.first();
        } catch (const Error&) {
            // The reading is done; a window showing the table reads it again on its next use.
        }
    }
    KeepView(const KeepView&) = delete;
    KeepView& operator=(const KeepView&) = delete;

private:
    Table& m_t;
    QString m_filter;
    bool m_filtered;
    qint64 m_bookmark;
};

// Amounts as the invoice data format writes them: a point and two decimals.
QString sidAmount(Money m) {
    return m.plainText(QLatin1Char('.'), 2);
}

QString sidDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

InvoiceFigures invoiceFigures(Table& contracts) {
    InvoiceFigures f;
    f.amount = amount(contracts, "Castka");
    f.discount = amount(contracts, "Sleva");
    f.net = amount(contracts, "Kon_castka");
    f.vat = amount(contracts, "Kon_DPH");
    f.rounding = amount(contracts, "Zaokrouhleni");
    f.total = amount(contracts, "Kon_Castka_VC_DPH");
    f.deposit = amount(contracts, "Kauce");
    return f;
}

InvoiceReading readCurrentInvoice(TDM& dm) {
    InvoiceReading r;
    Table& c = *dm.tabSmlouvy;
    if (!c.isOpen() || c.isEmpty()) {
        r.error = QStringLiteral("Není vybrána žádná faktura!");
        return r;
    }
    const Field& vat = c.field(QStringLiteral("DPH"));
    const QString number = text(c, "Cislo_faktury");
    // A negative rate marks a cancelled contract. This is tested before the finished state, so a
    // cancelled contract without an invoice number gets the cancellation message, with its
    // contract number in place of the missing one.
    if (!vat.isNull() && vat.asInteger() < 0) {
        r.error = QStringLiteral("Doklad %1 byl stornován - doklad ISDOC se nevytváří!")
                      .arg(number.isEmpty() ? text(c, "Cislo_smlouvy") : number);
        return r;
    }
    if (!c.field(QStringLiteral("Ukoncena")).asBoolean() || number.isEmpty()) {
        r.error = QStringLiteral("Smlouva %1 není ukončena fakturou - doklad ISDOC nelze vytvořit!")
                      .arg(text(c, "Cislo_smlouvy"));
        return r;
    }
    // Errors thrown while reading become the error text. The views created inside the block are
    // restored before the handler runs, and r.invoice stays empty because it is assigned last.
    try {
        InvoiceData d;
        d.number = number;
        d.contractNumber = text(c, "Cislo_smlouvy");
        d.contractDate = day(c, "Pocatek");
        d.issueDate = day(c, "Datum_vyst");
        d.transfer = c.field(QStringLiteral("Splatnost")).asFloat() != 0;
        d.dueDate = d.transfer ? day(c, "Splatna_dne") : d.issueDate;
        d.ratePercent = vat.isNull() ? 0 : vat.asInteger();
        d.days = c.field(QStringLiteral("Doba_pron")).asFloat();
        d.description = text(c, "Popis");
        d.itemIdentity = QStringLiteral("%1/%2").arg(text(c, "Kod"), text(c, "Ev_cislo"));
        d.accessory = text(c, "Doplnek");
        d.note = text(c, "Poznamka_fakt");
        d.figures = invoiceFigures(c);

        Table& own = *dm.tabSystem;
        own.first();
        // The values are matched to InvoiceParty by position, so their order must follow the order
        // of its fields.
        d.supplier = {text(own, "Nazev"),    text(own, "IC"),   text(own, "DIC"),
                      text(own, "Ulice_CP"), text(own, "Obec"), text(own, "PSC"),
                      text(own, "Telefon"),  text(own, "Email")};
        // Everything but the exact non-payer text, compared without regard to case, counts as a
        // VAT payer, an empty setting included.
        d.vatPayer = text(own, "Platce_DPH").toLower() != QStringLiteral("neplátce dph");
        // The struct's own default of 21, and 12 on the next line, serves as the fallback when the
        // setting holds no number.
        d.basicRate = rateSetting(own, "Vyzsi_DPH", d.basicRate);
        d.reducedRate = rateSetting(own, "Nizsi_DPH", d.reducedRate);
        d.bankName = text(own, "Banka");
        d.account = text(own, "Ucet");
        d.iban = czechAccountIban(d.account).iban;

        // Both views are kept before narrowToContractParties changes the two tables. They live to
        // the end of the block, so the early returns below restore the tables too.
        KeepView companies(*dm.tabFirmy);
        KeepView customers(*dm.tabZakaznici);
        const PartyRecords parties = narrowToContractParties(dm);
        if (parties.companyNamed) {
            // No match and several matches are both refused, since the right company could not be
            // told.
            if (parties.companies != 1) {
                r.error = QStringLiteral("Nelze nalézt firmu faktury %1, zřejmě byla odstraněna "
                                         "z databáze firem!")
                              .arg(number);
                return r;
            }
            Table& f = *dm.tabFirmy;
            d.customerIsCompany = true;
            d.customer = {text(f, "Nazev"), text(f, "IC"),  text(f, "DIC"),     text(f, "Ulice_CP"),
                          text(f, "Obec"),  text(f, "PSC"), text(f, "Telefon"), text(f, "Email")};
        } else if (parties.customerNamed && parties.customers == 1) {
            Table& z = *dm.tabZakaznici;
            // Any part may be empty; simplified removes the surplus spaces that the join then
            // leaves.
            const QString name =
                QStringList{text(z, "Titul"), text(z, "Jmeno"), text(z, "Prijmeni")}
                    .join(QLatin1Char(' '))
                    .simplified();
            d.customer = {name,
                          QString(),
                          QString(),
                          text(z, "Ulice_CP"),
                          text(z, "Obec"),
                          text(z, "PSC"),
                          text(z, "Telefon"),
                          text(z, "Email")};
        } else {
            r.error = QStringLiteral("Nelze nalézt zákazníka faktury %1, zřejmě byl odstraněn z "
                                     "databáze zákazníků!")
                          .arg(number);
            return r;
        }
        r.invoice = d;
    } catch (const Error& e) {
        r.error = e.message();
    }
    return r;
}

InvoiceReading readInvoice(TDM& dm, const QString& invoiceNumber) {
    Table& c = *dm.tabSmlouvy;
    // The search has to see all contracts, so the filter goes off even when the number turns out
    // to be blank.
    c.setFiltered(false);
    if (invoiceNumber.trimmed().isEmpty() ||
        !c.locate(QStringLiteral("Cislo_faktury"), invoiceNumber.trimmed())) {
        InvoiceReading r;
        r.error = QStringLiteral("Faktura %1 neexistuje!").arg(invoiceNumber.trimmed());
        return r;
    }
    return readCurrentInvoice(dm);
}

int sidRateGroup(const InvoiceData& invoice) {
    if (invoice.ratePercent == 0)
        return -1;
    // With rates 21 and 12, an invoice at 12 falls in group 1 and one at 21 in group 0. A rate
    // matching neither, such as 15, also goes to group 0, as does one where both settings are
    // equal.
    if (invoice.ratePercent == invoice.reducedRate && invoice.reducedRate != invoice.basicRate)
        return 1;
    return 0;
}

QString sidText(const InvoiceData& d, bool standalone) {
    QStringList parts{QStringLiteral("SID"), QStringLiteral("1.0")};
    // Fields with an empty value are left out entirely, which covers a missing tax number, a
    // customer without a registration number and an invalid date.
    const auto add = [&parts](const char* key, const QString& value) {
        if (!value.isEmpty())
            parts << QString::fromLatin1(key) + QLatin1Char(':') + spaydValue(value, 40);
    };
    add("ID", d.number);
    add("DD", sidDate(d.issueDate));
    add("TP", QStringLiteral("0")); // an ordinary supply
    if (standalone) {
        add("AM", sidAmount(d.figures.total));
        add("VS", variableSymbol(d.number));
    }
    add("VII", d.supplier.dic);
    add("INI", d.supplier.ic);
    add("VIR", d.customer.dic);
    add("INR", d.customer.ic);
    add("DUZP", sidDate(d.issueDate));
    add("DT", sidDate(d.dueDate));
    const InvoiceFigures& f = d.figures;
    // Exactly one group of amounts is written: a net of 1000.00 with VAT of 210.00 at the basic
    // rate gives TB0 and T0, while a 0 % invoice carries only NTB.
    switch (sidRateGroup(d)) {
    case 0:
        add("TB0", sidAmount(f.net));
        add("T0", sidAmount(f.vat));
        break;
    case 1:
        add("TB1", sidAmount(f.net));
        add("T1", sidAmount(f.vat));
        break;
    default:
        // Nothing taxed: the whole amount, its rounding included, is outside the tax.
        add("NTB", sidAmount(f.total));
        break;
    }
    add("CC", QStringLiteral("CZK"));
    return parts.join(QLatin1Char('*'));
}

} // namespace vrn
