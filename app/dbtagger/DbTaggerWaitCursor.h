#pragma once

#include <QtGui/QGuiApplication>

// The wait cursor while the scope lasts; nested scopes stack.
class DbTaggerWaitCursor
{
public:
    DbTaggerWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~DbTaggerWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    DbTaggerWaitCursor(DbTaggerWaitCursor const&) = delete;
    DbTaggerWaitCursor& operator=(DbTaggerWaitCursor const&) = delete;
};
