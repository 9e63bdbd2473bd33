#pragma once

// The process-wide access object of the web-service client, made on first use and never
// destroyed. Callers obtain it before they build a call.
class ServerApi
{
public:
    // Thread-safe; never null.
    static ServerApi* instance();

    ServerApi(ServerApi const&) = delete;
    ServerApi& operator=(ServerApi const&) = delete;

private:
    ServerApi() = default;
};
