/*
 * Resets profile records, copies profile trees and searches them by name. The tree functions
 * recurse through the children and skip empty slots.
 */
#include "tessel/profile.h"

void ProfileData::Clear() {
    words[0] = words[1] = 0;
    taskSettings.reset();
    options.Clear();
    extension.block = {};
}

void TesselSerializableStrings::Clear() {
    type.Erase();
    name.Erase();
    thirdText.Erase();
    state = 0;
}

void cProfile::Clear() {
    TesselSerializableStrings::Clear();
    data.Clear();
    ownedRecord.reset();
    // Word 2 restarts at 1, and word 3 keeps its value, which is read before the assignment writes
    // anything.
    words = {0, 0, 1, words[3], 0, 0, 0};
    resetMode = flags = 0;
}

void ProfileTextRecord::Clear() {
    firstText.Erase();
    secondText.Erase();
    word = 0xffffffff;
    numbers.Free();
}

ozra::result_t ProfileTree::AssignFrom(const cSerObj& other, bool exact, bool dryRun) try {
    const auto* tree = record_cast<ProfileTree>(&other);
    // A source that is not a tree, and a dry run, are left to the base class.
    if (!tree || dryRun) {
        return TesselRecord::AssignFrom(other, exact, dryRun);
    }
    *this = ProfileTree(*tree);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

// Direct children are all compared before the search goes deeper, so a child beats a namesake
// below its sibling. Deeper down, the branch order decides: a match three levels down in the first
// branch beats one two levels down in the second.
const ProfileTree* FindProfile(const ProfileTree& node, const char* name, bool checkSelf) {
    if (checkSelf && node.NameMatches(name)) {
        return &node;
    }
    for (const auto& child : node.children.items) {
        if (child && child->NameMatches(name)) {
            return child.get();
        }
    }
    for (const auto& child : node.children.items) {
        // Passes false because the loop above has already compared this child.
        if (const ProfileTree* found = child ? FindProfile(*child.get(), name, false) : nullptr) {
            return found;
        }
    }
    return nullptr;
}

void CollectProfileNames(const ProfileTree& tree, std::vector<ozra::string_t>& names) {
    names.push_back(tree.name.ToNative(tessel::CodePage::kNarrow));
    for (const auto& child : tree.children.items) {
        if (child) {
            CollectProfileNames(*child.get(), names);
        }
    }
}
