// Start-up time: from starting the program to the login window on the screen, without the two
// one-second waits of the splash window, on a fresh database and on a demo database with a
// million cash records. Beside it, the start of a bare Qt program that shows one window.
//
//   bench_startup WORKDIR        runs the measurement; last line "startup ms: T"
//   bench_startup --child MODE DIR   one start (MODE: vrn or bare), used by the measurement

#include "BenchSupport.h"
#include "app/ui/Shell.h"
#include "base/Clock.h"
#include "widgets/QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// The real time, without the waits.
class NoWaitClock final : public vrn::Clock {
public:
    QDateTime now() const override { return m_system.now(); }
    void sleep(int) override {}
    int randomBelow(int) override { return 0; }

private:
    vrn::SystemClock m_system;
};

int child(int argc, char** argv, const QString& mode, const QString& dir) {
    QApplication app(argc, argv);
    if (mode == QStringLiteral("bare")) {
        QWidget w;
        w.resize(300, 100);
        w.show();
        QApplication::processEvents();
        std::printf("SHOWN\n");
        std::fflush(stdout);
        return 0;
    }
    NoWaitClock clock;
    vrn::QtDialogs dialogs;
    vrn::QtEventPump pump;
    vrn::VrnShell shell(dir + QLatin1Char('/'), QCoreApplication::applicationFilePath(), dialogs,
                        clock, pump);
    if (!shell.start())
        return 2;
    QApplication::processEvents();
    std::printf("SHOWN\n");
    std::fflush(stdout);
    shell.shutdown();
    return 0;
}

// Milliseconds from starting the child until it reports the window shown.
double runOnce(const QString& mode, const QString& dir) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, dir});
    if (!p.waitForStarted(10000))
        return -1;
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(60000))
            return -1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const QByteArray line = p.readLine();
    p.waitForFinished(60000);
    return line.startsWith("SHOWN") ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        QTextStream(stderr) << "použití: bench_startup PRACOVNÍ_ADRESÁŘ\n";
        return 1;
    }
    const QString work =
        QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QStringLiteral("/startup");
    QDir().mkpath(work);
    const int runs = 7;

    // Demo database: made once by vrnctl and kept between runs of the benchmark.
    const QString demo = work + QStringLiteral("/demo");
    if (!QFile::exists(demo + QStringLiteral("/DATA/vrn.db"))) {
        const QString vrnctl =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../src/vrnctl");
        out << "creating the demo database (1 000 000 cash records)...\n";
        out.flush();
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(vrnctl, {QStringLiteral("demo"), demo, QStringLiteral("--cash"),
                         QStringLiteral("1000000")});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            QTextStream(stderr) << "vrnctl demo failed\n";
            return 1;
        }
    }

    std::vector<double> bare, fresh, big;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(runOnce(QStringLiteral("bare"), work));
        const QString dir = work + QStringLiteral("/fresh");
        QDir(dir).removeRecursively();
        fresh.push_back(runOnce(QStringLiteral("vrn"), dir));
        big.push_back(runOnce(QStringLiteral("vrn"), demo));
    }
    for (const auto* v : {&bare, &fresh, &big})
        if (std::find(v->begin(), v->end(), -1.0) != v->end()) {
            QTextStream(stderr) << "a start failed\n";
            return 1;
        }
    const double mBare = median(bare), mFresh = median(fresh), mBig = median(big);
    out << QStringLiteral("bare Qt program, one window shown:   median %1 ms\n")
               .arg(mBare, 0, 'f', 1);
    out << QStringLiteral("vrn, fresh database, login shown:    median %1 ms (reference %2 ms)\n")
               .arg(mFresh, 0, 'f', 1)
               .arg(mBare, 0, 'f', 1);
    out << QStringLiteral("vrn, 1 000 000 cash records, login:  median %1 ms (reference %2 ms)\n")
               .arg(mBig, 0, 'f', 1)
               .arg(mBare, 0, 'f', 1);
    out << QStringLiteral("startup ms: %1\n").arg(std::max(mFresh, mBig), 0, 'f', 1);
    return 0;
}
