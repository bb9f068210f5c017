// Reading a quest's requirements and rewards from its entry of the quest file. Every block is optional; a
// block that is present but gives nothing is a fault of the file and rejects the quest.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/Quest.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <algorithm>

namespace
{
/// The four amounts a quest names; false when none is above 0.
bool LeerRiquezas(const CSBNode& nodo, sRiquezas& riquezas)
{
    // Clears what the caller passed, so that a missing key leaves 0 and not an older amount. With
    // DINERO 500 alone the result is 500, 0, 0, 0 and true; with all four at 0 it is false and the
    // block is rejected.
    riquezas = sRiquezas();
    riquezas.iDinero = nodo.GetChild("DINERO").GetInt(0);
    riquezas.iMatPrimas = nodo.GetChild("MAT_PRIMAS").GetInt(0);
    riquezas.iPoblacion = nodo.GetChild("POBLACION").GetInt(0);
    riquezas.iComida = nodo.GetChild("COMIDA").GetInt(0);
    return riquezas.iDinero > 0 || riquezas.iMatPrimas > 0 || riquezas.iPoblacion > 0 || riquezas.iComida > 0;
}

/// The children's identifiers as definition indexes of the context, each once.
void LeerIndices(const svcIdxDefsConverter* pConverter, const CSBNode& lista, int32_t iContexto, CIdSet& out)
{
    for (CSBNode hijo = lista.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
        out.Insert(pConverter != nullptr ? pConverter->GetIdxFromID(hijo.GetValueHandle(), iContexto) : 0);
}

/// Counts by unit type, in the converter's order of the context's identifiers.
bool LeerEfectivos(const svcIdxDefsConverter* pConverter, const CSBNode& nodo, int32_t iContexto,
                   std::vector<TRequerimientoQuest::TReqEfectivos>& out)
{
    // The walk follows the converter's identifiers and not the node's children, so a key the
    // converter does not know is ignored. A block made up of such keys, or a missing converter,
    // leaves out empty and gets the block rejected.
    std::vector<StrHandle> ids;
    if (pConverter != nullptr)
        pConverter->GetIDs(iContexto, ids);
    for (const StrHandle& hID : ids)
    {
        // Every country's variant of a type shares its identifier: the type counts once.
        const bool bVisto = std::any_of(out.begin(), out.end(), [&hID](const auto& r) { return r.hIdxEfectivo == hID; });
        if (bVisto || !nodo.HasKey(hID))
            continue;
        const int32_t iCantidad = nodo.GetChild(hID).GetInt(0);
        // A count of 0 requires nothing and is not stored, so a block with nothing but zeros also
        // counts as giving nothing.
        if (iCantidad == 0)
            continue;
        TRequerimientoQuest::TReqEfectivos req;
        req.hIdxEfectivo = hID;
        req.uCantidad = static_cast<uint32_t>(iCantidad);
        out.push_back(req);
    }
    // Judges the whole vector, so the caller must pass it empty; entries from before would make an
    // empty block look valid.
    return !out.empty();
}

// Reads a number of routes, a list of linked places, or both; one of them is enough. CANTIDAD 3
// without ENLACES gives a count of 3 and no links, which is accepted, while CANTIDAD 0 without
// links is refused. The context tells whether the links are looked up as capitals or as ports.
bool LeerRutas(const svcIdxDefsConverter* pConverter, const CSBNode& nodo, int32_t iContexto,
               TRequerimientoQuest::TRutasComerciales& rutas)
{
    const bool bCantidad = nodo.HasKey("CANTIDAD");
    const CSBNode enlaces = nodo.GetChild("ENLACES");
    if (!bCantidad && enlaces.IsEmpty())
        return false;
    rutas.uCantidad = static_cast<uint32_t>(nodo.GetChild("CANTIDAD").GetInt(0));
    if (!enlaces.IsEmpty())
        LeerIndices(pConverter, enlaces, iContexto, rutas.setEnlaces);
    return rutas.uCantidad != 0 || !rutas.setEnlaces.IsEmpty();
}

/// The identifiers of a list's children, in order.
std::vector<StrHandle> LeerClaves(const CSBNode& lista)
{
    // A vector and not a set, because repeats count: a unit type listed three times yields three
    // entries, in the order of the file.
    std::vector<StrHandle> claves;
    for (CSBNode hijo = lista.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
        claves.push_back(hijo.GetValueHandle());
    return claves;
}

// Appends one group per child and stops at the first faulty one. Groups read before the fault stay
// in out, which does no harm as long as the caller drops the whole quest on false.
bool LeerAgrupaciones(const CSBNode& lista, TRecompensaQuest::TAgrupacion::ETipo tipo,
                      std::vector<TRecompensaQuest::TAgrupacion>& out)
{
    for (CSBNode entrada = lista.GetFirstChild(); !entrada.IsEmpty(); entrada = entrada.GetNextSibling())
    {
        TRecompensaQuest::TAgrupacion agrupacion;
        agrupacion.tipo = tipo;
        // An army must name its commander; a fleet is read without one, and its hIdxMando keeps
        // the default.
        if (tipo == TRecompensaQuest::TAgrupacion::EJERCITO)
        {
            if (!entrada.HasKey("MANDO"))
                return false;
            agrupacion.hIdxMando = entrada.GetChild("MANDO").GetValueHandle();
        }
        const CSBNode efectivos = entrada.GetChild("EFECTIVOS");
        if (efectivos.IsEmpty())
            return false;
        agrupacion.vecIdxEfectivos = LeerClaves(efectivos);
        out.push_back(std::move(agrupacion));
    }
    return true;
}

// Logs the block's path and always returns false, so that the readers can report and reject in a
// single return statement.
bool Rechazo(const char* pszBloque)
{
    platform::LogLine(std::string("quest: the block \"") + pszBloque + "\" gives nothing");
    return false;
}
} // namespace

// Reads the blocks in a fixed order and stops at the first one rejected, so req may be partly
// filled when the result is false. A block that is absent leaves its part of req untouched and
// puts no condition on the claim.
bool CQuest::LeerRequisitos(const CSBNode& nodo, TRequerimientoQuest& req) const
{
    const svcIdxDefsConverter* pConv = m_Servicios.pConverter;
    // The test for an empty node comes first, so an absent block is never passed to the reader,
    // which would report it as giving nothing.
    if (const CSBNode n = nodo.GetChild("RIQUEZAS"); !n.IsEmpty() && !LeerRiquezas(n, req.riquezas))
        return Rechazo("REQUISITOS/RIQUEZAS");
    if (const CSBNode n = nodo.GetChild("EDIFICIOS"); !n.IsEmpty())
    {
        LeerIndices(pConv, n, DEFCTX_CONSTRUCCIONES, req.setIdxEdificios);
        if (req.setIdxEdificios.IsEmpty())
            return Rechazo("REQUISITOS/EDIFICIOS");
    }
    // Battalions and ships share one reader; the context decides which identifiers are accepted as
    // keys.
    if (const CSBNode n = nodo.GetChild("BATALLONES"); !n.IsEmpty() && !LeerEfectivos(pConv, n, DEFCTX_TROPAS, req.setBatallones))
        return Rechazo("REQUISITOS/BATALLONES");
    if (const CSBNode n = nodo.GetChild("BARCOS"); !n.IsEmpty() && !LeerEfectivos(pConv, n, DEFCTX_BARCOS, req.setBarcos))
        return Rechazo("REQUISITOS/BARCOS");
    // Land routes link to capitals and sea routes to ports, hence the different contexts of the
    // two calls.
    if (const CSBNode n = nodo.GetChild("RUTAS_TERRESTRES");
        !n.IsEmpty() && !LeerRutas(pConv, n, DEFCTX_CAPITALES, req.rutasTerrestres))
        return Rechazo("REQUISITOS/RUTAS_TERRESTRES");
    if (const CSBNode n = nodo.GetChild("RUTAS_MARITIMAS");
        !n.IsEmpty() && !LeerRutas(pConv, n, DEFCTX_PUERTOS, req.rutasMaritimas))
        return Rechazo("REQUISITOS/RUTAS_MARITIMAS");
    return true;
}

// Works like LeerRequisitos: optional blocks, a stop at the first rejected one, and rec possibly
// half filled on false. The two blocks with temporary effects must also name a duration in TURNOS.
bool CQuest::LeerRecompensas(const CSBNode& nodo, TRecompensaQuest& rec) const
{
    if (const CSBNode n = nodo.GetChild("RIQUEZAS"); !n.IsEmpty() && !LeerRiquezas(n, rec.riquezas))
        return Rechazo("RECOMPENSAS/RIQUEZAS");
    if (const CSBNode n = nodo.GetChild("EDIFICIOS"); !n.IsEmpty())
    {
        LeerIndices(m_Servicios.pConverter, n, DEFCTX_CONSTRUCCIONES, rec.setIdxEdificios);
        if (rec.setIdxEdificios.IsEmpty())
            return Rechazo("RECOMPENSAS/EDIFICIOS");
    }
    if (const CSBNode n = nodo.GetChild("INCREMENTO_PRODUCCION"); !n.IsEmpty())
    {
        TRecompensaQuest::TIncrementoProduccion& inc = rec.incrementoProduccion;
        // A duration of 0 would give an effect that never runs, so the block is rejected before
        // its multipliers are read.
        inc.uNumTurnos = static_cast<uint32_t>(n.GetChild("TURNOS").GetInt(0));
        if (inc.uNumTurnos == 0)
            return Rechazo("RECOMPENSAS/INCREMENTO_PRODUCCION");
        auto leer = [&n](const char* pszClave) { return static_cast<uint32_t>(n.GetChild(pszClave).GetInt(0)); };
        inc.uMultiplicadorCiencia = leer("MULTIPLICADOR_CIENCIA");
        inc.uMultiplicadorDinero = leer("MULTIPLICADOR_DINERO");
        inc.uMultiplicadorMatPrimas = leer("MULTIPLICADOR_MAT_PRIMAS");
        inc.uMultiplicadorPoblacion = leer("MULTIPLICADOR_POBLACION");
        inc.uMultiplicadorComida = leer("MULTIPLICADOR_COMIDA");
        // The sympathy bonus is the one signed value here. It is compared with 0 below, so a
        // negative sum also counts as an effect.
        inc.iSumaSimpatia = n.GetChild("SUMA_SIMPATIA").GetInt(0);
        inc.uMultiplicadorAtaque = leer("MULTIPLICADOR_ATAQUE");
        // A duration alone is not enough: at least one of the seven values must differ from 0.
        // TURNOS 5 with MULTIPLICADOR_DINERO 2 passes, TURNOS 5 by itself does not.
        if (inc.uMultiplicadorCiencia == 0 && inc.uMultiplicadorDinero == 0 && inc.uMultiplicadorMatPrimas == 0 &&
            inc.uMultiplicadorPoblacion == 0 && inc.uMultiplicadorComida == 0 && inc.iSumaSimpatia == 0 &&
            inc.uMultiplicadorAtaque == 0)
            return Rechazo("RECOMPENSAS/INCREMENTO_PRODUCCION");
    }
    if (const CSBNode n = nodo.GetChild("CONSUMO_COMIDA_TROPAS"); !n.IsEmpty())
    {
        rec.consumoComidaTropas.uNumTurnos = static_cast<uint32_t>(n.GetChild("TURNOS").GetInt(0));
        if (rec.consumoComidaTropas.uNumTurnos == 0)
            return Rechazo("RECOMPENSAS/CONSUMO_COMIDA_TROPAS");
        // The percentage falls back to 100 and not to 0, so a block that gives just TURNOS is
        // accepted.
        rec.consumoComidaTropas.uPorcentaje = static_cast<uint32_t>(n.GetChild("PORCENTAJE").GetInt(100));
    }
    if (const CSBNode n = nodo.GetChild("EJERCITOS");
        !n.IsEmpty() && !LeerAgrupaciones(n, TRecompensaQuest::TAgrupacion::EJERCITO, rec.agrupaciones))
        return Rechazo("RECOMPENSAS/EJERCITOS");
    // Fleets go into the same vector as the armies, after them; the tipo of each group tells them
    // apart later.
    if (const CSBNode n = nodo.GetChild("FLOTAS");
        !n.IsEmpty() && !LeerAgrupaciones(n, TRecompensaQuest::TAgrupacion::FLOTA, rec.agrupaciones))
        return Rechazo("RECOMPENSAS/FLOTAS");
    if (const CSBNode n = nodo.GetChild("CONVERSION_EFECTIVOS"); !n.IsEmpty())
        for (CSBNode entrada = n.GetFirstChild(); !entrada.IsEmpty(); entrada = entrada.GetNextSibling())
        {
            // Both ends of a conversion are needed, and one incomplete entry rejects the quest.
            // The identifiers are stored as written, without a lookup here.
            if (!entrada.HasKey("ORIGEN") || !entrada.HasKey("DESTINO"))
                return Rechazo("RECOMPENSAS/CONVERSION_EFECTIVOS");
            TRecompensaQuest::TConvEfectivos conversion;
            conversion.hIdxEfectivoOrigen = entrada.GetChild("ORIGEN").GetValueHandle();
            conversion.hIdxEfectivoDestino = entrada.GetChild("DESTINO").GetValueHandle();
            rec.conversionesEfectivos.push_back(conversion);
        }
    // Unlike the other blocks this one is never rejected: a flag that is not given stays false,
    // and a block without any set flag is accepted.
    if (const CSBNode n = nodo.GetChild("FLAGS_ACCIONES"); !n.IsEmpty())
    {
        TRecompensaQuest::TFlagsAcciones& f = rec.flagsAcciones;
        f.bInfluenciaMaritimaGlobal = n.GetChild("INFLUENCIA_MARITIMA_GLOBAL").GetBool(false);
        f.bInfluenciaGlobal = n.GetChild("INFLUENCIA_GLOBAL").GetBool(false);
        f.bPazObligatoria = n.GetChild("PAZ_UNIVERSAL").GetBool(false);
        f.bAnexionPais = n.GetChild("ANEXION_PAIS").GetBool(false);
        f.bLiberacionPaisesAnexionado = n.GetChild("LIBERACION_PAIS_ANEXIONADO").GetBool(false);
        f.hBarcoAConstruirEnCadaPuerto = n.GetChild("CREAR_EN_CADA_PUERTO").GetValueHandle(StrHandle(""));
        f.bBloquearImperioMasHostil = n.GetChild("BLOQUEO_IMPERIO_MAS_HOSTIL").GetBool(false);
        f.bDescubrirCienciaInmediato = n.GetChild("DESCUBRIR_CIENCIA_INMEDIATAMENTE").GetBool(false);
        // Here a duration of 0 is allowed, since actions such as an annexation take effect at
        // once.
        f.uTurnos = static_cast<uint32_t>(n.GetChild("TURNOS").GetInt(0));
    }
    return true;
}

#include "platform/Safeguards.h"
