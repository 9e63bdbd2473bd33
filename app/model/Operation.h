#pragma once

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include "app/model/OperationApplyType.h"

class AudioFile;

// An undoable change of the loaded files: it applies, undoes and redoes itself. Built by its
// creator, then handed to the operation queue, which owns it from then on. Operations report
// failures by throwing Exception or by logging; the queue shows what was logged.
class Operation : public QObject
{
    Q_OBJECT

public:
    explicit Operation(QObject* parent = nullptr);

    // The user-visible name (shown by the undo and redo commands); plain translated text.
    QString const& description() const { return _description; }
    void setDescription(QString const& description) { _description = description; }

    virtual void apply_E() = 0;
    virtual void undo_E() = 0;
    // Applies again.
    virtual void redo_E();
    // Applies, undoes or redoes, as the type says.
    void run_E(OperationApplyType type);
    // Whether undo or redo may run now; may ask the user.
    virtual bool canUndo() const;
    virtual bool canRedo() const;
    // The loaded files the operation keeps a pointer to and may bring back into the table; they
    // must stay alive while the operation is kept.
    virtual QSet<AudioFile const*> referencedAudioFiles() const;

private:
    QString _description;
};
