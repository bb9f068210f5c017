// CDispararSalva: a ship's salvo planner. A broadside's shots are spread over the salvo's duration; each,
// when its step comes, is traced, rolled for hit, stray and damage and handed to the shots in flight, the
// last of every group of cannons shown and heard.
#pragma once

#include <cstdint>
#include <list>

class svcConoDisparo;

class CDispararSalva
{
public:
    struct TCanyonesPorDisparar
    {
        int32_t m_IdCanyon = 0;
        uint32_t m_uTick = 0;
        bool m_bPintar = false;
        int32_t m_eMunicion = 0;
        int32_t m_eLado = 0;
    };

    explicit CDispararSalva(svcConoDisparo& conos) : m_Conos(conos) {}

    /// False while the battery reloads (or the ship has no controller); otherwise plans a salvo with the
    /// ship's current ammunition.
    bool Disparar(uint32_t uLado);
    /// One pending shot per active cannon of the side; an unknown ammunition plans nothing.
    void PlanearSalva(uint32_t uLado, int32_t iMunicion);
    /// Once per step: the shots whose step has come are fired, in planning order.
    void Update();

    const std::list<TCanyonesPorDisparar>& GetPendientes() const { return m_lCanyonesPorDisparar; }
    uint32_t GetTickCount() const { return m_uTickCount; }

private:
    void Fuego(const TCanyonesPorDisparar& disparo);

    std::list<TCanyonesPorDisparar> m_lCanyonesPorDisparar;
    uint32_t m_uTickCount = 0;
    svcConoDisparo& m_Conos;
};
