#pragma once

#include "web/engine/resolver_base.h"

namespace product::web {

/// Asks its members in order, until one knows the placeholder.
class CompositeResolver : public ResolverBase<> {
public:
    using Member = ozra::intrusive_ptr<IPlaceholderResolver>;

    static ozra::intrusive_ptr<CompositeResolver> Create(std::initializer_list<Member> members);

    /// Ignores null.
    void Add(Member member);

    void OZRA_CALL GetTags(ozra::vector_t<TagPair>* tags) override;
    bool OZRA_CALL Resolve(const ozra::string_t& name, const ozra::string_t& placeholder,
                           ozra::string_t* value) override;

private:
    ozra::vector_t<Member> members_;
};

}  // namespace product::web
