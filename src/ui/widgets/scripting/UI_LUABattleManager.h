// CUI_LUABattleManager: the land battle's script manager, whose functions order troops, move the camera and
// switch parts of the battle screen, and whose handlers wait for troops and orders.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/scripting/UI_LUAManager.h"

class IBattleScreen;
class ITroopSource;

class CUI_LUABattleManager : public CUI_LUAManager
{
public:
    explicit CUI_LUABattleManager(CProc* pParent);
    ~CUI_LUABattleManager() override = default;

    /// Takes the tutorial events' name first (false, registering nothing, when another manager holds it),
    /// then runs the script with the base functions and adds the battle's constants and functions.
    bool InitLua(const char* pszPath) override;
    CUIC* GetParentControl() override { return nullptr; }
    CUI* GetParentScreen() override;
    /// Adds the battle kinds to the base's.
    std::unique_ptr<CLuaEvento> CreateEventHandler(const VariantList& values) override;

    /// Stored as given, unchecked: the screen calls it once, right after creating its sequencer.
    void SetScreen(IBattleScreen* pScreen) { m_pScreen = pScreen; }
    IBattleScreen* GetScreen() const { return m_pScreen; }
    ITroopSource* GetTroopSource() const { return m_Tropas.Get(); }
    game::ICamera* GetCamera() const { return m_Camara.Get(); }

protected:
    /// Ends the animations of the stopped troops.
    void StopTroopAnimations();

private:
    /// The troop a key argument names (a non-number is key 0); 0 when none fits or there is no argument.
    uint32_t KeyTroop(const VariantList& args) const;
    float PlaySideAnimation(const VariantList& args, uint32_t uBando);

    int LuaNada(const VariantList& args);
    int LuaOcultaTropas(const VariantList& args);
    int LuaMuestraTropas(const VariantList& args);
    int LuaOcultaEnemigas(const VariantList& args);
    int LuaMuestraEnemigas(const VariantList& args);
    int LuaOcultaAmigas(const VariantList& args);
    int LuaMuestraAmigas(const VariantList& args);
    int LuaMuestraUI(const VariantList& args);
    int LuaOcultaUI(const VariantList& args);
    int LuaMuestraMinimapa(const VariantList& args);
    int LuaOcultaMinimapa(const VariantList& args);
    int LuaMuestraBarra(const VariantList& args);
    int LuaOcultaBarra(const VariantList& args);
    int LuaAnimacionAtacantes(const VariantList& args);
    int LuaAnimacionDefensoras(const VariantList& args);
    int LuaAnularAnimacion(const VariantList& args);
    int LuaTeleportTropa(const VariantList& args);
    int LuaMoverCamaraATropa(const VariantList& args);
    int LuaSelectTropa(const VariantList& args);
    int LuaUnselectAll(const VariantList& args);
    int LuaGoTropa(const VariantList& args);
    int LuaCrearCirculo(const VariantList& args);
    int LuaBorraCirculo(const VariantList& args);

    IBattleScreen* m_pScreen = nullptr;
    TServiceLink<ITroopSource> m_Tropas;
    TServiceLink<game::ICamera> m_Camara;
};
