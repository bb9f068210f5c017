// CBarcoBase: a warship of the naval battle. It owns the services that make it a ship (its battle data, wake,
// firing cones and movement), creates its graphic object and its controller, and is placed on the sea by the
// scenery. The narrator reads its side, class, rating and state.
#pragma once

#include "battle/mode/battlefield/NarratorFleet.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "naval/combat/ConoDisparo.h"
#include "naval/combat/ModeloCanyonesGrx.h"
#include "naval/physics/EstelaBarco.h"
#include "naval/physics/MovimientoBarco.h"
#include "naval/ships/DatosBarco.h"

#include <array>
#include <cstdint>

class CBarcoAI;
class CRayPicker;
class svcCombateNaval;
class svcDefBarcos;
class svcEstadoJuego;
class svcGestorBarcos;
class svcMapaNaval;
struct PickRecord;
class CPickCascoBarco;

namespace game
{
class COceanStrip;
}

class CBarcoBase : public CProc, public INarratorShip
{
public:
    static constexpr const char* kTexturaEstela = "Textures\\estela1.tga";
    static constexpr const char* kTexturaReflejo = "Textures\\Reflexion.dds";
    static constexpr const char* kSonidoMover = "S_MOVER";
    /// The wake's width factor by class: ship of the line, frigate, corvette.
    static constexpr std::array<float, 3> kAnchuraEstela = {0.8f, 0.6f, 0.4f};
    /// What the pick list's entries of ships carry as their kind.
    static constexpr uint32_t kTipoPickBarco = 1;

    explicit CBarcoBase(CProc* pParent);
    ~CBarcoBase() override;
    CBarcoBase(const CBarcoBase&) = delete;
    CBarcoBase& operator=(const CBarcoBase&) = delete;

    /// Once, with the ship's definition node. False, with a log line, when the campaign has no such ship,
    /// the definition names no "AI" the factory can make or its physics cannot drive a ship: such a ship
    /// cannot take part.
    bool Start(const CSBNode& def) override;
    void Stop() override;
    void Update() override;

    /// With bSiNoSuena nothing happens while that animation plays already.
    virtual void PlayAnimation(uint32_t uAnimacion, float fInicio, float fVelocidad, bool bSiNoSuena);
    /// Plays the animation over its whole length.
    virtual void PlayAnimationFull(uint32_t uAnimacion, float fInicio, float fVelocidad);
    /// The pace of the sail animation that plays (1 its own; anything not above 0 counts as 1).
    void SetSailAnimationSpeed(float fVelocidad);
    /// Puts the ship there (world units, heading in radians) and tells its controller it was placed.
    void Place(const TVector2& pos, float fAngulo);
    /// The controller's action number; 0 without a controller.
    uint32_t GetEstadoAI() const;
    /// Whether both firing cones are shown for good (not just after an order).
    bool GetVerConos() const { return m_bVerConos; }
    void SetVerConos(bool bVer) { m_bVerConos = bVer; }
    /// Takes the ship off the scene: out of the pick list, hidden with its effects, wake and sounds stopped.
    void Retirar();
    /// Not captured, sunk, adrift, dismasted or fled.
    bool IsOperativo() const;
    /// The ship's world matrix from its movement.
    void GetMatrizFisica(TMatrix4& out) const;

    // The narrator's view.
    uint32_t GetBando() const override;
    uint32_t GetClaseBarco() const override;
    /// The least of its hull, crew and sail fractions.
    float GetValoracion() const override;
    uint32_t GetEstado() const override { return GetEstadoAI(); }
    bool IsExcluidoNarrador() const override { return !IsOperativo(); }

    game::svcDatosBarco& GetDatos() { return m_svcDatosBarco; }
    const game::svcDatosBarco& GetDatos() const { return m_svcDatosBarco; }
    CBarcoAI* GetAI() const { return m_svcDatosBarco.m_pBarcoAI; }
    game::CGrxShip* GetGrx() const { return m_svcDatosBarco.m_pGrxBarco; }
    svcMovimientoBarco& GetMovimiento() { return m_svcMovimientoBarco; }
    const svcMovimientoBarco& GetMovimiento() const { return m_svcMovimientoBarco; }
    svcEstelaBarco& GetEstela() { return m_svcEstelaBarco; }
    svcConoDisparo& GetConos() { return m_svcConoDisparo; }
    /// The ship type's full points, before damage: what the fractions are taken of.
    const TTipoBarco& GetTipoCompleto() const { return m_tTipoCompleto; }
    bool IsStarted() const { return m_bStarted; }
    int32_t GetAnimLanzada() const { return m_animLanzada; }
    uint32_t GetSonidoID() const { return m_uSonidoID; }

private:
    void SoltarCasco();
    template <class T> struct SAttach
    {
        SAttach(CProcTree* pTree, T* pService)
        {
            if (pTree != nullptr)
                pTree->AddService<T>(pService);
        }
    };

    bool CrearGrafico(const CSBNode& def, const TVector2& pos, float fAngulo);
    bool CrearAI(const CSBNode& def);
    bool LeerFisica(const CSBNode& def);
    void LiberarGrafico();

    uint32_t m_uSonidoID = 0;
    game::svcDatosBarco m_svcDatosBarco;
    SAttach<game::svcDatosBarco> m_attachDatos{GetTree(), &m_svcDatosBarco};
    svcEstelaBarco m_svcEstelaBarco{&m_svcDatosBarco};
    SAttach<svcEstelaBarco> m_attachEstela{GetTree(), &m_svcEstelaBarco};
    CModeloCanyonesGrx m_ModeloCanyones{m_svcDatosBarco};
    svcConoDisparo m_svcConoDisparo{GetTree()};
    SAttach<svcConoDisparo> m_attachConos{GetTree(), &m_svcConoDisparo};
    svcMovimientoBarco m_svcMovimientoBarco{GetTree()};
    SAttach<svcMovimientoBarco> m_attachMovimiento{GetTree(), &m_svcMovimientoBarco};
    int32_t m_animLanzada = -1;
    bool m_bVerConos = false;

    svcGestorBarcos* m_pGestorBarcos = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcDefBarcos* m_pDefBarcos = nullptr;
    CRayPicker* m_pPicker = nullptr;
    svcCombateNaval* m_pCombate = nullptr;
    svcMapaNaval* m_pMapaNaval = nullptr;
    PickRecord* m_pPick = nullptr;
    CPickCascoBarco* m_pCasco = nullptr;
    game::COceanStrip* m_pEstela = nullptr;
    game::COceanStrip* m_pReflejo = nullptr;
    std::array<game::COceanStrip*, 2> m_apLineas{};
    TTipoBarco m_tTipoCompleto{};
    bool m_bStarted = false;
};

/// Registers "BARCO_NAVIO", "BARCO_FRAGATA" and "BARCO_CORBETA".
void RegisterBarcoCreators();
