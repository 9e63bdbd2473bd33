// The messages of "check for updates": a newer version, none, and the service out of reach, each
// answered by the loopback test server, and no address of the service set.

#include "tests/tools/gallery/Gallery.h"

#include "app/server/ServerApiCall.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/CommonActionCode.h"
#include "basalkit/xml/Settings.h"
#include "tests/support/LoopbackServer.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QDialog>

GALLERY_SHOT(versionCheck)
{
    if (qEnvironmentVariableIsEmpty("BRINDLETUNE_SOURCE_DIR"))
        qputenv("BRINDLETUNE_SOURCE_DIR", BRINDLETUNE_GALLERY_SOURCE_TREE);
    LoopbackServer server;
    if (!server.start().isEmpty())
        return;
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    Settings::setValue(BrindletuneApp::internetAccessSetting, true);
    Settings::setValue(BrindletuneApp::guiLocaleSetting,
                       camera.language() == QLatin1String("de") ? QStringLiteral("de_DE") : QStringLiteral("en_US"));
    QCoreApplication::setApplicationVersion(BrindletuneApp::appVersion);
    QCoreApplication::setOrganizationDomain(BrindletuneApp::appWebsite);

    QString suffix;
    camera.execHandler = [&camera, &suffix](QDialog* dialog) {
        camera.shoot(dialog, suffix);
        return int(QDialog::Accepted);
    };
    struct Case
    {
        char const* suffix;
        char const* behaviour;
    };
    for (Case const& shot : {Case{"newer", R"({"document": "version-newer.xml"})"},
                             Case{"none", R"({"document": "version-current.xml"})"},
                             Case{"down", R"({"mode": "status", "status": 503})"}}) {
        suffix = QString::fromLatin1(shot.suffix);
        server.setBehaviour(QStringLiteral("74008092"), QJsonDocument::fromJson(shot.behaviour).object());
        CommonActionCode::runVersionCheck(true);
    }
    // No address of the service set: the built-in placeholder.
    Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
    suffix = QStringLiteral("noaddress");
    CommonActionCode::runVersionCheck(true);
    server.stop();
}
