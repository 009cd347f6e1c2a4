#include "ozra/types/value_holder.h"
#include "ozra/types/variant.h"
#include "product/update/file_info.h"
#include "tests/support/host_test.h"

using product::update::FileInfo;

struct Package {
    static constexpr ozra::serid_t kSerId = 0x1234;

    bool ready = true;
    FileInfo main;
    ozra::vector_t<FileInfo> files;
    ozra::owned_field_t<FileInfo::kSerId> extra;
};
OZRA_DESCRIBE(Package, "Package", OZRA_FIELD("ready", ready), OZRA_FIELD("main", main), OZRA_FIELD("files", files),
              OZRA_FIELD("extra", extra));

/// Its move copies, and so can fail.
struct Fragile {
    static constexpr ozra::serid_t kSerId = 0x1235;

    Fragile() = default;
    Fragile(const Fragile&) = default;
    Fragile& operator=(const Fragile&) = default;
    Fragile& operator=(Fragile&& /*other*/) { throw std::bad_alloc(); }
};
OZRA_DESCRIBE(Fragile, "Fragile");

namespace {

using namespace ozra;
using namespace ozra::types;
using testing::ElementsAre;

class Values : public test::HostTest {
protected:
    wstring_t LongText() { return {u"longer than the inline buffer", HostMemory()}; }

    const SerObjDescriptor* const fileInfo_ = SerObjDescriptorImpl<FileInfo>::GetDescriptor();
};

TEST_F(Values, FieldTablesHaveTheWordsThatAHostReads) {
    const SerObjFieldDescriptor* rows = SerObjDescriptorImpl<Package>::GetDescriptor()->fields;
    const auto words = [](const auto& record) {
        return std::vector<uint32_t>(reinterpret_cast<const uint32_t*>(&record),
                                     reinterpret_cast<const uint32_t*>(&record + 1));
    };
    const auto pointer = testing::Ne(0U);
    EXPECT_THAT(words(rows[0]), ElementsAre(0x26, pointer, 0, 0, 1, 0, 0, 0, 0));
    EXPECT_THAT(words(rows[1]), ElementsAre(0x224bc44f, pointer, 0x20010000, 8, 0, 0, 0, pointer, 0));
    EXPECT_THAT(words(*static_cast<const SerObjNestedType*>(rows[1].nested)),
                ElementsAre(2, 0, 0x20010000, 2, sizeof(FileInfo), 0, pointer, 0));
    EXPECT_THAT(words(rows[2]),
                ElementsAre(0x224bc44f, pointer, 0x12000, offsetof(Package, files), 16, 0, 0, pointer, 0));
    EXPECT_THAT(words(rows[3]), ElementsAre(0x224bc44f, pointer, 0x30000, offsetof(Package, extra), 12, 0, 0, 0, 0));
    EXPECT_THAT(words(rows[4]), ElementsAre(0, 0, 0xffffffff, 0, 0, 0, 0, 0, 0));

    auto& ops = *static_cast<VectorOps*>(const_cast<void*>(rows[2].nested));
    Package package;
    void* element = nullptr;
    ASSERT_OK(ops.Resize(&package.files, 2));
    EXPECT_OK(ops.GetAt(&package.files, 1, &element));
    EXPECT_RESULT(ops.GetAt(&package.files, 2, &element), eInvalidArgument);
    EXPECT_EQ(element, &package.files[1]);
    EXPECT_RESULT(ops.Resize(&package.files, UINT32_MAX), eInvalidSize);
    EXPECT_RESULT(product::update::GetFileInfoDescriptor(nullptr), eInvalidArgument);

    Fragile source;
    Fragile target;
    EXPECT_FALSE(SerObjDescriptorImpl<Fragile>::GetDescriptor()->ops->Move(&source, &target));
    EXPECT_TRUE(fileInfo_->ops->Move(&package.main, &package.files[0]));
}

TEST_F(Values, TheFileRecordIsDescribedFieldByField) {
    EXPECT_EQ(fileInfo_->serId, 0x224bc44fU);
    EXPECT_STREQ(fileInfo_->name, "FileInfo");
    EXPECT_EQ(fileInfo_->size, sizeof(FileInfo));
    const struct {
        const char* name;
        uint32_t type;
        uint32_t size;
    } fields[] = {
        {"filename", 0x40, sizeof(wstring_t)},       {"path", 0x40, sizeof(wstring_t)}, {"status", 0x12, 4},
        {"apply_reaction", 0x40, sizeof(wstring_t)}, {"apply_period", 0x27, 8},         {"file_type", 0x12, 4},
        {"fix_name", 0x40, sizeof(wstring_t)},
    };
    const SerObjFieldDescriptor* row = fileInfo_->fields;
    for (const auto& [name, type, size] : fields) {
        EXPECT_STREQ(row->name, name);
        EXPECT_EQ(row->type, type) << name;
        EXPECT_EQ(row->size, size) << name;
        EXPECT_EQ(static_cast<uint32_t>(row->flags), 0U) << name;
        ++row;
    }
    EXPECT_EQ(static_cast<uint32_t>(row->flags), 0xffffffffU);
    EXPECT_EQ(row->name, nullptr);
}

TEST_F(Values, DescriptorsComeFromEitherProvider) {
    metaInfo().Register<FileInfo>();
    FileInfo file;
    EXPECT_EQ(MakeSerObjRef(metaInfo(), &file, FileInfo::kSerId).descriptor, fileInfo_);
    EXPECT_EQ(MakeSerObjRef(metaInfo(), &file, 1, &tracer()).owner, nullptr);
    locator().Withhold(IMetaInfoProvider::kIid);
    EXPECT_EQ(GetSerObjDescriptor(&locator(), FileInfo::kSerId), fileInfo_);
    EXPECT_RESULT(test::ThrownResult([&] { GetSerObjDescriptor(&locator(), 1); }), eMetaInfoNotFound);
    locator().Withhold(IMetaInfoProviderFallback::kIid);
    EXPECT_RESULT(test::ThrownResult([&] { GetSerObjDescriptor(&locator(), FileInfo::kSerId); }), eNotFound);
}

TEST_F(Values, AnOwnedStructureIsCopiedDeeplyOrNotAtAll) {
    const FileInfo file(LongText(), u"path");
    const owned_anyptr_t owned(&file, fileInfo_, &allocator());
    owned_anyptr_t copy = owned;
    EXPECT_NE(copy.get(), owned.get());
    for (size_t n = 1; n <= 2; ++n) {
        allocator().FailRequest(n);
        EXPECT_THROW(copy = owned, std::bad_alloc);
    }
    EXPECT_EQ(anyptr_cast<FileInfo>(copy)->filename, file.filename);
    EXPECT_THROW(anyptr_cast<Package>(copy), InvalidArgumentException);
    EXPECT_THROW(anyptr_cast<FileInfo>(anyptr_t(&file, FileInfo::kSerId ^ 1)), InvalidArgumentException);
}

TEST_F(Values, AVariantOwnsWhatItHoldsButNotWhatItRefersTo) {
    const wstring_t text = LongText();
    const variant_t held = text;
    variant_t value = held;
    EXPECT_EQ(allocator().LiveBlocks(), 3U);
    value.assign(variant_t::Reference(text));
    EXPECT_EQ(allocator().LiveBlocks(), 2U);
    EXPECT_EQ(value.tag(), 0x400fU);
    EXPECT_EQ(&value.get<wstring_t>(), &text);
    EXPECT_THROW(value.get<uint32_t>(), std::bad_cast);

    value = intrusive_ptr<IObject>(&tracer());
    allocator().FailRequest(1);
    EXPECT_THROW(value.assign(held), std::bad_alloc);
    EXPECT_TRUE(value.empty());
}

TEST(VarUint, StopsAfterFiveBytes) {
    const uint8_t bytes[] = {0x7f, 0xac, 0x02, 0x81, 0x80, 0x80, 0x80, 0x80};
    const uint8_t* cursor = bytes;
    EXPECT_EQ(serialization::ReadVarUint(cursor), 127U);
    EXPECT_EQ(serialization::ReadVarUint(cursor), 300U);
    EXPECT_EQ(serialization::ReadVarUint(cursor), 0U);
    EXPECT_EQ(cursor, std::end(bytes));
    // A fifth byte that ends the number still counts.
    const uint8_t longest[] = {0x80, 0x80, 0x80, 0x80, 0x0f};
    cursor = longest;
    EXPECT_EQ(serialization::ReadVarUint(cursor), 0xf0000000U);
    EXPECT_EQ(cursor, std::end(longest));
}

TEST_F(Values, TheWalkerCopiesAndDestroysEveryKindAndUndoesAFailedCopy) {
    struct Record {
        FileInfo custom;
        vector_t<wstring_t> list;
        wstring_t pair[2];
        std::optional<wstring_t> maybe;
        intrusive_ptr<IObject> object;
        uint32_t number;
    };
    using Bytes = std::vector<uint8_t>;
    const auto join = [](std::initializer_list<Bytes> pieces) {
        Bytes all;
        for (const Bytes& piece : pieces) {
            all.insert(all.end(), piece.begin(), piece.end());
        }
        return all;
    };
    const auto varint = [](size_t n) { return Bytes{static_cast<uint8_t>(n | 0x80), static_cast<uint8_t>(n >> 7)}; };
    const auto sized = [&](const Bytes& body) { return join({varint(body.size()), body}); };
    const auto type = [&](size_t size, const Bytes& code) { return join({{0}, varint(size), code}); };
    const auto field = [&](size_t offset, const Bytes& inlineType) {
        return join({{1, 'f'}, varint(offset), sized(inlineType)});
    };

    const Bytes text = sized(type(32, {1, 8}));
    const Bytes interfaceType = sized(type(4, {6, 0, 0, 0, 0, 0, 0, 0}));
    const TypeRef references[] = {{text.data(), nullptr},
                                  {interfaceType.data(), nullptr},
                                  {reinterpret_cast<const uint8_t*>(fileInfo_->ops), nullptr}};
    const Bytes textByIndex = type(32, {0, 0});
    const Bytes encoded = sized(
        type(sizeof(Record), join({{5, 0},
                                   sized(join({field(offsetof(Record, custom), type(sizeof(FileInfo), {11})),
                                               field(offsetof(Record, list), type(16, join({{7}, textByIndex}))),
                                               field(offsetof(Record, pair), type(64, join({{3}, textByIndex})))})),
                                   sized(join({field(offsetof(Record, object), type(4, {9, 1})),
                                               field(offsetof(Record, maybe), type(36, join({{8}, textByIndex}))),
                                               field(offsetof(Record, number), type(4, {1, 21}))}))})));
    const TypeView view = DecodeType({encoded.data(), references});

    const Record source{{LongText(), u""},
                        vector_t<wstring_t>(2, LongText(), HostMemory()),
                        {LongText(), LongText()},
                        LongText(),
                        &tracer(),
                        42};
    const size_t blocks = allocator().LiveBlocks();
    for (size_t n = 1; n <= blocks; ++n) {
        allocator().FailRequest(n);
        EXPECT_RESULT(test::ThrownResult([&] { ValueHolder(view, 99, &source); }), eOutOfMemory);
        ASSERT_EQ(allocator().LiveBlocks(), blocks) << n;
    }
    const ValueHolder holder(view, 99, &source);
    const auto& copy = *static_cast<const Record*>(holder.Data());
    EXPECT_EQ(allocator().LiveBlocks(), 2 * blocks);
    EXPECT_EQ(copy.list, source.list);
    EXPECT_EQ(copy.maybe, source.maybe);
    EXPECT_EQ(copy.object, source.object);
    EXPECT_EQ(copy.number, 42U);
}

}  // namespace
