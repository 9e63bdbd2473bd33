#include "app/server/ServerApi.h"

#include "basalkit/common/Static.h"

ServerApi* ServerApi::instance()
{
    return Static::constant([] { return new ServerApi; });
}
