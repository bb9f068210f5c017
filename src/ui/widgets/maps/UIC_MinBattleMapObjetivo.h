// CUIC_MinBattleMapObjetivo: one objective of a land battle on the minimap, shown as one of nine icons: the
// five nations, neutral, free, achieved and lost.
#pragma once

#include "ui/widgets/maps/UIC_MinMapObj.h"

#include <cstdint>
#include <vector>

class CSBNode;

class CUIC_MinBattleMapObjetivo final : public CUIC_MinMapObj
{
public:
    enum EIcono : int32_t
    {
        ICONO_FRANCIA = 0,
        ICONO_INGLATERRA = 1,
        ICONO_AUSTRIA = 2,
        ICONO_PRUSIA = 3,
        ICONO_RUSIA = 4,
        ICONO_NEUTRO = 5,
        ICONO_LIBRE = 6,
        ICONO_LOGRADO = 7,
        ICONO_PERDIDO = 8,
        NUM_ICONOS = 9,
    };
    /// 0 an objective on a building, 1 on a zone.
    enum ETipo : uint32_t
    {
        TIPO_EDIFICIO = 0,
        TIPO_ZONA = 1,
    };

    explicit CUIC_MinBattleMapObjetivo(CProc* pParent);

    /// The nine icons from the blocks of the icon definition file's root; false, with none left, when one
    /// cannot be made.
    bool Init(const CSBNode& iconos, const sUICMinMapObjInitParams& params);
    void SetActive(bool bActive) override;
    void Resume() override;
    void Suspend() override;
    void UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale) override;

    /// Shows the icon at the world point; nothing at all for an icon outside 0 to 8.
    void SetObjective(float fWorldX, float fWorldY, int32_t iIcono);

    CUIC_Bitmap* GetIconoActual() const { return m_pBMAct; }
    CUIC_Bitmap* GetIcono(int32_t iIcono) const;
    const float (&GetPos() const)[2] { return m_pos; }

    uint32_t m_tipo = TIPO_EDIFICIO;
    uint32_t m_uID = 0;   ///< index of the building
    int32_t m_nZona = -1; ///< index of the zone, -1 for none
    bool m_bProteger = false;

private:
    CUIC_Bitmap* m_pBMAct = nullptr;
    std::vector<CUIC_Bitmap*> m_bmps;
    float m_pos[2] = {0.0f, 0.0f};
};
