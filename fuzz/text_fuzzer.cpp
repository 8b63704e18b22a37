// The text helpers behind the views: the userinfo splitting and the server
// model fed by it, user messages decoded from arbitrary bodies and turned
// into message-log lines, the time text and the progress text.

#include "FuzzSupport.h"

#include "app/details/FormatDemoTime.h"
#include "app/details/GameMessageLog.h"
#include "app/gametext/GameMessageText.h"
#include "app/reading/ReadProgress.h"
#include "game/GameMessage.h"
#include "game/ServerEmulation.h"
#include "game/UserInfo.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdio>
#include <cstdlib>

using namespace orvalin;

namespace {

// Prints what broke and aborts, so libFuzzer keeps the input as a crash.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "hh:mm:ss", hours of two or more digits, optionally after a minus.
void CheckTimeText(const std::string& text) {
    // The minus is optional; what follows must be at least the 8 characters of hh:mm:ss.
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-')
        rest.remove_prefix(1);
    Require(rest.size() >= 8, "time text too short");
    // Hours take all but the last six characters. For 123:04:05, hours is 3, the colons sit at 3
    // and 6, and every other character must be a digit.
    const size_t hours = rest.size() - 6;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i == hours || i == hours + 3)
            Require(rest[i] == ':', "time text separator");
        else
            Require(IsDigit(rest[i]), "time text digit");
    }
    // Checks the tens digits of minutes and seconds, so neither can reach 60.
    Require(rest[hours + 1] <= '5' && rest[hours + 4] <= '5', "minutes and seconds below 60");
}

// Every piece must be non-empty, must not start with a blank, and together the pieces must be no
// longer than the text. Pairs are half the pieces rounded down, and the first pair's value is the
// last piece: with 5 pieces there are 2 pairs, and the first has the fifth piece as its value.
void CheckUserInfo(std::string_view text) {
    const std::vector<std::string> pieces = SplitUserInfo(text);
    size_t total = 0;
    for (const std::string& piece : pieces) {
        Require(!piece.empty(), "empty userinfo piece");
        Require(piece.front() != ' ' && piece.front() != '\r' && piece.front() != '\n',
                "userinfo piece starts blank");
        total += piece.size();
    }
    Require(total <= text.size(), "userinfo pieces longer than the text");
    const auto pairs = UserInfoPairs(pieces);
    Require(pairs.size() == pieces.size() / 2, "userinfo pair count");
    if (!pairs.empty())
        Require(pairs.front().second == pieces.back(), "userinfo pairs anchored at the end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);

    // Any 32-bit pattern, so NaN, infinities and negatives reach FormatDemoTime.
    const float time = std::bit_cast<float>(input.ConsumeIntegral<uint32_t>());
    CheckTimeText(FormatDemoTime(time));
    // Both int64 values are arbitrary, including zero and negatives, yet the text must still end
    // in a percent sign.
    const std::string progress =
        FormatReadProgress(input.ConsumeIntegral<int64_t>(), input.ConsumeIntegral<int64_t>());
    Require(!progress.empty() && progress.back() == '%', "progress text");

    static const char* const kGameDirs[] = {"cstrike", "valve", "tfc", ""};
    // The inclusive range 0 to 3 picks each entry, the empty game dir included.
    const std::string gameDir = kGameDirs[input.ConsumeIntegralInRange<size_t>(0, 3)];
    const std::vector<std::string> kinds = KindFilterEntries(gameDir);

    THLServerEmulation server;
    std::vector<std::unique_ptr<THLGameMessage>> messages; // the frames' part: they own them
    // ConsumeBool takes a byte each round, so the loop ends once the input is used up.
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            const std::string info = input.ConsumeRandomLengthString(512);
            CheckUserInfo(info);
            server.UpdateUserInfo(input.ConsumeIntegralInRange<int32_t>(-2, 35),
                                  input.ConsumeIntegralInRange<uint32_t>(0, 40), info);
            continue;
        }
        THLDemoServerMessage_39 descriptor;
        descriptor.MsgId = input.ConsumeIntegral<uint8_t>();
        descriptor.MsgSize = input.ConsumeIntegral<uint8_t>();
        // One value past the known kinds gives a random name of up to 16 characters; with no kinds
        // the name is always random.
        const size_t kind = input.ConsumeIntegralInRange<size_t>(0, kinds.size());
        descriptor.MsgName = kind < kinds.size() ? kinds[kind] : input.ConsumeRandomLengthString(16);
        THLDemoServerMessage provisional;
        provisional.Id = descriptor.MsgId;
        provisional.Offset = input.ConsumeIntegral<uint32_t>();
        std::unique_ptr<THLGameMessage> message = CreateGameMessage(descriptor, provisional, gameDir);
        // Up to 300 bytes of body, fewer when the input runs short.
        TMemoryStream body(input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 300)));
        // The stream may end up before the body (a length-prefixed body moves
        // back); the block loop deals with that.
        message->ReadFromStream(body);
        fuzz::VisitMessage(*message);
        const float at = std::bit_cast<float>(input.ConsumeIntegral<uint32_t>());
        FormatGameMessage(*message, server);
        const TMessageRow row = MakeMessageRow(*message, at, server);
        (void)HasLiveRow(message->MsgName);
        (void)GoesToConsole(message->MsgName);
        // The server gets the raw pointer, while messages keeps ownership so it stays valid for
        // the filtering and name lookups after the loop.
        server.AddGameData(message.get(), at);
        messages.push_back(std::move(message));
    }
    for (const std::string& kind : kinds)
        FilteredMessageRows(server, kind);
    FilteredMessageRows(server, "All");
    // Runs from -1 through kSlotCount inclusive, so the lookups include both edges.
    for (int32_t slot = -1; slot <= THLServerEmulation::kSlotCount; ++slot)
        server.GetPlayerName(slot);
    return 0;
}
