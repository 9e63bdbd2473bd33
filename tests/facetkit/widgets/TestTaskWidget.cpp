/*
 * Checks that actions added to a TaskWidget appear as rows of labels and that the rows follow the
 * state of their actions. The tests look from outside: taskLabels() gathers the text labels below
 * the widget and labelWith() picks one by its text. rows() works in a shown window with a layout,
 * while notPlacedYet() has to ask for its row by hand.
 */
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"
#include "facetkit/widgets/TaskWidget.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// The text labels of the task rows, header excluded.
QList<QLabel*> taskLabels(TaskWidget const& widget)
{
    QList<QLabel*> labels;
    // findChildren() searches the whole tree and returns hidden labels too, so a row counts until
    // its label has left the tree.
    for (QLabel* label : widget.findChildren<QLabel*>()) {
        // Icon labels hold a pixmap and are dropped here; a text label gives a null one.
        if (label != widget.headerLabel && label->pixmap(Qt::ReturnByValue).isNull())
            labels << label;
    }
    return labels;
}

QLabel* labelWith(TaskWidget const& widget, QString const& text)
{
    for (QLabel* label : taskLabels(widget)) {
        if (label->text().contains(text))
            return label;
    }
    return nullptr;
}

} // namespace

class TestTaskWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IconProvider::_iconRootPaths = QStringList{":/icons"};
        StyleIcons::install();
    }

    void rows()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tasks = new TaskWidget();
        layout->addWidget(tasks);
        tasks->headerLabel->setText("Choose a task");

        auto* save = new QAction(IconProvider::icon("save"), "Save", tasks);
        auto* disabled = new QAction(IconProvider::icon("cut"), "Cut", tasks);
        disabled->setEnabled(false);
        auto* described = new QAction("Plain", tasks);
        described->setWhatsThis("Does what it says");
        auto* rich = new QAction("Rich", tasks);
        rich->setWhatsThis("<b>bold</b> help");
        auto* nameless = new QAction(tasks);
        auto* hidden = new QAction("Hidden", tasks);
        hidden->setVisible(false);
        for (QAction* action : {save, disabled, described, rich, nameless, hidden})
            tasks->addAction(action);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Six actions give four text labels: Save, Cut, the described one and Rich. The nameless
        // and the hidden action add none.
        QCOMPARE(taskLabels(*tasks).size(), 4);
        QVERIFY(labelWith(*tasks, "Does what it says"));
        QVERIFY(labelWith(*tasks, "Rich"));
        // Rich-text help stays out of the label, unlike the plain help above.
        QVERIFY(!labelWith(*tasks, "bold"));
        QVERIFY(!labelWith(*tasks, "Hidden"));

        // A disabled action is greyed, without a link; the others trigger their action.
        QLabel* cut = labelWith(*tasks, "Cut");
        QVERIFY(!cut->isEnabled());
        QVERIFY(!cut->text().contains("<a"));
        QSignalSpy triggered(save, &QAction::triggered);
        QLabel* saveLabel = labelWith(*tasks, "Save");
        QVERIFY(saveLabel->text().startsWith("<a href="));
        // Emitting the signal stands in for a click on the link. The spy has to exist by now, as
        // it counts from its construction on.
        emit saveLabel->linkActivated(".");
        QCOMPARE(triggered.count(), 1);
        int icons = 0;
        for (QLabel* label : tasks->findChildren<QLabel*>()) {
            if (!label->pixmap(Qt::ReturnByValue).isNull()) {
                ++icons;
                QCOMPARE(label->pixmap(Qt::ReturnByValue).width(), IconProvider::defaultIconExtent());
            }
        }
        // Just "save" and "cut" were given an icon.
        QCOMPARE(icons, 2);

        // Hiding an action removes its row.
        described->setVisible(false);
        // Four labels become three with no event processing in between, so the label must leave
        // the tree at once.
        QCOMPARE(taskLabels(*tasks).size(), 3);
        QVERIFY(tasks->isVisible());
    }

    // Until it is placed in a laid-out window, actions wait for the owner's updateTasks().
    void notPlacedYet()
    {
        QWidget holder;
        auto* tasks = new TaskWidget(&holder);
        tasks->addAction(new QAction("Later", tasks));
        QVERIFY(!labelWith(*tasks, "Later"));
        tasks->updateTasks();
        QVERIFY(labelWith(*tasks, "Later"));
    }
};

BRINDLE_TEST(TestTaskWidget)
#include "TestTaskWidget.moc"
