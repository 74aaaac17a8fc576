#include "base/CzechText.h"
#include "data/PostgresCollation.h"
#include "support/PgCluster.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

#include <sys/prctl.h>
#include <sys/wait.h>

using namespace vrn;

namespace {

constexpr char kDatabase[] = "vrn_test";

QString sqlText(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The single value of a one-row query, or an invalid QVariant with the error as a test warning.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {};
    }
    return q.value(0);
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

class TestPgCluster : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void connectionStringReachesServer();
    void czechPairs_data();
    void czechPairs();
    void czechOrderThroughIndex();
    void advisoryLockRefusesSecondConnection();
    void killedTestLeavesNoServer();

private:
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("main"), false); }

    PgCluster m_cluster;
};

void TestPgCluster::initTestCase() {
    if (const QString reason = PgCluster::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QString error;
    QVERIFY2(m_cluster.start(&error), qPrintable(error));
    qInfo("cluster started in %lld ms", static_cast<long long>(m_cluster.startMilliseconds()));
    QVERIFY2(m_cluster.createDatabase(QLatin1String(kDatabase), &error), qPrintable(error));
    QVERIFY2(m_cluster.open(QStringLiteral("main"), QLatin1String(kDatabase), &error).isOpen(),
             qPrintable(error));
    QSqlQuery q(db());
    QVERIFY2(q.exec(sqlText(pg::CreateCzechCollationSql)), qPrintable(q.lastError().text()));
    // Running it again in the same database must not fail.
    QVERIFY2(q.exec(sqlText(pg::CreateCzechCollationSql)), qPrintable(q.lastError().text()));
}

void TestPgCluster::cleanupTestCase() {
    m_cluster.stop();
    QVERIFY(!m_cluster.isRunning());
}

void TestPgCluster::connectionStringReachesServer() {
    // libpq itself must accept the string, as other tools and connections will be given it.
    QProcess psql;
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start(m_cluster.binDir() + QStringLiteral("/psql"),
               {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-c"), QStringLiteral("SELECT current_database(), current_user"),
                m_cluster.connectionString(QLatin1String(kDatabase))});
    QVERIFY(psql.waitForFinished(30000));
    const QByteArray out = psql.readAll().trimmed();
    QCOMPARE(psql.exitCode(), 0);
    QCOMPARE(out, QByteArray(kDatabase) + '|' + PgCluster::userName().toLatin1());
}

void TestPgCluster::czechPairs_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("c < č") << QStringLiteral("cukr") << QStringLiteral("čaj") << -1;
    QTest::newRow("cz < č") << QStringLiteral("czech") << QStringLiteral("čaj") << -1;
    QTest::newRow("č < d") << QStringLiteral("čaj") << QStringLiteral("dům") << -1;
    QTest::newRow("h < ch") << QStringLiteral("hustý") << QStringLiteral("chata") << -1;
    QTest::newRow("ch < i") << QStringLiteral("Chrudim") << QStringLiteral("iglú") << -1;
    QTest::newRow("c < ch") << QStringLiteral("cvik") << QStringLiteral("chata") << -1;
    QTest::newRow("r < ř") << QStringLiteral("rum") << QStringLiteral("Řeka") << -1;
    QTest::newRow("ř < s") << QStringLiteral("řeka") << QStringLiteral("Sál") << -1;
    QTest::newRow("s < š") << QStringLiteral("Sára") << QStringLiteral("šárka") << -1;
    QTest::newRow("z < ž") << QStringLiteral("zub") << QStringLiteral("žába") << -1;
    QTest::newRow("case ignored") << QStringLiteral("novák") << QStringLiteral("NOVÁK") << 0;
    QTest::newRow("case ignored, ch") << QStringLiteral("Chata") << QStringLiteral("cHATA") << 0;
    QTest::newRow("case ignored, háčky")
        << QStringLiteral("ŽLUŤOUČKÝ") << QStringLiteral("žluťoučký") << 0;
    // Other accents are no letters of their own: they only break ties.
    QTest::newRow("accent is not case") << QStringLiteral("novak") << QStringLiteral("NOVÁK") << -1;
    QTest::newRow("accent breaks a tie") << QStringLiteral("máma") << QStringLiteral("mama") << 1;
    QTest::newRow("letters beat accents") << QStringLiteral("máma") << QStringLiteral("mamb") << -1;
    QTest::newRow("first accent decides") << QStringLiteral("kóta") << QStringLiteral("kotá") << 1;
    QTest::newRow("ď is d") << QStringLiteral("ďas") << QStringLiteral("dbát") << -1;
    QTest::newRow("digits before letters") << QStringLiteral("9") << QStringLiteral("a") << -1;
    QTest::newRow("blank before letter") << QStringLiteral("a b") << QStringLiteral("ab") << -1;
}

void TestPgCluster::czechPairs() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);

    const QString collate = sqlText(pg::CollateCzech);
    const QString sql =
        QStringLiteral("SELECT CASE WHEN a < b THEN -1 WHEN a = b THEN 0 ELSE 1 END "
                       "FROM (SELECT CAST(? AS text) %1 AS a, "
                       "CAST(? AS text) %1 AS b) AS pair")
            .arg(collate);
    const QVariant got = scalar(db(), sql, {a, b});
    QVERIFY(got.isValid());
    QCOMPARE(got.toInt(), expected);
    // Both engines must agree: the SQLite collation gives the same answer.
    QCOMPARE(sign(czechCompare(a, b)), expected);
}

void TestPgCluster::czechOrderThroughIndex() {
    const QStringList sorted = {
        QStringLiteral("12 kg"),   QStringLiteral("Adam"),      QStringLiteral("bárka"),
        QStringLiteral("Barta"),   QStringLiteral("cukr"),      QStringLiteral("cyklus"),
        QStringLiteral("čaj"),     QStringLiteral("Čech"),      QStringLiteral("dům"),
        QStringLiteral("hrad"),    QStringLiteral("Hustopeče"), QStringLiteral("chata"),
        QStringLiteral("Chrudim"), QStringLiteral("iglú"),      QStringLiteral("novák"),
        QStringLiteral("Nowak"),   QStringLiteral("rum"),       QStringLiteral("Řeka"),
        QStringLiteral("řepa"),    QStringLiteral("sál"),       QStringLiteral("Šárka"),
        QStringLiteral("zub"),     QStringLiteral("žába")};
    QVERIFY(std::is_sorted(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return czechCompare(a, b) < 0;
    }));

    QSqlQuery q(db());
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE words (w text %1 NOT NULL)")
                        .arg(sqlText(pg::CollateCzech))),
             qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("CREATE INDEX words_w ON words (w)")));
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO words (w) VALUES (?)")));
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        q.addBindValue(*it);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QVERIFY(q.exec(QStringLiteral("ANALYZE words")));
    // Without a sequential scan to fall back on, the plan shows whether the index serves the order.
    QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));

    QVERIFY(q.exec(QStringLiteral("EXPLAIN SELECT w FROM words ORDER BY w")));
    QString plan;
    while (q.next())
        plan += q.value(0).toString() + u'\n';
    QVERIFY2(plan.contains(QStringLiteral("words_w")), qPrintable(plan));

    QVERIFY(q.exec(QStringLiteral("SELECT w FROM words ORDER BY w")));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, sorted);

    // '=' through the index ignores case, not accents.
    QVERIFY(q.prepare(QStringLiteral("SELECT w FROM words WHERE w = ?")));
    q.addBindValue(QStringLiteral("NOVÁK"));
    QVERIFY(q.exec());
    got.clear();
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, QStringList{QStringLiteral("novák")});
    q.addBindValue(QStringLiteral("NOVAK"));
    QVERIFY(q.exec());
    QVERIFY(!q.next());
    QVERIFY(q.exec(QStringLiteral("RESET enable_seqscan")));
}

void TestPgCluster::advisoryLockRefusesSecondConnection() {
    const QString tryLock = QStringLiteral("SELECT pg_try_advisory_lock(?)");
    const qint64 key = 4711;
    QString error;
    QSqlDatabase first = m_cluster.open(QStringLiteral("lock1"), QLatin1String(kDatabase), &error);
    QVERIFY2(first.isOpen(), qPrintable(error));
    QSqlDatabase second = m_cluster.open(QStringLiteral("lock2"), QLatin1String(kDatabase), &error);
    QVERIFY2(second.isOpen(), qPrintable(error));

    QCOMPARE(scalar(first, tryLock, {key}), QVariant(true));
    QCOMPARE(scalar(second, tryLock, {key}), QVariant(false));
    QCOMPARE(scalar(second, tryLock, {key + 1}), QVariant(true));
    QCOMPARE(scalar(first, QStringLiteral("SELECT pg_advisory_unlock(?)"), {key}), QVariant(true));
    QCOMPARE(scalar(second, tryLock, {key}), QVariant(true));
    QCOMPARE(scalar(first, tryLock, {key}), QVariant(false));
    // A session that ends without unlocking (a crashed workstation) frees the lock too, but only
    // once its server process has gone, a moment after the client hung up.
    second.close();
    QTRY_COMPARE(scalar(first, tryLock, {key}), QVariant(true));
}

void TestPgCluster::killedTestLeavesNoServer() {
    // The orphaned server comes to us rather than to init, so we can see it end and reap it.
    QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    const auto noSubreaper = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
    QProcess holder;
    holder.start(QStringLiteral(PGCLUSTER_HOLD));
    QVERIFY2(holder.waitForStarted(), qPrintable(holder.errorString()));
    QDeadlineTimer deadline(120000);
    while (!holder.canReadLine() && holder.state() == QProcess::Running && !deadline.hasExpired())
        holder.waitForReadyRead(1000);
    const QList<QByteArray> parts = holder.readLine().trimmed().split(' ');
    QVERIFY2(parts.size() == 2, holder.readAllStandardError().constData());
    const qint64 serverPid = parts[0].toLongLong();
    const QString folder = QString::fromLocal8Bit(parts[1]);
    QVERIFY(PgCluster::isProcessRunning(serverPid));
    QVERIFY(QFileInfo::exists(folder));

    holder.kill(); // SIGKILL: no destructor runs
    QVERIFY(holder.waitForFinished(10000));
    // QTRY evaluates its condition once more after success, so remember the reaping.
    bool reaped = false;
    const auto reap = [&] {
        reaped = reaped || ::waitpid(pid_t(serverPid), nullptr, WNOHANG) == serverPid;
        return reaped;
    };
    QTRY_VERIFY_WITH_TIMEOUT(reap(), 30000);
    // What it left on disk goes at the next start.
    QVERIFY(QFileInfo::exists(folder));
    PgCluster::removeDeadRuns();
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestPgCluster)
#include "test_pgcluster.moc"
