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

    void createPatternWidgets(QString const& description);
    NamingPattern pattern() const;
    void setPattern(NamingPattern const& pattern);
    InputStatus inputStatus() const override;

    QString rootPath() const { return _rootPath; }
    QCheckBox* subfolderCheckBox() const { return _subfolderCheckBox; }
    ExtLineEdit* subfolderEdit() const { return _subfolderEdit; }
    FolderPatternEditorWidget* folderPatternEditor() const { return _folderPatternEditor; }

    static constexpr unsigned int parentFolderInPathId = 0x5d2e8b71;

public slots:
    void updateGui();
    void onRootPathChanged(QString const& rootPath);

private:
    QString subfolderText() const;

    QString _rootPath;
    FilePatternEditorWidget* _filePatternEditor = nullptr;
    QCheckBox* _subfolderCheckBox = nullptr;
    ExtLineEdit* _subfolderEdit = nullptr;
    FolderPatternEditorWidget* _folderPatternEditor = nullptr;
};

class LibraryAlbumRenamingSettingsPage : public LibraryRenamingSettingsPage
{
    Q_OBJECT

public:
    LibraryAlbumRenamingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);
    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;
};

class LibraryCompilationRenamingSettingsPage : public LibraryRenamingSettingsPage
{
    Q_OBJECT

public:
    LibraryCompilationRenamingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);
    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;
};

class LibraryTracksRenamingSettingsPage : public LibraryRenamingSettingsPage
{
    Q_OBJECT

public:
    LibraryTracksRenamingSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);
    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;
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
    QCheckBox* _retagCheckBox = nullptr;
};
