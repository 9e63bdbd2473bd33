/*
 * Builds two lookup tables that map an item type or a value kind to the factory of its editor. The
 * factory objects are function-local statics in two templates, one object for each editor class,
 * and the tables hold plain pointers to them. Nobody who looks up a factory may therefore delete
 * it.
 */
#include "app/editors/TagEditorFactories.h"

#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/BooleanTagEditorWidget.h"
#include "app/editors/CommentTagEditorWidget.h"
#include "app/editors/DateTimeTagEditorWidget.h"
#include "app/editors/FileTypeTagEditorWidget.h"
#include "app/editors/GenreTagEditorWidget.h"
#include "app/editors/IntegerTagEditorWidget.h"
#include "app/editors/InvolvedPeopleListTagEditorWidget.h"
#include "app/editors/LanguageTagEditorWidget.h"
#include "app/editors/LyricsTagEditorWidget.h"
#include "app/editors/MediaTypeTagEditorWidget.h"
#include "app/editors/RatingTagEditorWidget.h"
#include "app/editors/ReleaseCountryTagEditorWidget.h"
#include "app/editors/ReleaseStatusTagEditorWidget.h"
#include "app/editors/ReleaseTypeTagEditorWidget.h"
#include "app/editors/ScriptTagEditorWidget.h"
#include "app/editors/StringTagEditorWidget.h"
#include "basalkit/common/Static.h"

namespace {

// The static belongs to the template instantiation, so it is made by the first call for an Editor
// and keeps that call's arguments. A second call with the same Editor but another type or other
// flags would get the first factory back; an editor class can therefore serve one item type here.
template <typename Editor>
TagEditorWidget::AbstractFactory const* byItemType(TagItemType type, bool supportsInPlace, bool supportsDock)
{
    static TagEditorWidget::ItemTypeTagEditorFactory<Editor> const factory(type, supportsInPlace, supportsDock);
    return &factory;
}

// Works as byItemType() does, with one static per Editor, but the factory is given no type: the
// key in the table alone ties it to a value kind.
template <typename Editor>
TagEditorWidget::AbstractFactory const* byDataType(bool supportsInPlace, bool supportsDock)
{
    static TagEditorWidget::DataTypeTagEditorFactory<Editor> const factory(supportsInPlace, supportsDock);
    return &factory;
}

} // namespace

QHash<TagItemType, TagEditorWidget::AbstractFactory const*> const& TagEditorFactories::itemTypeFactories()
{
    return Static::constant([] {
        // The two flags are supportsInPlace and supportsDock, in that order. Artwork is the one
        // entry with dock support, and it has no in-place support; the involved people list, the
        // lyrics and the rating have neither.
        return QHash<TagItemType, TagEditorWidget::AbstractFactory const*>{
            {TagItemType::Artwork, byItemType<ArtworkTagEditorWidget>(TagItemType::Artwork, false, true)},
            {TagItemType::Comment, byItemType<CommentTagEditorWidget>(TagItemType::Comment, true, false)},
            {TagItemType::FileType, byItemType<FileTypeTagEditorWidget>(TagItemType::FileType, true, false)},
            {TagItemType::Genre, byItemType<GenreTagEditorWidget>(TagItemType::Genre, true, false)},
            {TagItemType::InvolvedPeopleList,
             byItemType<InvolvedPeopleListTagEditorWidget>(TagItemType::InvolvedPeopleList, false, false)},
            {TagItemType::Language, byItemType<LanguageTagEditorWidget>(TagItemType::Language, true, false)},
            {TagItemType::Lyrics, byItemType<LyricsTagEditorWidget>(TagItemType::Lyrics, false, false)},
            {TagItemType::MediaType, byItemType<MediaTypeTagEditorWidget>(TagItemType::MediaType, true, false)},
            {TagItemType::Rating, byItemType<RatingTagEditorWidget>(TagItemType::Rating, false, false)},
            {TagItemType::ReleaseCountry,
             byItemType<ReleaseCountryTagEditorWidget>(TagItemType::ReleaseCountry, true, false)},
            {TagItemType::ReleaseStatus,
             byItemType<ReleaseStatusTagEditorWidget>(TagItemType::ReleaseStatus, true, false)},
            {TagItemType::ReleaseType, byItemType<ReleaseTypeTagEditorWidget>(TagItemType::ReleaseType, true, false)},
            {TagItemType::Script, byItemType<ScriptTagEditorWidget>(TagItemType::Script, true, false)},
        };
    });
}

QHash<TagItemDataType, TagEditorWidget::AbstractFactory const*> const& TagEditorFactories::dataTypeFactories()
{
    return Static::constant([] {
        // These entries all support in-place editing and none supports the dock. A value kind
        // missing here has no entry, so a lookup must cope with finding nothing.
        return QHash<TagItemDataType, TagEditorWidget::AbstractFactory const*>{
            {TagItemDataType::Boolean, byDataType<BooleanTagEditorWidget>(true, false)},
            {TagItemDataType::DateTime, byDataType<DateTimeTagEditorWidget>(true, false)},
            {TagItemDataType::Integer, byDataType<IntegerTagEditorWidget>(true, false)},
            {TagItemDataType::String, byDataType<StringTagEditorWidget>(true, false)},
        };
    });
}
