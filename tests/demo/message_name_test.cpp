// Message names: constant texts are referred to, every other text is owned,
// and a note appended to a referred name leaves the constant alone.
#include "demo/MessageName.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace orvalin;

namespace {

constexpr const char* kConstant = "serverinfo";

// A referred name keeps the very pointer it was given, so comparing View().data() with kConstant
// checks sharing and not just equal text, and a copy of it shares that pointer too. A name built
// from a std::string has its own bytes: changing the source afterwards leaves it at "DeathMsg".
TEST(MessageName, ReferredNamesShareTheConstantOwnedOnesCopy) {
    TMessageName referred;
    referred.Refer(kConstant);
    EXPECT_EQ(referred.View().data(), kConstant);
    TMessageName copy(referred);
    EXPECT_EQ(copy.View().data(), kConstant);

    std::string text = "DeathMsg";
    TMessageName owned(text);
    text[0] = 'X';
    EXPECT_EQ(owned, "DeathMsg");
    TMessageName ownedCopy(owned);
    EXPECT_NE(ownedCopy.View().data(), owned.View().data());
    const char* before = owned.View().data();
    // Moving hands the owned buffer over unchanged (same data pointer) and leaves the source
    // empty.
    TMessageName moved(std::move(owned));
    EXPECT_EQ(moved.View().data(), before);
    EXPECT_TRUE(owned.empty());

    ownedCopy = referred; // an owned name gives its copy back
    EXPECT_EQ(ownedCopy.View().data(), kConstant);
    // Self-assignment and self-move must keep the text.
    ownedCopy = ownedCopy;
    EXPECT_EQ(ownedCopy, "serverinfo");
    moved = std::move(moved);
    EXPECT_EQ(moved, "DeathMsg");
}

TEST(MessageName, AppendingOwnsTheResultAndKeepsTheConstant) {
    TMessageName name;
    name.Refer(kConstant);
    name.Append(" - unknown message at 0x10");
    EXPECT_EQ(name, "serverinfo - unknown message at 0x10");
    EXPECT_STREQ(kConstant, "serverinfo");
    // The argument views the name's own bytes, which the append replaces, yet the result is the
    // old text written twice.
    name.Append(name.View()); // its own text, which the append replaces
    EXPECT_EQ(name, "serverinfo - unknown message at 0x10serverinfo - unknown message at 0x10");

    TMessageName empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, "");
    // Appending nothing to an empty name keeps its size at 0.
    empty.Append("");
    EXPECT_EQ(empty.size(), 0u);
    empty.Append("n/a");
    EXPECT_EQ(empty, std::string("n/a"));
    EXPECT_EQ(TMessageName(std::string()), "");
}

TEST(MessageName, ReadsAsText) {
    TMessageName name;
    name.Refer("nop");
    // The name converts to std::string without a cast, which lets it work with +, ==, <, a
    // std::vector<std::string>, a std::map key and an ostream.
    const std::string text = name;
    EXPECT_EQ(text, "nop");
    EXPECT_EQ(name + "/x", "nop/x");
    EXPECT_EQ("end " + name, "end nop");
    EXPECT_EQ(std::string("a:") + name, "a:nop");
    EXPECT_TRUE(name == std::string("nop"));
    EXPECT_TRUE(std::string("nop") == name);
    EXPECT_FALSE(name == "no");
    EXPECT_TRUE(TMessageName("a") < TMessageName("b"));
    std::vector<std::string> names;
    names.push_back(name);
    std::map<std::string, int> counts;
    ++counts[name];
    EXPECT_EQ(counts["nop"], 1);
    std::ostringstream out;
    out << name;
    EXPECT_EQ(out.str(), "nop");
}

} // namespace
