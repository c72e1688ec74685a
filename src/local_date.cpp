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

Tdmy local_date_once()
{
    static const Tdmy date = local_date();  // initialised once, however many threads ask at once
    return date;
}
