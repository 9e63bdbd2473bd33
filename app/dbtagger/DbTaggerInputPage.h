#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"
#include "quillkit/model/TagItemType.h"

class AudioFile;
class DbTaggerWizard;
class ExtLineEdit;
class QGridLayout;
class QIcon;

// The search form of the database tagger: artist, album and title, filled in advance from the
// tags of the wizard's files.
class DbTaggerInputPage : public CommonDialogPage
{
    Q_OBJECT

public:
    DbTaggerInputPage(DbTaggerWizard* wizard, QWidget* parent = nullptr);

    InputStatus inputStatus() const override;
    void updatePage(UpdateReason reason) override;

    // Adds a labelled line for the type in the row and fills it with the text most of the files
    // share: at least half of them (by integer division); a title only for a single file.
    ExtLineEdit* createInputLine(TagItemType type, int row, QIcon const& icon);
    // The prefill of a line for the type over the files.
    static QString commonText(QList<AudioFile const*> const& files, TagItemType type);

    DbTaggerWizard* wizard = nullptr;
    QGridLayout* gridLayout = nullptr;
    ExtLineEdit* artistLineEdit = nullptr;
    ExtLineEdit* albumLineEdit = nullptr;
    ExtLineEdit* titleLineEdit = nullptr;

    inline static unsigned int const metadataIntroId = 0xd6df811d;
    inline static unsigned int const artworkIntroId = 0x33f834aa;
};
