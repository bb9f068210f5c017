// The naval group manager: orders to ships by name, and the group queries of the order panel.
#include "naval/mode/GestorGruposNaval.h"

#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "naval/ai/DatosAIBarco.h"
#include "naval/mode/NavalOrderCheck.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Passes a naval player's orders on to the ships and answers the order panel's questions about a
// group. SendToGroup lets the listener hear an order and then hands it, member by member, to
// SendToMember, which drops what a player may not order, signs a copy and sends it to the ship's
// name. The two share m_bEnGrupo, so that the listener does not hear a group's order again for
// each ship. The ship manager comes from the constructor's caller or else from the process tree;
// without one no ship gets an order.
svcGestorBarcos* BuscarBarcos()
{
    auto* pTree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (pTree == nullptr)
        return nullptr;
    svcGestorBarcos* pBarcos = pTree->FindService<svcGestorBarcos>();
    // Gives back the registry entry taken above; the early return skips this because nothing was
    // obtained there.
    SystemRegistryRelease(kSystemRegistryCode);
    return pBarcos;
}
} // namespace

// Two ranges pass, their ends included; a number between kOrdenCapturar and kOrdenAtacar is
// refused, as is one above kOrdenProteger.
bool CGestorGruposNaval::EsOrdenDeJugador(uint32_t uOrden)
{
    return uOrden <= CBarcoAI::kOrdenCapturar ||
           (uOrden >= CBarcoAI::kOrdenAtacar && uOrden <= CBarcoAI::kOrdenProteger);
}

CGestorGruposNaval::CGestorGruposNaval(svcGestorBarcos* pBarcos, CNetCommandStore* pStore)
    : CGestorGruposBase(pStore), m_pBarcos(pBarcos != nullptr ? pBarcos : BuscarBarcos())
{
}

void CGestorGruposNaval::Update()
{
    UpdateBase();
}

// Both ways to a ship end here, a single selection and each member of a group. The listener is
// told before the ship and the order are checked, so it also hears an order that is then skipped.
void CGestorGruposNaval::SendToMember(uint32_t uID, const sMsg& msg)
{
    // A selection goes to its one ship without passing a group: it is heard here.
    if (m_Escucha && !m_bEnGrupo)
        m_Escucha(msg);
    const CBarcoBase* pBarco = m_pBarcos != nullptr ? m_pBarcos->GetBarco(uID) : nullptr;
    if (pBarco == nullptr)
        return;
    // Impacts and damage copies come from the battle itself; a player never sends them.
    if (!EsOrdenDeJugador(msg.m_uMsg))
    {
        platform::LogLine("naval groups: order " + std::to_string(msg.m_uMsg) +
                          " is not a player's, skipped");
        return;
    }
    // The message is const and the same one goes on to the group's other members, so the signature
    // is put on a copy.
    sMsg firmado = msg;
    firmado.m_Sender = m_Name;
    SendMsg(pBarco->GetDatos().m_Nombre, &firmado);
}

void CGestorGruposNaval::BuildSelectMessage(sMsg& msg, bool bSeleccion)
{
    msg = sMsg::Make(CBarcoAI::kOrdenSeleccionar, bSeleccion ? 1 : 0);
}

void CGestorGruposNaval::BuildDeselectMessage(sMsg& msg, bool bSeleccion)
{
    msg = sMsg::Make(CBarcoAI::kOrdenDeseleccionar, bSeleccion ? 1 : 0);
}

void CGestorGruposNaval::SendToGroup(const sMsg& msg, uint32_t uGroup)
{
    if (m_Escucha)
        m_Escucha(msg);
    // A copy: an order may change the group it is sent to.
    const std::vector<uint32_t> miembros = GetGroup(uGroup);
    m_bEnGrupo = true;
    for (const uint32_t uID : miembros)
    {
        // A network order names its ships itself: only its own side's may obey it.
        const CBarcoBase* pBarco = m_pBarcos != nullptr ? m_pBarcos->GetBarco(uID) : nullptr;
        // Only the network group is filtered by side. An ID without a ship is refused here too,
        // and one bad ID skips that ship alone, not the rest of the order.
        if (uGroup == kGrupoRed &&
            (pBarco == nullptr || BandoDeBarco(*pBarco) != static_cast<int32_t>(GetPlayerID())))
        {
            platform::LogLine("naval groups: a network order for ship " + std::to_string(uID) +
                              ", not of side " + std::to_string(GetPlayerID()) + ", skipped");
            continue;
        }
        SendToMember(uID, msg);
    }
    // Left set, this flag would keep later single selections from the listener.
    m_bEnGrupo = false;
}

bool CGestorGruposNaval::GetUnselectedInRect(int32_t /*iBando*/, std::vector<uint32_t>& lista) const
{
    lista.clear();
    return false;
}

// Null for an empty group, for a missing manager or when the manager does not know the first
// member; each caller has to test for it.
CBarcoBase* CGestorGruposNaval::Primero(uint32_t uGroup) const
{
    const std::vector<uint32_t>& miembros = GetGroup(uGroup);
    return m_pBarcos != nullptr && !miembros.empty() ? m_pBarcos->GetBarco(miembros.front()) : nullptr;
}

uint32_t CGestorGruposNaval::GetAccionesDisponibles(uint32_t uGroup) const
{
    const std::vector<uint32_t>& miembros = GetGroup(uGroup);
    if (miembros.empty() || m_pBarcos == nullptr)
        return 0;
    // Starts from the full set and strikes out whatever a member lacks: members offering 0x0003
    // and 0x0022 leave 0x0002. An ID without a ship strikes out nothing, so a group of such IDs
    // alone gets the full set.
    uint32_t uAcciones = game::svcDatosBarco::kAccionesIniciales;
    for (const uint32_t uID : miembros)
        if (const CBarcoBase* pBarco = m_pBarcos->GetBarco(uID))
            uAcciones &= pBarco->GetDatos().m_FlagsAccionesDisponibles;
    return uAcciones;
}

int32_t CGestorGruposNaval::GetMunicion(uint32_t uGroup) const
{
    const CBarcoBase* pBarco = Primero(uGroup);
    return pBarco != nullptr ? pBarco->GetDatos().m_TipoMunicion : -1;
}

bool CGestorGruposNaval::GetAutofire(uint32_t uGroup, uint32_t uLado) const
{
    const CBarcoBase* pBarco = Primero(uGroup);
    // The battery number has to be tested before it indexes m_bAutofire; a number past 1 answers
    // false.
    return pBarco != nullptr && pBarco->GetAI() != nullptr && uLado < 2 &&
           pBarco->GetAI()->GetDatosAI().m_bAutofire[uLado];
}

bool CGestorGruposNaval::GetConosVisibles(uint32_t uGroup) const
{
    const CBarcoBase* pBarco = Primero(uGroup);
    return pBarco != nullptr && pBarco->GetVerConos();
}

float CGestorGruposNaval::GetApertura(uint32_t uGroup, uint32_t uLado) const
{
    CBarcoBase* pBarco = Primero(uGroup);
    return pBarco != nullptr ? pBarco->GetConos().GetApertura(uLado) : 1.0f;
}

bool CGestorGruposNaval::GetAnclado(uint32_t uGroup) const
{
    const CBarcoBase* pBarco = Primero(uGroup);
    // The anchor's state belongs to the motor, so a ship without one counts as not anchored.
    const CMotorBarco* pMotor = pBarco != nullptr ? pBarco->GetMovimiento().GetMotor() : nullptr;
    return pMotor != nullptr && pMotor->IsAnclado();
}
