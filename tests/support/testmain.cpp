/*
 * Runs one registered Qt test class per invocation of a shared test binary. Each test file
 * registers its base name, the kind of application it needs and a factory, and main looks up the
 * name given as the first argument. run creates a QApplication or QCoreApplication as asked, fixes
 * the DPI at 96 and turns on toast placement checks for widget tests. It then hands the created
 * test object and the remaining arguments to QTest::qExec.
 */
#include "testmain.h"

#include "toasttesting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace TestMain {
namespace {

struct TestClass
{
    std::string file;
    AppKind kind;
    Factory create;
};

// Keyed by the file's base name ("tst_login"): the name CTest gives the test.
std::map<std::string, TestClass> &registry()
{
    // A function-local static is built on first use, so registration works even when it runs from
    // other files' static initializers.
    static std::map<std::string, TestClass> classes;
    return classes;
}

int usage(const char *program)
{
    std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:\n", program);
    // std::map keeps its keys sorted, so the names are listed alphabetically. Exit code 2 reports
    // a usage error.
    for (const auto &[name, testClass] : registry())
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

int run(const TestClass &testClass, int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    // Any other kind creates no application object at all.
    if (testClass.kind == AppKind::Widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else if (testClass.kind == AppKind::Core)
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (app)
        app->setAttribute(Qt::AA_Use96Dpi, true);
    if (testClass.kind == AppKind::Widgets)
        checkToastPlacement();
    // The test object is declared after the application, so it is destroyed before the
    // application.
    const std::unique_ptr<QObject> test(testClass.create());
    QTest::setMainSourcePath(testClass.file.c_str());
    const int result = QTest::qExec(test.get(), argc, argv);
    return result;
}

} // namespace

int registerTestClass(const char *file, AppKind kind, Factory create)
{
    const std::string name = QFileInfo(QString::fromUtf8(file)).completeBaseName().toStdString();
    // A second file with the same base name replaces the earlier entry.
    registry()[name] = TestClass{file, kind, create};
    return 0;
}

} // namespace TestMain

int main(int argc, char **argv)
{
    using namespace TestMain;
    if (argc < 2)
        return usage(argv[0]);
    const auto found = registry().find(argv[1]);
    if (found == registry().end()) {
        std::fprintf(stderr, "%s: no test %s\n", argv[0], argv[1]);
        return usage(argv[0]);
    }
    // QtTest sees the program name followed by its own options.
    argv[1] = argv[0];
    // Shifting argv by one drops the test name, so "prog tst_login -v2" reaches QtTest as "prog
    // -v2".
    return run(found->second, argc - 1, argv + 1);
}
