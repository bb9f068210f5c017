// svcCombateNaval: the naval battle's rule book. It reads the combat rules, ship types and crew types, keeps
// the battle clock and the shots in flight, and answers the rule questions of gunnery and boarding. Its
// random decisions draw from the global game generator, in the order the callers make them.
#pragma once

#include "core/math/Vector.h"
#include "naval/combat/Impactos.h"
#include "naval/combat/TiposCombate.h"

#include <array>
#include <cstdint>

class CBarcoBase;
class CProcTree;
class CRayPicker;
class CSBNode;
class svcConoDisparo;
class svcGestorBarcos;

namespace game
{
class svcDatosBarco;
}

class svcCombateNaval
{
public:
    /// Finds the pick list, the ship manager and the naval map in the tree (any may be missing).
    explicit svcCombateNaval(const CProcTree* pTree = nullptr);

    /// Once: marks the rules started and their clock at 0. True.
    bool Init();
    /// Each reads its node of the file's root and sets its flag. False, reading nothing into the tables, when
    /// a number is not finite. Ship and crew entries whose "TIPO" lies outside the table are ignored.
    bool LeerReglas(const CSBNode& raiz);
    bool LeerBarcos(const CSBNode& raiz);
    bool LeerTripulaciones(const CSBNode& raiz);
    /// Once per logic step: the shots in flight, then the clock.
    void Update();
    /// The battle's time from the clock, at the configured logic rate.
    void GetTiempo(uint32_t& uHoras, uint32_t& uMinutos, uint32_t& uSegundos) const;

    bool IsInit() const { return m_bInit; }
    uint32_t GetTickInicio() const { return m_uTickInicio; }
    bool HasReglas() const { return m_bReglas; }
    bool HasBarcos() const { return m_bBarcos; }
    bool HasTripulaciones() const { return m_bTripulaciones; }

    /// The type of a ship class 0 to 2 and of a crew experience 0 to 4; null outside the tables.
    const TTipoBarco* GetTipoBarco(int32_t iClase) const;
    const TTipoTripulacion* GetTipoTripulacion(int32_t iExperiencia) const;
    const TReglasCombateNaval& GetReglas() const { return m_TReglas; }
    /// The collision-force scale of the ship physics.
    float GetFuerzaImpactoMaxima() const { return m_TReglas.m_fFuerzaImpactoMaxima; }
    svcImpactos& GetImpactos() { return m_svcImpactos; }
    svcGestorBarcos* GetGestorBarcos() const { return m_pGestorBarcos; }

    // Rules. A ship's long range and current points are those of its own combat copies.
    /// The first band whose bound holds x (inclusive), or BANDA_NINGUNA; with bRelativa x is a fraction of
    /// the long range.
    int32_t BandaDistancia(float x, const game::svcDatosBarco& barco, bool bRelativa) const;
    /// The hit chance at that distance, clamped to the rules' bounds; 0 beyond long range.
    float ProbabilidadImpacto(float fDistancia, const CBarcoBase& tirador) const;
    float ProbabilidadImpacto(float fDistancia, const game::svcDatosBarco& tirador, float fFraccionVelocidad) const;
    /// How far a miss strays as a signed fraction of the shot: negative short, positive long. May draw once.
    float Dispersion(float t, float fExceso, const game::svcDatosBarco& tirador) const;
    /// A shot's damage; one draw within long range, none beyond it or for an unknown ammunition (0).
    float DanyoDisparo(float fDistancia, const game::svcDatosBarco& tirador, int32_t iMunicion) const;
    /// One boarding exchange's damage; one draw.
    float DanyoAbordaje(const game::svcDatosBarco& atacante) const;
    /// The guns a round-shot hit at that point (ship's frame) destroys, counted off the ship's guns.
    void PerderCanyones(game::svcDatosBarco& barco, svcConoDisparo& conos, const TVector3& punto) const;
    void PerderCanyones(CBarcoBase& barco, const TVector3& punto) const;
    /// The shot segment (origin and vector, ship's frame) traced through the ships but the shooter: the
    /// fraction of the segment at the first hull met (1 and ship 0 for none), or with bMedio the middle of
    /// that ship's entry and exit.
    float TrazarDisparo(const CBarcoBase& tirador, const std::array<TVector3, 2>& segmento, bool bMedio,
                        uint32_t& uBarco) const;
    /// max(least factor, current hull over the type's hull); 0 for a type without hull.
    float FactorCasco(const game::svcDatosBarco& barco) const;

    std::array<TTipoBarco, 3> m_TTiposDeBarcos{};
    std::array<TTipoTripulacion, 5> m_TTiposDeTripulacion{};
    /// Handed by the controller's orders to the ships' behaviours; no rule here reads it.
    float m_fDificultad = 0.5f;

private:
    TReglasCombateNaval m_TReglas;
    uint32_t m_uTickInicio = 0;
    svcImpactos m_svcImpactos;
    bool m_bInit = false;
    bool m_bReglas = false;
    bool m_bTripulaciones = false;
    bool m_bBarcos = false;
    CRayPicker* m_pPicker = nullptr;
    svcGestorBarcos* m_pGestorBarcos = nullptr;
};
