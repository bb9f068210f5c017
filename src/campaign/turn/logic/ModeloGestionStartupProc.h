// CModeloGestionStartupProc: the campaign mode's first proc. It loads what the campaign's screens need, owns
// the names service and the automatic combat model, builds a new campaign's initial state once, and creates
// its start procs, the campaign logic among them.
#pragma once

#include "campaign/world/players/DefsNombres.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

class CEstadoJuego;
class ICampaignEngine;
class svcDatosArranque;
class svcDefArbolTecnologias;
class svcDefJugadores;

class CModeloGestionStartupProc final : public CProc
{
public:
    explicit CModeloGestionStartupProc(CProc* pParent);
    ~CModeloGestionStartupProc() override;

    /// A failed campaign set-up or automatic combat model fails the start, creates no procs and leaves the
    /// campaign's first initialisation undone; a missing "CURSORES" only skips what depends on it.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override {}

    bool IsStarted() const { return m_bStarted; }

private:
    bool CampaignSetUp(const CSBNode& params);
    bool Relaciones(const CSBNode& params);
    void Log(const std::string& text) const;

    CEstadoJuego* m_pEstado = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcDefJugadores* m_pDefJugadores = nullptr;
    svcDefArbolTecnologias* m_pDefArbol = nullptr;
    ICampaignEngine* m_pEngine = nullptr;
    svcDefsNombres m_svcDefsNombres;
    bool m_bModeloAutomatico = false; ///< the automatic combat model was made
    StrHandle m_cursores;
    StrHandle m_uiDefs;
    bool m_bStarted = false;
};
