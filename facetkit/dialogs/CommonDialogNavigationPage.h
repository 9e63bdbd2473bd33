#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"

class TaskWidget;

// A page that lists links to its child pages.
class CommonDialogNavigationPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit CommonDialogNavigationPage(QWidget* parent = nullptr);

    bool isLoaded() const override;
    void load() override;

    TaskWidget* taskWidget = nullptr;

    inline static unsigned int const selectSubpageId = 0xb6a10013;

private slots:
    void onShowChildPage();
};
