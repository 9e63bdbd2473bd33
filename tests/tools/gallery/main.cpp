// The gallery: builds every window and dialog of the GUI library and the program, shows it as the
// program would and saves what the screen shows as PNG files, for people to look at. Run it under
// Xvfb (see run-gallery) in each screen size and language.
//
// gallery --out FOLDER [--lang en|de] [--program] [--only SHOT[,SHOT...]] [--list]
//
// --program photographs the real program instead: its main window over a folder of real files,
// its docks, tool dialogs and settings dialog, opened through its own commands.

#include "tests/tools/gallery/Gallery.h"

#include "basalkit/messages/UiString.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"
#include "facetkit/widgets/LogMessageWidget.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLibraryInfo>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtCore/QTranslator>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using ShotList = std::vector<std::pair<QString, std::function<void(GalleryCamera&)>>>;

// The list is a static local, built on the first call, so a registration that runs before main
// finds it ready whatever order the source files initialise in.
ShotList& shots()
{
    static ShotList registered;
    return registered;
}

// Kept apart from shots(), so one name may stand in both lists; main picks the whole list by the
// --program flag.
ShotList& programShots()
{
    static ShotList registered;
    return registered;
}

// Returns a reference to the pointer so that main can assign through it. It is set only while a
// shot runs, and it is how GalleryPrompt, which gets no camera passed in, finds the shot in
// progress.
GalleryCamera*& currentCamera()
{
    static GalleryCamera* camera = nullptr;
    return camera;
}

// Lets the event loop run for a while: layouts settle, delayed shows and timers fire.
void settle(int milliseconds)
{
    // processEvents returns as soon as nothing is pending, so the short sleep keeps the loop from
    // spinning while timers are still due.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Answers the program's modal questions; dialogs run through it are handed to the shot.
class GalleryPrompt : public IUserPrompt
{
public:
    // Builds a real message box and sends it through exec(), so a shot's execHandler sees it like
    // any other dialog. The handler's result is dropped: the caller gets NoButton whatever the box
    // offered.
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, QString const& title,
                                        QString const& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton) override
    {
        QMessageBox box(icon, title, text, buttons, parent);
        exec(&box);
        return QMessageBox::NoButton;
    }

    // Never enters a modal loop, so no question can block the run. A shot's execHandler takes over
    // completely, picture and result; without one the dialog is photographed and accepted; between
    // shots it is accepted unseen.
    int exec(QDialog* dialog) override
    {
        GalleryCamera* camera = currentCamera();
        if (camera && camera->execHandler)
            return camera->execHandler(dialog);
        if (camera)
            camera->shoot(dialog);
        return QDialog::Accepted;
    }

    // An empty name is also what Qt's file dialogs return when cancelled, so callers take their
    // cancel path.
    QString openFileName(QWidget*, QString const&, QString const&, QString const&, QString*) override { return {}; }
    QStringList openFileNames(QWidget*, QString const&, QString const&, QString const&, QString*) override
    {
        return {};
    }
    QString saveFileName(QWidget*, QString const&, QString const&, QString const&, QString*) override { return {}; }
    // The one file question a shot can answer: it sets folderAnswer on its camera before it
    // triggers the command.
    QString existingDirectory(QWidget*, QString const&, QString const&) override
    {
        GalleryCamera* camera = currentCamera();
        return camera ? camera->folderAnswer : QString();
    }
};

} // namespace

// The constant result lets a call initialise a variable, which is how registration can happen
// before main. Names aren't checked for duplicates: both shots would run, and the later pictures
// would replace those of the same file name.
bool registerGalleryShot(char const* name, std::function<void(GalleryCamera&)> shot)
{
    shots().emplace_back(QString::fromLatin1(name), std::move(shot));
    return true;
}

bool registerProgramShot(char const* name, std::function<void(GalleryCamera&)> shot)
{
    programShots().emplace_back(QString::fromLatin1(name), std::move(shot));
    return true;
}

// Only installs the handler; pictures come when a dialog later runs through the prompt. The
// handler outlives this call, so it holds the suffix by value, and it replaces any handler set
// before. The suffix "error" gives "<shot>-error.png" and "<shot>-error-details.png", an empty one
// "<shot>.png" and "<shot>-details.png".
void GalleryCamera::shootLogBoxesWithDetails(QString const& suffix)
{
    execHandler = [this, suffix](QDialog* dialog) {
        shoot(dialog, suffix);
        // Qt gives the text label of a QMessageBox this object name. Emitting its signal stands
        // for a click on the link in the text; a dialog without the label is just photographed
        // twice.
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            emit label->linkActivated(LogMessageWidget::toggleShowTableLink);
        shoot(dialog, suffix.isEmpty() ? QStringLiteral("details") : suffix + QStringLiteral("-details"));
        return int(QDialog::Accepted);
    };
}

// Grabs the screen rather than rendering the widget, so the window frame, and whatever covers the
// window, is in the picture. A child widget stands for its top-level window.
void GalleryCamera::shoot(QWidget* window, QString const& suffix)
{
    window = window->window();
    if (!window->isVisible())
        window->show();
    QElapsedTimer clock;
    clock.start();
    // The native handle may not exist until the window is shown. After three seconds the picture
    // is taken anyway, so a window that is never exposed can't hang the run.
    while ((!window->windowHandle() || !window->windowHandle()->isExposed()) && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle(300);
    QScreen* screen = window->screen();
    QRect const screenRect = screen->geometry();
    QRect const frame = window->frameGeometry();
    // Only the part on the screen can be grabbed: a frame 300 wide at x = 900 on a screen 1024
    // wide gives a picture 124 wide. The printed line still reports the full frame.
    QRect const visible = frame.intersected(screenRect);
    QPixmap const picture = screen->grabWindow(0, visible.x(), visible.y(), visible.width(), visible.height());
    QString const name = suffix.isEmpty() ? _shot : _shot + QLatin1Char('-') + suffix;
    QString const file = QDir(_outputFolder).filePath(name + QStringLiteral(".png"));
    // A picture that can't be saved is reported and left out of _written, and the run goes on.
    if (!picture.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return;
    }
    QString line = QStringLiteral("%1: %2x%3 at %4,%5").arg(name).arg(frame.width()).arg(frame.height())
                       .arg(frame.x()).arg(frame.y());
    // The available area leaves out panels and docks, so a window can be complete in the picture
    // and still get this note.
    if (!screen->availableGeometry().contains(frame))
        line += QStringLiteral("  (beyond the available screen area %1x%2)")
                    .arg(screen->availableGeometry().width())
                    .arg(screen->availableGeometry().height());
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    if (_written)
        *_written << file;
}

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it global.
static void initResourceTrees()
{
    // Resources compiled into a static library are not registered by themselves; without these
    // calls paths such as ":/icons" could stay empty.
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(facetkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(brindletune_app);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindletune"));
    QStringList const args = QCoreApplication::arguments();
    QString output = QDir::currentPath();
    QString language = QStringLiteral("en");
    QStringList only;
    bool program = false;
    for (int i = 1; i < args.size(); ++i) {
        // An option that lacks its value fails this bounds check, falls through the whole chain
        // and ends in the usage message with exit code 2.
        if (args.at(i) == QLatin1String("--out") && i + 1 < args.size())
            output = args.at(++i);
        else if (args.at(i) == QLatin1String("--lang") && i + 1 < args.size())
            language = args.at(++i);
        else if (args.at(i) == QLatin1String("--only") && i + 1 < args.size())
            only = args.at(++i).split(QLatin1Char(','));
        else if (args.at(i) == QLatin1String("--program"))
            program = true;
        else if (args.at(i) == QLatin1String("--list")) {
            // Acts at once, so --program counts only when it comes before --list.
            for (auto const& shot : program ? programShots() : shots())
                std::printf("%s\n", qPrintable(shot.first));
            return 0;
        } else {
            std::fprintf(stderr, "usage: gallery --out FOLDER [--lang en|de] [--program] [--only SHOT,...] [--list]\n");
            return 2;
        }
    }
    QDir().mkpath(output);

    initResourceTrees();
    IconProvider::_iconRootPaths.append(QStringLiteral(":/icons"));
    StyleIcons::install();
    GalleryPrompt prompt;
    // The prompt lives on main's stack, so each later return uninstalls it first.
    IUserPrompt::install(&prompt);
    // Declared out here because installTranslator does not take ownership: the translator must
    // outlive the shots.
    QTranslator qtTranslator;
    if (program) {
        if (!startProgram(language)) {
            IUserPrompt::install(nullptr);
            return 1;
        }
    } else {
        {
            // The gallery never reads or writes the user's settings.
            QMutexLocker lock(&Settings::_mutex);
            // All three replacements happen under one lock, so a thread that takes the mutex meets
            // either the old state or the new one, never a mixture.
            Settings::_cache.clear();
            Settings::defaultSettings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"),
                                                                  QStringLiteral("UTF-8"));
            Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"),
                                                           QStringLiteral("UTF-8"));
        }
        // Any language other than "de" gets the English locale, although the camera is still told
        // the name as typed.
        QLocale const locale = language == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                                               : QLocale(QLocale::English, QLocale::UnitedStates);
        QLocale::setDefault(locale);
        // Qt's own texts are English in the source and need no catalogue. If the German one can't
        // be loaded, they stay English and the run goes on.
        if (locale.language() != QLocale::English
            && qtTranslator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTranslator);
        try {
            UiString::createTranslations_E(locale, QLocale(QLocale::English, QLocale::UnitedStates));
        } catch (Exception const& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            IUserPrompt::install(nullptr);
            return 1;
        }
    }

    QStringList written;
    for (auto const& [name, shot] : program ? programShots() : shots()) {
        // A name in --only that matches no shot is passed over without a message.
        if (!only.isEmpty() && !only.contains(name))
            continue;
        // A new camera for each shot, so an execHandler or folderAnswer can't leak into the next
        // one.
        GalleryCamera camera;
        // The program's pictures beside the gallery's in one folder: "program-<shot>".
        camera._shot = program ? QStringLiteral("program-") + name : name;
        camera._language = language;
        camera._outputFolder = output;
        camera._written = &written;
        currentCamera() = &camera;
        shot(camera);
        // The camera dies at the end of this round, so the pointer is cleared before settle()
        // delivers leftover events; a dialog opened by one of those is accepted without a picture.
        currentCamera() = nullptr;
        settle(50);
    }
    IUserPrompt::install(nullptr);
    std::printf("%d pictures in %s\n", int(written.size()), qPrintable(output));
    return 0;
}
