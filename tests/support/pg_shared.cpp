// Keeps one throwaway PostgreSQL cluster for a whole ctest run, so the server runs of the data
// tests create databases on it instead of each running initdb.
//   pg_shared start FILE   starts the cluster in a background process, writes FILE, returns
//   pg_shared stop FILE    stops it and removes FILE
// The background process also stops the cluster when the ctest that started it is gone.

#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using vrn::PgCluster;

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStop(int) {
    g_stop = 1;
}

void say(int fd, const QByteArray& text) {
    [[maybe_unused]] const ssize_t n = ::write(fd, text.constData(), size_t(text.size()));
}

// The background process: owns the cluster until told to stop or its ctest ends.
int serve(int argc, char** argv, const QString& file, pid_t watched, int report) {
    std::signal(SIGTERM, onStop);
    std::signal(SIGINT, onStop);
    QCoreApplication app(argc, argv);
    PgCluster cluster;
    QString error;
    if (!cluster.start(&error)) {
        say(report, "error " + error.toLocal8Bit() + '\n');
        return 1;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        say(report, "error cannot write " + QFile::encodeName(file) + '\n');
        return 1;
    }
    out.write(QStringLiteral("%1\n%2\n%3\n")
                  .arg(cluster.socketDir())
                  .arg(cluster.port())
                  .arg(::getpid())
                  .toUtf8());
    if (!out.commit()) {
        say(report, "error cannot write " + QFile::encodeName(file) + '\n');
        return 1;
    }
    say(report, QStringLiteral("ready %1 ms\n").arg(cluster.startMilliseconds()).toUtf8());
    ::close(report);
    while (!g_stop && cluster.isRunning() && PgCluster::isProcessRunning(watched))
        QThread::msleep(200);
    cluster.stop();
    QFile::remove(file);
    return 0;
}

int start(int argc, char** argv, const QString& file) {
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        return 1;
    }
    const pid_t watched = ::getppid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        ::close(fds[0]);
        ::setsid();
        // ctest waits for the test's output to close: the background process keeps none of it.
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(null, fd);
        ::close(null);
        ::_exit(serve(argc, argv, file, watched, fds[1]));
    }
    ::close(fds[1]);
    QByteArray line;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line.append(c);
    ::close(fds[0]);
    std::printf("%s\n", line.constData());
    return line.startsWith("ready") ? 0 : 1;
}

int stop(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("no shared cluster running\n");
        return 0;
    }
    const QList<QByteArray> lines = f.readAll().split('\n');
    const qint64 pid = lines.size() > 2 ? lines.at(2).toLongLong() : 0;
    if (pid <= 0 || !PgCluster::isProcessRunning(pid))
        return 0;
    ::kill(pid_t(pid), SIGTERM);
    QElapsedTimer timer;
    timer.start();
    while (PgCluster::isProcessRunning(pid)) {
        if (timer.elapsed() > 60000) {
            std::printf("the shared cluster did not stop\n");
            return 1;
        }
        QThread::msleep(100);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pg_shared start|stop FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("start"))
        return start(argc, argv, file);
    if (mode == QLatin1String("stop"))
        return stop(file);
    std::fprintf(stderr, "usage: pg_shared start|stop FILE\n");
    return 2;
}
