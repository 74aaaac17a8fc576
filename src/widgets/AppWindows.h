#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vrn {

// The program's windows in the order they were created; rights are applied in this order and
// windows find each other here by object name.
class AppWindows {
public:
    void add(QWidget* window) { m_windows.append(window); }
    QWidget* find(const QString& objectName) const {
        for (const auto& w : m_windows)
            if (w && w->objectName() == objectName)
                return w;
        return nullptr;
    }
    template <typename T> T* get(const QString& objectName) const {
        return qobject_cast<T*>(find(objectName));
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
