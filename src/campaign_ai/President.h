// IAIGestion_President: the AI president as its order queue, savings boxes, ministers and script functions
// reach it. The president itself implements it; tests use a fake.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign_ai/AIGestionConstants.h"

#include <array>
#include <cstdint>
#include <vector>

class CAIGestion_Minister;
class CIdSet;
class IAIGestion_DiplomaticReport;
class IAIGestion_EconomicReport;
class IAIGestion_MilitarReport;
class IAIGestion_Report;
class IAIGestion_TechnologicReport;
struct TAIGestPerfil;
struct TAIGestionAction;
struct TAIGestionOrder;
struct TMensajeDiplomatico;

/// Resource indexes of the budget queries.
enum ETipoRecurso : int32_t
{
    TR_DINERO = 0,
    TR_MAT_PRIMAS = 1,
    TR_COMIDA = 2,
    TR_POBLACION = 3,
};

/// The global AI constants, one copy for all presidents.
struct TAIGestionIAConstants
{
    float fPorcentajeSeguridadCredito = 0.0f; ///< PORCENTAJE_SEGURIDAD_CREDITO
    float fImportanciaAnexionabilidad = 0.0f; ///< IMPORTANCIA_ANEXIONABILIDAD
    float fImportanciaMolabilidad = 0.0f;     ///< IMPORTANCIA_MOLABILIDAD
};

using TAIGestionIncidencias = std::array<TAIGestionIncidencia, kNumIncidencias>;
using TAIGestionMensajesTurno = std::vector<TMensajeDiplomatico>;

class IAIGestion_President
{
public:
    virtual ~IAIGestion_President() = default;

    virtual void Serialize() {}
    virtual bool IsInitialised() const = 0;
    /// A copy goes to the back of the action manager's list.
    virtual void AddAction(const TAIGestionAction& action) = 0;
    virtual uint32_t GetIDJugador() const = 0;
    /// Null for an index outside the four ministers.
    virtual IAIGestion_Report* GetReport(int32_t iMinistro) = 0;
    virtual IAIGestion_DiplomaticReport* GetDiplomaticReport() = 0;
    virtual IAIGestion_EconomicReport* GetEconomicReport() = 0;
    virtual IAIGestion_TechnologicReport* GetTechnologicReport() = 0;
    virtual IAIGestion_MilitarReport* GetMilitarReport() = 0;
    virtual const TAIGestPerfil& GetPerfil() const = 0;
    virtual bool IsLocalHuman() const = 0;
    virtual void SetMinisterPause(uint32_t uMinistro, bool bPausa) = 0;
    virtual bool IsMinisterPaused(uint32_t uMinistro) const = 0;
    /// One step of the turn; true while work remains.
    virtual bool UpdateTurn() = 0;
    /// Null for an index outside the four ministers.
    virtual CAIGestion_Minister* GetMinister(int32_t iMinistro) = 0;
    virtual const CAIGestion_Minister* GetMinister(int32_t iMinistro) const = 0;
    virtual const TAIGestionIAConstants& GetIAConstants() const = 0;
    virtual void ReloadIAConstants() = 0;
    /// What the box of that kind may spend of the resource: stock less every box's reserve and the turn's
    /// spending, plus the box's own active reserve; never negative. TH_NULL adds no reserve back.
    virtual int32_t GetPresupuestoRiqueza(int32_t iRecurso, int32_t iTipoHucha, bool bFlag) const = 0;
    /// The four budgets in money, raw materials, food and population; science and trade value 0.
    virtual sRiquezas GetPresupuesto(int32_t iTipoHucha, bool bFlag) const = 0;
    virtual sRiquezas GetCosteMantenimiento() const = 0;
    virtual int32_t GetGastoTurno(int32_t iRecurso) const = 0;
    /// The science committed in the current turn, which GetGastoTurno does not answer.
    virtual int32_t GetCienciaGastoTurno() const = 0;
    virtual void AddGastoTurno(const sRiquezas& gasto) = 0;
    virtual void AddMantenimientoTurno(const sRiquezas& mantenimiento) = 0;
    /// A copy joins the order queue.
    virtual void ReceiveOrder(const TAIGestionOrder& orden) = 0;
    virtual void Lock(int32_t iTipoAccion, uint32_t uID) = 0;
    virtual bool IsLocked(int32_t iTipoAccion, uint32_t uID) const = 0;
    virtual void SetInvestigacionOrdenada() = 0;
    virtual bool IsInvestigacionOrdenada() const = 0;
    virtual void AddMensajesDiplomaticosTurno(const TAIGestionMensajesTurno& mensajes) = 0;
    virtual void GetMensajesDiplomaticosTurnoBegin(TAIGestionMensajesTurno::const_iterator& out) const = 0;
    virtual void GetMensajesDiplomaticosTurnoEnd(TAIGestionMensajesTurno::const_iterator& out) const = 0;
    virtual void AddSoldProvincias(const CIdSet& ids) = 0;
    virtual void AddSoldBatallones(const CIdSet& ids) = 0;
    virtual void AddSoldBarcos(const CIdSet& ids) = 0;
    virtual bool IsSoldProvincia(uint32_t uID) const = 0;
    virtual bool IsSoldBatallon(uint32_t uID) const = 0;
    virtual bool IsSoldBarco(uint32_t uID) const = 0;
    virtual void SetRespuestaMensajeDiplomatico(uint32_t uRespuesta) = 0;
    virtual void NotifyIncidencia(uint32_t uTipo, bool bActiva, float fPeso) = 0;
    virtual TAIGestionIncidencias& GetIncidencias() = 0;
    virtual const TAIGestionIncidencias& GetIncidencias() const = 0;
    virtual sRiquezas GetRecursosFaltantes() const = 0;
    /// The mean of the military, diplomatic and economic ministers' quest preferences.
    virtual float GetPrioridadQuest(uint32_t uIDQuest) const = 0;
    virtual void NotifyMinister(int32_t iMinistro, uint32_t uValor) = 0;
};
