#pragma once

#include "ozra/object/object.h"
#include "product/web/placeholder_resolver.h"

namespace product::web {

template <class Interface = IPlaceholderResolver>
class ResolverBase : public ozra::Implements<Interface> {
public:
    void OZRA_CALL Destroy() final {
        while (this->Release() != 0) {
        }
    }
};

/// A resolver for the placeholders between one pair of characters.
template <class Interface = IPlaceholderResolver>
class TaggedResolver : public ResolverBase<Interface> {
public:
    void OZRA_CALL GetTags(ozra::vector_t<TagPair>* tags) final { tags->push_back({{&open_, 1}, {&close_, 1}}); }

    bool OZRA_CALL Resolve(const ozra::string_t& name, const ozra::string_t& placeholder, ozra::string_t* value) final {
        return IsTagged(placeholder) && ResolveName(name, *value);
    }

protected:
    TaggedResolver(char open, char close) noexcept : open_(open), close_(close) {}

private:
    virtual bool ResolveName(std::string_view name, ozra::string_t& value) = 0;

    bool IsTagged(std::string_view placeholder) const noexcept {
        return placeholder.size() > 2 && placeholder.front() == open_ && placeholder.back() == close_;
    }

    const char open_;
    const char close_;
};

}  // namespace product::web
