// svcGestorFisicaBarcos: the collision bodies of all ships of a naval battle and their pairwise collision
// pass, run once every body has been placed in the step. Its construction makes it the manager every body
// reports to and starts the battle's shared physics afresh; its destruction clears them.
#pragma once

#include "naval/physics/FisicaBarco.h"

#include <cstdint>
#include <memory>
#include <vector>

class IGestorFisicaBarcos
{
public:
    virtual ~IGestorFisicaBarcos() = default;
    /// A body was placed for this step.
    virtual void Movido(IFisicaBarco* pCuerpo) = 0;
    virtual void InvalidarVelocidadMaxima() = 0;
    virtual void InvalidarMasaMaxima() = 0;
};

class svcGestorFisicaBarcos final : public IGestorFisicaBarcos
{
public:
    svcGestorFisicaBarcos();
    ~svcGestorFisicaBarcos() override;
    svcGestorFisicaBarcos(const svcGestorFisicaBarcos&) = delete;
    svcGestorFisicaBarcos& operator=(const svcGestorFisicaBarcos&) = delete;

    /// A new body at the end of the list, numbered by its index.
    CFisicaBarco* CrearCuerpo();
    /// Deletes a listed body; the later ones move down and are renumbered. When every body left has moved in
    /// this step, the collision pass runs.
    void EliminarCuerpo(IFisicaBarco* pCuerpo);
    void Movido(IFisicaBarco* pCuerpo) override;
    void InvalidarVelocidadMaxima() override { m_bValidezVelocidadMaxima = false; }
    void InvalidarMasaMaxima() override { m_bValidezMasaMaxima = false; }

    uint32_t GetNumCuerpos() const { return static_cast<uint32_t>(m_listObjetos.size()); }
    CFisicaBarco* GetCuerpo(uint32_t i) const
    {
        return i < m_listObjetos.size() ? m_listObjetos[i].get() : nullptr;
    }
    uint32_t GetContadorActualizaciones() const { return m_contadorActualizaciones; }

private:
    void PasoColisiones();

    std::vector<std::unique_ptr<CFisicaBarco>> m_listObjetos;
    // The largest speed and mass are kept up to date for readers to come; nothing reads them yet.
    bool m_bValidezVelocidadMaxima = false;
    bool m_bValidezMasaMaxima = false;
    uint32_t m_contadorActualizaciones = 0;
    [[maybe_unused]] float m_vel_max = 0.0f;
    [[maybe_unused]] float m_masa_max = 0.0f;
};
