// The registers' calculated fields reach every command that reads the tables, without any
// window: the export's columns and the printed lists.
#include "data/Csv.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fills a shop directory through vrnctl import, then checks that export and report show values
// that the imported columns do not contain. The directory is created and filled once in
// initTestCase; the data rows after it just read it, so they share m_dir and do not depend on each
// other's order. An export is parsed as CSV and one cell is compared, while a report is written as
// a PDF and searched through pdftotext.
struct Run {
    int rc = -1;
    QString out;
    QString err;
};

Run vrnctl(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"), args);
    Run r;
    // A child that does not start or runs over two minutes leaves rc at -1, so a comparison with 0
    // fails.
    if (!p.waitForFinished(120000))
        return r;
    // The exit code means nothing after a crash; -2 keeps a crash apart from a normal failure.
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Comparing the size catches a short write, and the flush brings out a disk error that
    // buffering would hide until the file is closed.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// The value of one column of the first record of a CSV export.
QString firstRecordValue(const QString& csv, const QString& column) {
    const QList<QStringList> rows = vrn::parseCsv(csv);
    // Row 0 is the header, so a record needs two rows. The placeholder texts make a failed
    // comparison say what was absent.
    if (rows.size() < 2)
        return QStringLiteral("<žádný záznam>");
    const qsizetype i = rows[0].indexOf(column);
    if (i < 0)
        return QStringLiteral("<chybí sloupec>");
    // Unlike the index operator, value() gives an empty text when the record is shorter than the
    // header.
    return rows[1].value(i);
}

// The text of a PDF file.
QString pdfText(const QString& file) {
    QProcess p;
    // The last argument sends the text to standard output, and -layout keeps words printed on one
    // line together. Without pdftotext the result is empty and the searches for the texts fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestVrnctlCalcFields : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_dir;

    bool import(const QString& table, const QByteArray& csv) {
        const QString path = m_tmp.path() + QLatin1Char('/') + table + QStringLiteral(".csv");
        if (!writeFile(path, csv))
            return false;
        // The child's message is printed here because the caller's QVERIFY sees just true or
        // false.
        const Run r = vrnctl({QStringLiteral("import"), m_dir, table, path});
        if (r.rc != 0)
            qWarning("%s", qPrintable(r.err));
        return r.rc == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        m_dir = m_tmp.path() + QStringLiteral("/shop");
        QCOMPARE(vrnctl({QStringLiteral("init"), m_dir}).rc, 0);
        QVERIFY(import(QStringLiteral("Zakaznici"),
                       "Jmeno,Prijmeni,Rodne_c,Cislo_OP,Ulice_CP,Obec,PSC\n"
                       "Jan,Novák,800101/1234,AB123,Dlouhá 5,Brno,60200\n"));
        QVERIFY(import(QStringLiteral("Firmy"), "Nazev,Ulice_CP,Obec,PSC\n"
                                                "Stavby a.s.,Krátká 7,Ostrava,70200\n"));
        QVERIFY(import(QStringLiteral("Kody"), "Kod,Popis\n1,Vrtačky\n"));
        // The dates of this one record are the input of the three expected stock values below.
        QVERIFY(import(QStringLiteral("Sklad"),
                       "Kod,Ev_cislo,Popis,Poloha,Posledni_revize,Interval_revize,Pujceno_od,"
                       "Pujceno_do\n"
                       "1,1,Vrtačka,Zapůjčeno,10.01.2024,30,01.03.2024 08:00,03.03.2024 11:15\n"));
    }

    void exportShowsCalculatedFields_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("customer name") << "Zakaznici"
                                       << "CeleJmeno"
                                       << "Novák Jan";
        QTest::newRow("customer address") << "Zakaznici"
                                          << "CelaAdresa"
                                          << "Dlouhá 5, Brno 60200";
        QTest::newRow("company address") << "Firmy"
                                         << "CelaAdresa"
                                         << "Krátká 7, Ostrava 70200";
        // 10 January plus 30 days: 21 days reach 31 January, the other 9 give 9 February.
        QTest::newRow("next revision") << "Sklad"
                                       << "Pristi_revize"
                                       << "09.02.2024";
        // From 1 March 08:00 to 3 March 11:15 is 51 hours 15 minutes, that is 48 hours and 3:15.
        QTest::newRow("rental duration") << "Sklad"
                                         << "DobaPron"
                                         << "2 dní, 3 hodin a 15 minut";
        // The same span as a number of days: 51.25 / 24 = 2.1354, shown with three decimals and a
        // decimal comma.
        QTest::newRow("rental days") << "Sklad"
                                     << "DobaPronR"
                                     << "2,135";
    }

    void exportShowsCalculatedFields() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        const Run r = vrnctl({QStringLiteral("export"), m_dir, table});
        QCOMPARE(r.rc, 0);
        QCOMPARE(firstRecordValue(r.out, column), expected);
    }

    void listsPrintCalculatedFields_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("customers")
            << "Sest_Zakaznici" << QStringList{"Novák Jan", "Dlouhá 5, Brno 60200"};
        QTest::newRow("companies")
            << "Sest_SeznamFirem" << QStringList{"Stavby a.s.", "Krátká 7, Ostrava 70200"};
    }

    void listsPrintCalculatedFields() {
        QFETCH(QString, sheet);
        QFETCH(QStringList, texts);
        const QString out = m_tmp.path() + QLatin1Char('/') + sheet + QStringLiteral(".pdf");
        const Run r = vrnctl({QStringLiteral("report"), m_dir, sheet, QStringLiteral("--format"),
                              QStringLiteral("pdf"), QStringLiteral("--out"), out});
        // The exit code is checked before the PDF is read, so a failed report shows its own
        // message and not a list of absent texts.
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const QString text = pdfText(out);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" v:\n") + text));
    }
};

QTEST_GUILESS_MAIN(TestVrnctlCalcFields)
#include "test_vrnctl_calcfields.moc"
