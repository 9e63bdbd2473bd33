#pragma once

#include "app/server/ServerApiCall.h"
#include "basalkit/messages/VersionInfo.h"

#include <QtCore/QDate>

// Asks the web service for the newest released version of the program and its release date.
class GetAppVersionApiCall : public ServerApiCall
{
public:
    explicit GetAppVersionApiCall(QObject* parent = nullptr);

    void execute_E(CombinedProgressObject* progress) override;

    // From the answer: "v" with the attributes a, b, c (major, minor, patch); missing or
    // non-numeric values read as 0.
    VersionInfo latestReleaseVersion() const;
    // From the answer: "d" with the attributes d, m, y; invalid when they form no date.
    QDate latestReleaseDate() const;

    inline static QString const commandIdentifier = QStringLiteral("74008092");
    inline static int const timeoutMs = 3000;
};
