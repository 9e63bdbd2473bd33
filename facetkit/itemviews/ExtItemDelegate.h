#pragma once

#include <functional>

#include <QtCore/QHash>
#include <QtCore/QPair>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QStyledItemDelegate>

// The item delegate of the program's tables. A picture, icon or colour that the model gives as the
// display value fills the cell in place of text: small pictures centred, large ones scaled down to
// the cell. The delegate also remembers the editor it opened last, so that a window's buttons or
// the editor's own signals can commit or cancel it from outside.
class ExtItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ExtItemDelegate(QObject* parent = nullptr);

    // Position and alignment given to a decoration that the model delivers itself (decoration role).
    QStyleOptionViewItem::Position decorationPosition = QStyleOptionViewItem::Left;
    Qt::Alignment decorationAlignment = Qt::AlignCenter;

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const override;

    // The editor opened last, while it exists.
    QWidget* currentEditor() const { return _currentEditor; }

public slots:
    void onEditorDestroyed(QObject* editor);
    // Commit and close, or just close, the editor opened last (nothing when it is gone).
    void acceptEditor();
    void cancelEditor();
    // The same for the editor that sent the signal; editors connect their own signals to these.
    void acceptSendingEditor();
    void cancelSendingEditor();

protected:
    // Makes the editor the one opened last (a subclass that makes its editors itself calls it); it
    // is forgotten again when it is destroyed. Null forgets the last editor.
    void rememberEditor(QWidget* editor) const;
    // Shows the pixmap as the cell's picture, scaled down to the cell when it does not fit.
    void setPixmapDecoration(QStyleOptionViewItem* option, QPixmap const& pixmap) const;

private:
    // Turns the option into a picture cell without text for a picture of the given size.
    void finishDecoration(QStyleOptionViewItem* option, QSize const& pictureSize) const;
    // What a cell picture is made from: pixmap, image or colour, its key (cache key or colour) and
    // the cell's size (width and height in one number).
    enum class Source { Pixmap, Image, Colour };
    using CellPixmapKey = QPair<QPair<int, quint64>, quint64>;
    // The picture shown for a source in a cell of the option's size, made by `make` the first time.
    // An icon caches the scaled and selected forms of its pixmap under that pixmap's key in Qt's
    // pixmap cache: a new pixmap for every paint would fill that cache with forms never asked for
    // again, so a repaint shows the same one.
    QPixmap cellPixmap(QStyleOptionViewItem const* option, Source source, quint64 sourceKey,
                       std::function<QPixmap()> const& make) const;
    // Sets the cell's picture from a pixmap that fits the cell.
    void setFittingPixmapDecoration(QStyleOptionViewItem* option, QPixmap const& picture) const;

    mutable QWidget* _currentEditor = nullptr;
    mutable QHash<CellPixmapKey, QPixmap> _cellPixmaps;
    // The pictures of a table's visible cells, with room to spare; all are made again after that.
    static int const maximumCellPixmaps = 128;
};
