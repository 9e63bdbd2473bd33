#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Running the encoders and independent readers that the interop tests compare with.
namespace TestSupport {

struct ProgramRun
{
    // -1 when the program could not be started, crashed or ran longer than its time.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool succeeded() const { return exitCode == 0; }
};

// Runs the program with input on its standard input and waits at most two minutes for it. With
// outputFile, the standard output goes to that file.
ProgramRun runProgram(QString const& program, QStringList const& arguments, QByteArray const& input = QByteArray(),
                      QString const& outputFile = QString());

// The program's standard output, never null when it succeeded; a null array and a warning with
// its command line and error output when it fails. ok tells which.
QByteArray programOutput(QString const& program, QStringList const& arguments, bool* ok = nullptr,
                         QByteArray const& input = QByteArray(), QString const& outputFile = QString());

// programOutput of Debian's python3 (which has the Python peers) running a script.
QByteArray pythonOutput(QString const& script, QStringList const& arguments, bool* ok = nullptr);

} // namespace TestSupport
