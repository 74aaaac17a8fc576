#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace vrn {

class Dialogs;

// Tells a barcode scanner in keyboard mode from a person typing in one window. A scanner types
// the whole code faster than anyone can and ends it with Enter: printable keys each arriving
// within the interval of the one before, then Enter within the interval, are a scan. The keys
// of a possible scan are held back and handed on unchanged as soon as the burst proves slower
// than a scanner (a pause, a key that is not printable, Enter too late), so typing by hand in
// the same fields keeps working; a scan never reaches the focused control.
//
// A scanner set to the US layout on a Czech keyboard types the number row as "+ěščřžýáíé" and
// the minus key as "="; scanned() gets these back as digits and "-", so goods codes (digits
// and "-") read the same on either layout without reprogramming the scanner.
class ScanDetector final : public QObject {
    Q_OBJECT
public:
    // Watches the keys of the window (and every control in it) while it exists.
    explicit ScanDetector(QWidget* window);
    ~ScanDetector() override;

    // Longest pause between two keys of a scan, in milliseconds.
    void setInterval(int ms);
    int interval() const { return m_interval; }
    // A new interval for the detectors of every window (the settings were saved).
    static void setIntervalEverywhere(int ms);
    // The time a key arrived at, in milliseconds: the event's own time stamp unless a test
    // sets another clock. A key without a time (0) came from no keyboard, but from the program
    // or a test, and passes straight through.
    void setClock(std::function<qint64(const QKeyEvent&)> clock);
    // What a scan must look like (after the layout mapping); a fast burst of any other text
    // ended by Enter is typing (a date typed by a tool). Without it every burst is a scan.
    void setCodeForm(std::function<bool(const QString&)> isCode);

    // Hands the held keys on now (a test's stand-in for the pause that would do it).
    void flush();

    // The Czech layout's characters of the number row and minus key mapped back.
    static QString normalized(const QString& typed);
    // Fewer keys are never taken for a scan: a quick double key and Enter stays typing.
    static constexpr int MinLength = 3;

signals:
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        QPointer<QObject> receiver;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    bool inWindow(QObject* watched) const;
    void forget();

    QPointer<QWidget> m_window;
    std::function<qint64(const QKeyEvent&)> m_clock;
    std::function<bool(const QString&)> m_isCode;
    int m_interval = 30;
    std::vector<HeldKey> m_held;
    qint64 m_last = 0;
    bool m_replaying = false;
    QTimer m_timer;
};

// A scanned code that matches nothing: a sound and a Czech message; nothing else changes.
void refuseScannedCode(Dialogs& dialogs, const QString& code);
// The same for a code that names an item the window cannot use now; the reason is the message.
void refuseScan(Dialogs& dialogs, const QString& message);

} // namespace vrn
