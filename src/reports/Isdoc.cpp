/*
 * Turns an invoice into an ISDOC XML document and checks the result against the format's
 * arithmetic and content rules. currentIsdoc runs the whole path: it reads the current contract's
 * invoice, writes it with Writer, parses the produced bytes back into path and value pairs, and
 * tests those. Because the check works on the finished bytes and not on the InvoiceData, it also
 * catches a slip in the writing code. A document that breaks a rule is not returned; the caller
 * gets the list of broken rules as the error. An element added or renamed in the writer may need
 * the matching path in the checker.
 */
#include "reports/Isdoc.h"

#include "base/Money.h"
#include "base/SafeFile.h"
#include "reports/InvoiceData.h"
#include "reports/QrPayment.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace vrn {

namespace {

const QString kNamespace = QStringLiteral("http://isdoc.cz/namespace/2013");

QString amountText(Money m) {
    return m.plainText(QLatin1Char('.'), 2);
}

// An invalid date gives an empty text, so the element is still written but has no content.
QString dateText(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// A decimal without an exponent and without trailing zeros ("2", "2.5", "0.125").
QString decimalText(long double x, int decimals) {
    // With three decimals, 2.5 is first "2.500" and ends as "2.5", and 10 goes from "10.000"
    // through "10." to "10". The stripping runs only when there is a point, otherwise the zeros of
    // a whole number such as 100 would go as well. A tiny negative value rounds to "-0", which is
    // returned as "0".
    QString s = QString::number(static_cast<double>(x), 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// "Street 12/3" as the street and the house number; a text without a number is all street.
std::pair<QString, QString> splitStreet(const QString& text) {
    // The number must be the last word and start with a digit, with something before it. "28.
    // října 12" gives "28. října" and "12", because the first group is greedy and leaves only the
    // last word. "Dlouhá 12 a" does not match, as its last word is a letter, and a lone "15" has
    // no street before it; both stay whole in the street.
    static const QRegularExpression form(QStringLiteral("^(.*\\S)\\s+(\\d[\\w/-]*)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {text.trimmed(), QString()};
    return {m.captured(1), m.captured(2)};
}

// A thin layer over the XML writer that keeps the document code short. Each open needs its own
// close, because close ends whichever element was opened last; one too few or too many shifts
// everything after it to the wrong level. The byte array is written through a pointer and has to
// outlive the writer.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_x(&out) {
        m_x.setAutoFormatting(true);
        m_x.setAutoFormattingIndent(1);
    }
    QXmlStreamWriter& x() { return m_x; }
    void text(const QString& name, const QString& value) { m_x.writeTextElement(name, value); }
    void amount(const QString& name, Money value) { text(name, amountText(value)); }
    void open(const QString& name) { m_x.writeStartElement(name); }
    void close() { m_x.writeEndElement(); }

    // Writes the Party element for supplier and customer alike; the caller opens and closes the
    // element around it. Identification, name and address are written even when empty, while the
    // tax scheme and the contact appear only when they have something to say. The country is fixed
    // to CZ, which the rule check demands of the supplier.
    void party(const InvoiceParty& p, bool withTaxNumber) {
        open(QStringLiteral("Party"));
        open(QStringLiteral("PartyIdentification"));
        // A person without a registration number has an empty one, which the schema allows.
        text(QStringLiteral("ID"), p.ic);
        close();
        open(QStringLiteral("PartyName"));
        text(QStringLiteral("Name"), p.name);
        close();
        const auto [street, number] = splitStreet(p.street);
        open(QStringLiteral("PostalAddress"));
        text(QStringLiteral("StreetName"), street);
        text(QStringLiteral("BuildingNumber"), number);
        text(QStringLiteral("CityName"), p.city);
        text(QStringLiteral("PostalZone"), p.postCode);
        open(QStringLiteral("Country"));
        text(QStringLiteral("IdentificationCode"), QStringLiteral("CZ"));
        text(QStringLiteral("Name"), QStringLiteral("Česká republika"));
        close();
        close();
        if (withTaxNumber && !p.dic.isEmpty()) {
            open(QStringLiteral("PartyTaxScheme"));
            text(QStringLiteral("CompanyID"), p.dic);
            text(QStringLiteral("TaxScheme"), QStringLiteral("VAT"));
            close();
        }
        // The outer test avoids an empty Contact element when neither a phone nor an e-mail is
        // known.
        if (!p.phone.isEmpty() || !p.email.isEmpty()) {
            open(QStringLiteral("Contact"));
            if (!p.phone.isEmpty())
                text(QStringLiteral("Telephone"), p.phone);
            if (!p.email.isEmpty())
                text(QStringLiteral("ElectronicMail"), p.email);
            close();
        }
        close();
    }

private:
    QXmlStreamWriter m_x;
};

// The values of a document by their element path ("Invoice/TaxTotal/TaxAmount"), in order.
struct Values {
    // Paths may repeat, once for each line or tax subtotal, so this is a list and not a map. Their
    // order lets the checker pair the amounts of one line by index.
    QList<std::pair<QString, QString>> items;
    // The bare names of all elements without their paths, for rules that forbid an element
    // wherever it stands.
    QStringList elements;
    QStringList all(const QString& path) const {
        QStringList out;
        for (const auto& item : items)
            if (item.first == path)
                out << item.second;
        return out;
    }
    // The first value on the path, or an empty text when there is none; the two cases of a missing
    // and an empty element look the same here.
    QString one(const QString& path) const {
        const QStringList v = all(path);
        return v.isEmpty() ? QString() : v.first();
    }
};

// Walks the document once with a stack of open element names. An ID of 5 inside Invoice is
// recorded as "Invoice/ID" with "5", followed at the end by "Invoice" with an empty text. Names
// are taken without a namespace prefix, so the paths do not depend on how the namespace is
// declared. On malformed XML the error is set and the values read so far are returned.
Values readValues(const QByteArray& document, QString& error) {
    Values v;
    QXmlStreamReader r(document);
    QStringList path;
    QString textSoFar;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            path << r.name().toString();
            v.elements << r.name().toString();
            // Drops the indentation between a parent's start and its first child.
            textSoFar.clear();
            break;
        case QXmlStreamReader::Characters:
            // Appended, not assigned, because the reader may deliver one element's text in several
            // pieces.
            textSoFar += r.text();
            break;
        case QXmlStreamReader::EndElement:
            v.items.append({path.join(QLatin1Char('/')), textSoFar.trimmed()});
            path.removeLast();
            // Cleared so that a child's text does not become part of its parent's value.
            textSoFar.clear();
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        error = QStringLiteral("Doklad není platné XML: %1").arg(r.errorString());
    return v;
}

} // namespace

// A version 5 UUID is computed from its input, so exporting the same invoice again yields the same
// identifier and a receiver can recognise the repeat. Changing the namespace, the order of the
// parts or the date format would give already exported invoices new identifiers. The bars keep the
// parts apart: "12" with "3" differs from "1" with "23".
QUuid isdocUuid(const InvoiceData& invoice) {
    // A fixed namespace of this program's documents; the name is the invoice's identity.
    static const QUuid ns(QStringLiteral("{5c1f4e0a-8d2b-4b7e-9a43-2f6d1e9c7b35}"));
    return QUuid::createUuidV5(ns, invoice.number + QLatin1Char('|') + invoice.contractNumber +
                                       QLatin1Char('|') + dateText(invoice.issueDate));
}

QString isdocFileName(const QString& invoiceNumber) {
    // Trimming comes first so that outer spaces do not turn into hyphens. "12/34 A" becomes
    // "12-34-A.isdoc"; the replaced characters are the path separators, others that Windows
    // forbids in names, and the space.
    QString name = invoiceNumber.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>| ]"));
    name.replace(unsafe, QStringLiteral("-"));
    return name + QStringLiteral(".isdoc");
}

// Writes the elements in a fixed order, which has to stay as it is because the format's schema
// prescribes a sequence. The invoice has a single line and a single tax rate, so net, VAT and
// total recur unchanged in the line, the tax subtotal and the totals. They are copied from the
// figures and not recalculated, which keeps them equal to the printed invoice.
QByteArray isdocDocument(const InvoiceData& d) {
    QByteArray out;
    Writer w(out);
    QXmlStreamWriter& x = w.x();
    const InvoiceFigures& f = d.figures;
    const QString vatApplicable = d.vatPayer ? QStringLiteral("true") : QStringLiteral("false");
    x.writeStartDocument();
    // Declared before the root is opened, so the namespace lands on Invoice and applies to all
    // elements inside it.
    x.writeDefaultNamespace(kNamespace);
    w.open(QStringLiteral("Invoice"));
    // Attributes have to follow the start of their element directly, before any content is
    // written.
    x.writeAttribute(QStringLiteral("version"), QStringLiteral("6.0.2"));
    w.text(QStringLiteral("DocumentType"), QStringLiteral("1"));
    w.text(QStringLiteral("ID"), d.number);
    w.text(QStringLiteral("UUID"), isdocUuid(d).toString(QUuid::WithoutBraces).toUpper());
    w.text(QStringLiteral("IssuingSystem"), QStringLiteral("VRN"));
    w.text(QStringLiteral("IssueDate"), dateText(d.issueDate));
    w.text(QStringLiteral("TaxPointDate"), dateText(d.issueDate));
    w.text(QStringLiteral("VATApplicable"), vatApplicable);
    w.text(QStringLiteral("ElectronicPossibilityAgreementReference"), QString());
    if (!d.note.isEmpty())
        w.text(QStringLiteral("Note"), d.note);
    w.text(QStringLiteral("LocalCurrencyCode"), QStringLiteral("CZK"));
    w.text(QStringLiteral("CurrRate"), QStringLiteral("1"));
    w.text(QStringLiteral("RefCurrRate"), QStringLiteral("1"));

    w.open(QStringLiteral("AccountingSupplierParty"));
    w.party(d.supplier, true);
    w.close();
    w.open(QStringLiteral("AccountingCustomerParty"));
    w.party(d.customer, d.customerIsCompany);
    w.close();

    // Without a valid start date the whole reference is left out, the contract number included.
    if (d.contractDate.isValid()) {
        w.open(QStringLiteral("ContractReferences"));
        w.open(QStringLiteral("ContractReference"));
        x.writeAttribute(QStringLiteral("id"), QStringLiteral("smlouva"));
        w.text(QStringLiteral("ID"), d.contractNumber);
        w.text(QStringLiteral("IssueDate"), dateText(d.contractDate));
        w.close();
        w.close();
    }

    // One line: the rental, billed days as the quantity.
    w.open(QStringLiteral("InvoiceLines"));
    w.open(QStringLiteral("InvoiceLine"));
    w.text(QStringLiteral("ID"), QStringLiteral("1"));
    // Without positive billed days the line counts as one unit, so the unit price equals the whole
    // amount and the division below cannot hit zero.
    const bool perDay = d.days > 0;
    // Written through the stream writer directly, because the unit attribute has to come between
    // the start of the element and its text.
    x.writeStartElement(QStringLiteral("InvoicedQuantity"));
    x.writeAttribute(QStringLiteral("unitCode"), QStringLiteral("DAY"));
    x.writeCharacters(perDay ? decimalText(d.days, 3) : QStringLiteral("1"));
    x.writeEndElement();
    w.amount(QStringLiteral("LineExtensionAmount"), f.net);
    w.amount(QStringLiteral("LineExtensionAmountTaxInclusive"), f.total);
    w.amount(QStringLiteral("LineExtensionTaxAmount"), f.vat);
    // The line's amounts are what counts; the unit prices carry four decimals.
    const long double days = perDay ? d.days : 1.0L;
    // A net of 1000.00 over 3 days gives 333.3333, and three times that is 999.9999, so the line
    // amount cannot be recovered from the unit price.
    w.text(QStringLiteral("UnitPrice"), decimalText(f.net.toLongDouble() / days, 4));
    w.text(QStringLiteral("UnitPriceTaxInclusive"), decimalText(f.total.toLongDouble() / days, 4));
    w.open(QStringLiteral("ClassifiedTaxCategory"));
    w.text(QStringLiteral("Percent"), QString::number(d.ratePercent));
    w.text(QStringLiteral("VATCalculationMethod"), QStringLiteral("0")); // from the base
    w.text(QStringLiteral("VATApplicable"), vatApplicable);
    w.close();
    if (!d.accessory.isEmpty())
        w.text(QStringLiteral("Note"), QStringLiteral("Doplněk: ") + d.accessory);
    w.open(QStringLiteral("Item"));
    w.text(QStringLiteral("Description"), QStringLiteral("Pronájem: ") + d.description);
    w.open(QStringLiteral("SellersItemIdentification"));
    w.text(QStringLiteral("ID"), d.itemIdentity);
    w.close();
    w.close();
    w.close();
    w.close();

    // The printed VAT is the total less the base, the total's rounding included; the document
    // carries it so, which keeps every amount equal to the printed one.
    w.open(QStringLiteral("TaxTotal"));
    w.open(QStringLiteral("TaxSubTotal"));
    w.amount(QStringLiteral("TaxableAmount"), f.net);
    w.amount(QStringLiteral("TaxAmount"), f.vat);
    w.amount(QStringLiteral("TaxInclusiveAmount"), f.total);
    // Nothing was claimed on an earlier tax document, so these three are zero and the Difference
    // amounts below repeat the full ones. The checker requires all three sets to be present.
    w.amount(QStringLiteral("AlreadyClaimedTaxableAmount"), Money());
    w.amount(QStringLiteral("AlreadyClaimedTaxAmount"), Money());
    w.amount(QStringLiteral("AlreadyClaimedTaxInclusiveAmount"), Money());
    w.amount(QStringLiteral("DifferenceTaxableAmount"), f.net);
    w.amount(QStringLiteral("DifferenceTaxAmount"), f.vat);
    w.amount(QStringLiteral("DifferenceTaxInclusiveAmount"), f.total);
    w.open(QStringLiteral("TaxCategory"));
    w.text(QStringLiteral("Percent"), QString::number(d.ratePercent));
    w.text(QStringLiteral("VATApplicable"), vatApplicable);
    w.close();
    w.close();
    w.amount(QStringLiteral("TaxAmount"), f.vat);
    w.close();

    // The deposit went back when the goods came back (the printed invoice says so): nothing of
    // it is deducted.
    w.open(QStringLiteral("LegalMonetaryTotal"));
    w.amount(QStringLiteral("TaxExclusiveAmount"), f.net);
    w.amount(QStringLiteral("TaxInclusiveAmount"), f.total);
    w.amount(QStringLiteral("AlreadyClaimedTaxExclusiveAmount"), Money());
    w.amount(QStringLiteral("AlreadyClaimedTaxInclusiveAmount"), Money());
    w.amount(QStringLiteral("DifferenceTaxExclusiveAmount"), f.net);
    w.amount(QStringLiteral("DifferenceTaxInclusiveAmount"), f.total);
    // A deposit put here would have to be taken off PayableAmount as well, or the check of the
    // amount to pay fails.
    w.amount(QStringLiteral("PaidDepositsAmount"), Money());
    w.amount(QStringLiteral("PayableAmount"), f.total);
    w.close();

    w.open(QStringLiteral("PaymentMeans"));
    w.open(QStringLiteral("Payment"));
    w.amount(QStringLiteral("PaidAmount"), f.total);
    // Transfer and cash carry different details: the first names the account and due date, the
    // second the document that serves as the receipt.
    if (d.transfer) {
        w.text(QStringLiteral("PaymentMeansCode"), QStringLiteral("42"));
        // "prefix-number/bank" is split at its last slash into the ID "prefix-number" and the bank
        // code "bank". An account without a slash goes whole into ID and leaves the bank code
        // empty.
        const qsizetype slash = d.account.lastIndexOf(QLatin1Char('/'));
        w.open(QStringLiteral("Details"));
        w.text(QStringLiteral("PaymentDueDate"), dateText(d.dueDate));
        w.text(QStringLiteral("ID"), slash < 0 ? d.account : d.account.left(slash).trimmed());
        w.text(QStringLiteral("BankCode"),
               slash < 0 ? QString() : d.account.mid(slash + 1).trimmed());
        w.text(QStringLiteral("Name"), d.bankName);
        w.text(QStringLiteral("IBAN"), d.iban);
        w.text(QStringLiteral("BIC"), QString());
        const QString symbol = variableSymbol(d.number);
        // Some invoice numbers may yield no variable symbol; the element is then omitted and not
        // written empty.
        if (!symbol.isEmpty())
            w.text(QStringLiteral("VariableSymbol"), symbol);
        w.close();
    } else {
        // Paid in cash when the invoice was issued; the invoice itself is the receipt.
        w.text(QStringLiteral("PaymentMeansCode"), QStringLiteral("10"));
        w.open(QStringLiteral("Details"));
        w.text(QStringLiteral("DocumentID"), d.number);
        w.text(QStringLiteral("IssueDate"), dateText(d.issueDate));
        w.close();
    }
    w.close();
    w.close();
    w.close(); // Invoice
    x.writeEndDocument();
    return out;
}

// Returns one Czech sentence for each broken rule, and an empty list when the document passes.
// Text that is not well-formed XML yields only the parser's message, since the values would be
// incomplete. Otherwise all rules run to the end, so one call shows every rule that failed.
// Amounts are compared exactly as Money, with no tolerance.
QStringList isdocRuleViolations(const QByteArray& document) {
    QString error;
    const Values v = readValues(document, error);
    if (!error.isEmpty())
        return {error};
    QStringList broken;
    const auto check = [&broken](bool ok, const QString& rule) {
        if (!ok)
            broken << rule;
    };
    // Paths are given relative to Invoice. A text that is no amount is reported and replaced by
    // zero instead of being skipped; skipping it would shift the later entries and pair the base
    // of one line with the tax of another.
    const auto amounts = [&v, &broken](const QString& path) {
        QList<Money> out;
        for (const QString& t : v.all(QStringLiteral("Invoice/") + path)) {
            const std::optional<Money> m = Money::parse(t, AmountSyntax::Decimal);
            if (!m)
                broken << QStringLiteral("%1 „%2“ není částka.").arg(path, t);
            out << m.value_or(Money());
        }
        return out;
    };
    // A path that does not occur sums to zero, so an optional amount needs no special case.
    const auto sum = [&amounts](const QString& path) {
        Money total;
        for (Money m : amounts(path))
            total += m;
        return total;
    };
    // The same as sum, used where the format has a single element, to show the reader which side
    // of a comparison is a total and which is added up.
    const auto one = [&sum](const QString& path) { return sum(path); };

    // Local currency only: no foreign currency, no amount in one, both rates 1.
    check(v.one(QStringLiteral("Invoice/LocalCurrencyCode")) == QLatin1String("CZK"),
          QStringLiteral("Místní měna dokladu není CZK."));
    // Amounts in a foreign currency are recognised by names ending in "Curr". CurrRate and
    // RefCurrRate end in "Rate" and so do not trip the rule.
    bool foreign = false;
    for (const QString& e : v.elements)
        foreign = foreign || e == QLatin1String("ForeignCurrencyCode") ||
                  e.endsWith(QLatin1String("Curr"));
    check(!foreign, QStringLiteral("Doklad v CZK obsahuje údaje v cizí měně."));
    for (const char* rate : {"Invoice/CurrRate", "Invoice/RefCurrRate"}) {
        // Compared as an amount and not as text, so the way the 1 is written does not matter. The
        // mid(8) takes "Invoice/" off the name for the message.
        const std::optional<Money> r =
            Money::parse(v.one(QString::fromLatin1(rate)), AmountSyntax::Decimal);
        check(r && *r == Money::fromCrowns(1),
              QStringLiteral("%1 dokladu v CZK není 1.").arg(QString::fromLatin1(rate).mid(8)));
    }
    // A text that is not a UUID gives a null one, so a single test covers the missing, the
    // malformed and the all-zero identifier.
    const QUuid uuid(v.one(QStringLiteral("Invoice/UUID")));
    check(!uuid.isNull(), QStringLiteral("UUID dokladu je prázdné nebo neplatné."));
    const QString type = v.one(QStringLiteral("Invoice/DocumentType"));
    // These types are corrections and must name the document they correct. The type 1 that
    // isdocDocument writes is not among them.
    if (type == QLatin1String("2") || type == QLatin1String("3") || type == QLatin1String("6"))
        check(!v.all(QStringLiteral("Invoice/OriginalDocumentReferences/"
                                    "OriginalDocumentReference/ID"))
                   .isEmpty(),
              QStringLiteral("Opravný doklad neodkazuje na původní doklad."));
    // The rule runs one way only: a document outside VAT may have no taxable line, but a taxable
    // document may have lines that are not.
    if (v.one(QStringLiteral("Invoice/VATApplicable")) == QLatin1String("false"))
        check(!v.all(QStringLiteral("Invoice/InvoiceLines/InvoiceLine/ClassifiedTaxCategory/"
                                    "VATApplicable"))
                   .contains(QStringLiteral("true")),
              QStringLiteral("Nedaňový doklad má řádek podléhající DPH."));
    check(v.one(QStringLiteral("Invoice/AccountingSupplierParty/Party/PostalAddress/Country/"
                               "IdentificationCode")) == QLatin1String("CZ"),
          QStringLiteral("Země dodavatele není CZ."));

    // Each tax subtotal: base + tax = amount with tax, for the whole, the claimed and the rest.
    const QString sub = QStringLiteral("TaxTotal/TaxSubTotal/");
    // The empty prefix stands for the whole amounts, so the three rounds read TaxableAmount,
    // AlreadyClaimedTaxableAmount and DifferenceTaxableAmount, each with its tax and gross
    // counterparts.
    for (const char* kind : {"", "AlreadyClaimed", "Difference"}) {
        const QString k = QString::fromLatin1(kind);
        const QList<Money> base = amounts(sub + k + QStringLiteral("TaxableAmount"));
        const QList<Money> tax = amounts(sub + k + QStringLiteral("TaxAmount"));
        const QList<Money> gross = amounts(sub + k + QStringLiteral("TaxInclusiveAmount"));
        // The lists need equal lengths, as the amounts are paired by index, and at least one
        // subtotal must exist.
        check(base.size() == tax.size() && tax.size() == gross.size() && !base.isEmpty(),
              QStringLiteral("Rozpis DPH je neúplný."));
        // Stops at the shortest list, so an incomplete breakdown, already reported above, is not
        // read past its end. For one subtotal of 1000.00 and 210.00 the gross must be 1210.00.
        for (qsizetype i = 0; i < std::min({base.size(), tax.size(), gross.size()}); ++i)
            check(base[i] + tax[i] == gross[i],
                  QStringLiteral("Sazba %1: %2TaxableAmount + %2TaxAmount se nerovná "
                                 "%2TaxInclusiveAmount.")
                      .arg(i + 1)
                      .arg(k));
    }
    check(one(QStringLiteral("TaxTotal/TaxAmount")) == sum(sub + QStringLiteral("TaxAmount")),
          QStringLiteral("Celková DPH se nerovná součtu DPH za sazby."));

    // The totals: sums of the subtotals, the rest after what was claimed, the amount to pay.
    const QString total = QStringLiteral("LegalMonetaryTotal/");
    // Each pair names a document total and the subtotal amount that must add up to it. The names
    // differ in part, TaxExclusiveAmount against TaxableAmount, which is why they are spelled out.
    const std::pair<const char*, const char*> sums[] = {
        {"TaxExclusiveAmount", "TaxableAmount"},
        {"TaxInclusiveAmount", "TaxInclusiveAmount"},
        {"AlreadyClaimedTaxExclusiveAmount", "AlreadyClaimedTaxableAmount"},
        {"AlreadyClaimedTaxInclusiveAmount", "AlreadyClaimedTaxInclusiveAmount"},
        {"DifferenceTaxExclusiveAmount", "DifferenceTaxableAmount"},
        {"DifferenceTaxInclusiveAmount", "DifferenceTaxInclusiveAmount"}};
    for (const auto& [whole, part] : sums)
        check(one(total + QString::fromLatin1(whole)) == sum(sub + QString::fromLatin1(part)),
              QStringLiteral("%1 se nerovná součtu %2 za sazby.")
                  .arg(QString::fromLatin1(whole), QString::fromLatin1(part)));
    const Money inclusive = one(total + QStringLiteral("TaxInclusiveAmount"));
    const Money difference = one(total + QStringLiteral("DifferenceTaxInclusiveAmount"));
    // With a total of 1210.00 and nothing claimed, the difference has to be 1210.00 as well.
    check(inclusive - one(total + QStringLiteral("AlreadyClaimedTaxInclusiveAmount")) == difference,
          QStringLiteral("Částka s DPH bez zdaněných záloh se nerovná "
                         "DifferenceTaxInclusiveAmount."));
    // The amount to pay is the difference plus rounding less paid deposits. isdocDocument writes
    // no PayableRoundingAmount, as the rounding is already inside its total, and the missing
    // element counts as zero here.
    check(difference + one(total + QStringLiteral("PayableRoundingAmount")) -
                  one(total + QStringLiteral("PaidDepositsAmount")) ==
              one(total + QStringLiteral("PayableAmount")),
          QStringLiteral("Částka k úhradě se nerovná rozdílu, zaokrouhlení a zaplaceným "
                         "zálohám."));

    // The lines: each one's base and tax make its amount with tax, and they sum to the totals.
    const QString line = QStringLiteral("InvoiceLines/InvoiceLine/");
    const QList<Money> lineBase = amounts(line + QStringLiteral("LineExtensionAmount"));
    const QList<Money> lineTax = amounts(line + QStringLiteral("LineExtensionTaxAmount"));
    const QList<Money> lineGross =
        amounts(line + QStringLiteral("LineExtensionAmountTaxInclusive"));
    // Here i runs over the lines, and the message counts them from 1.
    for (qsizetype i = 0; i < std::min({lineBase.size(), lineTax.size(), lineGross.size()}); ++i)
        check(lineBase[i] + lineTax[i] == lineGross[i],
              QStringLiteral("Řádek %1: základ a DPH se nerovnají částce s DPH.").arg(i + 1));
    // The three sums tie the lines to the totals, so a line whose own amounts agree but which is
    // missing from the totals is still found.
    check(sum(line + QStringLiteral("LineExtensionAmount")) ==
              one(total + QStringLiteral("TaxExclusiveAmount")),
          QStringLiteral("Součet řádků bez DPH se nerovná TaxExclusiveAmount."));
    check(sum(line + QStringLiteral("LineExtensionAmountTaxInclusive")) == inclusive,
          QStringLiteral("Součet řádků s DPH se nerovná TaxInclusiveAmount."));
    check(sum(line + QStringLiteral("LineExtensionTaxAmount")) ==
              one(QStringLiteral("TaxTotal/TaxAmount")),
          QStringLiteral("Součet DPH řádků se nerovná celkové DPH."));
    return broken;
}

// Returns the checked document, or empty bytes with the reason in error; error is not touched on
// success, so callers go by the returned bytes. The contract wanted must be the current record of
// the contracts table.
QByteArray currentIsdoc(TDM& dm, QString& error, QString* invoiceNumber) {
    const InvoiceReading r = readCurrentInvoice(dm);
    if (!r.invoice) {
        error = r.error;
        return {};
    }
    // The pointer is optional. The number is handed out as soon as the invoice is read, so it is
    // set even when the document then fails the rules.
    if (invoiceNumber)
        *invoiceNumber = r.invoice->number;
    QByteArray doc = isdocDocument(*r.invoice);
    const QStringList broken = isdocRuleViolations(doc);
    if (!broken.isEmpty()) {
        error = QStringLiteral("Doklad ISDOC faktury %1 nesplňuje pravidla formátu:\n%2")
                    .arg(r.invoice->number, broken.join(QLatin1Char('\n')));
        return {};
    }
    return doc;
}

bool writeCurrentIsdoc(TDM& dm, const QString& path, QString& error) {
    // The empty result already carries its reason in error, and no file is touched in that case.
    // Otherwise the outcome is that of saveFileContents, which gets the same error text to fill.
    const QByteArray doc = currentIsdoc(dm, error);
    if (doc.isEmpty())
        return false;
    return saveFileContents(path, doc, &error);
}

} // namespace vrn
