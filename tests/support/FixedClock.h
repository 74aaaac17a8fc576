#pragma once

#include "base/Clock.h"

namespace vrn {

// Test clock: time stands still until set or advanced; sleep advances it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime start = QDateTime(QDate(2008, 3, 5), QTime(10, 0)))
        : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void sleep(int ms) override {
        m_now = m_now.addMSecs(ms);
        m_slept += ms;
    }
    int randomBelow(int bound) override { return bound > 0 ? (m_seq++ % bound) : 0; }

    void set(const QDateTime& t) { m_now = t; }
    qint64 sleptMs() const { return m_slept; }

private:
    QDateTime m_now;
    qint64 m_slept = 0;
    int m_seq = 0;
};

} // namespace vrn
