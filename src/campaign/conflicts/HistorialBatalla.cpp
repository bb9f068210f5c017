// CEvaluadorConflictos: the lines of a battle's history record, from the conflict's initial data and the
// units as the battle left them.
#include "campaign/conflicts/EvaluadorConflictos.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/HistoryRecords.h"

// Builds the history lines of one finished battle, in a land form or a sea form. Each line starts
// from the conflict's initial data with its final values set equal to the initial ones, and what
// the game state now holds then overwrites those final values. Units that were destroyed or have
// left the state keep the starting experience and level but end with nothing left. Lines and
// garrison totals are added to the record, so it has to arrive empty, and the battle's losses must
// already be in the state.
void CEvaluadorConflictos::LineasHistorial(const TInfoConflicto& info, THistBatalla& hist) const
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    // Both sides' sets are tested together, so the code below need not know on which side a unit
    // fought.
    auto destruido = [&info](uint32_t uID)
    { return info.setEfecAtacantesDestruidos.Contains(uID) || info.setEfecDefensoresDestruidos.Contains(uID); };
    auto destruida = [&info](uint32_t uID)
    { return info.setAgrupAtacantesDestruidas.Contains(uID) || info.setAgrupDefensorasDestruidas.Contains(uID); };

    if (info.ubicacion == TInfoConflicto::kTierra)
    {
        auto lineas = [&](const std::vector<TInfoInicialEjercitoConflicto>& datos,
                          std::vector<TInfoMandosHistBatalla>& out)
        {
            for (const TInfoInicialEjercitoConflicto& dato : datos)
            {
                // The line is added before any check, so the record keeps one line per initial
                // entry, in the same order, even for an army that no longer exists.
                TInfoMandosHistBatalla& linea = out.emplace_back();
                linea.uIDMando = dato.infoMando.uIDMando;
                linea.hName = dato.infoMando.hName;
                linea.tipoMando = static_cast<int32_t>(dato.infoMando.tipo);
                linea.nivelInicial = linea.nivelFinal = static_cast<int32_t>(dato.infoMando.tipo);
                linea.uExperienciaInicial = linea.uExperienciaFinal = dato.infoMando.uExperiencia;
                linea.uNumBatallonesInicial = linea.uNumBatallonesFinal = dato.infoMando.uNumEfectivos;
                linea.uNumUnidadesInicial = linea.uNumUnidadesFinal = dato.infoEfectivos.uNumUnidades;
                const SEjercito* pEjercito = pEstado->GetEjercito(dato.uIDEjercito);
                // Either sign is enough: an army listed as destroyed counts as lost even if its
                // record is still there, and one without a record counts as lost even if unlisted.
                if (destruida(dato.uIDEjercito) || pEjercito == nullptr)
                {
                    linea.uNumBatallonesFinal = 0;
                    linea.uNumUnidadesFinal = 0;
                    continue;
                }
                // The commander is the one the army has now, who may differ from the initial one;
                // uIDMando in the line still names the initial one.
                if (const SBatallon* pMando = pEstado->GetBatallon(pEjercito->uIDMando))
                {
                    linea.tipoMando = linea.nivelFinal = static_cast<int32_t>(pMando->TipoTropa);
                    linea.uExperienciaFinal = pMando->uExperiencia;
                    if (pMando->TipoTropa != dato.infoMando.tipo)
                        linea.hName = pEstado->GetNombreEjercito(dato.uIDEjercito);
                }
                // Every listed battalion counts here, but one without a record adds no units:
                // battalions of 40 and 25 plus a missing one give 3 battalions and 65 units.
                linea.uNumBatallonesFinal = pEjercito->setBatallones.GetCount();
                linea.uNumUnidadesFinal = 0;
                for (uint32_t uID : pEjercito->setBatallones)
                    if (const SBatallon* pBatallon = pEstado->GetBatallon(uID))
                        linea.uNumUnidadesFinal += pBatallon->Atributos.m_uUnidades;
            }
        };
        lineas(info.datosEjercitosAtacante, hist.datosMandosAtacante);
        lineas(info.datosEjercitosDefensor, hist.datosMandosDefensor);
        TInfoBatallonesAcuartelados& guarnicion = hist.datosBatallonesAcuartelados;
        guarnicion.uNumBatallonesIniciales = info.datosBatallonesAcuartelados.uNumBatallones;
        guarnicion.uNumUnidadesIniciales = info.datosBatallonesAcuartelados.uNumUnidades;
        for (uint32_t uID : info.setEfectivosAcuartelados)
            if (!destruido(uID))
                if (const SBatallon* pBatallon = pEstado->GetBatallon(uID))
                {
                    ++guarnicion.uNumBatallonesFinales;
                    guarnicion.uNumUnidadesFinales += pBatallon->Atributos.m_uUnidades;
                }
        return;
    }
    auto lineas = [&](const std::vector<TInfoInicialBarcoConflicto>& datos, const CIdSet& capturadosPorOtro,
                      std::vector<TInfoBarcosHistBatalla>& out)
    {
        for (const TInfoInicialBarcoConflicto& dato : datos)
        {
            TInfoBarcosHistBatalla& linea = out.emplace_back();
            linea.tipoBarco = dato.tipo;
            linea.hName = dato.hName;
            linea.uExperienciaInicial = linea.uExperienciaFinal = dato.uExperiencia;
            linea.nivelInicial = linea.nivelFinal = dato.tipoTripulacion;
            linea.fPorcentajeDanos = dato.fEstado;
            const TBarco* pBarco = pEstado->GetBarco(dato.uIDBarco);
            // A ship goes down on its own or with its whole fleet, so both identifiers are tested.
            if (destruido(dato.uIDBarco) || destruida(dato.uIDFlota) || pBarco == nullptr)
            {
                linea.fPorcentajeDanos = 0.0f;
                linea.bPerdido = true;
                continue;
            }
            linea.uExperienciaFinal = pBarco->uExperiencia;
            linea.nivelFinal = pBarco->tipoTripulacion;
            // The mean of the three conditions: 0.9, 0.6 and 0.3 give 0.6.
            linea.fPorcentajeDanos = (pBarco->fCasco + pBarco->fVelamen + pBarco->fTripulacion) * 0.33333334f;
            // A captured ship still has its record, so it shows its real condition and is
            // nevertheless marked as lost.
            linea.bPerdido = capturadosPorOtro.Contains(dato.uIDBarco);
        }
    };
    // The capture sets are crossed: the attacker's ships are lost when the defender took them, and
    // the other way round.
    lineas(info.datosBarcosAtacante, hist.capturasJugDefensor.setEfecCapturados, hist.datosBarcosAtacante);
    lineas(info.datosBarcosDefensor, hist.capturasJugAtacante.setEfecCapturados, hist.datosBarcosDefensor);
}

#include "platform/Safeguards.h"
