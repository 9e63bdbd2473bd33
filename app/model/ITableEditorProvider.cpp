/*
 * Keeps one provider pointer for the whole program in a function-local static, which install()
 * sets and instance() reads.
 */
#include "app/model/ITableEditorProvider.h"

namespace {

ITableEditorProvider*& installedProvider()
{
    static ITableEditorProvider* provider = nullptr;
    return provider;
}

} // namespace

ITableEditorProvider* ITableEditorProvider::instance()
{
    return installedProvider();
}

void ITableEditorProvider::install(ITableEditorProvider* provider)
{
    installedProvider() = provider;
}
