// A campaign building that answers for its definition only, for code that reads nothing else of it.
#pragma once

#include "campaign/world/provinces/Edificio.h"

#include <cstdint>

class CEdificioDe final : public CEdificio
{
public:
    explicit CEdificioDe(uint32_t uIdx) : m_uIdx(uIdx) {}
    uint32_t GetIdxIDDef() const override { return m_uIdx; }

private:
    uint32_t m_uIdx;
};
