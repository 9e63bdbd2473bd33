/*
 * Puts a destination folder row on top of the simple and the advanced editor and keeps one path,
 * _rootPath, in step with the widgets that show it. Typing and browsing store the path with "/"
 * separators, refresh the line edits and emit patternChanged, while setRootPath stores it
 * silently. Only one of the two widget lists is ever filled, depending on _editableRoot, so loops
 * over the other one do nothing.
 */
#include "app/tools/FolderPatternEditorWidget.h"

#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/SimplePatternEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtLineEdit.h"

#include <QtCore/QDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

FolderPatternEditorWidget::FolderPatternEditorWidget(bool editableRoot, QWidget* parent)
    : CombinedPatternEditorWidget(true, parent)
    , _editableRoot(editableRoot)
{
    QList<PatternEditorWidget*> const editors{simpleEditor(), advancedEditor()};
    for (PatternEditorWidget* editor : editors) {
        editor->setIndentationStep(14);
        editor->setRowIcon(IconProvider::icon("folder"));
        editor->updateGui();
    }
    // The destination row has to come before the first pattern row, because a line's indentation
    // is its position times the step: the destination sits at 0, the first level at 14, the next
    // at 28 pixels.
    for (PatternEditorWidget* editor : editors)
        createRootPathWidgetRow(editor);
    for (PatternEditorWidget* editor : editors)
        editor->addRow();
}

void FolderPatternEditorWidget::createRootPathWidgetRow(PatternEditorWidget* editor)
{
    if (_editableRoot) {
        auto* lineEdit = new ExtLineEdit(editor);
        lineEdit->setText(QDir::toNativeSeparators(_rootPath));
        lineEdit->setPlaceholderText(UiString(enterDestinationFolderId).toString(true));
        connect(lineEdit, &QLineEdit::textEdited, this, &FolderPatternEditorWidget::onLineEditTextEdited);
        _rootLineEdits.append(lineEdit);
        auto* button = new QToolButton(editor);
        button->setIcon(IconProvider::icon("open"));
        button->setToolTip(UiString(browseId).toString(true));
        connect(button, &QToolButton::clicked, this, &FolderPatternEditorWidget::onBrowseButtonClicked);
        editor->addWidgetRow(lineEdit, {button});
    } else {
        auto* label = new QLabel(QDir::toNativeSeparators(_rootPath), editor);
        _rootLabels.append(label);
        editor->addWidgetRow(label, {});
    }
}

void FolderPatternEditorWidget::onLineEditTextEdited(QString const& text)
{
    _rootPath = text;
    _rootPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (ExtLineEdit* lineEdit : _rootLineEdits) {
        // The field being typed in already holds the text and is skipped, which leaves its cursor
        // alone. setText does not emit textEdited, so updating the other field does not call this
        // slot again.
        if (lineEdit->text() != text)
            lineEdit->setText(text);
    }
    emit patternChanged();
}

void FolderPatternEditorWidget::onBrowseButtonClicked()
{
    QString path = IUserPrompt::instance()->existingDirectory(this, QString(), _rootPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty result keeps the current folder and emits nothing.
    if (path.isEmpty())
        return;
    _rootPath = path;
    for (ExtLineEdit* lineEdit : _rootLineEdits)
        lineEdit->setText(QDir::toNativeSeparators(_rootPath));
    emit patternChanged();
}

void FolderPatternEditorWidget::setRootPath(QString const& path)
{
    _rootPath = path;
    for (QLabel* label : _rootLabels)
        label->setText(QDir::toNativeSeparators(path));
    for (ExtLineEdit* lineEdit : _rootLineEdits)
        lineEdit->setText(QDir::toNativeSeparators(path));
}
