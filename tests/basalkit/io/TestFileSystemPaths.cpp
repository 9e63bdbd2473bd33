/*
 * Tests the path functions of FileSystem, nearly all of them as a plain change from one string to
 * another: cleaning, recognising roots, joining, splitting and turning free text into valid names.
 * Most tests are tables, where a slot ending in _data adds the rows and the slot of the same name
 * checks one row per run. White space counts as part of a name throughout, except in
 * validateName() and validatePath(), which make new names and trim them. Only the last test
 * creates files, and it also changes the current folder of the process for a moment and puts it
 * back.
 */
#include "basalkit/io/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Path algebra is string work: drive letters and network paths are tested as strings, whatever
// the platform.
class TestFileSystemPaths : public QObject
{
    Q_OBJECT

private slots:
    void cleanPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // White space belongs to the names: " a.mp3" and "a.mp3" are two files.
        QTest::newRow("blanks stay, drive, dot-dot") << "c:/ My Music / Album /../a.mp3 "
                                                     << "C:/ My Music /a.mp3 ";
        // The path starts with a blank and not with a letter, so there is no drive in it and the c
        // stays in lower case.
        QTest::newRow("a leading blank makes a relative path") << " c:/a" << " c:/a";
        // A drive letter is put in upper case, and a bare drive gets the slash that makes it a
        // root.
        QTest::newRow("bare drive") << "c:"
                                    << "C:/";
        QTest::newRow("empty") << ""
                               << "";
        // This is the root of Qt's resource system, so its slash is not a trailing one to be taken
        // off.
        QTest::newRow("resource root") << ":/"
                                       << ":/";
        QTest::newRow("double slash") << "//"
                                      << "//";
        // The two slashes in front mark a network path and have to stay, while the later pair
        // shrinks to one, the "." goes and so does the slash at the end.
        QTest::newRow("network path keeps //") << "//host/share//a/./b/"
                                               << "//host/share/a/b";
        // Host and share belong to the root of a network path, and roots end with a slash. One is
        // therefore added here and in the next row, although trailing slashes go elsewhere.
        QTest::newRow("network root gets /") << "//host"
                                             << "//host/";
        QTest::newRow("network share root") << "//host/share"
                                            << "//host/share/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("relative stays relative") << "music/./a//b/"
                                                 << "music/a/b";
        // Only "a/.." cancels out. The first ".." has no name before it that it could take away,
        // and dropping it would change the folder meant.
        QTest::newRow("leading dot-dot stays") << "../a/../b"
                                               << "../b";
        // The name and the ".." cancel, and what remains is a root again, with its slash.
        QTest::newRow("up to drive root") << "C:/x/.."
                                          << "C:/";
        QTest::newRow("lower-case first letter of a Unix path") << "/home/a"
                                                                << "/home/a";
        // Absolute paths that look clean at first sight.
        QTest::newRow("blank before a component") << "/home/ a" << "/home/ a";
        // A tab is white space too, and it stays like a blank does.
        QTest::newRow("blank after the last component") << "/home/a\t" << "/home/a\t";
        // The path has to be changed because of the ".", and the blank at the end of the folder
        // name must survive that.
        QTest::newRow("blank folder, unclean") << "/home/Album /./a.mp3" << "/home/Album /a.mp3";
        QTest::newRow("blank name only") << "/home/ /a" << "/home/ /a";
        QTest::newRow("dot component") << "/home/./a" << "/home/a";
        QTest::newRow("dot-dot at the end") << "/home/a/.." << "/home";
        // Only components that are exactly "." or ".." have a meaning. Names that merely begin or
        // end with dots are ordinary ones.
        QTest::newRow("dotted names stay") << "/home/.a/..b/a." << "/home/.a/..b/a.";
        QTest::newRow("trailing slash") << "/home/a/" << "/home/a";
        QTest::newRow("inner double slash") << "/home//a" << "/home/a";
    }
    void cleanPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // For rows whose result begins with a slash, network paths included, the path as given
        // also goes to absolutePath() below, which therefore has to clean it as well. Other
        // results would depend on the current folder.
        QCOMPARE(FileSystem::cleanPath(path), expected);
        // From the root, the absolute path is the one the file system layer of Qt gives.
        if (expected.startsWith(QLatin1Char('/')))
            QCOMPARE(FileSystem::absolutePath(path), QFileInfo(expected).absoluteFilePath());
    }

    void rootsAndAbsolutePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("/") << "/" << true << true;
        // A drive without a slash counts as its root, in line with cleanPath(), which turns "c:"
        // into "C:/".
        QTest::newRow("C:") << "C:" << true << true;
        QTest::newRow("c:/") << "c:/" << true << true;
        QTest::newRow("//") << "//" << true << true;
        QTest::newRow("//host") << "//host" << true << true;
        // The share is still part of the root; the first name below it, as in "//host/share/a", is
        // not.
        QTest::newRow("//host/share/") << "//host/share/" << true << true;
        QTest::newRow("C:/a") << "C:/a" << false << true;
        QTest::newRow("c:/Music") << "c:/Music" << false << true;
        QTest::newRow("//host/share/a") << "//host/share/a" << false << true;
        // A backslash is no separator here, so this is not taken for the root of a drive. Such a
        // path has to go through toSlashSeparators() first.
        QTest::newRow("drive and backslash") << "C:\\" << false << false;
        // On Windows this means Music in the current folder of drive C, so the drive letter alone
        // does not make a path absolute.
        QTest::newRow("drive-relative") << "C:Music" << false << false;
        QTest::newRow("relative") << "Music/a.mp3" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("/home") << "/home" << false << true;
    }
    void rootsAndAbsolutePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, root);
        QFETCH(bool, absolute);
        // No row is a root without being absolute, while several are absolute without being a
        // root.
        QCOMPARE(FileSystem::isRoot(path), root);
        QCOMPARE(FileSystem::isAbsolute(path), absolute);
    }

    void joinPath_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "C:/a" << "b" << "C:/a/b";
        // A slash is put in only where a does not end with one already.
        QTest::newRow("slash already there") << "C:/a/" << "b" << "C:/a/b";
        QTest::newRow("other drive") << "C:/a" << "D:/b" << "D:/b";
        // An absolute b replaces a entirely. The drive of a is not carried over, so the result is
        // "/b" and not "C:/b".
        QTest::newRow("absolute b") << "C:/a" << "/b" << "/b";
        // An empty side adds no slash. Otherwise "" and "b" would give "/b", an absolute path made
        // from a relative one.
        QTest::newRow("empty a") << "" << "b" << "b";
        QTest::newRow("empty b") << "a" << "" << "a";
        // The parts are only put together, so a caller who needs a clean path has to call
        // cleanPath() afterwards.
        QTest::newRow("no cleaning") << "a/./" << "../b" << "a/./../b";
    }
    void joinPath()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QCOMPARE(FileSystem::joinPath(a, b), expected);
    }

    void slashes()
    {
        // An empty path stays empty, because a slash added to it would make it the root folder.
        QCOMPARE(FileSystem::slashPath(QString()), QString());
        QCOMPARE(FileSystem::slashPath("a"), QString("a/"));
        QCOMPARE(FileSystem::slashPath("a/"), QString("a/"));
        // The roots in this and the next two lines keep their slash: without it "/" would be empty
        // and "C:/" would no longer end in a slash as a root does.
        QCOMPARE(FileSystem::unslashPath("C:/"), QString("C:/"));
        QCOMPARE(FileSystem::unslashPath("/"), QString("/"));
        QCOMPARE(FileSystem::unslashPath("//host/"), QString("//host/"));
        // Exactly one slash is taken off, so two at the end leave one.
        QCOMPARE(FileSystem::unslashPath("a//"), QString("a/"));
        QCOMPARE(FileSystem::unslashPath("a"), QString("a"));
        QCOMPARE(FileSystem::toSlashSeparators("C:\\a\\b"), QString("C:/a/b"));
        // The expected value is the separator of Unix platforms.
        QCOMPARE(FileSystem::nativeSeparator(), UnicodeChar('/'));
    }

    void components_data()
    {
        // The last column is the whole path up to the last dot of the name, not just the name
        // without its suffix.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parentPath");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("completeBase");
        QTest::newRow("file on drive") << "C:/Music/Album/a.mp3"
                                       << "C:/Music/Album"
                                       << "Album"
                                       << "a.mp3"
                                       << "mp3"
                                       << "C:/Music/Album/a";
        // The parent path is a root and keeps its slash, while the name of that parent is the
        // drive without it.
        QTest::newRow("in drive root") << "C:/a.mp3"
                                       << "C:/"
                                       << "C:"
                                       << "a.mp3"
                                       << "mp3"
                                       << "C:/a";
        // Only what follows the last dot is the suffix, so "b.tar.gz" gives "gz" and the base path
        // still ends in ".tar".
        QTest::newRow("two suffixes") << "C:/a/b.tar.gz"
                                      << "C:/a"
                                      << "a"
                                      << "b.tar.gz"
                                      << "gz"
                                      << "C:/a/b.tar";
        // The slash at the end does not make the name empty: the last component is still "b", and
        // the base path comes without the slash.
        QTest::newRow("folder with slash") << "C:/a/b/"
                                           << "C:/a"
                                           << "a"
                                           << "b"
                                           << ""
                                           << "C:/a/b";
        // The leading dot counts as the start of a suffix. The suffix is thus "cfg", and the base
        // path ends with the slash of the folder, with no name left after it.
        QTest::newRow("dot file") << "C:/a/.cfg"
                                  << "C:/a"
                                  << "a"
                                  << ".cfg"
                                  << "cfg"
                                  << "C:/a/";
        // A root has neither parent nor name, so code that climbs from parent to parent ends with
        // an empty path. Only the base path gives the root back.
        QTest::newRow("drive root") << "C:/"
                                    << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "C:/";
        QTest::newRow("top of Unix root") << "/a"
                                          << "/"
                                          << ""
                                          << "a"
                                          << ""
                                          << "/a";
        // A bare name lies in the current folder, written ".". The string does not tell what that
        // folder is called, so the parent's name is empty.
        QTest::newRow("bare name") << "b.mp3"
                                   << "."
                                   << ""
                                   << "b.mp3"
                                   << "mp3"
                                   << "b";
        QTest::newRow("relative") << "a/b"
                                  << "a"
                                  << "a"
                                  << "b"
                                  << ""
                                  << "a/b";
        // The parent is the root of the share and therefore has a slash at the end, and its name
        // is that of the share.
        QTest::newRow("network share") << "//host/share/a"
                                       << "//host/share/"
                                       << "share"
                                       << "a"
                                       << ""
                                       << "//host/share/a";
        // The parent path is "..", which is a step upwards and not a name, so no parent name is
        // given.
        QTest::newRow("parent is dot-dot") << "../a"
                                           << ".."
                                           << ""
                                           << "a"
                                           << ""
                                           << "../a";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }
    void components()
    {
        QFETCH(QString, path);
        QFETCH(QString, parentPath);
        QFETCH(QString, parentName);
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, completeBase);
        QCOMPARE(FileSystem::parentDirPath(path), parentPath);
        QCOMPARE(FileSystem::parentDirName(path), parentName);
        QCOMPARE(FileSystem::fileOrDirName(path), name);
        QCOMPARE(FileSystem::fileSuffix(path), suffix);
        QCOMPARE(FileSystem::fileCompleteBasePath(path), completeBase);
    }

    // The suffix is the one QFileInfo gives for the same file name, dots in folder names, a
    // leading dot and a trailing one included.
    void fileSuffixAsFileInfo_data()
    {
        QTest::addColumn<QString>("path");
        // Each path also serves as the name of its row. In "/x.y/a" the dot belongs to the folder,
        // "/x/a." ends with a dot and so has an empty suffix, and the last path has letters
        // outside ASCII.
        for (char const* path : {"/x/a.mp3", "a.b.c", "/x.y/a", "/x/a.", "/x/.hidden", "/x/.a.b", "/x/..", "/x/.",
                                 "..mp3", "/x.y/a/", "a", "/", "x\\y.z", "/x/\u00e4.\u00c4b"})
            QTest::newRow(path) << QString::fromUtf8(path);
    }
    void fileSuffixAsFileInfo()
    {
        QFETCH(QString, path);
        // For a path ending in a slash QFileInfo sees an empty file name, so it gets "/x.y/a" for
        // "/x.y/a/", while fileSuffix() must cope with the slash itself. The size check keeps "/"
        // from becoming empty.
        QString const unslashed = path.size() > 1 && path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
        QCOMPARE(FileSystem::fileSuffix(path), QFileInfo(unslashed).suffix());
    }

    void validateName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Blanks and dots at the end go together, in any mixture: here a blank, a dot and another
        // blank.
        QTest::newRow("blanks and trailing dot") << "  Live at . "
                                                 << "Live at";
        // Invalid characters are taken out and not replaced, so "AC/DC" closes up, while the blank
        // after the colon stays.
        QTest::newRow("invalid characters") << "AC/DC: Back?"
                                            << "ACDC Back";
        // Nothing may be left of a name, so a caller has to be ready for an empty result.
        QTest::newRow("only dots") << "..."
                                   << "";
        // The ends are trimmed first and the invalid characters removed afterwards. The "?" is the
        // last character during the trimming, so the dot before it is not at the end yet and
        // stays.
        QTest::newRow("trim before removal") << "a.?"
                                             << "a.";
        QTest::newRow("all invalid ones") << "a\\b*c|d\"e<f>g\x01h\x1f"
                                          << "abcdefgh";
        // At the ends a tab would be trimmed as white space; inside the name it goes as a control
        // character and leaves no blank behind.
        QTest::newRow("interior tab is a control character") << "a\tb"
                                                             << "ab";
        QTest::newRow("leading dot stays") << ".hidden"
                                           << ".hidden";
        // Trimming is not limited to ASCII: the ideographic space, the line separator and the
        // no-break space go too.
        QTest::newRow("Unicode spaces at both ends") << QString::fromUtf8("\u3000x y\u2028\u00a0")
                                                     << "x y";
        // QChar::isSpace() does count U+0085 as white space, so replacing the trimming by
        // QString::trimmed() would break this row.
        QTest::newRow("next line is no space") << QString::fromUtf8("\u0085x")
                                               << QString::fromUtf8("\u0085x");
        // This character takes two UTF-16 units in a QString. The dot after it goes, and neither
        // half of the pair may go with it.
        QTest::newRow("pair before trailing dot") << QString::fromUtf8("\U0001F600.")
                                                  << QString::fromUtf8("\U0001F600");
        QTest::newRow("dot-dot") << ".."
                                 << "";
        // Characters a name can hold that do not show go, as the controls do.
        QTest::newRow("DEL") << "a\x7f""b"
                             << "ab";
        QTest::newRow("zero-width characters and the byte order mark")
            << QString::fromUtf8("a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf") << "abcdef";
        QTest::newRow("controls of the writing direction")
            << QString::fromUtf8("a\u202Ab\u202Bc\u202Cd\u202De\u202Ef\u2066g\u2067h\u2068i\u2069j") << "abcdefghij";
        // The override makes the text after it run from right to left, so "gpj.exe" is displayed
        // as "exe.jpg" and the name seems to end in ".jpg". Without the override the real suffix
        // shows.
        QTest::newRow("an override that shows another suffix") << QString::fromUtf8("Song\u202Egpj.exe")
                                                               << "Songgpj.exe";
        // Unseen characters must not shield what lies behind them from the trimming, as the "?"
        // does in the row "trim before removal". Here the blank and the dot before U+2069 go as
        // well.
        QTest::newRow("unseen characters at both ends") << QString::fromUtf8("\uFEFF .hidden\u200B. \u2069")
                                                        << ".hidden";
        // These code points lie directly beside the removed ones, for instance U+200A before
        // U+200B and U+202F after U+202E, so a range that is one too wide fails here.
        QTest::newRow("their neighbours stay") << QString::fromUtf8("a\u200Eb\u2065c\u206Ad\u202Fe\u200Af\u0080g")
                                               << QString::fromUtf8("a\u200Eb\u2065c\u206Ad\u202Fe\u200Af\u0080g");
    }
    void validateName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FileSystem::validateName(name), expected);
    }

    void invalidCharacters()
    {
        QList<UnicodeChar> const& chars = FileSystem::invalidCharacters();
        // The list has the 32 control characters below the blank and 9 printable ones. DEL and the
        // unseen characters are not in it, although validateName() removes them.
        QCOMPARE(chars.size(), 41);
        // For the control characters the index in the list equals the code, so the printable ones
        // start at index 0x20.
        for (unsigned int c = 0; c < 0x20; ++c)
            QCOMPARE(chars.at(int(c)), UnicodeChar(c));
        QString tail;
        for (int i = 0x20; i < chars.size(); ++i)
            chars.at(i).appendTo(tail);
        QCOMPARE(tail, QString("/\\?*:|\"<>"));
    }

    // Every component after the root is a plain name, so tag texts such as ".." never lead out
    // of the folder they are meant for.
    void validatePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The root with host and share is kept as it is, the colon is removed from the name below
        // it, and the slash at the end stays.
        QTest::newRow("network path") << "//host/share/a:b/"
                                      << "//host/share/ab/";
        // A ".." is dropped and not resolved, so x remains: cleanPath() would make "C:/y." of the
        // same text. The name "y." loses its dot at the end.
        QTest::newRow("dot-dot after drive") << "C:/x/../y."
                                             << "C:/x/y";
        QTest::newRow("empty part") << "a//b"
                                    << "a/b";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("climbing out of a root") << "/lib/../../etc/passwd"
                                                << "/lib/etc/passwd";
        // Trimming takes the blanks and the dots, the name becomes empty, and an empty component
        // is left out together with its slash.
        QTest::newRow("padded dot-dot") << "Music/ .. /Album"
                                        << "Music/Album";
        // No slash is left at the front when the first component disappears; otherwise a relative
        // path would turn into an absolute one.
        QTest::newRow("dot") << "./a/."
                             << "a";
        // The ".." stands where the share is expected. It is dropped there too, and x moves up
        // into its place.
        QTest::newRow("dot-dot as share") << "//host/../x"
                                          << "//host/x";
        QTest::newRow("tag texts") << " Artist /Album?: Live/"
                                   << "Artist/Album Live/";
        QTest::newRow("drive kept") << "C:/a"
                                    << "C:/a";
        // Without a slash after the colon this is no drive root, so the colon is an invalid
        // character like in other names.
        QTest::newRow("relative names validated") << "C:a/b"
                                                  << "Ca/b";
    }
    void validatePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(FileSystem::validatePath(path), expected);
    }

    void questionsToTheFileSystem()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString const folder = dir.path() + "/sub";
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/a.mp3");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Nothing was written, so this file has 0 bytes. That tells it from " a.mp3" further down,
        // which gets 5.
        file.close();

        // An empty path names nothing; it is not taken for the current folder.
        QVERIFY(!FileSystem::exists(QString()));
        QVERIFY(FileSystem::exists(dir.path() + "/sub/./a.mp3"));
        QVERIFY(!FileSystem::exists(dir.path() + "/sub/b.mp3"));
        QVERIFY(FileSystem::isDir(dir.path() + "/sub/"));
        QVERIFY(!FileSystem::isDir(folder + "/a.mp3"));
        // A blank at the ends of a name is part of it: " a.mp3" is another file, and so is
        // "sub /a.mp3".
        QVERIFY(!FileSystem::exists(dir.path() + "/ sub / a.mp3 "));
        // While only "a.mp3" is there, the name with the blank must not find it. The same question
        // is asked again once the second file exists.
        QVERIFY(!FileSystem::exists(folder + "/ a.mp3"));
        TestSupport::writeFile(folder + "/ a.mp3", "blank");
        // The new folder "sub " is empty and stands beside "sub", so a.mp3 could be found in it
        // only if the blank were dropped.
        QVERIFY(QDir().mkpath(dir.path() + "/sub "));
        QVERIFY(FileSystem::exists(folder + "/ a.mp3"));
        QVERIFY(FileSystem::isDir(dir.path() + "/sub /"));
        QVERIFY(!FileSystem::exists(dir.path() + "/sub /a.mp3"));
        QCOMPARE(FileSystem::size_E(folder + "/ a.mp3"), qint64(5));
        QCOMPARE(FileSystem::size_E(folder + "/a.mp3"), qint64(0));
        QCOMPARE(FileSystem::fileOrDirName(folder + "/ a.mp3"), QString(" a.mp3"));
        QCOMPARE(FileSystem::parentDirPath(dir.path() + "/sub /x"), dir.path() + "/sub ");

        // The current folder belongs to the whole process. The results are therefore stored first
        // and the folder is put back before they are compared, since a failing QCOMPARE returns at
        // once and would leave later tests in a folder that is about to be deleted.
        QString const oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        QString const absolute = FileSystem::absolutePath("./a.mp3");
        QString const blank = FileSystem::absolutePath(" a.mp3");
        QString const root = FileSystem::rootPath("a.mp3");
        QDir::setCurrent(oldCurrent);
        // The system may report the current folder with links resolved, so the two paths are
        // compared in canonical form.
        QCOMPARE(QFileInfo(absolute).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
        QCOMPARE(QFileInfo(blank).fileName(), QString(" a.mp3"));
        // A relative path has the root of the folder that was current during the call.
        QCOMPARE(root, QString("/"));
        QCOMPARE(FileSystem::rootPath("/home/a"), QString("/"));
        // The folder to start from comes first and the path to express comes second.
        QCOMPARE(FileSystem::relativePath(dir.path(), folder + "/a.mp3"), QString("sub/a.mp3"));
    }
};

BRINDLE_TEST(TestFileSystemPaths)
#include "TestFileSystemPaths.moc"
