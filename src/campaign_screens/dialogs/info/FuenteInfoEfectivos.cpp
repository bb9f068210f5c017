// The unit information dialogs' live source: the campaign's state, military service, definitions, rules and
// the combat model of its automatic battles.
#include "campaign_screens/dialogs/info/FuenteInfoEfectivos.h"

#include "app/services/CombatModelTables.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/files/FileSystem.h"
#include "core/procs/ProcTree.h"

#include "platform/Safeguards.h"

namespace
{
// Answers the unit dialogs' questions from the running campaign. The constructor looks its
// services up in the process tree once, and the getters test each pointer before use, so a missing
// service gives an empty, zero or false answer. GetTropa and GetBarco fill a copy in layers: the
// state's record decides whether the unit exists, then definitions, military service and combat
// model add what they know. Upkeep, costs, experience steps and permissions are handed on to the
// rules. The pointers are to const, so this class only reads the campaign.
constexpr uint32_t kFuenteBatallon = 0;
constexpr uint32_t kFuenteBarco = 1;

class CFuenteInfoEfectivos final : public IFuenteInfoEfectivos
{
public:
    explicit CFuenteInfoEfectivos(const CProcTree* pTree)
    {
        // A null tree is allowed: the pointers keep their null defaults and every unit reads as
        // missing.
        if (pTree == nullptr)
            return;
        m_pEstado = pTree->FindService<CEstadoJuego>();
        m_pMilitar = pTree->FindService<svcGestorMilitar>();
        m_pJugadores = pTree->FindService<svcGestorJugadores>();
        m_pReglas = pTree->FindService<CEvaluadorReglas>();
        m_pTropas = pTree->FindService<svcDefTropas>();
        m_pBarcos = pTree->FindService<svcDefBarcos>();
        // The tree's model comes back through a base type, and the cast yields null when it is
        // absent or of another class. GetTropa then leaves bIndices false and the dialog shows
        // blanks.
        m_pModelo = dynamic_cast<const svcModeloCombate*>(FindModeloCombateAutomatico(*pTree));
    }

    STropa GetTropa(uint32_t uIDBatallon) const override
    {
        STropa out;
        // The state's record is the one thing a battalion cannot do without; the later layers are
        // optional.
        const SBatallon* pBatallon = m_pEstado != nullptr ? m_pEstado->GetBatallon(uIDBatallon) : nullptr;
        if (pBatallon == nullptr)
            return out;
        out.bExiste = true;
        out.uIdxDef = pBatallon->uIdxIDDef;
        // The owner and army from the record are fallbacks, replaced below when the military
        // service is present.
        out.uIDPropietario = pBatallon->uIDJugador;
        out.uIDEjercito = pBatallon->uIDEjercito;
        if (m_pTropas != nullptr)
        {
            out.hIDPais = m_pTropas->GetIDPais(out.uIdxDef);
            out.hIDTropa = m_pTropas->GetIDFromIdx(out.uIdxDef);
            if (const sDefTropa* pDef = m_pTropas->GetDef(out.uIdxDef))
                out.hDesc = pDef->hDesc;
        }
        if (m_pMilitar != nullptr)
        {
            out.hNombre = m_pMilitar->GetNombreCompletoEfectivo(uIDBatallon, kFuenteBatallon);
            out.uExperiencia = m_pMilitar->GetExperienciaEfectivo(uIDBatallon, kFuenteBatallon);
            out.uRango = m_pMilitar->GetRangoBatallon(uIDBatallon);
            out.uTipo = m_pMilitar->GetTipoEfectivo(uIDBatallon, kFuenteBatallon);
            out.uIDProvincia = m_pMilitar->GetIDProvinciaEfectivo(uIDBatallon, kFuenteBatallon);
            // This call takes the kind before the id, while the other service calls here take the
            // id first. Both are uint32_t, so the compiler would not notice a swap.
            out.uIDPropietario = m_pMilitar->GetIDJugadorDeAgrupacion(kFuenteBatallon, uIDBatallon);
            out.uIDEjercito = m_pMilitar->GetIDEjercitoDeBatallon(uIDBatallon);
        }
        if (m_pModelo != nullptr)
        {
            // Tells real ratings, which may be 0, from ratings that could not be read.
            out.bIndices = true;
            // The order must match kTextosCombateInfo in the dialogs, which show entry i in text i
            // and add the metre suffix to entry 3.
            out.indices[0] = m_pModelo->GetArmadura(*pBatallon);
            out.indices[1] = m_pModelo->GetAtaqueCAC(*pBatallon);
            out.indices[2] = m_pModelo->GetAtaqueADist(*pBatallon);
            out.indices[3] = svcModeloCombate::GetAlcance(*pBatallon);
        }
        return out;
    }
    SFlota GetFlota(uint32_t uIDFlota) const override
    {
        // Id 0 stands for no fleet and is never looked up, so GetFlotaDeBarco can pass on a ship's
        // fleet id unchecked.
        const CFlota* pFlota =
            m_pMilitar != nullptr && uIDFlota != 0 ? m_pMilitar->GetFlota(uIDFlota) : nullptr;
        return pFlota != nullptr ? SFlota{true, pFlota->GetIDPrimerBarco(), pFlota->GetNombreCompleto()}
                                 : SFlota();
    }
    SFlota GetFlotaDeBarco(uint32_t uIDBarco) const override
    {
        const TBarco* pBarco = m_pEstado != nullptr ? m_pEstado->GetBarco(uIDBarco) : nullptr;
        return pBarco != nullptr ? GetFlota(pBarco->uIDFlota) : SFlota();
    }
    bool EsBarcoDeGuerra(uint32_t uIDBarco) const override
    {
        // Only the warship records are asked. The ship dialog takes an id that fails here, and is
        // no fleet, for a merchant ship.
        return m_pEstado != nullptr && m_pEstado->GetBarco(uIDBarco) != nullptr;
    }
    SBarco GetBarco(uint32_t uIDBarco, bool bComercial) const override
    {
        SBarco out;
        if (m_pEstado == nullptr)
            return out;
        // Only one of the two kinds is looked up, chosen by the caller, so a warship and a
        // merchant ship with the same number are not confused. Past the next check exactly one
        // pointer is set, which the conditionals below rely on to dereference the other one.
        const TBarco* pBarco = bComercial ? nullptr : m_pEstado->GetBarco(uIDBarco);
        const TBarcoComercial* pMercante = bComercial ? m_pEstado->GetBarcoComercial(uIDBarco) : nullptr;
        if (pBarco == nullptr && pMercante == nullptr)
            return out;
        out.bExiste = true;
        out.uIdxDef = pBarco != nullptr ? pBarco->uIdxIDDef : pMercante->uIdxIDDef;
        out.uIDPropietario = pBarco != nullptr ? pBarco->uIDJugador : pMercante->uIDJugador;
        // A merchant ship's name comes from its own record; a warship's is asked of the military
        // service and stays empty without it.
        if (pMercante != nullptr)
            out.hNombre = pMercante->hNombre;
        if (m_pMilitar != nullptr)
        {
            if (pBarco != nullptr)
                out.hNombre = m_pMilitar->GetNombreCompletoEfectivo(uIDBarco, kFuenteBarco);
            out.uExperiencia = m_pMilitar->GetExperienciaEfectivo(uIDBarco, kFuenteBarco);
            const int32_t iTripulacion = m_pMilitar->GetTipoTripulacionBarco(uIDBarco);
            // A zero or negative crew type becomes 0; a plain cast would turn -1 into 4294967295.
            out.uTripulacion = iTripulacion > 0 ? static_cast<uint32_t>(iTripulacion) : 0;
            out.uIDProvincia = m_pMilitar->GetIDProvinciaEfectivo(uIDBarco, kFuenteBarco);
            // A merchant ship keeps the owner of its record; a warship takes the one the service
            // gives for its grouping.
            if (pBarco != nullptr)
                out.uIDPropietario = m_pMilitar->GetIDJugadorDeAgrupacion(kFuenteBarco, uIDBarco);
        }
        // The null test on m_pBarcos also covers its use inside the block, since pDef can only be
        // set when the service exists.
        if (const sDefBarco* pDef = m_pBarcos != nullptr ? m_pBarcos->GetDef(out.uIdxDef) : nullptr)
        {
            out.hIDBarco = m_pBarcos->GetIDFromIdx(out.uIdxDef);
            out.hDesc = pDef->hDesc;
            // The percentages are copied for merchant ships too, but the flag stays false for them
            // and the dialog prints blanks.
            out.bPorcentajes = pBarco != nullptr;
            // Same slots as the battalion's indices, with manoeuvre in the place of the detection
            // range.
            out.porcentajes[0] = pDef->uPorcDefensa;
            out.porcentajes[1] = pDef->uPorcAbordaje;
            out.porcentajes[2] = pDef->uPorcDisparo;
            out.porcentajes[3] = pDef->uPorcManiobra;
        }
        return out;
    }

    uint32_t GetExperienciaSiguiente(uint32_t uEscala, uint32_t uPeldanyo) const override
    {
        if (m_pReglas == nullptr)
            return 0;
        // The ship's crew ladder is the default, so ESCALA_TRIPULACION and any unknown scale end
        // there. GetProgreso must choose in the same way, or the bar and the missing experience
        // would come from different ladders.
        switch (uEscala)
        {
        case ESCALA_BATALLON:
            return m_pReglas->GetExpSiguienteRangoBatallon(uPeldanyo);
        case ESCALA_MANDO:
            return m_pReglas->GetExpSiguienteRangoMando(uPeldanyo);
        default:
            return m_pReglas->GetExpSiguienteRangoBarco(uPeldanyo);
        }
    }
    float GetProgreso(uint32_t uEscala, uint32_t uExperiencia, uint32_t uPeldanyo) const override
    {
        if (m_pReglas == nullptr)
            return 0.0f;
        switch (uEscala)
        {
        case ESCALA_BATALLON:
            return m_pReglas->GetProgresoRangoBatallon(uExperiencia, uPeldanyo);
        case ESCALA_MANDO:
            return m_pReglas->GetProgresoRangoMando(uExperiencia, uPeldanyo);
        default:
            return m_pReglas->GetProgresoRangoBarco(uExperiencia, uPeldanyo);
        }
    }

    sRiquezas GetMantenimientoBatallon(uint32_t uIDJugador, uint32_t uIDBatallon) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetMantenimientoBatallonUbicacion(uIDJugador, uIDBatallon)
                                    : sRiquezas();
    }
    bool GetMandoEjercito(uint32_t uIDEjercito, uint32_t& uIDMando) const override
    {
        const CEjercito* pEjercito = m_pMilitar != nullptr ? m_pMilitar->GetEjercito(uIDEjercito) : nullptr;
        // The output is written on both paths, so the caller never reads a stale id. The result
        // tells only whether the army exists, not whether it has a commander.
        uIDMando = pEjercito != nullptr ? pEjercito->GetIDMando() : 0;
        return pEjercito != nullptr;
    }
    sRiquezas GetMantenimientoEjercito(uint32_t uIDJugador, uint32_t uIDEjercito) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetMantenimientoEjercito(uIDJugador, uIDEjercito)
                                    : sRiquezas();
    }
    sRiquezas GetMantenimientoBarco(uint32_t uIDJugador, uint32_t uIDBarco) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetMantenimientoBarco(uIDJugador, uIDBarco) : sRiquezas();
    }
    // Here the battalion comes before the player, the reverse of GetMantenimientoBatallon.
    sRiquezas GetCosteCuracionBatallon(uint32_t uIDBatallon, uint32_t uIDJugador) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetCosteRegeneracionBatallon(uIDBatallon, uIDJugador)
                                    : sRiquezas();
    }
    sRiquezas GetCosteReparacionBarco(uint32_t uIDBarco) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetCosteReparacionBarco(uIDBarco) : sRiquezas();
    }

    uint32_t GetIDJugadorLocalHumano() const override
    {
        // Without the service the answer is 0, which EsLocalHumano never accepts as a player.
        return m_pJugadores != nullptr ? m_pJugadores->GetIDJugadorLocalHumano() : 0;
    }
    bool PuedeLicenciar(uint32_t uTipo, uint32_t uID) const override
    {
        // Without rules the answer is no, here and in the two checks below, so the dialog disables
        // the button.
        return m_pReglas != nullptr && m_pReglas->PuedeLicenciarEfectivo(uTipo, uID);
    }
    bool PuedeCurarBatallon(uint32_t uIDBatallon, uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        return m_pReglas != nullptr && m_pReglas->CanCurarBatallon(uIDBatallon, uIDJugador, uIDProvincia);
    }
    bool PuedeRepararBarco(uint32_t uIDBarco, uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        return m_pReglas != nullptr && m_pReglas->PuedeRepararBarco(uIDBarco, uIDJugador, uIDProvincia);
    }
    bool ExisteArchivo(const std::string& ruta) const override { return FileExists(ruta); }

private:
    // Borrowed pointers, read once in the constructor and never refreshed: the services must
    // outlive this object, and one added to the tree later is not seen.
    const CEstadoJuego* m_pEstado = nullptr;
    const svcGestorMilitar* m_pMilitar = nullptr;
    const svcGestorJugadores* m_pJugadores = nullptr;
    const CEvaluadorReglas* m_pReglas = nullptr;
    const svcDefTropas* m_pTropas = nullptr;
    const svcDefBarcos* m_pBarcos = nullptr;
    const svcModeloCombate* m_pModelo = nullptr;
};
} // namespace

std::unique_ptr<IFuenteInfoEfectivos> CrearFuenteInfoEfectivos(const CProcTree* pTree)
{
    return std::make_unique<CFuenteInfoEfectivos>(pTree);
}
