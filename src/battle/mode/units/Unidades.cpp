// The soldier kinds: the class each fixes, the crew member's own initialisation and the composite gun's
// animations and marks on its crew.
#include "battle/mode/units/Unidades.h"

#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadState.h"
#include "core/messaging/Msg.h"
#include "platform/CrtRand.h"

#include <cstdio>

namespace
{
// The class goes into the soldier's record before the base Init runs, so the base already sees it.
// The qualified CUnidadBase::Init call bypasses virtual dispatch; a plain call would enter the
// derived Init again and recurse without end.
bool InitWithClass(CUnidadBase& soldado, int32_t clase, const CSBNode& def, const StrHandle& defName,
                   bool selectableShadows)
{
    // A second call reports success and changes nothing, so the class and definition of the first
    // call stay.
    if (soldado.IsInitialised())
        return true;
    soldado.m_svcDatosUnidad.m_ClaseTropa = clase;
    return soldado.CUnidadBase::Init(def, defName, selectableShadows);
}
} // namespace

bool CUnidadInfanteria::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    return InitWithClass(*this, kClaseInfanteria, def, defName, selectableShadows);
}

bool CUnidadCaballeria::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    return InitWithClass(*this, kClaseCaballeria, def, defName, selectableShadows);
}

bool CUnidadArtilleria::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    return InitWithClass(*this, kClaseArtilleria, def, defName, selectableShadows);
}

bool CSubUnidadArtilleria::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    // Builds the member step by step instead of calling CUnidadBase::Init. m_bInit is set only at
    // the end, so a failed call leaves the member uninitialised.
    if (m_bInit)
        return true;
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    TakeTroopSpeeds();
    datos.m_ClaseTropa = kClaseArtilleria;
    datos.m_bSubUnidad = true;
    m_def = defName;
    // The name comes from the soldier's id, padded to four digits: 7 gives Unit0007 and 12345
    // gives Unit12345. It must be set before the message queue starts, because the queue is opened
    // under that name.
    char nombre[32];
    std::snprintf(nombre, sizeof nombre, "Unit%04u", static_cast<unsigned>(datos.m_uIDUnidad));
    datos.m_Name = StrHandle(nombre);
    m_bSelectableShadows = selectableShadows;
    if (def.HasKey("GRX"))
        CreateModel(def);
    if (!CMsgQueueReceiver::Init(datos.m_Name))
        return false;
    ChangeState(kAccionParada, nullptr, StrHandle(), true);
    m_bInit = true;
    return true;
}

bool CUnidadCompuestaArtilleria::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    if (m_bInit)
        return true;
    m_svcDatosUnidad.m_ClaseTropa = kClaseArtilleria;
    return CUnidadBaseCompuesta::Init(def, defName, selectableShadows);
}

void CUnidadCompuestaArtilleria::PlayAnimation(int32_t anim, float startFraction, uint32_t playValue,
                                               bool onlyIfNotPlaying)
{
    // The gun's own model may lack the animation; the crew is still asked to play it.
    if (HasAnimation(anim))
        CUnidadBase::PlayAnimation(anim, startFraction, playValue, onlyIfNotPlaying);
    if (m_pGestorUnidades != nullptr)
        for (const uint32_t id : m_svcDatosUnidad.m_SubUnidades)
        {
            CUnidadBase* sub = m_pGestorUnidades->FindUnidad(id);
            // Tested before the draw, so a member that is skipped uses up no random number.
            if (sub == nullptr || (onlyIfNotPlaying && sub->IsAnimationPlaying(anim)))
                continue;
            // Only whether startFraction is zero matters to the crew, not its size: 0.3 and 0.9
            // both give each member a fresh fraction from 0 to 1, while 0 starts them all at the
            // beginning.
            const float inicio = startFraction != 0.0f ? static_cast<float>(platform::CrtRand()) /
                                                             static_cast<float>(platform::kCrtRandMax)
                                                       : 0.0f;
            sub->PlayAnimationDefault(anim, inicio, onlyIfNotPlaying);
        }
    // Recorded even when the gun's model has no such animation.
    m_animLanzada = anim;
}

void CUnidadCompuestaArtilleria::ClearModelMark()
{
    CUnidadBase::ClearModelMark();
    // The gun's own mark is cleared first, so it goes even when there is no manager to find the
    // crew through.
    if (m_pGestorUnidades == nullptr)
        return;
    for (const uint32_t id : m_svcDatosUnidad.m_SubUnidades)
        if (CUnidadBase* sub = m_pGestorUnidades->FindUnidad(id))
            sub->ClearModelMark();
}

#include "platform/Safeguards.h"
