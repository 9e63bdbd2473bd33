#pragma once

#include "facetkit/widgets/ExtComboBox.h"

#include <QtCore/QMap>
#include <QtCore/QVariant>

// An editable combo box for choosing one entry of a long list by typing part of its name: the
// completer proposes every entry containing the typed text, and when the focus leaves the combo
// box its text snaps back to a real entry (or to none for an empty text).
class ValidatedInputComboBox : public ExtComboBox
{
    Q_OBJECT

public:
    explicit ValidatedInputComboBox(QWidget* parent = nullptr);
    ~ValidatedInputComboBox() override;

    // The index of the entry the current text stands for: -1 for an empty text, else the entry
    // whose text equals it (ignoring case), else the last valid choice.
    int validatedIndex() const;

public slots:
    void onFocusChanged(QWidget* old, QWidget* now);

protected:
    // Appends the entries in the order of their texts (plain string order).
    void addItemsSorted(QMap<QString, QVariant> const& entries);
};
