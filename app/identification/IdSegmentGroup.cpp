/*
 * Collects segments of different strings that give the same text, adds up their scores and derives
 * one common text from them. canAddSegment() decides whether a segment fits and addSegment() takes
 * it without asking again. append() links a group to the one that continues it, and the strings
 * are then built over the whole chain, while the scores stay those of the group's own members.
 * Sums and strings are caches filled by const methods on demand, so a change to the members or the
 * link has to mark them stale.
 */
#include "app/identification/IdSegmentGroup.h"

#include "app/identification/IdSegment.h"
#include "app/identification/IdString.h"
#include "app/identification/IdStringHandler.h"
#include "app/identification/IdVersionItem.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QVarLengthArray>
#include <QtCore/QVector>

namespace {

// Relies on the order of IdStringType: tag kinds start at IdArtistTag, while file names, folder
// names and the -1 of a segment without a list lie below.
bool isTagString(int type)
{
    return type >= IdArtistTag;
}

// Whether plain is spelled as spelled but for letters it lacks: accented letters written without
// their accents ('Cafe' for 'Café'), umlauts also as the letter and 'e' ('Ueber' for 'Über'),
// letter case aside. Equal texts are not.
bool lacksLettersOf(QVector<uint> const& plain, int i, QVector<uint> const& spelled, int j, bool substituted)
{
    // Both texts must end together, and at least one letter must have been replaced on the way;
    // that is what rules out equal texts.
    if (j == spelled.size())
        return i == plain.size() && substituted;
    uint const c = spelled.at(j);
    // The letter as it stands is tried first. If the rest then fails, the search falls through to
    // the replaced forms.
    if (i < plain.size() && QChar::toLower(plain.at(i)) == QChar::toLower(c)
        && lacksLettersOf(plain, i + 1, spelled, j + 1, substituted))
        return true;
    QString const letter = QString::fromUcs4(&c, 1);
    QString const base = StringUtil::unaccentChars().value(letter);
    if (base.isEmpty() || base == letter)
        return false;
    // For 'Ü' the form 'Ue' is tried before 'U', so 'Ueber' uses up two letters of plain and one
    // of spelled, and 'Uber' still matches through the second form.
    QStringList forms{base};
    if (QStringLiteral("äöüÄÖÜ").contains(letter))
        forms.prepend(base + QLatin1Char('e'));
    for (QString const& form : qAsConst(forms)) {
        QVector<uint> const units = form.toUcs4();
        if (i + units.size() > plain.size())
            continue;
        bool equal = true;
        for (int k = 0; k < units.size() && equal; ++k)
            equal = QChar::toLower(plain.at(i + k)) == QChar::toLower(units.at(k));
        if (equal && lacksLettersOf(plain, i + units.size(), spelled, j + 1, true))
            return true;
    }
    return false;
}

bool lacksLettersOf(QString const& plain, QString const& spelled)
{
    // Code points are compared rather than UTF-16 units, so a letter made of a surrogate pair is
    // looked up whole.
    return lacksLettersOf(IdStringHandler::trimSectionDelimiters(plain).toUcs4(), 0,
                          IdStringHandler::trimSectionDelimiters(spelled).toUcs4(), 0, false);
}

// canAddSegment() uses this to keep number segments and folder names out of one group.
bool isNumberSegment(IdSegment const* segment)
{
    return segment->segmentType == IdTrackNumberGroupWord || segment->segmentType == IdTrackNumberSegment
        || segment->segmentType == IdTrackCountSegment;
}

// Brackets kept only around text that stands beside other text; unmatched opening brackets
// closed, stray closing brackets dropped.
QString cleanBrackets(QString text)
{
    // One flag per character, inserted and removed together with the text so that the positions
    // stay equal. It is set for characters already dealt with, whose brackets must not be paired
    // again.
    QVector<bool> handled(text.size(), false);
    // From right to left, inner brackets come before the outer ones. In 'a ((b) c)' the pair at 3
    // and 5 is handled first, and the bracket at 2 then skips 5 and finds its partner at 8.
    for (int p = text.size() - 1; p >= 0; --p) {
        QChar const opening = text.at(p);
        QChar closing;
        if (opening == QLatin1Char('('))
            closing = QLatin1Char(')');
        else if (opening == QLatin1Char('['))
            closing = QLatin1Char(']');
        else if (opening == QLatin1Char('{'))
            closing = QLatin1Char('}');
        if (closing.isNull() || handled.at(p))
            continue;
        int c = -1;
        for (int k = p + 1; k < text.size() && c < 0; ++k) {
            if (text.at(k) == closing && !handled.at(k))
                c = k;
        }
        // An unclosed bracket gets its partner at the end of the text: 'a (b' becomes 'a (b)'.
        if (c < 0) {
            text.append(closing);
            handled.append(false);
            c = text.size() - 1;
        }
        QString const before = StringUtil::indexString(text.left(p));
        QString const inside = StringUtil::indexString(text.mid(p + 1, c - p - 1));
        QString const after = StringUtil::indexString(text.mid(c + 1));
        // The pair goes when it holds nothing or when nothing stands around it: '(a)' becomes 'a',
        // while 'a (b)' keeps its brackets.
        if (inside.isEmpty() || (before.isEmpty() && after.isEmpty())) {
            for (int k = p + 1; k < c; ++k)
                handled[k] = true;
            // The closing bracket is removed first; removing the opening one before it would shift
            // c.
            text.remove(c, 1);
            handled.remove(c);
            text.remove(p, 1);
            handled.remove(p);
        } else {
            for (int k = p; k <= c; ++k)
                handled[k] = true;
        }
    }
    QString cleaned;
    cleaned.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A closing bracket no pair has claimed is left out: 'a) b' becomes 'a b'.
        if (handled.at(i) || text.at(i).category() != QChar::Punctuation_Close)
            cleaned += text.at(i);
    }
    return cleaned;
}

// The text of the representative's run through the chain: its own, then that of the segment of
// the same string in each following group as long as there is one, with the words between them.
QString runText(IdSegment* representative, QList<IdSegmentGroup const*> const& groups)
{
    // Only segments of the representative's own string are joined, so texts of different strings
    // are never mixed. The run ends at the first group without such a segment, even if a later
    // group has one.
    QList<IdSegment*> run{representative};
    for (int g = 1; g < groups.size(); ++g) {
        IdSegment* next = nullptr;
        for (IdSegment* segment : groups.at(g)->segments) {
            if (segment->string == representative->string) {
                next = segment;
                break;
            }
        }
        if (!next)
            break;
        run.append(next);
    }
    // A version item's remaining text is preferred; a segment without an item gives its whole
    // text.
    auto remaining = [](IdSegment const* segment) {
        return segment->versionItem ? segment->versionItem->remainingText : segment->stringData();
    };
    QString joined = remaining(run.first());
    for (int r = 1; r < run.size(); ++r) {
        IdSegment const* previous = run.at(r - 1);
        IdSegment const* segment = run.at(r);
        // The words between two segments belong to neither, so they are fetched from the string;
        // without them the parts would run together. With the previous segment ending at word 3
        // and the next starting at word 6, words 4 and 5 are added.
        if (!previous->words.isEmpty() && !segment->words.isEmpty() && segment->string) {
            QList<IdWord*> const words = segment->string->words();
            int const last = words.indexOf(previous->words.last());
            int const first = words.indexOf(segment->words.first());
            if (last >= 0 && first > last + 1) {
                for (int k = last + 1; k < first; ++k)
                    joined += words.at(k)->text;
            }
        }
        joined += remaining(segment);
    }
    return joined;
}

// The floating part of the artist name that every segment with one gives (letter case aside),
// else none.
QString agreedFloatingPart(QList<IdSegment*> const& all)
{
    // Segments without a floating part do not vote. The spelling of the first one found is
    // returned, and a single different part gives an empty result.
    QString floating;
    bool agreed = true;
    for (IdSegment const* segment : all) {
        QString const part = segment->artistName.floatingPart;
        if (part.isEmpty())
            continue;
        if (floating.isEmpty())
            floating = part;
        else if (part.compare(floating, Qt::CaseInsensitive) != 0)
            agreed = false;
    }
    return agreed ? floating : QString();
}

} // namespace

IdSegmentGroup::IdSegmentGroup(QObject* parent)
    : QObject(parent)
{
}

// Neither the fit nor a former group is checked. The back pointer lets score changes in the
// segment mark this group stale, and both caches depend on the members.
void IdSegmentGroup::addSegment(IdSegment* segment)
{
    segments.append(segment);
    segment->segmentGroup = this;
    markInterpretationStale();
    markStringsStale();
}

// The largest cardinality among the members; 0 for an empty group.
int IdSegmentGroup::cardinality() const
{
    int largest = 0;
    for (IdSegment const* segment : segments)
        largest = std::max(largest, segment->cardinality);
    return largest;
}

// One member with cardinality 5 or more, or one of type IdNoTitleWords, rules the group out; an
// empty group passes.
bool IdSegmentGroup::isPossibleTitle() const
{
    if (cardinality() > 4)
        return false;
    return std::none_of(segments.cbegin(), segments.cend(),
                        [](IdSegment const* s) { return s->segmentType == IdNoTitleWords; });
}

// True when the members come from file names and title tags alone, with at least one file name,
// and none of them is purely numeric. Unlike isPossibleTitle(), this accepts IdNoTitleWords
// members; plain text must score above -30 as a title.
bool IdSegmentGroup::processForPossibleTitle() const
{
    if (segments.isEmpty())
        return false;
    bool fromFileName = false;
    for (IdSegment const* segment : segments) {
        int const type = segment->stringType();
        if (type != IdFileName && type != IdTitleTag)
            return false;
        fromFileName = fromFileName || type == IdFileName;
    }
    if (!fromFileName)
        return false;
    for (IdSegment* segment : segments) {
        bool const typeFits = segment->segmentType == IdNoTitleWords
            || (segment->segmentType == IdPlainText && segment->interpretationValue(IdTitle) > -30);
        if (!typeFits || StringUtil::isNumeric(segment->stringData()))
            return false;
    }
    return true;
}

void IdSegmentGroup::reComputeInterpretation() const
{
    if (interpretationUpToDate)
        return;
    // Set before the summing, in which reading a member through IdSegment::interpretationValue()
    // marks its group stale again.
    interpretationUpToDate = true;
    defaultValueSum = 0;
    QVarLengthArray<IdSegmentInterpretation, 16> interpretations;
    // The keys are gathered over all members first, since each may have stored different ones. A
    // member lacking a key counts with its default: a stored title score of 20 and a member with
    // default 5 make 25.
    for (IdSegment const* segment : segments) {
        defaultValueSum += segment->defaultValue;
        for (auto it = segment->interpretationValues.cbegin(); it != segment->interpretationValues.cend(); ++it) {
            if (!interpretations.contains(it.key()))
                interpretations.append(it.key());
        }
    }
    QVarLengthArray<int, 16> sums;
    for (IdSegmentInterpretation interpretation : interpretations) {
        int sum = 0;
        for (IdSegment* segment : segments)
            sum += segment->interpretationValue(interpretation);
        sums.append(sum);
    }
    // The sums are mostly made again over the same interpretations: their entries are kept.
    bool sameKeys = interpretationSums.size() == interpretations.size();
    // The gathered keys are distinct, so equal counts and every key present mean the same set.
    for (int k = 0; sameKeys && k < interpretations.size(); ++k)
        sameKeys = interpretationSums.contains(interpretations.at(k));
    if (!sameKeys) {
        interpretationSums.clear();
        for (int k = 0; k < interpretations.size(); ++k)
            interpretationSums.insert(interpretations.at(k), sums.at(k));
        return;
    }
    for (int k = 0; k < interpretations.size(); ++k)
        interpretationSums[interpretations.at(k)] = sums.at(k);
}

// The members' sum, one point for each member beyond the first, and the group's own adjustment:
// three members of 10 with an adjustment of 5 give 30 + 2 + 5 = 37. An interpretation no member
// has stored starts from the sum of the defaults.
int IdSegmentGroup::interpretationValue(IdSegmentInterpretation interpretation) const
{
    reComputeInterpretation();
    int const base = interpretationSums.value(interpretation, defaultValueSum);
    return base + (segments.size() - 1) + interpretationAdjustments.value(interpretation, 0);
}

// Runs through refusals and returns true only when none applies: strong titles against repeated or
// folder text, the strict comparison, contradicting scores, numbers with folders, the origin of
// the strings, and finally the text itself, which must match every member.
bool IdSegmentGroup::canAddSegment(IdSegment* segment, bool strict) const
{
    // Comes before the test for an empty group, so a segment with nothing left beside its version
    // words cannot even start one.
    if (!segment->versionItem || !segment->versionItem->hasRemainingWords)
        return false;
    if (segments.isEmpty())
        return true;
    int const source = segment->stringType();
    // A likely title (30 or more) does not join text that recurs (cardinality above 4) or comes
    // from a folder. The test after this loop is the same rule with the roles exchanged.
    if (segment->interpretationValue(IdTitle) > 29) {
        for (IdSegment const* member : segments) {
            if (member->cardinality > 4 || member->stringType() == IdFolderNames)
                return false;
        }
    }
    bool const repeatedOrFolder = segment->cardinality > 4 || source == IdFolderNames;
    if (repeatedOrFolder && interpretationValue(IdTitle) > 29)
        return false;
    // In strict mode the segment and each member must agree on being repeated or folder text.
    // Folder names and tags are not compared with each other. A folder name thus refuses a file
    // name of cardinality 4 or less, but a tag does not stand in its way.
    if (strict) {
        for (IdSegment const* member : segments) {
            int const memberSource = member->stringType();
            bool memberProperty = false;
            if (source == IdFolderNames) {
                if (isTagString(memberSource))
                    continue;
                memberProperty = memberSource == IdFolderNames || member->cardinality > 4;
            } else if (source == IdFileName) {
                memberProperty = memberSource == IdFolderNames || member->cardinality > 4;
            } else {
                if (memberSource == IdFolderNames)
                    continue;
                memberProperty = member->cardinality > 4;
            }
            if (memberProperty != repeatedOrFolder)
                return false;
        }
    }
    // The sums are read directly below, so they must be current; the segment's own interpretations
    // are added to the list to be compared as well.
    reComputeInterpretation();
    QList<IdSegmentInterpretation> interpretations = interpretationSums.keys();
    for (IdSegmentInterpretation interpretation : segment->interpretationValues.keys()) {
        if (!interpretations.contains(interpretation))
            interpretations.append(interpretation);
    }
    // Reading a score stores its default, which sums of the members only see when the segment is
    // one of them: otherwise the sums just made stay what every read would make them again.
    bool const member = segments.contains(segment);
    for (IdSegmentInterpretation interpretation : interpretations) {
        int const g = member ? interpretationValue(interpretation)
                             : interpretationSums.value(interpretation, defaultValueSum) + (segments.size() - 1)
                + interpretationAdjustments.value(interpretation, 0);
        int const s = segment->interpretationValue(interpretation);
        // Only clear contradictions count: a group at 45 refuses a segment at -40 but takes one at
        // -39.
        if ((g < -39 && s > 39) || (g > 39 && s < -39))
            return false;
    }
    // Number segments and folder names exclude each other across the whole group, whichever of
    // them came first.
    bool numbers = isNumberSegment(segment);
    bool folders = source == IdFolderNames;
    for (IdSegment const* member : segments) {
        numbers = numbers || isNumberSegment(member);
        folders = folders || member->stringType() == IdFolderNames;
    }
    if (numbers && folders)
        return false;
    for (IdSegment const* member : segments) {
        int const memberSource = member->stringType();
        // A group holds at most one file name and one folder name. Tags may be several, but of the
        // same kind and from different positions in their list; a tag beside a file or folder name
        // is fine.
        if (source == IdFolderNames || source == IdFileName) {
            if (memberSource == source)
                return false;
        } else if (isTagString(memberSource)) {
            if (memberSource != source || member->stringIndex() == segment->stringIndex())
                return false;
        }
    }
    // The text has to match each member, not just one, because similarity does not carry over from
    // one pair to the next. Truncation and missing accents are tested in both directions, since
    // either text may be the fuller one.
    QString const t = segment->stringData();
    QString const tIndex = IdArtistName(t).indexName();
    for (IdSegment const* member : segments) {
        QString const u = member->stringData();
        // A text spelled without the accents of the other is the same text ('Cafe' and 'Café').
        bool const accepts = StringUtil::isSimilarIndexString(IdArtistName(u).indexName(), tIndex)
            || StringUtil::isNumericallyEqual(u, t) || StringUtil::isTruncationOf(u, t)
            || StringUtil::isTruncationOf(t, u) || lacksLettersOf(t, u) || lacksLettersOf(u, t);
        if (!accepts)
            return false;
    }
    return true;
}

// Links the other group as this one's continuation when every segment here is directly followed by
// a segment there. All refusals come before the link is set, so a false result leaves the link as
// it was. A group takes one continuation only; longer runs arise when that one has its own.
bool IdSegmentGroup::append(IdSegmentGroup const* other)
{
    if (!other || other == this || mergedGroup || segments.size() != other->segments.size())
        return false;
    // Only this group's split types matter, not those of the group to be linked.
    for (IdSegment const* segment : segments) {
        if (segment->splitType == IdHardSplit)
            return false;
    }
    auto bothAbove = [&](IdSegmentInterpretation interpretation) {
        return interpretationValue(interpretation) > 29 && other->interpretationValue(interpretation) > 29;
    };
    auto firstFileInterpretation = [](IdSegmentGroup const* group) {
        for (IdSegment const* segment : group->segments) {
            if (segment->fileInterpretationSet)
                return segment->fileInterpretation;
        }
        return IdNoInterpretation;
    };
    IdSegmentInterpretation const fileInterpretation = firstFileInterpretation(this);
    // Both groups must look like the same field: 30 or more each as artist, album or title, or the
    // same interpretation fixed by the file name.
    bool const vote = bothAbove(IdArtist) || bothAbove(IdAlbum) || bothAbove(IdTitle)
        || (fileInterpretation != IdNoInterpretation && fileInterpretation == firstFileInterpretation(other));
    if (!vote)
        return false;
    QVector<SegmentMappingStatus> mine(segments.size());
    QVector<SegmentMappingStatus> theirs(other->segments.size());
    // A segment without a regular word has no position to continue from or at, so it prevents the
    // link.
    for (int i = 0; i < segments.size(); ++i) {
        if (!segments.at(i)->hasRegularWord() || !other->segments.at(i)->hasRegularWord())
            return false;
        mine[i] = {segments.at(i)->firstRegularIndex(), segments.at(i)->lastRegularIndex(), false};
        theirs[i] = {other->segments.at(i)->firstRegularIndex(), other->segments.at(i)->lastRegularIndex(), false};
    }
    for (int a = 0; a < segments.size(); ++a) {
        int partner = -1;
        // A partner lies in the same string and starts right after: a segment ending at index 2
        // needs one starting at 3. The paired flag keeps one segment from serving two.
        for (int b = 0; b < other->segments.size() && partner < 0; ++b) {
            if (!theirs.at(b).paired && other->segments.at(b)->string == segments.at(a)->string
                && theirs.at(b).first == mine.at(a).last + 1)
                partner = b;
        }
        if (partner < 0)
            return false;
        mine[a].paired = true;
        theirs[partner].paired = true;
    }
    // Only the pointer is kept, so the other group must live as long as this one is read. The
    // joined text changes with the link, but the sums do not, as they cover this group's own
    // members.
    mergedGroup = other;
    markStringsStale();
    return true;
}

QList<IdSegmentGroup const*> IdSegmentGroup::chain() const
{
    QList<IdSegmentGroup const*> groups;
    // The contains() test ends the walk if the links lead back to a group already listed.
    for (IdSegmentGroup const* group = this; group && !groups.contains(group); group = group->mergedGroup)
        groups.append(group);
    return groups;
}

QList<IdSegment*> IdSegmentGroup::chainSegments() const
{
    QList<IdSegment*> all;
    for (IdSegmentGroup const* group : chain())
        all += group->segments;
    return all;
}

void IdSegmentGroup::updateStrings() const
{
    if (stringsUpToDate)
        return;
    QList<IdSegmentGroup const*> const groups = chain();
    QList<IdSegment*> const all = chainSegments();
    // The version items are processed before the text is joined, because runText() reads their
    // remaining text.
    updateVersionTexts(all);
    // Without a representative, text keeps its present value.
    if (IdSegment* representative = representativeSegment())
        text = cleanText(runText(representative, groups));
    artistName.setName(text);
    artistName.setFloatingPart(agreedFloatingPart(all));
    stringsUpToDate = true;
}

void IdSegmentGroup::updateVersionTexts(QList<IdSegment*> const& all) const
{
    versionTypes.clear();
    for (IdSegment const* segment : all) {
        if (segment->versionItem)
            versionTypes.unite(segment->versionItem->versionTypes);
    }
    // The types of all segments are united first and then given to each item, so that a version
    // type found in one segment is accepted in the others too. Items that already have this set
    // are left alone.
    for (IdSegment* segment : all) {
        if (segment->versionItem && segment->versionItem->acceptedTypes != versionTypes)
            segment->versionItem->process(versionTypes);
    }
    QList<int> sortedTypes;
    for (IdVersionType type : versionTypes)
        sortedTypes.append(type);
    std::sort(sortedTypes.begin(), sortedTypes.end());
    versionTexts.clear();
    // Each type takes its longest wording among the segments; the first one wins between equal
    // lengths. A type gets its entry even when the wording is empty.
    for (int type : sortedTypes) {
        QString longest;
        for (IdSegment const* segment : all) {
            if (!segment->versionItem)
                continue;
            QString const candidate = segment->versionItem->versionText(IdVersionType(type));
            if (candidate.size() > longest.size())
                longest = candidate;
        }
        versionTexts.insert(IdVersionType(type), longest);
    }
}

// Picks the member whose wording stands for the group. Members that complete a truncated one come
// first; failing these, all members are candidates. Among the candidates a tag wins over a file
// name and a file name over a folder name. The result is null when no candidate has one of these
// kinds, as in an empty group.
IdSegment* IdSegmentGroup::representativeSegment() const
{
    QList<IdSegment*> candidates;
    for (IdSegment* segment : segments) {
        QString const t = segment->stringData();
        bool const fromTag = isTagString(segment->stringType());
        for (IdSegment const* other : segments) {
            if (other == segment || !StringUtil::isTruncationOf(other->stringData(), t))
                continue;
            // A name that only adds a note in brackets to a tag's value does not complete it.
            if (!fromTag && isTagString(other->stringType()) && addsBracketedPart(t, other->stringData()))
                continue;
            candidates.append(segment);
            break;
        }
    }
    if (candidates.isEmpty())
        candidates = segments;
    // A name that spells a tag's value without some of its letters (accents dropped, umlauts
    // written out) stands for the tag's spelling.
    for (int c = 0, count = int(candidates.size()); c < count; ++c) {
        // Only the candidates present at the start are looked at; the tags appended meanwhile need
        // no such check.
        IdSegment const* candidate = candidates.at(c);
        if (isTagString(candidate->stringType()))
            continue;
        QString const plain = candidate->stringData();
        // Adding the tag is enough to make it win, since tags are preferred in the choice below.
        for (IdSegment* segment : segments) {
            if (isTagString(segment->stringType()) && !candidates.contains(segment)
                && lacksLettersOf(plain, segment->stringData()))
                candidates.append(segment);
        }
    }
    IdSegment* representative = nullptr;
    for (int wanted : {int(IdArtistTag), int(IdFileName), int(IdFolderNames)}) {
        for (IdSegment* candidate : candidates) {
            int const type = candidate->stringType();
            // IdArtistTag stands for every kind of tag here. Within a kind the first candidate is
            // taken.
            if (wanted == IdArtistTag ? isTagString(type) : type == wanted) {
                representative = candidate;
                break;
            }
        }
        if (representative)
            break;
    }
    return representative;
}

bool IdSegmentGroup::addsBracketedPart(QString const& text, QString const& other)
{
    QString const wanted = StringUtil::indexString(other);
    if (wanted.isEmpty())
        return false;
    // Starts at 1 because some text must stand before the bracket. Every opening bracket is tried,
    // as the other text may contain brackets itself: 'Song(Live)[Demo]' matches 'Song(Live)' at
    // the second one.
    for (int p = 1; p < text.size(); ++p) {
        if (text.at(p).category() == QChar::Punctuation_Open && StringUtil::indexString(text.left(p)) == wanted)
            return true;
    }
    return false;
}

QString IdSegmentGroup::cleanText(QString const& text)
{
    // Trimmed on both sides of the bracket cleaning, since removing an outer pair can bring
    // delimiters to the ends.
    QString cleaned = IdStringHandler::trimSectionDelimiters(text);
    cleaned = IdStringHandler::trimSectionDelimiters(cleanBrackets(cleaned));
    // One replacement only halves a run of blanks, so it is repeated: four become two, then one.
    while (cleaned.contains(QLatin1String("  ")))
        cleaned.replace(QLatin1String("  "), QLatin1String(" "));
    return cleaned;
}

QString IdSegmentGroup::stringData() const
{
    updateStrings();
    return text;
}

bool IdSegmentGroup::isRelated(QString const& other) const
{
    QString const own = stringData();
    if (StringUtil::indexString(other) == StringUtil::indexString(own) || StringUtil::isSimilar(other, own))
        return true;
    int const otherSize = StringUtil::unicodeSize(other);
    // The group's text failed, so each member is tried with the longer text cut to the length of
    // the shorter: against another text of 5 code points, a member of 12 is compared by its first
    // 5. Lengths are code points, and codeUnitIndex() turns them into string positions, so no
    // surrogate pair is split.
    for (IdSegment const* segment : segments) {
        QString const s = segment->stringData();
        int const size = StringUtil::unicodeSize(s);
        bool const similar = otherSize < size
            ? StringUtil::isSimilar(s.left(StringUtil::codeUnitIndex(s, otherSize)), other)
            : StringUtil::isSimilar(s, other.left(StringUtil::codeUnitIndex(other, size)));
        if (similar)
            return true;
    }
    return false;
}

bool IdSegmentGroup::hasStringType(IdStringType type, bool every) const
{
    auto const fromType = [type](IdSegment const* segment) { return segment->stringType() == int(type); };
    // For an empty group the answer is true with every set and false without it.
    return every ? std::all_of(segments.cbegin(), segments.cend(), fromType)
                 : std::any_of(segments.cbegin(), segments.cend(), fromType);
}
