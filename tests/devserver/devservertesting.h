#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <functional>

// What the tests of the local service share.
namespace DevServerTesting {

// Runs the event loop until `done` holds, however long that takes. The service answers on
// this thread (or in its own process) and may take many seconds on a loaded machine, most of
// all for a hostile reply of megabytes: a clock here would end the wait before the reply and
// read nothing. Every wait ends on an event (a reply in, a connection refused or closed, the
// program gone); CTest's limit on the whole test ends one that never could.
inline void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace DevServerTesting
