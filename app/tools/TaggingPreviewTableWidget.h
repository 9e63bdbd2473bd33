#pragma once

#include <QtWidgets/QGroupBox>

class ExtTableWidget;
class QCheckBox;
class QRadioButton;

// The table of a tagging preview with its choices: updated or original values, and whether the
// cells that change are highlighted. Its owner fills the table.
class TaggingPreviewTableWidget : public QGroupBox
{
    Q_OBJECT

public:
    explicit TaggingPreviewTableWidget(QWidget* parent = nullptr);

    QRadioButton* showUpdatedButton = nullptr;
    QRadioButton* showOriginalButton = nullptr;
    QCheckBox* highlightButton = nullptr;
    ExtTableWidget* table = nullptr;

signals:
    void previewChanged();

private:
    static constexpr unsigned int previewId = 0x1c38b2fb;
    static constexpr unsigned int showUpdatedTagsId = 0xcbe91a78;
    static constexpr unsigned int showOriginalTagsId = 0x011a4fe4;
    static constexpr unsigned int highlightChangesId = 0xd1f6377b;
};
