// The preference "Decode all messages (slower, complete)": stored beside the
// other settings as FullDecoding, on when a store never held it, a stored value
// kept as it is, and taken by the presenter at the next demo it opens.
#include "../../platform/RegistryTestFolder.h"

#include "app/details/DemoDetailsPresenter.h"
#include "app/settings/Settings.h"
#include "platform/FileRegistryStore.h"
#include "platform/MemoryRegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvalin {
namespace {

TUserEnvironment Environment(const std::filesystem::path& home) {
    TUserEnvironment env = TUserEnvironment::ForHome(home, "/opt/orvalin/orvalin");
    env.DesktopAssociation = false;
    return env;
}

TEST(FullDecodingPreference, IsOnUntilStoredAndKeepsItsValueAsANumber) {
    test::TTempFolder home;
    const TUserEnvironment env = Environment(home.path());

    // A new settings store: the first start.
    TFileRegistryStore fresh(env.SettingsFolder());
    TOrvalinSettings first;
    LoadSettings(first, fresh, env);
    EXPECT_TRUE(first.FullDecoding);
    SaveSettings(first, fresh);
    EXPECT_EQ(ReadSettingsInteger(fresh, "FullDecoding"), 1);

    // A plain reading chosen once stays chosen.
    first.FullDecoding = false;
    SaveSettings(first, fresh);
    TFileRegistryStore reopened(env.SettingsFolder());
    EXPECT_EQ(ReadSettingsInteger(reopened, "FullDecoding"), 0);
    TOrvalinSettings again;
    LoadSettings(again, reopened, env);
    EXPECT_FALSE(again.FullDecoding);

    again.FullDecoding = true;
    SaveSettings(again, reopened);
    EXPECT_EQ(ReadSettingsInteger(reopened, "FullDecoding"), 1);
    TOrvalinSettings third;
    LoadSettings(third, reopened, env);
    EXPECT_TRUE(third.FullDecoding);
}

TEST(FullDecodingPreference, AStoreWrittenBeforeThePreferenceExistedReadsInFull) {
    test::TTempFolder home;
    const TUserEnvironment env = Environment(home.path());
    TFileRegistryStore store(env.SettingsFolder());
    WriteSettingsString(store, "Version", "0.6.0");
    WriteSettingsInteger(store, "NotCompleteDemoRead", 0);
    TOrvalinSettings loaded;
    LoadSettings(loaded, store, env);
    EXPECT_TRUE(loaded.FullDecoding);
}

class PresenterDecoding : public ::testing::Test {
protected:
    void SetUp() override {
        Demo = std::string(ORVALIN_SHARED_DEMOS) + "/cstrike-de_dust2-name-change.dem";
        Other = std::string(ORVALIN_SHARED_DEMOS) + "/cstrike-crossfire-weapon.dem";
        if (!std::filesystem::exists(Demo) || !std::filesystem::exists(Other))
            GTEST_SKIP() << "the real recordings are not here";
    }

    size_t Read(const std::string& path) {
        TDemoListRow row;
        row.Path = path;
        Presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        EXPECT_TRUE(Presenter.ListView1Change(row, TItemChange::State));
        return Model.Messages.size();
    }

    std::string Demo, Other;
    TDetailsViewModel Model;
    TDemoDetailsPresenter Presenter{Model, TReadMode::Inline};
};

TEST_F(PresenterDecoding, TheNextDemoOpenedIsReadInTheChosenMode) {
    const size_t plain = Read(Demo);
    // The demo read last is not read again, whatever the mode.
    Presenter.Decoding = TDecodingMode::Full;
    TDemoListRow same;
    same.Path = Demo;
    EXPECT_FALSE(Presenter.ListView1Change(same, TItemChange::State));

    Read(Other);
    const size_t full = Read(Demo);
    // Blocks read to their end list the kills and chat that the plain mode never reaches.
    EXPECT_GT(full, plain);

    Presenter.Decoding = TDecodingMode::Plain;
    Read(Other);
    EXPECT_EQ(Read(Demo), plain);
}

} // namespace
} // namespace orvalin
