#include "web/engine/composite_resolver.h"

namespace product::web {

ozra::intrusive_ptr<CompositeResolver> CompositeResolver::Create(std::initializer_list<Member> members) {
    auto composite = ozra::MakeObject<CompositeResolver>();
    for (const Member& member : members) {
        composite->Add(member);
    }
    return composite;
}

void CompositeResolver::Add(Member member) {
    if (member) {
        members_.push_back(std::move(member));
    }
}

void CompositeResolver::GetTags(ozra::vector_t<TagPair>* tags) {
    for (const Member& member : members_) {
        member->GetTags(tags);
    }
}

bool CompositeResolver::Resolve(const ozra::string_t& name, const ozra::string_t& placeholder, ozra::string_t* value) {
    return std::ranges::any_of(members_,
                               [&](const Member& member) { return member->Resolve(name, placeholder, value); });
}

}  // namespace product::web
