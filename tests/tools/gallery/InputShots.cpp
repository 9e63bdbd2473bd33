// Shots of the ribbon, the dock, the table editor and the inputs with completion popup and tips.
#include "tests/tools/gallery/Gallery.h"

#include "facetkit/itemviews/TableEditorWidget.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonGroup.h"
#include "facetkit/ribbon/RibbonPage.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/DateTimeEditor.h"
#include "facetkit/widgets/ExtDockWidget.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "facetkit/widgets/IContentAssistPopup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Compares with the exact code "de", so any other language gives the English texts. The shots pass
// the result on as a plain bool.
bool inGerman(GalleryCamera const& camera) { return camera.language() == QLatin1String("de"); }

// Shows the window and waits until it is the active window, so that its widgets take the focus.
void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QElapsedTimer clock;
    clock.start();
    // Activation arrives as an event from the window system, so the loop has to process events
    // while it waits. After 3 seconds it gives up: a window that is never activated delays the
    // shot but does not hang the gallery.
    while (!window.isActiveWindow() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The texts of a command in both languages.
struct Command
{
    // Name given to IconProvider::icon(). It also serves as the key by which ribbonWindow() picks
    // the quick access commands, so renaming one here can drop it from that bar.
    char const* icon;
    char const* english;
    char const* german;
    // Stands last with a default, so that an entry of only three strings is a valid command. It is
    // read as Latin-1, while the two texts are read as UTF-8.
    char const* shortcut = "";
};

struct CommandGroup
{
    char const* english;
    char const* german;
    QList<Command> commands;
};

struct CommandPage
{
    char const* english;
    char const* german;
    QList<CommandGroup> groups;
};

// The table is built on the first call and then shared by reference. The nesting is page, group,
// command: "File" holds "Open", which holds "add files" with the icon "file" and Ctrl+O. Pages,
// groups and buttons appear in the order given here, and each level needs both languages.
QList<CommandPage> const& ribbonCommands()
{
    static QList<CommandPage> const pages = {
        {"File",
         "Datei",
         {{"Open",
           "Öffnen",
           {{"file", "add files", "Dateien hinzufügen", "Ctrl+O"},
            {"folder", "add folder", "Ordner hinzufügen"},
            {"subfolder", "add folder incl. subfolders", "Ordner inkl. Unterordner hinzufügen"}}},
          {"Save",
           "Speichern",
           {{"save", "save", "speichern", "Ctrl+S"}, {"saveAll", "save all", "alle speichern"}, {"revert", "revert", "zurücksetzen"}}},
          {"Remove",
           "Entfernen",
           {{"remove", "remove selected files", "ausgewählte Dateien entfernen", "Del"},
            {"removeAll", "remove all files", "alle Dateien entfernen"}}},
          {"Rename",
           "Umbenennen",
           {{"rename", "rename files", "Dateien umbenennen", "F2"},
            {"automatic", "automatic tagger", "automatische Markierung"},
            {"database", "database tagger", "Datenbank-Markierung"}}}}},
        {"Edit",
         "Bearbeiten",
         {{"Undo",
           "Rückgängig",
           {{"undo", "undo", "rückgängig", "Ctrl+Z"}, {"redo", "redo", "wiederholen", "Ctrl+Y"}}},
          {"Clipboard",
           "Zwischenablage",
           {{"cut", "cut", "ausschneiden", "Ctrl+X"},
            {"copy", "copy", "kopieren", "Ctrl+C"},
            {"paste", "paste", "einfügen", "Ctrl+V"}}},
          {"Selection",
           "Auswahl",
           {{"selectAll", "select all", "alles auswählen", "Ctrl+A"},
            {"invertSelection", "invert selection", "Auswahl umkehren"},
            {"clearSelection", "clear selection", "Auswahl aufheben"}}},
          {"Find",
           "Suchen",
           {{"find", "find", "suchen", "Ctrl+F"}, {"replace", "replace", "ersetzen", "Ctrl+H"}}}}},
        {"Tools",
         "Werkzeuge",
         {{"Artwork",
           "Cover",
           {{"image", "add artwork", "Cover hinzufügen"}, {"download", "download artwork", "Cover herunterladen"}}},
          {"Options", "Optionen", {{"settings", "settings", "Einstellungen"}}}}}};
    return pages;
}

// Chooses the label by language and builds the help text around it: "save" gives the help 'Runs
// "save" on the selected files.' The action is created with the given parent, which ties its
// lifetime to that object.
QAction* makeAction(Command const& command, bool german, QObject* parent)
{
    QString const text = QString::fromUtf8(german ? command.german : command.english);
    QString const help = german ? QStringLiteral("Führt „%1“ für die ausgewählten Dateien aus.").arg(text)
                                : QStringLiteral("Runs \"%1\" on the selected files.").arg(text);
    return ActionUtil::createAction(IconProvider::icon(command.icon), text, help, QKeySequence(QString::fromLatin1(command.shortcut)),
                                    parent);
}

// A main window with the ribbon of the gallery's commands over an empty table.
QMainWindow* ribbonWindow(bool german)
{
    auto* window = new QMainWindow;
    // The window deletes itself when it is closed. A caller therefore has to close it to free it,
    // and must not touch the pointer afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Brindletune"));
    auto* bar = new RibbonBar(window);
    QList<QAction*> quick;
    for (CommandPage const& pageCommands : ribbonCommands()) {
        auto* page = new RibbonPage(QString::fromUtf8(german ? pageCommands.german : pageCommands.english));
        for (CommandGroup const& groupCommands : pageCommands.groups) {
            auto* group = new RibbonGroup(QString::fromUtf8(german ? groupCommands.german : groupCommands.english));
            for (Command const& command : groupCommands.commands) {
                // The window is the parent, not the group, because an action may be shown twice:
                // as a button in its group and again in the quick access bar.
                QAction* action = makeAction(command, german, window);
                group->addButton(action);
                // Wrapping the name in QByteArray compares the characters; a plain == on two char
                // pointers would compare addresses. The match is on the whole name, so "saveAll"
                // is not picked along with "save".
                if (QByteArray(command.icon) == "save" || QByteArray(command.icon) == "undo" ||
                    QByteArray(command.icon) == "redo")
                    quick << action;
            }
            page->addGroup(group);
        }
        bar->addPage(page);
    }
    bar->setAppButtonText(german ? QStringLiteral("Programm") : QStringLiteral("Program"));
    bar->appButtonMenu()->addAction(IconProvider::icon("settings"), german ? QStringLiteral("Einstellungen")
                                                                             : QStringLiteral("Settings"));
    bar->appButtonMenu()->addSeparator();
    bar->appButtonMenu()->addAction(IconProvider::icon("exit"), german ? QStringLiteral("Beenden") : QStringLiteral("Exit"));
    // The same action objects are reused, in the order in which the loop met them: save, undo,
    // redo.
    for (QAction* action : quick)
        bar->addQuickAccessAction(action);
    // The ribbon takes the place of the menu bar. The ribbonMenu shot gets it back through
    // menuWidget(), so it has to be set here and has to stay a RibbonBar.
    window->setMenuWidget(bar);

    auto* table = new ExtTableWidget;
    table->initialize();
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels(german ? QStringList{"Titel", "Künstler", "Album", "Jahr"}
                                            : QStringList{"Title", "Artist", "Album", "Year"});
    window->setCentralWidget(table);
    return window;
}

// Proposals of a naming pattern: tag fields in groups, each with its description as tip.
class FieldPopup : public QTreeWidget, public IContentAssistPopup
{
public:
    explicit FieldPopup(bool german)
    {
        setColumnCount(2);
        struct Field
        {
            char const* name;
            char const* english;
            char const* german;
        };
        QList<QPair<QString, QList<Field>>> const groups = {
            {german ? QStringLiteral("Tag-Felder") : QStringLiteral("Tag fields"),
             {{"%artist%", "The artist of the track", "Der Künstler des Titels"},
              {"%albumartist%", "The artist of the whole album", "Der Künstler des ganzen Albums"},
              {"%album%", "The title of the album", "Der Titel des Albums"},
              {"%title%", "The title of the track", "Der Titel des Stücks"},
              {"%track%", "The track number", "Die Titelnummer"}}},
            {german ? QStringLiteral("Dateiattribute") : QStringLiteral("File attributes"),
             {{"%filename%", "The name of the file without its suffix", "Der Name der Datei ohne Endung"},
              {"%folder%", "The name of the folder of the file", "Der Name des Ordners der Datei"}}}};
        for (auto const& group : groups) {
            auto* groupItem = new QTreeWidgetItem(this, {group.first});
            // Leaving out Qt::ItemIsSelectable keeps the heading from being chosen as a proposal,
            // while its children stay usable.
            groupItem->setFlags(Qt::ItemIsEnabled);
            QFont bold = groupItem->font(0);
            bold.setBold(true);
            groupItem->setFont(0, bold);
            for (Field const& field : group.second) {
                QString const description = QString::fromUtf8(german ? field.german : field.english);
                auto* item = new QTreeWidgetItem(groupItem, {QString::fromLatin1(field.name), description});
                // The text to insert is stored under the role that role() returns; the two must
                // stay the same. The second column is for reading only.
                item->setData(0, Qt::UserRole, QString::fromLatin1(field.name));
                item->setToolTip(0, QStringLiteral("<b>%1</b><br>%2").arg(QString::fromLatin1(field.name), description));
            }
        }
        header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        setMinimumWidth(420);
    }

    QSize sizeHint() const override { return QSize(460, 300); }
    QAbstractItemView* view() override { return this; }
    int role() const override { return Qt::UserRole; }
    // Works out which part of the text a chosen proposal replaces: from the last percent sign
    // before the cursor up to the cursor. For "%artist% - %al" with the cursor at 14 the search
    // starts at 13 and finds the sign at 11, so start is 11 and length 3, which covers "%al".
    void contentAssist(QString const& text, int cursorPosition) override
    {
        // With the cursor at 0 the search position would be -1, which Qt takes as the last
        // character of the text; qMax keeps the search at the front.
        start = text.lastIndexOf(QLatin1Char('%'), qMax(0, cursorPosition - 1));
        // The length has to be computed before start is corrected below, as a negative start is
        // the mark that no percent sign was found. In that case nothing is replaced and the
        // proposal goes in at the cursor.
        length = start < 0 ? 0 : cursorPosition - start;
        if (start < 0)
            start = cursorPosition;
    }
    int replaceStartPos() const override { return start; }
    int replaceLength() const override { return length; }

private:
    // Written together by contentAssist() and read back through replaceStartPos() and
    // replaceLength(). After each call, start plus length equals the cursor position.
    int start = 0;
    int length = 0;
};

} // namespace

// The ribbon at three window widths: everything grown, some groups shrunk, most groups shrunk.
GALLERY_SHOT(ribbon)
{
    bool const de = inGerman(camera);
    for (int width : {1600, 1000, 640}) {
        // A new window for each width, so that no layout depends on the width before it. The width
        // becomes the suffix of the picture, as in "ribbon-1600.png".
        QMainWindow* window = ribbonWindow(de);
        window->move(0, 0);
        window->resize(width, 300);
        camera.shoot(window, QString::number(width));
        window->close();
    }
}

// The application menu open under the application button.
GALLERY_SHOT(ribbonMenu)
{
    QMainWindow* window = ribbonWindow(inGerman(camera));
    window->move(0, 0);
    window->resize(1000, 360);
    // The camera would show the window itself, but the menu needs the button's place on the screen
    // before that, and mapToGlobal() is only meaningful once the window is there.
    window->show();
    auto* bar = qobject_cast<RibbonBar*>(window->menuWidget());
    QMenu* menu = bar->appButtonMenu();
    // Opens at the lower left corner of the button. popup() returns at once, where exec() would
    // block until the menu closed and the camera would never get its turn.
    menu->popup(bar->appButton()->mapToGlobal(QPoint(0, bar->appButton()->height())));
    camera.shoot(window);
    // The menu goes first, since closing the window also deletes it.
    menu->hide();
    window->close();
}

// Two docks with their icons in the title bars.
GALLERY_SHOT(dock)
{
    bool const de = inGerman(camera);
    // Lives on the stack, unlike the ribbon window, so it must not get Qt::WA_DeleteOnClose. The
    // docks are its children and go with it.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brindletune"));
    window.setCentralWidget(new QPlainTextEdit);
    auto* browser = new ExtDockWidget(&window);
    browser->setWindowTitle(de ? QStringLiteral("Dateibrowser") : QStringLiteral("File browser"));
    browser->setIcon(IconProvider::icon("tree"));
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    for (char const* artist : {"Harbour Lights", "Nora Velde", "The Quiet Ferns"})
        new QTreeWidgetItem(tree, {QString::fromLatin1(artist)});
    browser->setWidget(tree);
    window.addDockWidget(Qt::LeftDockWidgetArea, browser);
    auto* log = new ExtDockWidget(&window);
    log->setWindowTitle(de ? QStringLiteral("Programmprotokoll") : QStringLiteral("Program log"));
    log->setIcon(IconProvider::icon("list"));
    log->setWidget(new QPlainTextEdit(de ? QStringLiteral("12 Dateien geladen.") : QStringLiteral("12 files loaded.")));
    window.addDockWidget(Qt::BottomDockWidgetArea, log);
    auto* bare = new ExtDockWidget(&window);
    bare->setWindowTitle(de ? QStringLiteral("Ohne Symbol") : QStringLiteral("Without icon"));
    auto* empty = new QLabel;
    // An empty label asks for hardly any space; the minimum width keeps the dock wide enough for
    // its title bar to be seen.
    empty->setMinimumWidth(200);
    bare->setWidget(empty);
    window.addDockWidget(Qt::RightDockWidgetArea, bare);
    window.resize(900, 560);
    camera.shoot(&window);
}

// The table editor of involved people, one cell holding values that differ between the files.
GALLERY_SHOT(tableEditor)
{
    bool const de = inGerman(camera);
    QWidget window;
    window.setWindowTitle(de ? QStringLiteral("Beteiligte Personen") : QStringLiteral("Involved people"));
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new TableEditorWidget;
    layout->addWidget(editor);
    ExtTableWidget* table = editor->table();
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels(de ? QStringList{"Name des Musikers", "gespieltes Instrument"}
                                        : QStringList{"musician name", "played instrument"});
    // The rows and columns have to exist before the loop below fills them by index.
    table->setRowCount(3);
    QList<QStringList> const rows = de ? QList<QStringList>{{"Pia Lund", "Violine"}, {"Tomas Brek", ""}, {"Ines Harr", "Schlagzeug"}}
                                       : QList<QStringList>{{"Pia Lund", "violin"}, {"Tomas Brek", ""}, {"Ines Harr", "drums"}};
    for (int row = 0; row < rows.size(); ++row) {
        editor->setData(row, 0, rows[row][0]);
        // The instrument of the second musician differs between the files: the cell has no item.
        if (!rows[row][1].isEmpty())
            editor->setData(row, 1, rows[row][1]);
        editor->initialRows << row;
    }
    table->horizontalHeader()->resizeSection(0, 180);
    table->selectRow(2);
    window.resize(480, 240);
    camera.shoot(&window);
}

// The completion popup open under a naming-pattern input, with the tip of the chosen proposal.
GALLERY_SHOT(contentAssist)
{
    bool const de = inGerman(camera);
    QWidget window;
    window.setWindowTitle(de ? QStringLiteral("Dateien umbenennen") : QStringLiteral("Rename files"));
    auto* layout = new QFormLayout(&window);
    auto* edit = new ContentAssistLineEdit;
    edit->setContentAssistPopup(new FieldPopup(de));
    edit->setAutoTrigger(true);
    // Ends in an unfinished field name, so that the popup has something to complete: "%al" is the
    // part FieldPopup marks for replacement.
    edit->setText(QStringLiteral("%artist% - %al"));
    layout->addRow(de ? QStringLiteral("Dateinamensmuster:") : QStringLiteral("File name pattern:"), edit);
    window.move(40, 40);
    // The picture shows the window's area of the screen, so the window is made larger than the 460
    // x 300 that the popup asks for.
    window.resize(1000, 420);
    // Must come before setFocus(): a widget only receives the keyboard focus while its window is
    // active.
    showActive(window);
    edit->setFocus();
    edit->setCursorPosition(edit->text().size());
    edit->showContentAssist();
    // The window system's focus events of the opening popup come first, as before a key press.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* popup = qobject_cast<QTreeWidget*>(edit->contentAssistPopup()->view());
    // Child 2 of the first group is "%album%", a proposal that fits the typed "%al". Making it
    // current is what brings up its tip.
    popup->setCurrentItem(popup->topLevelItem(0)->child(2));
    camera.shoot(&window);
    edit->hideContentAssist();
}

// The date editor with its mask and the tip of the day field.
GALLERY_SHOT(dateEditor)
{
    bool const de = inGerman(camera);
    QWidget window;
    window.setWindowTitle(de ? QStringLiteral("Datum") : QStringLiteral("Date"));
    auto* layout = new QFormLayout(&window);
    // Gives the focus somewhere to go: the second picture is taken after it has left the date
    // editor.
    auto* other = new QLineEdit(QStringLiteral("Harbour Lights"));
    layout->addRow(de ? QStringLiteral("Künstler:") : QStringLiteral("Artist:"), other);
    auto* editor = new DateTimeEditor;
    editor->setText(QStringLiteral("2024-02"));
    layout->addRow(de ? QStringLiteral("Erscheinungsdatum:") : QStringLiteral("Release date:"), editor);
    window.move(40, 40);
    window.resize(520, 200);
    showActive(window);
    editor->setFocus();
    // "2024-02" fills positions 0 to 6 and a hyphen follows at 7, so 8 is where the day starts.
    editor->setCursorPosition(8);
    camera.shoot(&window);
    other->setFocus();
    camera.shoot(&window, QStringLiteral("left"));
}

// The same tip at the bottom right corner of the screen: it turns to the left of the editor and
// above it, and stays on the screen.
GALLERY_SHOT(dateEditorAtScreenEdge)
{
    // Without a frame the window's geometry is its whole outline, so it can sit exactly in the
    // corner.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch();
    auto* editor = new DateTimeEditor;
    editor->setText(QStringLiteral("2023"));
    editor->setFixedWidth(110);
    layout->addWidget(editor, 0, Qt::AlignRight);
    QRect const screen = window.screen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle, hence 419 for a width of 420: on a
    // screen ending at column 1919 the window covers 1500 to 1919. The height works the same way
    // with 159 and 160.
    window.setGeometry(screen.right() - 419, screen.bottom() - 159, 420, 160);
    showActive(window);
    editor->setFocus();
    editor->setCursorPosition(2);
    camera.shoot(&window);
}
