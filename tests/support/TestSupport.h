#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <memory>

class QCoreApplication;

namespace TestSupport {

using Factory = std::function<QObject*()>;

// Registers a test class under its name; used through BRINDLE_TEST.
bool registerTestClass(char const* name, Factory factory);

// Registers the resource trees of the libraries the test area links (generated per area).
void initResources();
// The application object of the test area: a QApplication where the area links the widgets, else
// a QGuiApplication (generated per area).
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv);

// The folder of the committed fixtures (tests/data).
QString dataPath(QString const& relativePath = QString());

// The top of the source tree and of the build tree.
QString sourcePath(QString const& relativePath = QString());
QString binaryPath(QString const& relativePath = QString());

// Whether the tests run with root rights (CI does): permission tests are skipped then.
bool runningAsRoot();

// The path of a program on PATH, or an empty string.
QString findProgram(QString const& name);

// Writes a whole file for a fixture; fails the calling test function when it cannot.
void writeFile(QString const& path, QByteArray const& bytes);
// The whole content of a file, or an empty array when it cannot be read.
QByteArray readFile(QString const& path);

// For names at the limit of file systems: the kinds of characters a name can be made of, each
// with one such character ("ASCII", "two-byte characters", "three-byte characters" in UTF-8).
QList<QPair<QString, QString>> nameCharacters();
// A text of exactly the number of UTF-8 bytes: the character repeated as often as it fits, after as
// many 'a's as make up the rest.
QString textOfBytes(QString const& character, int bytes);

// Dates a file (a link itself, not what it points to) back by an hour: a file that a process
// which ran before this one left.
void dateBackAnHour(QString const& path);

// The bytes of a picture of one colour in the image format ("PNG", "JPEG", ...).
QByteArray imageBytes(QColor const& color, char const* format = "PNG", int width = 2, int height = 2);

} // namespace TestSupport

// Registers a QObject test class with the area's test executable. Must stand at the start of
// a line: the build scans for it to make one CTest test per class.
#define BRINDLE_TEST(ClassName)                                                                    \
    static bool const brindleTestRegistered_##ClassName =                                         \
        TestSupport::registerTestClass(#ClassName, [] { return static_cast<QObject*>(new ClassName); });
