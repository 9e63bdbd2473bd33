#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

// The actions added to it as a centred list of task links with their icons, under a header text.
// Adding, changing or removing an action rebuilds the list (while autoUpdate is set and the
// widget is placed in laid-out windows).
class TaskWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TaskWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void updateTasks();

    bool autoUpdate = true;
    QVBoxLayout* taskLayout = nullptr;
    QLabel* headerLabel = nullptr;

protected:
    void actionEvent(QActionEvent* event) override;
};
