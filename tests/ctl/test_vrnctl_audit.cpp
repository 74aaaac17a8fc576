// vrnctl audit: the chain check names the first broken record and fails; the listing filters and
// writes CSV.
#include "audit/AuditTrail.h"
#include "data/Database.h"
#include "support/FixedClock.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

// Writes three audit events into a temporary program directory, then runs vrnctl over it as a
// child process and compares output, messages and exit codes. The single test is a sequence: the
// untouched chain verifies first, the listings read it next, and the altered record comes last
// because verification fails from then on. Both databases opened here live in blocks of their own,
// so they are closed before the next child opens the same file.
class TestVrnctlAudit : public QObject {
    Q_OBJECT
private slots:
    void verifiesAndLists();
};

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

Run vrnctl(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

void TestVrnctlAudit::verifiesAndLists() {
    if (!QFileInfo(qEnvironmentVariable("VRN_BIN_DIR") + QStringLiteral("/vrnctl")).isExecutable())
        QSKIP("vrnctl not found (VRN_BIN_DIR)");
    QTemporaryDir tmp;
    // The trailing slash matters, since DATA/ is appended to this path directly.
    const QString dir = tmp.path() + QStringLiteral("/prog/");
    {
        Database db(dir + QStringLiteral("DATA/"));
        // The clock is moved by hand to 1, 2 and 3 December, so the date filters below have
        // something to separate.
        FixedClock clock(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
        AuditTrail trail(clock, QStringLiteral("pokladna-1"));
        trail.attach(db);
        trail.user = QStringLiteral("Jan Novák");
        // The order of these calls gives the records their numbers 1, 2 and 3, which the listings
        // and the damage below refer to.
        auditEvent(db, audit::kLogin, QStringLiteral("Uzivatele"), QStringLiteral("jan"));
        clock.set(QDateTime(QDate(2026, 12, 2), QTime(9, 30)));
        auditEvent(db, audit::kCancel, QStringLiteral("Smlouvy"), QStringLiteral("011226/S001"),
                   QJsonArray{QJsonObject{{QStringLiteral("t"), QStringLiteral("Smlouvy")},
                                          {QStringLiteral("k"), QStringLiteral("011226/S001")},
                                          {QStringLiteral("f"), QJsonObject{}}}});
        clock.set(QDateTime(QDate(2026, 12, 3), QTime(18, 0)));
        auditEvent(db, audit::kExit);
    }

    Run r = vrnctl({QStringLiteral("audit"), dir, QStringLiteral("--verify")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("Historie změn je neporušená (záznamů: 3).\n"));

    r = vrnctl({QStringLiteral("audit"), dir, QStringLiteral("--from"), QStringLiteral("2.12.2026"),
                QStringLiteral("--to"), QStringLiteral("03.12.2026"), QStringLiteral("--csv")});
    QCOMPARE(r.code, 0);
    // Both ends of the range count: 09:30 on the 2nd and 18:00 on the 3rd are listed. The text
    // ends in a line break, so the split leaves an empty last item.
    QCOMPARE(r.out.split(QStringLiteral("\r\n")),
             (QStringList{QStringLiteral("Poradi,Cas,Uzivatel,Stanice,Operace,Tabulka,Zaznam,"
                                         "Zmeny"),
                          QStringLiteral("2,02.12.2026 09:30:00,Jan Novák,pokladna-1,storno,"
                                         "Smlouvy,011226/S001,\"[{\"\"f\"\":{},\"\"k\"\":"
                                         "\"\"011226/S001\"\",\"\"t\"\":\"\"Smlouvy\"\"}]\""),
                          QStringLiteral("3,03.12.2026 18:00:00,Jan Novák,pokladna-1,ukončení,,,"
                                         "[]"),
                          QString()}));
    r = vrnctl({QStringLiteral("audit"), dir, QStringLiteral("--operation"),
                QStringLiteral("přihlášení")});
    // One line break means one record and no heading row, unlike the CSV form.
    QCOMPARE(r.out.count(u'\n'), 1);
    QVERIFY(r.out.startsWith(QStringLiteral("1\t01.12.2026 08:00:00\tJan Novák\t")));

    r = vrnctl(
        {QStringLiteral("audit"), dir, QStringLiteral("--from"), QStringLiteral("32.12.2026")});
    // A date that does not exist gives 2, while a broken chain gives 1.
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("není platné")));

    // Someone with the file alters the second record behind the program's back.
    {
        Database db(dir + QStringLiteral("DATA/"));
        // The guards are back in place before vrnctl runs, so what differs is the content of the
        // record.
        db.dropAuditGuards();
        db.execSql(QStringLiteral("UPDATE \"Audit\" SET \"Uzivatel\" = 'Eva' WHERE \"ID\" = 2"));
        db.createAuditGuards();
    }
    r = vrnctl({QStringLiteral("audit"), dir, QStringLiteral("--verify")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QStringLiteral("Historie změn je porušena: Záznam č. 2 "
                                             "(02.12.2026 09:30:00, Eva, storno) byl změněn")),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestVrnctlAudit)
#include "test_vrnctl_audit.moc"
