// CEstadoJuego: the queries that search by another key than the identifier (definition, country,
// province, owner), the relation cell lookup and the queries on the battle's participants. Each answers
// none when a record on its way is missing.
#include "campaign/state/EstadoJuego.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"

// The definition is only a stepping stone: its string identifier is turned into the numeric index,
// and the player is then searched by that index. Null comes back when the catalogue is absent, the
// identifier is unknown, or no player uses the definition.
SJugador* CEstadoJuego::GetJugadorPorDef(const StrHandle& hIDDef) const
{
    const sDefJugador* pDef =
        m_Servicios.pDefJugadores != nullptr ? m_Servicios.pDefJugadores->GetDefByID(hIDDef) : nullptr;
    return pDef != nullptr ? GetJugadorPorIdxDef(pDef->uIdxIDThis) : nullptr;
}

// Compares the country the player started with, not those it holds now, so a player who has since
// lost that country is still found. GetJugadorDePais answers the question about current holdings.
SJugador* CEstadoJuego::GetJugadorPorPaisInicial(uint32_t uIDPais) const
{
    for (SJugador* p = FirstJugador(); p != nullptr; p = NextJugador(p))
        if (p->uIDPaisInicial == uIDPais)
            return p;
    return nullptr;
}

SJugador* CEstadoJuego::GetJugadorDePais(uint32_t uIDPais) const
{
    // A country belongs to a player through either of two sets, its own countries or the empires
    // it has invaded. GetProvinciasDeJugador merges the same two sets, so both must keep agreeing
    // on what ownership means.
    for (SJugador* p = FirstJugador(); p != nullptr; p = NextJugador(p))
        if (p->setPaises.Contains(uIDPais) || p->setImperiosInvadidos.Contains(uIDPais))
            return p;
    return nullptr;
}

SJugador* CEstadoJuego::GetJugadorDeProvincia(uint32_t uIDProvincia) const
{
    const sProvincia* pProvincia = m_DatosMapaGestion.GetProvincia(uIDProvincia);
    // Goes through the country the province records as its current one, so the answer changes as
    // soon as uIDActPais does.
    return pProvincia != nullptr ? GetJugadorDePais(pProvincia->uIDActPais) : nullptr;
}

// Works in two stages: first the armies of each player, then, for a battalion that no army lists,
// the country of the land province it stands in. The order matters, because an army may stand in a
// province of another country and its battalions still belong to the army's player.
SJugador* CEstadoJuego::GetPropietarioBatallon(uint32_t uIDBatallon) const
{
    if (uIDBatallon == 0)
        return nullptr;
    for (SJugador* p = FirstJugador(); p != nullptr; p = NextJugador(p))
        for (uint32_t uIDEjercito : p->setEjercitos)
        {
            // Membership is read from the army's own set and not from the battalion's uIDEjercito.
            // An army identifier without a record is passed over, so the search goes on with the
            // next one.
            const SEjercito* pEjercito = GetEjercito(uIDEjercito);
            if (pEjercito != nullptr && pEjercito->setBatallones.Contains(uIDBatallon))
                return p;
        }
    const sProvincia* pProvincia =
        m_DatosMapaGestion.GetProvinciaDeElemento(uIDBatallon, CDatosMapaGestion::PROVINCIA_TIERRA);
    const sPais* pPais = pProvincia != nullptr ? m_DatosMapaGestion.GetPais(pProvincia->uIDActPais) : nullptr;
    // A country with uIDJugador 0 has no player, and the battalion then has no owner. The cast is
    // needed because this method is const and yet hands out a modifiable player.
    return pPais != nullptr && pPais->uIDJugador != 0 ? const_cast<SJugador*>(GetJugador(pPais->uIDJugador))
                                                      : nullptr;
}

// The answer depends on whether the battalion serves in an army. Take a player who started with
// country 3 and a battalion standing in a province of country 5: inside that player's army it
// gives country 3, and outside any army it gives country 5.
sPais* CEstadoJuego::GetPaisDeBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = uIDBatallon != 0 ? GetBatallon(uIDBatallon) : nullptr;
    if (pBatallon == nullptr)
        return nullptr;
    // Once the battalion names an army there is no falling back to the province: a missing army or
    // player gives null.
    if (pBatallon->uIDEjercito != 0)
    {
        const SEjercito* pEjercito = GetEjercito(pBatallon->uIDEjercito);
        const SJugador* pJugador = pEjercito != nullptr ? GetJugador(pEjercito->uIDJugador) : nullptr;
        return pJugador != nullptr ? m_DatosMapaGestion.GetPais(pJugador->uIDPaisInicial) : nullptr;
    }
    const sProvincia* pProvincia =
        m_DatosMapaGestion.GetProvinciaDeElemento(uIDBatallon, CDatosMapaGestion::PROVINCIA_TIERRA);
    return pProvincia != nullptr ? m_DatosMapaGestion.GetPais(pProvincia->uIDActPais) : nullptr;
}

uint32_t CEstadoJuego::GetBatallonIdxDef(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    return pBatallon != nullptr ? pBatallon->uIdxIDDef : 0;
}

uint32_t CEstadoJuego::GetBatallonIdxDefPais(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    return pBatallon != nullptr ? pBatallon->uIdxIDDefPais : 0;
}

StrHandle CEstadoJuego::GetIDDefBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    const svcIdxDefsConverter* pConverter = m_Servicios.mapa.pConverter;
    // The same converter serves troops and countries, and the context argument tells it which
    // numbering the index belongs to. An index passed with the wrong context would name an
    // unrelated definition.
    return pBatallon != nullptr && pConverter != nullptr
               ? pConverter->GetIDFromIdx(pBatallon->uIdxIDDef, DEFCTX_TROPAS)
               : StrHandle();
}

StrHandle CEstadoJuego::GetIDDefPaisBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    const svcIdxDefsConverter* pConverter = m_Servicios.mapa.pConverter;
    return pBatallon != nullptr && pConverter != nullptr
               ? pConverter->GetIDFromIdx(pBatallon->uIdxIDDefPais, DEFCTX_PAISES)
               : StrHandle();
}

SJugador* CEstadoJuego::GetJugadorDeFlota(uint32_t uIDFlota) const
{
    const TFlota* pFlota = GetFlota(uIDFlota);
    // The cast turns the const result of the lookup into the modifiable pointer that callers of
    // this const query expect.
    return pFlota != nullptr ? const_cast<SJugador*>(GetJugador(pFlota->uIDJugador)) : nullptr;
}

SJugador* CEstadoJuego::GetJugadorDeBarco(uint32_t uIDBarco) const
{
    const TBarco* pBarco = GetBarco(uIDBarco);
    return pBarco != nullptr ? const_cast<SJugador*>(GetJugador(pBarco->uIDJugador)) : nullptr;
}

sPais* CEstadoJuego::GetPaisDeBarco(uint32_t uIDBarco) const
{
    const SJugador* pJugador = GetJugadorDeBarco(uIDBarco);
    // A ship carries no country of its own here; it takes the starting country of its player, as a
    // battalion in an army does.
    return pJugador != nullptr ? m_DatosMapaGestion.GetPais(pJugador->uIDPaisInicial) : nullptr;
}

uint32_t CEstadoJuego::GetBarcoIdxDef(uint32_t uIDBarco) const
{
    // The identifier may name a warship or a merchant ship, which are kept apart. Warships are
    // tried first, and 0 means that neither has it.
    if (const TBarco* pBarco = GetBarco(uIDBarco))
        return pBarco->uIdxIDDef;
    const TBarcoComercial* pComercial = GetBarcoComercial(uIDBarco);
    return pComercial != nullptr ? pComercial->uIdxIDDef : 0;
}

// Nothing is read from the army itself: each ship's list of carried armies is searched until one
// holds the identifier. The cost grows with the number of ships, and 0 means the army is not
// aboard.
uint32_t CEstadoJuego::GetBarcoDeEjercito(uint32_t uIDEjercito) const
{
    for (const TBarco* p = FirstBarco(); p != nullptr; p = NextBarco(p))
        for (uint32_t uID : p->setEjercitos)
            if (uID == uIDEjercito)
                return p->uIDBarco;
    return 0;
}

// The matrix is addressed by the players' definition indexes, which start at 1, and not by their
// identifiers. Players 40 and 41 with definition indexes 3 and 5 meet at m_Relaciones[2][4]. The
// first argument picks the row, so swapping the arguments reads a different cell.
TCeldaRelacion* CEstadoJuego::GetCeldaRelacion(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    const SJugador* pFila = GetJugador(uIDJugador);
    const SJugador* pColumna = GetJugador(uIDOtro);
    // Index 0 has to be refused before 1 is subtracted, since the unsigned result would wrap to a
    // huge position. An index equal to the size is valid: with 7 rows, index 7 reads row 6.
    if (pFila == nullptr || pColumna == nullptr || pFila->uIdxIDDef == 0 || pColumna->uIdxIDDef == 0 ||
        pFila->uIdxIDDef > m_Relaciones.size())
        return nullptr;
    const auto& fila = m_Relaciones[pFila->uIdxIDDef - 1];
    // The length of the row is checked separately from the number of rows. The cell stays owned by
    // the matrix, so the pointer must not outlive a rebuild such as the one in CopiarRelaciones.
    return pColumna->uIdxIDDef <= fila.size() ? fila[pColumna->uIdxIDDef - 1].get() : nullptr;
}

uint32_t CEstadoJuego::PaisDeJugador(uint32_t uIDJugador) const
{
    const SJugador* pJugador = uIDJugador != 0 ? GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr ? pJugador->uIDPaisInicial : 0;
}

StrHandle CEstadoJuego::NombreDefPais(uint32_t uIDPais) const
{
    const sPais* pPais = m_DatosMapaGestion.GetPais(uIDPais);
    // The country record holds only the index of its definition, so the name needs both the record
    // and the catalogue. An empty handle is the answer when either is missing.
    const sDefPais* pDef = pPais != nullptr && m_Servicios.mapa.pDefPaises != nullptr
                               ? m_Servicios.mapa.pDefPaises->GetDef(pPais->uIdxIDDefThis)
                               : nullptr;
    return pDef != nullptr ? pDef->hName : StrHandle();
}

uint32_t CEstadoJuego::GetPaisJugAtacante() const
{
    // Only the first player of the attacking set speaks for the side; allies who fight beside it
    // do not affect the country or the name derived from it.
    return PaisDeJugador(m_EscenarioBatalla.infoEscenarioBatalla.setJugAtacantes.GetAt(0));
}

uint32_t CEstadoJuego::GetPaisJugDefensor() const
{
    return PaisDeJugador(m_EscenarioBatalla.infoEscenarioBatalla.setJugDefensores.GetAt(0));
}

StrHandle CEstadoJuego::GetDefPaisJugAtacante() const
{
    return NombreDefPais(GetPaisJugAtacante());
}

StrHandle CEstadoJuego::GetDefPaisJugDefensor() const
{
    return NombreDefPais(GetPaisJugDefensor());
}

// uTipo tells what the identifier means: 0 is an army and its battalions, 1 a fleet and its ships.
// Other values, like an unknown group, count 0.
uint32_t CEstadoJuego::ContarEfectivosVivos(uint32_t uIDAgrupacion, uint32_t uTipo) const
{
    const CIdSet* pMiembros = nullptr;
    if (uTipo == 0)
    {
        const SEjercito* pEjercito = GetEjercito(uIDAgrupacion);
        pMiembros = pEjercito != nullptr ? &pEjercito->setBatallones : nullptr;
    }
    else if (uTipo == 1)
    {
        const TFlota* pFlota = GetFlota(uIDAgrupacion);
        pMiembros = pFlota != nullptr ? &pFlota->setBarcos : nullptr;
    }
    if (pMiembros == nullptr)
        return 0;
    const TInfoConflicto& info = m_EscenarioBatalla.infoEscenarioBatalla;
    uint32_t uVivos = 0;
    // Both sets of destroyed units are consulted, so the caller need not know which side the group
    // fights on. A fleet with ships 5, 6 and 7 of which 6 is marked destroyed gives 2.
    for (uint32_t uID : *pMiembros)
        if (!info.setEfecAtacantesDestruidos.Contains(uID) && !info.setEfecDefensoresDestruidos.Contains(uID))
            ++uVivos;
    return uVivos;
}

void CEstadoJuego::SetResultadoBatallaJugador(uint32_t uResultado)
{
    TInfoConflicto& info = m_EscenarioBatalla.infoEscenarioBatalla;
    // The result is stored in every case, but a difficulty is reset to 0 only when the local human
    // is the conflict's main attacker or defender. The test for 0 keeps a missing local player
    // from matching a side whose player is also 0.
    const uint32_t uLocal = GetJugadorLocalHumano();
    if (uLocal != 0 && uLocal == info.uIDJugAtacante)
        info.dificultadJugAtacante = 0;
    else if (uLocal != 0 && uLocal == info.uIDJugDefensor)
        info.dificultadJugDefensor = 0;
    m_EscenarioBatalla.resultadoBatalla = uResultado;
}

#include "platform/Safeguards.h"
