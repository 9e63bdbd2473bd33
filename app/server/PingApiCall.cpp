/*
 * Sends a request without data of its own and reads nothing back.
 */
#include "app/server/PingApiCall.h"

PingApiCall::PingApiCall(QObject* parent) : ServerApiCall(commandIdentifier, parent) {}

void PingApiCall::execute_E(CombinedProgressObject* progress)
{
    executeHelper_E(progress, timeoutMs);
}
