// The script's order constructors: each reads its arguments into an order and hands it to the bound
// president; "get_preferencia_orden" asks how much a minister, or the president, likes the order instead.
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "core/script/ScriptHost.h"

namespace
{
// The three message kinds that LeerMensaje treats specially. The first two get a duration from the
// rules evaluator, and the third is marked as a demand.
constexpr int32_t kMDPermisoPaso = 0;
constexpr int32_t kMDProteccionMutua = 5;
constexpr int32_t kMDEnvioEfectivos = 9;
// The most fields one message table may hold: seven single values, six resource amounts and six ID
// sets, 7 + 6 + 6 = 19. LeerMensaje's index arithmetic depends on this sum, so a new field means
// changing both.
constexpr uint32_t kCamposMensaje = 19;

// Both ends count: 2 and 11 are incidences, 1 and 12 are not.
bool EsIncidencia(int32_t origen)
{
    return origen >= 2 && origen <= 11;
}
} // namespace

// Reads the four values that open each order's arguments, in this fixed order. The single reads
// are not checked. The reader's state at the end tells whether the header is usable, so callers
// that go on regardless must test the reader themselves.
bool svcCallbacksAIBase::LeerCabecera(CScriptLector& lector, TAIGestionOrder& orden)
{
    lector.Entero(orden.origen);
    lector.Real(orden.fPreferencia);
    lector.Real(orden.fPrioridad);
    lector.Logico(orden.bRecalcularPreferencia);
    // The debt permission is derived from the origin, not read: origin 5 sets it, origin 12 leaves
    // it false. LeerOrden overrides it afterwards for attacks and for healing, so this must run
    // before those lines.
    orden.deuda_maxima = EsIncidencia(orden.origen);
    return lector.Ok();
}

// Fills one message from the fields of a table the caller has already opened. Fields are known by
// position alone, and uElementos says how many there are.
bool svcCallbacksAIBase::LeerMensaje(CScriptLector& lector, uint32_t uElementos, TMensajeDiplomatico& m) const
{
    // Must come before the loop: a field 20 would index apSets[6], one past the last of its six
    // entries.
    if (uElementos > kCamposMensaje)
        return false;
    // The order of the entries is the script's field order. Field 14 takes index 0, the offered
    // battalions, and field 17 takes index 3, the battalions asked in exchange. Reordering this
    // array would silently swap the sides of the deal.
    CIdSet* const apSets[] = {&m.oferta.setBatallones,  &m.oferta.setBarcos,
                              &m.oferta.setProvincias,  &m.intercambio.setBatallones,
                              &m.intercambio.setBarcos, &m.intercambio.setProvincias};
    // Serves fields 8 to 13 in the same way: field 8 is the offered money, field 11 (index 3) the
    // money asked in exchange.
    int32_t* const apRecursos[] = {&m.oferta.recursos.iDinero,         &m.oferta.recursos.iMatPrimas,
                                   &m.oferta.recursos.iComida,         &m.intercambio.recursos.iDinero,
                                   &m.intercambio.recursos.iMatPrimas, &m.intercambio.recursos.iComida};
    // A shorter table is accepted: with five elements the loop ends after the third player's ID
    // and the other fields keep their defaults. A failed read stops the loop, so later fields are
    // not filled from a misplaced position.
    for (uint32_t uCampo = 1; uCampo <= uElementos && lector.Ok(); ++uCampo)
        if (uCampo == 1)
            lector.Entero(m.tipo);
        else if (uCampo == 2)
            lector.Natural(m.contexto);
        else if (uCampo == 3)
            lector.Natural(m.uIDJugadorEmisor);
        else if (uCampo == 4)
            lector.Natural(m.uIDJugadorReceptor);
        else if (uCampo == 5)
            lector.Natural(m.uIDJugadorTercero);
        else if (uCampo == 6)
            lector.Logico(m.bUltimatum);
        else if (uCampo == 7)
            lector.Natural(m.uNumOfertas);
        else if (uCampo <= 13)
            lector.Entero(*apRecursos[uCampo - 8]);
        else
            lector.Ids(*apSets[uCampo - 14]);
    if (!lector.Ok())
        return false;
    // The duration comes from the rules for this sender and receiver, not from the script. It
    // stays 0 for other kinds and when there is no rules evaluator. The kind and both player IDs
    // must have been read by now.
    m.uTurnos = 0;
    if (m.tipo == kMDPermisoPaso && m_CEvaluadorReglas.Get() != nullptr)
        m.uTurnos = m_CEvaluadorReglas->GetTurnosPermisoPaso(m.uIDJugadorEmisor, m.uIDJugadorReceptor);
    else if (m.tipo == kMDProteccionMutua && m_CEvaluadorReglas.Get() != nullptr)
        m.uTurnos = m_CEvaluadorReglas->GetDuracionProteccionMutua(m.uIDJugadorEmisor, m.uIDJugadorReceptor);
    // Set from the kind alone, so the script has no field for it.
    m.bExigencia = m.tipo == kMDEnvioEfectivos;
    return true;
}

// Accepts either one message or a list of them and appends what it reads to mensajes. After a
// failure the vector may still hold the messages read so far and a half-filled last one, so
// callers must look at the result first.
bool svcCallbacksAIBase::LeerMensajes(CScriptLector& lector, std::vector<TMensajeDiplomatico>& mensajes) const
{
    uint32_t uElementos = 0;
    if (!lector.Tabla(uElementos))
        return false;
    // A table whose first element is a table is a list of messages; otherwise it is one message.
    if (!lector.SiguienteEsTabla())
    {
        // The message is added before it is read so that it can be filled in place, without a
        // copy.
        mensajes.emplace_back();
        return LeerMensaje(lector, uElementos, mensajes.back());
    }
    // Here uElementos counts messages, while uCampos counts the fields of each. A table of two
    // tables gives two messages.
    for (uint32_t i = 0; i < uElementos; ++i)
    {
        uint32_t uCampos = 0;
        if (!lector.Tabla(uCampos))
            return false;
        mensajes.emplace_back();
        if (!LeerMensaje(lector, uCampos, mensajes.back()))
            return false;
    }
    return true;
}

// Turns the script arguments into an order of the given kind and picks the minister who receives
// it. It does not check for leftover arguments; both callers do that with Completo. With
// bSustituirTecnologia the president must be bound, since his player ID is used.
bool svcCallbacksAIBase::LeerOrden(int32_t iTipo, CScriptLector& lector, TAIGestionOrder& orden,
                                   bool bSustituirTecnologia)
{
    // Starts from a fresh order, so nothing from an earlier use of the object survives in fields
    // this kind does not read.
    orden = TAIGestionOrder();
    orden.tipo = static_cast<ETipoOrden>(iTipo);
    switch (iTipo)
    {
    case TO_ATACAR_JUGADOR:
        orden.destinatario = MINISTER_MILITAR;
        LeerCabecera(lector, orden);
        // Undoes what LeerCabecera derived: an attack does not carry the debt permission, even
        // with an incidence as its origin.
        orden.deuda_maxima = false;
        lector.Natural(orden.atacarJugador.uIDJugador);
        break;
    case TO_CONSTRUIR_EDIFICIO:
    {
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        bool bNoForzar = false;
        lector.Natural(orden.construirEdificio.uIdxEdificio);
        lector.Natural(orden.construirEdificio.uIDPais);
        lector.Natural(orden.construirEdificio.uIDProvincia);
        lector.Logico(bNoForzar);
        // The script passes the opposite of what the order stores: true in the arguments means the
        // building is not forced.
        orden.construirEdificio.bForce = !bNoForzar;
        break;
    }
    case TO_INVESTIGA_TECNOLOGIA:
        orden.destinatario = MINISTER_TECHNOLOGIC;
        LeerCabecera(lector, orden);
        lector.Natural(orden.investigaTecnologia.uIdxTecnologia);
        lector.Logico(orden.investigaTecnologia.bForce);
        // The script names a goal, and the order gets the next step towards it for this player, or
        // 0 without the technology manager. GetPreferenciaOrden passes false, so there the named
        // technology itself is judged.
        if (bSustituirTecnologia && lector.Ok())
            orden.investigaTecnologia.uIdxTecnologia =
                m_svcGestorTecnologias.Get() != nullptr
                    ? m_svcGestorTecnologias->GetSiguientePasoHacia(m_pPresident->GetIDJugador(),
                                                                    orden.investigaTecnologia.uIdxTecnologia, false)
                    : 0;
        break;
    case TO_FORMAR_BATALLON:
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        lector.Natural(orden.formarBatallon.uIdxTropa);
        lector.Natural(orden.formarBatallon.uIDPais);
        lector.Logico(orden.formarBatallon.bMantenimiento);
        // The last argument is stepped over and not stored. It must still be consumed, or Completo
        // would reject the call.
        lector.Saltar();
        break;
    case TO_CURAR_EFECTIVO:
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        lector.Natural(orden.curarEfectivo.uIDEfectivo);
        lector.Natural(orden.curarEfectivo.tipoAgrupacion);
        // Here the script decides: this argument replaces the value LeerCabecera derived from the
        // origin.
        lector.Logico(orden.deuda_maxima);
        break;
    case TO_FORMAR_BARCO_MILITAR:
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        lector.Natural(orden.formarBarcoMilitar.uIdxFlota);
        lector.Natural(orden.formarBarcoMilitar.uIDPuerto);
        lector.Logico(orden.formarBarcoMilitar.bMantenimiento);
        lector.Saltar();
        break;
    case TO_GENERAR_RUTA_MARITIMA:
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        lector.Natural(orden.generarRutaMaritima.uIDFlota);
        lector.Natural(orden.generarRutaMaritima.uIdxPuerto);
        break;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        lector.Natural(orden.construirBarcoComercial.uIdxFlota);
        lector.Natural(orden.construirBarcoComercial.uIDPuerto);
        break;
    case TO_SET_MIN_BARRA_CIENCIA:
        orden.destinatario = MINISTER_TECHNOLOGIC;
        LeerCabecera(lector, orden);
        lector.Real(orden.fMinBarraCiencia);
        break;
    case TO_AHORRAR_RECURSOS:
    {
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        // One argument sits between the header and the amounts. Without this step each amount
        // would land one field too early.
        lector.Saltar();
        sRiquezas& r = orden.ahorrarRecursos.recursos;
        lector.Entero(r.iDinero);
        lector.Entero(r.iMatPrimas);
        lector.Entero(r.iComida);
        lector.Entero(r.iPoblacion);
        lector.Entero(r.iCiencia);
        break;
    }
    case TO_COBRAR_QUEST:
        orden.destinatario = MINISTER_ECONOMIC;
        LeerCabecera(lector, orden);
        lector.Ids(orden.cobrarQuest.setBatallones);
        lector.Ids(orden.cobrarQuest.setBarcos);
        // The quest is not an argument but is found through the order's origin, so the header has
        // to be read first.
        orden.cobrarQuest.uIDQuest = GetQuestKeyByInitiative(orden.origen);
        break;
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
        orden.destinatario = MINISTER_DIPLOMATIC;
        if (LeerCabecera(lector, orden))
            LeerMensajes(lector, orden.enviarMensaje.mensajes);
        break;
    default:
        // The harass kinds, TO_NULL and unknown kinds: an empty order of no kind.
        orden = TAIGestionOrder();
        return true;
    }
    return lector.Ok();
}

// Common body of the order constructors. The order reaches the president only if each argument was
// read and none is left over; otherwise the call does nothing. Either way the script gets no value
// back, so it cannot tell the two apart.
int svcCallbacksAIBase::Construir(int32_t iTipo, const VariantList& args)
{
    if (m_pPresident == nullptr)
        return 0;
    CScriptLector lector(args);
    TAIGestionOrder orden;
    if (LeerOrden(iTipo, lector, orden, true) && lector.Completo())
        m_pPresident->ReceiveOrder(orden);
    return 0;
}

int svcCallbacksAIBase::AtacarJugador(const VariantList& args)
{
    return Construir(TO_ATACAR_JUGADOR, args);
}

int svcCallbacksAIBase::HostigarJugador(const VariantList& args)
{
    // Builds nothing: the harass orders have no action.
    (void)args;
    return 0;
}

int svcCallbacksAIBase::ConstruirEdificio(const VariantList& args)
{
    return Construir(TO_CONSTRUIR_EDIFICIO, args);
}

int svcCallbacksAIBase::InvestigarTecnologia(const VariantList& args)
{
    return Construir(TO_INVESTIGA_TECNOLOGIA, args);
}

int svcCallbacksAIBase::FormarBatallon(const VariantList& args)
{
    return Construir(TO_FORMAR_BATALLON, args);
}

int svcCallbacksAIBase::CurarEfectivo(const VariantList& args)
{
    return Construir(TO_CURAR_EFECTIVO, args);
}

int svcCallbacksAIBase::FormarBarco(const VariantList& args)
{
    return Construir(TO_FORMAR_BARCO_MILITAR, args);
}

int svcCallbacksAIBase::GenerarRutaMaritima(const VariantList& args)
{
    return Construir(TO_GENERAR_RUTA_MARITIMA, args);
}

int svcCallbacksAIBase::ConstruirBarco(const VariantList& args)
{
    return Construir(TO_CONSTRUIR_BARCO_COMERCIAL, args);
}

int svcCallbacksAIBase::SetMinBarraCiencia(const VariantList& args)
{
    return Construir(TO_SET_MIN_BARRA_CIENCIA, args);
}

int svcCallbacksAIBase::AhorrarRecursos(const VariantList& args)
{
    return Construir(TO_AHORRAR_RECURSOS, args);
}

int svcCallbacksAIBase::CobrarQuest(const VariantList& args)
{
    return Construir(TO_COBRAR_QUEST, args);
}

int svcCallbacksAIBase::EnviarMensajeDiplomatico(const VariantList& args)
{
    return Construir(TO_ENVIAR_MENSAJE_DIPLOMATICO, args);
}

// Expects the order kind, then the minister, then the same arguments that kind's constructor
// takes.
int svcCallbacksAIBase::GetPreferenciaOrden(const VariantList& args)
{
    if (m_pPresident == nullptr)
        return 0;
    CScriptLector lector(args);
    int32_t iTipo = 0;
    int32_t iMinistro = 0;
    // MINISTER_INVALID is let through on purpose, as it selects the president below. The upper
    // bound keeps the later GetMinister call to real minister numbers.
    if (!lector.Entero(iTipo) || !lector.Entero(iMinistro) || iMinistro < MINISTER_INVALID ||
        iMinistro >= MINISTER_COUNT)
        return 0;
    TAIGestionOrder orden;
    if (!LeerOrden(iTipo, lector, orden, false))
        return 0;
    // An order of no constructor carries no arguments to check.
    if (orden.tipo != TO_NULL && !lector.Completo())
        return 0;
    float fPreferencia = 0.0f;
    if (iMinistro == MINISTER_INVALID)
    {
        // The president's answer comes back inside the order: the recalculation replaces the
        // preference the script passed in the header.
        m_pPresident->GetColaOrdenes().RecalculatePreference(orden);
        fPreferencia = orden.fPreferencia;
    }
    else
        fPreferencia = m_pPresident->GetMinister(iMinistro)->EvaluatePreference(orden);
    if (CScriptHost* pHost = CScriptHost::Get())
        pHost->PushReturnFloat(fPreferencia);
    return 1;
}
