#pragma once

#include <QObject>
#include <QPointer>

// A widget's non-owning reference to its delegate. A delegate that is also a QObject (a
// screen) is forgotten when it is destroyed, so a tap never reaches a closed screen.
template<class T>
class DelegateRef
{
public:
    void set(T *delegate)
    {
        m_delegate = delegate;
        m_guard = dynamic_cast<QObject *>(delegate);
        m_guarded = !m_guard.isNull();
    }
    T *get() const { return m_guarded && m_guard.isNull() ? nullptr : m_delegate; }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
