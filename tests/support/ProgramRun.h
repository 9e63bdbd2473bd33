#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QProcessEnvironment>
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

// The environment every peer runs in: the test's own, with the C.UTF-8 locale (always present on
// Debian) in place of whatever locale the caller had. Encoders and readers such as lame, metaflac and
// vorbiscomment convert their arguments and output through the locale's character set, so without
// it a title like "Caf\u00e9" would come back depending on how the test run was started.
QProcessEnvironment peerEnvironment();

// Runs the program in peerEnvironment() with input on its standard input and waits at most two minutes for it. With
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
