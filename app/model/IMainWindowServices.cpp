/*
 * Holds the services pointer in a function-local static, returned by reference so that install()
 * and instance() share the same variable.
 */
#include "app/model/IMainWindowServices.h"

namespace {

IMainWindowServices*& installedServices()
{
    static IMainWindowServices* services = nullptr;
    return services;
}

} // namespace

IMainWindowServices* IMainWindowServices::instance()
{
    return installedServices();
}

void IMainWindowServices::install(IMainWindowServices* services)
{
    installedServices() = services;
}
