#include "platform/ozra_struct_to_json.h"

#include "platform/memory_io.h"

using namespace ozra;

namespace {

void ReportProblem(IServiceLocator* locator, const char* problem, serid_t serId) {
    constexpr const char* kFunction = "meta::helpers::ToJson";
    ManageExceptionWithLocator(locator, kFunction, ": ");
    if (intrusive_ptr<ITracer> tracer; Succeeded(QueryService(locator, tracer))) {
        OZRA_TRACE(tracer, kWarning) << kFunction << problem << "iid:" << trace::FormatHex{serId};
    }
}

}  // namespace

string_t meta::helpers::ToJson(IServiceLocator* locator, anyptr_t structure, const JsonWriterOptions& options) try {
    string_t json;
    StructToJsonWalker(json, locator, {structure.instance, GetSerObjDescriptor(locator, structure.serId), {}}, options);
    return json;
} catch (const std::exception&) {
    ReportProblem(locator, ": problem meta for ", structure.serId);
    return {};
}

void StructToJsonWalker(string_t& json, IServiceLocator* locator, const SerObjRef& structure,
                        const JsonWriterOptions& options) try {
    json.clear();
    const auto factory = GetInterface<IJsonWriterFactory>(locator);
    intrusive_ptr<MemoryIo> io;
    OZRA_CHECK_RESULT(MemoryIo::Create(io));
    io->Attach(&json);
    const ScopeExitCall detach([&] { io->Attach(nullptr); });

    intrusive_ptr<IJsonWriter> writer;
    OZRA_CHECK_RESULT(factory->CreateWriter(io.get(), options, writer.Ref()));
    OZRA_CHECK_RESULT(GetInterface<IStructSerializer>(locator)->Serialize(structure, writer.get(), 1, 0));
    OZRA_CHECK_RESULT(writer->Finish());
} catch (const std::exception&) {
    ReportProblem(locator, ": problem serialization for ", structure.descriptor ? structure.descriptor->serId : 0);
}

result_t GetStructTypeName(IServiceLocator* locator, serid_t serId, string_t& name) try {
    intrusive_ptr<IMetaInfoProvider> provider;
    OZRA_CHECK(Succeeded(QueryService(locator, provider)));
    const SerObjDescriptor* descriptor = nullptr;
    OZRA_CHECK_RESULT(provider->GetDescriptor(serId, &descriptor));
    OZRA_CHECK(descriptor);
    name = descriptor->name;
    return sOk;
} catch (const std::exception&) {
    return ManageExceptionWithLocator(locator);
}

string_t GetStructTypeNameOrDefault(IServiceLocator* locator, serid_t serId) {
    string_t name;
    return Succeeded(GetStructTypeName(locator, serId, name)) ? name : "No name (no metainfo found)";
}

string_t FormatStructTypeName(IServiceLocator* locator, serid_t serId) {
    string_t name = GetStructTypeNameOrDefault(locator, serId);
    text::TextWriter(name) << " (0x" << text::Hex(serId) << ")";
    return name;
}
