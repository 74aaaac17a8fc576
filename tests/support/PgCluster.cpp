/*
 * Runs a private PostgreSQL server as a child of the test process. start() clears folders of dead
 * runs, makes a temporary folder marked with its own process number, runs initdb there, launches
 * the server and polls its lock file until it reports ready. The folder holds the data, the log
 * and the socket. Process and folder have separate owners: pause() drops only the process, so
 * resume() can launch another on the same folder and port, while stop() removes the connections,
 * then the process, then the folder.
 */
#include "support/PgCluster.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vrn {

namespace {

constexpr char kServerUser[] = "postgres";
// start() names its folder with this prefix and removeDeadRuns() searches for it, so folders made
// under another prefix would no longer be found.
constexpr char kFolderPrefix[] = "vrn-pg-";
constexpr char kOwnerFile[] = "owner.pid";
constexpr int kInitdbTimeoutMs = 120000;
constexpr int kReadyTimeoutMs = 60000;

// The newest /usr/lib/postgresql/<version>/bin that has the server programs.
QString findBinDir() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(),
              [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    // A version that lacks one of the three programs, such as one with client tools only, is
    // passed over for the next.
    for (const QString& v : std::as_const(versions)) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        static constexpr const char* tools[] = {"initdb", "postgres", "pg_ctl"};
        const bool complete = std::all_of(std::begin(tools), std::end(tools), [&](const char* t) {
            return QFileInfo(bin + u'/' + QLatin1String(t)).isExecutable();
        });
        if (complete)
            return bin;
    }
    return {};
}

// Gives 0 for a file that is missing, empty or does not start with a number. The callers take 0 as
// "no process". It suits both owner.pid and postmaster.pid, which have the process number on their
// first line.
qint64 firstNumber(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readLine().trimmed().toLongLong();
}

// The socket path (folder + "/.s.PGSQL.nnnnn") must fit a sockaddr_un of 108 bytes.
QString baseFolder() {
    const QString tmp = QDir::tempPath();
    // 70 characters plus 14 for "/vrn-pg-XXXXXX" and 15 for the socket name make 99, which leaves
    // room for the closing zero.
    return tmp.size() <= 70 ? tmp : QStringLiteral("/tmp");
}

// A port no TCP socket uses here. The server opens no TCP socket, but the number also names
// its socket file and shared memory key, so a free one avoids needless clashes.
int freePort() {
    int port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
        // The port stays 0 in the zeroed address, so bind() lets the kernel choose a free one and
        // getsockname() tells which. The socket is closed again, so the number is not reserved.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
    }
    // Reached when no socket could be made or bound. The upper bound is exclusive, so the number
    // has five digits at most, as the socket path length assumes.
    return port > 0 ? port : QRandomGenerator::global()->bounded(20000, 60000);
}

// libpq connection string value: quoted when it has blanks, quotes or backslashes.
QString connValue(const QString& v) {
    // An empty value is quoted too and becomes '', as otherwise the next keyword would be read as
    // its value.
    if (!v.isEmpty() && !v.contains(u' ') && !v.contains(u'\'') && !v.contains(u'\\'))
        return v;
    QString q = v;
    // Backslashes are doubled first. In the other order the one put before a quote would be
    // doubled as well, and the quote would end the value early. Here a'b becomes a\'b.
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + q + u'\'';
}

} // namespace

PgCluster::PgCluster() = default;

bool PgCluster::isProcessRunning(qint64 pid) {
    // Signal 0 only asks whether the process exists. EPERM means that it does but belongs to
    // another user, as the server does when seen from an ordinary account.
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    // /proc/<pid>/stat: "pid (name) state ..."; the name may hold blanks and parentheses.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The last parenthesis ends the name whatever the name holds. In "12 (a) b) Z 1" the state
    // letter is two characters after it.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

void PgCluster::removeDeadRuns() {
    const QFileInfoList runs = QDir(baseFolder())
                                   .entryInfoList({QLatin1String(kFolderPrefix) + u'*'},
                                                  QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& run : runs) {
        const QString path = run.filePath();
        const qint64 owner = firstNumber(path + u'/' + QLatin1String(kOwnerFile));
        // start() makes the folder before it writes the owner file, so a folder without a number
        // may belong to a run that is just starting. A process number reused by a stranger merely
        // keeps the folder until a later start.
        if (owner <= 0 || isProcessRunning(owner))
            continue; // not readable, still being created, or in use
        // The server may outlive its test process for a moment, and its data must not vanish under
        // it. Without a postmaster.pid the number is 0, which counts as not running.
        if (isProcessRunning(firstNumber(path + QStringLiteral("/data/postmaster.pid"))))
            continue;
        QDir(path).removeRecursively();
    }
}

PgCluster::~PgCluster() {
    stop();
}

QString PgCluster::unavailableReason() {
    if (findBinDir().isEmpty())
        return QStringLiteral("PostgreSQL server programs (initdb, postgres, pg_ctl) not found in "
                              "/usr/lib/postgresql/*/bin; scripts/setup installs them");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("Qt's PostgreSQL driver QPSQL is missing (Debian package "
                              "libqt6sql6-psql, installed by scripts/setup)");
    // The server refuses to run as root, so a root test run needs another account for it.
    if (::geteuid() == 0 && !::getpwnam(kServerUser))
        return QStringLiteral("running as root, but there is no user \"postgres\" to run the "
                              "server as");
    return {};
}

QString PgCluster::userName() {
    return QStringLiteral("vrn");
}

QString PgCluster::socketDir() const {
    return m_dir ? m_dir->path() : QString();
}

qint64 PgCluster::serverPid() const {
    return m_server ? m_server->processId() : 0;
}

// Needs m_dir, so it may be called only between the creation of the folder in start() and its
// removal in stop().
QString PgCluster::dataDir() const {
    return m_dir->filePath(QStringLiteral("data"));
}

bool PgCluster::isRunning() const {
    return m_server && m_server->state() == QProcess::Running;
}

bool PgCluster::start(QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    if (m_server)
        return fail(QStringLiteral("the cluster was already started"));
    if (const QString reason = unavailableReason(); !reason.isEmpty())
        return fail(reason);

    QElapsedTimer timer;
    timer.start();
    m_binDir = findBinDir();
    m_root = ::geteuid() == 0;
    if (m_root) {
        const passwd* pw = ::getpwnam(kServerUser);
        if (!pw)
            return fail(QStringLiteral("no user \"postgres\""));
        // The numbers are copied because getpwnam() returns a pointer to storage that a later call
        // may overwrite.
        m_uid = pw->pw_uid;
        m_gid = pw->pw_gid;
    }

    removeDeadRuns();
    const QString base = baseFolder();
    m_dir = std::make_unique<QTemporaryDir>(base + u'/' + QLatin1String(kFolderPrefix) +
                                            QStringLiteral("XXXXXX"));
    if (!m_dir->isValid())
        return fail(
            QStringLiteral("cannot create a folder in %1: %2").arg(base, m_dir->errorString()));
    // Written before the slow initdb, so that another test process cleaning up meanwhile sees a
    // live owner. The flush brings out a write error while it can still be reported.
    QFile owner(m_dir->filePath(QLatin1String(kOwnerFile)));
    if (!owner.open(QIODevice::WriteOnly) ||
        owner.write(QByteArray::number(qint64(::getpid()))) < 0 || !owner.flush())
        return fail(QStringLiteral("cannot write %1").arg(owner.fileName()));
    owner.close();
    // The server refuses to run as root and wants its folders to be its own.
    if (m_root && ::chown(QFile::encodeName(m_dir->path()).constData(), m_uid, m_gid) != 0)
        return fail(QStringLiteral("cannot hand %1 to the postgres user").arg(m_dir->path()));

    QString output;
    // "trust" makes passwords needless, and the C locale gives the same sort order on every
    // machine. The user named here is the superuser that open() and createDatabase() later connect
    // as.
    if (!runTool(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), userName(),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync"),
                  QStringLiteral("--no-instructions")},
                 kInitdbTimeoutMs, &output))
        return fail(QStringLiteral("initdb failed:\n") + output);

    // Chosen once per start() and kept until stop(), so that connection strings stay valid across
    // pause() and resume().
    m_port = freePort();
    QString why;
    if (!launchServer(&why))
        return fail(why);
    m_startMs = timer.elapsed();
    return true;
}

bool PgCluster::launchServer(QString* error) {
    m_server = std::make_unique<QProcess>();
    prepareChild(*m_server, SIGQUIT); // immediate shutdown, which also ends the backends
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // The file is truncated at each launch, so after resume() it holds only the output of the new
    // server.
    m_server->setStandardOutputFile(m_dir->filePath(QStringLiteral("server.log")));
    // An empty listen_addresses turns TCP off and leaves the socket in the folder given with -k.
    // The last three settings trade safety against a system crash for speed, which data thrown
    // away after the test can afford.
    m_server->start(m_binDir + QStringLiteral("/postgres"),
                    {QStringLiteral("-D"), dataDir(), QStringLiteral("-k"), m_dir->path(),
                     QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-c"),
                     QStringLiteral("listen_addresses="), QStringLiteral("-c"),
                     QStringLiteral("fsync=off"), QStringLiteral("-c"),
                     QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                     QStringLiteral("full_page_writes=off")});
    QString why;
    // The log is read here because start() answers a failure with stop(), which deletes the folder
    // with the log in it.
    if (!waitUntilReady(kReadyTimeoutMs, &why)) {
        *error = why + QStringLiteral("\nserver log:\n") + logTail();
        return false;
    }
    return true;
}

void PgCluster::stopServerProcess(const QString& mode) {
    if (!m_server)
        return;
    if (m_server->state() != QProcess::NotRunning) {
        // pg_ctl waits 30 s at most, less than the 40 s after which runTool() would kill it. Its
        // result is not used: the wait on the process below decides whether kill() is needed.
        runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("stop"), QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
                 mode, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30")},
                40000, nullptr);
        if (!m_server->waitForFinished(10000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
    // An empty m_server beside a kept m_dir is what resume() takes as paused.
    m_server.reset();
}

void PgCluster::pause() {
    // As an administrator restarts a server: sessions ended, committed work kept.
    stopServerProcess(QStringLiteral("fast"));
}

bool PgCluster::resume(QString* error) {
    QString why;
    if (!m_dir || m_server) {
        why = QStringLiteral("the cluster is not paused");
    } else if (launchServer(&why)) {
        return true;
    }
    if (error)
        *error = why;
    return false;
}

bool PgCluster::waitUntilReady(int timeoutMs, QString* error) {
    if (!m_server->waitForStarted(10000)) {
        *error = QStringLiteral("postgres did not start: ") + m_server->errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    const QString pidFile = dataDir() + QStringLiteral("/postmaster.pid");
    while (timer.elapsed() < timeoutMs) {
        // The wait of up to 25 ms is also the pause between two looks at the lock file, and it
        // notices at once when the server ends.
        if (m_server->state() == QProcess::NotRunning || m_server->waitForFinished(25)) {
            *error = QStringLiteral("postgres ended with exit code %1").arg(m_server->exitCode());
            return false;
        }
        // The eighth line of the lock file turns "ready" once connections are accepted.
        QFile f(pidFile);
        if (f.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = f.readAll().split('\n');
            // The number on the first line must be that of our child, because a server that was
            // killed can leave an old lock file in the same data folder. A file caught half
            // written has too few lines and is read again in the next round.
            if (lines.size() >= 8 && lines[0].trimmed().toLongLong() == m_server->processId() &&
                lines[7].trimmed() == "ready")
                return true;
        }
    }
    *error = QStringLiteral("postgres was not ready within %1 s").arg(timeoutMs / 1000);
    return false;
}

// Also runs from the destructor and after a failed start(), so each step must cope with having
// nothing to do. The connections go first, while their server still runs, and the folder last,
// since pg_ctl needs the data folder to find the server.
void PgCluster::stop() {
    for (const QString& name : std::as_const(m_connections))
        QSqlDatabase::removeDatabase(name);
    m_connections.clear();
    stopServerProcess(QStringLiteral("immediate"));
    m_dir.reset();
    m_port = 0;
}

void PgCluster::prepareChild(QProcess& process, int deathSignal) const {
    process.setWorkingDirectory(m_dir->path());
    // Copied to locals so that the child function captures plain values and not the object. The
    // parent's number must be taken here, before the fork.
    const bool dropRoot = m_root;
    const uid_t uid = m_uid;
    const gid_t gid = m_gid;
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: system calls only.
    process.setChildProcessModifier([=] {
        // The groups are set first and the user last, because after setuid() the process no longer
        // has the right to change its groups.
        if (dropRoot && (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            static const char msg[] = "cannot switch to the postgres user\n";
            [[maybe_unused]] const ssize_t n = ::write(2, msg, sizeof msg - 1);
            ::_exit(126);
        }
        // Set after the user switch, which clears it; covers a test killed with SIGKILL.
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        // If the parent died before prctl() took effect, no signal will come. The child then has
        // another parent by now and ends itself.
        if (::getppid() != parent)
            ::_exit(126);
    });
}

bool PgCluster::runTool(const QString& tool, const QStringList& args, int timeoutMs,
                        QString* output) {
    QProcess p;
    // A tool left over from a dead test has nothing to shut down in order, so it is simply killed.
    prepareChild(p, SIGKILL);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_binDir + u'/' + tool, args);
    const bool finished = p.waitForStarted(10000) && p.waitForFinished(timeoutMs);
    if (!finished)
        p.kill();
    // The error string is added even after success, so the output is fit for messages but not for
    // parsing.
    if (output)
        *output = QString::fromLocal8Bit(p.readAll()) + p.errorString();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString PgCluster::logTail() const {
    QFile f(m_dir->filePath(QStringLiteral("server.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().right(4000));
}

QString PgCluster::connectionString(const QString& dbname) const {
    return connectionString(socketDir(), m_port, dbname);
}

QString PgCluster::connectionString(const QString& socketDir, int port, const QString& dbname) {
    // One arg() call with all four values fills the places in a single pass, so a "%1" inside a
    // value is not replaced.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(connValue(socketDir), QString::number(port), connValue(dbname), connValue(userName()));
}

QSqlDatabase PgCluster::open(const QString& connectionName, const QString& dbname, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QSqlDatabase();
    };
    if (!isRunning())
        return fail(QStringLiteral("the cluster is not running"));
    if (QSqlDatabase::contains(connectionName))
        return fail(QStringLiteral("connection %1 already exists").arg(connectionName));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // Noted before the connection is opened, so that stop() also removes one that failed to open.
    // Until then its name stays taken.
    m_connections << connectionName;
    db.setHostName(socketDir());
    db.setPort(m_port);
    db.setDatabaseName(dbname);
    db.setUserName(userName());
    if (!db.open())
        return fail(db.lastError().text());
    return db;
}

bool PgCluster::createDatabase(const QString& name, QString* error) {
    const QString connection = QStringLiteral("vrn_pgcluster_admin");
    bool ok = false;
    {
        // Connects to "postgres", which initdb creates, as the new database does not exist yet.
        // The block ends the lives of the connection copy and the query before removeDatabase(),
        // which Qt requires.
        QSqlDatabase admin = open(connection, QStringLiteral("postgres"), error);
        if (admin.isOpen()) {
            QString quoted = name;
            // Inside a quoted SQL name a double quote is written twice, so a"b becomes "a""b". The
            // quotes also keep capital letters as given.
            quoted.replace(u'"', QStringLiteral("\"\""));
            QSqlQuery q(admin);
            ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(quoted));
            if (!ok && error)
                *error = q.lastError().text();
        }
    }
    // Taken off the list because it is removed right here, and the fixed name is free again for
    // the next call.
    m_connections.removeAll(connection);
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace vrn
