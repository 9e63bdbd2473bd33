#pragma once

#include "app/model/IMainWindowServices.h"

class QTableView;

// The main window's services as the program's windows give them: the data model's requests for
// progress, log messages, hints and questions are answered with the program's dialogs over
// dialogParent() (through the prompt interface), and the table is a QTableView. The main window's
// services and the tests' window derive from it; the interface is a virtual base, so that the tests'
// window adds these answers to the tests' services of the model objects.
class DesktopMainWindowServices : public virtual IMainWindowServices
{
public:
    // The installed services when they are desktop ones; null otherwise.
    static DesktopMainWindowServices* instance();

    // The table on fileModel(); null when there is none.
    virtual QTableView* tableView() = 0;

    QItemSelectionModel* tableSelectionModel() override;
    bool runProgressThread(ProgressThread* thread, bool showProgressBar) override;
    bool runProgressThreads(QList<ProgressThread*> const& threads, QString const& text) override;
    void showLogMessages(BufferedLogger const& logger) override;
    bool askYesNo(QString const& question, bool yesByDefault) override;
    void showInformation(QString const& text) override;
    bool showHint(QString const& richText) override;
};
