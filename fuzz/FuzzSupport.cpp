/*
 * Holds the table of fuzz targets and runs one of them over an input. Targets enter the table by
 * registerTarget, while run sets up the application on its first call and ends quietly on an
 * Exception.
 */
#include "fuzz/FuzzTarget.h"

#include "basalkit/messages/Exception.h"

#include <QtCore/QStandardPaths>
#include <QtGui/QGuiApplication>

#include <cstdlib>
#include <map>
#include <string>

namespace Fuzz {
std::map<std::string, Function>& targets();
}

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it global.
static void initTrees()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(quillkit);
}

std::map<std::string, Fuzz::Function>& Fuzz::targets()
{
    // Created on first use, because targets register from static initializers in other source
    // files, whose order is not fixed.
    static std::map<std::string, Function> instance;
    return instance;
}

bool Fuzz::registerTarget(char const* name, Function function)
{
    targets()[name] = function;
    return true;
}

void Fuzz::initialize()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, since QGuiApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "brindletune-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    QStandardPaths::setTestModeEnabled(true);
    initTrees();
}

void Fuzz::run(Function function, std::uint8_t const* bytes, std::size_t size)
{
    initialize();
    // A deep copy: the library may keep the bytes beyond the call.
    QByteArray const data(reinterpret_cast<char const*>(bytes), int(size));
    try {
        function(data);
    } catch (Exception const&) {
    }
}
