#pragma once

#include <QObject>

// Several test classes share one program per test folder (one link instead of one per class).
// Each class registers itself under its file's name; CTest runs `<program> <file name>`, so
// every class still runs alone in its own process with its own application object.
//
// Use ZOR_TEST_MAIN / ZOR_TEST_GUILESS_MAIN / ZOR_TEST_APPLESS_MAIN where QtTest's own
// QTEST_MAIN / QTEST_GUILESS_MAIN / QTEST_APPLESS_MAIN would stand.
namespace TestMain {

enum class AppKind { Widgets, Core, None };

using Factory = QObject *(*) ();

// Registers a test class; the return value only lets the macros run this at start-up.
int registerTestClass(const char *file, AppKind kind, Factory create);

} // namespace TestMain

#define ZOR_TEST_REGISTER_(TestObject, kind) \
    namespace { \
    const int zorTestRegistration_##TestObject = TestMain::registerTestClass( \
        __FILE__, kind, []() -> QObject * { return new TestObject; }); \
    }

#define ZOR_TEST_MAIN(TestObject) ZOR_TEST_REGISTER_(TestObject, TestMain::AppKind::Widgets)
#define ZOR_TEST_GUILESS_MAIN(TestObject) ZOR_TEST_REGISTER_(TestObject, TestMain::AppKind::Core)
#define ZOR_TEST_APPLESS_MAIN(TestObject) ZOR_TEST_REGISTER_(TestObject, TestMain::AppKind::None)
