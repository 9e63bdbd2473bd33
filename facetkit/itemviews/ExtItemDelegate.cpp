/*
 * Draws icons, colours, images and pixmaps that a model returns as its display value, and lets an
 * open editor be committed or closed from code. For painting, initStyleOption turns such a value
 * into a decoration that takes the whole cell; colour swatches, images and oversized pixmaps pass
 * through a cache, since the method runs again for each repaint of a cell. For editing,
 * createEditor remembers the newest editor for acceptEditor and cancelEditor, while the two slots
 * for a sending editor act on whichever editor sent the signal.
 */
#include "facetkit/itemviews/ExtItemDelegate.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace {

bool fitsCell(QPixmap const& pixmap, QSize const& cell)
{
    return pixmap.width() <= cell.width() && pixmap.height() <= cell.height();
}

// The pixmap, scaled down to the cell when it does not fit.
QPixmap fittedToCell(QPixmap const& pixmap, QSize const& cell)
{
    // The proportions are kept: a 200 x 100 pixmap in a 50 x 50 cell becomes 50 x 25.
    return fitsCell(pixmap, cell) ? pixmap : pixmap.scaled(cell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

ExtItemDelegate::ExtItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* ExtItemDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const& option,
                                       QModelIndex const& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    rememberEditor(editor);
    return editor;
}

void ExtItemDelegate::rememberEditor(QWidget* editor) const
{
    // Returning here for the same editor avoids a second connection to its destroyed signal. A
    // null editor passes on and clears the remembered one.
    if (editor == _currentEditor)
        return;
    _currentEditor = editor;
    if (editor)
        connect(editor, &QObject::destroyed, const_cast<ExtItemDelegate*>(this), &ExtItemDelegate::onEditorDestroyed);
}

void ExtItemDelegate::onEditorDestroyed(QObject* editor)
{
    // An older editor may be destroyed after a newer one was opened; that must not forget the
    // newer one. The pointer is only compared, since the widget part of the object is already
    // gone.
    if (editor == _currentEditor)
        _currentEditor = nullptr;
}

void ExtItemDelegate::acceptEditor()
{
    if (!_currentEditor)
        return;
    // The local copy keeps both signals on the same editor, even if a slot run by the first one
    // changes _currentEditor. The commit comes first, because closing ends the edit.
    QWidget* editor = _currentEditor;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ExtItemDelegate::cancelEditor()
{
    if (_currentEditor)
        emit closeEditor(_currentEditor, QAbstractItemDelegate::NoHint);
}

void ExtItemDelegate::acceptSendingEditor()
{
    // sender() is set only while a signal is being delivered; called directly, this does nothing.
    if (auto* editor = qobject_cast<QWidget*>(sender())) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ExtItemDelegate::cancelSendingEditor()
{
    if (auto* editor = qobject_cast<QWidget*>(sender()))
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ExtItemDelegate::initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // An item with a decoration of its own keeps its normal text and takes just the position and
    // alignment set on the delegate.
    if (option->features & QStyleOptionViewItem::HasDecoration) {
        option->decorationPosition = decorationPosition;
        option->decorationAlignment = decorationAlignment;
        return;
    }

    QVariant const value = index.data(Qt::DisplayRole);
    switch (value.userType()) {
    case QMetaType::QIcon: {
        QIcon const icon = value.value<QIcon>();
        QIcon::Mode mode = QIcon::Normal;
        // Disabled wins over selected when a cell is both.
        if (!(option->state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (option->state & QStyle::State_Selected)
            mode = QIcon::Selected;
        QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        option->icon = icon;
        finishDecoration(option, icon.actualSize(option->rect.size(), mode, state));
        break;
    }
    case QMetaType::QColor: {
        QColor const color = value.value<QColor>();
        QSize const cell = option->rect.size();
        // Cells of equal colour and size share one swatch, whatever their index.
        setFittingPixmapDecoration(option, cellPixmap(option, Source::Colour, color.rgba64(), [&] {
                                       QPixmap swatch(cell);
                                       swatch.fill(color);
                                       return swatch;
                                   }));
        break;
    }
    case QMetaType::QImage: {
        QImage const image = value.value<QImage>();
        QSize const cell = option->rect.size();
        // The cache key of an image changes when its pixels do, so an altered image is converted
        // anew. Images that fit are cached too, which saves the conversion to a pixmap.
        setFittingPixmapDecoration(option, cellPixmap(option, Source::Image, image.cacheKey(), [&] {
                                       return fittedToCell(QPixmap::fromImage(image), cell);
                                   }));
        break;
    }
    case QMetaType::QPixmap:
        setPixmapDecoration(option, value.value<QPixmap>());
        break;
    default:
        break;
    }
}

void ExtItemDelegate::setPixmapDecoration(QStyleOptionViewItem* option, QPixmap const& pixmap) const
{
    QSize const cell = option->rect.size();
    // A pixmap that fits is used directly and takes no place in the cache.
    if (fitsCell(pixmap, cell)) {
        setFittingPixmapDecoration(option, pixmap);
        return;
    }
    setFittingPixmapDecoration(option, cellPixmap(option, Source::Pixmap, quint64(pixmap.cacheKey()),
                                                  [&] { return fittedToCell(pixmap, cell); }));
}

void ExtItemDelegate::setFittingPixmapDecoration(QStyleOptionViewItem* option, QPixmap const& picture) const
{
    option->icon = QIcon(picture);
    finishDecoration(option, picture.size());
}

QPixmap ExtItemDelegate::cellPixmap(QStyleOptionViewItem const* option, Source source, quint64 sourceKey,
                                    std::function<QPixmap()> const& make) const
{
    QSize const cell = option->rect.size();
    // The source keeps equal numbers from different kinds of value apart. The size is packed with
    // the width in the upper half, so 100 x 20 and 20 x 100 differ; the cast to 32 bits stops a
    // negative height from spilling into the width.
    CellPixmapKey const key{{int(source), sourceKey}, quint64(quint32(cell.width())) << 32 | quint32(cell.height())};
    auto const found = _cellPixmaps.constFind(key);
    if (found != _cellPixmaps.constEnd())
        return *found;
    // A full cache is emptied as a whole before the insert. Pictures already handed out stay
    // valid, because QPixmap shares its data by reference count.
    if (_cellPixmaps.size() >= maximumCellPixmaps)
        _cellPixmaps.clear();
    QPixmap const picture = make();
    _cellPixmaps.insert(key, picture);
    return picture;
}

void ExtItemDelegate::finishDecoration(QStyleOptionViewItem* option, QSize const& pictureSize) const
{
    QSize const cell = option->rect.size();
    option->decorationPosition = QStyleOptionViewItem::Top;
    // Without the display feature and the text, the value is not also drawn as words, and the
    // picture has the cell to itself.
    option->features &= ~QStyleOptionViewItem::HasDisplay;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->text.clear();
    option->decorationSize = cell;
    // A side that fills the cell is aligned to its start, a shorter one is centred: a 100 x 10
    // picture in a 100 x 20 cell sits left and in the middle vertically.
    Qt::Alignment horizontal = pictureSize.width() >= cell.width() ? Qt::AlignLeft : Qt::AlignHCenter;
    Qt::Alignment vertical = pictureSize.height() >= cell.height() ? Qt::AlignTop : Qt::AlignVCenter;
    option->decorationAlignment = horizontal | vertical;
}
