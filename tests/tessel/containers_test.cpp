#include "host/tessel/tessel.h"
#include "host/tessel/text.h"
#include "tessel/object_holder.h"
#include "tessel/serializer.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;

class TesselContainers : public test::HostTest {
protected:
    host::Tessel& tessel_ = Get<host::Tessel>();
    host::Allocator& heap_ = tessel_.heap();
};

TEST_F(TesselContainers, AStringGrowsByHalfAndSurvivesAFailingHeap) {
    TesselString text;
    EXPECT_OK(text.Erase());
    ASSERT_OK(text.Reserve(10));
    EXPECT_EQ(heap_.BlockSize(const_cast<char16_t*>(text.c_str())), 22U);
    ASSERT_OK(text.AssignFromNative("caf\xc3\xa9", tessel::CodePage::kNarrow));
    ASSERT_OK(text.Reserve(12));
    EXPECT_EQ(text.capacity(), 18U);

    heap_.FailRequest(1);
    EXPECT_RESULT(text.Assign(std::u16string(19, u'x')), eOutOfMemory);
    EXPECT_RESULT(text.Reserve(0x7fffffff), eInvalidArgument);
    // The longest text that a string may hold is only more than the heap can give.
    TesselString fresh;
    EXPECT_RESULT(fresh.Reserve(0x7ffffffe), eOutOfMemory);
    EXPECT_RESULT(fresh.Reserve(0x7fffffff), eInvalidArgument);
    EXPECT_RESULT(text.Erase(3, 2), 0x80064001);
    EXPECT_EQ(text.ToWide(), u"caf\u00e9");
    EXPECT_TRUE(text.EqualsText("caf\xc3\xa9"));
    EXPECT_FALSE(text.EqualsText("caf"));

    // A range may end at the end of the text, not beyond it; the whole-text count fits any start up to the end.
    const std::tuple<uint32_t, uint32_t, result_t> ranges[] = {
        {4, 0, sOk}, {5, 0, 0x80064001}, {2, 2, sOk}, {2, 3, 0x80064001}, {4, 65535, sOk}, {5, 65535, 0x80064001},
    };
    for (const auto& [start, count, result] : ranges) {
        TesselString copy;
        ASSERT_OK(copy.Assign(text));
        EXPECT_RESULT(copy.Erase(start, count), result) << start << " " << count;
    }
    ASSERT_OK(text.Erase(1, 2));
    EXPECT_EQ(text.ToWide(), u"c\u00e9");
    ASSERT_OK(text.Assign(TesselString()));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.capacity(), 18U);
}

// A secret leaves nothing in the block that held it, also beyond a shorter text that was written over it since. The
// string keeps the block, so every byte of it is read while it is still live. Both bytes of each of the secret's
// characters are set, so that not even one byte of it can stay behind unseen.
TEST_F(TesselContainers, AWipeZeroesTheWholeBlockAndKeepsIt) {
    TesselString secret;
    ASSERT_OK(secret.Assign(std::u16string(20, u'\u7373')));
    ASSERT_OK(secret.Assign(u"pin"));
    void* const block = const_cast<char16_t*>(secret.c_str());
    const size_t size = heap_.BlockSize(block);
    ASSERT_EQ(size, 42U);

    secret.Wipe();
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.capacity(), 20U);
    ASSERT_EQ(static_cast<const void*>(secret.c_str()), block);
    ASSERT_EQ(heap_.BlockSize(block), size);
    const auto* const bytes = static_cast<const uint8_t*>(block);
    EXPECT_THAT(std::vector<uint8_t>(bytes, bytes + size), testing::Each(0));
}

// The root's comparison decides by what it is given; its stand-in only keeps that.
TEST_F(TesselContainers, ComparisonsTellTheRootHowToCompare) {
    TesselSerializableStrings record;
    record.type = TesselString::FromNative("ods");
    record.name = TesselString::FromNative("Updater");
    host::TakeComparisons();
    EXPECT_TRUE(record.name.EqualsText("Updater"));
    EXPECT_FALSE(record.type.EqualsText("Updater"));
    EXPECT_TRUE(record.NameMatches("Updater"));
    EXPECT_FALSE(record.NameMatches("ods"));
    EXPECT_TRUE(record.NameMatches(""));
    EXPECT_TRUE(record.NameMatches(nullptr));
    EXPECT_THAT(
        host::TakeComparisons(),
        testing::ElementsAre("Updater 0 65535 Updater 0 -12 0x0 -", "ods 0 65535 Updater 0 -12 0x0 -",
                             "Updater 0 65535 Updater 0 -12 0x6000000 2", "Updater 0 65535 ods 0 -12 0x6000000 2"));
}

TEST_F(TesselContainers, ANarrowCopyMayOutgrowTheInlineBuffer) {
    for (const size_t length : {0, 256, 257, 70'000}) {
        const std::string text(length, 'x');
        EXPECT_EQ(TesselString::FromNative(text.c_str()).ToNative().view(), text);
    }
    const TesselString text = TesselString::FromNative(std::string(300, 'x').c_str());
    heap_.FailRequest(1);
    EXPECT_RESULT(test::ThrownResult([&] { text.ToNative(); }), eOutOfMemory);
}

TEST_F(TesselContainers, TheTextOfAStringObjectIsCutAtItsFirstNul) {
    TesselStringObject* object = tessel_.objects().CreateString();
    const TesselObjectHolder owner(object);
    TesselString text;
    ASSERT_OK(text.Assign(std::u16string_view(u"ab\0cd", 5)));
    ASSERT_OK(text.CopyToObject(object));

    heap_.FailRequest(1);
    EXPECT_RESULT(text.AssignFromObject(object), eOutOfMemory);
    EXPECT_EQ(text.size(), 5U);
    ASSERT_OK(text.AssignFromObject(object));
    EXPECT_EQ(text.ToWide(), u"ab");
}

TEST_F(TesselContainers, AVectorReservesExactlyAndKeepsItsCapacity) {
    TesselVector<TesselString> texts;
    for (const char* text : {"a", "b", "c"}) {
        texts.push_back(TesselString::FromNative(text));
    }
    EXPECT_EQ(texts.capacity(), 6U);
    heap_.FailRequest(1);
    EXPECT_RESULT(texts.Reserve(7), eOutOfMemory);
    ASSERT_OK(texts.Reserve(7));
    EXPECT_EQ(heap_.BlockSize(texts.data()), 7 * sizeof(TesselString));

    TesselVector<TesselString> shorter;
    shorter.push_back(texts[2]);
    texts = shorter;
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].ToWide(), u"c");
    EXPECT_EQ(texts.capacity(), 7U);
}

TEST_F(TesselContainers, ABlobCarriesARecordAndAFailureLeavesItAlone) {
    TesselSerializableStrings record;
    record.name = TesselString::FromNative("Updater");
    bytes_t blob;
    ASSERT_OK(TesselSerializer::PutToBlobT(&tracer(), record, &blob));
    EXPECT_TRUE(Traced(TraceLevel::kDetail, "SerToBlob\tPutToBlob: get size 1444864, rc = 0x00000000"));

    const bytes_t before = blob;
    TesselRecordPtr read;
    EXPECT_RESULT(TesselSerializer::PutToBlob(&tracer(), read, &blob), 0x800000c2);
    heap_.FailRequest(1);
    EXPECT_RESULT(TesselSerializer::PutToBlobT(&tracer(), record, &blob), eOutOfMemory);
    EXPECT_EQ(blob, before);

    ASSERT_OK(TesselSerializer::GetFromBlob(&tracer(), read, blob));
    EXPECT_TRUE(record_cast<TesselSerializableStrings>(read.get())->NameMatches("Updater"));
    EXPECT_TRUE(Traced(TraceLevel::kDetail, "SerToBlob\tGetFromBlob cSerObj: -1, rc = 0x00000000"));
}

TEST(TesselWithoutRoot, EverythingThatNeedsItSaysSo) {
    TesselString text;
    TesselRecordPtr pointer;
    TaskSettingsBase record;
    bytes_t blob;
    uint64_t time = 0;
    for (const result_t result :
         {text.Reserve(1), text.Assign(u"x"), text.AssignFromNative(u"x"), TesselVector<uint8_t>().Reserve(1),
          pointer.CopyFrom(record), pointer.Create(0x200), record.ResetToDefaults(), TesselRoot::CurrentTime(&time),
          TesselSerializer::PutToBlobT(nullptr, record, &blob), TesselSerializer::GetFromBlob(nullptr, record, blob)}) {
        EXPECT_RESULT(result, eNotInitialized);
    }
    TesselObjectHolder empty;
    EXPECT_RESULT(empty.Close(), 0x800000c7);
    EXPECT_OK(empty.Release());
}

}  // namespace
