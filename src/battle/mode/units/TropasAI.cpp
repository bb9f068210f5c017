// The troop AI kinds: the deployment formation of each, and the artillery's orders, messages and balls.
#include "battle/mode/units/TropasAI.h"

#include "battle/mode/scenario/BalaCanon.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "battle/troops/states/TropaStateParams.h"
#include "core/math/Vector.h"
#include "core/messaging/Msg.h"

#include <algorithm>

// Chooses each troop kind's deployment formation and turns artillery orders into ranged attacks.
// Attacks on a battalion, a ground point or a building module all fill an sDatosAtaqueArtilleria
// and pass it to ChangeState with the same firing state. The point and module versions then look
// at the resulting state to report whether the attack took hold. HandleMessage sorts incoming
// messages between these attacks and the base AI, and marks those sent by the group manager
// through a flag that AttackRanged reads.
void CTropaAIInfanteria::DeploymentHook()
{
    InitialDeploy(kFormacionColumna);
}

void CTropaAICaballeria::DeploymentHook()
{
    InitialDeploy(kFormacionColumna);
}

CTropaAIArtilleria::~CTropaAIArtilleria()
{
    // The balls belong to the process tree; only the references go.
    m_ListaBalas.clear();
}

void CTropaAIArtilleria::DeploymentHook()
{
    InitialDeploy(kFormacionLinea1);
}

void CTropaAIArtilleria::HandleMessage(const sMsg& msg)
{
    game::svcDatosTropa& datos = Datos();
    // The id test keeps a message with sender id 0 from matching a group manager name that is also
    // 0.
    if (msg.m_Sender.Id() != 0 && msg.m_Sender == datos.m_NombreGestorGrupos)
        datos.m_bSiguienteOrdenUsuario = true;
    switch (msg.m_uMsg)
    {
    case kMsgAtacarTropa:
        // Has to precede the base handler, which then takes the target. This path returns early,
        // so the flag set above is not cleared here.
        ArtilleryOpenFire();
        CTropaAI::HandleMessage(msg);
        return;
    case kMsgAtacarPunto:
    {
        // The two parameters carry the ground coordinates as floats. The second is the world z,
        // which is why punto.y goes into the third component below.
        const TVector2 punto{MsgParamToFloat(msg.m_P1), MsgParamToFloat(msg.m_P2)};
        const CTropaBase* tropa = GetTropa();
        const float altura =
            tropa != nullptr ? GetGroundHeightAt(tropa->GetGround(), tropa->GetNavMap(), punto) : 0.0f;
        // The order is recorded only once the guns are really in the firing state for a point, so
        // a refused attack leaves no user order behind.
        if (BombardPosition({punto.x, altura, punto.y}))
            RecordUserOrder(msg, kTropaAtacandoADistancia);
        break;
    }
    case kMsgAtacarEdificio:
        break;
    case kMsgEnemigoEnRango:
        // The firing state has already let the message through when it reaches here.
        if (GetCurrentAction() == kTropaAtacandoADistancia)
        {
            CTropaAI::HandleMessage(msg);
            return;
        }
        break;
    default:
        CTropaAI::HandleMessage(msg);
        return;
    }
    // Reached only by the cases that break: point and building orders, and an enemy in range while
    // the guns are not attacking.
    datos.m_bSiguienteOrdenUsuario = false;
}

namespace
{
/// The firing state when the guns attack an objective of that kind.
bool Attacking(const CTropaAI& ai, int32_t kind)
{
    // The cast yields null for any other state, so a refused change reads as false. Checking the
    // objective kind as well stops an attack on a battalion from passing for one on a point.
    const auto* estado = dynamic_cast<const TropaState_Art_AtacandoADistancia*>(ai.GetState());
    return estado != nullptr && estado->m_TipoDeObjetivo == kind;
}
} // namespace

void CTropaAIArtilleria::AttackRanged(uint32_t troop)
{
    game::svcDatosTropa& datos = Datos();
    StrHandle aviso;
    // BeginAutomatism runs on every call; the flag matters only when it answers false, and the
    // group manager's name then becomes the one handed to ChangeState.
    if (!BeginAutomatism(kTropaAtacandoADistancia, aviso) && datos.m_bSiguienteOrdenUsuario)
        aviso = datos.m_NombreGestorGrupos;
    sDatosAtaqueArtilleria orden;
    orden.m_Modo = TropaState_Art_AtacandoADistancia::kObjetivoTropa;
    orden.m_TropaID = troop;
    ChangeState(kTropaAtacandoADistancia, &orden, aviso, true);
}

bool CTropaAIArtilleria::BombardPosition(const TVector3& point)
{
    sDatosAtaqueArtilleria orden;
    orden.m_Modo = TropaState_Art_AtacandoADistancia::kObjetivoPunto;
    orden.m_Punto[0] = point.x;
    orden.m_Punto[1] = point.y;
    orden.m_Punto[2] = point.z;
    ChangeState(kTropaAtacandoADistancia, &orden, StrHandle(), true);
    return Attacking(*this, TropaState_Art_AtacandoADistancia::kObjetivoPunto);
}

bool CTropaAIArtilleria::BombardModule(int32_t building, int32_t module, const TVector3& point)
{
    sDatosAtaqueArtilleria orden;
    orden.m_Modo = TropaState_Art_AtacandoADistancia::kObjetivoModulo;
    orden.m_idEdificio = building;
    orden.m_idModulo = module;
    // The aim point goes into m_PuntoModulo, not the m_Punto used for ground targets, so the mode
    // and the fields filled must agree.
    orden.m_PuntoModulo[0] = point.x;
    orden.m_PuntoModulo[1] = point.y;
    orden.m_PuntoModulo[2] = point.z;
    ChangeState(kTropaAtacandoADistancia, &orden, StrHandle(), true);
    return Attacking(*this, TropaState_Art_AtacandoADistancia::kObjetivoModulo);
}

void CTropaAIArtilleria::AddBala(CBalaCanon* pBala)
{
    // The list only refers to the balls and does not check for duplicates.
    if (pBala != nullptr)
        m_ListaBalas.push_back(pBala);
}

void CTropaAIArtilleria::RemoveBala(CBalaCanon* pBala)
{
    // The ball is touched only after its pointer is found in the list, so an unknown one is never
    // dereferenced.
    const auto it = std::find(m_ListaBalas.begin(), m_ListaBalas.end(), pBala);
    if (it == m_ListaBalas.end())
        return;
    pBala->Kill();
    m_ListaBalas.erase(it);
}

#include "platform/Safeguards.h"
