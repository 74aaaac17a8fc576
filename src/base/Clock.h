#pragma once

#include <QDate>
#include <QDateTime>

namespace vrn {

// The single source of "now" and "today"; waits go through it too so that tests need not sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void sleep(int ms) = 0;
    // Uniform random integer in [0, bound); the numbering pauses use it.
    virtual int randomBelow(int bound) = 0;

    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    void sleep(int ms) override;
    int randomBelow(int bound) override;
};

} // namespace vrn
