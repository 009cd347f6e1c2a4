/*
 * Checks the strings and vectors by exact numbers: capacities after growth, the largest sizes, the
 * exception for each kind of refusal and the contents left after a failure. Most tests use a
 * fixture whose allocator counts live blocks, can be told which coming request to fail and can
 * show the blocks given back. HostMemory() ties a container to that allocator, and assignment
 * passes the tie on. Many edits are given views or references into the container being edited,
 * because growth may free the very block that they point into.
 */
#include "ozra/text/string_ops.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using Strings = test::HostTest;
using Vectors = test::HostTest;
using testing::ElementsAre;

TEST_F(Strings, StayInlineThenDouble) {
    wstring_t text(u"1234567", HostMemory());
    EXPECT_EQ(allocator().LiveBlocks(), 0U);
    text += u'8';
    // The eighth character passes the inline seven, and growth doubles: 7 to 14.
    EXPECT_EQ(text.capacity(), 14U);
    text.append(std::u16string(40, u'x'));
    // 8 + 40 = 48 is more than twice 14, so the size needed is taken instead. The explicit reserve
    // below is exact too: 49, not 96.
    EXPECT_EQ(text.capacity(), 48U);
    ASSERT_TRUE(text.try_reserve(49));
    EXPECT_EQ(text.capacity(), 49U);
    EXPECT_EQ(allocator().LiveBlocks(), 1U);
}

// Every edit, from inside the string itself, on both sides of the inline capacity.
TEST_F(Strings, EditLikeTheStandardString) {
    const std::u16string all = u"abcdefghi";
    for (size_t size = 0; size <= all.size(); ++size) {
        for (size_t position = 0; position <= size; ++position) {
            for (size_t from = 0; from <= size; ++from) {
                // 99 reaches past the end of each string built here, so the count has to be cut to
                // what remains.
                for (const size_t count : {0, 1, 4, 99}) {
                    std::u16string expected = all.substr(0, size);
                    wstring_t text(expected, HostMemory());
                    expected.replace(position, count, expected.substr(from));
                    text.replace(position, count, text.view().substr(from));
                    // Each call's object is evaluated before its arguments, so substr sees the
                    // string already appended to and erased. With size 3, position 1, from 0 and
                    // count 1, the replace turns "abc" into "aabcc"; then come "aabccaabcc",
                    // "abccaabcc" and at last "abccaabccbccaabcc".
                    expected.append(std::u16string(expected))
                        .erase(position, count)
                        .insert(position, expected.substr(position));
                    text.append(text).erase(position, count).insert(position, text.view().substr(position));
                    // Read through c_str(), so a misplaced terminator shows as well.
                    ASSERT_EQ(std::u16string_view(text.c_str()), expected);
                    ASSERT_EQ(text.assign(text.view().substr(position)), expected.substr(position));
                }
            }
        }
    }
}

// The limit leaves room for the terminator in a 32-bit byte count: 0x7ffffffe units of char16_t
// and one more take 0xfffffffe bytes, and a further unit would need 2^32. At the limit the length
// is legal but the memory cannot be had, hence bad_alloc; past it the length itself is refused.
template <class Char>
void ExpectTheStringLimit(size_t limit) {
    SCOPED_TRACE(sizeof(Char));
    types::basic_string_t<Char> text;
    EXPECT_THROW(text.reserve(limit), std::bad_alloc);
    try {
        text.reserve(limit + 1);
        ADD_FAILURE() << "no length error";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "ozra::basic_string_t::reserve_extra()");
    }
    // Only one character stands behind the claimed length, so the constructor must refuse the
    // length before it reads.
    const Char none[1] = {};
    EXPECT_THROW(types::basic_string_t<Char>(none, limit + 1), std::length_error);
    EXPECT_EQ(text.size(), 0U);
}

TEST_F(Strings, HoldUpToTheirLimit) {
    ExpectTheStringLimit<char>(0xfffffffe);
    ExpectTheStringLimit<char16_t>(0x7ffffffe);
    ExpectTheStringLimit<char32_t>(0x3ffffffe);
}

TEST_F(Strings, AFailedOperationChangesNothing) {
    string_t text("abc", HostMemory());
    EXPECT_THROW(text.erase(4, 1), std::out_of_range);
    EXPECT_THROW(text.insert(4, "x"), std::out_of_range);
    EXPECT_THROW(text.append(text, 4, 1), std::out_of_range);
    EXPECT_THROW(text.reserve(0xffffffff), std::length_error);
    // The three characters fit inline, so the first request is the block for the twenty.
    allocator().FailRequest(1);
    EXPECT_THROW(text.assign(std::string(20, 'x')), std::bad_alloc);
    allocator().FailRequest(1);
    EXPECT_RESULT(AssignText(text, std::string(20, 'x')), eOutOfMemory);
    EXPECT_EQ(text, "abc");
}

/// A host's allocator that throws from one of its operations, which no host may do.
class ThrowingAllocator : public IAllocator {
public:
    // Keeps a view, so the name must outlive the allocator. An empty name matches no operation and
    // gives an allocator that does not throw.
    explicit ThrowingAllocator(std::string_view operation) : operation_(operation) {}

    // The counts are constants, because the object lives on the test's stack and must not be
    // deleted by a last Release.
    uint32_t OZRA_CALL AddRef() override {
        ThrowIf("AddRef");
        return 2;
    }
    uint32_t OZRA_CALL Release() override {
        ThrowIf("Release");
        return 1;
    }
    result_t OZRA_CALL QueryInterface(iid_t /*iid*/, void** /*out*/) override { return eNoInterface; }
    void* OZRA_CALL Allocate(size_t size) override {
        ThrowIf("Allocate");
        return ::operator new(size);
    }
    void OZRA_CALL Free(void* block) override { ::operator delete(block); }

private:
    void ThrowIf(std::string_view operation) const {
        if (operation == operation_) {
            throw std::runtime_error("the allocator threw from " + std::string(operation));
        }
    }

    std::string_view operation_;
};

// Whether taking a reference, growing or letting go in a destructor, nothing that the allocator throws gets past
// the string: the process ends.
TEST_F(Strings, AnAllocatorThatThrowsEndsTheProcess) {
    for (const std::string_view operation : {"AddRef", "Allocate", "Release"}) {
        ThrowingAllocator allocator(operation);
        // The statement runs in a child process, which has to die with the exception's text in its
        // error output. Forty characters need a block, and appending the string to itself needs a
        // larger one.
        EXPECT_DEATH(
            {
                string_t text(std::string(40, 'x'), abi_v1_allocator(&allocator));
                text.append(text);
            },
            "the allocator threw from " + std::string(operation));
    }
    // The same steps without a throw must succeed, which ties the deaths above to the throw.
    ThrowingAllocator quiet("");
    string_t text(std::string(40, 'x'), abi_v1_allocator(&quiet));
    text.append(text);
    EXPECT_EQ(text, std::string(80, 'x'));
}

TEST_F(Strings, AssignmentHandsOverTheAllocator) {
    string_t source("longer than the inline buffer", HostMemory());
    string_t target = "short";
    target = source;
    EXPECT_EQ(allocator().LiveBlocks(), 2U);
    string_t other = "short";
    other.swap(target);
    EXPECT_EQ(target, "short");
    // swap exchanges the allocators along with the contents, so target gets the null one that
    // other started with.
    EXPECT_EQ(target.get_allocator().get(), nullptr);
    other.wipe();
    EXPECT_EQ(other, std::string(source.size(), '\0'));
}

TEST_F(Strings, TextOperations) {
    const char bytes[] = "A\xe9";
    // Each char is widened with its sign: \xe9 is -23, which becomes 0xffe9 and not 0x00e9.
    EXPECT_EQ(wstring_t(bytes, bytes + 2), u"A\uffe9");
    EXPECT_EQ(text::CompareNoCase(u"ABC", u"abd"), -1);
    // The bracket is 0x5b, between A (0x41) and a (0x61), so it sorts first only if letters are
    // folded to lower case.
    EXPECT_EQ(text::CompareNoCase(u"[", u"A"), -1);
    EXPECT_EQ(CompareTextRange(u"\uffff", u"ab"), 1);

    wstring_t text = u"<" + wstring_t(u"a--b--") + u">";
    // The replacement contains the pattern, so text just inserted must not be searched again.
    text::ReplaceAll(text, u"--", u"---");
    EXPECT_EQ(text, u"<a---b--->");

    // The last separator of either kind splits the path. The folder loses it except at a root,
    // where "C:\" and "C:" mean different places.
    const std::u16string_view paths[][3] = {{u"C:", u"C:", u""},        {u"C:x", u"C:", u"x"},
                                            {u"C:\\x", u"C:\\", u"x"},  {u"\\x", u"\\", u"x"},
                                            {u"a\\b/c", u"a\\b", u"c"}, {u"x", u"", u"x"}};
    for (const auto& [path, folder, fileName] : paths) {
        EXPECT_EQ(text::SplitPath(path).folder, folder);
        EXPECT_EQ(text::SplitPath(path).fileName, fileName);
    }
    wstring_t path;
    text::AppendPath(path, u"folder");
    text::AppendPath(path, path);
    text::AppendPath(path, u"");
    EXPECT_EQ(path, u"folder\\folder");
}

TEST(SmallStrings, FillTheirBytesBeforeGrowing) {
    SmallString12<char> narrow("12345678901");
    EXPECT_STREQ(reinterpret_cast<const char*>(&narrow), "12345678901");
    narrow.append(narrow.c_str(), 1);
    // Storage doubles with the terminator counted: 12 characters become 24, which leaves 23. For
    // the wide string below, 6 become 12, which leaves 11.
    EXPECT_EQ(narrow.capacity(), 23U);
    narrow.insert(1, narrow.view());
    narrow.resize(26, '-');
    EXPECT_STREQ(narrow.c_str(), "112345678901123456789011--");

    SmallString12<char16_t> wide(u"12345");
    wide.append(u"6", 1);
    EXPECT_EQ(wide.capacity(), 11U);
    EXPECT_EQ(wide.view(), u"123456");

    EXPECT_EQ(SmallString32(std::string(31, 'k')).view().size(), 31U);
    EXPECT_THROW(SmallString32(std::string(32, 'k')), std::bad_alloc);
}

TEST_F(Vectors, GrowFromTheirSize) {
    vector_t<int> numbers(HostMemory());
    numbers.append(3, 1);
    EXPECT_EQ(numbers.capacity(), 4U);
    numbers.append(10, 2);
    EXPECT_EQ(numbers.capacity(), 13U);
    // The vector is full, so the argument lies in the block that growth replaces and must be read
    // before that block is freed.
    numbers.push_back(numbers[0]);
    EXPECT_EQ(numbers.capacity(), 26U);
    // Of the fourteen numbers the first two and the last two stay, 1 1 2 1, before the sevens go
    // in.
    numbers.erase(numbers.begin() + 2, numbers.end() - 2);
    numbers.insert(numbers.begin() + 1, 2, 7);
    EXPECT_THAT(numbers, ElementsAre(1, 7, 7, 1, 2, 1));
    EXPECT_THROW(numbers.reserve(0x40000000), std::length_error);
    // This count alone is within the limit, but with the six elements present the total is not.
    EXPECT_THROW(numbers.append(0x3fffffff, 0), std::length_error);
    EXPECT_EQ(CompareByteRange(bytes_t{1, 2}, bytes_t{1, 2, 3}), -1);
    EXPECT_EQ(CompareByteRange(bytes_t{1, 0xff}, bytes_t{1, 2, 3}), 1);
}

template <size_t kSize>
struct Element {
    char bytes[kSize];
};

// limit is 0xffffffff divided by the element size and rounded down: 4294967295 / 28 gives
// 153391689, which is 0x9249249.
template <size_t kSize>
void ExpectTheVectorLimit(size_t limit) {
    SCOPED_TRACE(kSize);
    vector_t<Element<kSize>> elements(1, Element<kSize>{});
    EXPECT_THROW(elements.reserve(limit), std::bad_alloc);
    EXPECT_THROW(elements.append(limit - 1, Element<kSize>{}), std::bad_alloc);
    // For one-byte elements limit + 1 wraps to 0, and reserve(0) would have nothing to refuse.
    if (limit < SIZE_MAX) {
        EXPECT_THROW(elements.reserve(limit + 1), std::length_error);
    }
    try {
        elements.append(limit, Element<kSize>{});
        ADD_FAILURE() << "no length error";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "vector::append");
    }
    EXPECT_EQ(elements.size(), 1U);
    EXPECT_EQ(elements.capacity(), 1U);
}

// The limits of the element sizes that the module keeps in vectors.
TEST_F(Vectors, HoldUpToTheirLimit) {
    ExpectTheVectorLimit<1>(0xffffffff);
    ExpectTheVectorLimit<2>(0x7fffffff);
    ExpectTheVectorLimit<4>(0x3fffffff);
    ExpectTheVectorLimit<8>(0x1fffffff);
    ExpectTheVectorLimit<16>(0xfffffff);
    ExpectTheVectorLimit<28>(0x9249249);
    ExpectTheVectorLimit<32>(0x7ffffff);
    ExpectTheVectorLimit<64>(0x3ffffff);
    ExpectTheVectorLimit<80>(53687091);
    ExpectTheVectorLimit<88>(48806446);
    ExpectTheVectorLimit<120>(35791394);
}

TEST_F(Vectors, AFailedGrowthChangesNothing) {
    const string_t text("longer than the inline buffer", HostMemory());
    vector_t<string_t> texts(2, text, HostMemory());
    // The insert makes at least three requests, so the failure strikes at a different stage each
    // time, and the two old strings must survive all of them.
    for (size_t n = 1; n <= 3; ++n) {
        allocator().FailRequest(n);
        EXPECT_THROW(texts.insert(texts.begin() + 1, 2, texts[0]), std::bad_alloc);
        EXPECT_THAT(texts, ElementsAre(text, text));
    }
    vector_t<int> numbers(4, 1, HostMemory());
    allocator().FailRequest(1);
    EXPECT_THROW(numbers.push_back(numbers[0]), std::bad_alloc);
    EXPECT_THAT(numbers, ElementsAre(1, 1, 1, 1));
    EXPECT_EQ(numbers.capacity(), 4U);
}

TEST_F(Vectors, TheSensitiveOneReturnsOnlyZeros) {
    std::vector<uint8_t> freed;
    allocator().ObserveFrees(
        [&](std::span<const uint8_t> block) { freed.insert(freed.end(), block.begin(), block.end()); });
    SensitiveByteVector(4, 0x55, HostMemory()).push_back(0x55);
    // The four-byte block goes back when the push doubles it, the eight-byte one when the
    // temporary dies at the end of its statement. Both are seen whole, with the three bytes that
    // were not filled.
    EXPECT_EQ(freed, std::vector<uint8_t>(4 + 8, 0));
}

}  // namespace
