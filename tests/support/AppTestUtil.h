#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class AudioFile;
class BufferedLogger;
class IMainWindowServices;
class QObject;

namespace AppTestUtil {

// Points HOME at a temporary folder of this process (made once, before the settings path is first
// asked for) and makes the settings folder; returns the settings file.
QString useTemporaryHome();

// Once per process: the English texts of every translation resource, the program's default
// settings and icons, and the German collation for texts sorted by the locale.
void initProgram();

// An audio file object on a path that need not exist, with a combined tag made from a description
// "album|album artist|artist|compilation|title" (empty fields are left out), or none for "-".
AudioFile* taggedFile(QString const& path, QString const& description, QObject* owner);
// One file per description, on the paths "/nonexistent/<n>.mp3".
QList<AudioFile*> taggedFiles(QStringList const& descriptions, QObject* owner);
// The text n times.
QStringList repeated(int n, QString const& text);
QList<AudioFile const*> constFiles(QList<AudioFile*> const& files);
// Puts the files (taken over) into the window's model with one insert operation through its
// queue, as a load does.
void insertAudioFiles(IMainWindowServices* window, QList<AudioFile*> const& files);

// Makes the folder of real audio files of tests/tools/make-audio-folder (with the given extra
// arguments) under the folder; false, and a warning, when the script fails.
bool makeAudioFolder(QString const& folder, QStringList const& arguments = {});

// Runs the function from a slot of the running event loop, as a click's handler runs: a save, for
// example, runs its writer under the progress window, which needs a loop to delete objects through.
void fromEventLoop(std::function<void()> const& function);

// Saves the files as the program's save command does, from a slot of the running event loop:
// objects of the GUI thread that a writer thread replaces (a file's tagging date, for example) are
// deleted by that loop while the progress window waits, which no loop does in a test function.
bool saveFromEventLoop(QList<AudioFile const*> const& files, bool successDialog);

// The audio files the program reads below the folder, sorted by path.
QStringList audioFilesBelow(QString const& folder);

// The first argument of each event with the message id the logger holds, sorted.
QStringList loggedFirstArguments(BufferedLogger const& logger, unsigned int id);

// How many events with the message id the logger holds.
int loggedCount(BufferedLogger const& logger, unsigned int id);

} // namespace AppTestUtil
