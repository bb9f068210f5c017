// CUI_LUANavalManager: the naval battle screen's script manager, whose functions order the local human
// naval player's ships.
#pragma once

#include "ui/framework/scripting/UI_LUAManager.h"

class CUI_LUANavalManager final : public CUI_LUAManager
{
public:
    explicit CUI_LUANavalManager(CProc* pParent) : CUI_LUAManager(pParent) {}
    ~CUI_LUANavalManager() override = default;

    /// Runs the script with the base functions, adds the naval ones, then takes the tutorial events' name;
    /// false when the script did not run or the name is held by another manager (the functions stay).
    bool InitLua(const char* pszPath) override;
    /// The naval screen shows no narrated texts.
    void ShowText(const StrHandle&, float) override {}
    CUIC* GetParentControl() override { return m_CUICAsociado; }
    CUI* GetParentScreen() override { return m_pScreen; }
    /// The screen the manager serves; forgets the associated control.
    void SetScreen(CUI* pScreen)
    {
        m_pScreen = pScreen;
        m_CUICAsociado = nullptr;
    }

private:
    int LuaSelectBarcoByIndex(const VariantList& args);
    int LuaEnableIA(const VariantList& args);
    int LuaMoveBarco(const VariantList& args);
    int LuaStopBarco(const VariantList& args);
    int LuaCameraFollowBarco(const VariantList& args);

    CUI* m_pScreen = nullptr;
    CUIC* m_CUICAsociado = nullptr;
};
