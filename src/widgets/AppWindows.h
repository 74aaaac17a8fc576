#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vrn {

// The program's windows in the order they were created; rights are applied in this order.
// Windows reach each other by type: each window class has one instance here.
class AppWindows {
public:
    void add(QWidget* window) { m_windows.append(window); }
    template <typename T> T* get() const {
        for (const auto& w : m_windows)
            if (auto* t = qobject_cast<T*>(w.data()))
                return t;
        return nullptr;
    }
    QList<QWidget*> all() const {
        QList<QWidget*> out;
        for (const auto& w : m_windows)
            if (w)
                out.append(w);
        return out;
    }
    void clear() { m_windows.clear(); }

private:
    QList<QPointer<QWidget>> m_windows;
};

} // namespace vrn
