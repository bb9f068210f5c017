// The services of a player's turn over a fake campaign world, shared by the turn benchmarks: the four
// production queues, started, and the military service over the sample's rules, made but not started
// (it builds its armies under a proc of the caller's).
#pragma once

#include "campaign/defs/CampaignDefs.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/military/GestorMilitar.h"
#include "support/FakeCampaignWorld.h"

#include "ReglasBench.h"

#include <memory>

struct SServiciosTurno
{
    std::unique_ptr<svcGeneradorTropas> pTropas;
    std::unique_ptr<svcGeneradorBarcos> pBarcos;
    std::unique_ptr<svcGeneradorConstrucciones> pConstrucciones;
    std::unique_ptr<svcGeneradorTecnologias> pTecnologias;
    std::unique_ptr<CEvaluadorReglas> pEvaluador;
    std::unique_ptr<svcGestorMilitar> pMilitar;

    /// The queues over the world's state, started with what it holds.
    void Colas(const CCampaignDefs& defs, CFakeCampaignWorld& world)
    {
        CEstadoJuego& estado = world.GetEstado();
        const svcGeneradorEfectivos::SServicios efectivos{&estado,       nullptr, &world, &world, nullptr,
                                                          &defs.GetDefTropas(), &defs.GetDefBarcos()};
        pTropas = std::make_unique<svcGeneradorTropas>(efectivos);
        pBarcos = std::make_unique<svcGeneradorBarcos>(efectivos);
        pConstrucciones = std::make_unique<svcGeneradorConstrucciones>(svcGeneradorConstrucciones::SServicios{
            &estado, nullptr, &world, &world, nullptr, &defs.GetDefConstrucciones()});
        pTecnologias = std::make_unique<svcGeneradorTecnologias>(svcGeneradorTecnologias::SServicios{
            &estado, &defs.GetDefTecnologias(), nullptr, &world, nullptr, nullptr, nullptr, nullptr});
        pTropas->Iniciar();
        pBarcos->Iniciar();
        pConstrucciones->Iniciar();
        pTecnologias->Iniciar(nullptr);
    }

    /// The rules of the sample and the military service over them; false when the rules do not load.
    bool Militar(const CCampaignDefs& defs, CFakeCampaignWorld& world)
    {
        CEstadoJuego& estado = world.GetEstado();
        bool bReglas = false;
        pEvaluador = bench::CrearReglas(defs, world, bReglas);
        if (!bReglas)
            return false;
        svcGestorMilitar::SServicios servicios;
        servicios.pEstado = &estado;
        servicios.pMapa = &world;
        servicios.pDefTropas = &defs.GetDefTropas();
        servicios.pDefBarcos = &defs.GetDefBarcos();
        servicios.pConverter = &defs.GetIdxDefsConverter();
        servicios.pEvaluadorReglas = pEvaluador.get();
        pMilitar = std::make_unique<svcGestorMilitar>(servicios);
        return true;
    }
};
