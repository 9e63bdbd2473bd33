#include "tests/support/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

namespace {

// A list the build passes in (app/CMakeLists.txt, facetkit/CMakeLists.txt), comma-separated.
QStringList buildList(char const* list)
{
    return QString::fromUtf8(list).split(u',', Qt::SkipEmptyParts);
}

// The rooms of the program's core from the bottom up, and those of its windows.
QStringList const& coreRooms()
{
    static QStringList const rooms = buildList(BRINDLETUNE_APP_CORE_ROOMS);
    return rooms;
}

QStringList const& windowRooms()
{
    static QStringList const rooms = buildList(BRINDLETUNE_APP_WINDOW_ROOMS);
    return rooms;
}

// The includes from one room of the windows into others of them, besides the shared floor.
QHash<QString, QStringList> const& windowArrows()
{
    static QHash<QString, QStringList> const table = {
        // The database tagger's preview pages reuse the tagging previews of the tools.
        {QStringLiteral("dbtagger"), {QStringLiteral("tools")}},
        // The library's pages reuse the pattern editors and the preview of the renaming tool, and
        // the start-up wizard the artwork size editor of the settings.
        {QStringLiteral("library/pages"), {QStringLiteral("tools"), QStringLiteral("settings")}},
        // The shell assembles the windows.
        {QStringLiteral("shell"), windowRooms()},
    };
    return table;
}

QStringList appRooms(QStringList const& rooms)
{
    QStringList names;
    for (QString const& room : rooms)
        names.append(QStringLiteral("app/") + room);
    return names;
}

// The rooms of the source tree, each one or more path prefixes (a file belongs to the room of its
// longest matching prefix), and the Qt Widgets headers as a room of their own.
struct Room
{
    QString name;
    QStringList prefixes;
};

QList<Room> const& rooms()
{
    static QList<Room> const table = [] {
        QList<Room> list = {
            {QStringLiteral("basalkit"), {QStringLiteral("basalkit/")}},
            {QStringLiteral("quillkit"), {QStringLiteral("quillkit/")}},
            {QStringLiteral("facetkit"), {QStringLiteral("facetkit/")}},
            // The shell's pieces that the other rooms of the windows share.
            {QStringLiteral("app/shell/common"), {QStringLiteral("app/shell/common/")}},
            {QStringLiteral("QtWidgets"), {QStringLiteral("QtWidgets/")}},
        };
        // The helpers of the GUI library without widgets (their own target).
        Room facetkitCore{QStringLiteral("facetkit/core"), {}};
        for (QString const& file : buildList(BRINDLETUNE_FACETKIT_CORE_FILES))
            facetkitCore.prefixes.append(QStringLiteral("facetkit/") + file);
        list.append(facetkitCore);
        for (QString const& room : coreRooms() + windowRooms())
            list.append({QStringLiteral("app/") + room, {QStringLiteral("app/%1/").arg(room)}});
        for (Room& room : list) {
            if (room.name == QLatin1String("app/shell"))
                room.prefixes.append(QStringLiteral("app/main."));
        }
        return list;
    }();
    return table;
}

// What each room may include besides its own files: the libraries below it, in the core the rooms
// before it, in the windows the whole core, the shared floor and the arrows of windowArrows().
QHash<QString, QStringList> const& allowedArrows()
{
    static QHash<QString, QStringList> const table = [] {
        QStringList const libraries{QStringLiteral("facetkit/core"), QStringLiteral("quillkit"),
                                    QStringLiteral("basalkit")};
        QStringList const windowLibraries{QStringLiteral("facetkit"), QStringLiteral("facetkit/core"),
                                          QStringLiteral("quillkit"), QStringLiteral("basalkit"),
                                          QStringLiteral("QtWidgets")};
        QHash<QString, QStringList> arrows = {
            {QStringLiteral("basalkit"), {}},
            {QStringLiteral("quillkit"), {QStringLiteral("basalkit")}},
            {QStringLiteral("facetkit/core"), {QStringLiteral("basalkit")}},
            {QStringLiteral("facetkit"),
             {QStringLiteral("facetkit/core"), QStringLiteral("basalkit"), QStringLiteral("QtWidgets")}},
            {QStringLiteral("app/shell/common"), appRooms(coreRooms()) + windowLibraries},
        };
        QStringList below;
        for (QString const& room : coreRooms()) {
            arrows.insert(QStringLiteral("app/") + room, appRooms(below) + libraries);
            below.append(room);
        }
        for (QString const& room : windowRooms()) {
            QStringList const others = appRooms(windowArrows().value(room));
            QStringList const floor{QStringLiteral("app/shell/common")};
            arrows.insert(QStringLiteral("app/") + room, floor + others + appRooms(coreRooms()) + windowLibraries);
        }
        return arrows;
    }();
    return table;
}

// The room of a path relative to the source root; empty when it lies in none.
QString roomOf(QString const& path)
{
    QString found;
    int length = 0;
    for (Room const& room : rooms()) {
        for (QString const& prefix : room.prefixes) {
            if (path.startsWith(prefix) && prefix.size() > length) {
                found = room.name;
                length = prefix.size();
            }
        }
    }
    return found;
}

// Whether an angled include names a header of Qt Widgets, with its module folder ("QtWidgets/
// QWidget") or without it ("QWidget", "qwidget.h", the module header "QtWidgets").
bool isWidgetsHeader(QString const& target)
{
    if (target.startsWith(QLatin1String("QtWidgets/")))
        return true;
    if (target.contains(u'/'))
        return false;
    static QString const folder = QLibraryInfo::location(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets/");
    static QHash<QString, bool> known;
    auto it = known.find(target);
    if (it == known.end())
        it = known.insert(target, QFileInfo::exists(folder + target));
    return it.value();
}

// The fault of one include line of a file, or an empty text when it points the right way (or
// outside the rooms, as the standard and most Qt headers do).
QString includeFault(QString const& file, QString const& line)
{
    static QRegularExpression const include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QRegularExpressionMatch const match = include.match(line);
    if (!match.hasMatch())
        return QString();
    QString const target = match.captured(2);
    // Quoted includes name project files from the source root, angled ones Qt's headers.
    bool const quoted = match.captured(1) == QLatin1String("\"");
    QString const to = quoted ? roomOf(target) : (isWidgetsHeader(target) ? QStringLiteral("QtWidgets") : QString());
    QString const from = roomOf(file);
    if (from.isEmpty() || to.isEmpty() || from == to)
        return QString();
    if (allowedArrows().value(from).contains(to))
        return QString();
    return QStringLiteral("%1 may not include %2 (%3)").arg(from, to, target);
}

} // namespace

// The libraries and the rooms of the program include only what lies below them.
class TestIncludeDirections : public QObject
{
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("tag library on core utilities") << "quillkit/model/AudioTag.cpp"
                                                       << "#include \"basalkit/io/IoStream.h\"" << true;
        QTest::newRow("core utilities on tag library") << "basalkit/io/IoStream.cpp"
                                                       << "#include \"quillkit/model/AudioTag.h\"" << false;
        QTest::newRow("GUI library on app") << "facetkit/widgets/ExtComboBox.h"
                                            << "#include \"app/model/ModelDataType.h\"" << false;
        QTest::newRow("GUI library on tag library") << "facetkit/widgets/ExtComboBox.h"
                                                    << "#include \"quillkit/model/TagItem.h\"" << false;
        QTest::newRow("tag library on widgets") << "quillkit/model/AudioTag.cpp" << "#include <QtWidgets/QWidget>"
                                                << false;
        QTest::newRow("model on script") << "app/model/AudioFile.cpp" << "#  include \"app/script/SearchQuery.h\""
                                         << false;
        QTest::newRow("script on model") << "app/script/SearchQuery.cpp" << "#include \"app/model/AudioFile.h\""
                                         << true;
        QTest::newRow("model on shell") << "app/model/AudioFile.cpp" << "#include \"app/shell/common/ActionTree.h\""
                                        << false;
        QTest::newRow("script on tools") << "app/script/SearchHandler.cpp" << "#include \"app/tools/RenameDialog.h\""
                                         << false;
        QTest::newRow("model on widgets") << "app/model/AudioFileHandler.cpp" << "#include <QtWidgets/QAction>"
                                          << false;
        QTest::newRow("model on GUI library") << "app/model/AudioFileHandler.cpp"
                                              << "#include \"facetkit/dialogs/ProgressDialog.h\"" << false;
        QTest::newRow("model on its helpers") << "app/model/AudioFileProxyModel.h"
                                              << "#include \"facetkit/itemviews/ExtSortFilterProxyModel.h\"" << true;
        QTest::newRow("helpers on the GUI library") << "facetkit/util/IconProvider.cpp"
                                                    << "#include \"facetkit/widgets/ExtComboBox.h\"" << false;
        QTest::newRow("editor on shared floor") << "app/editors/ArtworkTagEditorWidget.cpp"
                                                << "#include \"app/shell/common/ActionTree.h\"" << true;
        QTest::newRow("editor on shell") << "app/editors/TagEditorWidget.cpp"
                                         << "#include \"app/shell/AppMainWindow.h\"" << false;
        QTest::newRow("settings on tools") << "app/settings/SettingsDialog.cpp"
                                           << "#include \"app/tools/RenameDialog.h\"" << false;
        QTest::newRow("shared floor on settings") << "app/shell/common/ActionTree.h"
                                                  << "#include \"app/settings/SettingsDialog.h\"" << false;
        QTest::newRow("shell on its rooms") << "app/shell/AppMainWindow.cpp"
                                            << "#include \"app/editors/TagEditorWidget.h\"" << true;
        QTest::newRow("own room, standard header") << "app/model/AudioFile.cpp" << "#include <memory>" << true;
        // Qt's headers without their module folder.
        QTest::newRow("model on a widget, no module folder") << "app/model/AudioFileHandler.cpp" << "#include <QWidget>"
                                                             << false;
        QTest::newRow("engine on the widgets module") << "app/identification/IdMainHandler.cpp"
                                                      << "#include <QtWidgets>" << false;
        QTest::newRow("script on a widget header file") << "app/script/TsParser.cpp" << "#  include <qwidget.h>"
                                                        << false;
        QTest::newRow("model on a core class, no module folder") << "app/model/AudioFile.cpp" << "#include <QString>"
                                                                 << true;
        QTest::newRow("tools on a widget, no module folder") << "app/tools/RenameDialog.cpp" << "#include <QLabel>"
                                                             << true;
        QTest::newRow("core room before on one after") << "app/server/ServerApi.cpp"
                                                       << "#include \"app/library/MusicLibrary.h\"" << false;
        QTest::newRow("library engine on its pages") << "app/library/MusicLibrary.cpp"
                                                     << "#include \"app/library/pages/StartupWizard.h\"" << false;
        QTest::newRow("library pages on the engine") << "app/library/pages/StartupWizard.cpp"
                                                     << "#include \"app/library/MusicLibrary.h\"" << true;
    }

    // The rooms come from the build, and the arrows between the windows' rooms name rooms it has.
    void roomsOfTheBuild()
    {
        QVERIFY(coreRooms().contains(QStringLiteral("model")));
        QVERIFY(windowRooms().contains(QStringLiteral("shell")));
        QVERIFY(!buildList(BRINDLETUNE_FACETKIT_CORE_FILES).isEmpty());
        for (auto it = windowArrows().cbegin(); it != windowArrows().cend(); ++it) {
            QVERIFY2(windowRooms().contains(it.key()), qPrintable(it.key()));
            for (QString const& room : it.value())
                QVERIFY2(windowRooms().contains(room), qPrintable(room));
        }
        for (QString const& room : coreRooms() + windowRooms())
            QVERIFY2(allowedArrows().contains(QStringLiteral("app/") + room), qPrintable(room));
    }

    void rule()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(bool, allowed);
        QCOMPARE(includeFault(file, line).isEmpty(), allowed);
    }

    // Every include of the libraries and the program, named by file and line where one points the
    // wrong way.
    void sourceTree()
    {
        QString const root = TestSupport::sourcePath();
        QStringList faults;
        int files = 0;
        for (char const* top : {"basalkit", "quillkit", "facetkit", "app"}) {
            QDirIterator it(root + u'/' + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QString const path = it.next();
                QString const relative = path.mid(root.size() + 1);
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                ++files;
                int number = 0;
                while (!file.atEnd()) {
                    ++number;
                    QString const line = QString::fromUtf8(file.readLine());
                    QString const fault = includeFault(relative, line);
                    if (!fault.isEmpty())
                        faults.append(QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(fault));
                }
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

BRINDLE_TEST(TestIncludeDirections)
#include "TestIncludeDirections.moc"
