// CUI_LUAGestionManager: the campaign map screen's script manager, whose functions select, create, move and
// destroy the map's pieces through the campaign's services.
#pragma once

#include "app/services/ServiceLink.h"
#include "core/containers/KeyedPoolList.h"
#include "ui/framework/scripting/UI_LUAManager.h"

class ICampaignMapServices;
class svcDefJugadores;
class svcIdxDefsConverter;

class CUI_LUAGestionManager final : public CUI_LUAManager
{
public:
    explicit CUI_LUAGestionManager(CProc* pParent);
    ~CUI_LUAGestionManager() override = default;

    /// Runs the script with the base functions, adds the campaign's constants and functions, then takes the
    /// tutorial events' name; false when the script did not run or the name is held by another manager
    /// (the functions stay).
    bool InitLua(const char* pszPath) override;
    /// The campaign map shows no narrated texts.
    void ShowText(const StrHandle&, float) override {}
    CUIC* GetParentControl() override { return m_CUICAsociado; }
    CUI* GetParentScreen() override { return m_pGameGestMapa; }

    const CKeyedPoolList& GetProvinciasPermitidas() const { return m_ProvinciasPermitidas; }

    /// Set by the map screen right after it creates the manager.
    CUI* m_pGameGestMapa = nullptr;
    CUIC* m_CUICAsociado = nullptr;

private:
    /// The province a script names: its definition index, then the map's province; 0 when none.
    uint32_t ResolveProvincia(const SVariant& name) const;

    int LuaSetProvinciaSeleccionada(const VariantList& args);
    int LuaDestruyeElementos(const VariantList& args);
    int LuaCreaFicha(const VariantList& args);
    int LuaSeleccionaFicha(const VariantList& args);
    int LuaSeleccionaEdificio(const VariantList& args);
    int LuaLimitaMovimiento(const VariantList& args);
    int LuaMueveFicha(const VariantList& args);
    int LuaHaTerminadoMovimiento(const VariantList& args);
    int LuaTerminarMovimiento(const VariantList& args);

    TServiceLink<ICampaignMapServices> m_Mapa;
    TServiceLink<svcIdxDefsConverter> m_Converter;
    TServiceLink<svcDefJugadores> m_DefJugadores;
    CKeyedPoolList m_ProvinciasPermitidas{true};
};
