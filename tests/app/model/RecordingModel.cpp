/*
 * Stands in for the table in operation tests. Each operation entry is logged first and then
 * applied to the file set or the tags, so a test can check the order of calls as well as the
 * resulting state.
 */
#include "tests/app/model/RecordingModel.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/AudioTag.h"

void RecordingModel::record(char const* what, OperationApplyType type)
{
    // Logged before the throw, so a failing call still shows in the list although it changes
    // nothing.
    calls << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(int(type));
    if (throwOnCall)
        throw Exception(0x851bc5a1, {}, true);
}

namespace {

// As the table is a set, adding a file twice or removing an absent one has no effect.
void change(QSet<AudioFile*>& table, QList<AudioFile*> const& files, bool add)
{
    for (AudioFile* file : files) {
        if (add)
            table.insert(file);
        else
            table.remove(file);
    }
}

} // namespace

void RecordingModel::insert_E(ModelInsertOperation* operation, OperationApplyType type)
{
    record("insert", type);
    change(table, operation->audioFiles(), type != OperationApplyType::Undo);
}

void RecordingModel::remove_E(ModelRemoveOperation* operation, OperationApplyType type)
{
    record("remove", type);
    // The mirror of insert: undo puts the files back, while apply and redo take them out.
    change(table, operation->audioFiles(), type == OperationApplyType::Undo);
}

void RecordingModel::update_E(ModelUpdateOperation* operation, OperationApplyType type)
{
    record("update", type);
    if (type != OperationApplyType::Undo)
        operation->setModifiedSelectionStale();
    operation->putTagsIntoFiles(type);
}
