// The battle's soldier register: creates soldiers (and a composite's sub-soldiers) from their definitions
// for their battalions, numbers them and finds them by identifier.
#pragma once

#include "core/containers/PoolList.h"
#include "core/sb/SBNode.h"

#include <cstdint>
#include <vector>

class CProc;
class CUnidadBase;
class StrHandle;

namespace game
{
class CMotor;
}

class svcGestorUnidades
{
public:
    /// The soldiers' identifier base; what lies above it is a soldier's running number.
    static constexpr uint32_t kIdBase = 0x55000000u;

    struct NODO_UNIDAD
    {
        uint32_t m_uIDUnidad;
        CUnidadBase* m_pUnidad; ///< owned by its proc node
    };

    svcGestorUnidades() = default;
    svcGestorUnidades(const svcGestorUnidades&) = delete;
    svcGestorUnidades& operator=(const svcGestorUnidades&) = delete;
    ~svcGestorUnidades();

    /// False when already initialised.
    bool Init();
    void Shutdown();
    bool IsInitialised() const { return m_bInit; }

    /// Creates one soldier; answers his definition node (empty when there is none). A soldier whose Init
    /// fails is freed and gives no identifier.
    CSBNode CreateUnit(const CSBNode& definitions, const StrHandle& defName, CProc* pParent,
                       uint32_t uIDTropa, uint32_t* pOutId, CUnidadBase** ppOutUnit, bool selectableShadows);
    /// A soldier and, for a composite, its sub-soldiers; 0 when nothing was created.
    uint32_t CreateUnitFromDef(const CSBNode& definitions, const StrHandle& defName, uint32_t uIDTropa,
                               CProc* pParent, bool selectableShadows);
    CUnidadBase* FindUnidad(uint32_t uIDUnidad) const { return Vista().FindUnidad(uIDUnidad); }
    void RemoveUnit(uint32_t uIDUnidad);

    /// Creation order; 0 when empty or at the end.
    uint32_t GetFirstUnidadId() const;
    uint32_t GetNextUnidadId(uint32_t uIDUnidad) const;
    uint32_t GetUnidadCount() const { return m_listaUnidades.GetCount(); }

    /// The manager of the running battle, set while one is initialised.
    static svcGestorUnidades* GetCurrent();
    /// A composite's "NUM_UNIDADES": negative or implausibly large counts give no sub-soldiers.
    static int32_t ClampSubUnidades(int32_t n);

private:
    /// Running numbers above this would reach into the base's bits.
    static constexpr uint32_t kMaxNumero = 0x00FFFFFFu;

    struct SEntrada
    {
        CUnidadBase* m_pUnidad; ///< null once removed (and for number 0)
        CPoolList<NODO_UNIDAD>::SNode* m_pNodo;
    };

public:
    /// The table FindUnidad reads, held for a run of lookups (kept in registers, not read again after each
    /// store the caller makes): valid until a soldier is created or removed.
    class CVista
    {
    public:
        CUnidadBase* FindUnidad(uint32_t uIDUnidad) const
        {
            // Identifiers are handed out in sequence: the running number indexes the table directly.
            const uint32_t numero = uIDUnidad - kIdBase;
            return numero < m_uCuantas ? m_pEntradas[numero].m_pUnidad : nullptr;
        }

    private:
        friend class svcGestorUnidades;
        CVista(const SEntrada* entradas, size_t cuantas) : m_pEntradas(entradas), m_uCuantas(cuantas) {}
        const SEntrada* m_pEntradas;
        size_t m_uCuantas;
    };
    CVista Vista() const { return {m_porNumero.data(), m_porNumero.size()}; }

private:
    void Clear();
    SEntrada* FindEntrada(uint32_t uIDUnidad);
    static void DestroyUnit(CUnidadBase* unidad);

    CPoolList<NODO_UNIDAD> m_listaUnidades;
    std::vector<SEntrada> m_porNumero; ///< by running number, so a lookup reads one entry
    uint32_t m_idCounter = 1;
    bool m_bInit = false;
};

/// Frees a proc the factory built that could not be made ready, with whatever it built below it.
void FreeBuiltProc(CProc* proc);

/// Engine kinds of the creator below.
inline constexpr uint32_t kMotorKindUnidad = 0;
inline constexpr uint32_t kMotorKindTropa = 1;
inline constexpr uint32_t kMotorKindCriatura = 2;

/// Builds one movement engine of a kind; null when it cannot.
using FMotorCreator = game::CMotor* (*)();
/// The engines are built by the movement library, which registers its creators here at start-up.
void SetMotorCreator(uint32_t kind, FMotorCreator creator);
/// A new engine of the kind (0 soldier, 1 battalion, 2 creature); null for another kind or one whose
/// creator is not registered.
game::CMotor* CreateMotorByKind(uint32_t kind);
