// CUIC_BitmapTecnologias: the icon's texture origin from its cell.
#include "ui/widgets/panels/UIC_BitmapTecnologias.h"

#include "core/sb/SBNode.h"

#include "platform/Safeguards.h"

// Shows one cell of an icon sheet by turning its column and row into a texture origin. Start takes
// the cell from a block and Init from a record, and both finish in CUIC_Bitmap::Init.
CUIC_BitmapTecnologias::CUIC_BitmapTecnologias(CProc* pParent) : CUIC_Bitmap(pParent) {}

CUIC_BitmapTecnologias::~CUIC_BitmapTecnologias() = default;

bool CUIC_BitmapTecnologias::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    sUICBitmapInitParams record;
    if (!ReadBitmapParams(params, record))
        return false;
    // Replaces the origin just read, hence before Init: column 2 gives 86 * 2 + 1 = 173.
    record.iUPos = CellU(params.GetChild("COORDX").GetInt(0));
    record.iVPos = CellV(params.GetChild("COORDY").GetInt(0));
    return CUIC_Bitmap::Init(record);
}

void CUIC_BitmapTecnologias::Stop()
{
    CUIC_Bitmap::Stop();
}

bool CUIC_BitmapTecnologias::Init(const sUICBitmapTecnologiasInitParams& params)
{
    // Only the fields copied here count; the record's own size, origin and active flag are
    // ignored.
    sUICBitmapInitParams picture;
    picture.bIsActive = false;
    picture.hFileName = params.hFileName;
    picture.iXPos = params.iXPos;
    picture.iYPos = params.iYPos;
    picture.bAlpha = params.bAlpha;
    picture.transparency = params.transparency;
    picture.priority = params.priority;
    picture.iAncho = kIconWidth;
    picture.iAlto = kIconHeight;
    picture.iUPos = CellU(params.iCoordenadaX);
    picture.iVPos = CellV(params.iCoordenadaY);
    return CUIC_Bitmap::Init(picture);
}
