// The primitive reads and the streams under them: little-endian values,
// strings, and what a read past the end delivers.
#include "demo/DemoError.h"
#include "demo/DemoReader.h"
#include "demo/DemoRecords.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <unistd.h>

using namespace orvalin;

namespace {

// Each test builds its input this way, and the stream starts at position 0, as the copy test's
// checks show.
TMemoryStream Bytes(std::initializer_list<uint8_t> bytes) { return TMemoryStream(std::vector<uint8_t>(bytes)); }

// The twelve 0xFF bytes read as every signed and unsigned width: 2 + 2 + 4 + 4 bytes. The bytes
// 0x34, 0x12 then give 0x1234 low byte first, which leaves the position at 14. The four float
// bytes are the little-endian IEEE 754 pattern 0x3FC00000, which is 1.5.
TEST(DemoReader, ReadsLittleEndianValuesOfEveryWidth) {
    auto s = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12});
    EXPECT_EQ(THLDemoReader::ReadShort(s), -1);
    EXPECT_EQ(THLDemoReader::ReadWord(s), 65535);
    EXPECT_EQ(THLDemoReader::ReadLong(s), -1);
    EXPECT_EQ(THLDemoReader::ReadULong(s), 4294967295u);
    EXPECT_EQ(THLDemoReader::ReadWord(s), 0x1234);
    EXPECT_EQ(s.Position(), 14);
    auto f = Bytes({0x00, 0x00, 0xC0, 0x3F});
    EXPECT_EQ(THLDemoReader::ReadFloat(f), 1.5f);
}

// Each byte is multiplied by 360/256 = 1.40625, so 128 gives 180 and 255 gives 358.59375.
TEST(DemoReader, AnglesStepBy360Over256) {
    auto s = Bytes({0, 128, 255});
    EXPECT_EQ(THLDemoReader::ReadAngle(s), 0.0f);
    EXPECT_EQ(THLDemoReader::ReadAngle(s), 180.0f);
    EXPECT_EQ(THLDemoReader::ReadAngle(s), 358.59375f);
}

// The zero byte is consumed, so the position moves past it to 3. Without a zero the read stops at
// the end, and a further read at the end gives "" and leaves the position where it is.
TEST(DemoReader, StringsStopAtZeroOrTheEnd) {
    auto s = Bytes({0x41, 0x42, 0x00, 0x43});
    EXPECT_EQ(THLDemoReader::ReadString(s), "AB");
    EXPECT_EQ(s.Position(), 3);
    auto unterminated = Bytes({0x41, 0x42});
    EXPECT_EQ(THLDemoReader::ReadString(unterminated), "AB");
    EXPECT_EQ(unterminated.Position(), 2);
    EXPECT_EQ(THLDemoReader::ReadString(unterminated), "");
    EXPECT_EQ(unterminated.Position(), 2);
}

// ReadChars fills all 8 bytes even past a zero, so magic[7] keeps 'X'. CharsToText stops at the
// first zero but takes a whole array that has none.
TEST(DemoReader, FixedFieldsKeepZeroBytes) {
    auto s = Bytes({'H', 'L', 'D', 'E', 'M', 'O', 0, 'X', 0x61, 0x00, 0x62});
    std::array<char, 8> magic{};
    THLDemoReader::ReadChars(s, magic);
    EXPECT_EQ(s.Position(), 8);
    EXPECT_EQ(CharsToText(magic), "HLDEMO");
    EXPECT_EQ(magic[7], 'X');
    // A length of zero or below gives "" without moving. A positive length keeps zero bytes inside
    // the text.
    EXPECT_EQ(THLDemoReader::ReadFixedString(s, 0), "");
    EXPECT_EQ(THLDemoReader::ReadFixedString(s, -5), "");
    EXPECT_EQ(s.Position(), 8);
    EXPECT_EQ(THLDemoReader::ReadFixedString(s, 3), std::string("a\0b", 3));
    std::array<char, 4> full{'a', 'b', 'c', 'd'};
    EXPECT_EQ(CharsToText(full), "abcd");
}

// Reading past the end fills with zeros: 01 02 00 00 gives 0x0201. The position stops at the end,
// 2, not at 6.
TEST(DemoReader, BytesPastTheEndReadAsZeroAndThePositionStaysAtTheEnd) {
    auto s = Bytes({0x01, 0x02});
    EXPECT_EQ(THLDemoReader::ReadULong(s), 0x0201u);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(THLDemoReader::ReadLong(s), 0);
    EXPECT_EQ(s.Position(), 2);
    std::array<char, 4> chars{'x', 'x', 'x', 'x'};
    THLDemoReader::ReadChars(s, chars);
    EXPECT_EQ(CharsToText(chars), "");
    // Seeks are not clamped; reading beyond the end delivers nothing.
    EXPECT_EQ(s.Seek(10, TSeekOrigin::Current), 12);
    // Here the position is 10 past the end; the read gives 0 and the position stays at 12.
    EXPECT_EQ(THLDemoReader::ReadByte(s), 0);
    EXPECT_EQ(s.Position(), 12);
    // Going back 20 from 12 gives -8, a negative position that also reads as 0.
    EXPECT_EQ(s.Seek(-20, TSeekOrigin::Current), -8);
    EXPECT_EQ(THLDemoReader::ReadByte(s), 0);
    EXPECT_EQ(THLDemoReader::ReadString(s), "");
}

// A negative count, or a count of 5 from a 4-byte source, fails and leaves the source where it
// was. A count of 0 succeeds with an empty copy. A count of 3 copies {1, 2, 3}, rewinds the copy
// to 0 and advances the source by 3.
TEST(MemoryStream, CopyFailsForNegativeCountsAndWhatTheSourceLacks) {
    auto source = Bytes({1, 2, 3, 4});
    TMemoryStream copy;
    EXPECT_FALSE(copy.CopyFrom(source, -1));
    EXPECT_EQ(source.Position(), 0);
    EXPECT_FALSE(copy.CopyFrom(source, 5));
    EXPECT_TRUE(copy.CopyFrom(source, 0));
    EXPECT_EQ(copy.Size(), 0);
    EXPECT_EQ(source.Position(), 0);
    EXPECT_TRUE(copy.CopyFrom(source, 3));
    EXPECT_EQ(std::vector<uint8_t>(copy.Data().begin(), copy.Data().end()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(copy.Position(), 0);
    EXPECT_EQ(source.Position(), 3);
    // A source beyond its end supplies nothing, not even zero bytes' worth of error.
    source.Seek(100, TSeekOrigin::Beginning);
    EXPECT_TRUE(copy.CopyFrom(source, 0));
    EXPECT_FALSE(copy.CopyFrom(source, 1));
}

// The buffered file stream must deliver what a plain memory copy does for
// any mix of seeks and reads, across its buffer's edges.
TEST(FileStream, MatchesTheFileUnderRandomSeeksAndReads) {
    // Each byte is i * 7 + (i >> 8) cut to 8 bits. Byte 0 is 0 and byte 256 is (1792 + 1) mod 256
    // = 1, so a read from the wrong offset shows up as different bytes.
    demobuilder::TBytes content;
    for (uint32_t i = 0; i < 200000; ++i)
        content.U8(static_cast<uint8_t>(i * 7 + (i >> 8)));
    // The process id in the name keeps two test processes running at once off the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvalin-filestream-" + std::to_string(::getpid()) + ".bin"))
                                 .string();
    ASSERT_TRUE(demobuilder::WriteBytes(path, content.Data));
    TFileStream file;
    ASSERT_TRUE(file.Open(path));
    TMemoryStream memory(content.Data);
    EXPECT_EQ(file.Size(), memory.Size());
    // The fixed seed makes the run repeatable, so a failing "step" number can be replayed.
    std::mt19937 random(42);
    std::vector<uint8_t> a, b;
    int taken = 0;
    for (int i = 0; i < 3000; ++i) {
        // Cases 0 and 1 seek, case 2 takes in place, and the other two of the five outcomes read.
        switch (random() % 5) {
        case 0: {
            // Targets run from -5000 to 204999, before the start and past the 200000-byte end.
            const int64_t to = static_cast<int64_t>(random() % 210000) - 5000;
            EXPECT_EQ(file.Seek(to, TSeekOrigin::Beginning), memory.Seek(to, TSeekOrigin::Beginning));
            break;
        }
        case 1: {
            const int64_t by = static_cast<int64_t>(random() % 2000) - 1000;
            EXPECT_EQ(file.Seek(by, TSeekOrigin::Current), memory.Seek(by, TSeekOrigin::Current));
            break;
        }
        case 2: {
            // In place only when the buffer holds all of it; otherwise nothing moves.
            const int64_t n = static_cast<int64_t>(random() % 3000) - 10;
            const int64_t before = file.Position();
            // When the bytes come back in place, the memory stream reads the same n bytes to
            // compare them.
            if (const uint8_t* bytes = file.TakeInPlace(n)) {
                ++taken;
                b.assign(static_cast<size_t>(n), 0xAA);
                ASSERT_EQ(memory.Read(b.data(), n), n) << "step " << i;
                ASSERT_EQ(std::vector<uint8_t>(bytes, bytes + n), b) << "step " << i;
            } else {
                ASSERT_EQ(file.Position(), before) << "step " << i;
            }
            break;
        }
        default: {
            // One read in five asks for up to 149999 bytes; the others ask for fewer than 300.
            const int64_t n = random() % 5 == 0 ? random() % 150000 : random() % 300;
            a.assign(static_cast<size_t>(n), 0xAA);
            b.assign(static_cast<size_t>(n), 0xAA);
            ASSERT_EQ(file.Read(a.data(), n), memory.Read(b.data(), n)) << "step " << i;
            ASSERT_EQ(a, b) << "step " << i;
        }
        }
        // Both streams must agree after every step, past-end and negative positions included.
        ASSERT_EQ(file.Position(), memory.Position());
    }
    // With about 600 in-place steps expected, more than 100 successes shows the in-place path
    // actually runs.
    EXPECT_GT(taken, 100);
    file.Close();
    // A closed stream hands out nothing in place.
    EXPECT_EQ(file.TakeInPlace(1), nullptr);
    std::filesystem::remove(path);
    // Once the file is removed, opening it again fails.
    EXPECT_FALSE(file.Open(path));
}

TEST(DemoHeader, AShortStreamChangesNoField) {
    THLDemoHeader header;
    header.NetProtocol = 99;
    header.VersionText = "kept";
    // The 543 bytes are one short of the 544-byte header, so the read throws and every field must
    // keep its earlier value.
    TMemoryStream stream(std::vector<uint8_t>(543, 1));
    EXPECT_THROW(header.ReadHeader(stream), EDemoReadError);
    EXPECT_EQ(header.NetProtocol, 99u);
    EXPECT_EQ(header.VersionText, "kept");
}

TEST(DemoHeader, AGameDirWithoutZeroIsAll264Bytes) {
    demobuilder::TDemoBuilder demo;
    // A 300-byte game dir has no zero in its 264-byte field, so the field reads as all 264 bytes.
    // The 260-byte map name likewise fills its whole field.
    demo.GameDir = std::string(300, 'g');
    demo.MapName = std::string(260, 'm');
    TMemoryStream stream(demo.Build());
    THLDemoHeader header;
    header.ReadHeader(stream);
    EXPECT_EQ(stream.Position(), 544);
    EXPECT_EQ(CharsToText(header.GameDir), std::string(264, 'g'));
    EXPECT_EQ(CharsToText(header.MapName), std::string(260, 'm'));
    EXPECT_EQ(header.VersionText, "N/A"); // protocol 48
    // With no segments, the directory follows right after the 544 header bytes.
    EXPECT_EQ(header.DirOffset, 544);
}

} // namespace

// A stream that copies one record after another keeps its memory: a shorter
// record must not show the longer one's bytes past its end.
TEST(MemoryStream, AShorterCopyShowsNothingOfTheLongerBeforeIt) {
    auto source = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    TMemoryStream copy;
    // The second copy takes bytes 7 and 8, where the first left the source at 6.
    ASSERT_TRUE(copy.CopyFrom(source, 6));
    ASSERT_TRUE(copy.CopyFrom(source, 2));
    EXPECT_EQ(copy.Size(), 2);
    EXPECT_EQ(std::vector<uint8_t>(copy.Data().begin(), copy.Data().end()), (std::vector<uint8_t>{7, 8}));
    copy.Seek(2, TSeekOrigin::Beginning);
    // At the end NextByte gives -1, and the reads give zero and "".
    EXPECT_EQ(copy.NextByte(), -1);
    EXPECT_EQ(THLDemoReader::ReadULong(copy), 0u);
    EXPECT_EQ(THLDemoReader::ReadString(copy), "");
    // A failed copy leaves an empty stream, not the last record.
    EXPECT_FALSE(copy.CopyFrom(source, 1));
    // The source is at its end, so the copy of 1 byte fails.
    EXPECT_EQ(copy.Size(), 0);
    EXPECT_TRUE(copy.Data().empty());
}

// A view shows the bytes where they lie; copies of it own theirs, and a later
// copy into the viewing stream goes to its own memory again.
TEST(MemoryStream, ViewsAndTheirCopies) {
    std::vector<uint8_t> held{1, 2, 3, 4, 5};
    TMemoryStream source(held);
    // Counts of 0, -1 or more than the 5 bytes give null and leave the position alone.
    EXPECT_EQ(source.TakeInPlace(0), nullptr);
    EXPECT_EQ(source.TakeInPlace(-1), nullptr);
    EXPECT_EQ(source.TakeInPlace(6), nullptr);
    EXPECT_EQ(source.Position(), 0);
    const uint8_t* first = source.TakeInPlace(2);
    ASSERT_NE(first, nullptr);
    // The pointer is into the stream's own data and moves the position by 2.
    EXPECT_EQ(first, source.Data().data());
    EXPECT_EQ(source.Position(), 2);
    // Only 3 bytes remain, so 4 fails.
    EXPECT_EQ(source.TakeInPlace(4), nullptr);

    TMemoryStream view;
    // The view shows held bytes 2, 3, 4, and the word reads 0x0403 low byte first.
    view.View(held.data() + 1, 3);
    EXPECT_EQ(THLDemoReader::ReadByte(view), 2);
    EXPECT_EQ(THLDemoReader::ReadWord(view), 0x0403);
    EXPECT_EQ(THLDemoReader::ReadByte(view), 0); // past the view's end
    TMemoryStream copy(view);
    TMemoryStream assigned;
    assigned = view;
    // Overwriting held with 9s leaves the copy and the assigned stream at {2, 3, 4}, so they own
    // their bytes. The copy also keeps the view's position 3.
    held.assign(5, 9);
    EXPECT_EQ(std::vector<uint8_t>(copy.Data().begin(), copy.Data().end()),
              (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(std::vector<uint8_t>(assigned.Data().begin(), assigned.Data().end()),
              (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(copy.Position(), 3);

    source.Seek(0, TSeekOrigin::Beginning);
    // Copying into the former view lands in memory of its own, distinct from the source's, and the
    // first byte 1 comes from the source.
    ASSERT_TRUE(view.CopyFrom(source, 2));
    source.Seek(0, TSeekOrigin::Beginning);
    ASSERT_TRUE(view.CopyFrom(source, 1));
    EXPECT_NE(view.Data().data(), source.Data().data());
    EXPECT_EQ(view.Data()[0], 1);
    TMemoryStream moved(std::move(view));
    EXPECT_EQ(moved.Size(), 1);
    // The moved-from stream is left empty and reads -1.
    EXPECT_EQ(view.Size(), 0);
    EXPECT_EQ(view.NextByte(), -1);
}
