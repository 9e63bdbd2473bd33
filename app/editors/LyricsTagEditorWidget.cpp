/*
 * Edits one lyrics text, at value position 0, for all selected files, with actions to load it from
 * a text file and save it to one. Setup remembers the text as the widget shows it, and the text is
 * written only if it differs from that or an edit or opened file forces it. Description and
 * language are tracked apart from the text: the loaded values only prefill the dialog, while the
 * accepted ones are kept separately and written to the items. An invalid accepted value means that
 * this detail stays as it is in each file.
 */
#include "app/editors/LyricsTagEditorWidget.h"

#include "app/editors/TagEditorDetailsDialog.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelDataType.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/IUserPrompt.h"
#include "quillkit/model/RecordTagItems.h"

#include <QtCore/QDir>
#include <QtWidgets/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolBar>

namespace {

unsigned int const openId = 0x39a65eae;
unsigned int const openLyricsFileId = 0x0b779f6c;
unsigned int const saveAsFileId = 0x558eeaef;
unsigned int const saveLyricsId = 0xb0494e66;
unsigned int const lyricsEditId = 0x2495e06b;
unsigned int const lyricsUndoEditId = 0x0458e600;
unsigned int const lyricsPropertiesId = 0x7952b989;
unsigned int const textFilesId = 0x68efbda6;
unsigned int const discardQuestionId = 0xa04c15c5;
unsigned int const addLyricsId = 0x182fa37f;

QString filter()
{
    // Follows the filter format of Qt file dialogs, a label with the pattern in parentheses.
    return UiString(textFilesId).toString(true) + QStringLiteral(" (*.txt)");
}

} // namespace

LyricsTagEditorWidget::LyricsTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent)
    : UniformTagEditorWidget(itemType, editorType, parent)
    , _openAction(new QAction(IconProvider::icon("open"), UiString(openId).toString(true), this))
    , _saveAction(new QAction(IconProvider::icon("save"), UiString(saveAsFileId).toString(true), this))
    , _editAction(new QAction(IconProvider::icon("edit"), UiString(lyricsEditId).toString(true), this))
    , _undoAction(new QAction(IconProvider::icon("undo"), UiString(lyricsUndoEditId).toString(true), this))
    , _propertiesAction(new QAction(IconProvider::icon("list"), UiString(lyricsPropertiesId).toString(true), this))
    , _textEdit(new QPlainTextEdit)
{
    _openAction->setWhatsThis(UiString(openLyricsFileId).toString(true));
    _saveAction->setWhatsThis(UiString(saveLyricsId).toString(true));
    // A main window used as a plain child widget, because it can host a tool bar above the text.
    // It also takes ownership of the text field, which was created without a parent.
    auto* window = new QMainWindow(this, Qt::Widget);
    // Otherwise a right click would bring up the main window's own menu, with which the tool bar
    // can be hidden.
    window->setContextMenuPolicy(Qt::NoContextMenu);
    auto* toolBar = new QToolBar(window);
    toolBar->setIconSize(IconProvider::defaultIconSize());
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->addAction(_openAction);
    toolBar->addAction(_saveAction);
    toolBar->addSeparator();
    toolBar->addAction(_editAction);
    toolBar->addAction(_undoAction);
    toolBar->addAction(_propertiesAction);
    window->addToolBar(toolBar);
    window->setCentralWidget(_textEdit);
    _layout->addWidget(window, 0, 0);
    setFocusProxy(_textEdit);
    connect(_openAction, &QAction::triggered, this, &LyricsTagEditorWidget::onOpen);
    connect(_saveAction, &QAction::triggered, this, &LyricsTagEditorWidget::onSave);
    connect(_editAction, &QAction::triggered, this, &LyricsTagEditorWidget::onEdit);
    connect(_undoAction, &QAction::triggered, this, &LyricsTagEditorWidget::onUndo);
    connect(_propertiesAction, &QAction::triggered, this, &LyricsTagEditorWidget::onEditDetails);
    connect(_textEdit, &QPlainTextEdit::textChanged, this, &LyricsTagEditorWidget::updateActions);
}

void LyricsTagEditorWidget::setupEditor()
{
    UniformTagEditorWidget::setupEditor();
    // Position 0 must exist, as the code below and the actions ask for its state.
    if (_values.indexCount() == 0)
        UniformTagEditorWidget::insertTagItemIndex(nullptr, 0);
    // Remembered from loading, since undo makes sense only for texts that differed at that time.
    _wasUniform = isUniform(0);
    _lyricsCount = 0;
    _forced = false;
    _newDescription = QVariant();
    _newLanguage = QVariant();
    QList<QVariant> descriptions;
    QList<QVariant> languages;
    for (AudioFile const* file : selection().audioFiles()) {
        auto const* lyrics = dynamic_cast<LyricsTagItem const*>(tagItem(file, 0));
        // Files without lyrics take no part in comparing the details and are not counted for the
        // dialog.
        if (!lyrics)
            continue;
        descriptions.append(lyrics->description);
        languages.append(LocaleUtil::languageToCode(lyrics->language, LocaleUtil::Iso639Part2T));
        ++_lyricsCount;
    }
    QVariant const description = VariantUtil::uniformize(descriptions);
    QVariant const language = VariantUtil::uniformize(languages);
    // The no-value marker becomes an empty string, which the dialog shows as nothing set.
    _description = VariantUtil::isNoValueMarker(description) ? QVariant(QString()) : description;
    _language = VariantUtil::isNoValueMarker(language) ? QVariant(QString()) : language;
    // Blocked so that updateActions does not run on a half-prepared state; it is called once at
    // the end instead.
    _textEdit->blockSignals(true);
    setWidgetUniformState(_textEdit, isUniform(0));
    if (isUniform(0) && !selection().isEmpty()) {
        QList<AudioFile const*> const files = selection().audioFiles();
        TagItem const* first = files.isEmpty() ? nullptr : tagItem(files.first(), 0);
        if (first)
            _textEdit->setPlainText(first->toString(QString()));
    }
    _textEdit->blockSignals(false);
    // Read back from the widget because it normalizes line breaks. A tag text "a\r\nb" comes back
    // as "a\nb", and comparing with the tag's own text would report an edit nobody made.
    _shownText = _textEdit->toPlainText();
    updateActions();
}

bool LyricsTagEditorWidget::textChanged() const
{
    // Compares contents, so typing something and deleting it again counts as no change.
    return _forced || _textEdit->toPlainText() != _shownText;
}

bool LyricsTagEditorWidget::mustBeUpdated(AudioFile const*, int index) const
{
    // The text needs one shared state to be written, but a new description or language goes to the
    // files even while their texts differ.
    return (isUniform(index) && textChanged()) || _newDescription.isValid() || _newLanguage.isValid();
}

bool LyricsTagEditorWidget::isEmptyData(AudioFile const* file, int index) const
{
    // Text made only of white space counts as empty.
    if (isUniform(index) && textChanged())
        return _textEdit->toPlainText().trimmed().isEmpty();
    // New details alone do not make a file without lyrics count as having a value.
    return tagItem(file, index) == nullptr;
}

void LyricsTagEditorWidget::updateTagItem(TagItem* item, AudioFile const*, int index) const
{
    auto* lyrics = dynamic_cast<LyricsTagItem*>(item);
    // An item of another type still gets the text; the details need a lyrics item.
    if (isUniform(index) && textChanged())
        item->setValue(_textEdit->toPlainText());
    if (!lyrics)
        return;
    if (_newDescription.isValid())
        lyrics->description = _newDescription.toString();
    if (_newLanguage.isValid())
        lyrics->language = LocaleUtil::codeToLanguage(_newLanguage.toString());
}

void LyricsTagEditorWidget::updateActions()
{
    // The state queries below need position 0, and the text field can signal a change before setup
    // has created it.
    if (_values.indexCount() == 0)
        return;
    bool const uniform = isUniform(0);
    bool const text = !_textEdit->toPlainText().trimmed().isEmpty();
    _openAction->setEnabled(true);
    _saveAction->setEnabled(uniform && text);
    _editAction->setVisible(!uniform);
    // Undo is offered only where the loaded texts differed and the user has since begun a shared
    // one.
    _undoAction->setVisible(uniform && !_wasUniform);
    _propertiesAction->setEnabled(text || !uniform);
}

void LyricsTagEditorWidget::flipIsUniform(int index)
{
    UniformTagEditorWidget::flipIsUniform(index);
    if (index != 0)
        return;
    _textEdit->blockSignals(true);
    setWidgetUniformState(_textEdit, isUniform(0));
    _textEdit->blockSignals(false);
    // After edit, the text is written to all files, whatever it is; after undo, each file keeps
    // its own. The actions are refreshed by hand because the signals were blocked.
    _forced = isUniform(0);
    updateActions();
}

void LyricsTagEditorWidget::onEdit()
{
    if (isUniform(0))
        return;
    flipIsUniform(0);
    _textEdit->setFocus(Qt::OtherFocusReason);
}

void LyricsTagEditorWidget::onUndo()
{
    if (isUniform(0) && !_wasUniform)
        flipIsUniform(0);
}

void LyricsTagEditorWidget::onOpen()
{
    // Asks first when differing texts or a text that is not blank would be replaced.
    if (!isUniform(0) || !_textEdit->toPlainText().trimmed().isEmpty()) {
        QMessageBox::StandardButton const answer = IUserPrompt::instance()->message(
            this, QMessageBox::Question, window()->windowTitle(), UiString(discardQuestionId).toString(false),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
    }
    QString path = IUserPrompt::instance()->openFileName(this, UiString(openLyricsFileId).toString(true),
                                                         uniformFolderPath(), filter(), nullptr);
    path = QDir::fromNativeSeparators(path);
    // The path is empty when the user cancels the file dialog.
    if (path.isEmpty())
        return;
    BufferedLogger logger;
    QString text;
    try {
        // Read into a local variable, so a failed read leaves the shown text and the state
        // untouched.
        text = FileStream::readTextFile_E(path, nullptr);
    } catch (Exception const&) {
        LogMessageDialog::showDialog(&logger, this);
        return;
    }
    // Switched to a shared text before the new one is set, so that the change signal refreshes the
    // actions in the right state.
    if (!isUniform(0))
        flipIsUniform(0);
    // Needed also when the texts were shared already: the opened text is written even if it equals
    // the shown one.
    _forced = true;
    _textEdit->setPlainText(text);
    _description = QVariant(QString());
    // Set before the signal below, so the label is in place when listeners handle the change.
    _values.setDescription(UiString(addLyricsId).arg(toUiString(selection().audioFiles())).toString(false));
    emit editingFinished(this);
}

void LyricsTagEditorWidget::onSave()
{
    if (!isUniform(0))
        return;
    QString path = IUserPrompt::instance()->saveFileName(this, UiString(saveLyricsId).toString(true),
                                                         uniformFolderPath(), filter(), nullptr);
    path = QDir::fromNativeSeparators(path);
    if (path.isEmpty())
        return;
    QString text = _textEdit->toPlainText();
    // Reduces all breaks to "\n" first, so that existing "\r\n" pairs do not turn into "\r\r\n".
    // The text "a\r\nb\nc" is saved as "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    BufferedLogger logger;
    try {
        // The three leading bytes are the UTF-8 byte order mark, which lets readers recognize the
        // encoding.
        FileStream::writeFile_E(path, QByteArray("\xef\xbb\xbf") + text.toUtf8());
    } catch (Exception const&) {
        LogMessageDialog::showDialog(&logger, this);
    }
}

void LyricsTagEditorWidget::onEditDetails()
{
    // Values accepted earlier come before the loaded ones, so reopening the dialog shows what was
    // last entered.
    TagEditorDetails const details{{TagEditorDetail::Description, _newDescription.isValid() ? _newDescription : _description},
                                   {TagEditorDetail::Language, _newLanguage.isValid() ? _newLanguage : _language}};
    int const files = selection().audioFiles().size();
    // A shared text concerns all files, differing texts only the files that have lyrics.
    int const count = isUniform(0) ? files : _lyricsCount;
    auto* dialog = new TagEditorDetailsDialog(details, _tagItemType, count, files, this);
    if (IUserPrompt::instance()->exec(dialog) == QDialog::Accepted) {
        TagEditorDetails const result = dialog->details();
        // A detail missing from the result gives an invalid value here, which mustBeUpdated and
        // updateTagItem take as not set.
        _newDescription = result.value(TagEditorDetail::Description);
        _newLanguage = result.value(TagEditorDetail::Language);
        delete dialog;
        emit editingFinished(this);
        return;
    }
    delete dialog;
}
