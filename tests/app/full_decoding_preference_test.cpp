// The preference "Decode all messages (slower, complete)": stored beside the
// other settings as FullDecoding, off when a store never held it, and taken by
// the presenter at the next demo it opens.
#include "../platform/RegistryTestFolder.h"

#include "app/DemoDetailsPresenter.h"
#include "app/Settings.h"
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

TEST(FullDecodingPreference, IsOffUntilStoredAndKeepsItsValueAsANumber) {
    test::TTempFolder home;
    const TUserEnvironment env = Environment(home.path());
    TFileRegistryStore store(env.SettingsFolder());

    // A store written before the preference existed.
    WriteSettingsString(store, "Version", "0.6.0");
    TOrvalinSettings loaded;
    LoadSettings(loaded, store, env);
    EXPECT_FALSE(loaded.FullDecoding);

    loaded.FullDecoding = true;
    SaveSettings(loaded, store);
    TFileRegistryStore reopened(env.SettingsFolder());
    EXPECT_EQ(ReadSettingsInteger(reopened, "FullDecoding"), 1);
    TOrvalinSettings again;
    LoadSettings(again, reopened, env);
    EXPECT_TRUE(again.FullDecoding);

    again.FullDecoding = false;
    SaveSettings(again, reopened);
    EXPECT_EQ(ReadSettingsInteger(reopened, "FullDecoding"), 0);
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
