// Numbers and texts of definition nodes where a value of another kind counts as absent.
#pragma once

#include "core/sb/SBNode.h"

#include <cstdint>

inline bool SbIsNumber(const CSBNode& node)
{
    return !node.IsEmpty() &&
           (node.GetData()->uKind == SB_KIND_NUMBER || node.GetData()->uKind == SB_KIND_KEYED_NUMBER);
}

inline bool SbIsText(const CSBNode& node)
{
    return !node.IsEmpty() && SBIsTextKind(node.GetData()->uKind);
}

inline int32_t SbInt(const CSBNode& node, int32_t iDefault)
{
    return SbIsNumber(node) ? node.GetInt(iDefault) : iDefault;
}

inline float SbFloat(const CSBNode& node, float fDefault)
{
    return SbIsNumber(node) ? node.GetFloat(fDefault) : fDefault;
}
