// game::UICFactory: a group of child controls created from a definition list or file, kept in creation
// order and acted on as a whole or by id.
#pragma once

#include <cstdint>
#include <vector>

class CProc;
class CProcTree;
class CSBNode;
class CUIC;
class StrHandle;

namespace game
{
class UICFactory
{
public:
    /// The children report to `pParent` (may be null: to nobody) and hang under `pRNParent`.
    bool Init(CUIC* pParent, CProc* pRNParent);
    /// One object as receiver and proc parent; initialised only when it is not null.
    bool Init(CUIC* pParent);
    /// Creates the list's entries in order; an entry without "TIPO", with "ID" 0, of a key that makes no
    /// control, or whose Start fails is left out.
    void CreateControls(const CSBNode& list);
    /// The entries of the file's root list; nothing when the file cannot be loaded.
    bool CreateFromFile(const StrHandle& hFile);
    CUIC* GetControl(uint32_t uId) const;
    CUIC* GetControlAt(uint32_t uIndex) const;
    uint32_t GetCount() const;
    void SetActive(bool bActive);
    void SetRunning(bool bRunning);
    void SetControlActive(uint32_t uId, bool bActive);
    void SetControlRunning(uint32_t uId, bool bRunning);
    void SetPosition(int32_t iX, int32_t iY);
    void SetPriority(int32_t iPriority);
    void SetLayer(int32_t iLayer);
    void KillAll();
    /// Only when initialised: kills the controls first when asked, then forgets everything.
    void Reset(bool bKill);
    bool IsInit() const { return m_bInitd; }

private:
    bool m_bInitd = false;
    CUIC* m_pParent = nullptr;
    CProc* m_pRNParent = nullptr;
    struct SEntry
    {
        CUIC* pControl;
        uint32_t uSerial;
    };
    /// Forgets the controls the tree has freed meanwhile.
    void Prune() const;

    CProcTree* m_pTree = nullptr; ///< outlives every control
    mutable std::vector<SEntry> m_vControls;
};
} // namespace game
