// CUIC_MapaPaises: a clickable map of provinces laid as pictures over a background. The province under the
// pointer is the first whose normal picture is opaque there; provinces gather into numbered groups, and the
// map hovers and presses single provinces, whole groups, or a province with its group.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <cstdint>
#include <memory>
#include <vector>

class CUIC_MapaPaises final : public CUIC
{
public:
    /// The hovered province or group changed; the pointer left the map.
    static constexpr uint32_t MSG_MAPA_PAISES_SELECCION = 126;
    /// A province or group (or none) was pressed.
    static constexpr uint32_t MSG_MAPA_PAISES_PULSACION = 127;
    static constexpr uint32_t kFondoId = 0x42464E44;   // 'BFND'
    static constexpr uint32_t kHotZoneId = 0x484F545A; // 'HOTZ'
    static constexpr uint32_t kPictureId = 0x44554D42; // 'DUMB'

    enum EMode : uint32_t
    {
        MODE_PROVINCES = 0,
        MODE_GROUPS = 1,
        MODE_PROVINCE_AND_GROUP = 2,
    };
    enum EState : uint32_t
    {
        STATE_NORMAL = 0,
        STATE_PRESSED = 1,
        STATE_SELECTED = 2,
        STATE_DISABLED = 3,
    };

    struct SParamsProvincia
    {
        uint32_t uIdx = 0;
        bool bEnabled = true;
        CUIC_Bitmap::sUICBitmapInitParams paramsBmpSoltado;
        CUIC_Bitmap::sUICBitmapInitParams paramsBmpPulsado;
        CUIC_Bitmap::sUICBitmapInitParams paramsBmpSelect;
    };
    struct SParamsGrupo
    {
        uint32_t uIdx = 0;
        std::vector<uint32_t> Provincias;
    };
    struct sUICMapaPaisesInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 43; }

        uint32_t modoSeleccion = MODE_PROVINCES;
        bool bAllowPulsacionVacia = false;
        bool bAllwaysSendPulsacion = false;
        int32_t iXPos = 0;
        int32_t iYPos = 0;
        int32_t iLayer = 0;
        bool bUseFondo = false;
        CUIC_Bitmap::sUICBitmapInitParams paramsFondo;
        CUIC_ZonaSensible::sUICZonaSensibleInitParams paramsHotZone;
        std::vector<SParamsProvincia> paramsProvincias;
        std::vector<SParamsGrupo> paramsGrupos;
    };

    struct SProvincia
    {
        uint32_t uIdx = 0;
        CUIC_Bitmap* pBmpSoltado = nullptr;
        CUIC_Bitmap* pBmpPulsado = nullptr;
        CUIC_Bitmap* pBmpSelect = nullptr;
        uint32_t state = STATE_NORMAL;
        /// The normal picture's screen rectangle; its right and bottom edges lie outside the picture.
        SUIRect hotZone;
    };
    struct SGrupo
    {
        uint32_t uIdx = 0;
        std::vector<SProvincia*> Provincias;
    };

    explicit CUIC_MapaPaises(CProc* pParent);
    ~CUIC_MapaPaises() override;

    /// The base keys, "MODO_SELECCION" (0 to 2, else ignored), the flags, "X", "Y", "LAYER", "FONDO",
    /// "ZONA_SENSIBLE", "PROVINCIAS" and "GRUPOS"; every picture and the zone moved by (X, Y). False when the
    /// base keys, a present "FONDO" or the zone block cannot be read.
    static bool ReadParams(const CSBNode& node, sUICMapaPaisesInitParams& params);

    bool Start(const CSBNode& params) override;
    /// Forgets the children and every province and group; the pictures die with the control's node.
    void Stop() override;
    bool Init(const sUICMapaPaisesInitParams& params);

    /// Shows every enabled province normal; true also forgets hover and press, without messages. The
    /// control's own active flag is left as it was.
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;
    void OnChildMessage(sUIMsg& msg) override;

    void EnableAll(bool bEnable);
    bool EnableProvince(uint32_t uIdx, bool bEnable);
    bool SetProvinceColor(uint32_t uIdx, uint32_t uArgb);
    /// A mode outside 0 to 2 is ignored.
    void SetSelectionMode(uint32_t uMode);
    /// Forgets hover and press and deletes every group; the provinces stay.
    void Clear();
    bool AddGroup(uint32_t uGroupIdx);
    bool AddProvinceToGroup(uint32_t uGroupIdx, uint32_t uProvinceIdx);
    /// Also forgets the group (and its province) when it is the hovered or pressed one, lit no more.
    bool RemoveGroup(uint32_t uGroupIdx);
    bool PressProvinceByIdx(uint32_t uIdx);
    bool PressGroupByIdx(uint32_t uIdx);

    /// The first enabled province whose normal picture is opaque at the screen point; null for none.
    SProvincia* HitTest(int32_t iX, int32_t iY) const;

    const sUICMapaPaisesInitParams& GetParams() const { return m_Params; }
    CUIC_Bitmap* GetBackground() const { return m_pFondo; }
    CUIC_ZonaSensible* GetHotZone() const { return m_pHotZone; }
    const std::vector<std::unique_ptr<SProvincia>>& GetProvinces() const { return m_Provincias; }
    const std::vector<std::unique_ptr<SGrupo>>& GetGroups() const { return m_Grupos; }
    SProvincia* FindProvince(uint32_t uIdx) const;
    SGrupo* FindGroup(uint32_t uIdx) const;
    /// The first group, in the order of the groups, that holds the province.
    SGrupo* GroupOf(const SProvincia* pProvince) const;
    const SProvincia* GetHoveredProvince() const { return m_pProvSelect; }
    const SProvincia* GetPressedProvince() const { return m_pProvPulsada; }
    const SGrupo* GetHoveredGroup() const { return m_pGrupoSelect; }
    const SGrupo* GetPressedGroup() const { return m_pGrupoPulsado; }

private:
    void SetState(SProvincia& province, uint32_t uState);
    void SetEnabled(SProvincia& province, bool bEnable);
    void SelectGroup(SGrupo* pGroup);
    void UnselectGroup(SGrupo* pGroup);
    void PressGroupStates(SGrupo* pGroup);
    void UnpressGroup(SGrupo* pGroup);
    /// Puts the lit provinces back to normal and forgets the four references, without messages.
    void ClearHoverAndPress();
    /// Each true when it sent the hover message.
    bool HoverProvince(SProvincia* p);
    bool HoverGroup(SProvincia* p);
    bool HoverProvinceInGroup(SProvincia* p);
    bool Hover(SProvincia* p);
    void Press(SProvincia* p);
    void PressProvince(SProvincia* p);
    void PressGroup(SProvincia* p);
    void PressProvinceInGroup(SProvincia* p);
    void OnMouseLeave();
    void SendMapMessage(uint32_t uMsg, const SProvincia* pProvince, const SGrupo* pGroup);
    CUIC_Bitmap* MakePicture(const CUIC_Bitmap::sUICBitmapInitParams& params, uint32_t uId);

    sUICMapaPaisesInitParams m_Params;
    CUIC_Bitmap* m_pFondo = nullptr;
    std::vector<std::unique_ptr<SProvincia>> m_Provincias;
    CUIC_ZonaSensible* m_pHotZone = nullptr;
    SProvincia* m_pProvSelect = nullptr;
    SProvincia* m_pProvPulsada = nullptr;
    std::vector<std::unique_ptr<SGrupo>> m_Grupos;
    SGrupo* m_pGrupoSelect = nullptr;
    SGrupo* m_pGrupoPulsado = nullptr;
};
