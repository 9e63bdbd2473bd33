// The dialogs of the GUI library in the gallery.

#include "tests/tools/gallery/Gallery.h"

#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ProgressThread.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "facetkit/dialogs/CommonDialogLayoutPage.h"
#include "facetkit/dialogs/CommonDialogNavigationPage.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/dialogs/CommonDialogSettingsPage.h"
#include "facetkit/dialogs/DidYouKnowDialog.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "facetkit/dialogs/TextDialog.h"
#include "facetkit/dialogs/TreeViewDialog.h"
#include "facetkit/dialogs/WizardDialog.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ByteSizeEditor.h"
#include "facetkit/widgets/ByteSizeSettingEditorWidget.h"
#include "facetkit/widgets/ColorSettingEditorWidget.h"
#include "facetkit/widgets/CountryComboBox.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/LanguageComboBox.h"
#include "facetkit/widgets/LocaleSettingEditorWidget.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "facetkit/widgets/ScriptComboBox.h"
#include "facetkit/widgets/SliderSelector.h"

#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Compares the whole language string, so just an exact "de" selects the German texts; every other
// value, "de-AT" included, gives the English ones.
bool german(GalleryCamera const& camera)
{
    return camera.language() == QLatin1String("de");
}

// A worker that reports a fraction of its work and waits until the gallery lets it end.
class WaitingWorker : public ProgressThread
{
public:
    explicit WaitingWorker(QString const& text, int permille)
        : text(text)
        , permille(permille)
    {
        // With a target of 1000 the permille value is the fraction of the work: 420 shows as 42
        // percent. The step is the single child and is added with the weight 1.0, so the overall
        // progress equals that of the step.
        step->setTargetValue(1000);
        progressObject()->addChildProgress(step, 1.0, true);
    }
    // The stop belongs in this destructor and not in the base class: run() uses the gate and the
    // text, and these members are already destroyed by the time the base destructor runs.
    ~WaitingWorker() override { stop(); }

    LinearProgressObject* step = new LinearProgressObject();
    // Starts without a permit, so run() is held until someone calls release(). A release that
    // comes before run() gets there is not lost, as the semaphore keeps the permit.
    QSemaphore gate;

protected:
    // Publishes the text and the fraction once and then stands still, so the picture does not
    // depend on timing. There are two ways out: a permit leads to finish(), a cancellation returns
    // without it.
    void run() override
    {
        progressObject()->setText(text);
        step->increaseCurrentValue(permille);
        // Waits at most 10 ms at a time so that a cancellation is noticed soon; a plain acquire()
        // would keep a canceled worker blocked until somebody released the gate.
        while (!gate.tryAcquire(1, 10)) {
            if (progressObject()->isCanceled())
                return;
        }
        progressObject()->finish();
    }

private:
    QString text;
    // Share of the work reported as done, from 0 to 1000.
    int permille;
};

// Runs a check once a window of the class is shown.
template <typename T>
void whenShown(std::function<void(T*)> action)
{
    // The timer has no parent and removes itself once a matching window was found; until then it
    // looks again every 20 ms. Polling is needed because the caller is about to enter a call that
    // blocks in its own event loop, and the timer goes on firing there.
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility test passes over windows that are constructed but not yet on screen,
            // which would give an empty or unfinished picture.
            if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) {
                // Stopped before the action runs: taking a picture may process events, and another
                // timeout would then start the action a second time.
                timer->stop();
                timer->deleteLater();
                action(window);
                // Leaves after the first match, so the action runs for one window even when
                // several of the class are visible.
                return;
            }
        }
    });
    timer->start();
}

// A page showing a little of everything, with a status the gallery sets.
class SamplePage : public CommonDialogLayoutPage
{
public:
    explicit SamplePage(QString const& title)
    {
        setTitle(title);
    }
    // Reports the public field as it stands at the time of the call, so a shot has to fill in the
    // status before it shows the page.
    InputStatus inputStatus() const override { return status; }
    InputStatus status;
};

// The settings pages of the tree dialog: every editor of the library.
class GeneralPage : public CommonDialogSettingsPage
{
public:
    // The group name passed to the base class starts the keys of all editors on the page:
    // "gallery/general" and "/check" make "gallery/general/check", one of the keys settingsTree
    // fills in. Changing either side alone leaves the editor without its prepared value.
    GeneralPage(bool german)
        : CommonDialogSettingsPage(QStringLiteral("gallery/general"))
        , de(german)
    {
        setTitle(de ? QStringLiteral("Allgemein") : QStringLiteral("General"));
        icon = IconProvider::icon("settings");
        identifier = QStringLiteral("general");
    }

    void createSettingWidgets() override
    {
        // The explanation holds a link whose target, "appearance", is the identifier of another
        // page of the same dialog, not a web address.
        addSettingWidget(new BooleanSettingEditorWidget(
                             keyPrefix + "/check",
                             de ? QStringLiteral("Beim Start nach neuen Versionen suchen und, falls eine neue "
                                                 "Version vorliegt, einen Hinweis in der Statuszeile anzeigen")
                                : QStringLiteral("Look for new versions at start-up and, when there is one, show a "
                                                 "hint in the status bar")),
                         de ? QStringLiteral("Versionsprüfung") : QStringLiteral("Version check"),
                         de ? QStringLiteral("Die Prüfung braucht eine Internetverbindung. Siehe auch "
                                             "<a href='appearance'>Darstellung</a>.")
                            : QStringLiteral("The check needs an internet connection. See also "
                                             "<a href='appearance'>Appearance</a>."));
        // The stored values are the numbers 0 and 1, independent of the language; settingsTree
        // stores "1", which selects the ribbon.
        auto* single = new EnumSettingEditorWidget(keyPrefix + "/single", EnumSettingEditorWidget::SingleChoice);
        single->addValue(de ? QStringLiteral("Menüleiste und Symbolleisten") : QStringLiteral("Menu bar and tool bars"), 0);
        single->addValue(de ? QStringLiteral("Menüband mit Seiten, Gruppen und großen Schaltflächen")
                            : QStringLiteral("Ribbon with pages, groups and large buttons"),
                         1);
        addSettingWidget(single, de ? QStringLiteral("Befehlsleisten") : QStringLiteral("Command bars"), QString());
        // The setting keeps the chosen values separated by commas. With "title,album" the first
        // and the third box are checked and the artist, whose long label tests the line wrap, is
        // not.
        auto* multiple = new EnumSettingEditorWidget(keyPrefix + "/multiple", EnumSettingEditorWidget::MultipleChoice);
        multiple->addValue(de ? QStringLiteral("Titel") : QStringLiteral("Title"), "title");
        multiple->addValue(de ? QStringLiteral("Künstler, auch mit mehreren Namen, durch Semikolon getrennt")
                              : QStringLiteral("Artist, also with several names separated by semicolons"),
                           "artist");
        multiple->addValue(QStringLiteral("Album"), "album");
        addSettingWidget(multiple, de ? QStringLiteral("Angezeigte Felder") : QStringLiteral("Shown fields"),
                         de ? QStringLiteral("Die Felder, die die Tabelle zeigt.")
                            : QStringLiteral("The fields the table shows."));
    }

    bool de;
};

class FormatsPage : public CommonDialogSettingsPage
{
public:
    FormatsPage(bool german)
        : CommonDialogSettingsPage(QStringLiteral("gallery/formats"))
        , de(german)
    {
        setTitle(de ? QStringLiteral("Formate") : QStringLiteral("Formats"));
        icon = IconProvider::icon("music");
    }

    void createSettingWidgets() override
    {
        // Here the setting carries the order as well as the choice: "APE,ID3v2" puts APE before
        // ID3v2, although the values are added the other way round, and leaves ID3v1 and Lyrics3
        // unchecked.
        auto* ordered = new EnumSettingEditorWidget(keyPrefix + "/order", EnumSettingEditorWidget::OrderedMultipleChoice);
        // Value and label are the same, since these names are not translated.
        for (char const* name : {"ID3v2", "APE", "ID3v1", "Lyrics3"})
            ordered->addValue(QString::fromLatin1(name), QString::fromLatin1(name));
        addSettingWidget(ordered, de ? QStringLiteral("Geschriebene Tags") : QStringLiteral("Written tags"),
                         de ? QStringLiteral("Die angehakten Tags werden in dieser Reihenfolge geschrieben.")
                            : QStringLiteral("The checked tags are written in this order."));
        // The setting is a plain number of bytes; the 4096 prepared by settingsTree are 4 x 1024
        // bytes.
        auto* bytes = new ByteSizeSettingEditorWidget(keyPrefix + "/padding");
        addSettingWidget(bytes, de ? QStringLiteral("Auffüllung") : QStringLiteral("Padding"),
                         de ? QStringLiteral("Freier Platz hinter den Tags, damit das nächste Speichern die Datei "
                                             "nicht neu schreiben muss.")
                            : QStringLiteral("Free space after the tags, so that the next save need not rewrite the "
                                             "file."));
    }

    bool de;
};

class AppearancePage : public CommonDialogSettingsPage
{
public:
    AppearancePage(bool german)
        : CommonDialogSettingsPage(QStringLiteral("gallery/appearance"))
        , de(german)
    {
        setTitle(de ? QStringLiteral("Darstellung") : QStringLiteral("Appearance"));
        icon = IconProvider::icon("color");
        // Must match the link target in the explanation of the version check on the general page,
        // or that link leads nowhere.
        identifier = QStringLiteral("appearance");
    }

    void createSettingWidgets() override
    {
        addSettingWidget(new ColorSettingEditorWidget(keyPrefix + "/modified"),
                         de ? QStringLiteral("Farbe geänderter Zellen") : QStringLiteral("Colour of modified cells"),
                         QString());
        addSettingWidget(new LocaleSettingEditorWidget(keyPrefix + "/locale"),
                         de ? QStringLiteral("Sprache der Oberfläche") : QStringLiteral("User interface language"),
                         de ? QStringLiteral("Leer: die Sprache des Systems.") : QStringLiteral("Empty: the system's language."));
        // The three boxes share one container so that they get a single label. It has no margins
        // of its own, which keeps the boxes in line with the other editors. They are added with
        // addPageWidget because they are not bound to a setting.
        auto* combos = new QWidget();
        auto* layout = new QVBoxLayout(combos);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* language = new LanguageComboBox();
        // The entry is looked up by its English name whatever the language of the page. A name
        // that is not in the list gives the index -1, which leaves the box without a selection.
        language->setCurrentIndex(language->findText("German"));
        layout->addWidget(language);
        auto* country = new CountryComboBox();
        country->setCurrentIndex(country->findText("Austria"));
        layout->addWidget(country);
        auto* script = new ScriptComboBox();
        script->setCurrentIndex(script->findText("Latin"));
        layout->addWidget(script);
        addPageWidget(combos, de ? QStringLiteral("Sprache, Land und Schrift") : QStringLiteral("Language, country and script"),
                      QString());
        // Added as a plain page widget too: its value is set here and no settings key belongs to
        // it.
        auto* slider = new SliderSelector();
        slider->setValue(85);
        slider->setLowerEndText(de ? QStringLiteral("kleine Dateien") : QStringLiteral("small files"));
        slider->setUpperEndText(de ? QStringLiteral("beste Qualität") : QStringLiteral("best quality"));
        addPageWidget(slider, de ? QStringLiteral("Bildqualität") : QStringLiteral("Image quality"), QString());
    }

    // An error here is named in the notification area while another page is shown.
    InputStatus inputStatus() const override
    {
        // The error is fixed and does not depend on the chosen colour; the false marks the input
        // as not acceptable.
        return {{{MessageType::Error, de ? QStringLiteral("Die Farbe ist zu hell.") : QStringLiteral("The colour is too light.")}},
                false};
    }

    bool de;
};

} // namespace

// A dialog with all four kinds of notification.
GALLERY_SHOT(notifications)
{
    bool const de = german(camera);
    CommonDialog dialog;
    dialog.setWindowTitle(de ? QStringLiteral("Hinweise") : QStringLiteral("Notifications"));
    auto* page = new SamplePage(QString());
    auto* edit = new ExtLineEdit(QStringLiteral("%artist% - %title%"));
    page->addPageWidget(edit, de ? QStringLiteral("Dateinamensmuster") : QStringLiteral("File name pattern"),
                        de ? QStringLiteral("Platzhalter stehen zwischen Prozentzeichen.")
                           : QStringLiteral("Placeholders stand between percent signs."));
    // The error text contains a lone less-than sign and the question contains bold markup, so the
    // notification area has to cope with both in the same picture.
    page->status.notifications = {
        {MessageType::Info, de ? QStringLiteral("12 Dateien werden umbenannt.") : QStringLiteral("12 files will be renamed.")},
        {MessageType::Warning, de ? QStringLiteral("Zwei Dateien erhalten denselben Namen; die zweite bekommt eine Nummer.")
                                  : QStringLiteral("Two files get the same name; the second gets a number.")},
        {MessageType::Error, de ? QStringLiteral("Das Muster enthält das unzulässige Zeichen \"<\".")
                                : QStringLiteral("The pattern contains the invalid character \"<\".")},
        {MessageType::Question, de ? QStringLiteral("Sollen <b>leere Ordner</b> danach entfernt werden?")
                                   : QStringLiteral("Shall <b>empty folders</b> be removed afterwards?")}};
    // Goes with the error among the notifications: input that has an error must not be confirmed,
    // and the dialog's buttons follow this flag.
    page->status.acceptable = false;
    dialog.setTopLevelPages({page});
    dialog.showPage(page, CommonDialogPage::Direct);
    camera.shoot(&dialog);
}

// A tree dialog of settings pages with every editor.
GALLERY_SHOT(settingsTree)
{
    bool const de = german(camera);
    // The values are stored before the pages are created, so that the editors come up with known
    // contents instead of whatever an earlier run left. Each key is the group name of a page
    // followed by the suffix its editor uses.
    Settings::setValue(QStringLiteral("gallery/general/check"), true);
    Settings::setValue(QStringLiteral("gallery/general/single"), QStringLiteral("1"));
    Settings::setValue(QStringLiteral("gallery/general/multiple"), QStringLiteral("title,album"));
    Settings::setValue(QStringLiteral("gallery/formats/order"), QStringLiteral("APE,ID3v2"));
    Settings::setValue(QStringLiteral("gallery/formats/padding"), QStringLiteral("4096"));
    Settings::setValue(QStringLiteral("gallery/appearance/modified"), QStringLiteral("#c8ffc8"));
    Settings::setValue(QStringLiteral("gallery/appearance/locale"), QStringLiteral("de-AT"));
    TreeViewDialog dialog;
    dialog.setWindowTitle(de ? QStringLiteral("Einstellungen") : QStringLiteral("Settings"));
    auto* general = new GeneralPage(de);
    auto* formats = new FormatsPage(de);
    auto* appearance = new AppearancePage(de);
    auto* navigation = new CommonDialogNavigationPage();
    navigation->setTitle(de ? QStringLiteral("Tags") : QStringLiteral("Tags"));
    navigation->icon = IconProvider::icon("list");
    // The formats page hangs below the navigation page and is not passed to setTopLevelPages
    // itself. It is attached before that call, so the tree is complete when the dialog receives
    // it.
    navigation->childPages << formats;
    dialog.setTopLevelPages({general, navigation, appearance});
    // No page has been chosen at this point: the picture shows the dialog as it opens, on the
    // first page of the list.
    camera.shoot(&dialog, QStringLiteral("general"));
    dialog.setCurrentPage(navigation);
    camera.shoot(&dialog, QStringLiteral("navigation"));
    dialog.setCurrentPage(formats);
    camera.shoot(&dialog, QStringLiteral("formats"));
    dialog.setCurrentPage(appearance);
    camera.shoot(&dialog, QStringLiteral("appearance"));
    // Returns to the first page after the appearance page has been visited. That page reports an
    // error all the time, and this picture shows how the dialog names it while another page is
    // open.
    dialog.setCurrentPage(general);
    camera.shoot(&dialog, QStringLiteral("error-elsewhere"));
}

// A wizard page, its progress page and its error page.
GALLERY_SHOT(wizard)
{
    bool const de = german(camera);
    WizardDialog wizard;
    wizard.setWindowTitle(de ? QStringLiteral("Bibliothek einrichten") : QStringLiteral("Set up the library"));
    auto* first = new SamplePage(de ? QStringLiteral("Zielordner wählen") : QStringLiteral("Choose the destination folder"));
    first->addPageWidget(new ExtLineEdit(QStringLiteral("/music/Library")),
                         de ? QStringLiteral("Ordner") : QStringLiteral("Folder"),
                         de ? QStringLiteral("Neue Dateien werden unter diesem Ordner nach dem Namensmuster abgelegt.")
                            : QStringLiteral("New files go below this folder by the naming pattern."));
    auto* second = new SamplePage(de ? QStringLiteral("Dateien hinzufügen") : QStringLiteral("Add the files"));
    wizard.setTopLevelPages({first, second});
    wizard.showPage(first, CommonDialogPage::Direct);
    camera.shoot(&wizard, QStringLiteral("first"));

    // 420 permille agrees with the label set below, file 42 of 100. The worker is given no text of
    // its own.
    WaitingWorker worker(QString(), 420);
    wizard.progressPage->setTitle(de ? QStringLiteral("Dateien werden kopiert...") : QStringLiteral("Copying the files..."));
    wizard.progressPage->label->setText(de ? QStringLiteral("Kopiere Datei 42 von 100") : QStringLiteral("Copying file 42 of 100"));
    wizard.progressPage->startWorkerThread(&worker);
    // The thread is started directly on the progress page and not by the wizard's own step from
    // page to page, so the page has to be switched here.
    wizard.setCurrentPage(wizard.progressPage);
    camera.shoot(&wizard, QStringLiteral("progress"));
    // The release must come before wait(): run() ends only with a permit or a cancellation, so
    // waiting first would block forever.
    worker.gate.release();
    worker.wait();

    // The list fills the placeholders of the message, first the path and then the reason. The
    // message is logged before the error page is opened, so that it is there to be shown.
    Logger::logError(0x4bfe0d0d, {QStringLiteral("/music/Library/Some Artist/Some Album/01 - First.flac"),
                                  de ? QStringLiteral("Kein Platz auf dem Gerät") : QStringLiteral("No space left on device")});
    wizard.errorPage->setTitle(de ? QStringLiteral("Die Dateien konnten nicht kopiert werden") : QStringLiteral("The files could not be copied"));
    wizard.setCurrentPage(wizard.errorPage);
    camera.shoot(&wizard, QStringLiteral("error"));
}

// The progress window of a long job.
GALLERY_SHOT(progress)
{
    bool const de = german(camera);
    WaitingWorker worker(de ? QStringLiteral("Speichere Tags von 1.234 Dateien...") : QStringLiteral("Saving the tags of 1,234 files..."),
                         370);
    // Has to be set up before executeProgressThread(), which does not return until the worker is
    // done. Capturing by reference is possible for the same reason: camera and worker outlive the
    // blocking call.
    whenShown<ProgressDialog>([&](ProgressDialog* dialog) {
        camera.shoot(dialog);
        // Lets the worker finish after the picture is taken; without it the worker would go on
        // waiting and the call below would not return.
        worker.gate.release();
    });
    ProgressDialog::executeProgressThread(&worker, true);
}

// The hint dialog.
GALLERY_SHOT(hint)
{
    bool const de = german(camera);
    DidYouKnowDialog dialog;
    QString const text =
        de ? QStringLiteral("Um die Tags der ausgewählten Audiodateien automatisch zu erkennen und zu korrigieren, "
                            "verwenden Sie diese Schaltfläche der Symbolleiste:")
           : QStringLiteral("To automatically identify and fix the tags of the selected audio files, use this toolbar "
                            "button:");
    // All three texts go into a single arg() call, which replaces the placeholders in one pass, so
    // a percent sign followed by a digit in an inserted text is not taken for a placeholder.
    dialog.label->setText(QStringLiteral("<p style='margin-bottom: 30px;'>%1</p><p align='center'><img src='%2'/> <b>%3</b></p>")
                              .arg(text, IconProvider::iconUrl("automatic", 32),
                                   de ? QStringLiteral("Automatischer Tagger") : QStringLiteral("Automatic tagger")));
    camera.shoot(&dialog);
}

// The log message box, with its details closed and open.
GALLERY_SHOT(logDialog)
{
    bool const de = german(camera);
    // Created before the first message is logged, since it has to collect the messages that
    // showDialog() reads from it afterwards.
    BufferedLogger logger;
    // Twelve warnings of one kind and the error after them make 13 messages, enough to show how
    // the box deals with repeated messages and with mixed severities.
    for (int i = 1; i <= 12; ++i)
        Logger::logWarning(0xda4a09ff, {QStringLiteral("https://images.example.org/cover-%1.jpg").arg(i),
                                        de ? QStringLiteral("Zeitüberschreitung") : QStringLiteral("Timeout")});
    Logger::logError(0x4bfe0d0d, {QStringLiteral("/music/Some Artist/Some Album/07 - A Rather Long Title (Live at the Hall).mp3"),
                                  de ? QStringLiteral("Zugriff verweigert") : QStringLiteral("Permission denied")});
    // Only serves as the parent of the message box; it is never shown itself.
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Brindletune"));
    // Must precede showDialog(): the box runs modally inside that call, so the camera has to be
    // told beforehand to photograph it. That is why there is no shoot() here.
    camera.shootLogBoxesWithDetails();
    LogMessageDialog::showDialog(&logger, &owner);
}

// The text viewer.
GALLERY_SHOT(textDialog)
{
    QString text;
    // The text comes from the resources compiled into the program. If the resource cannot be
    // opened, the text stays empty and the viewer is shown without content.
    QFile licence(QStringLiteral(":/licenses/tango-icon-theme.txt"));
    if (licence.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(licence.readAll());
    TextDialog dialog(text);
    dialog.setWindowTitle(german(camera) ? QStringLiteral("Lizenz") : QStringLiteral("Licence"));
    camera.shoot(&dialog);
}

// The help articles of the messages' links, opened as a link opens them, in the gallery's language.
GALLERY_SHOT(helpArticles)
{
    BufferedLogger logger;
    LogMessageWidget widget(&logger);
    QString article;
    // Each article opens in a dialog run by exec, which ends up here. The name is captured by
    // reference, so it has to be set before the link is activated; it then becomes the suffix of
    // the picture.
    camera.execHandler = [&](QDialog* dialog) {
        camera.shoot(dialog, article);
        return int(QDialog::Accepted);
    };
    for (char const* name : {"file-system-error", "server-access-error"}) {
        article = QString::fromLatin1(name);
        // Builds the link target from name and language: the first article in German gives
        // "help/file-system-error-de.txt". The slot is called directly, so neither the widget nor
        // a logged message has to be on screen.
        widget.onLinkActivated(QStringLiteral("help/%1-%2.txt").arg(article, german(camera) ? "de" : "en"));
    }
}
