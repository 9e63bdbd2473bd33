/*
 * Declares the settings pages for a library's three naming patterns and for re-tagging. A common
 * base holds the widgets and converts between them and a NamingPattern, and three thin subclasses
 * bind it to one pattern of the library each. Changes of the root path come in through a slot and
 * reach the folder editor. The unsigned constants are ids of interface texts, resolved when a page
 * is built or checked.
 */
#pragma once

#include "app/library/pages/LibraryEditorDialogPage.h"
#include "app/script/NamingPattern.h"

class ExtLineEdit;
class FilePatternEditorWidget;
class FolderPatternEditorWidget;
class QCheckBox;

// The page of one of a library's three naming patterns: the file name, an optional subfolder
// below the root and the folder levels below it.
class LibraryRenamingSettingsPage : public LibraryEditorDialogPage
{
    Q_OBJECT

public:
    LibraryRenamingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);

    // For the subclasses' createEditorWidgets; setPattern uses the widgets without testing them.
    void createPatternWidgets(QString const& description);
    // Returns what the widgets hold, valid or not; inputStatus is the one that judges it.
    NamingPattern pattern() const;
    void setPattern(NamingPattern const& pattern);
    // Computed anew from the widgets on each call, so it needs no reset after an edit.
    InputStatus inputStatus() const override;

    QString rootPath() const { return _rootPath; }
    // The three widget getters return null until createPatternWidgets has run.
    QCheckBox* subfolderCheckBox() const { return _subfolderCheckBox; }
    ExtLineEdit* subfolderEdit() const { return _subfolderEdit; }
    FolderPatternEditorWidget* folderPatternEditor() const { return _folderPatternEditor; }

    // The one public text id here, so other code can recognise the message for a subfolder path
    // with a ".." part.
    static constexpr unsigned int parentFolderInPathId = 0x5d2e8b71;

public slots:
    // Also serves as handler for the subfolder box and edit. It has no effect until the page is
    // loaded.
    void updateGui();
    void onRootPathChanged(QString const& rootPath);

private:
    QString subfolderText() const;

    // Taken from the library at construction and then replaced by onRootPathChanged; it is not
    // written back to the library from this class.
    QString _rootPath;
    // The four widgets are created together in createPatternWidgets, so a null test of one stands
    // for all of them.
    FilePatternEditorWidget* _filePatternEditor = nullptr;
    QCheckBox* _subfolderCheckBox = nullptr;
    ExtLineEdit* _subfolderEdit = nullptr;
    FolderPatternEditorWidget* _folderPatternEditor = nullptr;

    static constexpr unsigned int informationId = 0xaa5c3f5d;
    static constexpr unsigned int fileNamesId = 0x43a46c25;
    static constexpr unsigned int fileNamesDescriptionId = 0x8e358aa4;
    static constexpr unsigned int subfolderId = 0x19df588f;
    static constexpr unsigned int folderNamesId = 0x27aee9df;
    static constexpr unsigned int folderNamesDescriptionId = 0x1248b63e;
    static constexpr unsigned int emptyFilePatternId = 0x9a72a9a0;
    // Used when the subfolder box is ticked but its path is empty; the next id is for an absolute
    // path.
    static constexpr unsigned int enterPathId = 0xe7cca2ee;
    static constexpr unsigned int pathNotRelativeId = 0x3a4adc90;
};

// Binds the base page to the library's singleArtistAlbumsPattern.
class LibraryAlbumRenamingSettingsPage : public LibraryRenamingSettingsPage
{
    Q_OBJECT

public:
    LibraryAlbumRenamingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);
    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;

private:
    static constexpr unsigned int titleId = 0x3affbe56;
    static constexpr unsigned int patternsHintId = 0x146d0f1b;
};

// Binds the base page to the library's variousArtistAlbumsPattern.
class LibraryCompilationRenamingSettingsPage : public LibraryRenamingSettingsPage
{
    Q_OBJECT

public:
    LibraryCompilationRenamingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);
    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;

private:
    static constexpr unsigned int titleId = 0x1c12fc55;
    static constexpr unsigned int patternsHintId = 0xd4283b4a;
};

// Binds the base page to the library's nonAlbumTracksPattern.
class LibraryTracksRenamingSettingsPage : public LibraryRenamingSettingsPage
{
    Q_OBJECT

public:
    LibraryTracksRenamingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);
    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;

private:
    static constexpr unsigned int titleId = 0x2e975b15;
    static constexpr unsigned int patternsHintId = 0x50c74a0b;
};

// Whether added files are re-tagged.
class LibraryTaggingSettingsPage : public LibraryEditorDialogPage
{
    Q_OBJECT

public:
    LibraryTaggingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);
    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;
    InputStatus inputStatus() const override;

    QCheckBox* retagCheckBox() const { return _retagCheckBox; }

private:
    // Null until createEditorWidgets; reading and writing the settings need it.
    QCheckBox* _retagCheckBox = nullptr;

    static constexpr unsigned int updateTagsId = 0xc8828bc0;
    static constexpr unsigned int updateTagsDescriptionId = 0xd33e69e6;
    static constexpr unsigned int settingsHintId = 0x10d59dd2;
};
