#pragma once

#include <QString>

namespace vrn::testengine {

// True when this run of a test is for the database server (environment VRN_TEST_SERVER=1);
// ctest registers every data test once per engine.
bool serverRun();

// Makes a fresh program directory use the engine under test. On a server run it creates a new
// empty database and writes the directory's DATABAZE.INI naming it. The database lives on the
// cluster ctest keeps for the whole run (VRN_TEST_SHARED_CLUSTER names its file), or else on
// a throwaway cluster of this test process; either way it is gone when the test ends. Fails the
// test (throws) when no cluster starts: a server run must never pass by running on the embedded
// engine.
void prepareProgramDir(const QString& programDir);

// The connection string of a fresh empty database on the shared cluster (server runs and
// tests that need a server of their own).
QString freshServerDatabase();

// Stops the shared cluster (the test's end does it by itself).
void stopServer();

} // namespace vrn::testengine
