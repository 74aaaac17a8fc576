#pragma once

#include <QWidget>

class QLabel;

namespace vrn {

class Clock;
class EventPump;

// The start-up window that names each step while the windows are built.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    // Shows itself, lets pending events run and waits 1000 ms, as start-up expects.
    TSplashForm(Clock& clock, EventPump& pump, QWidget* parent = nullptr);

    QLabel* InfoLabel = nullptr;

    // Sets the step text and repaints at once.
    void setStep(const QString& text);
    QStringList steps() const { return m_steps; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_steps;
};

} // namespace vrn
