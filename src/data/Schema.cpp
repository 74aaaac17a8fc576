#include "data/Schema.h"

namespace vrn {

QString FieldDef::caption() const {
    QString c = label.trimmed();
    if (c.endsWith(QLatin1Char(':')))
        c.chop(1);
    return c.isEmpty() ? name : c.trimmed();
}

bool FieldDef::isSecret() const {
    return type == FieldType::String && name == QLatin1String("Heslo");
}

bool FieldDef::isNumeric() const {
    return type != FieldType::String && type != FieldType::Boolean;
}

int TableDef::storedFieldCount() const {
    int n = 0;
    for (const FieldDef& f : fields)
        if (!f.calculated)
            ++n;
    return n;
}

int TableDef::fieldIndex(const QString& fieldName) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef* TableDef::index(const QString& indexName) const {
    for (const IndexDef& ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

bool TableDef::hasAutoInc() const {
    for (const FieldDef& f : fields)
        if (f.type == FieldType::AutoInc)
            return true;
    return false;
}

QString sequentialIndexName() {
    return QStringLiteral("Postupný přístup k indexu");
}

namespace {

using T = FieldType;

// Small builders keep the table listings readable.
FieldDef F(const char* name, T type, int size, bool required, const char* label,
           const char* format = "") {
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = size;
    f.required = required;
    f.label = QString::fromUtf8(label);
    f.format = QString::fromUtf8(format);
    return f;
}

FieldDef hidden(FieldDef f) {
    f.hidden = true;
    return f;
}

FieldDef yesNo(FieldDef f) {
    f.boolValues = QStringLiteral("Ano;Ne");
    return f;
}

FieldDef calc(const char* name, T type, int size, const char* label, const char* format = "") {
    FieldDef f = F(name, type, size, false, label, format);
    f.calculated = true;
    return f;
}

IndexDef I(const char* name, std::initializer_list<const char*> fields, bool unique = false) {
    IndexDef ix;
    ix.name = QString::fromUtf8(name);
    for (const char* f : fields)
        ix.fields.append(QString::fromUtf8(f));
    ix.unique = unique;
    return ix;
}

TableDef table(const char* name, const char* object, const char* defaultIndex,
               QList<FieldDef> fields, QList<IndexDef> indexes) {
    TableDef t;
    t.name = QString::fromUtf8(name);
    t.object = QString::fromUtf8(object);
    t.defaultIndex = QString::fromUtf8(defaultIndex);
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    return t;
}

// The password column holds an argon2id hash string, so it is wider than a typed password.
constexpr int kPasswordHashSize = 128;

QList<TableDef> buildTables() {
    QList<TableDef> all;

    all << table("Uzivatele", "tabUzivatele", "Jmeno",
                 {hidden(F("ID", T::AutoInc, 0, false, "")),
                  F("Jmeno", T::String, 20, true, "Jméno:"),
                  F("Prijmeni", T::String, 30, true, "Příjmení:"),
                  F("Login", T::String, 20, true, "Přihlašovací jméno:"),
                  hidden(F("Heslo", T::String, kPasswordHashSize, true, "Heslo:")),
                  F("Prava", T::Word, 0, true, "Práva:")},
                 {I("Jmeno", {"Prijmeni", "Jmeno"}), I("ID", {"ID"}, true)});

    all << table(
        "Prava", "tabPrava", "Abecedne",
        {F("Okno", T::String, 100, false, ""), F("Prvek", T::String, 100, false, ""),
         F("Prava", T::Word, 0, true, "")},
        {I("Abecedne", {"Okno", "Prvek", "Prava"}), I("Prava", {"Prava", "Okno", "Prvek"})});

    all << table("Sklad", "tabSklad", "Kod_evc",
                 {F("Kod", T::Integer, 0, true, "Kód:"),
                  F("Ev_cislo", T::Integer, 0, true, "Evidenční císlo:"),
                  F("Popis", T::String, 50, true, "Popis:"),
                  F("Zakoupeno", T::DateTime, 0, false, "Zakoupeno:"),
                  F("Por_cena", T::Currency, 0, false, "Pořizovací cena:"),
                  F("Pujcek", T::Integer, 0, false, "Zápůjček:"),
                  F("Zisk", T::Currency, 0, false, "Zisk:"),
                  F("Oprav", T::Integer, 0, false, "Počet oprav:"),
                  F("Naklady_opr", T::Currency, 0, false, "Náklady na opravy:"),
                  F("Poloha", T::String, 15, true, "Poloha zboží:"),
                  F("Sazba_den", T::Currency, 0, false, "Sazba / den:"),
                  F("Sazba_vikend", T::Currency, 0, false, "Sazba / víkend:"),
                  F("Sazba_3d", T::Currency, 0, false, "Sazba od 3. dne:"),
                  F("Sazba_5d", T::Currency, 0, false, "Sazba od 5. dne:"),
                  F("Sazba_special", T::Currency, 0, false, "Speciální sazba 1:"),
                  F("Sazba_special1", T::Currency, 0, false, "Speciální sazba 2:"),
                  F("Kauce", T::Currency, 0, false, "Kauce:"),
                  F("Doplnek", T::String, 40, false, "Doplněk:"),
                  F("Sazba_doplnek", T::Currency, 0, false, "Sazba za doplněk:"),
                  F("Pujceno_od", T::DateTime, 0, false, "Zapůjčeno od:"),
                  F("Pujceno_do", T::DateTime, 0, false, "Zapůjčeno do:"),
                  F("Posledni_revize", T::DateTime, 0, false, "Poslední revize:"),
                  F("Interval_revize", T::Integer, 0, false, "Interval revizí:"),
                  F("RIzolace", T::Float, 0, false, "Odpor izolace:"),
                  F("RNulV", T::Float, 0, false, "Odpor nulového vodiče:"),
                  F("Pozn_rev", T::String, 100, false, "Poznámka k revizi:"),
                  F("Blokovano", T::Boolean, 0, false, "Zboží blokováno:"),
                  F("Blokovano_do", T::DateTime, 0, false, "Blokováno do:"),
                  F("Info_blok", T::String, 30, false, "Informace k blokování:"),
                  F("Poznamka", T::String, 100, false, "Poznámka:"),
                  calc("Pristi_revize", T::Date, 0, "Příští revize:"),
                  calc("DobaPron", T::String, 40, "Doba pronájmu:"),
                  calc("DobaPronR", T::Float, 0, "Doba pronájmu [dní]:")},
                 {I("Kod_evc", {"Kod", "Ev_cislo"}), I("Poloha", {"Poloha", "Kod", "Ev_cislo"}),
                  I("Popis", {"Popis"})});

    all << table("Kody", "tabKody", "",
                 {F("Kod", T::Integer, 0, true, "Kód:"),
                  F("Popis", T::String, 50, true, "Popis kategorie:")},
                 {I("Kod", {"Kod"}), I("Popis", {"Popis"})});

    all << table("Pokladna", "tabKasa", "Datum_cas",
                 {F("Datum_cas", T::DateTime, 0, true, "Datum a čas:"),
                  F("Smlouva", T::String, 11, false, "Smlouva:"),
                  F("Typ_transakce", T::String, 15, true, "Typ transakce:"),
                  F("Suma", T::Currency, 0, true, "Bez DPH:"),
                  F("Uzivatel", T::String, 51, false, "Uživatel:"),
                  F("Poznamka", T::String, 50, false, "Poznámka:"),
                  F("DPH", T::Smallint, 0, true, "Sazba DPH:", "0 %"),
                  calc("Suma_vc", T::Currency, 0, "Včetně DPH:"),
                  calc("Zaokr", T::Currency, 0, "Zaokrouhlení:"),
                  calc("Castka_DPH", T::Currency, 0, "DPH:")},
                 {I("Datum_cas", {"Datum_cas"}), I("Transakce", {"Typ_transakce", "Datum_cas"}),
                  I("Suma", {"Suma", "Datum_cas"}), I("Uzivatel", {"Uzivatel", "Datum_cas"}),
                  // The cash window sorts by the document column through it.
                  I("Smlouva", {"Smlouva", "Datum_cas"})});

    all << table("Uzaverky", "tabUzaverky", "",
                 {F("Datum_cas", T::DateTime, 0, false, "Datum a čas:"),
                  F("Poc_stav", T::Currency, 0, false, "Počáteční stav:", "0.0"),
                  F("Smluv", T::Integer, 0, false, "Počet smluv:"),
                  F("Kauce_pr", T::Currency, 0, false, "Přijaté kauce:", "0.0"),
                  F("Faktur", T::Integer, 0, false, "Počet faktur:"),
                  F("Kauce_vr", T::Currency, 0, false, "Vrácené kauce:", "0.0"),
                  F("Trzby", T::Currency, 0, false, "Tržby:", "0.0"),
                  F("Vkladu", T::Integer, 0, false, "Počet vkladů:"),
                  F("Vklady", T::Currency, 0, false, "Vklady:", "0.0"),
                  F("Vyberu", T::Integer, 0, false, "Počet výběrů:"),
                  F("Vybery", T::Currency, 0, false, "Výběry:", "0.0"),
                  F("Prodeju", T::Integer, 0, false, "Počet prodejů:"),
                  F("Prodeje", T::Currency, 0, false, "Prodeje:", "0.0"),
                  F("Transakci", T::Integer, 0, false, "Počet transakcí:"),
                  F("Vysledek", T::Currency, 0, false, "Výsledek uzávěrky:", "0.0"),
                  F("Vytvoril", T::String, 51, false, "Uzávěrku provedl:"),
                  F("Poznamka", T::String, 100, false, "Poznámka:")},
                 {I("Transakci", {"Transakci"}), I("Vysledek", {"Vysledek"})});

    all << table("Zakaznici", "tabZakaznici", "Prijmeni",
                 {F("ID", T::AutoInc, 0, false, ""),
                  F("Jmeno", T::String, 20, true, "Jméno:"),
                  F("Prijmeni", T::String, 30, true, "Příjmení:"),
                  F("Rodne_c", T::String, 11, true, "Rodné číslo:"),
                  F("Cislo_OP", T::String, 20, true, "Číslo OP:"),
                  F("Ulice_CP", T::String, 40, true, "Ulice a ČP:"),
                  F("Obec", T::String, 40, true, "Obec:"),
                  F("PSC", T::String, 6, true, "PSČ:"),
                  F("ID_firmy", T::Integer, 0, false, "ID firmy:"),
                  F("Telefon", T::String, 9, false, "Telefon:"),
                  F("Mobil", T::String, 9, false, "Mobil:"),
                  F("Email", T::String, 30, false, "E-mail:"),
                  F("www", T::String, 40, false, "www:"),
                  F("Zapujcek", T::Integer, 0, false, "Zápůjček:"),
                  F("Trzba", T::Currency, 0, false, "Tržba:"),
                  yesNo(F("Oznacen", T::Boolean, 0, false, "Označen:")),
                  F("Poznamka", T::String, 100, false, "Poznámka:"),
                  F("Sleva_prirazka", T::Smallint, 0, false, "Sleva / přirážka:"),
                  F("Titul", T::String, 10, false, "Titul:"),
                  calc("CeleJmeno", T::String, 50, "Celé jméno:"),
                  calc("CelaAdresa", T::String, 86, "Celá adresa:")},
                 {I("Jmeno", {"Jmeno", "Prijmeni"}), I("Prijmeni", {"Prijmeni", "Jmeno"}),
                  I("OP", {"Cislo_OP"}), I("RC", {"Rodne_c"})});

    all << table("Kategorie", "tabObory", "Nazev", {F("Popis", T::String, 30, false, "")},
                 {I("Nazev", {"Popis"})});

    all << table(
        "Firmy", "tabFirmy", "Obor",
        {hidden(F("ID", T::AutoInc, 0, false, "ID:")),
         F("Nazev", T::String, 100, true, "Název firmy:"), F("IC", T::String, 8, false, "IČ:"),
         F("DIC", T::String, 12, false, "DIČ:"), F("Ulice_CP", T::String, 40, true, "Ulice a ČP:"),
         F("Obec", T::String, 40, true, "Obec:"), F("PSC", T::String, 6, true, "PSČ:"),
         F("Zapujcek", T::Integer, 0, false, "Zápůjček:"),
         F("Trzba", T::Currency, 0, false, "Tržba:"), F("Telefon", T::String, 9, false, "Telefon:"),
         F("Mobil", T::String, 9, false, "Mobil:"), F("Fax", T::String, 9, false, "Fax:"),
         F("Email", T::String, 30, false, "E-mail:"),
         F("www", T::String, 30, false, "www prezentace:"),
         yesNo(F("Oznacena", T::Boolean, 0, false, "Označena:")),
         F("Poznamka", T::String, 100, false, "Poznámka:"),
         F("Sleva_prirazka", T::Smallint, 0, false, "Sleva / přirážka:"),
         F("Obor", T::String, 30, false, "Obor působnosti firmy:"),
         calc("CelaAdresa", T::String, 80, "")},
        {I("Nazev", {"Nazev"}), I("IC", {"IC"}), I("DIC", {"DIC"}), I("Trzba", {"Trzba", "Nazev"}),
         I("Zapujcek", {"Zapujcek", "Nazev"}), I("Obor", {"Obor", "Nazev"})});

    FieldDef datumVyst = calc("Datum_vyst", T::Date, 0, "Datum vystavení faktury:");
    datumVyst.hidden = true;
    all << table("Smlouvy", "tabSmlouvy", "Smlouva",
                 {hidden(F("ID", T::AutoInc, 0, false, "")),
                  F("Cislo_smlouvy", T::String, 11, false, "Číslo smlouvy:"),
                  F("Cislo_faktury", T::String, 11, false, "Číslo faktury:"),
                  F("Pocatek", T::DateTime, 0, false, "Začátek:"),
                  F("Konec", T::DateTime, 0, false, "Konec:"),
                  F("Castka", T::Currency, 0, false, "Částka:"),
                  F("Kauce", T::Currency, 0, false, "Kauce:"),
                  F("Sleva", T::Currency, 0, false, "Sleva:"),
                  F("DPH", T::Smallint, 0, false, "DPH:"),
                  hidden(F("ID_zakaznika", T::Integer, 0, false, "")),
                  F("Cele_jmeno", T::String, 50, false, "Jméno zákazníka:"),
                  F("RC", T::String, 11, false, "RČ:"),
                  hidden(F("ID_firmy", T::Integer, 0, false, "")),
                  F("Nazev_firmy", T::String, 100, false, "Název firmy:"),
                  F("IC", T::String, 8, false, "IČ:"),
                  F("DIC", T::String, 12, false, "DIČ:"),
                  F("Vystavil_smlouvu", T::String, 50, false, "Smlouvu vystavil:"),
                  F("Vystavil_fakturu", T::String, 50, false, "Fakturu vystavil:"),
                  F("Ukoncena", T::Boolean, 0, false, "Ukončena:"),
                  F("Kod", T::String, 6, false, "Kód:"),
                  F("Ev_cislo", T::String, 6, false, "Ev. číslo:"),
                  F("Popis", T::String, 50, false, "Popis zboží:"),
                  F("Sazba_den", T::Currency, 0, false, "Dení sazba:"),
                  F("Sazba_vikend", T::Currency, 0, false, "Sazba víkend:"),
                  F("Sazba_3D", T::Currency, 0, false, "Sazba od 3. dne:"),
                  F("Sazba_5D", T::Currency, 0, false, "Sazba od 5. dne:"),
                  F("Sazba_special", T::Currency, 0, false, "Speciální sazba:"),
                  F("Sazba_special1", T::Currency, 0, false, "Speciální sazba 1:"),
                  F("Doplnek", T::String, 40, false, "Doplněk:"),
                  F("Sazba_doplnek", T::Currency, 0, false, "Sazba za doplněk:"),
                  F("Poznamka", T::String, 100, false, "Poznámka:"),
                  F("Pou_sazba", T::String, 1, false, "Použitá sazba:"),
                  F("Doba_pron", T::Float, 0, false, "Účtovaná doba pronájmu:"),
                  F("Splatnost", T::Float, 0, false, "Splatnost:"),
                  F("Splatna_dne", T::DateTime, 0, false, "Splatná dne:", "dd.mm.yyyy"),
                  F("Poznamka_fakt", T::String, 100, false, "Poznámka k faktuře:"),
                  F("Zaplacena", T::Boolean, 0, false, "Zaplacena:"),
                  F("Zaplacena_dne", T::DateTime, 0, false, "Zaplacena dne:", "dd.mm.yyyy"),
                  calc("Doba_pronajmu", T::Float, 0, "Doba pronájmu:"),
                  calc("Doba_pronajmuT", T::String, 30, "Doba pronájmu textově:"),
                  calc("Kon_castka", T::Float, 0, "Celkem bez DPH:", "0.00 Kč"),
                  calc("Kon_DPH", T::Float, 0, "Celkem DPH:", "0.00 Kč"),
                  calc("Kon_Castka_VC_DPH", T::Float, 0, "Celkem vč. DPH:", "0.00 Kč"),
                  calc("Zaokrouhleni", T::Float, 0, "Zaokrouhlení:", "0.00 Kč"),
                  datumVyst},
                 {I("Smlouva", {"Cislo_smlouvy"}), I("Faktura", {"Cislo_faktury"}),
                  I("Castka", {"Castka"}), I("Firma", {"Nazev_firmy", "ID_firmy"}),
                  I("Osoba", {"Cele_jmeno", "ID_zakaznika"}), I("Stav", {"Konec", "Cislo_smlouvy"}),
                  I("ID", {"ID"}, true)});

    all << table("System", "tabSystem", "", {F("Posledni_sml", T::String, 11, false, ""),
                                             F("Posledni_fakt", T::String, 11, false, ""),
                                             F("Nazev", T::String, 100, false, ""),
                                             F("IC", T::String, 8, false, ""),
                                             F("DIC", T::String, 12, false, ""),
                                             F("Ulice_CP", T::String, 40, false, ""),
                                             F("Obec", T::String, 40, false, ""),
                                             F("PSC", T::String, 6, false, ""),
                                             F("Telefon", T::String, 9, false, ""),
                                             F("Fax", T::String, 9, false, ""),
                                             F("Mobil", T::String, 9, false, ""),
                                             F("Email", T::String, 30, false, ""),
                                             F("WWW", T::String, 30, false, ""),
                                             F("Firma_ved", T::String, 100, false, ""),
                                             F("Platce_DPH", T::String, 12, false, ""),
                                             F("Nizsi_DPH", T::String, 2, false, ""),
                                             F("Vyzsi_DPH", T::String, 2, false, ""),
                                             F("Vych_DPH", T::String, 2, false, ""),
                                             F("Zaokrouhleni", T::String, 1, false, ""),
                                             F("Typ_zaokrouhleni", T::String, 1, false, ""),
                                             F("Banka", T::String, 30, false, ""),
                                             F("Ucet", T::String, 30, false, ""),
                                             F("Splatnost", T::String, 3, false, "")},
                 {});
    return all;
}

} // namespace

const QList<TableDef>& allTables() {
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const TableDef& auditTableDef() {
    // Texts without a size are kept whole: a change list or a hash is never cut.
    static const TableDef def =
        table("Audit", "tabAudit", "ID",
              {F("ID", T::Integer, 0, true, "Pořadí:"), F("Cas", T::String, 19, true, "Čas:"),
               F("Uzivatel", T::String, 0, false, "Uživatel:"),
               F("Stanice", T::String, 0, false, "Stanice:"),
               F("Operace", T::String, 0, true, "Operace:"),
               F("Tabulka", T::String, 0, false, "Tabulka:"),
               F("Klic", T::String, 0, false, "Záznam:"), F("Zmeny", T::String, 0, false, "Změny:"),
               hidden(F("Predchozi", T::String, 0, false, "Předchozí otisk:")),
               hidden(F("Otisk", T::String, 0, true, "Otisk:"))},
              {I("ID", {"ID"}, true), I("Cas", {"Cas"})});
    return def;
}

const TableDef* findTableDef(const QString& name) {
    for (const TableDef& t : allTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace vrn
