#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRecursiveMutex>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The progress of a long job. The worker reports (raises a count, sets a text, finishes) and polls
// isCanceled() between its steps; a display reads text() and currentProgress() and may cancel.
// Any thread may call any operation: one recursive mutex guards the object, and every signal is
// emitted while it is held. Finished and Canceled are final.
class ProgressObject : public QObject
{
    Q_OBJECT

public:
    enum State { Idle = 0, Running = 1, Finished = 2, Canceled = 3 };
    Q_ENUM(State)

    explicit ProgressObject(QObject* parent = nullptr);
    ~ProgressObject() override;

    State state() const;
    bool isCanceled() const;

    // Whether cancel() has an effect; true as built.
    bool isCancelable() const;
    void setCancelable(bool cancelable);

    // The text with the arguments put into its placeholders %1, %2, ... in order.
    QString text() const;
    QString rawText() const;
    void setText(QString const& text);
    QList<QVariant> textArguments() const;
    void setTextArguments(QList<QVariant> const& arguments);

    // The fraction done, 0.0 to 1.0.
    virtual double currentProgress() const = 0;

public slots:
    void finish();
    void cancel();

signals:
    void progressUpdated();
    void progressFinished();
    void progressCanceled();

protected:
    // Called by finish() and cancel() under the mutex, after the state has changed and before the
    // signals are emitted.
    virtual void onFinish();
    virtual void onCancel();

    // Only for subclasses, with the mutex held.
    void setStateLocked(State state) { _state = state; }

    mutable QRecursiveMutex _mutex;

private:
    QString _text;
    QList<QVariant> _textArguments;
    State _state = Idle;
    bool _cancelable = true;
};
