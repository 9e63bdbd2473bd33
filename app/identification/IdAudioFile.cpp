/*
 * Builds the identification's view of one audio file from its path and tag. The constructor queues
 * the base name, then the parent folders, then the tag fields, and each of them passes through
 * appendStringList(), which composes, shortens and normalises a text before it is cut into
 * sections. The climb through the parents asks subFolderCount(), which consults a thread-local
 * cache so that files made one after another share their folder listings. Results and segment
 * groups come in later through the setters.
 */
#include "app/identification/IdAudioFile.h"

#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdString.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/StringUtil.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QFileInfo>

namespace {

bool isLetterOrNumberCode(unsigned int code)
{
    return QChar::isLetterOrNumber(code);
}

// A run of letters and numbers with its letters O read as zeros when it holds only ASCII digits
// and O, and at least one digit.
QString correctLetterO(QString const& run)
{
    // "1O" becomes "10" and "2oo1" becomes "2001"; "OO" stays because it has no digit, and "2Ob"
    // stays because of the b.
    bool digit = false;
    for (QChar const c : run) {
        ushort const unit = c.unicode();
        if (unit >= '0' && unit <= '9')
            digit = true;
        else if (unit != 'o' && unit != 'O')
            return run;
    }
    if (!digit)
        return run;
    QString corrected = run;
    corrected.replace(QLatin1Char('o'), QLatin1Char('0')).replace(QLatin1Char('O'), QLatin1Char('0'));
    return corrected;
}

} // namespace

IdAudioFile::IdAudioFile(AudioFile const* file, QObject* parent)
    : QObject(parent)
    , audioFile(file)
{
    QString path = file->path();
    // QFileInfo sees an empty file name behind a trailing slash, so the slash goes first; a root
    // path is nothing but its slash and keeps it.
    if (path.endsWith(QLatin1Char('/')) && !FileSystem::isRoot(path))
        path.chop(1);
    appendStringList({QFileInfo(path).completeBaseName()}, IdFileName);

    QStringList folders;
    QString current = path;
    for (int level = 0; level < 3; ++level) {
        current = FileSystem::parentDirPath(current);
        if (current.isEmpty())
            break;
        // A folder that cannot be listed counts as one of few sub-folders.
        if (subFolderCount(current) > maxSubFolders)
            break;
        QString const name = QFileInfo(FileSystem::cleanPath(current)).fileName();
        if (name.isEmpty())
            break;
        folders.append(name);
    }
    // The nearest folder comes first, so a string's position in this list is its level above the
    // file: /Music/Artist/Album/x.mp3 gives Album, Artist, Music. IdCapsAndTypoEntry::addSection()
    // counts votes by that position.
    appendStringList(folders, IdFolderNames);

    tag = file->tag(AudioTagType::All);
    if (tag) {
        appendStringListFromTag(TagItemType::Artist, IdArtistTag);
        appendStringListFromTag(TagItemType::Album, IdAlbumTag);
        appendStringListFromTag(TagItemType::Title, IdTitleTag);
        appendStringListFromTag(TagItemType::TrackNumber, IdTrackNumberTag);
        appendStringListFromTag(TagItemType::DiscNumber, IdDiscNumberTag);
        appendStringListFromTag(TagItemType::ReleaseDate, IdReleaseDateTag);
    }
}

namespace {

// Each thread has its own pointer, so a cache made in one thread is not seen by files made in
// another and needs no lock.
thread_local IdAudioFile::FolderListingCache* currentFolderListingCache = nullptr;

} // namespace

// Caches nest like a stack: the new one remembers the one it hides, and the destructor brings that
// back. They must therefore end in the reverse order of their making and in the thread that made
// them.
IdAudioFile::FolderListingCache::FolderListingCache()
    : _outer(currentFolderListingCache)
{
    currentFolderListingCache = this;
}

IdAudioFile::FolderListingCache::~FolderListingCache()
{
    currentFolderListingCache = _outer;
}

IdAudioFile::FolderListingCache* IdAudioFile::FolderListingCache::current()
{
    return currentFolderListingCache;
}

int IdAudioFile::subFolderCount(QString const& folder)
{
    FolderListingCache* cache = currentFolderListingCache;
    if (cache) {
        auto const it = cache->_subFolders.constFind(folder);
        if (it != cache->_subFolders.constEnd())
            return *it;
        // Counted before the listing is tried, so a folder that fails to list counts too.
        ++cache->_listings;
    }
    int count = -1;
    try {
        count = FileSystem::entryList_E(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::NoSort, false, false)
                    .size();
    } catch (Exception const&) {
    }
    // A failure is stored as -1 like a normal count, so an unreadable folder is not tried again
    // for the next file.
    if (cache)
        cache->_subFolders.insert(folder, count);
    return count;
}

void IdAudioFile::appendStringList(QStringList const& texts, IdStringType type)
{
    if (texts.isEmpty())
        return;
    auto* list = new IdStringList(type, this);
    for (QString const& text : texts) {
        QString composed = text.normalized(QString::NormalizationForm_C);
        // The limit counts code points of the composed text, while truncate() wants UTF-16 units;
        // converting the index keeps the cut from splitting a surrogate pair.
        if (StringUtil::unicodeSize(composed) > maxTextCodePoints)
            composed.truncate(StringUtil::codeUnitIndex(composed, maxTextCodePoints));
        list->strings.append(new IdString(normalizeText(composed), list));
    }
    // Sections are made once the list holds its strings, and the list joins stringLists last, so
    // stringList() cannot return it half built.
    for (IdString* string : list->strings)
        string->createSections();
    stringLists.append(list);
}

void IdAudioFile::appendStringListFromTag(TagItemType itemType, IdStringType type)
{
    if (!tag)
        return;
    QStringList texts;
    for (TagItem const* item : tag->tagItems(itemType)) {
        QString const text = item->toString(QString()).trimmed();
        // When nothing but blank items exist, texts stays empty, no list is made and stringList()
        // returns null for the type.
        if (!text.isEmpty())
            texts.append(text);
    }
    appendStringList(texts, type);
}

IdStringList* IdAudioFile::stringList(IdStringType type) const
{
    for (IdStringList* list : stringLists) {
        if (list->type == type)
            return list;
    }
    return nullptr;
}

void IdAudioFile::setIdentificationResult(IdSegmentInterpretation interpretation, QVariant const& value)
{
    if (value.isValid()) {
        // The accuracy is not touched here: a caller that replaces a value keeps the old accuracy
        // unless it sets a new one.
        identificationResult.insert(interpretation, value);
    } else {
        identificationResult.remove(interpretation);
        resultAccuracy.remove(interpretation);
    }
}

void IdAudioFile::setSegmentGroups(QList<IdSegmentGroup*> const& groups)
{
    segmentGroups = groups;
    for (IdSegmentGroup* group : groups)
        group->setParent(this);
}

QString IdAudioFile::normalizeText(QString const& text)
{
    QString underscored = text;
    // With blanks present and no dash, the underscore is taken as the separator: "01_Some Title"
    // becomes "01-Some Title". Otherwise it stands for a blank: "Some_Title" becomes "Some Title".
    if (text.contains(QLatin1Char('_')) && text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('-'))) {
        underscored.replace(QLatin1Char('_'), QLatin1Char('-'));
    } else {
        // Must precede the single underscore, or "A___B" would end as three blanks instead of "A -
        // B".
        underscored.replace(QLatin1String("___"), QLatin1String(" - "));
        underscored.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    QString result;
    result.reserve(underscored.size());
    QString run;
    StringIterator it(underscored);
    while (it.hasNext()) {
        UnicodeChar const c = it.next();
        if (isLetterOrNumberCode(c.unicode())) {
            c.appendTo(run);
        } else {
            result += correctLetterO(run);
            run.clear();
            c.appendTo(result);
        }
    }
    // A text that ends in a letter or digit still has its last run pending: the "1O" of "Track 1O"
    // is added only here.
    result += correctLetterO(run);
    return result;
}
