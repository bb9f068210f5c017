// CNarrador: the voice that comments on a land or naval battle for the local human player. One object for
// the whole program, with a memory of which lines it said and when, so that no line repeats within the
// repeat delay.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class INarratorFleet;
namespace game
{
class svcCondicionesVictoria;
}

class CNarrador
{
public:
    enum ELinea : uint32_t
    {
        kBattleWinning = 1,
        kBattleWinningSlaughter = 2,
        kBattleLosing = 3,
        kBattleLosingSlaughter = 4,
        kBattleEven = 5,
        kBattleAlmostWin = 6,
        kBattleAlmostLost = 7,
        kBattleObjTaken = 8,
        kBattleObjLost = 9,
        kBattleEnemyObjTaken = 10,
        kBattleEnemyObjLost = 11,
        kBattleUnderFire = 12,
        kNavalWinning = 15,
        kNavalWinningSlaughter = 16,
        kNavalLosing = 17,
        kNavalLosingSlaughter = 18,
        kNavalEven = 19,
        kNavalAlmostWin = 20,
        kNavalAlmostLost = 21,
    };

    /// What the land evaluation reads of the victory conditions, seen from one side.
    struct SSituacionTierra
    {
        int32_t iSoldadosPropios = 0; ///< living soldiers of every class
        int32_t iSoldadosEnemigos = 0;
        int32_t iPonderadaPropia = 0; ///< weighted strengths
        int32_t iPonderadaEnemiga = 0;
        int32_t iCompletaPropia = 0; ///< full strengths
        int32_t iCompletaEnemiga = 0;
        int32_t iTropasVivasEnemigas = 0;
        bool bObjetivoPropio = false; ///< the side has a fulfilled objective
        bool bObjetivoEnemigo = false;
        bool bCasiAplastantePropio = false;
        bool bCasiAplastanteEnemigo = false;
        bool bSoloAniquilacion = false; ///< the attacker's objectives are annihilation only
        uint32_t uTicsTotal = 0;
        uint32_t uTicsElapsed = 0;
    };

    /// The durations in logic steps, fixed from the logic rate when the narrator is first used.
    struct SDuraciones
    {
        uint32_t uRepeticion = 300;
        uint32_t uFinalBatalla = 1200;
        uint32_t uSilencioNaval = 1200;
    };

    using Reproductor = std::function<void(const char* pszSonido)>;

    static CNarrador& Get();
    /// Forgets every line said, fixes the durations again from that rate and plays through the sound manager
    /// again: the narrator's state is the program's, and each test starts from a new one.
    static void ResetForTests(uint32_t uLogicFps = 10);

    /// At the start of a battle: the counters and the naval starting strengths (the line list stays).
    void Reset();
    /// One logic step; nothing while the battle is paused.
    void Tick(bool bPausado);
    /// At the end of a battle: the line list goes.
    void Clear();
    /// Plays the line unless it was said within the repeat delay (lines 8 to 11 always play); false when
    /// silent or not a line.
    bool Say(uint32_t uLinea);
    void EvaluateLand(const game::svcCondicionesVictoria& condiciones, uint32_t uBando);
    void EvaluateNaval(const INarratorFleet& barcos, uint32_t uBando);

    /// The land line due for the situation, 0 for none; the 180-second gate uses that logic rate.
    static uint32_t ChooseLandLine(const SSituacionTierra& s, uint32_t uBando, uint32_t uLateWindow,
                                   uint32_t uLogicFps);
    static SSituacionTierra ReadLand(const game::svcCondicionesVictoria& condiciones, uint32_t uBando);
    static const char* SoundOf(uint32_t uLinea);

    void SetReproductor(Reproductor reproductor) { m_Reproductor = std::move(reproductor); }
    const SDuraciones& GetDuraciones() const { return m_Duraciones; }
    uint32_t GetTicks() const { return m_uTicks; }
    bool HasStartingStrengths() const { return m_bFuerzasTomadas; }

private:
    struct SLineaDicha
    {
        uint32_t uLinea;
        uint32_t uTicsDesde;
    };

    CNarrador();
    void Play(uint32_t uLinea);

    uint32_t m_uReservado = 0;
    uint32_t m_uTicks = 0;
    bool m_bFuerzasTomadas = false;
    bool m_bReservado = false;
    float m_fFuerzaInicialPropia = 0.0f;
    float m_fFuerzaInicialEnemiga = 0.0f;
    std::vector<SLineaDicha> m_LineasDichas;
    SDuraciones m_Duraciones;
    Reproductor m_Reproductor;
};
