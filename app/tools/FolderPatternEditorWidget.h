#pragma once

#include "app/tools/CombinedPatternEditorWidget.h"

#include <QtCore/QList>

class ExtLineEdit;
class PatternEditorWidget;
class QLabel;

// The combined editor of folder levels below a destination folder: the destination row first,
// then one row per level, each indented one step further. The destination is editable (a line
// edit with a browse button) or shown read-only.
class FolderPatternEditorWidget : public CombinedPatternEditorWidget
{
    Q_OBJECT

public:
    FolderPatternEditorWidget(bool editableRoot, QWidget* parent = nullptr);

    // The destination folder, with "/" separators after user input.
    QString const& rootPath() const { return _rootPath; }
    // Stores the path as it is and shows it with native separators; emits nothing.
    void setRootPath(QString const& path);

    QList<ExtLineEdit*> const& rootLineEdits() const { return _rootLineEdits; }
    QList<QLabel*> const& rootLabels() const { return _rootLabels; }

public slots:
    void onLineEditTextEdited(QString const& text);
    void onBrowseButtonClicked();

private:
    void createRootPathWidgetRow(PatternEditorWidget* editor);

    bool _editableRoot = true;
    QList<QLabel*> _rootLabels;
    QList<ExtLineEdit*> _rootLineEdits;
    QString _rootPath;

    static constexpr unsigned int enterDestinationFolderId = 0x02cd3d48;
    static constexpr unsigned int browseId = 0xaa03fdcf;
};
