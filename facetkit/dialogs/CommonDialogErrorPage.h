#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"

class BufferedLogger;
class LogMessageWidget;

// A page that shows the newest error or warning of a buffered logger, details collapsed.
class CommonDialogErrorPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit CommonDialogErrorPage(BufferedLogger const* logger, QWidget* parent = nullptr);

    void updatePage(UpdateReason reason) override;

    LogMessageWidget* logMessageWidget = nullptr;
};
