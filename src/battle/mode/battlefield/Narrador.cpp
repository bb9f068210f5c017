// The narrator's memory of said lines and its land and naval evaluations.
#include "battle/mode/battlefield/Narrador.h"

#include "app/StartupConfig.h"
#include "audio/SoundManager.h"
#include "battle/mode/battlefield/NarratorFleet.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "core/strings/StrHandle.h"

#include <algorithm>
#include <limits>

#include "platform/Safeguards.h"

namespace
{
// Picks the spoken comment a battle deserves from ratios of strength and plays it through a
// replaceable function. The land path copies the victory conditions into a plain snapshot, chooses
// a line from it by arithmetic alone and hands that line to Say; the naval path sums the ships'
// values itself and also ends in Say. Say keeps the memory of spoken lines. Their ages and the
// battle clock advance only in Tick, so without it neither the repeat delay nor the naval silence
// runs out. Durations are kept in logic steps, converted once from seconds.
constexpr uint32_t kSegundosRepeticion = 30;
constexpr uint32_t kSegundosFinalBatalla = 120;
constexpr uint32_t kSegundosSilencioNaval = 120;
constexpr uint32_t kSegundosCuentaAtras = 180;

uint32_t CurrentLogicFps()
{
    // A configured rate of 0 falls back to 10 steps per second; otherwise every duration would
    // become 0 steps and the delays would vanish.
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps != 0 ? uFps : 10u;
}

CNarrador::SDuraciones DurationsFor(uint32_t uFps)
{
    // Seconds times steps per second: at 10 steps per second this gives 300, 1200 and 1200, the
    // same values as the defaults in SDuraciones.
    return {kSegundosRepeticion * uFps, kSegundosFinalBatalla * uFps, kSegundosSilencioNaval * uFps};
}

/// a / b; with b 0 an infinity of a's sign, or NaN for 0 / 0, so that every comparison reads as the
/// division would.
double Ratio(double a, double b)
{
    if (b != 0.0)
        return a / b;
    if (a > 0.0)
        return std::numeric_limits<double>::infinity();
    if (a < 0.0)
        return -std::numeric_limits<double>::infinity();
    // With NaN every range test fails, so a comparison of nothing with nothing selects no line.
    return std::numeric_limits<double>::quiet_NaN();
}

void PlayThroughSoundManager(const char* pszSonido)
{
    GetSoundManager().Play(StrHandle(pszSonido), nullptr, 1.0f);
}

bool NoRepeatDelay(uint32_t uLinea)
{
    // Relies on the four objective lines having consecutive values, 8 to 11; a new line numbered
    // inside that range would lose its repeat delay too.
    return uLinea >= CNarrador::kBattleObjTaken && uLinea <= CNarrador::kBattleEnemyObjLost;
}

float ClassWeight(uint32_t uClase)
{
    switch (uClase)
    {
    case 0:
        return 3.0f;
    case 1:
        return 2.0f;
    case 2:
        return 1.0f;
    default:
        // A class outside 0 to 2 weighs nothing, so such a ship adds 0 to its side whatever its
        // rating.
        return 0.0f;
    }
}
} // namespace

// Runs at the first Get call, so the logic rate of that moment fixes the durations for the rest of
// the program.
CNarrador::CNarrador() : m_Duraciones(DurationsFor(CurrentLogicFps())), m_Reproductor(&PlayThroughSoundManager) {}

CNarrador& CNarrador::Get()
{
    static CNarrador narrador;
    return narrador;
}

void CNarrador::ResetForTests(uint32_t uLogicFps)
{
    CNarrador& n = Get();
    n.Reset();
    n.Clear();
    n.m_Duraciones = DurationsFor(uLogicFps);
    n.m_Reproductor = &PlayThroughSoundManager;
}

void CNarrador::Reset()
{
    m_uReservado = 0;
    m_uTicks = 0;
    // Makes the next EvaluateNaval take the starting strengths afresh; without this a new battle
    // would be measured against the previous fleets.
    m_bFuerzasTomadas = false;
    m_bReservado = false;
    m_fFuerzaInicialPropia = 0.0f;
    m_fFuerzaInicialEnemiga = 0.0f;
}

void CNarrador::Tick(bool bPausado)
{
    if (bPausado)
        return;
    // Line ages and the battle clock advance together and both stand still in a pause, so paused
    // time never counts towards a delay.
    for (SLineaDicha& linea : m_LineasDichas)
        ++linea.uTicsDesde;
    ++m_uTicks;
}

void CNarrador::Clear()
{
    m_LineasDichas.clear();
    // Clearing alone keeps the vector's capacity; this asks for the memory back as well.
    m_LineasDichas.shrink_to_fit();
}

// Also serves as the validity test of Say: 0, the unused values 13 and 14 and unknown numbers give
// null.
const char* CNarrador::SoundOf(uint32_t uLinea)
{
    switch (uLinea)
    {
    case kBattleWinning:
        return "S_NAR_BATTLE_WINNING";
    case kBattleWinningSlaughter:
        return "S_NAR_BATTLE_WINNING_SLAUGHTER";
    case kBattleLosing:
        return "S_NAR_BATTLE_LOSING";
    case kBattleLosingSlaughter:
        return "S_NAR_BATTLE_LOSING_SLAUGHTER";
    case kBattleEven:
        return "S_NAR_BATTLE_EVEN";
    case kBattleAlmostWin:
        return "S_NAR_BATTLE_ALMOST_WIN";
    case kBattleAlmostLost:
        return "S_NAR_BATTLE_ALMOST_LOST";
    case kBattleObjTaken:
        return "S_NAR_BATTLE_OBJ_TAKEN";
    case kBattleObjLost:
        return "S_NAR_BATTLE_OBJ_LOST";
    case kBattleEnemyObjTaken:
        return "S_NAR_BATTLE_ENEMY_OBJ_TAKEN";
    case kBattleEnemyObjLost:
        return "S_NAR_BATTLE_ENEMY_OBJ_LOST";
    case kBattleUnderFire:
        return "S_NAR_BATTLE_UNDER_FIRE";
    case kNavalWinning:
        return "S_NAR_NAVAL_WINNING";
    case kNavalWinningSlaughter:
        return "S_NAR_NAVAL_WINNING_SLAUGHTER";
    case kNavalLosing:
        return "S_NAR_NAVAL_LOSING";
    case kNavalLosingSlaughter:
        return "S_NAR_NAVAL_LOSING_SLAUGHTER";
    case kNavalEven:
        return "S_NAR_NAVAL_EVEN";
    case kNavalAlmostWin:
        return "S_NAR_NAVAL_ALMOST_WIN";
    case kNavalAlmostLost:
        return "S_NAR_NAVAL_ALMOST_LOST";
    default:
        return nullptr;
    }
}

bool CNarrador::Say(uint32_t uLinea)
{
    if (SoundOf(uLinea) == nullptr)
        return false;
    // The iterator is used again after Play, so the player function must not call back into Say or
    // Clear, which could invalidate it.
    auto it = std::find_if(m_LineasDichas.begin(), m_LineasDichas.end(),
                           [uLinea](const SLineaDicha& linea) { return linea.uLinea == uLinea; });
    // The limit itself is still silent: with a delay of 300 steps, a line of age 300 is refused
    // and one of age 301 plays.
    if (it != m_LineasDichas.end() && !NoRepeatDelay(uLinea) && it->uTicsDesde <= m_Duraciones.uRepeticion)
        return false;
    Play(uLinea);
    // Each line has a single entry; saying it again restarts its age instead of adding a second
    // one.
    if (it != m_LineasDichas.end())
        it->uTicsDesde = 0;
    else
        m_LineasDichas.push_back({uLinea, 0});
    return true;
}

void CNarrador::Play(uint32_t uLinea)
{
    // With an empty player function nothing sounds, yet Say still records the line as said and
    // returns true.
    if (m_Reproductor)
        m_Reproductor(SoundOf(uLinea));
}

CNarrador::SSituacionTierra CNarrador::ReadLand(const game::svcCondicionesVictoria& c, uint32_t uBando)
{
    const uint32_t uEnemigo = game::OtherSide(uBando);
    constexpr uint32_t kTodas = game::svcCondicionesVictoria::kTodasClases;
    SSituacionTierra s;
    s.iSoldadosPropios = c.CountSoldiers(uBando, kTodas);
    s.iSoldadosEnemigos = c.CountSoldiers(uEnemigo, kTodas);
    s.iPonderadaPropia = c.GetWeightedStrength(uBando);
    s.iPonderadaEnemiga = c.GetWeightedStrength(uEnemigo);
    s.iCompletaPropia = c.GetFullStrength(uBando);
    s.iCompletaEnemiga = c.GetFullStrength(uEnemigo);
    s.iTropasVivasEnemigas = c.CountLivingTroops(uEnemigo);
    s.bObjetivoPropio = c.CountMetObjectives(uBando) > 0;
    s.bObjetivoEnemigo = c.CountMetObjectives(uEnemigo) > 0;
    s.bCasiAplastantePropio = c.IsAlmostOverwhelming(uBando);
    s.bCasiAplastanteEnemigo = c.IsAlmostOverwhelming(uEnemigo);
    s.bSoloAniquilacion = c.ObjectivesAreAnnihilationOnly();
    s.uTicsTotal = c.m_uTicsTotal;
    s.uTicsElapsed = c.m_uTicsElapsed;
    return s;
}

// The order of the tests sets the priority: nearly decided battles first, with no time gate, then
// slaughter, winning and losing once 180 seconds of countdown have passed. A side other than 0 or
// 1 can only get the even line.
uint32_t CNarrador::ChooseLandLine(const SSituacionTierra& s, uint32_t uBando, uint32_t uLateWindow,
                                   uint32_t uLogicFps)
{
    const double wOwn = s.iPonderadaPropia;
    const double wEnemy = s.iPonderadaEnemiga;
    const double sOwn = s.iSoldadosPropios;
    const double sEnemy = s.iSoldadosEnemigos;
    const double q = Ratio(wEnemy, wOwn);
    // Read whether or not the countdown runs: before the first one both are 0.
    const uint32_t uRestantes = s.uTicsTotal - s.uTicsElapsed;
    // The subtraction is unsigned: 0 minus 0 counts as final for a nonzero window, while an
    // elapsed count beyond the total wraps to a huge value and does not.
    const bool bFinal = uRestantes < uLateWindow;
    const bool bCuentaLarga = s.uTicsElapsed > kSegundosCuentaAtras * uLogicFps;
    // Both conditions must hold: 500 enemies left of a full strength of 1000 against 800 own
    // soldiers give 0.5 and 0.625, which is a slaughter; against 700 own soldiers the second ratio
    // is 0.71 and it is not.
    const bool bMatanzaEnemiga = Ratio(sEnemy, s.iCompletaEnemiga) < 0.6 && Ratio(sEnemy, sOwn) < 0.65;
    const bool bMatanzaPropia = Ratio(sOwn, s.iCompletaPropia) < 0.6 && Ratio(sOwn, sEnemy) < 0.65;
    const bool bAplastando = q < 0.35 && s.iTropasVivasEnemigas <= 3;

    if (uBando == 0 || uBando == 1)
    {
        // With annihilation as the only goal, time works for side 0: being stronger near the end
        // is enough for it, while side 1 must be close to crushing the enemy.
        if (s.bSoloAniquilacion)
        {
            if (uBando == 0)
            {
                if (wOwn > wEnemy && bFinal)
                    return kBattleAlmostWin;
                if (wOwn <= wEnemy && bFinal && s.bCasiAplastanteEnemigo)
                    return kBattleAlmostLost;
            }
            else
            {
                if (bAplastando || s.bCasiAplastantePropio)
                    return kBattleAlmostWin;
                if (bFinal && wEnemy > wOwn)
                    return kBattleAlmostLost;
            }
            if (!bCuentaLarga)
                return 0;
            if (bMatanzaEnemiga)
                return kBattleWinningSlaughter;
            if (q < 0.8 && s.bObjetivoPropio)
                return kBattleWinning;
            if (bMatanzaPropia)
                return kBattleLosingSlaughter;
            if (Ratio(wOwn, wEnemy) < 0.8)
                return kBattleLosing;
        }
        else
        {
            // Side 0 is called winning or losing sooner: with an objective met and q at 0.87 it
            // hears the winning line, while side 1 needs q below 0.85.
            const double t = uBando == 0 ? 0.9 : 0.85;
            if ((wOwn > wEnemy && bFinal && s.bObjetivoPropio) || bAplastando || s.bCasiAplastantePropio)
                return kBattleAlmostWin;
            if (bFinal && wEnemy > wOwn && s.bObjetivoEnemigo)
                return kBattleAlmostLost;
            if (!bCuentaLarga)
                return 0;
            if (bMatanzaEnemiga)
                return kBattleWinningSlaughter;
            if (q < t && s.bObjetivoPropio)
                return kBattleWinning;
            if (bMatanzaPropia)
                return kBattleLosingSlaughter;
            if (Ratio(wOwn, wEnemy) < t && s.bObjetivoEnemigo)
                return kBattleLosing;
        }
    }
    // Reached when nothing stronger applied. Own 1000 against enemy 950 gives q 0.95 and an even
    // battle.
    if (bCuentaLarga && q >= 0.9 && q <= 1.1)
        return kBattleEven;
    return 0;
}

void CNarrador::EvaluateLand(const game::svcCondicionesVictoria& condiciones, uint32_t uBando)
{
    const uint32_t uLinea =
        ChooseLandLine(ReadLand(condiciones, uBando), uBando, m_Duraciones.uFinalBatalla, CurrentLogicFps());
    // A chosen line may still stay unheard, because Say applies the repeat delay.
    if (uLinea != 0)
        Say(uLinea);
}

void CNarrador::EvaluateNaval(const INarratorFleet& barcos, uint32_t uBando)
{
    const uint32_t uEnemigo = game::OtherSide(uBando);
    float fPropia = 0.0f;
    float fEnemiga = 0.0f;
    for (uint32_t id = barcos.GetFirstBarcoID(); id != 0; id = barcos.GetNextBarcoID(id))
    {
        const INarratorShip* pBarco = barcos.GetBarco(id);
        if (pBarco == nullptr || pBarco->GetEstado() == INarratorShip::kHundido || pBarco->IsExcluidoNarrador())
            continue;
        // Adding 1 keeps a ship with rating 0 in the count: class 0 with rating 0 is worth 3, as
        // much as class 2 with rating 2.
        const float fValor = (pBarco->GetValoracion() + 1.0f) * ClassWeight(pBarco->GetClaseBarco());
        if (pBarco->GetBando() == uBando)
            fPropia += fValor;
        else if (pBarco->GetBando() == uEnemigo)
            fEnemiga += fValor;
    }
    // Taken before the silence test below, so that losses during the silent opening count against
    // the strengths of the first evaluation.
    if (!m_bFuerzasTomadas)
    {
        m_bFuerzasTomadas = true;
        m_fFuerzaInicialPropia = fPropia;
        m_fFuerzaInicialEnemiga = fEnemiga;
    }
    if (m_uTicks < m_Duraciones.uSilencioNaval)
        return;
    // f and g are reciprocal views of the same balance; with no own ships left and some enemies, f
    // is infinite and g is 0.
    const double f = Ratio(static_cast<double>(fEnemiga), static_cast<double>(fPropia));
    const double g = Ratio(static_cast<double>(fPropia), static_cast<double>(fEnemiga));
    const double restoEnemigo = Ratio(static_cast<double>(fEnemiga), static_cast<double>(m_fFuerzaInicialEnemiga));
    const double restoPropio = Ratio(static_cast<double>(fPropia), static_cast<double>(m_fFuerzaInicialPropia));
    uint32_t uLinea = 0;
    // Strictest tests come first, since a fleet reduced to 10 of 100 against 50 would also pass
    // the slaughter and winning tests. Some balances match nothing: g 0.82 lies between losing and
    // even and stays silent.
    if (f < 0.75 && restoEnemigo < 0.15)
        uLinea = kNavalAlmostWin;
    else if (g < 0.75 && restoPropio < 0.15)
        uLinea = kNavalAlmostLost;
    else if (f < 0.8 && restoEnemigo < 0.6)
        uLinea = kNavalWinningSlaughter;
    else if (g < 0.8 && restoPropio < 0.6)
        uLinea = kNavalLosingSlaughter;
    else if (f < 0.8)
        uLinea = kNavalWinning;
    else if (g < 0.8)
        uLinea = kNavalLosing;
    else if (g > 0.85 && g < 1.15)
        uLinea = kNavalEven;
    if (uLinea != 0)
        Say(uLinea);
}
