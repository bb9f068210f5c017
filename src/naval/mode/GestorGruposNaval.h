// CGestorGruposNaval: a naval player's selection and order groups of ships. Orders go to each member ship's
// name signed "GESTORGRUPOS", only the orders a player issues, and a network order only to ships of this
// manager's side; the group queries of the order panel look at the group's first ship. The naval battle has
// no box selection.
#pragma once

#include "battle/mode/players/GestorGruposBase.h"

#include <functional>
#include <vector>

class CBarcoBase;
class CNetCommandStore;
class svcGestorBarcos;
class svcMapaNaval;

class CGestorGruposNaval final : public CGestorGruposBase
{
public:
    /// Null services are looked up in the process tree.
    explicit CGestorGruposNaval(svcGestorBarcos* pBarcos = nullptr, CNetCommandStore* pStore = nullptr);

    void Update() override;
    void SendToMember(uint32_t uID, const sMsg& msg) override;
    void BuildSelectMessage(sMsg& msg, bool bSeleccion) override;
    void BuildDeselectMessage(sMsg& msg, bool bSeleccion) override;
    void SendToGroup(const sMsg& msg, uint32_t uGroup) override;
    /// No box selection at sea: the list is emptied and nothing is found.
    bool GetUnselectedInRect(int32_t iBando, std::vector<uint32_t>& lista) const;

    /// The actions every member offers, from 0x7FE3; 0 for an empty group.
    uint32_t GetAccionesDisponibles(uint32_t uGroup) const;
    /// The first member's ammunition; -1 for an empty group.
    int32_t GetMunicion(uint32_t uGroup) const;
    bool GetAutofire(uint32_t uGroup, uint32_t uLado) const;
    /// Whether the first member shows both batteries' cones.
    bool GetConosVisibles(uint32_t uGroup) const;
    /// The first member's cone opening of that battery, 0 to 1 between its limits; 1 for an empty group.
    float GetApertura(uint32_t uGroup, uint32_t uLado) const;
    bool GetAnclado(uint32_t uGroup) const;

    /// The orders a player may give a ship: 0 to 13 (select and deselect among them) and 18 to 20. Any other
    /// number reaching the manager is skipped.
    static bool EsOrdenDeJugador(uint32_t uOrden);

    /// Hears every order the manager sends, once, before its ships get it (a group's order once for the
    /// group, a selection once for its ship): how a tool shows a player's orders.
    void SetEscucha(std::function<void(const sMsg&)> escucha) { m_Escucha = std::move(escucha); }

private:
    CBarcoBase* Primero(uint32_t uGroup) const;

    svcGestorBarcos* m_pBarcos;
    std::function<void(const sMsg&)> m_Escucha;
    bool m_bEnGrupo = false; ///< a group's order is being handed to its members, already heard
};
