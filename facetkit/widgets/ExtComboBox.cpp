/*
 * Follows the closing of the popup with two flags. hidePopup() sets popupClosing and posts an
 * event to the box itself; an activation that comes before that event marks the closing as a
 * choice. event() then ends the closing and emits popupHidden() with the outcome.
 */
#include "facetkit/widgets/ExtComboBox.h"

#include "basalkit/common/Static.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

ExtComboBox::ExtComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // StrongFocus leaves out focus by wheel, which would otherwise defeat the test in
    // wheelEvent().
    setFocusPolicy(Qt::StrongFocus);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ExtComboBox::onActivated);
}

QEvent::Type ExtComboBox::popupHiddenEventType()
{
    return Static::constant([] { return QEvent::Type(QEvent::registerEventType()); });
}

void ExtComboBox::setCurrentModelIndex(QModelIndex const& index)
{
    QAbstractItemView* popupView = view();
    if (index.isValid() && index.row() >= 0 && index.column() >= 0 && index.model()) {
        // setCurrentIndex() counts rows below the root, so the item's parent has to be the root
        // first. That also moves the view's root, which is put back afterwards.
        QModelIndex const viewRoot = popupView->rootIndex();
        setRootModelIndex(index.parent());
        setCurrentIndex(index.row());
        setModelColumn(index.column());
        popupView->setRootIndex(viewRoot);
        popupView->setCurrentIndex(index);
    } else {
        setRootModelIndex(index);
        setCurrentIndex(-1);
        popupView->setCurrentIndex(index);
    }
}

void ExtComboBox::onActivated()
{
    // Activations with no popup closing, as from the arrow keys, need no new root.
    if (!popupClosing)
        return;
    QAbstractItemView* popupView = view();
    QModelIndex const viewRoot = popupView->rootIndex();
    setRootModelIndex(popupView->currentIndex().parent());
    popupView->setRootIndex(viewRoot);
    itemActivated = true;
}

void ExtComboBox::showPopup()
{
    QComboBox::showPopup();
    emit popupShown();
}

void ExtComboBox::showPopupInstantly()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    // The effect is switched for the whole application, so its former state returns right after
    // opening.
    bool const animated = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    showPopup();
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, animated);
}

void ExtComboBox::hidePopup()
{
    popupClosing = true;
    itemActivated = false;
    QComboBox::hidePopup();
    QCoreApplication::postEvent(this, new QEvent(popupHiddenEventType()));
}

bool ExtComboBox::event(QEvent* event)
{
    if (event->type() == popupHiddenEventType()) {
        popupClosing = false;
        emit popupHidden(itemActivated);
        return true;
    }
    return QComboBox::event(event);
}

void ExtComboBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}
