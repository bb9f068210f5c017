// What the military service's tests share: the service's links to the sample's definitions, and a proc
// tree that offers the state and makes fake group objects for the service's armies and fleets.
#pragma once

#include "campaign/world/military/GestorMilitar.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/FakeGruposMilitares.h"
#include "support/RecordingProc.h"
#include "support/SampleCampaign.h"

/// The service over the state, with the sample's troop and ship definitions and the given rules.
inline svcGestorMilitar::SServicios ServiciosMilitaresMuestra(const CSampleCampaign& sample, CEstadoJuego& estado,
                                                              CEvaluadorReglas* pReglas)
{
    svcGestorMilitar::SServicios servicios;
    servicios.pEstado = &estado;
    servicios.pDefTropas = &sample.m_Defs.GetDefTropas();
    servicios.pDefBarcos = &sample.m_Defs.GetDefBarcos();
    servicios.pConverter = &sample.m_Defs.GetIdxDefsConverter();
    servicios.pEvaluadorReglas = pReglas;
    return servicios;
}

/// A proc tree offering the state, with the fake groups registered; everything goes with it.
class CArbolMilitar final
{
public:
    explicit CArbolMilitar(CEstadoJuego& estado)
    {
        SystemRegistryInit();
        m_pTree = CProcTree::Init();
        m_pRaiz = new CRecordingProc(nullptr, "raiz");
        m_pTree->AddService<CEstadoJuego>(&estado);
        RegistrarFakeGrupos();
    }
    ~CArbolMilitar()
    {
        SFakeGrupos::Limpiar();
        m_pTree->Shutdown();
        delete m_pTree;
        CObjectFactory::ClearCreators();
        SystemRegistryShutdown();
    }
    CArbolMilitar(const CArbolMilitar&) = delete;
    CArbolMilitar& operator=(const CArbolMilitar&) = delete;

    CProcTree* m_pTree = nullptr;
    CProc* m_pRaiz = nullptr;
};
