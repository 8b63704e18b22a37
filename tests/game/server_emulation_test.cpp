// The server model: slots, players and their settings, and the userinfo text.
#include "game/ServerEmulation.h"
#include "game/UserInfo.h"

#include <gtest/gtest.h>

using namespace orvalin;

namespace {

using TPieces = std::vector<std::string>;
using TPairs = std::vector<std::pair<std::string, std::string>>;

// A slot with no player, or an index outside the server, yields the index itself as decimal text,
// down to INT32_MIN.
TEST(ServerEmulation, PlayerNamesAndSlotBounds) {
    THLServerEmulation server;
    EXPECT_EQ(server.GetPlayerName(-1), "-1");
    EXPECT_EQ(server.GetPlayerName(33), "33");
    EXPECT_EQ(server.GetPlayerName(5), "5");
    EXPECT_EQ(server.GetPlayerName(INT32_MIN), "-2147483648");

    // AddPlayer links the new player to its slot. A fresh player holds no info, so its name reads
    // empty rather than falling back to the slot number.
    TPlayer* player = server.AddPlayer(0, 11);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(server.GetPlayerName(0), ""); // a player without a name key
    player->SetValue("name", "Bob");
    EXPECT_EQ(server.GetPlayerName(0), "Bob");
    EXPECT_EQ(player->Slot, &server.Slots[0]);
    EXPECT_EQ(server.Slots[0].Index, 0);

    // 32 is the last slot that takes a player. 40 and -1 return nullptr and register no user id.
    TPlayer* last = server.AddPlayer(32, 12);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(server.Slots[32].Index, 32);

    EXPECT_EQ(server.AddPlayer(40, 7), nullptr);
    EXPECT_EQ(server.AddPlayer(-1, 7), nullptr);
    EXPECT_FALSE(server.UserIdExists(7));
    EXPECT_TRUE(server.UserIdExists(11));
    EXPECT_EQ(server.GetPlayer(33), nullptr);
}

// Adding into an occupied slot drops the earlier player entirely: its user id is gone and its keys
// do not carry over.
TEST(ServerEmulation, AddPlayerReplacesTheSlotsPlayer) {
    THLServerEmulation server;
    server.AddPlayer(3, 1)->SetValue("name", "Old");
    server.AddPlayer(3, 2);
    EXPECT_FALSE(server.UserIdExists(1));
    EXPECT_EQ(server.GetPlayer(3)->UserId, 2u);
    EXPECT_EQ(server.GetPlayerName(3), "");
}

// Info holds "key=value" pieces in the order keys were first set, and keys compare without regard
// to case.
TEST(Player, SetValueMatchesKeysWithoutCase) {
    TPlayer player;
    player.SetValue("name", "A");
    player.SetValue("model", "gign");
    player.SetValue("Name", "B"); // replaced in place, with the new key's case
    EXPECT_EQ(player.Info, (TPieces{"Name=B", "model=gign"}));
    EXPECT_EQ(player.GetValue("NAME"), "B");
    player.SetValue("team", ""); // a new key with an empty value is kept
    EXPECT_EQ(player.Info.back(), "team=");
    player.SetValue("MODEL", ""); // an empty value deletes the key
    EXPECT_EQ(player.Info, (TPieces{"Name=B", "team="}));
    EXPECT_EQ(player.GetValue("model"), "");
    // A value that itself contains '=' comes back whole.
    player.SetValue("rate", "a=b");
    EXPECT_EQ(player.GetValue("rate"), "a=b");
}

// UpdateUserInfo splits the backslash text, creates the slot's player on first use and merges the
// pairs. Later text overrides only the keys it carries.
TEST(ServerEmulation, UpdateUserInfoAccumulatesKeys) {
    THLServerEmulation server;
    server.UpdateUserInfo(2, 77, "\\name\\A\\team\\B");
    TPlayer* player = server.GetPlayer(2);
    ASSERT_NE(player, nullptr);
    // "team" comes before "name" because UserInfoPairs pairs the pieces starting from the end, as
    // the split cases below show.
    EXPECT_EQ(player->Info, (TPieces{"team=B", "name=A"}));
    server.UpdateUserInfo(2, 77, "\\name\\C");
    // The same slot and user id update the existing player object rather than replacing it.
    EXPECT_EQ(server.GetPlayer(2), player);
    EXPECT_EQ(player->Info, (TPieces{"team=B", "name=C"}));
    // a known user id in another slot is looked up there: nobody sits in 4
    server.UpdateUserInfo(4, 77, "\\name\\D");
    EXPECT_EQ(server.GetPlayer(4), nullptr);
    EXPECT_EQ(player->GetValue("name"), "C");
    // a slot number outside the server records nothing
    server.UpdateUserInfo(200, 78, "\\name\\E");
    EXPECT_FALSE(server.UserIdExists(78));
}

// Entries keep call order and are not sorted by time: 0.25 stays after 1.5.
TEST(ServerEmulation, RecordsGameDataInOrder) {
    THLServerEmulation server;
    THLGameMessage first, second;
    server.AddGameData(&first, 1.5f);
    server.AddGameData(&second, 0.25f);
    ASSERT_EQ(server.GameData.size(), 2u);
    EXPECT_EQ(server.GameData[0].Message, &first);
    EXPECT_FLOAT_EQ(server.GameData[1].Time, 0.25f);
}

// Label names the test instance, Text is the raw userinfo, Pieces is the expected split and Pairs
// the expected pairing.
struct TSplitCase {
    const char* Label;
    std::string Text;
    TPieces Pieces;
    TPairs Pairs;
};

class UserInfoSplit : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(UserInfoSplit, GivesPiecesAndPairsAnchoredAtTheEnd) {
    const TSplitCase& c = GetParam();
    const TPieces pieces = SplitUserInfo(c.Text);
    EXPECT_EQ(pieces, c.Pieces);
    EXPECT_EQ(UserInfoPairs(pieces), c.Pairs);
}

// Empty fields between backslashes are dropped ("empty_value"). Leading blanks and CR/LF act as
// separators, while a trailing space stays in its piece ("blanks_and_breaks"). With an odd piece
// count, the first piece is left unpaired, since pairing starts at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserInfoSplit,
    ::testing::Values(
        TSplitCase{"empty", "", {}, {}},
        TSplitCase{"two_pairs", "\\name\\A\\team\\B", {"name", "A", "team", "B"}, {{"team", "B"}, {"name", "A"}}},
        TSplitCase{"empty_value", "\\name\\\\model\\x", {"name", "model", "x"}, {{"model", "x"}}},
        // Quotes are characters of a name like any other.
        TSplitCase{"apostrophe", "\\name\\Bob's\\model\\x", {"name", "Bob's", "model", "x"},
                   {{"model", "x"}, {"name", "Bob's"}}},
        TSplitCase{"apostrophe_at_the_end", "\\name\\c04Hblu'\\*sid\\76561198332523760\\model\\sas",
                   {"name", "c04Hblu'", "*sid", "76561198332523760", "model", "sas"},
                   {{"model", "sas"}, {"*sid", "76561198332523760"}, {"name", "c04Hblu'"}}},
        TSplitCase{"quotes_around_a_backslash", "\\name\\'a\\b'\\x\\y", {"name", "'a", "b'", "x", "y"},
                   {{"x", "y"}, {"'a", "b'"}}},
        TSplitCase{"mixed_quotes", "\\a\\\"x'y\"\\b", {"a", "\"x'y\"", "b"}, {{"\"x'y\"", "b"}}},
        TSplitCase{"blanks_and_breaks", "  key\\ value \r\n\r\nnext", {"key", "value ", "next"},
                   {{"value ", "next"}}},
        TSplitCase{"only_separators", "\\\\\\ \r\n", {}, {}},
        TSplitCase{"no_leading_backslash", "name\\Player\\model", {"name", "Player", "model"},
                   {{"Player", "model"}}}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
