// The registered order check.
#include "net/NetOrderCheck.h"

namespace
{
INetOrderCheck* s_pOrderCheck = nullptr;
} // namespace

INetOrderCheck* GetNetOrderCheck()
{
    return s_pOrderCheck;
}

void SetNetOrderCheck(INetOrderCheck* pCheck)
{
    s_pOrderCheck = pCheck;
}
