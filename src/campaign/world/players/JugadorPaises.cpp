// CJugador: countries, provinces, scope, buildings, elimination and notices, each answered from the saved
// records at the moment it is asked.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/players/JugadorConjuntos.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Answers what a player holds, sees and has built by reading the saved records on each call
// instead of keeping results. Ownership starts from the countries in state 0 or 4 and their
// initial, enlarged and lost provinces; the victory-style counts and the elimination test build on
// it. Scope starts from a spying level, which selects a ring of countries around the home country,
// and is then widened to provinces, seas near owned ports and the places of armies and fleets. Set
// queries add to the caller's set without emptying it, and const queries borrow scratch lists held
// by the player.
const char* const kPaisesPotencias[] = {"FRANCIA", "AUSTRIA", "GRAN_BRETANYA", "RUSIA", "PRUSIA"};
// Levels 0 to 2 name a ring of countries or seas; 3 and above mean no reach at all.
constexpr uint32_t kNivelNinguno = 3;

// A power is recognised by its definition key, which must match one of the five names exactly; a
// country without a key counts as minor.
bool EsPotencia(const CDatosMapaGestion& mapa, uint32_t uIDPais)
{
    const StrHandle hClave = mapa.GetIDDefPais(uIDPais);
    if (!hClave)
        return false;
    const std::string clave = hClave.Text();
    for (const char* pszPotencia : kPaisesPotencias)
        if (clave == pszPotencia)
            return true;
    return false;
}

bool EsPaisLibre(const CDatosMapaGestion& mapa, uint32_t uIDPais)
{
    const StrHandle hClave = mapa.GetIDDefPais(uIDPais);
    return hClave && std::string(hClave.Text()) == "PLIBREDUMMY";
}

/// Identifier sinks: a set skips repeats itself; a scratch list keeps each identifier once, in order.
void Anadir(CKeyedPoolList& out, uint32_t uID)
{
    out.Insert(uID);
}

void Anadir(std::vector<uint32_t>& out, uint32_t uID)
{
    // A linear search keeps the first occurrence in place, which suits the short lists gathered
    // here.
    if (std::find(out.begin(), out.end(), uID) == out.end())
        out.push_back(uID);
}

/// The country's definition indexes of a set join the output as country identifiers.
/// True when one of the player's finished buildings in the province answers the question about its
/// definition.
template <typename Pred>
bool AlgunEdificioTerminado(const CDatosMapaGestion& mapa, uint32_t uIDProvincia, uint32_t uIDJugador,
                            Pred pred)
{
    // Buildings of other players in the same province do not count, nor do unusable ones. The
    // question is asked last, so a costly one runs only for buildings that passed the other tests.
    const sProvincia* pProvincia = mapa.GetProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return false;
    for (const uint32_t uIDConstruccion : pProvincia->setConstrucciones)
    {
        const sConstruccion* pConstruccion = mapa.GetConstruccion(uIDConstruccion);
        if (pConstruccion != nullptr && pConstruccion->uIDJugador == uIDJugador && pConstruccion->bUsable &&
            pred(pConstruccion->uIdxIDDefThis))
            return true;
    }
    return false;
}

// Turns definition indexes into the identifiers of countries on the map; an index without a
// country is passed over. The type of the output picks the matching Anadir.
template <typename Sink>
void AddPaisesPorIdx(const CDatosMapaGestion& mapa, const CKeyedPoolList& indices, Sink& out)
{
    for (const CKeyedPoolList::SNode* p = indices.GetFirst(); p != nullptr; p = p->m_pNext)
        if (const sPais* pPais = mapa.GetPaisPorIdxDef(p->m_data))
            Anadir(out, pPais->uIDThis);
}

/// The countries within a ring of a country: 0 its first influence set, 1 both sets, 2 every country but
/// the free one; then the country itself.
template <typename Sink>
void AddPaisesEnAnillo(const CDatosMapaGestion& mapa, const svcDefPaises* pDefs, uint32_t uIDPais,
                       uint32_t uAnillo, Sink& out)
{
    // A country without a definition adds nothing, not even itself, and this holds for ring 2 as
    // well.
    const sPais* pPais = mapa.GetPais(uIDPais);
    const sDefPais* pDef =
        pPais != nullptr && pDefs != nullptr ? pDefs->GetDef(pPais->uIdxIDDefThis) : nullptr;
    if (pDef == nullptr)
        return;
    if (uAnillo >= 2)
    {
        for (const sPais* pOtro = mapa.FirstPais(); pOtro != nullptr; pOtro = mapa.NextPais(pOtro))
            if (!EsPaisLibre(mapa, pOtro->uIDThis))
                Anadir(out, pOtro->uIDThis);
    }
    else
    {
        // Rings are cumulative: ring 1 holds everything in ring 0 plus the second influence set.
        AddPaisesPorIdx(mapa, pDef->setInfluencia1, out);
        if (uAnillo == 1)
            AddPaisesPorIdx(mapa, pDef->setInfluencia2, out);
    }
    // In ring 2 the country has normally been added already; Anadir ignores the repeat.
    Anadir(out, uIDPais);
}

/// A scratch list borrowed from its owner for one call and given back empty with its memory; a call
/// reentered while it is out borrows an empty list of its own.
class CScratch final
{
public:
    // The swap leaves the owner empty and takes over its memory, so repeated queries avoid a fresh
    // allocation.
    explicit CScratch(std::vector<uint32_t>& owner) : m_Owner(owner) { m_Ids.swap(owner); }
    // Clearing keeps the capacity, and the swap hands it back. After a nested borrow the outer one
    // returns last, so the owner ends up with the outer list's memory and the inner one's is
    // released.
    ~CScratch()
    {
        m_Ids.clear();
        m_Owner.swap(m_Ids);
    }
    // A copy would give memory back to the same owner a second time.
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;
    std::vector<uint32_t>& Ids() { return m_Ids; }

private:
    // Held by reference, so the owner must outlive the borrow. The owners here are members of the
    // player changed by const methods, so simultaneous queries on one player need outside locking.
    std::vector<uint32_t>& m_Owner;
    std::vector<uint32_t> m_Ids;
};

// Works for any identifier; HasProvinciaEnAmbito passes it a province.
bool ContienePais(const CKeyedPoolList& set, uint32_t uID)
{
    return set.Contains(uID);
}
} // namespace

// Goes from the home country to its capital and on to the province that holds it. The answer is 0
// when any link is absent, and callers test for that before using it.
uint32_t CJugador::GetIDProvinciaCapitalInicial() const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const sPais* pPais = mapa.GetPais(GetIDPaisInicial());
    const sProvincia* pProvincia =
        pPais != nullptr && pPais->uIDCapital != 0 ? mapa.GetProvinciaDeCapital(pPais->uIDCapital) : nullptr;
    return pProvincia != nullptr ? pProvincia->uIDThis : 0;
}

// The pointer leads into the saved state, which keeps ownership; it is null when the player has no
// record.
const sCapital* CJugador::GetCapitalPaisInicial() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr
               ? m_Servicios.pEstado->GetDatosMapa().GetCapitalDePais(pJugador->uIDPaisInicial)
               : nullptr;
}

// Looks for a finished building with exactly this key, then for one the province object assumes. A
// higher building does not stand in for a lower one in the first step, unlike in
// HasEdificioEnProvincia.
bool CJugador::TieneEdificioEnProvincia(const StrHandle& hClave, uint32_t uIDProvincia) const
{
    if (!hClave || m_Servicios.pEstado == nullptr || m_Servicios.pConverter == nullptr)
        return false;
    const svcIdxDefsConverter& converter = *m_Servicios.pConverter;
    if (AlgunEdificioTerminado(m_Servicios.pEstado->GetDatosMapa(), uIDProvincia, m_uIDJugador,
                               [&](uint32_t uIdx)
                               { return converter.GetIDFromIdx(uIdx, DEFCTX_CONSTRUCCIONES) == hClave; }))
        return true;
    // A computer player weighing its plans assumes buildings in its own provinces.
    const CProvincia* pObjeto =
        m_Servicios.pMapaGestion != nullptr ? m_Servicios.pMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    // The assumption is asked for only where the map service names this player as the province's
    // owner.
    return pObjeto != nullptr &&
           m_Servicios.pMapaGestion->GetIDJugadorProvincia(uIDProvincia) == m_uIDJugador &&
           pObjeto->TieneEdificio(m_uIDJugador, hClave, true);
}

// Index 0 means no building and is answered with false.
bool CJugador::HasEdificioEnProvincia(uint32_t uIdxConstruccion, uint32_t uIDProvincia) const
{
    if (uIdxConstruccion == 0 || m_Servicios.pEstado == nullptr)
        return false;
    const svcDefConstrucciones* pDefs = m_Servicios.pDefConstrucciones;
    // If the required chain of building 7 holds 5 and 3, a finished 7 answers yes for 3, 5 and 7,
    // but a finished 3 does not answer for 7.
    const auto EsOLaRequiere = [&](uint32_t uIdx)
    {
        if (uIdx == uIdxConstruccion)
            return true;
        // A building raised over another one stands for it too.
        CKeyedPoolList cadena(true);
        if (pDefs != nullptr)
            pDefs->GetCadenaRequeridas(uIdx, cadena);
        return cadena.Contains(uIdxConstruccion);
    };
    if (AlgunEdificioTerminado(m_Servicios.pEstado->GetDatosMapa(), uIDProvincia, m_uIDJugador,
                               EsOLaRequiere))
        return true;
    // Or the computer player assumes it there while it weighs a plan.
    const CProvincia* pObjeto =
        m_Servicios.pMapaGestion != nullptr ? m_Servicios.pMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    // The province object is asked by key, so the index is translated first; without a converter
    // the handle stays empty and the answer is no.
    const StrHandle hClave =
        m_Servicios.pConverter != nullptr
            ? m_Servicios.pConverter->GetIDFromIdx(uIdxConstruccion, DEFCTX_CONSTRUCCIONES)
            : StrHandle();
    return pObjeto != nullptr && hClave && pObjeto->TieneEdificio(m_uIDJugador, hClave, true);
}

bool CJugador::TieneEdificioEnProvinciaPorID(uint32_t uIDDef, uint32_t uIDProvincia) const
{
    return TieneEdificioEnProvincia(StrHandle::Share(uIDDef), uIDProvincia);
}

bool CJugador::TieneEdificioEnCapital(const StrHandle& hClave) const
{
    const uint32_t uIDProvincia = GetIDProvinciaCapitalInicial();
    // The 0 check keeps a player without a capital province from asking about a province that does
    // not exist.
    return uIDProvincia != 0 && TieneEdificioEnProvincia(hClave, uIDProvincia);
}

bool CJugador::TieneEdificioEnCapitalPorID(uint32_t uIDDef) const
{
    return TieneEdificioEnCapital(StrHandle::Share(uIDDef));
}

// Walks all the provinces the map gives for the country, whether or not the player controls it;
// the building itself must still be the player's.
bool CJugador::TieneEdificioEnPais(const StrHandle& hClave, uint32_t uIDPais) const
{
    if (m_Servicios.pEstado == nullptr)
        return false;
    CIdSet provincias;
    m_Servicios.pEstado->GetDatosMapa().GetProvinciasDePais(uIDPais, provincias);
    for (const uint32_t uIDProvincia : provincias)
        if (TieneEdificioEnProvincia(hClave, uIDProvincia))
            return true;
    return false;
}

// Only countries in the player's own set are looked at. Matches are added to whatever the output
// already holds.
void CJugador::GetPaisesEnEstado(uint32_t uEstado, CKeyedPoolList& out) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    for (const uint32_t uIDPais : pJugador->setPaises)
    {
        const sPais* pPais = mapa.GetPais(uIDPais);
        if (pPais != nullptr && pPais->state.state == uEstado)
            out.Insert(uIDPais);
    }
}

void CJugador::GetPaisesControlados(CKeyedPoolList& out) const
{
    // State 0 goes before state 4. GetProvincias depends on this order and EsProvinciaPropia
    // repeats it, so the three must change together.
    GetPaisesEnEstado(0, out);
    GetPaisesEnEstado(4, out);
}

// The same test as GetPaisesControlados for one country, without building the set.
bool CJugador::IsPaisControlado(uint32_t uIDPais) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr || !pJugador->setPaises.Contains(uIDPais))
        return false;
    const sPais* pPais = m_Servicios.pEstado->GetDatosMapa().GetPais(uIDPais);
    return pPais != nullptr && (pPais->state.state == 0 || pPais->state.state == 4);
}

// Returns true on every path, even for an eliminated player, so the result says nothing about
// whether provinces were found. Start with an empty set: lost provinces are removed from the
// output whoever put them there.
bool CJugador::GetProvincias(CKeyedPoolList& out) const
{
    if (Record() == nullptr || IsEliminado())
        return true;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    CKeyedPoolList paises(true);
    GetPaisesControlados(paises);
    for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const sPais* pPais = mapa.GetPais(p->m_data);
        if (pPais == nullptr)
            continue;
        // Each country adds and removes before the next one is read. If A lists province 12 as
        // lost and B as enlarged, 12 stays when B comes after A and goes when B comes first.
        AddIds(pPais->setProvIniciales, out);
        AddIds(pPais->setProvAmpliadas, out);
        for (const uint32_t uIDPerdida : pPais->setProvPerdidas)
            out.Remove(uIDPerdida);
    }
    return true;
}

bool CJugador::HasProvincia(uint32_t uIDProvincia) const
{
    const SJugador* pJugador = Record();
    // Elimination is tested here because EsProvinciaPropia leaves that to its callers.
    return pJugador != nullptr && !IsEliminado() && EsProvinciaPropia(*pJugador, uIDProvincia);
}

bool CJugador::EsProvinciaPropia(const SJugador& jugador, uint32_t uIDProvincia) const
{
    // GetProvincias' answer for one province without building it: the controlled countries in its order
    // (state 0, then state 4), each adding its initial and enlarged provinces and then taking its lost ones.
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    // The last country that mentions the province decides, so the loop cannot stop at the first
    // match.
    bool bPropia = false;
    for (const uint32_t uEstado : {0u, 4u})
        for (const uint32_t uIDPais : jugador.setPaises)
        {
            const sPais* pPais = mapa.GetPais(uIDPais);
            if (pPais == nullptr || pPais->state.state != uEstado)
                continue;
            if (pPais->setProvIniciales.Contains(uIDProvincia) ||
                pPais->setProvAmpliadas.Contains(uIDProvincia))
                bPropia = true;
            // Tested after the gain, so a province that one country lists both as initial and as
            // lost is not held.
            if (pPais->setProvPerdidas.Contains(uIDProvincia))
                bPropia = false;
        }
    return bPropia;
}

bool CJugador::HasCapitalPaisInicial() const
{
    const uint32_t uIDProvincia = GetIDProvinciaCapitalInicial();
    return uIDProvincia != 0 && HasProvincia(uIDProvincia);
}

bool CJugador::HasProvinciasPaisInicial() const
{
    return ControlaPaisInicialDe(m_uIDJugador);
}

// True when this player holds every initial province of the other player's home country: with
// initial provinces 4, 5 and 6, holding 4 and 5 is not enough. A home country without initial
// provinces gives true.
bool CJugador::ControlaPaisInicialDe(uint32_t uIDJugador) const
{
    if (m_Servicios.pEstado == nullptr)
        return false;
    const SJugador* pOtro = m_Servicios.pEstado->GetJugador(uIDJugador);
    const sPais* pPais =
        pOtro != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(pOtro->uIDPaisInicial) : nullptr;
    if (pPais == nullptr)
        return false;
    CKeyedPoolList provincias(true);
    GetProvincias(provincias);
    for (const uint32_t uIDProvincia : pPais->setProvIniciales)
        if (!provincias.Contains(uIDProvincia))
            return false;
    return true;
}

// bPotencias chooses between players whose home is a power and the rest; bCapital chooses between
// holding the capital province and holding the whole home country. Players already eliminated
// still count, as only this player is left out.
uint32_t CJugador::CuentaOtros(bool bPotencias, bool bCapital) const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    CKeyedPoolList provincias(true);
    // Built once for the capital question; ControlaPaisInicialDe builds its own set for each
    // player it is asked about.
    GetProvincias(provincias);
    uint32_t uCuenta = 0;
    for (const SJugador* pOtro = m_Servicios.pEstado->FirstJugador(); pOtro != nullptr;
         pOtro = m_Servicios.pEstado->NextJugador(pOtro))
    {
        if (pOtro->uIDJugador == m_uIDJugador || EsPotencia(mapa, pOtro->uIDPaisInicial) != bPotencias)
            continue;
        if (bCapital)
        {
            const sPais* pPais = mapa.GetPais(pOtro->uIDPaisInicial);
            const sProvincia* pCapital = pPais != nullptr && pPais->uIDCapital != 0
                                             ? mapa.GetProvinciaDeCapital(pPais->uIDCapital)
                                             : nullptr;
            uCuenta += pCapital != nullptr && provincias.Contains(pCapital->uIDThis) ? 1u : 0u;
        }
        else
            uCuenta += ControlaPaisInicialDe(pOtro->uIDJugador) ? 1u : 0u;
    }
    return uCuenta;
}

uint32_t CJugador::CuentaCapitalesPotencias() const
{
    return CuentaOtros(true, true);
}

uint32_t CJugador::CuentaCapitalesMenores() const
{
    return CuentaOtros(false, true);
}

uint32_t CJugador::CuentaPaisesPotencias() const
{
    return CuentaOtros(true, false);
}

uint32_t CJugador::CuentaPaisesMenores() const
{
    return CuentaOtros(false, false);
}

bool CJugador::CheckPaisInicial() const
{
    return m_Servicios.pEstado != nullptr &&
           EsPotencia(m_Servicios.pEstado->GetDatosMapa(), GetIDPaisInicial());
}

// A player without a record counts as eliminated. This must not call GetProvincias or
// HasProvincia, since both ask it first and the calls would never end.
bool CJugador::IsEliminado() const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return true;
    // Having the home country in the set is enough, whatever state that country is in.
    if (pJugador->setPaises.Contains(pJugador->uIDPaisInicial))
        return false;
    // Without its home country a player stays while an army of its own holds the capital province.
    const sProvincia* pCapital =
        m_Servicios.pEstado->GetDatosMapa().GetProvincia(GetIDProvinciaCapitalInicial());
    if (pCapital == nullptr)
        return true;
    for (const uint32_t uIDGrupo : pCapital->efectivoMilitar.setAgrupaciones)
    {
        // Groups that are not found as armies are passed over, so they cannot keep the player in
        // the game.
        const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDGrupo);
        if (pEjercito != nullptr && pEjercito->uIDJugador == m_uIDJugador)
            return false;
    }
    return true;
}

// Listing the notice and applying its effect are separate steps: a hidden notice still reaches the
// rules service. For a finished building params[0] is the definition index, and the rules call
// needs a second entry as well.
void CJugador::AddNotificacion(uint32_t uIDJugadorSrc, int32_t prioridad, const StrHandle& hText,
                               int32_t tipo, int32_t tipoMsgBox, const std::vector<StrHandle>& hStrParams,
                               const std::vector<uint32_t>& params, const SPictureParams* pIconParams)
{
    constexpr int32_t kTipoConstruccion = 2;
    constexpr int32_t kTipoSabotaje = 118;
    if (m_Servicios.pEstado == nullptr)
        return;
    // A finished resistance cell is its owner's secret: its effect applies, but no notice is listed.
    bool bGuardar = true;
    if (tipo == kTipoConstruccion && !params.empty() && m_Servicios.pConverter != nullptr)
    {
        const uint32_t uIdxCelula =
            m_Servicios.pConverter->GetIdxFromID(StrHandle("CELULA_RESISTENCIA"), DEFCTX_ALL);
        // An index of 0 means the key was not found, and then the notice is stored like any other.
        bGuardar = uIdxCelula == 0 || params[0] != uIdxCelula;
    }
    if (bGuardar)
        m_Servicios.pEstado->AddNotificacion(m_uIDJugador, uIDJugadorSrc, prioridad, hText, tipo, tipoMsgBox,
                                             hStrParams, params, pIconParams);
    // Notices with fewer than two parameters have already been stored by now, but trigger no rule.
    if (m_Servicios.pAplicadorReglas == nullptr || params.size() < 2)
        return;
    if (tipo == kTipoConstruccion)
        m_Servicios.pAplicadorReglas->OnEdificioConstruido(m_uIDJugador, params[0], params[1]);
    else if (tipo == kTipoSabotaje)
        m_Servicios.pAplicadorReglas->OnSabotajeDescubierto(params[0], params[1]);
}

// Unlike the rings of AddPaisesEnAnillo these types are separate: type 1 gives the second
// influence set without the first, and the home country is not added on its own. Type 2 gives
// every country but the free one, and other values add nothing.
void CJugador::GetPaisesInfluencia(uint32_t uTipo, CKeyedPoolList& out) const
{
    if (m_Servicios.pEstado == nullptr || m_Servicios.pDefPaises == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const sPais* pPais = mapa.GetPais(GetIDPaisInicial());
    const sDefPais* pDef = pPais != nullptr ? m_Servicios.pDefPaises->GetDef(pPais->uIdxIDDefThis) : nullptr;
    if (pDef == nullptr)
        return;
    if (uTipo == 0)
        AddPaisesPorIdx(mapa, pDef->setInfluencia1, out);
    else if (uTipo == 1)
        AddPaisesPorIdx(mapa, pDef->setInfluencia2, out);
    else if (uTipo == 2)
        for (const sPais* pOtro = mapa.FirstPais(); pOtro != nullptr; pOtro = mapa.NextPais(pOtro))
            if (!EsPaisLibre(mapa, pOtro->uIDThis))
                out.Insert(pOtro->uIDThis);
}

void CJugador::GetAmbito(uint32_t uTipo, CKeyedPoolList& out, bool bIncluirLibre) const
{
    // The countries are gathered in a borrowed list, which drops repeats before they reach the
    // caller's set.
    CScratch paises(m_ScratchPaises);
    GetAmbitoPaises(uTipo, bIncluirLibre, paises.Ids());
    for (const uint32_t uIDPais : paises.Ids())
        out.Insert(uIDPais);
}

// Appends the scope in a steady order: the ring around the home country, then the player's
// countries in state 4, then the free country if asked for and granted by the rules.
void CJugador::GetAmbitoPaises(uint32_t uTipo, bool bIncluirLibre, std::vector<uint32_t>& out) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
    // An eliminated player, or one without the rules service, has no ring, but may still receive
    // the free country below.
    const uint32_t uNivel = pReglas != nullptr && !IsEliminado()
                                ? pReglas->GetNivelEspionaje(m_uIDJugador, uTipo)
                                : kNivelNinguno;
    if (uNivel < kNivelNinguno)
    {
        AddPaisesEnAnillo(mapa, m_Servicios.pDefPaises, pJugador->uIDPaisInicial, uNivel, out);
        for (const uint32_t uIDPais : pJugador->setPaises)
        {
            const sPais* pPais = mapa.GetPais(uIDPais);
            if (pPais == nullptr || pPais->state.state != 4)
                continue;
            Anadir(out, uIDPais);
            // For types 0 and 1 a state 4 country brings its own ring of the same level. At level
            // 0 that is its first influence set; for higher types only the country itself joins.
            if (uTipo <= 1)
                AddPaisesEnAnillo(mapa, m_Servicios.pDefPaises, uIDPais, uNivel, out);
        }
    }
    // Added separately because ring 2 leaves the free country out.
    if (bIncluirLibre && pReglas != nullptr && pReglas->TienePaisLibre(m_uIDJugador))
        if (const sPais* pLibre = mapa.GetPaisPorIDDef(StrHandle("PLIBREDUMMY")))
            Anadir(out, pLibre->uIDThis);
}

// Builds the whole scope for one answer, with the free country included; for many countries call
// GetAmbito once and test the set.
bool CJugador::IsPaisEnAmbito(uint32_t uIDPais, uint32_t uTipo) const
{
    CKeyedPoolList ambito(true);
    GetAmbito(uTipo, ambito, true);
    return ambito.Contains(uIDPais);
}

// Finds the smallest ring around the home country that holds the country. With level 1, one in the
// second influence set is absent from ring 0 and found in ring 1, so the answer is 1.
uint32_t CJugador::GetNivelAmbitoPais(uint32_t uIDPais, uint32_t uTipo) const
{
    if (m_Servicios.pEstado == nullptr || !IsPaisEnAmbito(uIDPais, uTipo))
        return kNivelNinguno;
    const uint32_t uNivel = m_Servicios.pEvaluadorReglas != nullptr
                                ? m_Servicios.pEvaluadorReglas->GetNivelEspionaje(m_uIDJugador, uTipo)
                                : kNivelNinguno;
    for (uint32_t uAnillo = 0; uAnillo < kNivelNinguno && uAnillo <= uNivel; ++uAnillo)
    {
        CKeyedPoolList anillo(true);
        AddPaisesEnAnillo(m_Servicios.pEstado->GetDatosMapa(), m_Servicios.pDefPaises, GetIDPaisInicial(),
                          uAnillo, anillo);
        if (anillo.Contains(uIDPais))
            return uAnillo;
    }
    // Reached by countries in scope only through a state 4 country or as the free country, as they
    // lie in no ring of the home country.
    return kNivelNinguno;
}

// Matches each country in scope with the player whose home it is. The asking player is among them
// when its own home is in scope, because nothing leaves it out.
void CJugador::GetJugadoresEnAmbito(uint32_t uTipo, CKeyedPoolList& out) const
{
    if (m_Servicios.pEstado == nullptr)
        return;
    CKeyedPoolList ambito(true);
    GetAmbito(uTipo, ambito, true);
    for (const CKeyedPoolList::SNode* p = ambito.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        // Needed although the scope of an eliminated player has no ring: it may still hold the
        // free country.
        if (IsEliminado())
            continue;
        for (const SJugador* pOtro = m_Servicios.pEstado->FirstJugador(); pOtro != nullptr;
             pOtro = m_Servicios.pEstado->NextJugador(pOtro))
            if (pOtro->uIDPaisInicial == p->m_data)
            {
                out.Insert(pOtro->uIDJugador);
                break;
            }
    }
}

// Appends the seas around one port, repeats included; callers remove those by inserting into a
// set. Ownership of the port is the caller's concern, and so is pEstado being present.
void CJugador::AddProvinciasMaritimasDePuerto(uint32_t uIDProvincia, std::vector<uint32_t>& out) const
{
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const sProvincia* pProvincia = mapa.GetProvincia(uIDProvincia);
    const sPuerto* pPuerto = pProvincia != nullptr ? mapa.GetPuerto(pProvincia->uIDPuerto) : nullptr;
    // The ports' definitions come through the map service, which reads the ports for every player.
    const svcDefPuertos* pDefs =
        m_Servicios.pMapaGestion != nullptr ? m_Servicios.pMapaGestion->GetServicios().pDefPuertos : nullptr;
    const sDefPuerto* pDef =
        pPuerto != nullptr && pDefs != nullptr ? pDefs->GetDef(pPuerto->uIdxIDDefThis) : nullptr;
    if (pDef == nullptr || m_Servicios.pEvaluadorReglas == nullptr)
        return;
    const uint32_t uAlcance =
        m_Servicios.pEvaluadorReglas->GetNivelReconocimientoNaval(m_uIDJugador, uIDProvincia);
    const CKeyedPoolList* anillos[] = {&pDef->setNivelInfluencia1, &pDef->setNivelInfluencia2,
                                       &pDef->setNivelInfluencia3};
    // The reach counts rings from 0: a reach of 1 takes the first two sets, 2 takes all three, and
    // 3 or more takes none.
    for (uint32_t uAnillo = 0; uAnillo < 3 && uAnillo <= uAlcance && uAlcance < kNivelNinguno; ++uAnillo)
        for (const CKeyedPoolList::SNode* p = anillos[uAnillo]->GetFirst(); p != nullptr; p = p->m_pNext)
            if (const sProvincia* pMar = mapa.GetProvinciaPorIdxDef(p->m_data))
                out.push_back(pMar->uIDThis);
}

// Builds on its own steps: the initial provinces of the countries in scope come first, and the
// ports are then looked for among them. Last come the places where the player's armies and fleets
// stand.
void CJugador::GetProvinciasEnAmbito(uint32_t uTipo, CKeyedPoolList& out) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    {
        // The inner block gives the borrowed list back as soon as the countries are used.
        CScratch paises(m_ScratchPaises);
        GetAmbitoPaises(uTipo, true, paises.Ids());
        for (const uint32_t uIDPais : paises.Ids())
            if (const sPais* pPais = mapa.GetPais(uIDPais))
                AddIds(pPais->setProvIniciales, out);
    }

    // The sea within range of the ports the player holds, gathered first and added afterwards.
    CScratch mar(m_ScratchMar);
    int iEliminado = -1; // asked once, and only when a port needs it
    // Seas go to a separate list because inserting into the set while walking it would change the
    // list under the loop. A port outside the set gathered so far brings no sea, even if the
    // player owns it.
    for (const CKeyedPoolList::SNode* p = out.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const sProvincia* pProvincia = mapa.GetProvincia(p->m_data);
        if (pProvincia == nullptr || pProvincia->uIDPuerto == 0 ||
            mapa.GetTipoProvincia(*pProvincia) != CDatosMapaGestion::PROVINCIA_TIERRA)
            continue;
        if (iEliminado < 0)
            iEliminado = IsEliminado() ? 1 : 0;
        if (iEliminado == 0 && EsProvinciaPropia(*pJugador, p->m_data))
            AddProvinciasMaritimasDePuerto(p->m_data, mar.Ids());
    }
    for (const uint32_t uIDMar : mar.Ids())
        out.Insert(uIDMar);

    // Units show the province they stand in even when its country is out of scope; identifier 0
    // means the unit is in no province.
    for (const uint32_t uIDEjercito : pJugador->setEjercitos)
        if (const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDEjercito))
            if (pEjercito->actProv.uIDProvincia != 0)
                out.Insert(pEjercito->actProv.uIDProvincia);
    for (const uint32_t uIDFlota : pJugador->setFlotas)
        if (const TFlota* pFlota = m_Servicios.pEstado->GetFlota(uIDFlota))
            if (pFlota->actProv.uIDProvincia != 0)
                out.Insert(pFlota->actProv.uIDProvincia);
}

// Each call builds the complete set, so a loop over many provinces should fetch it once with
// GetProvinciasEnAmbito.
bool CJugador::HasProvinciaEnAmbito(uint32_t uIDProvincia, uint32_t uTipo) const
{
    CKeyedPoolList provincias(true);
    GetProvinciasEnAmbito(uTipo, provincias);
    return ContienePais(provincias, uIDProvincia);
}

void CJugador::GetProvinciasMaritimasAlcance(CKeyedPoolList& out) const
{
    if (m_Servicios.pEstado == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    // A player with the free country reaches every sea province, so ports need not be looked at.
    if (m_Servicios.pEvaluadorReglas != nullptr && m_Servicios.pEvaluadorReglas->TienePaisLibre(m_uIDJugador))
    {
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
            if (mapa.GetTipoProvincia(*p) == CDatosMapaGestion::PROVINCIA_MAR)
                out.Insert(p->uIDThis);
        return;
    }
    CKeyedPoolList propias(true);
    // An eliminated player gets an empty set here and therefore no sea.
    GetProvincias(propias);
    CScratch mar(m_ScratchMar);
    for (const CKeyedPoolList::SNode* p = propias.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const sProvincia* pProvincia = mapa.GetProvincia(p->m_data);
        // Starts from all the provinces held, whether in scope or not, so it can reach seas that
        // GetProvinciasEnAmbito leaves out.
        if (pProvincia != nullptr && pProvincia->uIDPuerto != 0)
            AddProvinciasMaritimasDePuerto(p->m_data, mar.Ids());
    }
    for (const uint32_t uIDMar : mar.Ids())
        out.Insert(uIDMar);
}
