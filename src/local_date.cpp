#include "local_date.h"

#include <ctime>

Tdmy local_date()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return Tdmy{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}
