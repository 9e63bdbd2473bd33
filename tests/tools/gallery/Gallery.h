#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class CodedImage;
class QColor;
class QDialog;
class QSize;
class QWidget;

// Takes the pictures of one shot. A shot builds a window, lets the camera photograph it and may
// change it and photograph it again. Modal dialogs that the code under test runs through the
// prompt interface are given to execHandler (by default: photographed and accepted).
class GalleryCamera
{
public:
    // Shows the window (when it is not shown yet), lets it settle, and saves
    // "<shot>[-<suffix>].png" into the output folder: the window as it appears on the screen.
    void shoot(QWidget* window, QString const& suffix = QString());

    // "en" or "de".
    QString language() const { return _language; }

    // Runs a dialog given to the prompt's exec(); returns its result code.
    std::function<int(QDialog*)> execHandler;
    // Sets execHandler to photograph a log message box as it opens ("<shot>[-<suffix>]"), then with
    // its table of details shown ("...-details"), and to accept it.
    void shootLogBoxesWithDetails(QString const& suffix = QString());
    // The prompt's answer to a folder dialog.
    QString folderAnswer;

    // Set by the gallery.
    QString _shot;
    QString _language;
    QString _outputFolder;
    QStringList* _written = nullptr;
};

// A cover of the size for the shots: a gradient from top to bottom with the title, encoded in the
// format.
CodedImage coverImage(QSize const& size, QColor const& top, QColor const& bottom, QString const& title,
                      char const* format = "JPEG");

// Registers a shot; used through GALLERY_SHOT.
bool registerGalleryShot(char const* name, std::function<void(GalleryCamera&)> shot);

// Registers a shot of the program mode (gallery --program); used through PROGRAM_SHOT.
bool registerProgramShot(char const* name, std::function<void(GalleryCamera&)> shot);

// The program mode: the program's own start-up (its settings in a home folder of its own, with the
// "locale" setting "en" or "de", its translations, font and style sheet) and its main window, shown
// over the whole screen. False when start-up failed. The window lives until the gallery ends; the
// program shots run on it one after another, in the order of their definitions.
bool startProgram(QString const& language);

// Defines a shot: GALLERY_SHOT(name) { build a window; camera.shoot(window); }
#define GALLERY_SHOT(name)                                                                         \
    static void galleryShot_##name(GalleryCamera& camera);                                         \
    static bool const galleryShotRegistered_##name = registerGalleryShot(#name, galleryShot_##name); \
    static void galleryShot_##name(GalleryCamera& camera)

// Defines a shot of the program mode: PROGRAM_SHOT(name) { drive the running main window; camera.shoot(...); }
#define PROGRAM_SHOT(name)                                                                         \
    static void programShot_##name(GalleryCamera& camera);                                         \
    static bool const programShotRegistered_##name = registerProgramShot(#name, programShot_##name); \
    static void programShot_##name(GalleryCamera& camera)
