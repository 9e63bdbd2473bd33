#pragma once

#include <QtWidgets/QWidget>

class QLabel;

// A rating from 0 to 1 shown as five stars; a click on a star sets it (0, 0.25, ... 1 from left
// to right). Disabled, it shows five empty stars.
class RatingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RatingWidget(QWidget* parent = nullptr);

    bool hasRating() const { return _hasRating; }
    double rating() const { return _rating; }
    void setRating(bool hasRating, double rating);
    QList<QLabel*> const& starLabels() const { return _starLabels; }
    // The number of full stars shown.
    int fullStarCount() const;

    void updateGui();
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void clearRating();

signals:
    // The user set or cleared the rating.
    void ratingChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool _hasRating = false;
    double _rating = 0.0;
    QList<QLabel*> _starLabels;
};
