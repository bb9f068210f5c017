// CUI_LUABattleSequencer: the battle screen's sequencer, a battle script manager that narrates through the
// screen, places camera paths at the battlefield's named points and gives the battle back when it ends.
#pragma once

#include "ui/widgets/scripting/UI_LUABattleManager.h"

class IBattleMapPoints;

class CUI_LUABattleSequencer final : public CUI_LUABattleManager
{
public:
    explicit CUI_LUABattleSequencer(CProc* pParent);
    ~CUI_LUABattleSequencer() override = default;

    bool InitLua(const char* pszPath) override;
    /// The base's end, then the narration cleared, every part of the screen shown again, the troops'
    /// animations ended and the camera's path stopped.
    void EndSequence() override;
    /// One narrated line to the battle screen, living the whole seconds given.
    void ShowText(const StrHandle& hText, float fSeconds) override;

    const IBattleMapPoints* GetMapPoints() const { return m_Mapa.Get(); }

private:
    int LuaEstadoDefecto(const VariantList& args);
    int LuaReproduceCamaraRelativa(const VariantList& args);
    int LuaComenzarBatalla(const VariantList& args);

    TServiceLink<IBattleMapPoints> m_Mapa;
};

/// The point a script names: the first whose name matches in any case, else the text's leading decimal
/// digits as an index; null when neither gives a point.
const struct SPuntoReferencia* FindPuntoReferencia(const IBattleMapPoints& points, const char* pszName);
