// The two text tables and the lookup of localised texts.
#include "core/text/TextTables.h"

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "core/sb/SBNode.h"
#include "core/text/LanguageFolders.h"
#include "core/text/TextEntryFiles.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace
{
/// A map from key to text; it owns one reference to each key and each text.
class CTextTable
{
public:
    bool Init()
    {
        // The two results are combined only afterwards, so both containers are initialised even
        // when the first fails; TextTableInit then destroys both tables whole.
        const bool bTrie = m_index.Init();
        const bool bList = m_entries.Init(16, 16);
        return bTrie && bList;
    }

    void Clear()
    {
        for (auto* pNode = m_entries.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        {
            // The ids live in the node, so the key leaves the trie while its id is still held,
            // then both references are given back, and only then does the list drop its nodes.
            m_index.Remove(pNode->m_data.hKey);
            StrHandleRelease(pNode->m_data.hKey);
            StrHandleRelease(pNode->m_data.hText);
        }
        m_entries.Clear();
    }

    void Destroy()
    {
        // The entries go first: Clear walks the list and removes each key from the trie, so it
        // needs both containers still alive.
        Clear();
        m_index.Destroy();
        m_entries.Destroy();
    }

    /// A key already held keeps its text.
    void Add(StrHandle key, StrHandle text)
    {
        // The first text added under a key wins, so the order in which files are loaded decides
        // between duplicates.
        if (!m_index.IsActive() || m_index.Find(key.Id()) != nullptr)
            return;
        // The node is made before the trie entry because the trie stores the address of the node's
        // data. If the insertion fails, the node is given back, so that the list and the trie hold
        // the same keys.
        auto* pNode = m_entries.PushBack();
        if (pNode == nullptr)
            return;
        if (!m_index.Insert(key.Id(), &pNode->m_data, false))
        {
            m_entries.Release(pNode);
            return;
        }
        // Only now, with both steps done, do the references pass from the handles to the entry;
        // Clear releases them.
        pNode->m_data.hKey = key.Detach();
        pNode->m_data.hText = text.Detach();
    }

    /// The text held under the key, or 0.
    StrHandleId Find(StrHandleId key) const
    {
        // The trie holds untyped pointers, and Add puts nothing but SEntry addresses into it. The
        // id returned is still owned by the table, so a caller that keeps it must take its own
        // reference, as GetLocalizedText does with Share.
        const auto* pEntry = static_cast<const SEntry*>(m_index.Find(key));
        return pEntry != nullptr ? pEntry->hText : 0;
    }

private:
    struct SEntry
    {
        StrHandleId hKey;
        StrHandleId hText; ///< narrow or wide, as the file held it
    };

    CIdTrie m_index;
    CPoolList<SEntry> m_entries;
};

CTextTable g_mainTable;
CTextTable g_secondaryTable;
int32_t g_iLanguage = kDefaultLanguage;
bool g_bReady = false;

CTextTable& TableOf(bool bSecondary)
{
    return bSecondary ? g_secondaryTable : g_mainTable;
}

StrHandleId FindInBoth(StrHandleId key)
{
    // The main table comes first, so a mode's secondary text cannot replace a main text with the
    // same key.
    const StrHandleId text = g_mainTable.Find(key);
    return text != 0 ? text : g_secondaryTable.Find(key);
}
} // namespace

bool TextTableInit(int32_t language, const char* listFile)
{
    if (g_bReady)
        return false;
    const bool bMain = g_mainTable.Init();
    const bool bSecondary = g_secondaryTable.Init();
    if (!bMain || !bSecondary)
    {
        g_mainTable.Destroy();
        g_secondaryTable.Destroy();
        return false;
    }
    // A language without folders would make the text files be looked for outside the text folders.
    g_iLanguage = ValidLanguageOrDefault(language);
    // This must be set before the list is loaded, because TextTableLoadFile refuses to work while
    // the tables are not ready.
    g_bReady = true;

    CSBNode list;
    if (listFile != nullptr && list.LoadFile(StrHandle(listFile)))
        TextTableLoadFileList(list, false);
    return true;
}

bool TextTableLoadFileList(const CSBNode& list, bool bSecondary)
{
    bool bAll = true;
    const uint32_t count = list.GetCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const char* name = ListedFileName(list.GetChildAt(i));
        // A file that fails does not stop the ones after it; a child without a file name is
        // skipped and does not count as a failure.
        if (name != nullptr && !TextTableLoadFile(name, bSecondary))
            bAll = false;
    }
    return bAll;
}

bool TextTableLoadFile(const char* name, bool bSecondary)
{
    if (!g_bReady || name == nullptr)
        return false;
    // The name is joined to the folder with no separator added, so the folder text has to bring
    // its own.
    const std::string path = std::string(GetTextFolder(g_iLanguage)) + name;
    CSBNode root;
    // A file that does not parse whole adds nothing.
    return root.LoadFile(StrHandle(std::string_view(path))) && TextTableLoadEntries(root, bSecondary);
}

bool TextTableLoadEntries(const CSBNode& node, bool bSecondary)
{
    const CSBNode entries = node.GetChild("ENTRADAS");
    if (!g_bReady || entries.IsEmpty())
        return false;
    CTextTable& table = TableOf(bSecondary);
    const uint32_t count = entries.GetCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        StrHandle key;
        StrHandle text;
        // An entry that gives no pair is skipped, and the call still returns true.
        if (ReadEntryPair(entries.GetChildAt(i), key, text))
            table.Add(std::move(key), std::move(text));
    }
    return true;
}

StrHandle GetLocalizedText(StrHandle key)
{
    if (!g_bReady || !key)
        return key;
    StrHandleId text = FindInBoth(key.Id());
    if (text == 0 && StrHandleIsWide(key.Id()))
    {
        // Table keys are always narrow.
        const StrHandle narrow(std::string_view(StrHandleGetString(key.Id())));
        text = FindInBoth(narrow.Id());
    }
    return text != 0 ? StrHandle::Share(text) : key;
}

StrHandle LocalizeNameParts(StrHandle name)
{
    if (!g_bReady || !name || StrHandleIsWide(name.Id()))
        return name;
    const std::string_view text = name.Text();
    std::string result;
    bool bChanged = false;
    // Each round handles one word and ends just past the space after it. Two spaces in a row give
    // an empty word between them, so the spacing of the name survives.
    for (size_t i = 0; i <= text.size();)
    {
        const size_t uEnd = std::min(text.find(' ', i), text.size());
        // A key may stand in brackets or before a comma: "Corvette 1 (PAIS_AUSTRIA)".
        const std::string_view word = text.substr(i, uEnd - i);
        // For "(PAIS_AUSTRIA)" uFirst is 1 and uLast is 12, so the key is the 12 characters
        // between the brackets. A word of punctuation alone, such as "(", has uLast 0 below uFirst
        // 1 and gives an empty key, which is not looked up.
        const size_t uFirst = std::min(word.find_first_not_of("([\"'"), word.size());
        const size_t uLast = word.find_last_not_of(")]\"',.;:");
        const std::string key(uLast == std::string_view::npos || uLast < uFirst
                                  ? std::string_view()
                                  : word.substr(uFirst, uLast + 1 - uFirst));
        StrHandleId found = key.empty() ? 0 : FindInBoth(StrHandle(key).Id());
        if (found != 0 && StrHandleIsWide(found))
            found = 0; // a wide text is not joined into a narrow name
        bChanged = bChanged || found != 0;
        // Only the key is replaced; the punctuation cut off on either side is put back around its
        // text.
        if (found != 0)
            result += std::string(word.substr(0, uFirst)) + StrHandle::Share(found).Text() +
                      std::string(word.substr(uLast + 1));
        else
            result += word;
        if (uEnd < text.size())
            result += ' ';
        i = uEnd + 1;
    }
    return bChanged ? StrHandle(result) : name;
}

void TextTableClearSecondary()
{
    // The table stays initialised, so the next mode can fill it at once.
    g_secondaryTable.Clear();
}

void TextTableShutdown()
{
    if (!g_bReady)
        return;
    g_mainTable.Destroy();
    g_secondaryTable.Destroy();
    // After this TextTableInit may run again; the language keeps its last value until then.
    g_bReady = false;
}

bool TextTableIsReady()
{
    return g_bReady;
}

int32_t TextTableGetLanguage()
{
    return g_iLanguage;
}

#include "platform/Safeguards.h"
