/*
 * Prepares both modes of the combined editor alike, the simple one first: rows get the audio file
 * icon, the editor is refreshed, and only then is its row added.
 */
#include "app/tools/FilePatternEditorWidget.h"

#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/SimplePatternEditorWidget.h"
#include "facetkit/util/IconProvider.h"

FilePatternEditorWidget::FilePatternEditorWidget(QWidget* parent)
    : CombinedPatternEditorWidget(false, parent)
{
    for (PatternEditorWidget* editor : {static_cast<PatternEditorWidget*>(simpleEditor()),
                                        static_cast<PatternEditorWidget*>(advancedEditor())}) {
        editor->setRowIcon(IconProvider::icon("audioFile"));
        editor->updateGui();
        editor->addRow();
    }
}
