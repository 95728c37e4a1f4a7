#include "store/RegistryRoot.h"

#include <gtest/gtest.h>

struct RootCase
{
    const char *name;
    const char *place;
    bool valid;
    const char *keyBelow; // where "\Software\Korvel\vostraline" lies below HKEY_CURRENT_USER
};

void PrintTo(const RootCase &c, std::ostream *os)
{
    *os << '"' << c.place << '"';
}

class RegistryRootTest : public ::testing::TestWithParam<RootCase>
{
};

TEST_P(RegistryRootTest, PlacesTheKeyBelowTheCurrentUser)
{
    const RootCase &c = GetParam();
    const RegistryRoot root(c.place);
    EXPECT_EQ(root.isValid(), c.valid);
    if (c.valid) {
        EXPECT_EQ(root.below("\\Software\\Korvel\\vostraline"), c.keyBelow);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, RegistryRootTest,
    ::testing::Values(RootCase{"CurrentUser", "HKEY_CURRENT_USER", true, "Software\\Korvel\\vostraline"},
                      RootCase{"LowerCaseWithSeparator", "hkey_current_user\\", true, "Software\\Korvel\\vostraline"},
                      RootCase{"KeyBelowTheUser", "HKEY_CURRENT_USER\\Software\\Tests\\7", true,
                               "Software\\Tests\\7\\Software\\Korvel\\vostraline"},
                      RootCase{"DoubledSeparators", "HKEY_CURRENT_USER\\\\Software\\\\Tests\\", true,
                               "Software\\Tests\\Software\\Korvel\\vostraline"},
                      RootCase{"LocalMachine", "HKEY_LOCAL_MACHINE", false, ""},
                      RootCase{"MisspeltUser", "HKEY_CURRENT_USERS", false, ""}, RootCase{"Empty", "", false, ""},
                      RootCase{"FilePath", "/home/anna/.config/Korvel/vostraline.reg", false, ""}),
    [](const ::testing::TestParamInfo<RootCase> &info) { return std::string(info.param.name); });

TEST(RegistryRootPathTest, TheRootItselfAndDoubledSeparators)
{
    const RegistryRoot user("HKEY_CURRENT_USER");
    EXPECT_EQ(user.below(""), "");
    const RegistryRoot test("HKEY_CURRENT_USER\\Software\\Tests");
    EXPECT_EQ(test.below(""), "Software\\Tests");
    EXPECT_EQ(test.below("a\\\\b\\"), "Software\\Tests\\a\\b");
}
