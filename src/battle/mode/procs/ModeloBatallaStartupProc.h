// CModeloBatallaStartupProc: loads what the whole land battle mode needs before any battlefield exists
// (terrain cost tables, cursors, styles, interface definitions, texts, keys), owns the path cache, makes the
// script host anew and creates the mode's next procs beside itself.
#pragma once

#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <memory>

class CPathCacheManager;
class svcEstadoJuego;
class svcGestorModos;

class CModeloBatallaStartupProc final : public CProc
{
public:
    explicit CModeloBatallaStartupProc(CProc* pParent);
    ~CModeloBatallaStartupProc() override;

    /// False when the script host cannot be made, "CURSORES", "UI_DEFS" or "START_PROCS" is missing, the
    /// cursors, styles or interface definitions do not load, or the path cache does not start.
    bool Start(const CSBNode& params) override;
    /// Frees the path cache; the script host survives while the campaign or a naval battle still runs.
    void Stop() override;
    void Update() override {}
    void Serialize() override {}

    const StrHandle& GetCursors() const { return m_cursors; }
    const StrHandle& GetUIDefs() const { return m_UIDefs; }
    CPathCacheManager* GetPathCacheManager() const { return m_pathCacheManager.get(); }

private:
    bool LoadResources(const CSBNode& params);

    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    std::unique_ptr<CPathCacheManager> m_pathCacheManager;
    StrHandle m_cursors;
    StrHandle m_UIDefs;
};
