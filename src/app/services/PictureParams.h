// SPictureParams: the description of one interface picture (file, rectangle on screen and in the texture,
// blending, colour) with its stream form; the bitmap control's record and a notification's icon share it.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CStream;

struct SPictureParams
{
    /// False for no stream and for a stream that ends or fails before the record does.
    bool Write(CStream* pStream) const;
    /// Reads everything first and changes the record only when the whole record was read.
    bool Read(CStream* pStream);

    StrHandle hFileName;
    int32_t iXPos = 0;
    int32_t iYPos = 0;
    int32_t iAncho = 0;
    int32_t iAlto = 0;
    int32_t iUPos = 0;
    int32_t iVPos = 0;
    bool bAlpha = true;
    bool bAditivo = false;
    uint8_t transparency = 255;
    uint8_t priority = 0;
    uint32_t m_color = 0xFFFFFFFF;
    int32_t iDXPos = 0;
    int32_t iDYPos = 0;
};
