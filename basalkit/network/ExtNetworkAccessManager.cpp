#include "basalkit/network/ExtNetworkAccessManager.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/network/ExtNetworkReply.h"
#include "basalkit/network/ExtNetworkRequest.h"
#include "basalkit/progress/CombinedProgressObject.h"

#include <QtCore/QEventLoop>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

ExtNetworkAccessManager::ExtNetworkAccessManager() : QNetworkAccessManager(nullptr) {}

ExtNetworkAccessManager* ExtNetworkAccessManager::instance()
{
    return Static::constant([] {
        auto* manager = new ExtNetworkAccessManager;
        try {
            addCaCertificates_E(certificateFolder);
        } catch (Exception const&) {
            // Logged where it was made; the system's authorities alone are trusted.
        }
        manager->moveToThread(nullptr);
        return manager;
    });
}

void ExtNetworkAccessManager::addCaCertificates_E(QString const& folder)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = configuration.caCertificates();
    // Qt loads the system's authorities on demand only as long as no authority has been set, so
    // extending the trust starts from them.
    if (authorities.isEmpty())
        authorities = QSslConfiguration::systemCaCertificates();
    QStringList const names = FileSystem::entryList_E(folder, {QStringLiteral("*.pem")}, QDir::NoFilter,
                                                      QDir::NoSort, false, false, nullptr);
    for (QString const& name : names) {
        FileStream stream(FileSystem::joinPath(folder, name));
        stream.open_E(QIODevice::ReadOnly);
        QSslCertificate const certificate(stream.readAll_E(), QSsl::Pem);
        if (!certificate.isNull())
            authorities.append(certificate);
    }
    configuration.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

ExtNetworkReply* ExtNetworkAccessManager::runRequest(ExtNetworkRequest const& request, Operation operation,
                                                     QObject* owner)
{
    QMutexLocker locker(&_mutex);
    ExtNetworkAccessManager* const manager = instance();
    // Only the outermost holder attaches and detaches: a request run inside another one's wait
    // (a timer of the same thread) must not take the manager away under the outer reply.
    bool const outermost = _holders++ == 0;
    if (outermost)
        manager->moveToThread(QThread::currentThread());

    QNetworkReply* const reply =
        operation == Operation::Post ? manager->post(request, request.body) : manager->get(request);

    IoStream* sink = nullptr;
    MemoryStream* ownSink = nullptr;
    if (request.sinkType == 1)
        sink = ownSink = new MemoryStream;
    else if (request.sinkType == 2)
        sink = request.sinkStream;

    auto* const wrapper = new ExtNetworkReply(reply, request.timeoutMs, sink, request.progress, owner);
    wrapper->setMaxBodySize(request.maxBodySize);
    if (ownSink)
        ownSink->setParent(wrapper);

    if (request.synchronous) {
        QEventLoop loop;
        connect(wrapper, &ExtNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(wrapper, &ExtNetworkReply::errorOccurred, &loop, &QEventLoop::quit);
        if (request.progress)
            connect(request.progress, &ProgressObject::progressCanceled, &loop, &QEventLoop::quit);
        if (!request.progress || !request.progress->isCanceled())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (wrapper->error() != 0 && reply && reply->isRunning()) {
            // Qt reports an error first and finishes the reply right after.
            QEventLoop rest;
            connect(reply, &QNetworkReply::finished, &rest, &QEventLoop::quit);
            QTimer::singleShot(1000, &rest, &QEventLoop::quit);
            rest.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // Canceled, or ended by an error before Qt finished it: no reply is left running on a
        // manager that is about to belong to no thread.
        wrapper->abortIfRunning();
    }

    if (--_holders == 0)
        manager->moveToThread(nullptr);
    return wrapper;
}

// Compiled here rather than with every other class of the library, so that a program that does not
// use the network links without the network library.
#include "moc_ExtNetworkAccessManager.cpp"
