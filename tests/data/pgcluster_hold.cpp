// Starts a cluster, prints "<server pid> <socket folder>" and waits to be killed, so a test can
// check what a killed test process leaves behind.
#include "support/PgCluster.h"

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vrn::PgCluster cluster;
    QString error;
    if (!cluster.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%lld %s\n", static_cast<long long>(cluster.serverPid()),
                qPrintable(cluster.socketDir()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
