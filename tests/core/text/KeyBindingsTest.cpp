// Key bindings: binding lookup, modifier masks, and how key files and their lists load.
#include "core/text/KeyBindings.h"

#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each test writes small key files into a temporary folder, mounts it as a search path and loads
// them through a list file whose .FILE entries name them. The .ENTRADAS blocks of those files fill
// one shared binding table, which KeyBindingGet then reads by action or by key name. The string
// table has to exist before anything else and goes last, since actions and file names are string
// handles.
class KeyBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(KeyBindingTableInit());
        // PAUSA is bound twice and carries a modifier that does not exist, to show which binding
        // stays and what the mask becomes.
        m_dir.Write("teclas/batalla.sb",
                    ".ENTRADAS [\n"
                    "  [ .PAUSA \"KEY_P\" .MKEYS [ \"R_SHIFT\" \"L_CTRL\" \"HYPER\" ] ]\n"
                    "  [ .AYUDA \"KEY_F1\" ]\n"
                    "  [ .PAUSA \"KEY_ESCAPE\" ]\n"
                    "  [ .NADA \"KEY_INVALID\" ]\n"
                    "]\n");
        // The bad key name comes first, so the test can see whether the entry after it still
        // binds.
        m_dir.Write("teclas/malo.sb", ".ENTRADAS [ [ .MAL \"KEY_NOPE\" ] [ .BIEN \"KEY_B\" ] ]");
        m_dir.Write("teclas/extra.sb", ".ENTRADAS [ [ .EXTRA \"KEY_X\" ] ]");
        AddSearchPath(m_dir.Path().string());
    }

    void TearDown() override
    {
        KeyBindingTableShutdown();
        // Tests reuse the same relative file names, so cached files and mounted folders must not
        // outlive the test that made them.
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }

    // Writes the list over any earlier one and returns only the loader's result; a list file that
    // cannot be read is reported separately by the EXPECT.
    bool LoadList(const std::string& files, bool bClear)
    {
        m_dir.Write("teclas/lista.sb", files);
        CSBNode list;
        EXPECT_TRUE(list.LoadFile(StrHandle("teclas/lista.sb")));
        return KeyBindingLoadFileList(list, bClear);
    }

    TempDir m_dir;
};
} // namespace

TEST_F(KeyBindingsTest, BindingsByActionOrKeyName)
{
    ASSERT_TRUE(LoadList("[ .FILE \"teclas/batalla.sb\" ]", true));
    // The modifiers of PAUSA are R_SHIFT (16) plus L_CTRL (4), which makes 20. A key name that is
    // no action still yields its code, as KEY_F1 gives 0x70, but with an empty action; a name that
    // is neither gives 256.
    const struct
    {
        const char* name;
        bool bBound;
        uint32_t key;
        uint32_t modifiers;
    } cases[] = {
        {"PAUSA", true, 0x50, 20}, // the first binding of an action stays; unknown modifiers add nothing
        {"AYUDA", true, 0x70, 0},     {"NADA", true, 256, 0},         {"KEY_F1", false, 0x70, 0},
        {"KEY_NULL", false, 0x2F, 0}, {"KEY_INVALID", false, 256, 0}, {"UNBOUND", false, 256, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SKeyBinding binding = KeyBindingGet(StrHandle(c.name));
        EXPECT_EQ(binding.m_Action ? std::string(binding.m_Action.Text()) : "", c.bBound ? c.name : "");
        EXPECT_EQ(binding.m_uKey, c.key);
        EXPECT_EQ(binding.m_uModifiers, c.modifiers);
    }
}

TEST_F(KeyBindingsTest, AnUnknownKeyNameStopsTheListButItsFileStillBinds)
{
    // The second file fails because of KEY_NOPE, yet its later entry BIEN is bound. The failure
    // ends the list, so the third file is never reached.
    EXPECT_FALSE(LoadList(
        "[ .FILE \"teclas/batalla.sb\" ] [ .FILE \"teclas/malo.sb\" ] [ .FILE \"teclas/extra.sb\" ]", true));
    EXPECT_EQ(KeyBindingGet(StrHandle("AYUDA")).m_uKey, 0x70u);
    EXPECT_EQ(KeyBindingGet(StrHandle("BIEN")).m_uKey, 0x42u);
    EXPECT_EQ(KeyBindingGet(StrHandle("MAL")).m_uKey, 256u);
    EXPECT_FALSE(KeyBindingGet(StrHandle("EXTRA")).m_Action);

    // A missing file stops the list as well; with the clear flag the old bindings go first.
    EXPECT_FALSE(LoadList("[ .FILE \"teclas/falta.sb\" ] [ .FILE \"teclas/extra.sb\" ]", true));
    EXPECT_FALSE(KeyBindingGet(StrHandle("AYUDA")).m_Action);
    // An entry other than .FILE is passed over without failing the list.
    EXPECT_TRUE(LoadList("[ .FILE \"teclas/extra.sb\" ] [ .OTRO 3 ]", false));
    EXPECT_EQ(KeyBindingGet(StrHandle("EXTRA")).m_uKey, 0x58u);
}

TEST_F(KeyBindingsTest, EntriesNeedTheirBlock)
{
    CSBNode node;
    // A bare root has neither an entry block nor a modifier list: loading fails, and the mask is
    // simply 0.
    ASSERT_TRUE(node.CreateRoot());
    EXPECT_FALSE(KeyBindingLoadEntries(node, false));
    EXPECT_EQ(ModifierMaskFromList(node), 0u);
    KeyBindingTableShutdown();
    m_dir.Write("teclas/uno.sb", ".ENTRADAS [ [ .UNO \"KEY_1\" ] ]");
    CSBNode file;
    ASSERT_TRUE(file.LoadFile(StrHandle("teclas/uno.sb")));
    EXPECT_FALSE(KeyBindingLoadEntries(file, false)); // no table
    ASSERT_TRUE(KeyBindingTableInit());
    // The same node that failed without a table now loads, so the missing table was the cause and
    // not the file.
    EXPECT_TRUE(KeyBindingLoadEntries(file, true));
    EXPECT_EQ(KeyBindingGet(StrHandle("UNO")).m_uKey, 0x31u);
}
