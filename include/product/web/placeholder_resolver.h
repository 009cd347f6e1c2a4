#pragma once

#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace product {

/// The delimiters of one kind of placeholder.
struct TagPair {
    ozra::string_t open;
    ozra::string_t close;
};
static_assert(sizeof(TagPair) == 64);

/// Knows the values of some placeholders. All texts are UTF-8. Its operations report failure by throwing.
struct IPlaceholderResolver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x8c0e1ffc;

    /// Ends the object whatever its count. Users call `Release`.
    virtual void OZRA_CALL Destroy() = 0;
    /// Appends to `tags`.
    virtual void OZRA_CALL GetTags(ozra::vector_t<TagPair>* tags) = 0;
    /// `placeholder` is the name with its delimiters. False for a name or delimiters that are not this resolver's.
    virtual bool OZRA_CALL Resolve(const ozra::string_t& name, const ozra::string_t& placeholder,
                                   ozra::string_t* value) = 0;
};

}  // namespace product
