// TAIGestionAction: one concrete step of a computer player on the campaign, made from an accepted order or
// planned by a minister, and carried out by the action manager.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/IdSet.h"

#include <cstdint>
#include <deque>

enum ETipoOrden : int32_t;

/// Action kinds; 3 is not assigned.
enum ETipoAccion : int32_t
{
    TA_INVESTIGAR_TECNOLOGIA = 0,
    TA_LICENCIAR_EFECTIVO = 1,
    TA_MOVER_EJERCITO = 2,
    TA_MOVER_FLOTA = 4,
    TA_ATACAR = 5,
    TA_INSERTAR_CUARTEL = 6,
    TA_EXTRAER_EFECTIVOS = 7,
    TA_INSERTAR_EFECTIVO = 8,
    TA_CONSTRUIR_EDIFICIO = 9,
    TA_FORMAR_BATALLON = 10,
    TA_FORMAR_BARCO_MILITAR = 11,
    TA_CONSTRUIR_BARCO_COMERCIAL = 12,
    TA_DESACUARTELAR = 13,
    TA_GENERAR_RUTA_MARITIMA = 14,
    TA_ENVIAR_MENSAJES_DIPLOMATICOS = 15,
    TA_ATACAR_JUGADOR = 16,
    TA_MODIFICAR_CONVERSION_CIENCIA = 17,
    TA_EMBARCAR_EJERCITO = 18,
    TA_DESEMBARCAR_EJERCITO = 19,
    TA_AHORRAR_RECURSOS = 20,
    TA_COBRAR_QUEST = 21,
    TA_CURAR_EFECTIVO = 22,
    TA_NULL = 23,
};

struct TAIGestActionInvestigaTecnologia
{
    uint32_t uIdxTecnologia;
};
struct TAIGestActionAtacar
{
    static constexpr uint32_t kMaxAgrups = 256;

    /// The armies listed: up to the first 0, or all 256 when none is 0.
    uint32_t GetNumAgrups() const
    {
        uint32_t n = 0;
        while (n < kMaxAgrups && Agrups[n] != 0)
            ++n;
        return n;
    }

    uint32_t idProvDest;
    uint32_t Agrups[kMaxAgrups]; ///< filled from the front; ends at the first 0 or after the last entry
};
struct TAIGestActionInsertarCuartel
{
    uint32_t uIDAgrupacion; ///< the army, or a battalion whose army is meant when bEsBatallon
    uint32_t uIDEfectivo;
    bool bEsBatallon;
};
struct TAIGestActionMoverAgrupacion
{
    uint32_t idProvOrig;
    uint32_t idProvDest;
    uint32_t idAgrupacion;
    uint32_t idProvReferencia; ///< the side of the destination where the group arrives; 0 its own point
};
struct TAIGestActionConstruye
{
    uint32_t uIDDonde;        ///< the building or port that produces
    uint32_t uIdxConstruible; ///< definition index of what it produces
};
struct TAIGestActionExtraeEfectivos
{
    uint32_t uIDAgrupacion;
};
struct TAIGestActionInsertaEfectivo
{
    uint32_t uIDAgrupacion;
    uint32_t uIDEfectivo;
};
struct TAIGestActionDesacuartelar
{
    uint32_t uIDMando;
    uint32_t uIDProvincia;
};
struct TAIGestActionGenerarRutaMaritima
{
    uint32_t uIDFlota;
    uint32_t uIdxPuerto;
};
struct TAIGestActionModificarConversionCiencia
{
    float fValorMinimo;
};
struct TAIGestActionCurarEfectivo
{
    uint32_t uIDEfectivo;
    uint32_t tipoAgruapcion; ///< 0 a battalion, otherwise the naval case
};
struct TAIGestActionCobrarQuest
{
    uint32_t uIDQuest = 0;
    CIdSet setBatallones;
    CIdSet setBarcos;
};

struct TAIGestionAction
{
    /// Kind TA_NULL of no player.
    TAIGestionAction();
    /// The header; the kind storage is the producer's to fill, field by field.
    TAIGestionAction(ETipoAccion eTipo, uint32_t uJugador, int32_t iOrigen);

    ETipoAccion tipo = TA_NULL;
    uint32_t uIDJugador = 0;
    int32_t origen = 0; ///< EMinistro responsible
    /// The kind storage; which record counts follows from tipo. Kinds without a record of their own use
    /// the first words (16: the attacked player; 18: army, fleet; 19: army, fleet, destination).
    union
    {
        TAIGestActionInvestigaTecnologia investigaTecnologia;
        TAIGestActionAtacar atacarProvincia;
        TAIGestActionInsertarCuartel insertarCuartel;
        TAIGestActionMoverAgrupacion moverAgrupacion;
        TAIGestActionConstruye construye;
        TAIGestActionExtraeEfectivos extraerEfectivos;
        TAIGestActionInsertaEfectivo insertarEfectivo;
        TAIGestActionDesacuartelar desacuartelar;
        TAIGestActionGenerarRutaMaritima generarRutaMaritima;
        TAIGestActionModificarConversionCiencia modificarCiencia;
        TAIGestActionCurarEfectivo curarEfectivo;
        uint32_t uPalabras[1 + TAIGestActionAtacar::kMaxAgrups] = {}; ///< the storage as words
    };
    std::deque<TMensajeDiplomatico> mensajesDiplomaticos; ///< kind 15, front first
    sRiquezas recursosAhorro;                             ///< kind 20
    TAIGestActionCobrarQuest cobrarQuest;                 ///< kind 21
};

/// The kind of the action made from an accepted order of that kind; TA_NULL for the harass orders, TO_NULL
/// and any unknown kind.
ETipoAccion GetTipoAccionDeOrden(ETipoOrden eTipoOrden);
