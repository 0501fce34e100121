#include "win32/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/kvregXXXXXX";
        folder_ = ::mkdtemp(tmpl);
        ::setenv("KV_REGISTRY", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder_);
        ::unsetenv("KV_REGISTRY");
    }
    std::string fileText(const char* name)
    {
        std::ifstream in(folder_ + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string folder_;
};

DWORD dwordOf(HKEY k, const char* name)
{
    DWORD type = 0, v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(k, name, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    return v;
}

TEST_F(RegistryTest, KeysCompareCaseBlindAndKeepTheirCase)
{
    HKEY k = nullptr;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Ostrand\\Kelvora", &k, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    RegCloseKey(k);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\ostrand\\KELVORA", &k, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
    RegCloseKey(k);

    HKEY soft = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software", &soft), ERROR_SUCCESS);
    char name[64];
    DWORD len = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(soft, 0, name, &len), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Ostrand");
    EXPECT_EQ(len, 7u);
    len = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(soft, 1, name, &len), ERROR_NO_MORE_ITEMS);
    RegCloseKey(soft);

    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
}

TEST_F(RegistryTest, ValuesOfEachTypeSurviveTheFile)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "A\\B", &k), ERROR_SUCCESS);
    const char text[] = "line \"one\"\nback\\slash";
    const char expand[] = "%HOME%\\files";
    const DWORD num = 0xfffffffe;
    ASSERT_EQ(RegSetValueExA(k, "Text", REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Path", REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Num", REG_DWORD, reinterpret_cast<const BYTE*>(&num), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, nullptr, REG_SZ, reinterpret_cast<const BYTE*>("def"), 4), ERROR_SUCCESS);
    RegCloseKey(k);

    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "a\\b", &k), ERROR_SUCCESS);
    EXPECT_EQ(dwordOf(k, "num"), num);
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExA(k, "TEXT", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof text);
    char small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(k, "Text", &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    std::string out;
    EXPECT_TRUE(kvRegGetString(HKEY_LOCAL_MACHINE, "A\\B", "Text", out));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(kvRegGetString(HKEY_LOCAL_MACHINE, "A\\B", "Path", out));
    EXPECT_EQ(out, expand); // kept unexpanded
    EXPECT_TRUE(kvRegGetString(HKEY_LOCAL_MACHINE, "A\\B", "", out));
    EXPECT_EQ(out, "def");

    DWORD subKeys = 9, values = 0;
    EXPECT_EQ(RegQueryInfoKeyA(k, &subKeys, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 4u);
    EXPECT_EQ(RegDeleteValueA(k, "num"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(k, "num"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);
}

TEST_F(RegistryTest, DeleteTreeAndDeleteKey)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}"), ERROR_ACCESS_DENIED); // has a sub-key
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "clsid\\{x}"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{X}", &k), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", &k), ERROR_SUCCESS); // the parent stays
    RegCloseKey(k);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{X}"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, CopyTreeAndExport)
{
    ASSERT_EQ(kvRegSetString(HKEY_CURRENT_USER, "Src\\Sub", "v", "1"), ERROR_SUCCESS);
    HKEY dest = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Src save", &dest), ERROR_SUCCESS);
    EXPECT_EQ(RegCopyTreeA(HKEY_CURRENT_USER, "Src", dest), ERROR_SUCCESS);
    RegCloseKey(dest);
    std::string out;
    EXPECT_TRUE(kvRegGetString(HKEY_CURRENT_USER, "Src save\\Sub", "v", out));
    EXPECT_EQ(out, "1");

    const std::string file = folder_ + "/export.txt";
    EXPECT_EQ(kvRegExportTree(HKEY_CURRENT_USER, "Src", file.c_str()), ERROR_SUCCESS);
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "kv-registry 1\nkey \"Src\"\nkey \"Src\\\\Sub\"\nval \"v\" sz \"1\"\n");
}

TEST_F(RegistryTest, SameWritesGiveTheSameFile)
{
    auto write = [] {
        kvRegSetString(HKEY_CLASSES_ROOT, "b\\x", "", "2");
        kvRegSetString(HKEY_CLASSES_ROOT, "A", "Z", "1");
        kvRegSetString(HKEY_CLASSES_ROOT, "A", "y", "0");
    };
    write();
    const std::string first = fileText("HKCR.reg");
    write();
    EXPECT_EQ(fileText("HKCR.reg"), first);
    EXPECT_EQ(first, "kv-registry 1\nkey \"A\"\nval \"y\" sz \"0\"\nval \"Z\" sz \"1\"\n"
                     "key \"b\"\nkey \"b\\\\x\"\nval \"\" sz \"2\"\n");
}

TEST_F(RegistryTest, DamagedFileIsNeverOverwritten)
{
    const char* damaged[] = {
        "garbage\n",
        "kv-registry 1\nval \"x\" sz \"1\"\n",              // value before any key
        "kv-registry 1\nkey \"A\nval \"x\" sz \"1\"\n",      // unterminated quote
        "kv-registry 1\nkey \"A\"\nval \"x\" dword -1\n",    // negative dword
        "kv-registry 1\nkey \"A\"\nval \"x\" dword 99999999999\n",
        "kv-registry 1\nkey \"A\"\nval \"x\" binary \"0g\"\n",
        "kv-registry 1\nkey \"A\"\nval \"x\" sz \"1\" extra\n",
        "kv-registry 1\nkey \"A\"\nval \"x\" sz \"\\q\"\n",  // unknown escape
    };
    for (const char* text : damaged) {
        {
            std::ofstream(folder_ + "/HKCU.reg") << text;
        }
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", &k), ERROR_BADDB) << text;
        EXPECT_EQ(kvRegSetString(HKEY_CURRENT_USER, "A", "x", "2"), ERROR_BADDB) << text;
        EXPECT_EQ(fileText("HKCU.reg"), text);
    }
}

TEST_F(RegistryTest, KeyDeletedUnderAnOpenHandle)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Gone", &k), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Gone"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, "v", REG_SZ, reinterpret_cast<const BYTE*>("a"), 2), ERROR_KEY_DELETED);
    RegCloseKey(k);
}

// A file in the registry format merges into a root; a malformed one changes
// nothing.
TEST_F(RegistryTest, ImportMergesAFileAndRefusesADamagedOne)
{
    const std::string folder = kvRegistryFolder();
    const std::string file = folder + "/import.txt";
    {
        std::ofstream out(file);
        out << "kv-registry 1\nkey \"Software\\\\Maker\\\\App\\\\Options\"\nval \"LANGUAGE\" sz \"E\"\n";
    }
    ASSERT_EQ(kvRegSetString(HKEY_LOCAL_MACHINE, "Software\\Maker\\App\\Options", "KEEP", "1"), ERROR_SUCCESS);
    ASSERT_EQ(kvRegImportFile(HKEY_LOCAL_MACHINE, file.c_str()), ERROR_SUCCESS);
    std::string v;
    EXPECT_TRUE(kvRegGetString(HKEY_LOCAL_MACHINE, "Software\\Maker\\App\\Options", "LANGUAGE", v));
    EXPECT_EQ(v, "E");
    EXPECT_TRUE(kvRegGetString(HKEY_LOCAL_MACHINE, "Software\\Maker\\App\\Options", "KEEP", v));
    {
        std::ofstream out(file);
        out << "kv-registry 1\nkey \"Software\\\\Other\"\nval \"X\" sz \"1\"\ngarbage\n";
    }
    EXPECT_EQ(kvRegImportFile(HKEY_LOCAL_MACHINE, file.c_str()), ERROR_BADDB);
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Other", &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(kvRegImportFile(HKEY_LOCAL_MACHINE, (folder + "/missing").c_str()), ERROR_FILE_NOT_FOUND);
}

} // namespace
