/*
 * Backs the clock with local system time, a blocking thread sleep and Qt's global random
 * generator; a bound of zero or less gives 0.
 */
#include "base/Clock.h"

#include <QRandomGenerator>
#include <QThread>

namespace vrn {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::sleep(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

int SystemClock::randomBelow(int bound) {
    return bound > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(bound)) : 0;
}

} // namespace vrn
