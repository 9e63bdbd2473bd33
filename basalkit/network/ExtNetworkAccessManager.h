#pragma once

#include <QtCore/QRecursiveMutex>
#include <QtCore/QString>
#include <QtNetwork/QNetworkAccessManager>

class ExtNetworkReply;
class ExtNetworkRequest;

// The one network access manager of the process. Its TLS trust is the system's plus the
// authorities in ":/certificates". Between uses it belongs to no thread: a user takes _mutex,
// pulls the manager into its own thread, sends and waits, and detaches it again before it
// releases the mutex (runRequest does all of that), so one request of the process is in flight
// at a time. A request run inside the wait of another in the same thread leaves the attaching and
// detaching to the outer one.
class ExtNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    enum class Operation { Get, Post };

    // Built on the first call, never deleted.
    static ExtNetworkAccessManager* instance();

    // Adds every "*.pem" file of the folder to the authorities that Qt's default TLS
    // configuration trusts; all of them or, when one cannot be read, none.
    static void addCaCertificates_E(QString const& folder);

    // Runs one request: under _mutex, with the manager pulled into this thread, sends it (a GET,
    // or a POST of the request's body) and wraps the reply, parented to owner, which must outlive
    // the call. A synchronous request is waited for until it finishes, fails or its progress
    // object is canceled; a canceled reply is aborted before the manager is detached again.
    // The request succeeded when ExtNetworkReply::succeeded(); the answer is then in the sink.
    static ExtNetworkReply* runRequest(ExtNetworkRequest const& request, Operation operation, QObject* owner);

    // Held by every user of the instance; recursive, so a caller may hold it over several requests.
    inline static QRecursiveMutex _mutex;

    // How many runRequest calls of the thread that holds _mutex are under way; guarded by it.
    inline static int _holders = 0;

    inline static QString const certificateFolder = QStringLiteral(":/certificates");

private:
    ExtNetworkAccessManager();
};
