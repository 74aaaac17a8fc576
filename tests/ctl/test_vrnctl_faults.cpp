// Faults of vrnctl and the data layer under bad input and a failing machine: every failure is a
// Czech message with a non-zero exit, and nothing stored changes.
#include "access/Passwords.h"
#include "base/CzechText.h"
#include "base/Error.h"
#include "data/Csv.h"
#include "data/Database.h"
#include "data/Table.h"

#include <QDirIterator>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sqlite3.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <linux/capability.h>

using namespace vrn;

namespace {

// Runs vrnctl as a child process against bad files, full disks, absent or read-only folders and a
// locked database, and compares exit code, message and stored data. The usual path is freshDir, a
// dump by stored (and listing where leftover files matter), the command, and a second dump that
// must equal the first after a failure. The export snapshot and the filter chains are tested in
// this process, directly on Database and Table. hugeLines has to stay the first test, because its
// memory check covers the children waited for up to then.
struct Run {
    int rc = -1;
    QByteArray out;
    QString err;
};

// Callers fill this by position, as in {out, 65536} or {QString(), 0, true}, so the order of the
// fields matters.
struct RunOptions {
    QString stdoutFile;             // standard output goes to this file
    qint64 fileLimit = 0;           // RLIMIT_FSIZE of the child: a disk that is full at that size
    bool withoutRootPowers = false; // root obeys the folder's permission bits too
};

QString vrnctlPath() {
    return qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl");
}

Run vrnctl(const QStringList& args, const RunOptions& o = {}) {
    QProcess p;
    if (!o.stdoutFile.isEmpty())
        p.setStandardOutputFile(o.stdoutFile);
    const qint64 limit = o.fileLimit;
    // Root passes over permission bits thanks to its capabilities. An ordinary user has none to
    // drop, so the step is left out there.
    const bool drop = o.withoutRootPowers && ::geteuid() == 0;
    // The modifier runs in the child between fork and exec, so the test's own process keeps its
    // limits and powers. It captures two plain values and makes nothing but simple system calls,
    // as little else is allowed at that point.
    p.setChildProcessModifier([limit, drop] {
        if (limit > 0) {
            // By default a write past the limit kills the process with this signal. Ignored
            // signals stay ignored across exec, so in vrnctl the write fails with an error that it
            // can report.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl {};
            // The limit holds for each file by itself, not for their sum: with 65536, writing past
            // 64 KiB in one file fails.
            rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(limit);
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        if (drop) {
            // Dropped from the bounding set, so the program started next lacks them too.
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0);
        }
    });
    p.start(vrnctlPath(), args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    // -2 marks a crash and -1, the initial value, a child that did not start or finish. Neither
    // can be mistaken for one of the expected codes 0 and 1.
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // With redirected output there is nothing to read here; out stays empty and the caller looks
    // at the file.
    if (o.stdoutFile.isEmpty())
        r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Everything a program directory stores: every table's rows and the counters.
QString stored(const QString& dir) {
    const QString file = dir + QStringLiteral("/DATA/vrn.db");
    // Opening a Database creates what is absent, as snapshotUnderWriter relies on, so without this
    // test the dump itself could create the file.
    if (!QFile::exists(file))
        return QStringLiteral("<žádná databáze>");
    QString dump;
    Database db(dir + QStringLiteral("/DATA/"));
    // The counters are dumped as well, so a failed command that moved an ID counter shows up even
    // when no row was added.
    QStringList tables{QStringLiteral("_counters")};
    for (const TableDef& def : allTables())
        tables << def.name;
    for (const QString& t : tables) {
        QSqlQuery q(db.sql());
        // The fixed order makes two dumps comparable as plain text. In the dump a NULL looks the
        // same as an empty text.
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(t)))
            return QStringLiteral("<chyba>");
        dump += t + QLatin1Char('\n');
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            dump += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return dump;
}

QStringList listing(const QString& dir) {
    QStringList files;
    // Hidden entries are included so that temporary files with a leading dot are noticed too.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    // The paths lose the directory but keep their slash, as in "/DATA/vrn.db"; passwordRoundTrip
    // appends them to a folder name without adding one.
    while (it.hasNext())
        files << it.next().mid(dir.size());
    // QDirIterator promises no order, and the lists are compared item by item.
    files.sort();
    return files;
}

QByteArray utf8(const char* s) {
    // The length is taken up to the first NUL, so contents with NUL bytes are built with an
    // explicit length instead.
    return QByteArray(s);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Texts of one column of an export.
QStringList column(const QByteArray& csv, int index) {
    QStringList values;
    const QStringList lines =
        QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Starts at 1 to skip the header. Cells are cut at bare commas, so "7,Pily" with index 1 gives
    // "Pily", but a quoted value with a comma or line break inside would come out wrong.
    for (int i = 1; i < lines.size(); ++i)
        values << lines[i].section(QLatin1Char(','), index, index);
    return values;
}

} // namespace

class TestVrnctlFaults : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Raised before each use by freshDir, missingDirectory and passwordRoundTrip, so no data row
    // meets a directory left by an earlier one.
    int m_serial = 0;

    // A new program directory with two goods codes.
    QString freshDir() {
        // An empty result means that init or the seed import failed, which is why callers check it
        // with isEmpty before going on.
        const QString dir = m_tmp.path() + QStringLiteral("/p%1").arg(++m_serial);
        if (vrnctl({"init", dir}).rc != 0)
            return {};
        const QString csv = m_tmp.path() + QStringLiteral("/seed.csv");
        writeFile(csv, utf8("Kod,Popis\n1,Vrtačky\n2,Pily\n"));
        if (vrnctl({"import", dir, "Kody", csv}).rc != 0)
            return {};
        return dir;
    }

    QString file(const QString& name, const QByteArray& bytes) {
        // A name used again overwrites the earlier file, so a content has to be imported before
        // the next one is written under the same name.
        const QString path = m_tmp.path() + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        QVERIFY2(QFile::exists(vrnctlPath()), qPrintable(vrnctlPath()));
    }

    // ------------------------------------------------------------------ huge lines
    // Declared first: the memory check reads the largest child so far.
    void hugeLines_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        const QByteArray tenMb(10'000'000, 'x');
        QByteArray fields;
        fields.reserve(20'000'004);
        // The first field has no comma, so the row takes 1 + 10,000,000 * 2 = 20,000,001 bytes.
        // The loop runs one past ten million, which gives the count 10000001 in the expected
        // message.
        for (int i = 0; i < 10'000'001; ++i)
            fields += i ? ",1" : "1";
        // The message may quote 100 characters of the name and then an ellipsis, not the whole 10
        // MB.
        QTest::newRow("10 MB header name")
            << (QByteArray("Kod,") + tenMb + "\n1,a\n")
            << QStringLiteral("Řádek 1: pole „%1…“ v tabulce „Kody“ neexistuje.")
                   .arg(QString(100, QLatin1Char('x')));
        QTest::newRow("10 million fields in a row")
            << (QByteArray("Kod,Popis\n") + fields + "\n")
            << QStringLiteral("Řádek 2: 10000001 hodnot místo 2.");
        QTest::newRow("10 MB text")
            << (QByteArray("Kod,Popis\n3,") + tenMb + "\n")
            << QStringLiteral("Řádek 2: text pole „Popis“ je delší než 50 znaků.");
        QTest::newRow("10 MB number")
            << (QByteArray("Kod,Popis\n") + QByteArray(10'000'000, '7') + ",a\n")
            << QStringLiteral("Řádek 2: hodnota pole „Kod“ je příliš dlouhá („%1…“).")
                   .arg(QString(100, QLatin1Char('7')));
        QTest::newRow("one value")
            << QByteArray("Kod,Popis\n3,a\n4\n") << QStringLiteral("Řádek 3: 1 hodnota místo 2.");
        QTest::newRow("three values")
            << QByteArray("Kod,Popis\n3,a,b\n") << QStringLiteral("Řádek 2: 3 hodnoty místo 2.");
        QTest::newRow("five values")
            << QByteArray("Kod,Popis\n3,a,b,c,d\n") << QStringLiteral("Řádek 2: 5 hodnot místo 2.");
    }
    void hugeLines() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        const QString dir = freshDir();
        QVERIFY(!dir.isEmpty());
        const QString before = stored(dir);
        const QString path = file(QStringLiteral("huge.csv"), csv);
        csv.clear();
        QElapsedTimer timer;
        timer.start();
        const Run r = vrnctl({"import", dir, "Kody", path});
        // Removed before the checks, because a failed QCOMPARE leaves the function at once and the
        // file can take 20 MB.
        QFile::remove(path);
        QCOMPARE(r.rc, 1);
        QCOMPARE(r.err.trimmed(), message);
        // Compared with the full text above this looks redundant, but it states the rule for rows
        // added later: a message stays short whatever the input.
        QVERIFY(r.err.size() < 400);
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(stored(dir), before);
#if !defined(__SANITIZE_ADDRESS__)
        // Memory is bounded by the file and the longest allowed record, not by the fields of
        // an endless row.
        struct rusage ru {};
        ::getrusage(RUSAGE_CHILDREN, &ru);
        // Linux gives ru_maxrss in KiB, so the bound is 300 MiB. It is the peak of the largest
        // child waited for so far, not of the last one, so a bigger child in an earlier test would
        // fail this check. AddressSanitizer builds leave it out, as their own bookkeeping inflates
        // the figure.
        QVERIFY2(ru.ru_maxrss < 300 * 1024, qPrintable(QString::number(ru.ru_maxrss)));
#endif
    }

    // ------------------------------------------------------------------ write failures
    void writeFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::newRow("export to /dev/full")
            << "devfull" << 1
            << "Export nelze zapsat na standardní výstup: na disku není volné místo.";
        QTest::newRow("export to a file on a full disk")
            << "fsize" << 1
            << "Export nelze zapsat na standardní výstup: soubor by byl větší, než systém dovolí.";
        // This text and the next end after the colon because they are compared as a beginning; the
        // reason that follows is left open. %OUT% is replaced once the path is known.
        QTest::newRow("export --out on a full disk")
            << "out-fsize" << 1 << "Export nelze zapsat do souboru %OUT%: ";
        QTest::newRow("export --out into a missing folder")
            << "out-missing" << 1 << "Export nelze zapsat do souboru %OUT%: ";
        QTest::newRow("check to /dev/full")
            << "check-devfull" << 1
            << "Výstup programu nelze zapsat (plný disk nebo uzavřený výstup).";
        QTest::newRow("demo on a full disk leaves no log") << "demo-full" << 1 << "Disk je plný";
    }
    void writeFailures() {
        QFETCH(QString, kind);
        QFETCH(int, rc);
        QFETCH(QString, message);
        const QString dir = freshDir();
        QVERIFY(!dir.isEmpty());
        // Enough records that an export is larger than the limit of the full disk.
        QByteArray many("Kod,Popis\n");
        // 2990 records of 43 to 47 bytes make about 138 KB, more than twice the 65536 bytes
        // allowed below.
        for (int i = 10; i < 3000; ++i)
            many += QByteArray::number(i) + ",Stavební stroje a nářadí číslo " +
                    QByteArray::number(i) + "\n";
        QCOMPARE(vrnctl({"import", dir, "Kody", file("many.csv", many)}).rc, 0);
        const QString before = stored(dir);
        // The dump sees rows and the listing sees files, so a journal or temporary file left
        // behind is caught too.
        const QStringList filesBefore = listing(dir);
        QString out = m_tmp.path() + QStringLiteral("/out%1.csv").arg(m_serial);
        Run r;
        if (kind == QLatin1String("devfull")) {
            // /dev/full can be opened, but each write to it reports a full disk. The size limit in
            // the next case gives a different system error and so a different message.
            r = vrnctl({"export", dir, "Kody"}, {QStringLiteral("/dev/full")});
        } else if (kind == QLatin1String("fsize")) {
            r = vrnctl({"export", dir, "Kody"}, {out, 65536});
            // The redirected file was opened for the child and may keep what fitted before the
            // limit; the check is just that the limit took effect.
            QVERIFY(QFileInfo(out).size() <= 65536);
        } else if (kind == QLatin1String("out-fsize")) {
            r = vrnctl({"export", dir, "Kody", "--out", out}, {QString(), 65536});
            QVERIFY(!QFile::exists(out)); // no half-file
        } else if (kind == QLatin1String("out-missing")) {
            // out is changed, not a second variable used, so that the replacement of %OUT% below
            // names this path.
            out = m_tmp.path() + QStringLiteral("/missing/out.csv");
            r = vrnctl({"export", dir, "Kody", "--out", out});
            QVERIFY(!QFile::exists(out));
        } else if (kind == QLatin1String("check-devfull")) {
            r = vrnctl({"check", dir}, {QStringLiteral("/dev/full")});
        } else if (kind == QLatin1String("demo-full")) {
            // A real full disk: a small memory disk in a mount namespace of its own, small
            // enough that it fills early even under the sanitizers.
            QProcess sh;
            const QString mnt = m_tmp.path() + QStringLiteral("/full");
            QDir().mkpath(mnt);
            // In the script $1 is the mount point and $2 is vrnctl; the "sh" before them fills $0.
            // The output and errors of vrnctl are redirected, so the rc= line comes first, then
            // the saved errors and the list of DATA. The mount lives in the namespace that unshare
            // -m makes and goes away with it, so nothing has to be unmounted.
            sh.start(QStringLiteral("unshare"),
                     {"-m", "sh", "-c",
                      "mount -t tmpfs -o size=1m tmpfs \"$1\" || exit 99; \"$2\" demo \"$1/d\" "
                      "--contracts 3000 --cash 20000 >/dev/null 2>\"$1/err\"; echo rc=$?; "
                      "cat \"$1/err\"; ls \"$1/d/DATA\"",
                      "sh", mnt, vrnctlPath()});
            QVERIFY(sh.waitForFinished(300000));
            // Status 99 is the script's own mark for a failed mount. Otherwise the exit status is
            // that of the final ls, so the result of vrnctl is read from the rc= line.
            if (sh.exitCode() == 99 || sh.exitStatus() != QProcess::NormalExit ||
                sh.error() == QProcess::FailedToStart)
                QSKIP("no memory disk can be mounted here (needs root)");
            const QString text = QString::fromUtf8(sh.readAllStandardOutput());
            QVERIFY2(text.startsWith(QStringLiteral("rc=1\n")), qPrintable(text));
            QVERIFY2(text.contains(message), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("vrn.db-wal")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("vrn.db-shm")), qPrintable(text));
            // Leaves early because r was not filled and the directory from freshDir was not used
            // here; the common checks below would compare rc -1.
            return;
        }
        QCOMPARE(r.rc, rc);
        // Has to follow the branches, since out-missing changes the path.
        message.replace(QStringLiteral("%OUT%"), out);
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QCOMPARE(stored(dir), before);
        QCOMPARE(listing(dir), filesBefore);
    }

    // ------------------------------------------------------------------ snapshot
    void snapshotUnderWriter_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("records added") << "INSERT";
        QTest::newRow("records removed") << "DELETE";
        QTest::newRow("records changed") << "UPDATE";
    }
    void snapshotUnderWriter() {
        QFETCH(QString, change);
        QTemporaryDir tmp;
        Database db(tmp.path() + QStringLiteral("/DATA/"));
        // A second connection to the same file plays the other program. Both stay open through the
        // test, so the change really arrives while the first one is reading.
        Database writer(tmp.path() + QStringLiteral("/DATA/"));
        {
            QSqlQuery q(db.sql());
            QVERIFY(q.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO Kody (Kod, Popis) SELECT i, 'Kategorie ' || i FROM n")));
        }
        Table t(db, *findTableDef("Kody"));
        t.open();
        // The export goes by Kod, so the changes below, all above 2500, fall into its last part.
        t.setIndexName(QStringLiteral("Kod"));
        auto exportText = [&](bool disturb) {
            // A device that lets another program write while the export is half-way.
            class Device : public QIODevice {
            public:
                std::function<void()> onWrite;
                QByteArray data;
                qint64 readData(char*, qint64) override { return -1; }
                qint64 writeData(const char* d, qint64 n) override {
                    if (onWrite) {
                        // Moved out and cleared before the call, so the disturbance happens on the
                        // first write alone, even if the function caused another write. A
                        // moved-from std::function need not be empty, hence the explicit nullptr.
                        auto f = std::move(onWrite);
                        onWrite = nullptr;
                        f();
                    }
                    data.append(d, n);
                    return n;
                }
            } device;
            device.open(QIODevice::WriteOnly);
            if (disturb)
                device.onWrite = [&] {
                    QSqlQuery w(writer.sql());
                    // 2999.5 belongs between two existing records and 5000 after the last, so an
                    // export that read on from the live table would pick them up. The other two
                    // statements touch records near the end for the same reason.
                    const QString sql =
                        change == QLatin1String("INSERT")
                            ? QStringLiteral("INSERT INTO Kody (Kod, Popis) VALUES (2999.5, "
                                             "'nový'), (5000, 'nový')")
                        : change == QLatin1String("DELETE")
                            ? QStringLiteral("DELETE FROM Kody WHERE Kod > 2500")
                            : QStringLiteral("UPDATE Kody SET Popis = 'změněno' WHERE Kod > 2500");
                    QVERIFY(w.exec(sql));
                };
            QTextStream out(&device);
            writeCsv(t, out);
            // QTextStream keeps text in its own buffer; without the flush the end of the export
            // would be absent from device.data.
            out.flush();
            return device.data;
        };
        const QByteArray before = exportText(false);
        // One header line and 3000 records.
        QCOMPARE(before.count('\n'), 3001);
        const QByteArray during = exportText(true);
        QCOMPARE(during, before); // the table as before, never between
        // The table has to be refreshed before the third export, which must show what the other
        // connection wrote.
        t.refresh();
        const QByteArray after = exportText(false);
        QVERIFY(after != before); // the change is there for the next export
        // The export must not leave a transaction open: it would hold on to the old state and get
        // in the way of later writes.
        QCOMPARE(db.transactionDepth(), 0);
    }

    // ------------------------------------------------------------------ encodings
    void encodings_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message"); // standard error, or the stored text on success
        const QString drills = QStringLiteral("Vrtačky šroubováky");
        QTest::newRow("UTF-8") << utf8("Kod,Popis\n7,Vrtačky šroubováky\n") << QStringList() << 0
                               << drills;
        QTest::newRow("UTF-8 with BOM") << utf8("\xEF\xBB\xBFKod,Popis\n7,Vrtačky šroubováky\n")
                                        << QStringList() << 0 << drills;
        // The bytes E8, 9A and E1 are č, š and á in Windows-1250. Followed by plain letters they
        // are not valid UTF-8, which is how the encoding can be recognised.
        QTest::newRow("Windows-1250 recognised")
            << QByteArray("Kod,Popis\n7,Vrta\xE8ky \x9Aroubov\xE1ky\n") << QStringList() << 0
            << drills;
        QTest::newRow("Windows-1250 named")
            << QByteArray("Kod,Popis\n7,Vrta\xE8ky \x9Aroubov\xE1ky\n")
            << QStringList{"--encoding", "cp1250"} << 0 << drills;
        // The same kind of file passes when nothing is named; naming utf8 turns the recognition
        // off, so the byte is an error.
        QTest::newRow("not UTF-8 when UTF-8 is named")
            << QByteArray("Kod,Popis\n7,Vrta\xE8ky\n") << QStringList{"--encoding", "utf8"} << 1
            << QStringLiteral("Řádek 2: bajt 0xE8 není platný znak UTF-8. Je-li soubor "
                              "v kódování Windows-1250, použijte --encoding cp1250.");
        QTest::newRow("neither UTF-8 nor Windows-1250")
            << QByteArray("Kod,Popis\n7,Vrta\xE8ky\n8,a\x81\n") << QStringList() << 1
            << QStringLiteral("Řádek 3: bajt 0x81 není znak UTF-8 ani Windows-1250; soubor "
                              "nelze přečíst.");
        // The length is given because the constructor would otherwise stop at the first NUL; the
        // row with NUL bytes needs it for the same reason.
        QTest::newRow("UTF-16 with BOM")
            << QByteArray("\xFF\xFEK\0o\0d\0", 8) << QStringList() << 1
            << QStringLiteral("Soubor je v kódování UTF-16, které import nečte. Uložte jej jako "
                              "UTF-8 (nebo Windows-1250) a zkuste to znovu.");
        QTest::newRow("NUL bytes")
            << QByteArray("Kod,Popis\n7,a\0b\n", 15) << QStringList() << 1
            << QStringLiteral("Řádek 2: soubor obsahuje nulový bajt, nejde o textový soubor CSV.");
    }
    void encodings() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(int, rc);
        QFETCH(QString, message);
        const QString dir = freshDir();
        QVERIFY(!dir.isEmpty());
        const QString before = stored(dir);
        const Run r = vrnctl(QStringList{"import", dir, "Kody", file("enc.csv", csv)} + options);
        QCOMPARE(r.rc, rc);
        // Code 7 is not among the seed records 1 and 2, so the filter shows just what this import
        // added.
        const Run e = vrnctl({"export", dir, "Kody", "--filter", "Kod=7"});
        QCOMPARE(e.rc, 0);
        // These three bytes are U+FFFD in UTF-8, the sign that a decoder puts in place of a byte
        // it could not read.
        QVERIFY(!e.out.contains("\xEF\xBF\xBD")); // no U+FFFD the file did not contain
        if (rc == 0) {
            QCOMPARE(column(e.out, 1), QStringList{message});
        } else {
            QCOMPARE(r.err.trimmed(), message);
            QCOMPARE(stored(dir), before);
        }
    }

    // ------------------------------------------------------------------ over-long values
    void overlongValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message"); // standard error or output
        QTest::addColumn<QString>("stored");
        // 30 two-byte letters and 30 one-byte ones: 60 characters in 90 bytes. The first 50
        // characters take 80 bytes and must still fit, which shows that the limit counts
        // characters and not bytes.
        const QString sixty = QString(30, QChar(0x0161)) + QString(30, QLatin1Char('x'));
        QTest::newRow("60 characters refused")
            << sixty << false << 1
            << QStringLiteral("Řádek 2: text pole „Popis“ je delší než 50 znaků.") << QString();
        QTest::newRow("60 characters cut on request")
            << sixty << true << 0 << QStringLiteral("Vloženo záznamů: 1\nZkráceno textů: 1")
            << sixty.left(50);
        QTest::newRow("50 characters fit")
            << sixty.left(50) << false << 0 << QStringLiteral("Vloženo záznamů: 1")
            << sixty.left(50);
        QTest::newRow("multi-line text too long")
            << QStringLiteral("řádek\n") + QString(50, QLatin1Char('y')) << false << 1
            << QStringLiteral("Řádek 2: text pole „Popis“ je delší než 50 znaků.") << QString();
    }
    void overlongValues() {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        QFETCH(int, rc);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        const QString dir = freshDir();
        QVERIFY(!dir.isEmpty());
        // The local variable stored hides the function of that name, so the function is called
        // with a leading ::.
        const QString before = ::stored(dir);
        // The quotes keep a text with a line break in one field.
        const QByteArray csv = "Kod,Popis\n7,\"" + text.toUtf8() + "\"\n";
        QStringList args{"import", dir, "Kody", file("long.csv", csv)};
        if (cut)
            args << "--cut";
        const Run r = vrnctl(args);
        QCOMPARE(r.rc, rc);
        if (rc != 0) {
            QCOMPARE(r.err.trimmed(), message);
            QCOMPARE(::stored(dir), before);
            return;
        }
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), message);
        const Run e = vrnctl({"export", dir, "Kody", "--filter", "Kod=7"});
        QCOMPARE(column(e.out, 1), QStringList{stored});
    }

    // ------------------------------------------------------------------ missing directory
    void missingDirectory_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("export, no folder") << "export" << false;
        QTest::newRow("import, no folder") << "import" << false;
        QTest::newRow("check, no folder") << "check" << false;
        QTest::newRow("export, empty folder") << "export" << true;
        QTest::newRow("import, empty folder") << "import" << true;
    }
    void missingDirectory() {
        QFETCH(QString, command);
        QFETCH(bool, folderExists);
        // The path is new and is not created here, so in the rows without a folder vrnctl gets a
        // directory that does not exist.
        const QString dir = m_tmp.path() + QStringLiteral("/typo%1").arg(++m_serial);
        if (folderExists)
            QVERIFY(QDir().mkpath(dir));
        QStringList args{command, dir};
        if (command != QLatin1String("check"))
            args << "Kody";
        // The CSV file itself is good, so the absent database is the one thing left to fail.
        if (command == QLatin1String("import"))
            args << file("one.csv", "Kod,Popis\n1,a\n");
        const Run r = vrnctl(args);
        QCOMPARE(r.rc, 1);
        // One arg() fills both %1 marks, the directory and the path to the file in it.
        QCOMPARE(r.err.trimmed(),
                 QStringLiteral("V adresáři %1 není databáze programu (chybí %1/DATA/vrn.db). "
                                "Zkontrolujte cestu; nový programový adresář založí „vrnctl "
                                "init“.")
                     .arg(dir));
        QVERIFY(r.out.isEmpty());
        // With a folder the path must still exist, and without one it must not have appeared; the
        // listing then shows that the folder stayed empty.
        QCOMPARE(QFileInfo::exists(dir), folderExists); // nothing created
        if (folderExists)
            QCOMPARE(listing(dir), QStringList());
    }

    // ------------------------------------------------------------------ passwords
    void passwordRoundTrip_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("csv");
        const QByteArray header = "Jmeno,Prijmeni,Login,Heslo,Prava\n";
        QTest::newRow("clear password is hashed")
            << "clear" << header + "Eva,Mala,eva,tajneHeslo123,100\n";
        // The content is left empty because the hash is computed when the test runs.
        QTest::newRow("hash is kept") << "hash" << QByteArray();
        // The text starts like a hash but is not a complete one. Kept as it is it would fit no
        // password, so it has to be hashed like any other.
        QTest::newRow("something like a hash is a password")
            << "fake" << header + "Eva,Mala,eva,$argon2id$tajne,100\n";
        QTest::newRow("export then import")
            << "roundtrip" << header + "Eva,Mala,eva,tajneHeslo123,100\n";
        QTest::newRow("no filter on the password")
            << "filter" << header + "Eva,Mala,eva,tajneHeslo123,100\n";
    }
    void passwordRoundTrip() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, csv);
        const QString dir = freshDir();
        QVERIFY(!dir.isEmpty());
        QString password = QStringLiteral("tajneHeslo123");
        if (kind == QLatin1String("hash")) {
            const QString hash = hashPassword(password);
            // An argon2 hash has commas between its parameters, so the field must be quoted.
            csv =
                "Jmeno,Prijmeni,Login,Heslo,Prava\nEva,Mala,eva,\"" + hash.toLatin1() + "\",100\n";
        } else if (kind == QLatin1String("fake")) {
            password = QStringLiteral("$argon2id$tajne");
        }
        Run r = vrnctl({"import", dir, "Uzivatele", file("users.csv", csv)});
        QCOMPARE(r.rc, 0);
        // Opens a database for this one read and closes it on return, so no connection is left
        // open when the next vrnctl starts.
        auto storedHash = [](const QString& d) {
            Database db(d + QStringLiteral("/DATA/"));
            QSqlQuery q(db.sql());
            q.exec(QStringLiteral("SELECT Heslo FROM Uzivatele"));
            return q.next() ? q.value(0).toString() : QString();
        };
        const QString hash = storedHash(dir);
        QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$v=")), qPrintable(hash));
        // Verifying against the typed text shows that the whole of it was hashed, also for the
        // text that looks like a hash.
        QVERIFY(verifyPassword(hash, password));
        // Nothing readable in the database files.
        for (const QString& f : listing(dir + QStringLiteral("/DATA"))) {
            QFile db(dir + QStringLiteral("/DATA") + f);
            QVERIFY(db.open(QIODevice::ReadOnly));
            // Both test passwords contain "tajne", so one search of the raw bytes covers them, in
            // the database and in any file beside it.
            QVERIFY2(!db.readAll().contains("tajne"), qPrintable(f));
        }
        // The hash is the one quoted field of the CSV, so it is the second piece when split at the
        // quotes.
        if (kind == QLatin1String("hash"))
            QCOMPARE(hash, QString::fromLatin1(csv.split('"').at(1)));
        if (kind == QLatin1String("roundtrip")) {
            const Run e = vrnctl({"export", dir, "Uzivatele"});
            QCOMPARE(e.rc, 0);
            QVERIFY(e.out.contains(hash.toLatin1()));
            const QString other = m_tmp.path() + QStringLiteral("/other%1").arg(++m_serial);
            QCOMPARE(vrnctl({"init", other}).rc, 0);
            r = vrnctl({"import", other, "Uzivatele", file("export.csv", e.out)});
            QCOMPARE(r.rc, 0);
            // An equal hash shows that the import recognised it. Hashing it again would give
            // another text, and the user's password would stop working.
            QCOMPARE(storedHash(other), hash);
            const Run again = vrnctl({"export", other, "Uzivatele"});
            QCOMPARE(again.out, e.out);
        }
        if (kind == QLatin1String("filter")) {
            const QString before = stored(dir);
            // The second filter writes the field in lower case and joins it to a permitted
            // condition with OR; it is refused as a whole all the same.
            for (const char* f : {"Heslo>='tajne'", "heslo='x' OR Prava=100"}) {
                const Run e = vrnctl({"export", dir, "Uzivatele", "--filter", f});
                QCOMPARE(e.rc, 1);
                QCOMPARE(e.err.trimmed(), QStringLiteral("Podle hesla nelze filtrovat."));
                QVERIFY(e.out.isEmpty());
            }
            QCOMPARE(stored(dir), before);
        }
    }

    // ------------------------------------------------------------------ long filter chains
    void longFilterChains_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count"); // -1: refused with the message
        QTest::addColumn<QString>("message");
        // The terms run through 0 to 3 again and again while the table holds codes 0 to 4. Joined
        // with OR they match 4 records; with AND the strictest term, Kod>=3, leaves codes 3 and 4.
        auto joined = [](const QString& term, int n, const QString& op) {
            QStringList terms;
            for (int i = 0; i < n; ++i)
                terms << term.arg(i % 4);
            return terms.join(op);
        };
        QTest::newRow("91 OR terms") << joined(QStringLiteral("Kod=%1"), 91, " OR ") << 4 << "";
        // 444 terms of 5 characters and 443 joints of 4 make 3992 characters; one more term would
        // give 4001, past the 4000 checked below.
        QTest::newRow("444 OR terms, near the length limit")
            << joined(QStringLiteral("Kod=%1"), 444, " OR ") << 4 << "";
        QTest::newRow("300 AND terms")
            << joined(QStringLiteral("Kod>=%1"), 300, " AND ") << 2 << "";
        QTest::newRow("200 text terms")
            << joined(QStringLiteral("Popis='b%1'"), 200, " OR ") << 4 << "";
        QTest::newRow("50 nested parentheses")
            << QString(50, QLatin1Char('(')) + QStringLiteral("Kod=1") +
                   QString(50, QLatin1Char(')'))
            << 1 << "";
        // Wraps the filter from the inside out, AND for even steps and OR for odd ones. With 22
        // levels the outermost is Kod=1 OR (Kod=0 AND (Kod=4 OR (Kod=3 AND ...))); the part in
        // parentheses matches nothing, so code 1 is the one record found.
        auto alternating = [](int levels) {
            QString f = QStringLiteral("Popis='b1'");
            for (int i = 0; i < levels; ++i)
                f = QStringLiteral("Kod=%1 %2 (%3)").arg(i % 5).arg(i % 2 ? "OR" : "AND", f);
            return f;
        };
        QTest::newRow("22 levels of AND and OR") << alternating(22) << 1 << "";
        QTest::newRow("40 levels of AND and OR refused")
            << alternating(40) << -1
            << "Chyba ve filtru na pozici 1: příliš mnoho vnořených závorek střídajících AND a OR "
               "(nejvýše 23 úrovní).";
        // One above the largest 32-bit signed number. Positions count from 1, so the value after
        // "Kod=" stands at 5.
        QTest::newRow("value out of range, one sentence")
            << QStringLiteral("Kod=2147483648") << -1
            << "Chyba ve filtru na pozici 5: hodnota 2147483648 je mimo rozsah pole „Kód“ "
               "(-2147483648 až 2147483647).";
    }
    void longFilterChains() {
        QFETCH(QString, filter);
        QFETCH(int, count);
        QFETCH(QString, message);
        QVERIFY(filter.size() <= 4000);
        QTemporaryDir tmp;
        Database db(tmp.path() + QStringLiteral("/DATA/"));
        Table t(db, *findTableDef("Kody"));
        t.open();
        for (int i = 0; i < 5; ++i) {
            t.insert();
            t.field(QStringLiteral("Kod")).setValue(i);
            t.field(QStringLiteral("Popis")).setValue(QStringLiteral("b%1").arg(i));
            t.post();
        }
        // The error may come from setting the filter, turning it on or counting, so all three are
        // inside. A row that should be refused but is not fails as well, since no count equals -1.
        try {
            t.setFilter(filter);
            t.setFiltered(true);
            QCOMPARE(static_cast<int>(t.recordCount()), count);
        } catch (const Error& e) {
            // Checked first, so an unexpected error is shown with its own text.
            QVERIFY2(count < 0, qPrintable(e.message()));
            QCOMPARE(e.message(), message);
            QVERIFY(!t.filtered());
        }
        // After a refused filter too, the table must still open fully and give back its five
        // records.
        t.setFiltered(false);
        QCOMPARE(t.recordCount(), 5);
    }

    // ------------------------------------------------------------------ engine errors
    void engineErrorsInCzech_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::newRow("database locked by another program")
            << "busy" << 1
            << "Databázi právě zapisuje jiný program, zkuste to znovu.\nPodrobnosti: database is "
               "locked";
        QTest::newRow("disk full during an import")
            << "full" << 1
            << "Disk je plný, změny nelze zapsat. Uvolněte místo na disku a zkuste to znovu.";
        QTest::newRow("import into a read-only folder")
            << "ro-import" << 1
            << "Do adresáře databáze %DIR%/DATA/ nelze zapisovat: přístup odepřen.";
        QTest::newRow("export from a read-only folder") << "ro-export" << 0 << "";
        QTest::newRow("check of a read-only folder") << "ro-check" << 0 << "";
    }
    void engineErrorsInCzech() {
        QFETCH(QString, kind);
        QFETCH(int, rc);
        QFETCH(QString, message);
        const QString dir = freshDir();
        QVERIFY(!dir.isEmpty());
        const QString before = stored(dir);
        const QStringList filesBefore = listing(dir);
        QByteArray many("Kod,Popis\n");
        // 19,990 records make about 957 KB of text, well above the 300 KB limit of the full disk
        // case.
        for (int i = 10; i < 20000; ++i)
            many += QByteArray::number(i) + ",Stavební stroje a nářadí číslo " +
                    QByteArray::number(i) + "\n";
        const QString csv = file("many.csv", many);
        Run r;
        if (kind == QLatin1String("busy")) {
            Database holder(dir + QStringLiteral("/DATA/"));
            holder.begin();
            // Writes the values already there: this takes the write lock but changes nothing, so
            // the dump at the end can still be compared.
            holder.execSql(QStringLiteral("UPDATE _counters SET value = value"));
            QElapsedTimer timer;
            timer.start();
            r = vrnctl({"import", dir, "Kody", csv});
            // The import must keep trying for at least two seconds before it gives up, so a short
            // write by another program does not fail it.
            QVERIFY2(timer.elapsed() >= 2000, "a busy database is waited for a while");
            holder.rollback();
        } else if (kind == QLatin1String("full")) {
            r = vrnctl({"import", dir, "Kody", csv}, {QString(), 300 * 1024});
        } else {
            const QString data = dir + QStringLiteral("/DATA");
            // Read and enter but not write: existing files can be opened, but no new one, such as
            // a journal, can be created beside them.
            QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            const RunOptions ro{QString(), 0, true};
            if (kind == QLatin1String("ro-import"))
                r = vrnctl({"import", dir, "Kody", csv}, ro);
            else if (kind == QLatin1String("ro-export"))
                r = vrnctl({"export", dir, "Kody"}, ro);
            else
                r = vrnctl({"check", dir}, ro);
            // Done before any check on the result, since a failed check leaves the function; the
            // folder could then not be cleaned up. The final dump opens the database in it as
            // well.
            QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
            // The two seed records of freshDir: reading must work in full without writing to the
            // folder.
            if (kind == QLatin1String("ro-export"))
                QCOMPARE(r.out, QByteArray("Kod,Popis\r\n1,Vrtačky\r\n2,Pily\r\n"));
        }
        QCOMPARE(r.rc, rc);
        message.replace(QStringLiteral("%DIR%"), dir);
        if (rc != 0)
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
        else
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("server")));
        QCOMPARE(stored(dir), before);
        QCOMPARE(listing(dir), filesBefore);
    }

    // ------------------------------------------------------------------ vrnctl check
    void checkCommand_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::newRow("sound, Czech texts in CZ indexes") << "" << 0 << "je v pořádku.";
        // Three companies were imported, so a counter put back to 1 lies below the highest ID.
        QTest::newRow("ID above its counter")
            << "UPDATE _counters SET value = 1 WHERE tab = 'Firmy'" << 1
            << "Tabulka „Firmy“: nejvyšší ID je 3, ale počítadlo je jen 1";
        QTest::newRow("index written in another order") << "collation" << 1 << "Kontrola databáze:";
    }
    void checkCommand() {
        QFETCH(QString, damage);
        QFETCH(int, rc);
        QFETCH(QString, message);
        const QString dir = freshDir();
        QVERIFY(!dir.isEmpty());
        QCOMPARE(vrnctl({"import", dir, "Firmy",
                         file("firmy.csv",
                              utf8("Nazev,Ulice_CP,Obec,PSC\nČeská s.r.o.,Polní 1,Brno,60200\n"
                                   "Cihla a.s.,Dlouhá 2,Zlín,76001\n"
                                   "Řezivo,Krátká 3,Hradec,50002\n"))})
                     .rc,
                 0);
        // Takes a connection of its own, not a Database, so that its own "CZ" collation can be
        // registered on it.
        if (damage == QLatin1String("collation")) {
            // A program that orders "CZ" backwards writes a record into the indexes.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
            raw.setDatabaseName(dir + QStringLiteral("/DATA/vrn.db"));
            QVERIFY(raw.open());
            // The driver returns a QVariant that holds a sqlite3*, so data() points at that
            // pointer and has to be dereferenced once.
            sqlite3* h = *static_cast<sqlite3* const*>(raw.driver()->handle().data());
            QCOMPARE(sqlite3_create_collation_v2(
                         h, "CZ", SQLITE_UTF8, nullptr,
                         [](void*, int la, const void* a, int lb, const void* b) {
                             // The minus turns the Czech order around. The new record is put into
                             // the index by the reversed order, so vrnctl, which compares the
                             // right way, finds it out of place.
                             return -czechCompareUtf8(static_cast<const char*>(a), la,
                                                      static_cast<const char*>(b), lb);
                         },
                         nullptr),
                     SQLITE_OK);
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Firmy (ID, Nazev, Ulice_CP, Obec, PSC) "
                                          "VALUES (3, 'Dřevo', 'Nová 4', 'Kolín', '28002')")));
            // The order matters: the query is finished, the connection closed and the handle
            // dropped before the name is removed, as Qt complains about a connection that is still
            // in use.
            q.finish();
            raw.close();
            raw = QSqlDatabase();
            QSqlDatabase::removeDatabase("raw");
            // The word was a mark for this branch and not SQL, so it must not reach the statements
            // below.
            damage.clear();
        }
        if (!damage.isEmpty()) {
            Database db(dir + QStringLiteral("/DATA/"));
            // Damage may hold several statements divided by semicolons, so a text inside them must
            // not contain one.
            for (const QString& sql : damage.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                db.execSql(sql.trimmed());
        }
        // Taken after the damage, so the comparison at the end shows that check reports and does
        // not repair.
        const QString before = stored(dir);
        const Run r = vrnctl({"check", dir});
        QCOMPARE(r.rc, rc);
        // A sound database is reported on standard output, a damaged one on standard error.
        QVERIFY2((rc == 0 ? QString::fromUtf8(r.out) : r.err).contains(message),
                 qPrintable(r.err + QString::fromUtf8(r.out)));
        QCOMPARE(stored(dir), before);
    }
};

QTEST_GUILESS_MAIN(TestVrnctlFaults)
#include "test_vrnctl_faults.moc"
