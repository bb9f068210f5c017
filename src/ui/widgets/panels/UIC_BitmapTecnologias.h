// CUIC_BitmapTecnologias: a picture showing one icon of an icon sheet laid out in cells of 86 by 35 pixels,
// chosen by column and row.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

#include <cstdint>

class CUIC_BitmapTecnologias final : public CUIC_Bitmap
{
public:
    static constexpr int32_t kCellWidth = 86;
    static constexpr int32_t kCellHeight = 35;
    /// Icons made from a record leave the cell's last column and row out.
    static constexpr int32_t kIconWidth = 85;
    static constexpr int32_t kIconHeight = 34;

    struct sUICBitmapTecnologiasInitParams : CUIC_Bitmap::sUICBitmapInitParams
    {
        int32_t iCoordenadaX = 0;
        int32_t iCoordenadaY = 0;
    };

    explicit CUIC_BitmapTecnologias(CProc* pParent);
    ~CUIC_BitmapTecnologias() override;

    /// A picture block whose "COORDX" and "COORDY" replace "U" and "V"; the size is the block's.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// An 85 by 34 icon of the record's cell, hidden until made active.
    bool Init(const sUICBitmapTecnologiasInitParams& params);

    /// The texture origin of a cell: one texel in from its corner.
    static int32_t CellU(int32_t iColumn) { return kCellWidth * iColumn + 1; }
    static int32_t CellV(int32_t iRow) { return kCellHeight * iRow + 1; }
};
