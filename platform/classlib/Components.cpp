#include "platform/classlib/Components.h"

#include <algorithm>
#include <atomic>

namespace tarvel {

namespace {

bool IsValidIdent(const String& s) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (s.empty() || !letter(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

void CollectLoading(TComponent* c, std::vector<TComponent*>& out) {
    if (c->ComponentState().Contains(csLoading)) out.push_back(c);
    for (int i = 0; i < c->ComponentCount(); ++i) CollectLoading(c->Components(i), out);
}

// Counts components leaving an owner, freed ones included: while it stands
// still, no owner tree has lost a member.
std::atomic<uint64_t> removals{0};

bool InTree(const TComponent* root, const TComponent* c) {
    if (root == c) return true;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        if (InTree(root->Components(i), c)) return true;
    }
    return false;
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        std::erase(other->freeNotifies_, this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const String& name) {
    if (name == name_) return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("'" + name + "' is not a valid component name");
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this) throw EComponentError("A component named " + name + " already exists");
    }
    name_ = name;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    // Naming each new component searches its siblings: keep the walk plain.
    TComponent* const* items = components_.data();
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
        const String& other = items[i]->name_;
        if (other.size() == name.size() && SameText(other, name)) return items[i];
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component->owner_ == this) return;
    if (FindComponent(component->name_)) {
        throw EComponentError("A component named " + component->name_ + " already exists");
    }
    if (component->owner_) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    if (state_.Contains(csReading)) component->state_ += {csLoading, csReading};
    if (state_.Contains(csDesigning)) component->SetDesigning(true);
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (component->owner_ != this) return;
    Notification(component, TOperation::opRemove);
    std::erase(components_, component);
    component->owner_ = nullptr;
    removals.fetch_add(1, std::memory_order_relaxed);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) delete components_.back();
}

void TComponent::Destroying() {
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    for (TComponent* c : components_) c->Destroying();
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
        freeNotifies_.push_back(component);
    }
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end()) {
        component->freeNotifies_.push_back(this);
    }
    state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    // Links are kept on both sides: one that is not here is not there either.
    if (std::erase(freeNotifies_, component) != 0) std::erase(component->freeNotifies_, this);
    if (freeNotifies_.empty()) state_.Exclude(csFreeNotification);
}

void TComponent::SetDesigning(bool designing, bool includeOwned) {
    if (designing) {
        state_.Include(csDesigning);
    } else {
        state_.Exclude(csDesigning);
    }
    if (includeOwned) {
        for (TComponent* c : components_) c->SetDesigning(designing, true);
    }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // One without links has none to drop.
    if (operation == TOperation::opRemove) {
        if (freeNotifies_.empty())
            state_.Exclude(csFreeNotification);
        else
            RemoveFreeNotification(component);
    }
    // An insertion is the owner's news: nothing it owns listens for one, and
    // telling each of a main form's thousands of components made every
    // window opened for it (a menu's) wait.
    if (!components_.empty() && operation == TOperation::opRemove) NotifyOwned(component, operation);
}

void TComponent::NotifyOwned(TComponent* component, TOperation operation) {
    // A handler may free components of this owner: walk down from the end and
    // keep the index within the list as it shrinks.
    for (size_t i = components_.size(); i-- > 0;) {
        if (i >= components_.size()) {
            i = components_.size();
            continue;
        }
        TComponent* c = components_[i];
        if (c != component) c->Notification(component, operation);
    }
}

void TComponent::Loaded() { state_.Exclude(csLoading); }

// ---- TLoadingScope -------------------------------------------------------------

TLoadingScope::TLoadingScope(TComponent* root) : root_(root) { root_->state_ += {csLoading, csReading}; }

TLoadingScope::~TLoadingScope() {
    if (finished_) return;
    for (TComponent* c : Loading()) c->state_ -= {csLoading, csReading};
}

std::vector<TComponent*> TLoadingScope::Loading() const {
    std::vector<TComponent*> out;
    CollectLoading(root_, out);
    return out;
}

void TLoadingScope::Finish() {
    if (finished_) return;
    finished_ = true;
    const std::vector<TComponent*> loading = Loading();
    for (TComponent* c : loading) c->state_.Exclude(csReading);
    const uint64_t collected = removals.load(std::memory_order_relaxed);
    for (TComponent* c : loading) {
        // Loaded of one component may free another of the tree: once any
        // component has left an owner, look each one up before using it.
        if (removals.load(std::memory_order_relaxed) != collected && !InTree(root_, c)) continue;
        c->Loaded();
    }
}

}  // namespace tarvel
