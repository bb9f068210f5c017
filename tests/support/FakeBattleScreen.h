// The battle screen as the script managers call it, recording each call as one line, with the ground
// circles it keeps; and the battlefield's named reference points.
#pragma once

#include "ui/widgets/scripting/BattleMapPoints.h"
#include "ui/widgets/scripting/BattleScreen.h"

#include <algorithm>
#include <string>
#include <vector>

// Turns the script managers' calls into short text lines written through m_pLog, and keeps the
// circles and reference points as plain lists that a test can inspect. Circle calls change
// m_Circles without writing a line, so they leave no trace in the order of calls. The map points
// are a separate object, filled with Add and then read by index.
class CFakeBattleScreen final : public IBattleScreen
{
public:
    struct SCircle
    {
        uint32_t uID;
        float fX, fZ, fRadius;
    };

    bool StartSequence(const char* pszScript, bool bNow) override
    {
        Log(std::string("start ") + pszScript + (bNow ? " now" : " later"));
        return true;
    }
    void StopSequence(bool bStop) override { Log(bStop ? "stop end" : "stop"); }
    void ShowBattleControls(bool bShow) override { Log(Word(bShow) + " controls"); }
    void ShowPlayersBar(bool bShow) override { Log(Word(bShow) + " players-bar"); }
    void ShowMinimap(bool bShow) override { Log(Word(bShow) + " minimap"); }
    void ShowSideTroops(bool bShow, uint32_t uBando) override
    {
        Log(Word(bShow) + " side " + std::to_string(uBando));
    }
    void ShowFriendlyTroops(bool bShow) override { Log(Word(bShow) + " friends"); }
    void ShowEnemyTroops(bool bShow) override { Log(Word(bShow) + " enemies"); }
    /// As the screen keeps them: an identifier already drawn keeps its first circle.
    void AddCircle3D(uint32_t uID, float fX, float fZ, float fRadius) override
    {
        // Adding circle 7 with radius 10 and then again with radius 20 leaves the radius at 10; to
        // change it, the circle has to be removed first.
        if (std::none_of(m_Circles.begin(), m_Circles.end(),
                         [uID](const SCircle& c) { return c.uID == uID; }))
            m_Circles.push_back({uID, fX, fZ, fRadius});
    }
    void RemoveCircle3D(uint32_t uID) override
    {
        std::erase_if(m_Circles, [uID](const SCircle& c) { return c.uID == uID; });
    }
    CUI* GetScreenUI() override { return m_pScreen; }

    /// The calls in order, shared with whatever else the test records.
    std::vector<std::string>* m_pLog = &m_Calls;
    // Stays empty if a test points m_pLog at its own list before the first call; that list must
    // then outlive the calls made here.
    std::vector<std::string> m_Calls;
    std::vector<SCircle> m_Circles;
    CUI* m_pScreen = nullptr;

private:
    static std::string Word(bool bShow) { return bShow ? "show" : "hide"; }
    void Log(std::string line) { m_pLog->push_back(std::move(line)); }
};

class CFakeBattleMapPoints final : public IBattleMapPoints
{
public:
    void Add(const char* pszName, float fX, float fY, float fZ, float fAngX = 0.0f, float fAngY = 0.0f)
    {
        SPuntoReferencia punto;
        punto.hName = StrHandle(pszName);
        punto.pos[0] = fX;
        punto.pos[1] = fY;
        punto.pos[2] = fZ;
        punto.fAngX = fAngX;
        punto.fAngY = fAngY;
        m_Puntos.push_back(punto);
    }
    uint32_t GetNumPuntosReferencia() const override { return static_cast<uint32_t>(m_Puntos.size()); }
    const SPuntoReferencia* GetPuntoReferencia(uint32_t uIndex) const override
    {
        // With two points, indices 0 and 1 give a point and 2 gives null. The pointer refers into
        // the vector, so a later Add may invalidate it.
        return uIndex < m_Puntos.size() ? &m_Puntos[uIndex] : nullptr;
    }

    std::vector<SPuntoReferencia> m_Puntos;
};
