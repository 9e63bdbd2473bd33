// The main function of every test area: runs one registered test class (the first argument),
// or all of them in registration order.
#include "TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <QtTest/QtTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Registry
{
    std::vector<std::pair<std::string, TestSupport::Factory>> classes;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

bool TestSupport::registerTestClass(char const* name, Factory factory)
{
    registry().classes.emplace_back(name, std::move(factory));
    return true;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> const app = TestSupport::createApplication(argc, argv);
    app->setApplicationName(QStringLiteral("BrindletuneTests"));
    // Settings, logs and caches of the tests never touch the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    TestSupport::initResources();

    std::vector<char*> args(argv, argv + argc);
    std::string selected;
    if (args.size() > 1 && args[1][0] != '-') {
        selected = args[1];
        args.erase(args.begin() + 1);
    }

    int failures = 0;
    bool found = false;
    for (auto& [name, factory] : registry().classes) {
        if (!selected.empty() && selected != name)
            continue;
        found = true;
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    if (!found) {
        fprintf(stderr, "no test class named %s\n", selected.c_str());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
