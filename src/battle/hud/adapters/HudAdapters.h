// CHudAdapters: the battle screen's seams over the running battle. Built as the screen's first member, it
// attaches the adapters to the screen's node when the battle's services are found above it, so the screen's
// links and its children find them; under the unit tests' fakes it attaches nothing.
#pragma once

#include <memory>

class CHudBattlefieldAdapter;
class CHudGroupsAdapter;
class CHudMarkersAdapter;
class CHudTroopsAdapter;
class CProcTree;

class CHudAdapters final
{
public:
    CHudAdapters();
    ~CHudAdapters();
    CHudAdapters(const CHudAdapters&) = delete;
    CHudAdapters& operator=(const CHudAdapters&) = delete;

    bool HasTroops() const { return m_pTropas != nullptr; }
    bool HasGroups() const { return m_pGrupos != nullptr; }
    bool HasBattlefield() const { return m_pCampo != nullptr; }
    bool HasMarkers() const { return m_pMarcadores != nullptr; }

private:
    std::unique_ptr<CHudTroopsAdapter> m_pTropas;
    std::unique_ptr<CHudGroupsAdapter> m_pGrupos;
    std::unique_ptr<CHudBattlefieldAdapter> m_pCampo;
    std::unique_ptr<CHudMarkersAdapter> m_pMarcadores;
};
