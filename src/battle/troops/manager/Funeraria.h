// svcFuneraria: the bodies of fallen soldiers. It bounds how many lie on the field and removes a soldier
// without a visible pop: he is faded out first and killed as a proc a fixed number of logic steps later.
#pragma once

#include <cstdint>
#include <vector>

class CProc;
class CUnidadBase;
class svcGestorUnidades;

class svcFuneraria
{
public:
    /// A body on the field.
    struct sMuerto
    {
        uint32_t m_IDUnidad = 0;
        int32_t m_TiempoPermanencia = 0; ///< as the caller gave it; nothing reads it
        int32_t m_TiempoInsertado = 0;
    };

    /// A soldier about to be removed. He is kept by identifier: the soldier may be freed by the battle
    /// before his turn comes, and a missing one is simply dropped.
    struct sCondenado
    {
        uint32_t m_IDUnidad = 0;
        uint32_t m_TicksPermanencia = 0; ///< logic steps left before the removal
    };

    /// The bodies the battle logic keeps once started.
    static constexpr uint32_t kMaxMuertosBatalla = 400;

    /// Finds the soldier manager above the owner (none without a process tree).
    explicit svcFuneraria(CProc* pOwner);
    /// With the given soldier manager (tools and tests).
    explicit svcFuneraria(svcGestorUnidades* pUnidades);
    ~svcFuneraria();
    svcFuneraria(const svcFuneraria&) = delete;
    svcFuneraria& operator=(const svcFuneraria&) = delete;

    /// Sets the maximum and publishes the service; a second call keeps the first maximum. Always true.
    bool Init(uint32_t maximum);
    /// Unpublishes the service and empties both lists.
    void Stop();
    bool IsInitialised() const { return m_bInit; }

    /// A soldier has died: kept as a body, or (at once) faded out and removed one second later.
    void AddDead(uint32_t idUnidad, bool atOnce, int32_t timeToStay);
    /// The body of that soldier goes now (faded over two seconds).
    void ForgetDead(uint32_t idUnidad);
    /// Fades the soldier out over the seconds and schedules his removal after as many logic steps.
    void Condemn(CUnidadBase& soldier, float seconds);
    /// One logic step of the removals: at most one soldier is removed.
    void Update();

    /// The service of the running battle, set between Init and Stop.
    static svcFuneraria* GetCurrent();

    uint32_t m_MaxMuertos = 0;
    std::vector<sMuerto> m_Muertos;              ///< oldest first
    std::vector<sCondenado> m_ListaDeCondenados; ///< in the order they were condemned

private:
    CUnidadBase* Find(uint32_t idUnidad) const;

    svcGestorUnidades* m_pGestorUnidades = nullptr;
    bool m_bInit = false;
};
