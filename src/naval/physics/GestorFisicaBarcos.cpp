// The physics manager's list of bodies and its collision pass.
#include "naval/physics/GestorFisicaBarcos.h"

#include "naval/physics/CronoNaval.h"
#include "naval/physics/FisicaNaval.h"

#include "platform/Safeguards.h"

svcGestorFisicaBarcos::svcGestorFisicaBarcos()
{
    // The reset also clears the manager pointer, so it has to come before the registration.
    ResetFisicaNaval();
    GetFisicaNaval().m_pGestor = this;
}

svcGestorFisicaBarcos::~svcGestorFisicaBarcos()
{
    // If another manager has registered since, the shared values belong to its battle and stay
    // untouched.
    if (GetFisicaNaval().m_pGestor == this)
        ResetFisicaNaval();
}

CFisicaBarco* svcGestorFisicaBarcos::CrearCuerpo()
{
    // The list owns the bodies through pointers, so the address returned stays valid while the
    // list grows or shifts.
    CFisicaBarco* pCuerpo = m_listObjetos.emplace_back(std::make_unique<CFisicaBarco>()).get();
    pCuerpo->SetIdGestor(static_cast<int32_t>(m_listObjetos.size() - 1));
    return pCuerpo;
}

void svcGestorFisicaBarcos::EliminarCuerpo(IFisicaBarco* pCuerpo)
{
    for (size_t i = 0; i < m_listObjetos.size(); ++i)
    {
        if (m_listObjetos[i].get() != pCuerpo)
            continue;
        // A body that had already moved in this step leaves the count: else the count would pass the
        // number of bodies and the collision pass would never run again.
        const bool bContado = m_listObjetos[i]->GetEstadoPaso() != 0;
        m_listObjetos.erase(m_listObjetos.begin() + static_cast<std::ptrdiff_t>(i));
        for (size_t j = i; j < m_listObjetos.size(); ++j)
            m_listObjetos[j]->SetIdGestor(static_cast<int32_t>(j));
        if (bContado)
            --m_contadorActualizaciones;
        // The removed body may have been the only one still to move, and no later call would then
        // start the pass: with three bodies and two moved, removing the third gives 2 == 2. The
        // zero test keeps an emptied or unmoved list from running it.
        if (m_contadorActualizaciones != 0 && m_contadorActualizaciones == m_listObjetos.size())
            PasoColisiones();
        return;
    }
}

void svcGestorFisicaBarcos::Movido(IFisicaBarco* pCuerpo)
{
    const int32_t iID = pCuerpo != nullptr ? pCuerpo->GetIdGestor() : -1;
    if (iID < 0 || static_cast<size_t>(iID) >= m_listObjetos.size())
        return;
    CFisicaBarco& cuerpo = *m_listObjetos[static_cast<size_t>(iID)];
    // The index alone is not enough: the body must be the one listed there, and a second placement
    // in the same step is not counted again.
    if (&cuerpo != pCuerpo || cuerpo.GetEstadoPaso() != 0)
        return;
    ++m_contadorActualizaciones;
    cuerpo.SetEstadoPaso(1);
    if (m_contadorActualizaciones == m_listObjetos.size())
        PasoColisiones();
}

void svcGestorFisicaBarcos::PasoColisiones()
{
    const naval::CMedirParte medir(naval::EParteNaval::Colisiones);
    // All records are cleared before the first test, because a collision writes to both bodies and
    // a later clearing would lose some.
    for (const std::unique_ptr<CFisicaBarco>& pCuerpo : m_listObjetos)
    {
        pCuerpo->SetEstadoPaso(0);
        pCuerpo->LimpiarColisiones();
    }
    // Reset before the early return, so that a lone body also begins a new step.
    m_contadorActualizaciones = 0;
    const size_t n = m_listObjetos.size();
    if (n < 2)
        return;
    // Each pair is tested once, since one test answers for both bodies: three bodies give 0-1, 0-2
    // and 1-2.
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            m_listObjetos[i]->Colisionar(*m_listObjetos[j]);
}
