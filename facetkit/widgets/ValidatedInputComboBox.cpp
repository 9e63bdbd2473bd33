/*
 * Lets the user type freely but settles on an existing entry once the focus leaves. The
 * constructor sets up the completer and listens to the application's focus changes; onFocusChanged
 * then selects whatever validatedIndex makes of the typed text.
 */
#include "facetkit/widgets/ValidatedInputComboBox.h"

#include "facetkit/util/LayoutUtil.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>

ValidatedInputComboBox::ValidatedInputComboBox(QWidget* parent)
    : ExtComboBox(parent)
{
    setEditable(true);
    setMaxVisibleItems(20);
    // The completer belongs to the line edit, so it exists only after setEditable(true).
    QCompleter* completer = this->completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(20);
    setInsertPolicy(QComboBox::NoInsert);
    connect(qApp, &QApplication::focusChanged, this, &ValidatedInputComboBox::onFocusChanged);
}

ValidatedInputComboBox::~ValidatedInputComboBox()
{
    // Destroying the widgets moves the focus: that must not reach the half-destroyed combo box.
    disconnect(qApp, &QApplication::focusChanged, this, &ValidatedInputComboBox::onFocusChanged);
}

int ValidatedInputComboBox::validatedIndex() const
{
    QString const text = currentText();
    QString const trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return -1;
    int const current = currentIndex();
    // Checked before the search, so that among entries with equal texts the selected one stays
    // selected instead of the first.
    if (current >= 0 && itemText(current) == text)
        return current;
    int const found = findText(trimmed, Qt::MatchFixedString);
    return found >= 0 ? found : current;
}

void ValidatedInputComboBox::onFocusChanged(QWidget* old, QWidget* now)
{
    // Moves within the combo box are ignored; a null now, with the focus gone from the
    // application, counts as leaving.
    if (old && LayoutUtil::isAncestorOf(this, old) && !(now && LayoutUtil::isAncestorOf(this, now)))
        setCurrentIndex(validatedIndex());
}

void ValidatedInputComboBox::addItemsSorted(QMap<QString, QVariant> const& entries)
{
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        addItem(it.key(), it.value());
}
