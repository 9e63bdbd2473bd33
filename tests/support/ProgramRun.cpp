/*
 * Runs external programs to completion in a fixed locale and collects their exit code and output.
 * runProgram() does the work; programOutput() reduces its result to the output or a warning, and
 * pythonOutput() builds on that.
 */
#include "tests/support/ProgramRun.h"

#include <QtCore/QProcess>

namespace TestSupport {

QProcessEnvironment peerEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other LC_ variables and LANG, but not LANGUAGE, which gettext consults
    // separately.
    for (char const* name : {"LANGUAGE", "LC_CTYPE", "LC_MESSAGES", "LC_NUMERIC", "LC_COLLATE", "LC_TIME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

ProgramRun runProgram(QString const& program, QStringList const& arguments, QByteArray const& input,
                      QString const& outputFile)
{
    QProcess process;
    process.setProcessEnvironment(peerEnvironment());
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    if (process.waitForStarted(30000)) {
        if (!input.isEmpty())
            process.write(input);
        // Signals end of input; a program that reads its input to the end would otherwise wait
        // until the time runs out.
        process.closeWriteChannel();
    }
    ProgramRun run;
    // waitForFinished() is also false for a program that never started, so that case, a timeout
    // and a crash all leave exitCode at -1.
    bool const finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    if (finished)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray programOutput(QString const& program, QStringList const& arguments, bool* ok, QByteArray const& input,
                         QString const& outputFile)
{
    ProgramRun const run = runProgram(program, arguments, input, outputFile);
    if (ok)
        *ok = run.succeeded();
    if (!run.succeeded()) {
        qWarning("%s %s failed (%d): %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                 run.exitCode, run.err.constData());
        return QByteArray();
    }
    // With an output file nothing is captured here, yet success must still differ from the null
    // array of a failure.
    return run.out.isNull() ? QByteArray("") : run.out;
}

QByteArray pythonOutput(QString const& script, QStringList const& arguments, bool* ok)
{
    return programOutput(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments, ok);
}

} // namespace TestSupport
