/*
 * Sorts key presses into scans and typing while they arrive. eventFilter() swallows printable keys
 * into m_held; they leave it either joined into one code by scanned() or replayed to their
 * receivers by flush(). The timer, restarted with each held key, calls flush() when nothing
 * follows.
 */
#include "widgets/ScanDetector.h"

#include "base/Dialogs.h"

#include <QApplication>
#include <QWidget>

namespace vrn {

namespace {

// Shift is allowed, as it is part of ordinary characters. Arrows and function keys have no text
// and fail the length test.
bool isPrintableKey(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return text.size() == 1 && text.at(0).isPrint();
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

ScanDetector::ScanDetector(QWidget* window) : QObject(window), m_window(window) {
    m_clock = [](const QKeyEvent& key) { return qint64(key.timestamp()); };
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScanDetector::flush);
    // On the application: keys go to whichever control of the window has the focus.
    qApp->installEventFilter(this);
}

ScanDetector::~ScanDetector() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void ScanDetector::setInterval(int ms) {
    m_interval = ms;
}

// Finds detectors that are direct children of a top-level window, which is where the constructor
// puts them when given such a window.
void ScanDetector::setIntervalEverywhere(int ms) {
    for (QWidget* w : QApplication::topLevelWidgets())
        for (ScanDetector* d : w->findChildren<ScanDetector*>(Qt::FindDirectChildrenOnly))
            d->setInterval(ms);
}

void ScanDetector::setClock(std::function<qint64(const QKeyEvent&)> clock) {
    m_clock = std::move(clock);
}

void ScanDetector::setCodeForm(std::function<bool(const QString&)> isCode) {
    m_isCode = std::move(isCode);
}

// The position in the string gives the digit: "+" at 0 becomes 1, "é" at 9 becomes 10 % 10 = 0.
// "+ě=š" reads as "12-3".
QString ScanDetector::normalized(const QString& typed) {
    static const QString czech = QStringLiteral("+ěščřžýáíé");
    QString out;
    out.reserve(typed.size());
    for (QChar c : typed) {
        const qsizetype digit = czech.indexOf(c);
        if (digit >= 0)
            out += QChar(static_cast<char16_t>(u'0' + (digit + 1) % 10));
        else if (c == QLatin1Char('='))
            out += QLatin1Char('-');
        else
            out += c;
    }
    return out;
}

bool ScanDetector::inWindow(QObject* watched) const {
    auto* w = qobject_cast<QWidget*>(watched);
    return w && m_window && w->window() == m_window;
}

void ScanDetector::forget() {
    m_held.clear();
    m_timer.stop();
}

void ScanDetector::flush() {
    m_timer.stop();
    if (m_held.empty())
        return;
    std::vector<HeldKey> keys;
    // Emptied before sending, because a handler may run events and get back here. m_replaying lets
    // the sent keys through the filter.
    keys.swap(m_held);
    m_replaying = true;
    for (const HeldKey& k : keys) {
        if (!k.receiver)
            continue;
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(k.receiver, &press);
    }
    m_replaying = false;
}

// True swallows the key. With an interval of 30, keys at 1000, 1010 and 1020 and Enter at 1040
// make a scan; with Enter at 1060 the three keys are replayed and Enter follows them.
bool ScanDetector::eventFilter(QObject* watched, QEvent* event) {
    if (m_replaying || event->type() != QEvent::KeyPress || !inWindow(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const qint64 now = m_clock(*key);
    if (now == 0) {
        flush();
        return false;
    }
    const bool quick = !m_held.empty() && now - m_last <= m_interval;
    if (isEnter(*key)) {
        if (quick && static_cast<int>(m_held.size()) >= MinLength) {
            QString typed;
            for (const HeldKey& k : m_held)
                typed += k.text;
            const QString code = normalized(typed);
            if (!m_isCode || m_isCode(code)) {
                forget();
                emit scanned(code);
                return true;
            }
        }
        flush();
        return false;
    }
    if (!isPrintableKey(*key) || key->isAutoRepeat()) {
        flush();
        return false;
    }
    // A slow key starts a new burst, and the older keys must reach their control before it.
    if (!quick)
        flush();
    m_held.push_back({watched, key->key(), key->modifiers(), key->text()});
    m_last = now;
    // One millisecond longer, so a key exactly at the interval still counts as quick.
    m_timer.start(m_interval + 1);
    return true;
}

void refuseScan(Dialogs& dialogs, const QString& message) {
    QApplication::beep();
    dialogs.error(message);
}

void refuseScannedCode(Dialogs& dialogs, const QString& code) {
    refuseScan(dialogs, QStringLiteral("Čárový kód „%1“ nepatří žádnému zboží.").arg(code));
}

} // namespace vrn
