#include "module/class_table.h"

#include "product/class_ids.h"
#include "services/storage/persistent_data_impl.h"

namespace {

namespace clsid = product::clsid;
using namespace ozra;

constexpr ClassEntry kClasses[] = {
    OperatorNewClass<product::PersistentDataImpl>(clsid::kPersistentData),
};

}  // namespace

std::span<const ozra::ClassEntry> ClassTable() noexcept {
    return kClasses;
}
