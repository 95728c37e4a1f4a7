// The store files of tests/store/exports, which the Windows suite imports
// with the registry editor: the program reads each as the editor imports it,
// and writes them byte for byte.
#include "settings/StoredSettings.h"

#include "FileBytes.h"
#include "SettingsPrinter.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::string Exports = STORE_EXPORTS_DIR;

// imports.txt: each file with the values the registry editor takes from it.
std::map<std::string, PasswordSettings> imported()
{
    std::map<std::string, PasswordSettings> files;
    std::ifstream table(Exports + "/imports.txt");
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream words(line);
        std::string file;
        words >> file;
        PasswordSettings settings;
        for (const Setting *setting : SettingsTable::all) {
            long long value = 0;
            words >> value;
            setting->set(settings, value);
        }
        files.emplace(file, settings);
    }
    return files;
}

class RegistryEditorFiles : public ::testing::Test
{
protected:
    std::string store() const { return m_dir.filePath("Korvel/vostraline.reg"); }

    TemporaryFolder m_dir;
};

TEST_F(RegistryEditorFiles, AreReadAsTheRegistryEditorImportsThem)
{
    const std::map<std::string, PasswordSettings> files = imported();
    ASSERT_EQ(files.size(), 3u);
    for (const auto &[file, values] : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(writeBytes(store(), readBytes(Exports + '/' + file)));
        const StoredSettings::StartValues start = StoredSettings::startValues(store());
        EXPECT_EQ(start.warning, "");
        EXPECT_EQ(start.settings, values);
    }
}

TEST_F(RegistryEditorFiles, AFirstCloseWritesTheNewStore)
{
    StoredSettings::save(imported().at("new-store.reg"), store());
    EXPECT_EQ(readBytes(store()), readBytes(Exports + "/new-store.reg"));
}

TEST_F(RegistryEditorFiles, ACloseOverTheKeyInTwoSectionsWritesWhereTheImportReads)
{
    ASSERT_TRUE(writeBytes(store(), readBytes(Exports + "/two-sections.reg")));
    StoredSettings::save(imported().at("two-sections-saved.reg"), store());
    EXPECT_EQ(readBytes(store()), readBytes(Exports + "/two-sections-saved.reg"));
}

} // namespace
