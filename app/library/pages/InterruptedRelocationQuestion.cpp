/*
 * Asks the user what to do with an interrupted relocation and passes the answer on. askAtStart()
 * lets the journal recover first and stops if its finding needs no decision; otherwise createBox()
 * turns the finding into a message box, and the name of the clicked button selects the choice
 * given to settle(). The object names link the two methods and have to match in both.
 */
#include "app/library/pages/InterruptedRelocationQuestion.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/util/IUserPrompt.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

using Choice = LibraryRelocationJournal::Choice;

QString questionText(unsigned int id)
{
    return UiString(id).toString(true);
}

} // namespace

// Discard and later are offered for any finding, finish and put back just where the finding allows
// them. The help lines are collected in the order in which the buttons are added.
std::unique_ptr<QMessageBox> InterruptedRelocationQuestion::createBox(LibraryRelocationJournal::Finding const& finding,
                                                                      QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(finding.verdict == LibraryRelocationJournal::Verdict::NotFinished ? QMessageBox::Critical
                                                                                   : QMessageBox::Warning);
    box->setWindowTitle(questionText(titleId));
    // Paths are shown as they are, whatever characters they hold.
    box->setTextFormat(Qt::PlainText);
    box->setText(finding.message());
    QString const oldRoot = QDir::toNativeSeparators(finding.record.oldRoot);
    QString const newRoot = QDir::toNativeSeparators(finding.record.newRoot);
    QStringList help;
    auto const addChoice = [&box](char const* name, unsigned int textId, QMessageBox::ButtonRole role) {
        QPushButton* button = box->addButton(questionText(textId), role);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    if (finding.canFinish()) {
        addChoice("finish", finishId, QMessageBox::AcceptRole);
        help << UiString(finishHelpId).arg(oldRoot).arg(newRoot).toString(true);
    }
    if (finding.canPutBack()) {
        addChoice("putBack", putBackId, QMessageBox::ActionRole);
        help << UiString(putBackHelpId).arg(oldRoot).toString(true);
    }
    addChoice("discard", discardId, QMessageBox::DestructiveRole);
    help << questionText(discardHelpId);
    QPushButton* later = addChoice("later", laterId, QMessageBox::RejectRole);
    help << questionText(laterHelpId);
    // One paragraph per choice.
    QString paragraphs;
    // The help is rich text, so each line is escaped; an ampersand or angle bracket in a folder
    // name would otherwise be read as markup.
    for (QString const& line : qAsConst(help))
        paragraphs += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    box->setInformativeText(paragraphs);
    box->setDefaultButton(later);
    box->setEscapeButton(later);
    return box;
}

void InterruptedRelocationQuestion::askAtStart(QString const& settingsFile, QWidget* parent)
{
    LibraryRelocationJournal::Finding const finding = LibraryRelocationJournal::recoverInterrupted(settingsFile);
    if (!finding.needsDecision())
        return;
    std::unique_ptr<QMessageBox> box = createBox(finding, parent);
    IUserPrompt::instance()->exec(box.get());
    QAbstractButton const* clicked = box->clickedButton();
    // Without a clicked button the answer is empty. Like "later" it matches no branch, so settle()
    // isn't called and nothing is decided here.
    QString const answer = clicked ? clicked->objectName() : QString();
    if (answer == QLatin1String("finish"))
        LibraryRelocationJournal::settle(settingsFile, finding, Choice::Finish);
    else if (answer == QLatin1String("putBack"))
        LibraryRelocationJournal::settle(settingsFile, finding, Choice::PutBack);
    else if (answer == QLatin1String("discard"))
        LibraryRelocationJournal::settle(settingsFile, finding, Choice::Discard);
}
