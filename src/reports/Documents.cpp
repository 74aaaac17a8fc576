/*
 * Puts the records a contract or invoice form prints in place by filtering the tables that the
 * form reads. The current record of the contracts table drives the work: its key fields pick the
 * company, customer and goods item, and its due days pick the form. That contract must therefore
 * be current, for instance through locateContract, before anything is narrowed. The filters stay
 * on the tables until clearDocumentFilters takes them off.
 */
#include "reports/Documents.h"

#include "data/Table.h"
#include "datamodule/DataModule.h"

namespace vrn {

namespace {

// An id field names a record when it holds a key; no value and 0 name nothing.
bool namesRecord(Table& t, const QString& field) {
    Field* f = t.findField(field);
    return f && !t.isEmpty() && !f->isNull() && f->asInteger() != 0;
}

qint64 narrow(Table& t, bool named, qint64 id) {
    // The old filter goes off and the table is reread before the new expression is set, so the
    // returned count reflects the present rows and not an earlier selection.
    t.setFiltered(false);
    t.refresh();
    // The id comes from the database as a number, so the expression cannot be anything else.
    t.setFilter(named ? QStringLiteral("ID='%1'").arg(id) : noRecordFilter());
    t.setFiltered(true);
    t.first();
    return t.recordCount();
}

} // namespace

QString noRecordFilter() {
    return QStringLiteral("ID='-9999'");
}

bool contractHasCompany(Table& contracts) {
    return namesRecord(contracts, QStringLiteral("ID_firmy"));
}

bool contractHasCustomer(Table& contracts) {
    return namesRecord(contracts, QStringLiteral("ID_zakaznika"));
}

QString invoiceSheetName(Table& contracts) {
    // A company takes precedence when the contract names a customer too. A missing due field or an
    // empty table counts as cash.
    const bool company = contractHasCompany(contracts);
    Field* due = contracts.findField(QStringLiteral("Splatnost"));
    const bool transfer = due && !contracts.isEmpty() && due->asFloat() != 0;
    if (company)
        return transfer ? QStringLiteral("Sest_FakturaFirma_Prev")
                        : QStringLiteral("Sest_FakturaFirma");
    return transfer ? QStringLiteral("Sest_FakturaOsoba_Prev")
                    : QStringLiteral("Sest_FakturaOsoba");
}

PartyRecords narrowToContractParties(TDM& dm) {
    Table& c = *dm.tabSmlouvy;
    PartyRecords r;
    r.companyNamed = contractHasCompany(c);
    r.customerNamed = contractHasCustomer(c);
    const qint64 companyId = r.companyNamed ? c.field(QStringLiteral("ID_firmy")).asInteger() : 0;
    const qint64 customerId =
        r.customerNamed ? c.field(QStringLiteral("ID_zakaznika")).asInteger() : 0;
    r.companies = narrow(*dm.tabFirmy, r.companyNamed, companyId);
    r.customers = narrow(*dm.tabZakaznici, r.customerNamed, customerId);
    return r;
}

qint64 narrowToContractGoods(TDM& dm) {
    Table& c = *dm.tabSmlouvy;
    Table& goods = *dm.tabSklad;
    const QString code = c.field(QStringLiteral("Kod")).asString().trimmed();
    const QString number = c.field(QStringLiteral("Ev_cislo")).asString().trimmed();
    goods.setFiltered(false);
    goods.refresh();
    // The stored code and number are whole numbers; anything else cannot name an item.
    bool okCode = false;
    bool okNumber = false;
    const qint64 k = code.toLongLong(&okCode);
    const qint64 n = number.toLongLong(&okNumber);
    // Parsing normalises the text: code 007 with number 12 gives Kod='7' AND Ev_cislo='12'. An
    // empty text fails to parse, so the -9999 filter is used.
    goods.setFilter(okCode && okNumber ? QStringLiteral("Kod='%1' AND Ev_cislo='%2'").arg(k).arg(n)
                                       : QStringLiteral("Kod='-9999'"));
    goods.setFiltered(true);
    goods.first();
    return goods.recordCount();
}

void clearDocumentFilters(TDM& dm) {
    for (Table* t : {dm.tabSmlouvy, dm.tabSklad, dm.tabZakaznici, dm.tabFirmy}) {
        // Tables that are absent or closed are passed over.
        if (t && t->isOpen()) {
            t->setFiltered(false);
            t->setFilter(QString());
        }
    }
}

bool locateContract(TDM& dm, const QString& number) {
    Table& c = *dm.tabSmlouvy;
    // The filter goes off first, because a narrowed table could hide the contract sought.
    c.setFiltered(false);
    return !number.trimmed().isEmpty() &&
           c.locate(QStringLiteral("Cislo_smlouvy"), number.trimmed());
}

} // namespace vrn
