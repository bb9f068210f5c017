// Rebellion, sieges, resistance cells and food shortage. Draws come from the global generator, one per
// decision in the order of the steps.
#include "campaign/rules/applier/AplicadorReglas.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/PresenciaMilitar.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/Random.h"

#include <algorithm>

namespace
{
// Slack for comparing combat values and anger, which are sums of floats and may miss an exact
// limit by a rounding error.
constexpr float kTolerancia = 1e-6f;
// Covers bits 18 to 21, and a troop type with one or more of them set is handled as a commander.
// kTipoMando is the lowest of the four, bit 18, and is the type asked for when a rebel commander
// is raised.
constexpr uint32_t kBitsMando = 0x3C0000;
constexpr uint32_t kTipoMando = 0x40000;
// The order matters: it fixes the positions in the troop list that the random draw picks from, so
// swapping the entries changes which battalions a given draw yields.
constexpr uint32_t kTiposRebeldes[] = {16, 1};

uint32_t CapitalIdx(const CProvincia& provincia)
{
    const CCapital* pCapital = provincia.GetCapital();
    return pCapital != nullptr ? pCapital->GetIdxIDDef() : 0;
}

float ValorEjercitos(const CEvaluadorConflictos& conflictos, const std::vector<uint32_t>& ejercitos)
{
    CKeyedPoolList lista(true);
    for (const uint32_t uID : ejercitos)
        lista.Insert(uID);
    TPresenciaMilitar valor;
    conflictos.GetValorCombateEjercito(valor, lista);
    return valor.fValorBando;
}
} // namespace

// Looks up the country's commander and rebel troop definitions once, then raises uNum armies from
// them. New IDs are appended to the caller's vector, which is not cleared; failed armies (ID 0)
// and IDs already present are left out, so the vector may grow by fewer than uNum.
void CAplicadorReglas::CrearEjercitosRebeldes(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDProvincia,
                                             uint32_t uNum, std::vector<uint32_t>& ejercitos)
{
    if (!Activo() || m_Defs.pDefTropas == nullptr)
        return;
    const uint32_t uIdxPais = m_svcMapaGestion->GetIdxIDDefPais(uIDPais);
    const uint32_t uMando = m_Defs.pDefTropas->GetIdxDefPaisPorTipo(kTipoMando, uIdxPais);
    // Without a commander definition no army can be led.
    if (uMando == 0)
        return;
    std::vector<uint32_t> tropas;
    // A type the country has no definition for answers 0 and is skipped, so the list holds two,
    // one or no entries and the draw is spread over those that exist.
    for (const uint32_t uTipo : kTiposRebeldes)
        if (const uint32_t uIdx = m_Defs.pDefTropas->GetIdxDefPaisPorTipo(uTipo, uIdxPais))
            tropas.push_back(uIdx);
    for (uint32_t i = 0; i < uNum; ++i)
    {
        const uint32_t uIDEjercito = CrearEjercitoRebelde(uIDJugador, uIDProvincia, uMando, tropas);
        if (uIDEjercito != 0 && std::find(ejercitos.begin(), ejercitos.end(), uIDEjercito) == ejercitos.end())
            ejercitos.push_back(uIDEjercito);
    }
}

// Creates the commander first, then the battalions, then the army that joins them. Failing on the
// commander returns before a draw is spent. The army needs the commander's ID to exist, and the
// battalions need the army's ID, so the steps can't be reordered.
uint32_t CAplicadorReglas::CrearEjercitoRebelde(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxMando,
                                                const std::vector<uint32_t>& tropas)
{
    if (!Activo())
        return 0;
    const uint32_t uIDMando = m_svcGestorMilitar->CrearBatallon(uIDJugador, uIDProvincia, uIdxMando);
    if (uIDMando == 0)
        return 0;
    std::vector<uint32_t> batallones;
    const sDefTropa* pMando = m_Defs.pDefTropas != nullptr ? m_Defs.pDefTropas->GetDef(uIdxMando) : nullptr;
    // A country without troops of the rebel types raises the commander alone: there is nothing to draw.
    const uint32_t m = pMando != nullptr && !tropas.empty() ? pMando->uMaxTropas : 0;
    for (uint32_t i = 0; i < m; ++i)
    {
        // The range includes both ends, hence the size minus one. The draw happens before the
        // battalion is created, so a creation that fails still uses up its draw and the sequence
        // stays the same.
        const auto k = static_cast<size_t>(RandomRange(0, static_cast<int>(tropas.size()) - 1));
        if (const uint32_t uID = m_svcGestorMilitar->CrearBatallon(uIDJugador, uIDProvincia, tropas[k]))
            batallones.push_back(uID);
    }
    const uint32_t uIDEjercito = m_svcGestorMilitar->CrearEjercito(uIDJugador, uIDProvincia, uIDMando);
    if (uIDEjercito != 0)
        for (const uint32_t uID : batallones)
            m_svcGestorMilitar->AddBatallonEjercito(uIDEjercito, uID);
    return uIDEjercito;
}

// Trims the rebels one unit per battalion at a time until their combat value falls to a share of
// the strength at stake. With a reference of 100, rebels at 150 and a factor of 0.5, the limits
// are 50 and 75, and trimming stops once the value is 75 or less.
void CAplicadorReglas::AjustarPoderRebeldes(const std::vector<uint32_t>& rebeldes, const CKeyedPoolList& referencia,
                                            float fFactor)
{
    if (!Activo() || m_svcEvaluadorConflictos == nullptr)
        return;
    const float r0 = ValorEjercitos(*m_svcEvaluadorConflictos, rebeldes);
    TPresenciaMilitar valorRef;
    m_svcEvaluadorConflictos->GetValorCombateEjercito(valorRef, referencia);
    const float a = valorRef.fValorBando;
    // Rebels weaker than the reference are left as they are. The second test ends the call for a
    // factor above 1, where the target would lie above the present strength and there is nothing
    // to trim.
    if (r0 < a - kTolerancia || r0 < r0 * fFactor - kTolerancia)
        return;
    const float t1 = a * fFactor;
    const float t2 = r0 * fFactor;
    for (;;)
    {
        bool bAlguno = false;
        for (const uint32_t uIDEjercito : rebeldes)
        {
            const CEjercito* pEjercito = m_svcGestorMilitar->GetEjercito(uIDEjercito);
            if (pEjercito == nullptr)
                continue;
            CKeyedPoolList batallones(true);
            pEjercito->GetBatallones(batallones);
            bool bActivo = false;
            for (const CKeyedPoolList::SNode* p = batallones.GetFirst(); p != nullptr; p = p->m_pNext)
            {
                // Battalions whose value is below 2 are spared, so trimming doesn't take the last
                // unit of a battalion.
                if (m_svcGestorMilitar->GetAtributoBatallon(p->m_data, false) < 2)
                    continue;
                m_svcGestorMilitar->AddUnidadesBatallon(p->m_data, -1);
                bActivo = true;
            }
            if (!bActivo)
                continue;
            bAlguno = true;
            // Measured again after each trimmed army instead of once per round, which keeps the
            // overshoot below the limit to what one army loses in a step.
            const float r = ValorEjercitos(*m_svcEvaluadorConflictos, rebeldes);
            if (r <= t1 + kTolerancia || r <= t2 + kTolerancia)
                return;
        }
        // A full round without a battalion left to trim means the limit can't be reached, and this
        // is what ends the otherwise endless loop.
        if (!bAlguno)
            return;
    }
}

// Adds this turn's anger to the provinces the player besieges and starts a rebellion where it
// passes the province's resistance. The rebels are raised first and then cut down in proportion to
// the besiegers' strength, because the adjustment has to measure existing armies.
void CAplicadorReglas::AplicarAsedios(uint32_t uIDJugador)
{
    if (!Activo())
        return;
    const auto& reglas = m_svcEvaluadorReglas->GetReglasGenerales();
    // Takes the lower of the siege limit and the province capacity: 4 and 3 give 3 armies. With 0
    // the method returns before the loop, so no anger is added either.
    const uint32_t n =
        std::min(reglas.reglasAsedio.uNumMaxEjercitosRebeldes, reglas.reglasCapacidadProvincia.uMaxEjercitos);
    if (n == 0)
        return;
    CKeyedPoolList asediadas(true);
    m_svcMapaGestion->GetProvinciasAsediadasPor(uIDJugador, asediadas);
    for (const CKeyedPoolList::SNode* p = asediadas.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(p->m_data);
        if (pProvincia == nullptr)
            continue;
        const float fUmbral = pProvincia->GetResistencia();
        const float fEnfado =
            pProvincia->AddEnfadoAsedio(m_svcEvaluadorReglas->GetEnfadoProvincia(uIDJugador, p->m_data));
        // The anger must exceed the resistance by more than the tolerance. With a resistance of
        // 10, an anger of 10 does nothing and 10.5 starts the rebellion.
        if (fEnfado - fUmbral <= kTolerancia)
            continue;
        const uint32_t uIDRebelde = pProvincia->GetIDJugadorPaisInicial();
        DeclararGuerraRebelde(uIDRebelde, uIDJugador);
        std::vector<uint32_t> rebeldes;
        CrearEjercitosRebeldes(uIDRebelde, pProvincia->GetIDPaisInicial(), p->m_data, n, rebeldes);
        CKeyedPoolList sitiadores(true);
        pProvincia->GetEjercitosDeJugador(uIDJugador, sitiadores);
        AjustarPoderRebeldes(rebeldes, sitiadores, reglas.reglasAsedio.fPoderMilitarProporcional);
        Notificar(uIDJugador, uIDJugador, 3, "NG_ASEDIOREBELION_AJENA",
                  {CapitalIdx(*pProvincia), m_svcMapaGestion->GetIdxIDDefPais(pProvincia->GetIDPaisActual())});
        // Without this the anger would still be above the threshold and the province would rebel
        // again on the next call.
        pProvincia->ResetEnfadoAsedio();
    }
}

bool CAplicadorReglas::ComprobarRebelion(uint32_t uIDJugador)
{
    return ProvocarRebelion(uIDJugador);
}

// Spends up to three draws in a fixed order: whether a rebellion breaks out, which country rises
// and how many armies it gets. A failed chance costs one draw. Unlike the siege rebellion, the
// armies are not adjusted to the strength of the player they face. Returns true once the rebellion
// has been started.
bool CAplicadorReglas::ProvocarRebelion(uint32_t uIDJugador)
{
    const CJugador* pJugador = Activo() ? Jugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return false;
    const auto& reglas = m_svcEvaluadorReglas->GetReglasGenerales();
    const auto& rebelion = reglas.reglasSaldoNegativo.rebelion;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesEnEstado(4, paises);
    // An empty chance range means no rebellion, and no draw is spent on it.
    if (paises.GetCount() == 0 || rebelion.uEntre == 0)
        return false;
    // The chance is uDe in uEntre: with 1 and 4, a draw of 1 passes and 2 to 4 fail. A uDe of 0
    // rules the rebellion out, and one equal to or above uEntre makes it certain.
    const auto r = static_cast<uint32_t>(RandomRange(1, static_cast<int>(rebelion.uEntre)));
    if (r > rebelion.uDe)
        return false;
    const auto uPos = static_cast<uint32_t>(RandomRange(0, static_cast<int>(paises.GetCount()) - 1));
    // The list has no access by position, so the drawn offset is walked from the head; with 3
    // countries it runs from 0 to 2.
    const CKeyedPoolList::SNode* pNodo = paises.GetFirst();
    for (uint32_t i = 0; i < uPos && pNodo != nullptr; ++i)
        pNodo = pNodo->m_pNext;
    if (pNodo == nullptr)
        return false;
    const uint32_t uIDPais = pNodo->m_data;
    const uint32_t uIDRebelde = JugadorPaisInicial(uIDPais);
    const uint32_t uCapital = m_svcMapaGestion->GetProvinciaCapitalDePais(uIDPais);
    const uint32_t uMax = reglas.reglasCapacidadProvincia.uMaxEjercitos;
    // A capacity of 0 skips the draw, since the range from 1 to 0 would be empty. The war is still
    // declared, but no army is raised.
    const uint32_t k = uMax > 0 ? static_cast<uint32_t>(RandomRange(1, static_cast<int>(uMax))) : 0;
    DeclararGuerraRebelde(uIDRebelde, uIDJugador);
    std::vector<uint32_t> rebeldes;
    CrearEjercitosRebeldes(uIDRebelde, uIDPais, uCapital, k, rebeldes);
    Notificar(uIDJugador, uIDJugador, 3, "NG_REBELION",
              {pJugador->GetIdxIDDef(), m_svcMapaGestion->GetIdxIDDefPais(uIDPais)});
    return true;
}

// Sets off a cell in the province: the holder may be warned, rival cells still being built there
// are cancelled, the initial country goes to war with the holder and armies are raised up to the
// province's full capacity. The cell itself is used up at the end. No draw decides the number of
// armies.
void CAplicadorReglas::ActivarCelulaResistencia(uint32_t uIDJugador, uint32_t uIDProvincia)
{
    CProvincia* pProvincia = Activo() ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return;
    const uint32_t uIDImperio = pProvincia->GetIDJugadorImperio();
    const uint32_t uIDRebelde = pProvincia->GetIDJugadorPaisInicial();
    const uint32_t uIdxJugador = IdxJugador(uIDJugador);
    const uint32_t uIdxProvincia = pProvincia->GetIdxIDDef();
    // Counter-intelligence: subversion researched and an intelligence centre in the home capital.
    const CJugador* pImperio = Jugador(uIDImperio);
    if (pImperio != nullptr && pImperio->TieneTecnologia(StrHandle("SUBVERSION")))
    {
        CProvincia* pCapital = m_svcMapaGestion->GetProvincia(m_svcMapaGestion->GetIDProvinciaCapitalJugador(uIDImperio));
        if (pCapital != nullptr && pCapital->GetEdificioDeJugador(StrHandle("CENTRAL_INTELIGENCIA"), uIDImperio) != nullptr)
            Notificar(uIDImperio, uIDImperio, 3, "NG_RESISTENCIA_DETECCION", {uIdxJugador, uIdxProvincia, uIDJugador},
                      {StrHandle("LTEXT_UI_SI"), StrHandle("LTEXT_UI_NO")});
    }
    const uint32_t uCelula = IdxDeID("CELULA_RESISTENCIA");
    for (const uint32_t uIDOtro : JugadoresVivos())
    {
        // The activating player and the holder are passed over, the first because they get their
        // own notice at the end. Of the others, those with a pending cell in this same province
        // are affected.
        if (uIDOtro == uIDJugador || uIDOtro == uIDImperio || m_svcGenConstrucciones == nullptr ||
            !m_svcGenConstrucciones->IsConstruccionPendiente(uIDOtro, uIDProvincia, uCelula))
            continue;
        m_svcGenConstrucciones->CancelarConstruccion(uIDOtro, uIDProvincia, uCelula);
        // The notice's text names the province of its first parameter, for these players as for the builder.
        Notificar(uIDOtro, uIDJugador, 2, "NG_RESISTENCIA_FINALIZACION", {uIdxProvincia});
    }
    DeclararGuerraRebelde(uIDRebelde, uIDImperio);
    std::vector<uint32_t> rebeldes;
    CrearEjercitosRebeldes(uIDRebelde, pProvincia->GetIDPaisInicial(), uIDProvincia,
                           m_svcEvaluadorReglas->GetReglasGenerales().reglasCapacidadProvincia.uMaxEjercitos, rebeldes);
    // The building is looked up again by owner because removal needs its ID; if it isn't there,
    // the rebellion stands and the removal is skipped.
    if (const CEdificio* pCelula = pProvincia->GetEdificioDeJugador(StrHandle("CELULA_RESISTENCIA"), uIDJugador))
        pProvincia->EliminarEdificio(uIDJugador, pCelula->GetID());
    Notificar(uIDJugador, uIDJugador, 2, "NG_RESISTENCIA_FINALIZACION", {uIdxProvincia});
}

// Goes down the military manager's list of candidates, in the order given, and dismisses them
// until the limit is reached. Entries that can't go yet are skipped without counting. Counts are
// read live, so a commander or ship may qualify because of dismissals made earlier in the same
// pass.
void CAplicadorReglas::LicenciarPorAlarmaComida(uint32_t uIDJugador)
{
    if (!Activo())
        return;
    const uint32_t uMax = m_svcEvaluadorReglas->GetReglasGenerales().reglasSaldoNegativo.uMaxEfecLicenciadosAlarmaComida;
    std::vector<std::pair<uint32_t, uint32_t>> efectivos;
    m_svcGestorMilitar->GetEfectivosParaLicenciar(uIDJugador, efectivos);
    uint32_t uCuenta = 0;
    for (const auto& [uTipo, uID] : efectivos)
    {
        // Checked before an entry is handled, not after. As a commander with their last unit
        // counts as two, a limit of 3 with 2 already dismissed can end at 4.
        if (uCuenta >= uMax)
            break;
        if (uTipo == 1)
        {
            const uint32_t uIDTransportado = m_svcGestorMilitar->GetEjercitoTransportado(uID);
            // A ship whose transported army still has troops is kept.
            if (uIDTransportado != 0 && m_svcGestorMilitar->GetNumEfectivos(0, uIDTransportado) > 0)
                continue;
            Notificar(uIDJugador, uIDJugador, 3, "NG_LICENCIA_BARCO", {uID});
            m_svcGestorMilitar->LicenciarBarco(uID);
            ++uCuenta;
            continue;
        }
        const uint32_t uIDEjercito = m_svcGestorMilitar->GetIDEjercitoDeBatallon(uID);
        const CEjercito* pEjercito = uIDEjercito != 0 ? m_svcGestorMilitar->GetEjercito(uIDEjercito) : nullptr;
        if ((m_svcGestorMilitar->GetTipoTropaBatallon(uID) & kBitsMando) != 0)
        {
            // A commander stays while the army has troops left. Once it has none, the army is
            // disbanded with them; a commander without an army is dismissed as a battalion.
            if (uIDEjercito != 0 && m_svcGestorMilitar->GetNumEfectivos(0, uIDEjercito) > 0)
                continue;
            Notificar(uIDJugador, uIDJugador, 3, "NG_LICENCIA_MANDO", {uID});
            if (uIDEjercito != 0)
                m_svcGestorMilitar->DisolverEjercito(uIDEjercito);
            else
                m_svcGestorMilitar->LicenciarBatallon(uID);
            ++uCuenta;
            continue;
        }
        const uint32_t uIDMando = pEjercito != nullptr ? pEjercito->GetIDMando() : 0;
        // The last unit of an army that is neither embarked nor in its own province takes the
        // commander with it. The troop count leaves the commander out, so a count of 1 here means
        // two dismissals.
        if (pEjercito != nullptr && m_svcGestorMilitar->GetNumEfectivos(0, uIDEjercito) == 1 &&
            !pEjercito->IsEmbarcado() && !pEjercito->IsEnProvinciaPropia())
        {
            // The notice goes out before the army is disbanded, while the commander it refers to
            // still exists.
            Notificar(uIDJugador, uIDJugador, 3, "NG_LICENCIA_MANDO_UNIDAD", {uIDMando});
            m_svcGestorMilitar->DisolverEjercito(uIDEjercito);
            uCuenta += 2;
            continue;
        }
        if (pEjercito != nullptr)
            Notificar(uIDJugador, uIDJugador, 3, "NG_LICENCIA_UNIDAD", {uIDMando});
        else
        {
            // A battalion without an army has no commander to name, so the notice carries the
            // capital index of the province it is in, or 0 if there is none.
            const CProvincia* pDonde =
                m_svcMapaGestion->GetProvincia(m_svcGestorMilitar->GetIDProvinciaEfectivo(uID, 0));
            Notificar(uIDJugador, uIDJugador, 3, "NG_LICENCIA_UNIDAD_CUARTEL",
                      {pDonde != nullptr ? CapitalIdx(*pDonde) : 0});
        }
        m_svcGestorMilitar->LicenciarBatallon(uID);
        ++uCuenta;
    }
}
