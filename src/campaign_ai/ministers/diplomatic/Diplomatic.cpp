// The diplomatic minister: its definitions, life cycle, rules per message kind, the memory records it
// prepares and the shared look-ups of the other players' presidents and economies.
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"

#include "campaign/defs/GestorAdyacencias.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ministers/economic/Economic.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <string>

namespace
{
// The child key of the two price sections per message kind; none where the kind has no price there.
constexpr const char* kClavesPrecio[CAIGestion_Diplomatic::kNumTipos] = {"PERMISO_DE_PASO",
                                                                         "MEJORA_RELACIONES",
                                                                         nullptr,
                                                                         nullptr,
                                                                         "PAZ",
                                                                         "ALIANZA_DEFENSIVA",
                                                                         "TRATADO_COMERCIAL",
                                                                         "MATRIMONIO",
                                                                         "COALICION",
                                                                         "CESION_EJERCITOS",
                                                                         nullptr};

// szClave goes into the message as it is; ReadDefs also passes a phrase instead of a key when the
// whole tree fails to load. An empty handle is logged as an empty file name.
void LogFalta(const StrHandle& hFichero, const char* szClave)
{
    platform::LogLine(std::string("diplomatic minister: \"") + (hFichero ? hFichero.Text() : "") +
                      "\" lacks \"" + szClave + "\"");
}

float Porcentaje(const CSBNode& nodo, const char* szClave)
{
    // The definitions hold whole percentages and the code works with fractions, so 25 becomes
    // 0.25. The fallback is 0, which removes the weight instead of failing the load.
    return nodo.GetChild(szClave).GetFloat(0.0f) / 100.0f;
}

void LeerLista(const CSBNode& lista, std::array<float, CAIGestion_Diplomatic::kNivelesExperiencia>& out)
{
    // Walks the output and not the list, so every level gets a value: a list with two entries
    // fills levels 0 and 1 and sets the rest to 0, and surplus entries are ignored.
    for (uint32_t i = 0; i < out.size(); ++i)
        out[i] = i < lista.GetCount() ? lista.GetChildAt(i).GetFloat(0.0f) : 0.0f;
}
} // namespace

CAIGestion_Diplomatic::CAIGestion_Diplomatic() = default;

CAIGestion_Diplomatic::~CAIGestion_Diplomatic()
{
    // Named with its class because virtual dispatch in a destructor does not reach further derived
    // classes anyway. It covers a minister that is destroyed without an explicit Shutdown.
    CAIGestion_Diplomatic::Shutdown();
}

bool CAIGestion_Diplomatic::LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero)
{
    // The steps run in a fixed order and the first failure ends the load. What earlier steps set
    // up is not undone here; that is left to Shutdown.
    if (!CAIGestion_Minister::LoadDefs(pPresident, hFichero))
        return false;
    // The result is not tested because both paths of the function return true.
    InitMemoryRecords();
    if (!m_Report.Init(this))
        return false;
    if (!m_GestorMemoria.LoadDefs(hFichero))
        return false;
    // An eliminated player, or a missing player manager, only skips this first full report; the
    // definitions are still loaded.
    if (m_svcGestorJugadores.Get() != nullptr && !m_svcGestorJugadores->IsJugadorEliminado(GetIDJugador()))
        UpdateReport(true);
    if (!m_sbDefs.SetFile(hFichero))
        return false;
    return ReadDefs();
}

bool CAIGestion_Diplomatic::ReadDefs()
{
    // Remembers who loaded the tree. If it was already in memory, this call must not unload it at
    // the end, since someone else may still be using it.
    const bool bCargar = !m_sbDefs.IsLoad();
    if (bCargar && !m_sbDefs.Load())
    {
        LogFalta(m_sbDefs.GetFileName(), "its own tree");
        return false;
    }
    const CSBNode& raiz = m_sbDefs.GetRoot();
    // Evaluation stops at the first section that fails, so m_Defs may be partly filled when this
    // is false. The result is stored instead of returned directly so that the Unload below also
    // runs after a failure.
    const bool bOk = ReadGeneral(raiz) && ReadPrices(raiz) && ReadSpecific(raiz) && ReadRefusals(raiz) &&
                     ReadResources(raiz);
    if (bCargar)
        m_sbDefs.Unload();
    return bOk;
}

bool CAIGestion_Diplomatic::ReadGeneral(const CSBNode& raiz)
{
    // This key is optional: when it is missing, the value already in m_Defs stays, whereas the
    // keys read further down are overwritten with their fallback.
    if (raiz.HasKey("NUM_TURNOS_EVALUACION_RECURSOS"))
        m_Defs.iNumTurnosEvaluacionRecursos = raiz.GetChild("NUM_TURNOS_EVALUACION_RECURSOS").GetInt(0);
    if (!raiz.HasKey("CANTIDAD_MINIMA_INTERCAMBIABLE"))
    {
        LogFalta(m_sbDefs.GetFileName(), "CANTIDAD_MINIMA_INTERCAMBIABLE");
        return false;
    }
    m_Defs.iCantidadMinimaIntercambiable = raiz.GetChild("CANTIDAD_MINIMA_INTERCAMBIABLE").GetInt(0);
    // These two probabilities are taken as written, without the division by 100 that Porcentaje
    // applies, so the file must give them in the scale their users expect.
    m_Defs.fProbRenegociacionPropia =
        raiz.GetChild("PROBABILIDAD_BASE_RENEGOCIACION_INICIATIVA_PROPIA").GetFloat(0.0f);
    m_Defs.fProbRenegociacionAjena =
        raiz.GetChild("PROBABILIDAD_BASE_RENEGOCIACION_INICIATIVA_AJENA").GetFloat(0.0f);
    // If no number is given, up to 3 renegotiations apply on either side, and 5 turns for the
    // answer to a help request.
    m_Defs.iMaxRenegociacionesPropia =
        raiz.GetChild("NUMERO_MAXIMO_RENEGOCIACIONES_INICIATIVA_PROPIA").GetInt(3);
    m_Defs.iMaxRenegociacionesAjena =
        raiz.GetChild("NUMERO_MAXIMO_RENEGOCIACIONES_INICIATIVA_AJENA").GetInt(3);
    m_Defs.iMaxTurnosRespuestaAyuda =
        raiz.GetChild("MAXIMO_TURNOS_PARA_RESPUESTA_A_PETICION_AYUDA").GetInt(5);
    return true;
}

bool CAIGestion_Diplomatic::ReadPrices(const CSBNode& raiz)
{
    // Both sections must exist, but a single treaty missing inside them is not an error and falls
    // back to 0.
    for (const char* szSeccion : {"PRECIO_BASE_TRATADOS", "PRECIO_MINIMO_TRATADOS"})
        if (!raiz.HasKey(szSeccion))
        {
            LogFalta(m_sbDefs.GetFileName(), szSeccion);
            return false;
        }
    const CSBNode base = raiz.GetChild("PRECIO_BASE_TRATADOS");
    const CSBNode minimo = raiz.GetChild("PRECIO_MINIMO_TRATADOS");
    for (uint32_t i = 0; i < kNumTipos; ++i)
        if (kClavesPrecio[i] != nullptr)
        {
            // The two sections use different units: a base price of 150 is a percentage and
            // becomes 1.5, while a minimum price of 150 is a plain amount and stays 150.
            m_Defs.precioBase[i] = Porcentaje(base, kClavesPrecio[i]);
            m_Defs.precioMinimo[i] = static_cast<float>(minimo.GetChild(kClavesPrecio[i]).GetInt(0));
        }
    // Both modifiers sit at the root of the tree, next to the price sections and not inside them.
    m_Defs.fModificadorRelacion = Porcentaje(raiz, "MODIFICADOR_POR_RELACION");
    m_Defs.fModificadorAfinidad = Porcentaje(raiz, "MODIFICADOR_POR_AFINIDAD_POLITICA");
    return true;
}

bool CAIGestion_Diplomatic::ReadSpecific(const CSBNode& raiz)
{
    // Only the outer section is required. The treaty blocks and the weights inside it are read
    // without a check and without a log line, so a misspelt key shows up merely as a weight of 0.
    if (!raiz.HasKey("PRECIOS_ESPECIFICOS"))
    {
        LogFalta(m_sbDefs.GetFileName(), "PRECIOS_ESPECIFICOS");
        return false;
    }
    const CSBNode s = raiz.GetChild("PRECIOS_ESPECIFICOS");
    // The key here is PERMISO_PASO, while the price sections spell the same treaty
    // PERMISO_DE_PASO; the two are not interchangeable.
    const CSBNode paso = s.GetChild("PERMISO_PASO");
    m_Defs.fPasoAmistadPoder = Porcentaje(paso, "IMPORTANCIA_AMISTAD_Y_PODER_MILITAR");
    m_Defs.fPasoProvinciasAdyacentes = Porcentaje(paso, "IMPORTANCIA_PROVINCIAS_ADYACENTES");
    m_Defs.fPasoUltimatum = Porcentaje(paso, "IMPORTANCIA_ULTIMATUM");
    m_Defs.fMejoraAmistad = Porcentaje(s.GetChild("MEJORA_RELACIONES"), "IMPORTANCIA_AMISTAD");
    const CSBNode paz = s.GetChild("PAZ");
    m_Defs.fPazPoderMilitar = Porcentaje(paz, "IMPORTANCIA_PODER_MILITAR");
    m_Defs.fPazNumeroConflictos = Porcentaje(paz, "IMPORTANCIA_NUMERO_CONFLICTOS_RECEPTOR");
    m_Defs.fPazProvincias = Porcentaje(paz, "IMPORTANCIA_PROVINCIAS");
    m_Defs.fAlianzaMejoraMilitar = Porcentaje(s.GetChild("ALIANZA_DEFENSIVA"), "IMPORTANCIA_MEJORA_MILITAR");
    m_Defs.fMatrimonioSimilitud =
        Porcentaje(s.GetChild("MATRIMONIO"), "IMPORTANCIA_SIMILITUD_SISTEMAS_POLITICOS");
    const CSBNode coalicion = s.GetChild("COALICION");
    m_Defs.fCoalicionAmistadTercero = Porcentaje(coalicion, "IMPORTANCIA_AMISTAD_CON_TERCERO");
    m_Defs.fCoalicionPoderMilitar = Porcentaje(coalicion, "IMPORTANCIA_PODER_MILITAR");
    m_Defs.fCoalicionUltimatum = Porcentaje(coalicion, "IMPORTANCIA_ULTIMATUM");
    return true;
}

bool CAIGestion_Diplomatic::ReadRefusals(const CSBNode& raiz)
{
    if (!raiz.HasKey("PROBABILIDADES_RECHAZO"))
    {
        LogFalta(m_sbDefs.GetFileName(), "PROBABILIDADES_RECHAZO");
        return false;
    }
    const CSBNode matrimonio = raiz.GetChild("PROBABILIDADES_RECHAZO").GetChild("MATRIMONIO");
    // Stored as fractions: 30 in the file gives a refusal probability of 0.3. Only these two
    // political systems have an entry.
    m_Defs.fRechazoMonarquiaParlamentaria = Porcentaje(matrimonio, "MONARQUIA_PARLAMENTARIA");
    m_Defs.fRechazoMonarquiaAbsoluta = Porcentaje(matrimonio, "MONARQUIA_ABSOLUTA");
    return true;
}

bool CAIGestion_Diplomatic::ReadResources(const CSBNode& raiz)
{
    if (!raiz.HasKey("PRECIOS_RECURSOS"))
    {
        LogFalta(m_sbDefs.GetFileName(), "PRECIOS_RECURSOS");
        return false;
    }
    const CSBNode r = raiz.GetChild("PRECIOS_RECURSOS");
    // The modifiers of this section are used as written, not as percentages, so 1.5 stays 1.5.
    m_Defs.fValorProvinciaProduccion =
        r.GetChild("MODIFICADOR_VALOR_PROVINCIA_POR_PRODUCCION").GetFloat(0.0f);
    m_Defs.iValorProvinciaFronteriza = r.GetChild("MODIFICADOR_VALOR_PROVINCIA_FRONTERIZA").GetInt(0);
    m_Defs.iValorProvinciaPuerto = r.GetChild("MODIFICADOR_VALOR_PROVINCIA_PUERTO").GetInt(0);
    // Position in the list is the experience level, the first entry being level 0, so reordering
    // the file changes which level each factor applies to.
    LeerLista(r.GetChild("MODIFICADORES_EXPERIENCIA_BATALLONES"), m_Defs.experienciaBatallones);
    m_Defs.fBatallonAcuartelado = r.GetChild("MODIFICADOR_BATALLON_ACUARTELADO").GetFloat(0.0f);
    LeerLista(r.GetChild("MODIFICADORES_EXPERIENCIA_BARCOS"), m_Defs.experienciaBarcos);
    return true;
}

void CAIGestion_Diplomatic::Shutdown()
{
    // The minister's own parts are released first, while m_bInit still tells whether it was set
    // up. The base Shutdown runs in either case, which also makes the call from the destructor
    // harmless after a load that never took place.
    if (m_bInit)
    {
        m_sbDefs.Clear();
        m_Report.Release();
        m_GestorMemoria.ClearLoaded();
    }
    CAIGestion_Minister::Shutdown();
}

void CAIGestion_Diplomatic::UpdateReport(bool bCompleto)
{
    m_Report.Update(bCompleto);
}

bool CAIGestion_Diplomatic::InitMemoryRecords()
{
    TDatosAIDiplomatica* pDatos = Datos(GetIDJugador());
    // Having no stored record for this player is not treated as a load failure; there is simply
    // nothing to prepare.
    if (pDatos == nullptr)
        return true;
    // Existing memory must survive a reload, so only an empty list gets the initial maximum of 1.
    // A list of 9 records grows to kNumTipos, keeping those 9 and the stored maximum.
    if (pDatos->infoMemoria.empty())
    {
        pDatos->infoMemoria.resize(kNumTipos);
        pDatos->fMaximoEstimadoPreferencia = 1.0f;
    }
    else if (pDatos->infoMemoria.size() < kNumTipos)
        pDatos->infoMemoria.resize(kNumTipos); // a save with fewer kinds: the missing ones start clean
    return true;
}

bool CAIGestion_Diplomatic::CheckRule(const TMensajeDiplomatico& m) const
{
    // Without the rule evaluator each kind that has a rule is refused, whereas the default branch
    // still lets kinds without one through. Sender and receiver are passed in that order, which
    // matters because a rule may hold in one direction only.
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    const uint32_t e = m.uIDJugadorEmisor;
    const uint32_t r = m.uIDJugadorReceptor;
    switch (m.tipo)
    {
    // Truces are turned down here without asking the evaluator.
    case svcGestorDiplomacia::MD_PROPOSICIONTREGUA:
        return false;
    case svcGestorDiplomacia::MD_PERMISOPASO:
        return pReglas != nullptr && pReglas->CanPermisoPaso(e, r);
    case svcGestorDiplomacia::MD_MEJORARELACIONES:
        return pReglas != nullptr && pReglas->CanMejorarRelaciones(e, r);
    case svcGestorDiplomacia::MD_DECLARACIONGUERRA:
        return pReglas != nullptr && pReglas->CanDeclararGuerra(e, r, false);
    case svcGestorDiplomacia::MD_PROPOSICIONARMISTICIO:
        return pReglas != nullptr && pReglas->CanProponerArmisticio(e, r);
    case svcGestorDiplomacia::MD_PROTECCIONMUTUA:
        return pReglas != nullptr && pReglas->CanProteccionMutua(e, r);
    case svcGestorDiplomacia::MD_TRATOCOMERCIALESPECIAL:
        return pReglas != nullptr && pReglas->CanTratoComercialEspecial(e, r);
    case svcGestorDiplomacia::MD_PROPOSICIONMATRIMONIO:
        return pReglas != nullptr && pReglas->CanProponerMatrimonio(e, r);
    case svcGestorDiplomacia::MD_ALIANZACONTRATERCEROS:
        // The only rule that also needs the third player, the one the alliance is aimed at, so the
        // message must have uIDJugadorTercero filled in.
        return pReglas != nullptr && pReglas->CanAlianzaContraTercero(e, r, m.uIDJugadorTercero);
    case svcGestorDiplomacia::MD_ENVIO_EFECTIVOS:
        return pReglas != nullptr && pReglas->CanEnviarEfectivos(e, r);
    case svcGestorDiplomacia::MD_SOLICITUD_AYUDA_MILITAR:
        return pReglas != nullptr && pReglas->CanSolicitarAyudaMilitar(e, r);
    default:
        return true;
    }
}

bool CAIGestion_Diplomatic::CanActivateKind(uint32_t uIDJugador, int32_t iTipo) const
{
    // A negative kind must be stopped before the cast below, where -1 would turn into 4294967295
    // and be looked up as a kind.
    if (m_CEvaluadorReglas.Get() == nullptr || m_svcGestorJugadores.Get() == nullptr || iTipo < 0)
        return false;
    const CJugador* pJugador = m_svcGestorJugadores->GetJugador(uIDJugador);
    if (pJugador == nullptr)
        return false;
    const uint32_t uTecnologia =
        m_CEvaluadorReglas->GetIdxTecnologiaRequeridaPorMensaje(static_cast<uint32_t>(iTipo));
    // A kind that needs no technology is open to everyone.
    return uTecnologia == 0 || pJugador->HaInvestigadoTecnologia(uTecnologia);
}

void CAIGestion_Diplomatic::RecordAnswerToOwnProposal(const TMensajeDiplomatico& m, int32_t iRespuesta,
                                                      bool bFlag)
{
    // A declaration of war is not a proposal that can be accepted or refused, so it leaves no
    // trace in the memory.
    if (m.tipo == svcGestorDiplomacia::MD_DECLARACIONGUERRA)
        return;
    // Help requests never reach the sender and receiver records. Their only effect is the block on
    // further requests, set when bFlag is true, whatever the answer was.
    if (m.tipo == svcGestorDiplomacia::MD_SOLICITUD_AYUDA_MILITAR)
    {
        if (bFlag)
            m_GestorMemoria.BlockHelpRequests(m);
        return;
    }
    // A counteroffer counts like an acceptance, since the other side is still willing to deal.
    // Answers other than these two and a refusal change no record.
    if (iRespuesta == RD_ACEPTADO || iRespuesta == RD_CONTRAOFERTA)
    {
        if (bFlag)
            m_GestorMemoria.DecreaseSenderRecord(m);
        else
            m_GestorMemoria.DecreaseReceiverRecord(m);
    }
    else if (iRespuesta == RD_RECHAZADO)
    {
        if (bFlag)
            m_GestorMemoria.IncreaseSenderRecord(m);
        else
            m_GestorMemoria.DecreaseSenderRecord(m);
    }
}

// Shared look-ups.

IAIGestion_President* CAIGestion_Diplomatic::President(uint32_t uIDJugador) const
{
    // The own president is returned directly, so this works even when the control service is not
    // available.
    if (uIDJugador == GetIDJugador() && m_pPresident != nullptr)
        return m_pPresident;
    IAIGestionControl* pControl = m_IAIGestionControl.Get();
    // The control hands out a more general type, so the cast decides: a player with no president,
    // or one of another class, gives null, and callers have to allow for that.
    return pControl != nullptr ? dynamic_cast<IAIGestion_President*>(pControl->GetPresidente(uIDJugador))
                               : nullptr;
}

CAIGestion_Diplomatic* CAIGestion_Diplomatic::MinistroDe(uint32_t uIDJugador) const
{
    // Asking for the own player gives this very object without going through the president. The
    // const_cast lets a const look-up return a minister that can be modified, so a caller can
    // change this one through the result.
    if (uIDJugador == GetIDJugador())
        return const_cast<CAIGestion_Diplomatic*>(this);
    IAIGestion_President* pPresidente = President(uIDJugador);
    // The cast yields null if the diplomatic post is held by another class, such as
    // CAIGestion_MinisterNotBuilt, so a non-null result can be used as a full diplomatic minister.
    return pPresidente != nullptr
               ? dynamic_cast<CAIGestion_Diplomatic*>(pPresidente->GetMinister(MINISTER_DIPLOMATIC))
               : nullptr;
}

CAIGestion_Economic* CAIGestion_Diplomatic::MinistroEconomico() const
{
    // Only the own president is asked, never another player's, and null comes back before a
    // president is set or when the post is held by a different class.
    return m_pPresident != nullptr
               ? dynamic_cast<CAIGestion_Economic*>(m_pPresident->GetMinister(MINISTER_ECONOMIC))
               : nullptr;
}

const TAIGestionEconomicReport* CAIGestion_Diplomatic::Economia(uint32_t uIDJugador) const
{
    // Each link may be missing: the president, its economic report or the data inside it. All
    // three cases end in null, so the callers need a single check.
    IAIGestion_President* pPresidente = President(uIDJugador);
    const IAIGestion_EconomicReport* pInforme =
        pPresidente != nullptr ? pPresidente->GetEconomicReport() : nullptr;
    return pInforme != nullptr ? pInforme->GetData() : nullptr;
}

float CAIGestion_Diplomatic::VR(uint32_t uIDJugador, uint32_t uRecurso) const
{
    const TAIGestionEconomicReport* pDatos = Economia(uIDJugador);
    // The index is checked against the number of shares before the array is read. An unknown
    // economy and a bad index both give 0, which a caller cannot tell from a real 0.
    return pDatos != nullptr && uRecurso < sPorcentajeRiquezas::kShares ? pDatos->VRs.vRiqueza[uRecurso]
                                                                        : 0.0f;
}

float CAIGestion_Diplomatic::ProduccionDinero(uint32_t uIDJugador) const
{
    const TAIGestionEconomicReport* pDatos = Economia(uIDJugador);
    return pDatos != nullptr ? static_cast<float>(pDatos->produccion.iDinero) : 0.0f;
}

uint32_t CAIGestion_Diplomatic::TurnoActual() const
{
    // Without the game state the turn is 0, so turn differences computed by callers then start
    // from 0.
    return m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
}

bool CAIGestion_Diplomatic::Trampa() const
{
    return m_svcEstadoJuego.Get() != nullptr &&
           (m_svcEstadoJuego->GetCheats() & CAIGestion_GestorMemoriaDiplomatica::kCheatIAHumano) != 0;
}

bool CAIGestion_Diplomatic::IsHumanoSinTrampa(uint32_t uIDJugador) const
{
    // With the cheat on, the local human no longer counts as human here and is handled like any AI
    // player.
    return m_svcGestorJugadores.Get() != nullptr && m_svcGestorJugadores->IsLocalHumano(uIDJugador) &&
           !Trampa();
}

float CAIGestion_Diplomatic::Hostilidad(uint32_t uA, uint32_t uB) const
{
    return m_svcGestorRelaciones.Get() != nullptr ? m_svcGestorRelaciones->GetHostilidad(uA, uB) : 0.0f;
}

float CAIGestion_Diplomatic::HostilidadModificada(uint32_t uA, uint32_t uB) const
{
    // Must return before the push, so that each push has its pop.
    if (m_svcGestorRelaciones.Get() == nullptr)
        return 0.0f;
    // The modifiers stay active only for this one reading. The value is kept in a local so that
    // they can be popped before returning; leaving them pushed would alter later calls to
    // Hostilidad.
    m_svcGestorRelaciones->PushModificadoresHostilidad(true);
    const float h = m_svcGestorRelaciones->GetHostilidad(uA, uB);
    m_svcGestorRelaciones->PopModificadoresHostilidad();
    return h;
}

float CAIGestion_Diplomatic::Riesgo(uint32_t uX, uint32_t uA, const std::vector<uint32_t>& S) const
{
    // The evaluator is a replaceable callback that may not be set; the risk is then 0.
    return m_fnEvaluarGuerra ? m_fnEvaluarGuerra(uX, uA, S) : 0.0f;
}

float CAIGestion_Diplomatic::Poder(uint32_t uX, uint32_t uA, const std::vector<uint32_t>& S) const
{
    // Falls back to 1 and not to 0 as in Riesgo, so a missing callback does not read as having no
    // power at all.
    return m_fnEvaluarProteccionMutua ? m_fnEvaluarProteccionMutua(uX, uA, S) : 1.0f;
}
