#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace vrn {

class Database;

struct DemoOptions {
    int goods = 200;
    int customers = 500;
    int companies = 80;
    int contracts = 3000;
    int cash = 10000; // cash-book records in all (at least those the contracts book)
    quint64 seed = 1;
    QDate today; // the last day of the sample period
    // The moment the sample data reach; nothing is booked after it. Invalid: noon of `today`,
    // or the system clock's now when no day is given either.
    QDateTime now;
};

struct DemoCounts {
    qint64 goods = 0, customers = 0, companies = 0, contracts = 0, cash = 0, closings = 0;
};

// Fills an empty database with realistic Czech sample data: the same options always give the
// same data. The registers go in directly; every contract, invoice, payment, storno, till
// movement and closing is made by the shop's own operations at its own moment, in time order,
// so the data keep every booking rule. Throws vrn::Error when the database already holds
// records.
DemoCounts generateDemoData(Database& db, const DemoOptions& options,
                            const std::function<void(const QString&)>& progress = {});

} // namespace vrn
