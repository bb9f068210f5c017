// TAIGestionOrder: the campaign AI's unit of decision, built by the script, judged by the minister it names
// and, once accepted, turned into an action; refused, it waits in a savings box.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/IdSet.h"
#include "campaign_ai/AIGestionConstants.h"

#include <cstdint>
#include <vector>

/// Order kinds; the script sees the same numbers.
enum ETipoOrden : int32_t
{
    TO_INVESTIGA_TECNOLOGIA = 0,
    TO_ATACAR_JUGADOR = 1,
    TO_HOSTIGAR_DIPLOMATICAMENTE = 2,
    TO_HOSTIGAR_MILITARMENTE = 3,
    TO_CONSTRUIR_EDIFICIO = 4,
    TO_FORMAR_BATALLON = 5,
    TO_CURAR_EFECTIVO = 6,
    TO_ENVIAR_MENSAJE_DIPLOMATICO = 7,
    TO_GENERAR_RUTA_MARITIMA = 8,
    TO_CONSTRUIR_BARCO_COMERCIAL = 9,
    TO_SET_MIN_BARRA_CIENCIA = 10,
    TO_AHORRAR_RECURSOS = 11,
    TO_COBRAR_QUEST = 12,
    TO_FORMAR_BARCO_MILITAR = 13,
    TO_NULL = 14,
};

/// Army or fleet, for the heal order.
enum ETipoAgrupacionOrden : uint32_t
{
    TAM_EJERCITO = 0,
    TAM_FLOTA = 1,
};

struct TAIGestOrderInvestigaTecnologia
{
    uint32_t uIdxTecnologia;
    bool bForce;
};
struct TAIGestOrderAtacarJugador
{
    uint32_t uIDJugador;
};
struct TAIGestOrderHostigarDiplomaticamente
{
    uint32_t id_jugador;
    int32_t dinero;
    int32_t mat_primas;
    int32_t comida;
};
struct TAIGestOrderHostigarMilitarmente
{
    uint32_t id_jugador;
};
struct TAIGestOrderContruirEdificio
{
    uint32_t uIdxEdificio;
    uint32_t uIDPais;
    uint32_t uIDProvincia; ///< 0: any province of the country
    bool bForce;
};
struct TAIGestOrderFormarBatallon
{
    uint32_t uIdxTropa;
    uint32_t uIDPais;
    bool bMantenimiento;
};
struct TAIGestOrderCurarEfectivo
{
    uint32_t uIDEfectivo;
    uint32_t tipoAgrupacion; ///< ETipoAgrupacionOrden
};
struct TAIGestOrderGenerarRutaMaritima
{
    uint32_t uIDFlota;
    uint32_t uIdxPuerto;
};
struct TAIGestOrderConstruirBarcoComercial
{
    uint32_t uIdxFlota;
    uint32_t uIDPuerto;
};
struct TAIGestOrderFormarBarcoMilitar
{
    uint32_t uIdxFlota;
    uint32_t uIDPuerto;
    bool bMantenimiento;
};

struct TAIGestOrderEnviarMensajeDiplomatico
{
    std::vector<TMensajeDiplomatico> mensajes;
};
struct TAIGestOrderAhorrarRecursos
{
    sRiquezas recursos;
};
struct TAIGestOrderCobrarQuest
{
    uint32_t uIDQuest = 0;
    CIdSet setBatallones;
    CIdSet setBarcos;
};

struct TAIGestionOrder
{
    /// Kind TO_NULL, empty payloads; the rest of the header is the user's to fill.
    TAIGestionOrder();
    /// The header; the small payload is zero until the builder fills it.
    TAIGestionOrder(ETipoOrden eTipo, int32_t iOrigen, int32_t iDestinatario, float fPref, float fPrio,
                    bool bRecalcular, bool bDeudaMaxima);

    /// Same kind, origin, minister, preference, priority and recalculation flag, and the same payload of
    /// the kind; the debt flag is not compared and TO_NULL never matches.
    bool Equals(const TAIGestionOrder& other) const;

    ETipoOrden tipo = TO_NULL;
    int32_t origen = 0;       ///< incidence or initiative kind; indexes the president's table
    int32_t destinatario = 0; ///< EMinistro that judges the order
    float fPreferencia = 0.0f;
    float fPrioridad = 0.0f;
    bool bRecalcularPreferencia = false;
    bool deuda_maxima = false;
    /// The small payload of the kind; which member counts follows from tipo.
    union
    {
        TAIGestOrderInvestigaTecnologia investigaTecnologia;
        TAIGestOrderAtacarJugador atacarJugador;
        TAIGestOrderHostigarDiplomaticamente hostigarDiplomaticamente;
        TAIGestOrderHostigarMilitarmente hostigarMilitarmente;
        TAIGestOrderContruirEdificio construirEdificio;
        TAIGestOrderFormarBatallon formarBatallon;
        TAIGestOrderCurarEfectivo curarEfectivo;
        TAIGestOrderGenerarRutaMaritima generarRutaMaritima;
        TAIGestOrderConstruirBarcoComercial construirBarcoComercial;
        TAIGestOrderFormarBarcoMilitar formarBarcoMilitar;
        float fMinBarraCiencia;
        uint32_t uPalabras[4] = {}; ///< the storage as words, so that a new order starts from zeros
    };
    TAIGestOrderEnviarMensajeDiplomatico enviarMensaje; ///< kind 7
    TAIGestOrderAhorrarRecursos ahorrarRecursos;        ///< kind 11
    TAIGestOrderCobrarQuest cobrarQuest;                ///< kind 12
};

/// The box that keeps an order of this origin: incidences 2-11, initiatives 13-26, quests 28-43, else none.
ETipoHucha GetTipoHucha(int32_t origen);
bool IsQuestOrigin(int32_t origen);
