#pragma once

#include <QObject>
#include <QPointer>

// A kit's pointer to its delegate. When the delegate is a QObject (a screen), the pointer
// empties itself once that object is destroyed, so no reply or timer reaches a closed screen.
template<class T>
class DelegatePointer
{
public:
    DelegatePointer &operator=(T *delegate)
    {
        m_raw = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = !m_object.isNull();
        return *this;
    }
    T *get() const { return m_isObject && m_object.isNull() ? nullptr : m_raw; }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_raw = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
