#pragma once

#include "facetkit/widgets/ExtDockWidget.h"

#include <QtCore/QList>
#include <QtCore/QPair>

class BufferedLogger;
class LogTableWidget;
class QAction;
class QMainWindow;

// The dock "program log": the events of the run logger in a table, with a tool bar to show or hide
// errors, warnings and information, choose the order, save the whole log to a text file, copy it,
// clear it and limit the number of rows shown.
class LogDockWidget : public ExtDockWidget
{
    Q_OBJECT

public:
    // The logger is the main window's run logger; not owned.
    LogDockWidget(BufferedLogger* logger, QWidget* parent);

    // Every kept event of the logger, oldest first, one line each with time, id and level, whatever
    // the table shows. Lines end with "\r\n".
    QString logText() const;

    LogTableWidget* logTable() const { return _logTable; }

    void setVisible(bool visible) override;

    inline static unsigned int const titleId = 0x8c88e8d5;
    inline static unsigned int const showErrorsId = 0x09227b86;
    inline static unsigned int const showWarningsId = 0x8695ef6c;
    inline static unsigned int const showInfosId = 0x30c0ffb9;
    inline static unsigned int const sortAscendingId = 0xd82bd28d;
    inline static unsigned int const sortDescendingId = 0x98223b16;
    inline static unsigned int const saveId = 0xf4513afa;
    inline static unsigned int const copyId = 0x07c07c33;
    inline static unsigned int const clearId = 0x0beaee71;
    inline static unsigned int const rowCountId = 0xd075c3c6;
    inline static unsigned int const saveCaptionId = 0x889749fd;
    inline static unsigned int const textFilesId = 0x68efbda6;
    inline static unsigned int const clearQuestionId = 0x428a211a;
    inline static unsigned int const rowCountLabelId = 0x3beb5af0;
    inline static int const maximumRowCountLimit = 1000;

public slots:
    // Applies the type filters and the order of the tool bar to the table.
    void refresh();
    void onSave();
    void onCopy();
    void onClear();
    void onSetRowCountLimit();

private:
    QAction* createAction(unsigned int textId, char const* icon, char const* name, bool checkable, bool checked);

    QAction* _showErrorsAction = nullptr;
    QAction* _showWarningsAction = nullptr;
    QAction* _showInfosAction = nullptr;
    QAction* _sortAscendingAction = nullptr;
    QAction* _sortDescendingAction = nullptr;
    QAction* _saveAction = nullptr;
    QAction* _copyAction = nullptr;
    QAction* _clearAction = nullptr;
    QAction* _rowCountAction = nullptr;
    // The tool bar's actions with the names of their icons, until the dock is first shown.
    QList<QPair<QAction*, char const*>> _actionIcons;
    BufferedLogger* _logger = nullptr;
    QMainWindow* _innerWindow = nullptr;
    LogTableWidget* _logTable = nullptr;
};
