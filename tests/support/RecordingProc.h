// A proc that writes its updates, starts, stops and destruction to one journal, and a fixture with a tree.
#pragma once

#include "core/procs/FactoryKeys.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// Entries such as "update:A", "stop:A", "free:A", "start:A".
inline std::vector<std::string>& ProcJournal()
{
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

class CRecordingProc : public CProc
{
public:
    explicit CRecordingProc(CProc* pParent, std::string name = "?") : CProc(pParent), m_Name(std::move(name))
    {
    }
    ~CRecordingProc() override { ProcJournal().push_back("free:" + m_Name); }

    bool Start(const CSBNode& params) override
    {
        ProcJournal().push_back("start:" + m_Name);
        const auto action = m_OnStart; // a hook may clear itself or destroy the proc
        return action ? action(*this, params) : true;
    }
    void Update() override
    {
        ProcJournal().push_back("update:" + m_Name);
        if (const auto action = m_OnUpdate)
        {
            action(*this);
        }
    }
    void Stop() override
    {
        ProcJournal().push_back("stop:" + m_Name);
        if (const auto action = m_OnStop)
        {
            action(*this);
        }
    }

    std::string m_Name;
    std::function<void(CRecordingProc&)> m_OnUpdate;
    std::function<void(CRecordingProc&)> m_OnStop;
    std::function<bool(CRecordingProc&, const CSBNode&)> m_OnStart;
};

/// The procs below a node in pre-order: recording procs by their names, the others by their factory keys.
inline void CollectProcNames(const SProcNode& node, std::vector<std::string>& names)
{
    for (const SProcNode* pChild = node.FirstChild(); pChild != nullptr; pChild = pChild->NextSibling())
    {
        if (const auto* pRecording = dynamic_cast<const CRecordingProc*>(pChild->pProc))
            names.push_back(pRecording->m_Name);
        else if (pChild->pProc != nullptr)
            names.push_back(GetFactoryKey(pChild->pProc->GetFactoryIndex()));
        CollectProcNames(*pChild, names);
    }
}

/// A registry and a ready tree for each test; both are gone afterwards.
class ProcTreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProcJournal().clear();
        ASSERT_TRUE(SystemRegistryInit());
        m_pTree = CProcTree::Init();
        ASSERT_NE(m_pTree, nullptr);
    }
    void TearDown() override
    {
        if (m_pTree != nullptr)
        {
            m_pTree->Shutdown();
            delete m_pTree;
        }
        SystemRegistryShutdown();
    }

    CRecordingProc* Make(const std::string& name, CProc* pParent = nullptr)
    {
        return new CRecordingProc(pParent, name);
    }

    /// The journal's entries of one kind ("update", "stop", ...), as names.
    static std::vector<std::string> Journal(const std::string& kind)
    {
        std::vector<std::string> names;
        for (const std::string& entry : ProcJournal())
        {
            if (entry.compare(0, kind.size() + 1, kind + ":") == 0)
            {
                names.push_back(entry.substr(kind.size() + 1));
            }
        }
        return names;
    }

    /// Names of the procs in the tree, pre-order.
    std::vector<std::string> Live() const
    {
        std::vector<std::string> names;
        Collect(m_pTree->GetRoot(), names);
        return names;
    }

    CProcTree* m_pTree = nullptr;

private:
    static void Collect(const SProcNode& node, std::vector<std::string>& names)
    {
        for (const SProcNode* pChild = node.FirstChild(); pChild != nullptr; pChild = pChild->NextSibling())
        {
            const auto* pProc = dynamic_cast<const CRecordingProc*>(pChild->pProc);
            names.push_back(pProc != nullptr ? pProc->m_Name : "-");
            Collect(*pChild, names);
        }
    }
};
