/*
 * Exercises CSV parsing, import and export against real tables, then the same features through the
 * vrnctl program. The in-process tests work on a TempDatabase that is replaced for each test
 * function and data row, so record counts and IDs start afresh. Text goes in through importCsv and
 * comes back through writeCsv to be compared as text; a failed import must leave neither records
 * nor an open transaction. The command-line test needs VRN_BIN_DIR and makes its own program
 * folders under the same temporary directory.
 */
#include "TempDatabase.h"
#include "base/Error.h"
#include "data/Csv.h"
#include "data/Database.h"
#include "data/Table.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

class TestCsv : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_tmp;

    // Records come out in the order of the table's current index, so a caller that checks line
    // positions has to set the index first.
    static QString exported(Table& t) {
        QString s;
        QTextStream out(&s);
        writeCsv(t, out);
        out.flush();
        return s;
    }

    static QString vrnctl() {
        return qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl");
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a row never
    // sees records stored by the row before it.
    void init() { m_tmp = std::make_unique<TempDatabase>(); }
    void cleanup() { m_tmp.reset(); }

    void parsesQuotedFields() {
        // Covers a comma, a doubled quote and a line break inside quotes, an empty field, and both
        // CRLF and LF as row ends. The final LF closes the second row and must not start a third.
        const QList<QStringList> r =
            parseCsv(QStringLiteral("a,\"b,c\",\"d \"\"e\"\"\"\r\n\"x\ny\",,z\n"));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0], (QStringList{"a", "b,c", "d \"e\""}));
        QCOMPARE(r[1], (QStringList{"x\ny", "", "z"}));
        QVERIFY_THROWS_EXCEPTION(Error, parseCsv(QStringLiteral("a,\"b\n")));
    }

    void importThenExportRoundTrips() {
        Table t(m_tmp->db, *findTableDef("Firmy"));
        t.open();
        const QByteArray csv = "Nazev,Obec,Ulice_CP,PSC,Trzba,Oznacena,Poznamka\r\n"
                               "\"Stavby Novák, s.r.o.\",Brno,Hlavní 1,60200,\"1 234,50 "
                               "Kč\",Ano,\"řádek 1\nřádek 2\"\r\n"
                               "Elektro Říha a.s.,Zlín,Polní 7,76001,99.5,Ne,\r\n";
        QCOMPARE(importCsv(t, csv), 2);
        // Elektro sorts before Stavby, the reverse of the import order, so the lines below start
        // with ID 2 and then 1.
        t.setIndexName("Nazev");
        const QString out = exported(t);
        // The note's own line break is a bare LF, so splitting at CRLF keeps it within one
        // element: the header and two records give 3.
        const QStringList lines = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("ID,Nazev,IC,DIC,")));
        QVERIFY(lines[0].endsWith(QStringLiteral(",Obor,CelaAdresa")));
        // Columns follow the table, not the imported file. 99.5 with a point is accepted on import
        // but leaves as 99,50 Kč, quoted because of its decimal comma.
        QVERIFY2(lines[1].startsWith(
                     QStringLiteral("2,Elektro Říha a.s.,,,Polní 7,Zlín,76001,,\"99,50 Kč\"")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("1,\"Stavby Novák, s.r.o.\",")),
                 qPrintable(lines[2]));
        QVERIFY(lines[2].contains(QStringLiteral("\"1 234,50 Kč\"")));
        QVERIFY(lines[2].contains(QStringLiteral(",Ano,\"řádek 1\nřádek 2\",")));
        // The export reads back into an empty table as the same records.
        Database other(m_tmp->dir.path() + QStringLiteral("/OTHER/"));
        Table copy(other, *findTableDef("Firmy"));
        copy.open();
        QCOMPARE(importCsv(copy, out.toUtf8()), 2);
        copy.setIndexName("Nazev");
        // Identical but for the ID, which the table assigns anew.
        auto withoutId = [](const QString& csvText) {
            QStringList rows = csvText.split(QStringLiteral("\r\n"));
            for (QString& l : rows)
                l = l.section(QLatin1Char(','), 1);
            return rows;
        };
        QCOMPARE(withoutId(exported(copy)), withoutId(out));
        // Elektro came first in the exported text, so it gets ID 1 here where the source table had
        // 2.
        QVERIFY(exported(copy).contains(QStringLiteral("\r\n1,Elektro Říha")));
    }

    void badRowStoresNothing_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("required") << QByteArray("Kod,Popis\n1,Vrtačky\n2,\n")
                                  << "Řádek 3: Pole „Popis kategorie“ musí mít hodnotu.";
        QTest::newRow("not a number") << QByteArray("Kod,Popis\n1,Vrtačky\nx,Pily\n")
                                      << "Řádek 3: „x“ není platné celé číslo (pole „Kód“).";
        QTest::newRow("unknown column") << QByteArray("Kod,Nazev\n1,a\n")
                                        << "Řádek 1: pole „Nazev“ v tabulce „Kody“ neexistuje.";
        QTest::newRow("short row")
            << QByteArray("Kod,Popis\n1,a\n\"2\n\",b,c\n") << "Řádek 3: 3 hodnoty místo 2.";
        QTest::newRow("line after a multi-line cell")
            << QByteArray("Kod,Popis\n1,\"a\nb\"\n2,\n")
            << "Řádek 4: Pole „Popis kategorie“ musí mít hodnotu.";
    }
    void badRowStoresNothing() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        Table t(m_tmp->db, *findTableDef("Kody"));
        t.open();
        try {
            importCsv(t, csv);
            QFAIL("bad file accepted");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
        // The good first record must be undone too, and the depth must be back at 0, or later
        // writes would run inside a transaction left open by the failed import.
        QCOMPARE(t.recordCount(), 0);
        QVERIFY(t.isEmpty());
        QCOMPARE(m_tmp->db.transactionDepth(), 0);
    }

    void commandLine() {
        const QString dir = m_tmp->dir.path() + QStringLiteral("/prog");
        QProcess p;
        // A fixed seed and a fixed today make the data independent of when the test runs; the
        // second demo call below has to repeat these arguments exactly.
        p.start(vrnctl(),
                {"demo", dir, "--contracts", "300", "--cash", "1500", "--goods", "40",
                 "--customers", "50", "--companies", "10", "--seed", "7", "--today", "05.03.2008"});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        p.start(vrnctl(), {"export", dir, "Pokladna", "--filter", "Typ_transakce='Tržba'",
                           "--index", "Suma"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 10);
        QCOMPARE(lines[0], QStringLiteral("Datum_cas,Smlouva,Typ_transakce,Suma,Uzivatel,Poznamka,"
                                          "DPH,Suma_vc,Zaokr,Castka_DPH"));
        double previous = -1e18;
        for (int i = 1; i < lines.size(); ++i) {
            QVERIFY2(lines[i].contains(QStringLiteral(",Tržba,")), qPrintable(lines[i]));
            // The amount holds a decimal comma and is quoted, so the line has to be parsed rather
            // than split; index 3 is Suma in the header above.
            const QString sum = parseCsv(lines[i]).first().at(3);
            const double v = QString(sum).remove(" Kč").remove(' ').replace(',', '.').toDouble();
            QVERIFY(v >= previous);
            previous = v;
        }
        // The same seed gives the same data.
        const QString again = m_tmp->dir.path() + QStringLiteral("/again");
        p.start(vrnctl(),
                {"demo", again, "--contracts", "300", "--cash", "1500", "--goods", "40",
                 "--customers", "50", "--companies", "10", "--seed", "7", "--today", "05.03.2008"});
        QVERIFY(p.waitForFinished(120000));
        QProcess a, b;
        a.start(vrnctl(), {"export", dir, "Smlouvy"});
        b.start(vrnctl(), {"export", again, "Smlouvy"});
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        const QByteArray first = a.readAllStandardOutput();
        // A header and 300 contracts make at least 301 line ends; this also stops two empty
        // outputs from passing as equal.
        QVERIFY(first.count('\n') > 300);
        QCOMPARE(first, b.readAllStandardOutput());
        // A bad filter is refused with a Czech message and a non-zero code.
        p.start(vrnctl(), {"export", dir, "Pokladna", "--filter", "Suma>'x'"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        // Positions count from 1: Suma takes 1 to 4, the > is 5 and the quoted value begins at 6.
        // The message names the field by its label.
        QCOMPARE(
            QString::fromUtf8(p.readAllStandardError()).trimmed(),
            QStringLiteral("Chyba ve filtru na pozici 6: „x“ není platné číslo (pole „Bez DPH“)."));
        // Demo data only go into an empty database.
        p.start(vrnctl(), {"demo", dir});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardError())
                    .contains(QStringLiteral("již obsahuje data")));
    }
    // The data layer stores and exports passwords only in the form the hashing it is handed
    // gives; without one a clear password is refused, never kept.
    void passwordsOnlyThroughTheGivenHashing_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("withHashing");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("clear, hashed") << "tajne" << true << "H:tajne";
        // Already in hashed form, so it must not become H:H:x.
        QTest::newRow("hash kept") << "H:x" << true << "H:x";
        QTest::newRow("clear, no hashing") << "tajne" << false << "";
    }
    void passwordsOnlyThroughTheGivenHashing() {
        QFETCH(QString, value);
        QFETCH(bool, withHashing);
        QFETCH(QString, stored);
        // Left empty, this is a caller that supplies no hashing. The first function makes the
        // stored form, the second tells whether a text already has it.
        PasswordHashing hashing;
        if (withHashing)
            hashing = {[](const QString& c) { return QStringLiteral("H:") + c; },
                       [](const QString& t) { return t.startsWith(QStringLiteral("H:")); }};
        CsvImportOptions options;
        options.passwords = hashing;
        Table t(m_tmp->db, *findTableDef("Uzivatele"));
        t.open();
        const QByteArray csv =
            "Jmeno,Prijmeni,Login,Heslo,Prava\nJan,Novák,jan," + value.toUtf8() + ",5\n";
        const bool refused = stored.isEmpty() && !value.isEmpty();
        try {
            QCOMPARE(importCsv(t, csv, options), 1);
            QVERIFY(!refused);
        } catch (const Error& e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Řádek 2: heslo nelze zašifrovat."));
            QCOMPARE(t.recordCount(), 0);
            return;
        }
        t.first();
        QCOMPARE(t.field(QStringLiteral("Heslo")).asString(), stored);
        // A clear password written by an older version leaves only as a hash.
        m_tmp->db.execSql(QStringLiteral("UPDATE Uzivatele SET Heslo = 'stare'"));
        // The SQL statement went round the Table object, so its current record has to be read
        // again.
        t.refresh();
        QString out;
        const CsvSink sink = [&out](const QString& text) { out += text; };
        if (withHashing) {
            writeCsv(t, sink, hashing);
            QVERIFY2(out.contains(QStringLiteral(",H:stare,")), qPrintable(out));
        } else {
            QVERIFY_THROWS_EXCEPTION(Error, writeCsv(t, sink, hashing));
        }
        // The leading comma keeps this from matching inside H:stare.
        QVERIFY(!out.contains(QStringLiteral(",stare,")));
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
