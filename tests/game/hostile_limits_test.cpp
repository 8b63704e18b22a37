// What a reading may cost: memory in proportion to the file, and loops that
// advance or end. Lengths that claim far more than the file holds, bodies
// that move back into bytes already read, and the real recordings, all read
// through the message decoding with every allocation counted.
#include "HostileSupport.h"

#include "game/MessageDecoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVALIN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVALIN_SANITIZED 1
#endif

#ifdef ORVALIN_SANITIZED
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

using namespace orvalin;
using namespace orvalin::hostile;

namespace {

// Live bytes, their peak and the largest single block while counting is on.
std::atomic<bool> gCounting{false};
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};
std::atomic<size_t> gLargest{0};

void Allocated(size_t size) {
    if (!gCounting.load(std::memory_order_relaxed))
        return;
    const int64_t live = gLive.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) +
                         static_cast<int64_t>(size);
    int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    size_t largest = gLargest.load(std::memory_order_relaxed);
    while (size > largest && !gLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
}

void Freed(size_t size) {
    if (gCounting.load(std::memory_order_relaxed))
        gLive.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed);
}

#ifdef ORVALIN_SANITIZED
// The sanitizer's allocator calls these for every malloc and operator new.
void MallocHook(const volatile void*, size_t size) { Allocated(size); }
void FreeHook(const volatile void* ptr) {
    if (ptr)
        Freed(__sanitizer_get_allocated_size(const_cast<const void*>(ptr)));
}
const bool kHooked = [] {
    __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
    return true;
}();
#endif

struct TCost {
    size_t Largest = 0;
    size_t Peak = 0;
};

// Reads the bytes inline with every event attached and returns what the
// reading allocated beyond what existed before it.
TCost ReadCounted(const std::vector<uint8_t>& bytes, TDecodingMode decoding) {
    TMemoryStream stream(bytes);
    gLive.store(0);
    gPeak.store(0);
    gLargest.store(0);
    gCounting.store(true);
    {
        THLDemoFile demo(TReadMode::Inline);
        InstallMessageDecoding(demo, decoding);
        size_t events = 0;
        demo.OnReadError = [&](const std::string&, bool& stop) { stop = false; };
        demo.OnHeader = [&](THLDemoHeader&, bool&) { ++events; };
        demo.OnFrame = [&](THLDemoMacro&, bool&) { ++events; };
        demo.OnServerMessage = [&](THLDemoServerMessage&, bool&) { ++events; };
        demo.OnGameMessage = [&](THLDemoServerMessage&, float, bool&) { ++events; };
        demo.ReadStream(&stream);
    }
    gCounting.store(false);
    return {gLargest.load(), static_cast<size_t>(std::max<int64_t>(0, gPeak.load()))};
}

// The bounds: no block beyond a few times the file, no more than a bounded
// number of bytes per byte of the file (each byte may become a small object:
// a frame header of 9 bytes, a message of 1). The slack holds the fixed cost:
// the blocks frames and messages are cut from (the allocator may reserve up to
// twice the size of an aligned block).
constexpr size_t kBlockFactor = 4;
constexpr size_t kPeakFactor = 256;
constexpr size_t kSlack = (1 << 20) + 2 * kRecordHeapBlock;

void ExpectBounded(const TCost& cost, size_t fileSize) {
    EXPECT_LE(cost.Largest, kBlockFactor * fileSize + kSlack) << "file of " << fileSize << " bytes";
    EXPECT_LE(cost.Peak, kPeakFactor * fileSize + kSlack) << "file of " << fileSize << " bytes";
}

// A game-data block whose user messages announce shorter bodies than the
// texts they carry: each body moves back into its own text, so every third
// byte starts another message whose text runs to the end of the block.
std::vector<uint8_t> BackwardTextBlock(size_t repeats) {
    TBytes block;
    block.U8(39).U8(100).U8(255).Chars("HudText", 16);
    for (size_t i = 0; i < repeats; ++i)
        block.U8(100).U8(1).U8('x'); // id, length 1, then the index: the text follows
    block.U8(0);
    return block.Bytes();
}

// Deltadescriptions whose scan finds its pattern only far ahead, then moves
// back onto it.
std::vector<uint8_t> DeltaScanBlock(size_t repeats) {
    TBytes block;
    for (size_t i = 0; i < repeats; ++i) {
        block.U8(14).String("x").Fill(200, 7);
        block.U8(0).U8(39).U8(101).U8(1).Chars("A", 16).U8(39).U8(102).U8(1).Chars("B", 16);
    }
    return block.Bytes();
}

struct THugeCase {
    const char* Name;
    std::vector<uint8_t> (*Bytes)();
};

const THugeCase kHugeCases[] = {
    {"BlockLength",
     [] {
         TDemoBuilder d;
         d.AddSegment().At(0, 0).GameDataDeclared(0x7FFFFFF0, std::vector<uint8_t>(64, 1));
         return d.Build();
     }},
    {"DataLength",
     [] {
         TDemoBuilder d;
         d.AddSegment().At(0, 0).Frame9(std::vector<uint8_t>(64, 1), 0x7FFFFFF0);
         return d.Build();
     }},
    {"SampleLength",
     [] {
         TDemoBuilder d;
         d.AddSegment().At(0, 0).PlaySound(0, "x", 1, 1, 0, 0, 0xFFFFFFF0u);
         return d.Build();
     }},
    {"EntryCountWithoutEntries",
     [] {
         TDemoBuilder d;
         d.OmitDirectory = true;
         d.Trailer = TBytes().U32(1024).Bytes();
         d.DirOffset = 544;
         return d.Build();
     }},
    {"ServerInfoExtra",
     [] {
         TBytes block;
         block.U8(11).U32(48).U32(1).U32(0).Fill(16).U8(8).U8(0).U8(1).String("valve").String("h").String("m")
             .String("").U8(1).U8(255);
         return SimpleDemo({block.Bytes()}, {}).Build();
     }},
    {"BackwardTexts", [] { return SimpleDemo({BackwardTextBlock(5000)}, {}, 48, "cstrike").Build(); }},
    {"DeltaScans", [] { return SimpleDemo({DeltaScanBlock(300)}, {}).Build(); }},
};

class ClaimedLengths : public ::testing::TestWithParam<THugeCase> {};

TEST_P(ClaimedLengths, CostInProportionToTheFile) {
    const std::vector<uint8_t> bytes = GetParam().Bytes();
    for (TDecodingMode decoding : {TDecodingMode::Plain, TDecodingMode::Full}) {
        SCOPED_TRACE(decoding == TDecodingMode::Full ? "full decoding" : "plain decoding");
        ExpectBounded(ReadCounted(bytes, decoding), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClaimedLengths, ::testing::ValuesIn(kHugeCases),
                         [](const ::testing::TestParamInfo<THugeCase>& info) { return std::string(info.param.Name); });

// A text body announced shorter than its text moves the stream back to where
// the announced body ends; the loop goes on from there, and ends.
TEST(BackwardMoves, TextBodiesMovingBackEndTheirBlock) {
    std::vector<std::string> names;
    THLDemoFile demo(TReadMode::Inline);
    InstallMessageDecoding(demo);
    demo.OnServerMessage = [&](THLDemoServerMessage& m, bool&) { names.push_back(m.Name); };
    TMemoryStream stream(SimpleDemo({BackwardTextBlock(3)}, {}, 48, "cstrike").Build());
    demo.ReadStream(&stream);
    EXPECT_EQ(demo.FailureText, "");
    // newusermsg, then a HudText at every third byte: the body ends after its
    // index byte, where the next message starts.
    EXPECT_EQ(names, (std::vector<std::string>{"newusermsg", "HudText", "HudText", "HudText"}));
}

TEST(BackwardMoves, DeltaDescriptionScansAdvance) {
    size_t descriptors = 0;
    THLDemoFile demo(TReadMode::Inline);
    InstallMessageDecoding(demo);
    demo.OnServerMessage = [&](THLDemoServerMessage& m, bool&) { descriptors += m.Id == 39; };
    TMemoryStream stream(SimpleDemo({DeltaScanBlock(50)}, {}).Build());
    demo.ReadStream(&stream);
    EXPECT_EQ(demo.FailureText, "");
    EXPECT_EQ(descriptors, 100u);
}

std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordingCost : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingCost, InProportionToTheFile) {
    const std::vector<uint8_t> bytes = ReadFile(std::string(ORVALIN_SHARED_DEMOS "/") + GetParam());
    if (bytes.empty())
        GTEST_SKIP() << "shared demos not present";
    for (TDecodingMode decoding : {TDecodingMode::Plain, TDecodingMode::Full}) {
        SCOPED_TRACE(decoding == TDecodingMode::Full ? "full decoding" : "plain decoding");
        const TCost cost = ReadCounted(bytes, decoding);
        ExpectBounded(cost, bytes.size());
        RecordProperty(decoding == TDecodingMode::Full ? "full_peak_per_byte" : "plain_peak_per_byte",
                       std::to_string(cost.Peak / bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, RecordingCost,
                         ::testing::Values("cstrike-crossfire-weapon.dem", "cstrike-de_dust2-name-change.dem",
                                           "cstrike-hltv-cs_assault.dem", "valve-c1a0-basic.dem",
                                           "valve-proto40-c2a1.dem", "invalid-netmsg-length.dem"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace

#ifndef ORVALIN_SANITIZED
// Counts every allocation of this test program (sizes as the allocator
// rounds them), the aligned forms (the blocks records are cut from) included.
// GCC takes the malloc/free pairs below for mismatched new/delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    Allocated(malloc_usable_size(p));
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p)
        Allocated(malloc_usable_size(p));
    return p;
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept {
    if (!p)
        return;
    Freed(malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void* operator new(size_t size, std::align_val_t align) {
    const auto alignment = static_cast<size_t>(align);
    void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p)
        throw std::bad_alloc();
    Allocated(malloc_usable_size(p));
    return p;
}
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop
#endif
