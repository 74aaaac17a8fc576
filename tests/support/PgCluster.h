#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

namespace vrn {

// A throwaway PostgreSQL server for tests: a fresh cluster in a temporary folder, reachable
// only through a Unix socket in that folder, with trust authentication for one superuser.
// Under root the server runs as the "postgres" user. The server is a child of the test
// process and gets a signal when that process dies, so a killed test leaves no server behind;
// folders of dead earlier runs are removed on the next start. Use it from one thread.
class PgCluster {
public:
    PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;
    ~PgCluster();

    // Empty when a cluster can be started on this machine, otherwise why not (for QSKIP).
    static QString unavailableReason();

    // initdb, then the server; waits until it accepts connections. On failure everything
    // started so far is stopped and removed, and *error says why (with the server's log).
    bool start(QString* error = nullptr);
    // Closes the connections opened through open(), stops the server at once, removes the folder.
    void stop();
    bool isRunning() const;
    // Stops the server (its sessions end, committed work stays) and keeps its folder; resume()
    // starts it again on the same data and port, as a restarted server that clients reconnect to.
    void pause();
    bool resume(QString* error = nullptr);

    // Removes the folders of earlier runs whose test process and server are both gone; start()
    // calls it.
    static void removeDeadRuns();
    // True for a live process; a zombie waiting for its reaper counts as gone.
    static bool isProcessRunning(qint64 pid);

    QString socketDir() const;
    QString binDir() const { return m_binDir; }
    qint64 serverPid() const;
    int port() const { return m_port; }
    static QString userName();
    // Milliseconds the last successful start() took, initdb included.
    qint64 startMilliseconds() const { return m_startMs; }

    // libpq form, e.g. "host=/tmp/vrn-pg-Ab12Cd port=41234 dbname=vrn user=vrn".
    QString connectionString(const QString& dbname) const;
    // The same for a cluster started elsewhere (the one ctest shares among its tests).
    static QString connectionString(const QString& socketDir, int port, const QString& dbname);
    bool createDatabase(const QString& name, QString* error = nullptr);
    // A QPSQL connection on dbname, registered under connectionName and opened. Invalid (with
    // *error) when it does not open. stop() removes it, so drop every copy before that.
    QSqlDatabase open(const QString& connectionName, const QString& dbname,
                      QString* error = nullptr);

private:
    bool runTool(const QString& tool, const QStringList& args, int timeoutMs, QString* output);
    bool waitUntilReady(int timeoutMs, QString* error);
    bool launchServer(QString* error);
    void stopServerProcess(const QString& mode);
    void prepareChild(QProcess& process, int deathSignal) const;
    QString dataDir() const;
    QString logTail() const;

    QString m_binDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
    QStringList m_connections;
    int m_port = 0;
    qint64 m_startMs = 0;
    bool m_root = false;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
};

} // namespace vrn
