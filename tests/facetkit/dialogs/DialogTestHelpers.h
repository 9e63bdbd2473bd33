#pragma once

#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialogPage.h"

#include <QtCore/QLocale>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// A page whose status the test sets and which counts how often it was loaded and updated.
class StatusPage : public CommonDialogPage
{
public:
    explicit StatusPage(QString const& title, QWidget* parent = nullptr)
        : CommonDialogPage(parent)
    {
        setTitle(title);
        identifier = title;
    }

    InputStatus inputStatus() const override { return status; }
    bool isLoaded() const override { return loads > 0 || !lazy; }
    void load() override { ++loads; }
    void updatePage(UpdateReason reason) override { updates << reason; }

    InputStatus status;
    bool lazy = true;
    int loads = 0;
    QList<UpdateReason> updates;
};

// Would like a given size (a table of many cells), and can do with the least size given.
class HintedWidget : public QWidget
{
public:
    explicit HintedWidget(QSize hint, QSize least = QSize(10, 10))
        : hint(hint)
        , least(least)
    {
    }
    QSize sizeHint() const override { return hint; }
    QSize minimumSizeHint() const override { return least; }

private:
    QSize hint;
    QSize least;
};

// The English texts of the libraries' messages.
inline void loadEnglishTexts()
{
    UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::English, QLocale::UnitedStates));
}

// The visible top-level widget of a class, or null.
template <typename T>
T* visibleWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}
