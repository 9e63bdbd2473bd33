#pragma once

#include <QtWidgets/QTableWidget>

// The table of every window: one look (stretched last column, no row header, single row
// selection, no editing by itself) and signals for the release after a double click and for F2.
class ExtTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit ExtTableWidget(QWidget* parent = nullptr);

    // Gives the table the standard look; runs before the table is used.
    void initialize();

signals:
    void cellDoubleClickReleased(int row, int column);
    void cellEditKeyPressed(int row, int column);
    void itemDoubleClickReleased(QTableWidgetItem* item);
    void itemEditKeyPressed(QTableWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool leftDoubleClickSeen = false;
};
