/*
 * Draws a rating as a row of star labels and turns clicks on them into a value. The pixmaps follow
 * from _hasRating, _rating and the enabled state, so a change to one of these must be followed by
 * updateGui. Changes by the user emit ratingChanged; setRating does not, so showing a loaded value
 * is not taken for input.
 */
#include "app/editors/RatingWidget.h"

#include "facetkit/util/IconProvider.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

RatingWidget::RatingWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(this);
        layout->addWidget(label);
        _starLabels.append(label);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    layout->addStretch();
    updateGui();
}

void RatingWidget::setRating(bool hasRating, double rating)
{
    _hasRating = hasRating;
    _rating = hasRating ? rating : 0.0;
    updateGui();
}

int RatingWidget::fullStarCount() const
{
    int const n = _starLabels.size();
    if (!isEnabled() || !_hasRating)
        return 0;
    // The first star stands for 0 and fractions are cut off: 0 gives 1 star, 0.6 gives int(2.4) +
    // 1 = 3, and 1 gives 5.
    return int((n - 1) * _rating) + 1;
}

void RatingWidget::updateGui()
{
    int const full = fullStarCount();
    for (int i = 0; i < _starLabels.size(); ++i) {
        QIcon const icon = IconProvider::icon(i < full ? "fullStar" : "emptyStar");
        _starLabels.at(i)->setPixmap(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
    }
}

bool RatingWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnabled() && event->type() == QEvent::MouseButtonPress) {
        int const index = _starLabels.indexOf(static_cast<QLabel*>(watched));
        if (index >= 0) {
            _hasRating = true;
            // The inverse of fullStarCount: the third star has index 2, so 2 / 4 = 0.5, which
            // shows 3 stars.
            _rating = double(index) / (_starLabels.size() - 1);
            updateGui();
            emit ratingChanged();
        }
    }
    // The press is only observed; the label still receives it.
    return false;
}

void RatingWidget::clearRating()
{
    _hasRating = false;
    _rating = 0.0;
    updateGui();
    emit ratingChanged();
}

void RatingWidget::changeEvent(QEvent* event)
{
    // fullStarCount depends on isEnabled, so the stars are redrawn when that changes.
    if (event->type() == QEvent::EnabledChange)
        updateGui();
    QWidget::changeEvent(event);
}
