#include "tests/support/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

namespace {

// The rooms of the source tree, each one or more path prefixes (a file belongs to the room of its
// longest matching prefix), and the Qt Widgets headers as a room of their own.
struct Room
{
    char const* name;
    QStringList prefixes;
};

QList<Room> const& rooms()
{
    static QList<Room> const table = {
        {"basalkit", {QStringLiteral("basalkit/")}},
        {"quillkit", {QStringLiteral("quillkit/")}},
        {"facetkit", {QStringLiteral("facetkit/")}},
        // The helpers of the GUI library without widgets (their own target).
        {"facetkit/core",
         {QStringLiteral("facetkit/itemviews/ExtSortFilterProxyModel."),
          QStringLiteral("facetkit/itemviews/ItemSelectionUtil."), QStringLiteral("facetkit/util/ColorUtil."),
          QStringLiteral("facetkit/util/IconProvider.")}},
        {"app/model", {QStringLiteral("app/model/")}},
        {"app/script", {QStringLiteral("app/script/")}},
        {"app/server", {QStringLiteral("app/server/")}},
        {"app/identification", {QStringLiteral("app/identification/")}},
        {"app/library", {QStringLiteral("app/library/")}},
        {"app/library/pages", {QStringLiteral("app/library/pages/")}},
        {"app/shell/common", {QStringLiteral("app/shell/common/")}},
        {"app/shell", {QStringLiteral("app/shell/"), QStringLiteral("app/main.")}},
        {"app/editors", {QStringLiteral("app/editors/")}},
        {"app/tools", {QStringLiteral("app/tools/")}},
        {"app/settings", {QStringLiteral("app/settings/")}},
        {"app/dbtagger", {QStringLiteral("app/dbtagger/")}},
        {"QtWidgets", {QStringLiteral("QtWidgets/")}},
    };
    return table;
}

// What each room may include besides its own files. A new room adds its line here.
QHash<QString, QStringList> const& allowedArrows()
{
    auto const list = [](char const* rooms) { return QString::fromLatin1(rooms).split(u' ', Qt::SkipEmptyParts); };
    static QHash<QString, QStringList> const table = {
        {QStringLiteral("basalkit"), {}},
        {QStringLiteral("quillkit"), list("basalkit")},
        {QStringLiteral("facetkit/core"), list("basalkit")},
        {QStringLiteral("facetkit"), list("facetkit/core basalkit QtWidgets")},
        {QStringLiteral("app/model"), list("facetkit/core quillkit basalkit")},
        {QStringLiteral("app/script"), list("app/model facetkit/core quillkit basalkit")},
        {QStringLiteral("app/server"), list("app/model app/script facetkit/core quillkit basalkit")},
        {QStringLiteral("app/identification"), list("app/model app/script app/server facetkit/core quillkit basalkit")},
        {QStringLiteral("app/library"),
         list("app/model app/script app/server app/identification facetkit/core quillkit basalkit")},
        {QStringLiteral("app/shell/common"), list("app/model app/script app/server app/identification app/library "
                                                  "facetkit facetkit/core quillkit basalkit QtWidgets")},
        {QStringLiteral("app/editors"), list("app/shell/common app/model app/script app/server app/identification "
                                             "app/library facetkit facetkit/core quillkit basalkit QtWidgets")},
        {QStringLiteral("app/tools"), list("app/shell/common app/model app/script app/server app/identification "
                                           "app/library facetkit facetkit/core quillkit basalkit QtWidgets")},
        {QStringLiteral("app/settings"), list("app/shell/common app/model app/script app/server app/identification "
                                              "app/library facetkit facetkit/core quillkit basalkit QtWidgets")},
        // The database tagger's preview pages reuse the tagging previews of the tools.
        {QStringLiteral("app/dbtagger"), list("app/shell/common app/tools app/model app/script app/server "
                                              "app/identification app/library facetkit facetkit/core quillkit "
                                              "basalkit QtWidgets")},
        // The library's pages reuse the pattern editors and the preview of the renaming tool, and
        // the start-up wizard the artwork size editor of the settings.
        {QStringLiteral("app/library/pages"), list("app/shell/common app/tools app/settings app/model app/script app/server "
                                                   "app/identification app/library facetkit facetkit/core quillkit "
                                                   "basalkit QtWidgets")},
        {QStringLiteral("app/shell"), list("app/shell/common app/editors app/tools app/settings app/dbtagger "
                                           "app/library/pages app/model "
                                           "app/script app/server app/identification app/library facetkit facetkit/core "
                                           "quillkit basalkit QtWidgets")},
    };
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
                found = QString::fromLatin1(room.name);
                length = prefix.size();
            }
        }
    }
    return found;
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
    if (quoted == target.startsWith(QLatin1String("QtWidgets/")))
        return QString();
    QString const from = roomOf(file);
    QString const to = roomOf(target);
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
