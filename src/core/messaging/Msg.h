// The message record that named objects exchange: sender name, message number and five parameter words.
#pragma once

#include "core/strings/StrHandle.h"

#include <bit>
#include <cstdint>

/// One parameter word. Some messages carry an in-process pointer in a parameter, so the word is
/// pointer-sized; integers, identifiers and handles sit in it as unsigned values, floats by their 32-bit
/// pattern.
using MsgParam = uintptr_t;

/// Copying adds a reference to the sender handle; destruction releases it.
struct sMsg
{
    StrHandle m_Sender; ///< the sender's registered name; 0 for an anonymous sender
    uint32_t m_uMsg = 0;
    MsgParam m_P1 = 0;
    MsgParam m_P2 = 0;
    MsgParam m_P3 = 0;
    MsgParam m_P4 = 0;
    MsgParam m_P5 = 0;

    /// An anonymous message with those parameters.
    static sMsg Make(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0, MsgParam p4 = 0,
                     MsgParam p5 = 0)
    {
        sMsg msg;
        msg.m_uMsg = uMsg;
        msg.m_P1 = p1;
        msg.m_P2 = p2;
        msg.m_P3 = p3;
        msg.m_P4 = p4;
        msg.m_P5 = p5;
        return msg;
    }
};

inline MsgParam MsgParamFromFloat(float value)
{
    return std::bit_cast<uint32_t>(value);
}

inline float MsgParamToFloat(MsgParam param)
{
    return std::bit_cast<float>(static_cast<uint32_t>(param));
}

template <typename T> MsgParam MsgParamFromPtr(T* pointer)
{
    return reinterpret_cast<MsgParam>(pointer);
}

template <typename T> T* MsgParamToPtr(MsgParam param)
{
    return reinterpret_cast<T*>(param);
}
