/*
 * Runs the Table layer against a temporary database: editing, Czech sorting and text conversion,
 * indexes, ranges, filters, navigation, cached statements and conflicts between two connections.
 * Qt Test calls init() and cleanup() around each test function and each data row, so no case sees
 * records left by another. A test gets a closed Table from table(), opens it, fills it through
 * addCustomer() or addCash() where those fit, and compares what it reads back with literal values
 * and messages. Where a second workstation is needed, the test opens another Database on the same
 * dataDir(). A function ending in _data supplies the rows that the function of the same name
 * fetches by column name.
 */
#include "TempDatabase.h"
#include "base/Error.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/Table.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

// Qt Test runs the private slots as tests, so the helpers stay above that section as ordinary
// members; moved below it they would be taken for tests or left out with a warning.
class TestTable : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_tmp;

    // Returns the table still closed, so a test can set exclusive mode or callbacks before open().
    // The name must be one findTableDef() knows, because its result is dereferenced directly.
    Table table(const char* name) {
        return Table(m_tmp->db, *findTableDef(QString::fromLatin1(name)));
    }

    // Needs an open table and leaves the new record current. The fixed values are a baseline other
    // tests lean on: the conflict tests expect to start from Obec "Brno" and PSC "60200", so
    // changing them here changes what counts as an edit there.
    void addCustomer(Table& t, const QString& first, const QString& last,
                     const QString& op = QStringLiteral("OP1")) {
        t.insert();
        t.field("Jmeno").setValue(first);
        t.field("Prijmeni").setValue(last);
        t.field("Rodne_c").setValue("800101/1234");
        t.field("Cislo_OP").setValue(op);
        t.field("Ulice_CP").setValue("Hlavní 1");
        t.field("Obec").setValue("Brno");
        t.field("PSC").setValue("60200");
        t.post();
    }

    // Date and amount go in as text through setAsString(), so every cash record also passes
    // through the Czech parsing; the type is stored exactly as given, which the case-sensitive
    // searches rely on.
    void addCash(Table& t, const QString& when, const QString& type, const QString& sum,
                 int vat = 21) {
        t.insert();
        t.field("Datum_cas").setAsString(when);
        t.field("Typ_transakce").setValue(type);
        t.field("Suma").setAsString(sum);
        t.field("DPH").setValue(vat);
        t.post();
    }

    // Walks the table in its current index, range and filter, so the list shows both which records
    // are visible and their order. It moves the cursor and leaves it at the end; a caller that
    // needs a certain record must position again.
    QStringList column(Table& t, const char* field) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field(QString::fromLatin1(field)).asString();
        return out;
    }

private Q_SLOTS:
    // Tables and second connections are locals of the tests, so they are destroyed before
    // cleanup() drops the database they work on.
    void init() { m_tmp = std::make_unique<TempDatabase>(); }
    void cleanup() { m_tmp.reset(); }

    void freshDatabaseHasEveryTableInPhysicalOrder() {
        // A new table definition has to be counted here as well.
        QCOMPARE(allTables().size(), 11);
        for (const TableDef& def : allTables()) {
            QVERIFY2(m_tmp->db.tableExists(def.name), qPrintable(def.name));
            // The physical layout is _rid first, then the stored fields in the order of their
            // definition. Calculated fields have no column, so they are left out of the expected
            // list.
            QStringList expected{QStringLiteral("_rid")};
            for (const FieldDef& f : def.fields)
                if (!f.calculated)
                    expected << f.name;
            QCOMPARE(m_tmp->db.columnNames(def.name), expected);
            Table t(m_tmp->db, def);
            t.open();
            QVERIFY(t.isEmpty());
            // No index was chosen before open(), so the table must have picked the default of its
            // definition.
            QCOMPARE(t.indexName(), def.defaultIndex);
        }
        // A second connection to the same files creates nothing anew.
        Database again(m_tmp->db.dataDir());
        QVERIFY(again.tableExists(QStringLiteral("Smlouvy")));
    }

    void indexOrdersTextInCzechCaseInsensitively() {
        Table t = table("Zakaznici");
        t.open();
        // Chosen to hit the rules where Czech order differs from plain character codes: Ch is a
        // letter of its own after H, accented Č, Ř, Š and Ž follow their plain letters, and case
        // does not matter. Hence "Hrubý" comes before "Chalupa", and "sedlák" stands between
        // "Řehoř" and "Šťastný" despite its small letter.
        const QStringList names{"Šťastný", "sedlák", "Čermák", "Cibulka", "Chalupa",
                                "Hrubý",   "Dvořák", "adam",   "Řehoř",   "Rybář",
                                "Zíka",    "Žák",    "Adámek"};
        for (const QString& n : names)
            addCustomer(t, QStringLiteral("Jan"), n);
        t.setIndexName("Prijmeni");
        QCOMPARE(column(t, "Prijmeni"),
                 (QStringList{"adam", "Adámek", "Cibulka", "Čermák", "Dvořák", "Hrubý", "Chalupa",
                              "Rybář", "Řehoř", "sedlák", "Šťastný", "Zíka", "Žák"}));
        t.setIndexName(QString());
        QCOMPARE(column(t, "Prijmeni"), names); // insertion order
        // findKey() searches by the current index, so the index dropped just above has to be set
        // again. The key in capitals must still find "Chalupa", since lookup follows the same
        // case-insensitive comparison as the sorting.
        t.setIndexName("Prijmeni");
        QVERIFY(t.findKey({QStringLiteral("CHALUPA")}));
        QCOMPARE(t.field("Prijmeni").asString(), QStringLiteral("Chalupa"));
    }

    // Only two fields are filled, so post() must refuse. The message has to use the label "Rodné
    // číslo" that the user sees, not the field name Rodne_c.
    void requiredFieldIsNamedByLabelAndNothingIsStored() {
        Table t = table("Zakaznici");
        t.open();
        t.insert();
        t.field("Jmeno").setValue("Jan");
        t.field("Prijmeni").setValue("Novák");
        try {
            t.post();
            QFAIL("post without required fields succeeded");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Pole „Rodné číslo“ musí mít hodnotu."));
        }
        // Gives up the insert first, so that the count and isEmpty() speak of stored records
        // alone.
        t.cancel();
        QCOMPARE(t.recordCount(), 0);
        QVERIFY(t.isEmpty());
    }

    void longTextIsCutNeverRefused() {
        Table t = table("Zakaznici");
        t.open();
        // The name is three times nine letters, 27 in all, and the field holds 20: two whole
        // repeats and "ma" remain. The limit counts characters, not bytes, since each "á" takes
        // two bytes in UTF-8.
        addCustomer(t, QStringLiteral("Maxmiliánmaxmiliánmaxmilián"), QStringLiteral("Ň"));
        t.first();
        QCOMPARE(t.field("Jmeno").asString(), QStringLiteral("Maxmiliánmaxmiliánma"));
        QCOMPARE(t.field("Jmeno").asString().size(), 20);
    }

    // One row for each kind of conversion. The expected message quotes the rejected text and then
    // the field's label, which can differ from its name, as with Sazba_den and "Sazba / den". The
    // date row has a well-formed text for a day that does not exist, so checking the pattern alone
    // would not be enough.
    void textConversionErrorsNameTheField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("integer") << "Kod"
                                 << "abc"
                                 << "„abc“ není platné celé číslo (pole „Kód“).";
        QTest::newRow("currency") << "Sazba_den"
                                  << "12x"
                                  << "„12x“ není platné číslo (pole „Sazba / den“).";
        QTest::newRow("date") << "Zakoupeno"
                              << "31.02.2008"
                              << "„31.02.2008“ není platné datum (pole „Zakoupeno“).";
        QTest::newRow("boolean")
            << "Blokovano"
            << "možná"
            << "„možná“ není logická hodnota (Ano / Ne) (pole „Zboží blokováno“).";
    }
    void textConversionErrorsNameTheField() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Table t = table("Sklad");
        t.open();
        t.insert();
        try {
            t.field(field).setAsString(text);
            QFAIL("conversion succeeded");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
        // The insert began with this field empty, and a refused text must not leave a partial or
        // default value behind.
        QVERIFY(t.field(field).isNull());
    }

    // Covers the difference between the forms of one value: asString() gives plain Czech text,
    // displayText() adds grouping, two decimals and the currency, and value() gives the raw stored
    // form.
    void valuesRoundTripAsCzechTexts() {
        Table t = table("Sklad");
        t.open();
        t.insert();
        t.field("Kod").setAsString("12");
        t.field("Ev_cislo").setAsString("7");
        t.field("Popis").setValue("Vrtačka");
        t.field("Poloha").setValue("Na skladě");
        // Input accepts a decimal point as well as a comma, as the next line shows; output uses
        // the comma.
        t.field("Sazba_den").setAsString("1234.5");
        t.field("Kauce").setAsString("0,0001");
        t.field("Zakoupeno").setAsString("05.03.2008 08:30");
        t.field("Blokovano").setValue(true);
        t.post();
        t.first();
        QCOMPARE(t.field("Sazba_den").asString(), QStringLiteral("1234,5"));
        QCOMPARE(t.field("Sazba_den").displayText(), QStringLiteral("1 234,50 Kč"));
        QCOMPARE(t.field("Sazba_den").asFloat(), 1234.5);
        // Amounts are held as whole ten-thousandths, so 0,0001 is stored as 1 and 1234,5 as
        // 12345000. Raw SQL on such a column has to use the same scale.
        QCOMPARE(t.field("Kauce").value().toLongLong(), 1); // exact ten-thousandths
        // The seconds missing from the input come back as 00.
        QCOMPARE(t.field("Zakoupeno").asString(), QStringLiteral("05.03.2008 08:30:00"));
        QCOMPARE(t.field("Blokovano").asString(), QStringLiteral("True"));
        // A field never assigned stays null; it does not turn into zero.
        QVERIFY(t.field("Sazba_5d").isNull());
    }

    void autoIncCounterCanBeReadAndSet() {
        Table t = table("Zakaznici");
        t.open();
        QCOMPARE(t.autoIncCounter(), 0);
        addCustomer(t, "A", "A");
        addCustomer(t, "B", "B");
        QCOMPARE(t.field("ID").asInteger(), 2);
        QCOMPARE(t.autoIncCounter(), 2);
        // The counter holds the last number given out, not the next one: after 100 is set, the
        // next record gets 101.
        t.setAutoIncCounter(100);
        addCustomer(t, "C", "C");
        QCOMPARE(t.field("ID").asInteger(), 101);
        // Edit mode comes first so that the exception can be put down to ID itself; outside an
        // edit, setting a field throws anyway.
        t.edit();
        QVERIFY_THROWS_EXCEPTION(Error, t.field("ID").setValue(5));
        t.cancel();
    }

    void navigationCrossesBlocks() {
        Table t = table("Kody");
        t.open();
        // One transaction around all 650 inserts commits them together instead of one by one.
        m_tmp->db.begin();
        for (int i = 1; i <= 650; ++i) {
            t.insert();
            t.field("Kod").setValue(i);
            t.field("Popis").setValue(QStringLiteral("Kód %1").arg(i));
            t.post();
        }
        m_tmp->db.commit();
        QCOMPARE(t.recordCount(), 650);
        int n = 0;
        qint64 prev = 0;
        for (t.first(); !t.eof(); t.next()) {
            // Comparing with the previous code catches a record skipped, repeated or out of order
            // where two blocks meet; the count after the loop catches a walk that ends too early.
            QVERIFY(t.field("Kod").asInteger() == prev + 1);
            prev = t.field("Kod").asInteger();
            ++n;
        }
        QCOMPARE(n, 650);
        // Sequential reads grow their blocks on the way: order and count must not notice.
        n = 0;
        // One past the highest code, so the first step backwards expects 650.
        prev = 651;
        for (t.last(); !t.bof(); t.prior()) {
            QCOMPARE(t.field("Kod").asInteger(), prev - 1);
            prev = t.field("Kod").asInteger();
            ++n;
        }
        QCOMPARE(n, 650);
        // Running into the beginning leaves the cursor on the first record; it does not move off
        // the data.
        QCOMPARE(t.field("Kod").asInteger(), 1);
        t.first();
        // moveBy() returns the number of records really passed, with the sign of the direction.
        // From 1, +450 reaches 451 and -300 goes back to 151; of the next 1000 only 499 are
        // possible, which ends on 650 with eof() set.
        QCOMPARE(t.moveBy(450), 450);
        QCOMPARE(t.field("Kod").asInteger(), 451);
        QCOMPARE(t.moveBy(-300), -300);
        QCOMPARE(t.field("Kod").asInteger(), 151);
        QCOMPARE(t.moveBy(1000), 499);
        QVERIFY(t.eof());
        QCOMPARE(t.field("Kod").asInteger(), 650);
        // An index switch keeps the current record and goes on in the new order.
        t.setIndexName("Popis");
        QCOMPARE(t.field("Kod").asInteger(), 650);
        // Popis sorts as text, so "Kód 650" stands between "Kód 65" and "Kód 66". The record after
        // it is therefore 66, although in the order of Kod it was the last one.
        t.next();
        QCOMPARE(t.field("Popis").asString(), QStringLiteral("Kód 66"));
    }

    void rangeAndLocate() {
        Table t = table("Pokladna");
        t.open();
        addCash(t, "01.03.2008 10:00", "Tržba", "100");
        addCash(t, "02.03.2008 10:00", "Vklad", "200");
        addCash(t, "03.03.2008 10:00", "Tržba", "300");
        addCash(t, "04.03.2008 10:00", "Výběr", "-50");
        // The range below gives values for the key of the current index, so the index is chosen
        // first.
        t.setIndexName("Transakce");
        // Both bounds belong to the range, and they compare without regard to case: the two
        // spellings enclose just the records stored as "Tržba".
        t.setRange({QStringLiteral("tržba")}, {QStringLiteral("TRŽBA")});
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(column(t, "Suma"), (QStringList{"100", "300"}));
        t.cancelRange();
        QCOMPARE(t.recordCount(), 4);
        QVERIFY(t.locate("Typ_transakce", QStringLiteral("Vklad")));
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("200"));
        // Unlike an index range, locate() respects case unless told otherwise, so "vklad" does not
        // match "Vklad".
        QVERIFY(!t.locate("Typ_transakce", QStringLiteral("vklad")));
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("200")); // stayed put
        LocateOptions ci;
        ci.caseInsensitive = true;
        QVERIFY(t.locate("Typ_transakce", QStringLiteral("VÝBĚR"), ci));
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("-50"));
        // In the Transakce index "Výběr" is the last key, after both "Tržba" and "Vklad", so one
        // step forward reaches the end.
        t.next();
        QVERIFY(t.eof());
        t.first();
        // Removes the record with 100. The cursor then has to stand on the following one, 300,
        // with no call to next().
        t.remove();
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(t.field("Typ_transakce").asString(), QStringLiteral("Tržba"));
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("300"));
    }

    // Each row gives a filter, its option bits and the sums expected from the four records
    // filters() creates. Options of 0 mean exact case and no wildcard. An empty list means the
    // filter is valid but matches nothing.
    void filters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("sums");
        QTest::newRow("text =") << "Typ_transakce='Tržba'" << 0 << QStringList{"100", "300"};
        QTest::newRow("case-sensitive") << "Typ_transakce='tržba'" << 0 << QStringList{};
        // The field name is written in a different case as well, so name lookup is covered along
        // with the comparison of the text.
        QTest::newRow("case-insensitive")
            << "typ_TRANSAKCE='TRŽBA'" << int(FilterCaseInsensitive) << QStringList{"100", "300"};
        QTest::newRow("prefix") << "Typ_transakce='V*'" << int(FilterPrefixWildcard)
                                << QStringList{"200", "-50"};
        QTest::newRow("prefix, case-insensitive")
            << "Typ_transakce='vý*'" << int(FilterPrefixWildcard | FilterCaseInsensitive)
            << QStringList{"-50"};
        QTest::newRow("prefix, case-sensitive")
            << "Typ_transakce='v*'" << int(FilterPrefixWildcard) << QStringList{};
        QTest::newRow("star is literal without option")
            << "Typ_transakce='V*'" << 0 << QStringList{};
        QTest::newRow("and or parens")
            << "(Typ_transakce='Vklad' OR Typ_transakce='Výběr') AND Suma<0" << 0
            << QStringList{"-50"};
        // A date without a time means midnight, so "< 04.03.2008" leaves out the record made at
        // 10:00 that day, and the sums 200 and 300 remain.
        QTest::newRow("date text") << "Datum_cas>='02.03.2008 00:00:00' AND Datum_cas<'04.03.2008'"
                                   << 0 << QStringList{"200", "300"};
        // The comma belongs to the number: 100,5 is one value, just above the record with 100,
        // which therefore drops out.
        QTest::newRow("number with comma") << "Suma>=100,5" << 0 << QStringList{"200", "300"};
        // Quotes do not turn the comparison into a text one; the type of the field decides.
        QTest::newRow("quoted number") << "Suma<>'100'" << 0 << QStringList{"200", "300", "-50"};
        QTest::newRow("not equal text")
            << "Typ_transakce<>'Tržba'" << 0 << QStringList{"200", "-50"};
        // A doubled apostrophe stands for one inside the text. No record has such a note, so the
        // row only proves that the filter is parsed and run without an error.
        QTest::newRow("quote in literal") << "Poznamka='O''Brien'" << 0 << QStringList{};
        // Notes never filled in count as equal to the empty text. Of the three records without a
        // note, the one with 100 fails the second condition.
        QTest::newRow("empty text") << "Poznamka='' AND Suma>150" << 0 << QStringList{"200", "300"};
        QTest::newRow("non-empty text") << "Poznamka<>''" << 0 << QStringList{"-50"};
    }
    void filters() {
        QFETCH(QString, filter);
        QFETCH(int, options);
        QFETCH(QStringList, sums);
        Table t = table("Pokladna");
        t.open();
        addCash(t, "01.03.2008 10:00", "Tržba", "100");
        addCash(t, "02.03.2008 10:00", "Vklad", "200");
        addCash(t, "03.03.2008 10:00", "Tržba", "300");
        addCash(t, "04.03.2008 10:00", "Výběr", "-50");
        // The note goes to the last record, the one with -50; the two rows on empty and non-empty
        // text depend on that.
        t.last();
        t.edit();
        t.field("Poznamka").setValue("odvod");
        t.post();
        t.setFilterOptions(options);
        t.setFilter(filter);
        t.setFiltered(true);
        QCOMPARE(column(t, "Suma"), sums);
        // The count has to respect the filter too, not only the walk through the records.
        QCOMPARE(t.recordCount(), sums.size());
    }

    // Positions in the messages count from 1 and point at the start of the offending piece. In
    // "Typ_transakce='Tržba" the name takes 13 characters and the equals sign is the 14th, so the
    // open quote is reported at 15. For a value missing at the end, the position is one past the
    // last character, 6 for "Suma>".
    void badFiltersChangeNothing_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown field") << "Jmenx='a'"
                                       << "Chyba ve filtru na pozici 1: neznámé pole „Jmenx“.";
        QTest::newRow("open quote")
            << "Typ_transakce='Tržba"
            << "Chyba ve filtru na pozici 15: neuzavřený řetězec v uvozovkách.";
        QTest::newRow("open paren") << "(Suma>1"
                                    << "Chyba ve filtru na pozici 1: neuzavřená závorka.";
        QTest::newRow("extra paren") << "Suma>1)"
                                     << "Chyba ve filtru na pozici 7: nečekané „)“.";
        QTest::newRow("wrong type")
            << "Suma='abc'"
            << "Chyba ve filtru na pozici 6: „abc“ není platné číslo (pole „Bez DPH“).";
        QTest::newRow("bad date")
            << "Datum_cas>'32.01.2008'"
            << "Chyba ve filtru na pozici 11: „32.01.2008“ není platné datum (pole „Datum a čas“).";
        // The left side of a comparison must be a field name, so parsing stops at the first 1, at
        // position 22, and the rest of the text is never reached.
        QTest::newRow("injection")
            << "Typ_transakce='x' OR 1=1; DROP TABLE Pokladna"
            << "Chyba ve filtru na pozici 22: očekáváno jméno pole, nalezeno „1“.";
        QTest::newRow("semicolon") << "Typ_transakce='x'; DROP TABLE Pokladna"
                                   << "Chyba ve filtru na pozici 18: nečekaný znak „;“.";
        // A calculated field has no column in the database that a condition could use.
        QTest::newRow("calculated")
            << "Suma_vc>1"
            << "Chyba ve filtru na pozici 1: podle počítaného pole „Suma_vc“ nelze filtrovat.";
        QTest::newRow("bool on text") << "Typ_transakce=True"
                                      << "Chyba ve filtru na pozici 15: pole „Typ_transakce“ nelze "
                                         "porovnat s logickou hodnotou True.";
        QTest::newRow("missing value") << "Suma>"
                                       << "Chyba ve filtru na pozici 6: očekávána hodnota (text v "
                                          "apostrofech, číslo, True nebo False).";
        // The literal has 1 << 20 = 1048576 characters, and Poznamka='' around it adds 11, which
        // gives the 1048587 in the message. The length is refused before anything else about the
        // text is reported.
        QTest::newRow("1 MB literal")
            << QStringLiteral("Poznamka='%1'").arg(QString(1 << 20, QLatin1Char('x')))
            << "Výraz filtru je příliš dlouhý (1048587 znaků, nejvýše 4000).";
    }
    void badFiltersChangeNothing() {
        QFETCH(QString, filter);
        QFETCH(QString, message);
        Table t = table("Pokladna");
        t.open();
        addCash(t, "01.03.2008 10:00", "Tržba", "100");
        addCash(t, "02.03.2008 10:00", "Vklad", "200");
        // A working filter is switched on first, so there is something to keep: after the refusal
        // both its text and the single record it lets through must be the same as before.
        t.setFilter(QStringLiteral("Typ_transakce='Vklad'"));
        t.setFiltered(true);
        try {
            t.setFilter(filter);
            QFAIL("bad filter accepted");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(t.filter(), QStringLiteral("Typ_transakce='Vklad'"));
        QCOMPARE(column(t, "Suma"), QStringList{"200"});
        QVERIFY(m_tmp->db.tableExists(QStringLiteral("Pokladna")));
        // The same text refused when switching the filter on leaves it off.
        t.setFiltered(false);
        // With filtering off, setFilter() takes the text without complaint. The error comes only
        // from setFiltered(true), which must leave the table unfiltered with both records visible.
        t.setFilter(filter);
        QVERIFY_THROWS_EXCEPTION(Error, t.setFiltered(true));
        QVERIFY(!t.filtered());
        QCOMPARE(t.recordCount(), 2);
    }

    void booleanFilterAndEmptyKeys() {
        Table t = table("Smlouvy");
        t.open();
        // Builds three contracts: the first with neither field set, the second ended, the third
        // ended and with an amount. Zaplacena is never set, so the filter below also checks that
        // an unset boolean counts as False.
        for (int i = 0; i < 3; ++i) {
            t.insert();
            t.field("Cislo_smlouvy").setValue(QStringLiteral("050308/S00%1").arg(i + 1));
            if (i > 0)
                t.field("Ukoncena").setValue(true);
            if (i == 2)
                t.field("Castka").setValue(150.0);
            t.post();
        }
        t.setFilter("Ukoncena=True AND Zaplacena=False");
        t.setFiltered(true);
        QCOMPARE(t.recordCount(), 2);
        t.setFiltered(false);
        // Empty amounts sort first and are not lost by the block reader.
        t.setIndexName("Castka");
        QCOMPARE(column(t, "Cislo_smlouvy"),
                 (QStringList{"050308/S001", "050308/S002", "050308/S003"}));
        t.last();
        QCOMPARE(t.field("Castka").asFloat(), 150.0);
        // Walks back from the only record with an amount across the two without one. A reader that
        // continues from the last key by a plain comparison would lose them, because in SQL
        // nothing compares as less than a value when it is null.
        t.prior();
        t.prior();
        QCOMPARE(t.field("Cislo_smlouvy").asString(), QStringLiteral("050308/S001"));
    }

    void exclusiveOpenExcludesAnotherConnection() {
        Database other(m_tmp->db.dataDir());
        Table mine = table("System");
        Table theirs(other, *findTableDef("System"));
        // Exclusive mode is asked for before open(), which is the call that takes the lock or
        // fails.
        mine.setExclusive(true);
        mine.open();
        theirs.setExclusive(true);
        QVERIFY_THROWS_EXCEPTION(Error, theirs.open());
        QVERIFY(!theirs.isOpen());
        mine.close();
        // The same object opens once the other side has closed, so the refused attempt must not
        // leave it in a half-open state.
        theirs.open();
        QVERIFY(theirs.isOpen());
    }

    // Two connections on one file stand for two workstations editing one customer.
    void concurrentEditsAreNeverLostSilently_data() {
        // Every row starts from the customer made by addCustomer(): "Novák", "Brno", "60200". A
        // row is a conflict only if both sides really changed the same field.
        QTest::addColumn<QString>("theirField");
        QTest::addColumn<QString>("theirValue"); // empty: they delete the record
        QTest::addColumn<QString>("myField");
        QTest::addColumn<QString>("myValue");
        QTest::addColumn<QString>("refusal"); // empty: my post goes through
        const QString changed =
            QStringLiteral("Záznam mezitím změnil jiný uživatel. Načtěte jej znovu a změnu "
                           "opakujte.");
        QTest::newRow("different fields") << "Obec"
                                          << "Praha"
                                          << "PSC"
                                          << "11000"
                                          << "";
        QTest::newRow("same field") << "Obec"
                                    << "Praha"
                                    << "Obec"
                                    << "Ostrava" << changed;
        // The check for a change by someone else has to compare exactly. Compared the way the
        // index sorts, "NOVÁK" would equal "Novák" and their correction would be overwritten
        // unnoticed.
        QTest::newRow("their change only in case") << "Prijmeni"
                                                   << "NOVÁK"
                                                   << "Prijmeni"
                                                   << "Nováková" << changed;
        // Assigning the value the field already had is not a change, so the post succeeds and
        // "Praha" stays.
        QTest::newRow("my edit changed nothing") << "Obec"
                                                 << "Praha"
                                                 << "Obec"
                                                 << "Brno"
                                                 << "";
        QTest::newRow("deleted meanwhile")
            << ""
            << ""
            << "Obec"
            << "Ostrava"
            << "Záznam tabulky „Zakaznici“ mezitím smazal jiný uživatel.";
    }
    void concurrentEditsAreNeverLostSilently() {
        QFETCH(QString, theirField);
        QFETCH(QString, theirValue);
        QFETCH(QString, myField);
        QFETCH(QString, myValue);
        QFETCH(QString, refusal);
        Table mine = table("Zakaznici");
        mine.open();
        addCustomer(mine, QStringLiteral("Jan"), QStringLiteral("Novák"));
        Database other(m_tmp->db.dataDir());
        Table theirs(other, *findTableDef("Zakaznici"));
        theirs.open();
        theirs.first();

        // My edit has to begin before they save; only then does it rest on values that are out of
        // date by the time of post().
        mine.edit();
        mine.field(myField).setValue(myValue);
        if (theirValue.isEmpty()) {
            theirs.remove();
        } else {
            theirs.edit();
            theirs.field(theirField).setValue(theirValue);
            theirs.post();
        }
        if (refusal.isEmpty()) {
            mine.post();
        } else {
            try {
                mine.post();
                QFAIL("the post went through");
            } catch (const Error& e) {
                QCOMPARE(e.message(), refusal);
            }
            // Nothing lost on my side: the typed value waits in the edit.
            QVERIFY(mine.state() == Table::State::Edit);
            QCOMPARE(mine.field(myField).asString(), myValue);
        }
        // Reads the record again through the other connection, so the checks below see what is
        // stored and not what either side typed.
        theirs.refresh();
        theirs.first();
        if (theirValue.isEmpty()) {
            // The refused post must not bring the deleted record back.
            QVERIFY(theirs.eof());
            return;
        }
        // Their change always survives; mine too unless refused.
        const QString mineStored = theirs.field(myField).asString();
        if (theirField != myField)
            QCOMPARE(theirs.field(theirField).asString(), theirValue);
        if (!refusal.isEmpty()) {
            // In the refused rows that get here both sides changed the same field, so it must
            // still hold their value.
            QCOMPARE(mineStored, theirValue);
            // Having been told, a second post is a deliberate choice and goes through.
            mine.post();
            theirs.refresh();
            theirs.first();
            QCOMPARE(theirs.field(myField).asString(), myValue);
        } else if (myValue != QStringLiteral("Brno")) {
            // "Brno" is the value from addCustomer(), so in this test it marks the row without a
            // real change. Any other value is a true edit and must have been stored.
            QCOMPARE(mineStored, myValue);
        } else {
            QCOMPARE(mineStored, theirValue); // an unchanged field is not written back
        }
    }

    // A refused post makes what is stored the base of the fields this edit did not change: the
    // edit shows the other user's values there, and a repeated post writes only this edit's own
    // changes. Changes as "Field=value"; an empty value clears the field.
    void repeatedPostAfterConflictKeepsTheOtherChanges_data() {
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("different fields")
            << QStringList{"Telefon=777111222", "Obec=Praha"} << QStringList{"PSC=11000"} << false
            << QStringList{"Telefon=777111222", "Obec=Praha", "PSC=11000"};
        // The conflict is on Obec alone, yet Telefon is checked too: the repeated post must not
        // put back the old number that the edit started with.
        QTest::newRow("same field")
            << QStringList{"Telefon=777111222", "Obec=Praha"} << QStringList{"Obec=Ostrava"} << true
            << QStringList{"Telefon=777111222", "Obec=Ostrava", "PSC=60200"};
        // "BRNO" against "Brno" counts as my own change, so it collides with "Praha" and is later
        // stored as typed.
        QTest::newRow("my change only in case")
            << QStringList{"Telefon=777111222", "Obec=Praha"} << QStringList{"Obec=BRNO"} << true
            << QStringList{"Telefon=777111222", "Obec=BRNO"};
        QTest::newRow("their change only in case")
            << QStringList{"Telefon=777111222", "Obec=BRNO"} << QStringList{"Obec=Ostrava"} << true
            << QStringList{"Telefon=777111222", "Obec=Ostrava"};
        // A cleared field is a change like any other; the repeated post must not refill it with
        // the old number.
        QTest::newRow("a field they cleared")
            << QStringList{"Telefon=", "Obec=Praha"} << QStringList{"Obec=Ostrava"} << true
            << QStringList{"Telefon=", "Obec=Ostrava", "Ulice_CP=Hlavní 1"};
        // PSC is not in dispute, but it belongs to the same refused edit, so it too is stored only
        // by the repeated post.
        QTest::newRow("a field they cleared and I changed")
            << QStringList{"Telefon="} << QStringList{"Telefon=606000111", "PSC=11000"} << true
            << QStringList{"Telefon=606000111", "PSC=11000", "Obec=Brno"};
    }
    void repeatedPostAfterConflictKeepsTheOtherChanges() {
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, mine);
        QFETCH(bool, refused);
        QFETCH(QStringList, expected);
        // Opens an edit and fills it but does not post, so the caller decides the order of saving.
        // Each text is split at its first "=": "Telefon=" gives an empty value, and a further "="
        // would stay part of the value.
        const auto apply = [](Table& t, const QStringList& changes) {
            t.edit();
            for (const QString& c : changes)
                t.field(c.section(u'=', 0, 0)).setAsString(c.section(u'=', 1));
        };
        Table a = table("Zakaznici");
        a.open();
        addCustomer(a, QStringLiteral("Jan"), QStringLiteral("Novák"));
        a.edit();
        // addCustomer() leaves Telefon empty; a number is needed here so that the rows which clear
        // it have something to clear.
        a.field("Telefon").setValue("600000000");
        a.post();
        Database other(m_tmp->db.dataDir());
        Table b(other, *findTableDef("Zakaznici"));
        b.open();
        b.first();
        QCOMPARE(b.field("Telefon").asString(), QStringLiteral("600000000"));

        // B's window built its edit from the record as it was before A saved.
        apply(a, theirs);
        apply(b, mine);
        a.post();
        if (refused) {
            // The conflict has an exception type of its own, so a caller can tell it from other
            // errors. The edit stays open after it.
            QVERIFY_THROWS_EXCEPTION(RecordChangedError, b.post());
            QCOMPARE(b.state(), Table::State::Edit);
            // The edit shows A's values where B changed nothing, B's typed ones elsewhere.
            QStringList myFields;
            for (const QString& c : mine)
                myFields << c.section(u'=', 0, 0);
            // Fields B also changed are skipped here, because there B's own value has to be shown;
            // the next loop checks those.
            for (const QString& c : theirs)
                if (!myFields.contains(c.section(u'=', 0, 0)))
                    QCOMPARE(b.field(c.section(u'=', 0, 0)).asString(), c.section(u'=', 1));
            for (const QString& c : mine)
                QCOMPARE(b.field(c.section(u'=', 0, 0)).asString(), c.section(u'=', 1));
            // The window's way: cancel, edit the record anew, write every control, post.
            QStringList shown;
            // The texts are collected before cancel(), which throws the edit away. All five fields
            // are then written back, touched or not, so a stale value still shown in Telefon would
            // overwrite A's change at this point.
            for (const char* f : {"Telefon", "Obec", "PSC", "Ulice_CP", "Jmeno"})
                shown << QString::fromLatin1(f) + u'=' + b.field(f).asString();
            b.cancel();
            apply(b, shown);
            b.post();
        } else {
            b.post();
        }
        // A new table reads the stored record from the start, independent of what a or b hold in
        // memory.
        Table check(m_tmp->db, *findTableDef("Zakaznici"));
        check.open();
        check.first();
        for (const QString& c : expected)
            QCOMPARE(check.field(c.section(u'=', 0, 0)).asString(), c.section(u'=', 1));
        QCOMPARE(check.field("Jmeno").asString(), QStringLiteral("Jan"));
    }

    // Counters kept by the invoicing: two workstations adding to one record both count, even
    // when each reads the record before the other writes.
    void additionsFromTwoConnectionsBothCount() {
        Database other(m_tmp->db.dataDir());
        Table mine = table("Sklad");
        mine.open();
        mine.insert();
        mine.field("Kod").setValue(1);
        mine.field("Ev_cislo").setValue(1);
        mine.field("Popis").setValue("Vrtačka");
        mine.field("Poloha").setValue("Na skladě");
        mine.field("Pujcek").setValue(3);
        mine.post();
        Table theirs(other, *findTableDef("Sklad"));
        theirs.open();
        mine.addToField("Pujcek", 1);
        mine.addToField("Zisk", QStringLiteral("0,10"));
        theirs.addToField("Pujcek", 1);
        theirs.addToField("Zisk", QStringLiteral("0,20"));
        // The side that added sees the new total without a refresh, the other's share included;
        // mine needs one, because the second addition came after its own.
        QCOMPARE(theirs.field("Pujcek").asInteger(), 5);
        mine.refresh();
        QCOMPARE(mine.field("Pujcek").asInteger(), 5);
        // Zisk was never set, so adding starts from zero. The amounts are whole ten-thousandths,
        // 1000 + 2000 = 3000, so the sum is exactly 0,3 with no rounding error.
        QCOMPARE(mine.field("Zisk").asString(), QStringLiteral("0,3"));
    }

    void afterScrollAndCalcFieldsRun() {
        Table t = table("Pokladna");
        int scrolls = 0;
        t.addAfterScroll([&](Table&) { ++scrolls; });
        // The callback may set its field although the table is not in edit mode, while the same
        // kind of write to Suma from outside is refused at the end of the test.
        t.onCalcFields = [](Table& tt) {
            tt.field("Zaokr").setValue(tt.field("Suma").asFloat() * 2);
        };
        t.open();
        addCash(t, "01.03.2008 10:00", "Tržba", "100");
        addCash(t, "02.03.2008 10:00", "Vklad", "200");
        // Opening and adding records may already have called the callback, so counting starts anew
        // here.
        scrolls = 0;
        t.first();
        t.next();
        t.next(); // at the end: no move
        QCOMPARE(scrolls, 2);
        // The third step found no further record, so the second one is still current and its 200
        // gives 400.
        QCOMPARE(t.field("Zaokr").asFloat(), 400.0);
        QVERIFY_THROWS_EXCEPTION(Error, t.field("Suma").setValue(1)); // not in edit mode
    }

    // A statement still held is not handed out again for the same text; one given back is.
    void heldStatementIsNotSharedAndAGivenBackOneIsReused() {
        Table t = table("Pokladna");
        t.open();
        for (const char* sum : {"100", "200", "300"})
            addCash(t, "01.03.2008 10:00", "Tržba", QString::fromLatin1(sum));
        // The text must be the same in every call below, since statements are reused by their
        // text. The limits and results are in ten-thousandths, as the amounts are stored.
        const QString sql = QStringLiteral("SELECT \"Suma\" FROM \"Pokladna\" WHERE \"Suma\" > ? "
                                           "ORDER BY _rid");
        auto all = [](CachedQuery& q) {
            QList<qint64> out;
            while (q->next())
                out << q->value(0).toLongLong();
            return out;
        };
        const QSqlQuery* first = nullptr;
        {
            CachedQuery outer = m_tmp->db.runCached(sql, {0});
            // Kept only to compare addresses; it is not used to reach the statement after outer is
            // gone.
            first = &*outer;
            QCOMPARE(all(outer), (QList<qint64>{100 * 10000, 200 * 10000, 300 * 10000}));
            // Asks for the same text while outer still holds its statement. Sharing it would bind
            // a new value under the outer reader and reset its position.
            CachedQuery inner = m_tmp->db.runCached(sql, {150 * 10000});
            QVERIFY(&*inner != first);
            QCOMPARE(all(inner), (QList<qint64>{200 * 10000, 300 * 10000}));
        }
        bool reused = false;
        // By now two statements for this text have been given back, the outer and the inner one,
        // and either may be handed out. So it is enough that one of the rounds gets the first.
        // Each round must also return just 300, which shows that a reused statement starts over
        // with the new limit.
        for (int i = 0; i < 3; ++i) {
            CachedQuery again = m_tmp->db.runCached(sql, {250 * 10000});
            reused = reused || &*again == first;
            QCOMPARE(all(again), QList<qint64>{300 * 10000});
        }
        QVERIFY(reused);
    }

    // The first record is read when first used; every way of using it sees the same record.
    void firstRecordIsReadOnFirstUse() {
        Table t = table("Pokladna");
        t.open();
        // An empty table stands at both ends at once, and its bookmark is 0.
        QVERIFY(t.eof() && t.bof());
        QCOMPARE(t.bookmark(), 0);
        addCash(t, "01.03.2008 10:00", "Tržba", "100");
        addCash(t, "02.03.2008 10:00", "Vklad", "200");
        // Each close() and open() below returns the table to the state where the first record has
        // not been read yet, so that every block tries a different first call.
        t.close();

        t.open();
        QVERIFY(!t.eof());
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("100"));
        t.close();
        t.open(); // stays on the first record after an insert given up and a vain search
        t.insert();
        t.cancel();
        QVERIFY(!t.locate("Typ_transakce", QStringLiteral("Výběr")));
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("100"));
        t.close();
        t.open();
        // Counts from the first record even though nobody has looked at it; otherwise this step
        // would only load it and show 100.
        t.next();
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("200"));
        t.close();
        t.open();
        // Here the edit itself is the first use, so it must load the record before changing it.
        // The addition after it works on the same record and makes 100 into 101.
        t.edit();
        t.field("Poznamka").setValue(QStringLiteral("první"));
        t.post();
        t.addToField("Suma", 1);
        QCOMPARE(t.field("Suma").asString(), QStringLiteral("101"));
        QCOMPARE(t.field("Poznamka").asString(), QStringLiteral("první"));
        t.close();
        // Someone who watches the current record sees it at once.
        QString seen;
        t.addAfterScroll([&](Table& tt) { seen = tt.field("Suma").asString(); });
        // With a callback registered the first record cannot wait until it is asked for: open()
        // itself has to read it and report it.
        t.open();
        QCOMPARE(seen, QStringLiteral("101"));
    }

    // A table that lacked a field opens once an upgrade from another program added it.
    void fieldAddedByAnotherConnectionIsFound() {
        {
            Database old(m_tmp->db.dataDir());
            old.execSql("DROP TABLE \"Uzivatele\"");
            const SqlDialect& d = old.dialect();
            // Recreates the table with only the row id and one field, as an older database would
            // have it. The dialect supplies the column types, so the test does not depend on one
            // kind of database.
            old.execSql(QStringLiteral("CREATE TABLE \"Uzivatele\" (%1, \"Jmeno\" %2)")
                            .arg(d.rowIdColumn(), d.textColumn()));
            old.schemaChanged();
        }
        Table t = table("Uzivatele");
        // The definition names fields this table lacks, so open() must fail.
        QVERIFY_THROWS_EXCEPTION(Error, t.open());
        {
            Database upgrade(m_tmp->db.dataDir());
            const SqlDialect& d = upgrade.dialect();
            const TableDef& def = *findTableDef("Uzivatele");
            // Adds the remaining stored fields through a connection of its own. The one used by t
            // is told nothing about it.
            for (const FieldDef& f : def.fields)
                if (!f.calculated && f.name != QStringLiteral("Jmeno"))
                    upgrade.execSql(QStringLiteral("ALTER TABLE \"Uzivatele\" ADD COLUMN %1 %2")
                                        .arg(Database::quoted(f.name), f.type == FieldType::String
                                                                           ? d.textColumn()
                                                                           : d.columnType(f.type)));
        }
        // Same object and same connection as the failed attempt, so the list of columns seen then
        // must not be kept; open() has to look at the table again.
        t.open();
        QVERIFY(t.eof());
    }
};

// Runs the tests with a QCoreApplication, without a display. The moc include after it is needed
// because the Q_OBJECT class lives in this source file, and it has to follow the class definition.
QTEST_GUILESS_MAIN(TestTable)
#include "test_table.moc"
