#pragma once

#include "app/server/ServerApiCall.h"

// Checks that the web service answers; only the status of the answer counts.
class PingApiCall : public ServerApiCall
{
public:
    explicit PingApiCall(QObject* parent = nullptr);

    void execute_E(CombinedProgressObject* progress) override;

    inline static QString const commandIdentifier = QStringLiteral("5d81fc49");
    inline static int const timeoutMs = 5000;
};
