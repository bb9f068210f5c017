// The naval battle's logic proc and its ships' fingerprint.
#include "NavalProbe.h"

#include "FnvHash.h"
#include "ProcSearch.h"

#include "core/procs/ProcTree.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

CLogicaNavalBaseProc* FindNavalLogic(const CProcTree& tree)
{
    return FindLiveProc<CLogicaNavalBaseProc>(&tree.GetRoot());
}

SRecuentoNaval CountNavalBattle(CLogicaNavalBaseProc& logica)
{
    SRecuentoNaval recuento;
    CFnv64 hash;
    const svcGestorBarcos& barcos = logica.GetGestorBarcos();
    // Identifier 0 ends the walk.
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        CBarcoBase* pBarco = barcos.GetBarco(uID);
        if (pBarco == nullptr)
            continue;
        const game::svcDatosBarco& datos = pBarco->GetDatos();
        // FNV-1a depends on the order of its input, so two machines get equal hashes only if they
        // add the same fields in the same sequence.
        hash.Add(uID);
        hash.Add(static_cast<uint32_t>(datos.m_TipoBando));
        // A ship without a motor adds nothing for place, heading and speed, but its damage and
        // fate still count.
        if (const CMotorBarco* pMotor = pBarco->GetMovimiento().GetMotor())
        {
            hash.Add(pMotor->GetPosicion().x);
            hash.Add(pMotor->GetPosicion().y);
            hash.Add(pMotor->GetAngulo());
            hash.Add(pMotor->GetVelocidad());
        }
        hash.Add(datos.m_tBarcoCombate.m_fCasco);
        hash.Add(datos.m_tBarcoCombate.m_fVelamen);
        hash.Add(datos.m_tBarcoCombate.m_fTripulacion);
        // Sunk and captured are folded into one flag, so the hash does not tell them apart.
        const bool bFuera = datos.m_bHundido || datos.m_bCapturado;
        hash.Add(static_cast<uint32_t>(bFuera));
        // The side is checked before it indexes the two-element array. Ships of other sides are
        // hashed but not counted.
        if ((datos.m_TipoBando == 0 || datos.m_TipoBando == 1) && !bFuera)
            ++recuento.barcos[static_cast<size_t>(datos.m_TipoBando)];
    }
    recuento.uHash = hash.Get();
    return recuento;
}
