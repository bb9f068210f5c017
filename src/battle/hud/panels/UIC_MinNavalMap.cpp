// CUIC_MinNavalMap: the naval build and the ship icons.
#include "battle/hud/panels/UIC_MinNavalMap.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/units/ShipSource.h"

#include <cmath>

#include "platform/Safeguards.h"

CUIC_MinNavalMap::CUIC_MinNavalMap(CProc* pParent) : CUIC_MinMap(pParent) {}

bool CUIC_MinNavalMap::Build(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando,
                             const StrHandle* phEscenario)
{
    CSBNode root;
    const IShipSource* pBarcos = m_Barcos.Get();
    // This test also covers BuildBarcos, which fetches the same service and uses it unchecked.
    if (!LoadInfo(root) || pBarcos == nullptr)
        return false;
    float fAncho = 0.0f;
    float fAlto = 0.0f;
    pBarcos->GetExtension(fAncho, fAlto);
    // Whole units; an extent that is not a positive finite number fails in the picture's step.
    fAncho = std::isfinite(fAncho) ? std::trunc(fAncho) : fAncho;
    // An extent of 1200.75 becomes 1200, while NaN or infinity passes through unchanged for
    // BuildImage to reject.
    fAlto = std::isfinite(fAlto) ? std::trunc(fAlto) : fAlto;
    // The picture comes first, and the first failing step ends the build before FinishBuild is
    // reached.
    if (!BuildImage(root, phEscenario, fAncho, fAlto) || !BuildCamera(root) || !BuildBarcos() || !BuildZone())
        return false;
    FinishBuild(uAtacante, uDefensor, uMiBando);
    return true;
}

bool CUIC_MinNavalMap::BuildBarcos()
{
    ClearEfectivos();
    const IShipSource* pBarcos = m_Barcos.Get();
    // Identifier 0 ends the walk; a ship that cannot be read is skipped rather than failing the
    // build.
    for (uint32_t uID = pBarcos->GetFirstBarcoID(); uID != 0; uID = pBarcos->GetNextBarcoID(uID))
    {
        SShipView view;
        if (!pBarcos->GetBarco(uID, view))
            continue;
        CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams params;
        // The style depends on the ship's side, not on its nation as on the land map. Reading it
        // before creating the control means a failure leaves nothing to kill.
        if (!ReadSideStyles(view.uBando, params))
            return false;
        FillObjParams(params);
        params.uIDEfectivo = uID;
        auto* pIcon = CreateChildControl<CUIC_MinNavalMapBarco>("UIC_MINNAVALMAPBARCO", this);
        if (pIcon == nullptr || !pIcon->Init(params))
        {
            KillChild(pIcon);
            return false;
        }
        // Only icons whose Init succeeded are listed.
        m_BattleMapCtrls.vecEfectivos.push_back(pIcon);
    }
    return true;
}

CUIC_MinNavalMapBarco::CUIC_MinNavalMapBarco(CProc* pParent) : CUIC_MinMapEfectivo(pParent) {}

void CUIC_MinNavalMapBarco::UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale)
{
    SShipView view;
    // A ship that can no longer be read leaves its icon at the last position.
    if (m_Barcos.Get() == nullptr || !m_Barcos.Get()->GetBarco(m_uIDEfectivo, view))
        return;
    SetWorldPos(view.pos[0], view.pos[1], view.fAng, rMap, fXScale, fYScale);
    PlacePictures();
}
