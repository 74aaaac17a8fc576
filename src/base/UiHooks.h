#pragma once

#include <QString>
#include <QStringList>

namespace vrn {

// The information window (a message and a progress bar) as the core sees it.
class InfoWindow {
public:
    virtual ~InfoWindow() = default;
    virtual bool isVisible() const = 0;
    virtual void showMessage(const QString& text) = 0; // shows the window non-modally
    virtual void setMessage(const QString& text) = 0;
    virtual void setProgress(int minimum, int maximum, int position) = 0;
    virtual void resetProgress() = 0; // moves the bar to its minimum
    virtual void closeWindow() = 0;
};

// Event pumping and the busy pointer, which only the window layer can provide.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
    virtual void setWaitCursor(bool on) = 0;
};

// Used when no window layer exists (command-line tool, core tests).
class NullEventPump final : public EventPump {
public:
    void processEvents() override {}
    void setWaitCursor(bool) override {}
};

// Remembers what was shown; used by the command-line tool and by tests.
class RecordingInfoWindow final : public InfoWindow {
public:
    bool isVisible() const override { return m_visible; }
    void showMessage(const QString& text) override {
        m_visible = true;
        setMessage(text);
    }
    void setMessage(const QString& text) override { m_messages.append(text); }
    void setProgress(int, int, int position) override { m_position = position; }
    void resetProgress() override { m_position = 0; }
    void closeWindow() override { m_visible = false; }

    const QStringList& messages() const { return m_messages; }
    int position() const { return m_position; }

private:
    bool m_visible = false;
    QStringList m_messages;
    int m_position = 0;
};

} // namespace vrn
