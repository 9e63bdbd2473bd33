/*
 * Builds the search form and decides when its texts are enough for a lookup. The constructor makes
 * the grid first, since each input line places itself there and fills itself from the tags of the
 * wizard's files. Every later edit emits updateDialogGui, and inputStatus judges the three texts
 * by the wizard's lookup mode.
 */
#include "app/dbtagger/DbTaggerInputPage.h"

#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/AudioFile.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

DbTaggerInputPage::DbTaggerInputPage(DbTaggerWizard* wizard, QWidget* parent)
    : CommonDialogPage(parent)
    , wizard(wizard)
{
    gridLayout = new QGridLayout(this);
    unsigned int const intro = wizard->lookupMode == DbTaggerWizard::ArtworkLookup ? artworkIntroId : metadataIntroId;
    auto* introLabel = new QLabel(UiString(intro).toString(true), this);
    gridLayout->addWidget(introLabel, 1, 1, 1, 3, Qt::AlignTop | Qt::AlignHCenter);
    gridLayout->setRowMinimumHeight(1, 50);
    artistLineEdit = createInputLine(TagItemType::Artist, 2, IconProvider::icon("user"));
    albumLineEdit = createInputLine(TagItemType::Album, 3, IconProvider::icon("disc"));
    titleLineEdit = createInputLine(TagItemType::Title, 4, IconProvider::icon("music"));
    // The outer rows and columns hold nothing and share the spare space, which keeps the form
    // centred.
    gridLayout->setRowStretch(0, 1);
    gridLayout->setRowStretch(5, 1);
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setColumnStretch(4, 1);
}

QString DbTaggerInputPage::commonText(QList<AudioFile const*> const& files, TagItemType type)
{
    if (type == TagItemType::Title && files.size() >= 2)
        return QString();
    QStringList texts;
    for (AudioFile const* file : files) {
        AudioTag const* tag = file->tags().value(AudioTagType::All);
        // A file without this tag adds no text but still counts in files.size() below, so it makes
        // the threshold harder to reach.
        if (!tag)
            continue;
        TagItem const* item = tag->tagItem(type, 0);
        texts.append(item ? item->toString(QString()) : QString());
    }
    int count = 0;
    QString const text = StringUtil::frequentString(texts, &count);
    // With five files the threshold is 5 / 2 = 2, so a text found twice is taken and one found
    // once is not.
    return files.size() / 2 <= count ? text : QString();
}

ExtLineEdit* DbTaggerInputPage::createInputLine(TagItemType type, int row, QIcon const& icon)
{
    gridLayout->addWidget(LayoutUtil::iconLabel(icon, 32, this), row, 1);
    auto* label = new QLabel(toUiString(type).toString(true), this);
    gridLayout->addWidget(label, row, 2, Qt::AlignRight | Qt::AlignVCenter);
    auto* lineEdit = new ExtLineEdit(this);
    lineEdit->setMinimumWidth(250);
    gridLayout->addWidget(lineEdit, row, 3);
    lineEdit->setText(commonText(wizard->audioFiles, type));
    // Connected after the prefill, so filling the line emits nothing: inputStatus reads all three
    // line edits, and the later ones are still null while the first is made.
    connect(lineEdit, &QLineEdit::textChanged, this, &CommonDialogPage::updateDialogGui);
    return lineEdit;
}

CommonDialogPage::InputStatus DbTaggerInputPage::inputStatus() const
{
    InputStatus status;
    bool const artist = !artistLineEdit->text().trimmed().isEmpty();
    bool const album = !albumLineEdit->text().trimmed().isEmpty();
    bool const title = !titleLineEdit->text().trimmed().isEmpty();
    switch (wizard->lookupMode) {
    case DbTaggerWizard::MetadataLookup:
        status.acceptable = artist || album || title;
        break;
    case DbTaggerWizard::ArtworkLookup:
        // Covers need an artist plus one of the other two; a title alone is enough only for
        // metadata.
        status.acceptable = artist && (album || title);
        break;
    }
    return status;
}

void DbTaggerInputPage::updatePage(UpdateReason reason)
{
    if (reason == Next)
        artistLineEdit->setFocus(Qt::OtherFocusReason);
}
