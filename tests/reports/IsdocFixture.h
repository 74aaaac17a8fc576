/*
 * Sets up the data for tests of ISDOC invoices and checks the resulting XML. Building a Shop fills
 * in the own company, a customer and a company; the test then adds contracts, which refer to those
 * two by the ids kept in the struct. A produced file goes to schemaErrors(), which runs the
 * external xmllint tool on it.
 */
#pragma once

#include "ReportsFixture.h"

#include "reports/Documents.h"

#include <QProcess>
#include <QStandardPaths>

// A shop with an own company, one customer, one company and the contracts a test adds.
struct Shop : ReportsFixture {
    // Both ids are filled by the constructor and used by contract() as references, so the two
    // records must exist before any contract is added.
    qint64 customer = 0;
    qint64 company = 0;

    explicit Shop(const QString& companyDic = QStringLiteral("CZ12345679"),
                  const QString& vatPayer = QStringLiteral("plátce DPH")) {
        // The own company's details, with its VAT status taken from the argument so that a test
        // can also build a shop that does not pay VAT.
        setSystem({{"Nazev", QStringLiteral("Půjčovna nářadí Brno s.r.o.")},
                   {"IC", QStringLiteral("25596641")},
                   {"DIC", QStringLiteral("CZ25596641")},
                   {"Ulice_CP", QStringLiteral("Křenová 12/3")},
                   {"Obec", QStringLiteral("Brno")},
                   {"PSC", QStringLiteral("60200")},
                   {"Telefon", QStringLiteral("543210987")},
                   {"Email", QStringLiteral("pujcovna@example.cz")},
                   {"Platce_DPH", vatPayer},
                   {"Nizsi_DPH", QStringLiteral("12")},
                   {"Vyzsi_DPH", QStringLiteral("21")},
                   {"Vych_DPH", QStringLiteral("21")},
                   {"Banka", QStringLiteral("Česká spořitelna")},
                   {"Ucet", QStringLiteral("19-2000145399/0800")}});
        customer = addWithId(*dm->tabZakaznici, {{"Jmeno", QStringLiteral("Jan")},
                                                 {"Prijmeni", QStringLiteral("Novák")},
                                                 {"Rodne_c", QStringLiteral("1")},
                                                 {"Cislo_OP", QStringLiteral("2")},
                                                 {"Ulice_CP", QStringLiteral("Údolní 5")},
                                                 {"Obec", QStringLiteral("Brno")},
                                                 {"PSC", QStringLiteral("60200")}});
        // The ampersand in the name has to be escaped in XML, and the street has no house number,
        // unlike the other two addresses. Both give the export an unusual case.
        company = addWithId(*dm->tabFirmy, {{"Nazev", QStringLiteral("Stavby & syn a.s.")},
                                            {"IC", QStringLiteral("12345679")},
                                            {"DIC", companyDic},
                                            {"Ulice_CP", QStringLiteral("Dlouhá")},
                                            {"Obec", QStringLiteral("Praha")},
                                            {"PSC", QStringLiteral("11000")}});
    }

    // A contract for goods 1/7, invoiced unless open; cancelled when asked.
    void contract(const QString& serial, const QString& amount, const QString& discount, int rate,
                  int dueDays, bool withCompany, bool invoiced = true, bool cancelled = false) {
        // The serial ends both the contract number and the invoice number, so a test should pass a
        // different one for each contract: "001" gives 010308/S001 and 010308/F001.
        vrn::Table& t = *dm->tabSmlouvy;
        t.insert();
        // The values go in as they stand and nothing is computed here: Doba_pron is 2,5 whatever
        // the two dates say. A cancelled contract is marked by a DPH of -1, and the rate argument
        // is then ignored.
        put(t, {{"Cislo_smlouvy", QStringLiteral("010308/S") + serial},
                {"Pocatek", QStringLiteral("01.03.2008 08:00")},
                {"Konec", QStringLiteral("03.03.2008 09:00")},
                {"Kauce", QStringLiteral("1000")},
                {"Castka", amount},
                {"Sleva", discount},
                {"DPH", QString::number(cancelled ? -1 : rate)},
                {"Kod", QStringLiteral("1")},
                {"Ev_cislo", QStringLiteral("7")},
                {"Popis", QStringLiteral("Příklepová vrtačka")},
                {"Doba_pron", QStringLiteral("2,5")},
                {"Ukoncena", invoiced},
                {"Splatnost", QString::number(dueDays)}});
        // An open contract gets neither an invoice number nor a due date, even when dueDays is
        // given.
        if (invoiced) {
            t.field(QStringLiteral("Cislo_faktury"))
                .setAsString(QStringLiteral("010308/F") + serial);
            // The date is fixed and fits a dueDays of 14, counted from the end on 03.03.2008. With
            // 0 the field is left unset.
            if (dueDays)
                t.field(QStringLiteral("Splatna_dne")).setAsString(QStringLiteral("17.03.2008"));
        }
        // The customer is set on every contract; a company comes in addition to the customer, not
        // in place of it.
        t.field(QStringLiteral("ID_zakaznika")).setValue(customer);
        if (withCompany)
            t.field(QStringLiteral("ID_firmy")).setValue(company);
        t.post();
    }
};

// xmllint's complaints about a file against the ISDOC schema; empty when valid.
inline QString schemaErrors(const QString& file) {
    // A missing tool is returned as a complaint, so a test that expects an empty string fails
    // instead of passing unchecked.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint (libxml2-utils) is not installed");
    QProcess p;
    // VRN_ISDOC_SCHEMA has to be defined as a string literal when compiling, since QStringLiteral
    // accepts nothing else. The arguments go as a list, so paths with spaces need no quoting.
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                      QStringLiteral(VRN_ISDOC_SCHEMA), file});
    // Waits up to 60 seconds. waitForFinished() also returns false when the process could not
    // start, so that case gives the same message.
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    // xmllint writes to standard error even for a valid file, so the exit code decides and the
    // text is returned only when the code is not 0.
    const QString said = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode() == 0 ? QString() : said;
}
